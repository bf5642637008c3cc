// Which peer each class of the framework gets: one line per class, as the
// nearest registered ancestor decides for classes not listed.
#include "vcl/qt/QtWSComCtrls_p.h"
#include "vcl/qt/QtWSDBGrids_p.h"
#include "vcl/qt/QtWSExtCtrls_p.h"
#include "vcl/qt/QtWSForms_p.h"
#include "vcl/qt/QtWSGrids_p.h"
#include "vcl/qt/QtWSMenus_p.h"
#include "vcl/qt/QtWSStdCtrls_p.h"

namespace vcl::qt {

namespace {

// The cast relies on this maker being registered for TMenuItem alone, at the end of the list
// below.
std::unique_ptr<TWSPeer> MakeMenuItemPeer(TComponent& AComponent)
{
    auto peer = std::make_unique<TQtWSMenuItem>(static_cast<TMenuItem&>(AComponent));
    // Runs before the caller has the peer, so code reached from here finds it through the menu
    // unit's own map. Should it throw, the unique_ptr destroys the peer, whose destructor takes it
    // out of that map again.
    peer->Initialize();
    return peer;
}

// The constructor does all the work here; unlike a menu item, the timer's peer gets no Initialize
// call from its maker.
std::unique_ptr<TWSPeer> MakeTimerPeer(TComponent& AComponent)
{
    return std::make_unique<TQtWSTimer>(static_cast<TTimer&>(AComponent));
}

}  // namespace

// Fills the table that maps classes to peer makers. Later calls return at once, so the input
// filter goes in once and no class is registered twice from here.
void RegisterQtWSComponents()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call that comes back here during the registration does
    // nothing.
    done = true;
    InstallInputFilter();

    // In each MakePeer line the second template argument must be the class whose StaticClass() is
    // given, as the peer is built for that type.
    RegisterWSComponent(TCustomForm::StaticClass(), MakePeer<TQtWSCustomForm, TCustomForm>);
    RegisterWSComponent(TScrollBox::StaticClass(), MakePeer<TQtWSScrollBox, TScrollBox>);

    RegisterWSComponent(TCustomLabel::StaticClass(), MakePeer<TQtWSLabel, TCustomLabel>);
    // Also serves TBitBtn, which has no line of its own: TQtWSButton tests for it and adds the
    // icon.
    RegisterWSComponent(TButton::StaticClass(), MakePeer<TQtWSButton, TButton>);
    RegisterWSComponent(TCustomCheckBox::StaticClass(), MakePeer<TQtWSCheckBox, TCustomCheckBox>);
    RegisterWSComponent(TRadioButton::StaticClass(), MakePeer<TQtWSRadioButton, TRadioButton>);
    RegisterWSComponent(TCustomGroupBox::StaticClass(), MakePeer<TQtWSGroupBox, TCustomGroupBox>);
    RegisterWSComponent(TCustomEdit::StaticClass(), MakePeer<TQtWSEdit, TCustomEdit>);
    RegisterWSComponent(TSpeedButton::StaticClass(), MakePeer<TQtWSSpeedButton, TSpeedButton>);
    RegisterWSComponent(TCustomMemo::StaticClass(), MakePeer<TQtWSMemo, TCustomMemo>);
    RegisterWSComponent(TCustomListBox::StaticClass(), MakePeer<TQtWSListBox, TCustomListBox>);
    RegisterWSComponent(TCustomComboBox::StaticClass(), MakePeer<TQtWSComboBox, TCustomComboBox>);

    RegisterWSComponent(TCustomPanel::StaticClass(), MakePeer<TQtWSPanel, TCustomPanel>);
    RegisterWSComponent(TBevel::StaticClass(), MakePeer<TQtWSBevel, TBevel>);
    RegisterWSComponent(TImage::StaticClass(), MakePeer<TQtWSImage, TImage>);
    RegisterWSComponent(THeader::StaticClass(), MakePeer<TQtWSHeader, THeader>);
    RegisterWSComponent(TTabSet::StaticClass(), MakePeer<TQtWSTabSet, TTabSet>);
    RegisterWSComponent(TTabbedNotebook::StaticClass(), MakePeer<TQtWSTabbedNotebook, TTabbedNotebook>);
    RegisterWSComponent(TTabPage::StaticClass(), MakePeer<TQtWSTabPage, TTabPage>);
    RegisterWSComponent(TSplitter::StaticClass(), MakePeer<TQtWSSplitter, TSplitter>);
    RegisterWSComponent(TShape::StaticClass(), MakePeer<TQtWSShape, TShape>);
    // Needs its own maker instead of MakePeer, as menu items do.
    RegisterWSComponent(TTimer::StaticClass(), MakeTimerPeer);

    RegisterWSComponent(TPageControl::StaticClass(), MakePeer<TQtWSPageControl, TPageControl>);
    RegisterWSComponent(TTabSheet::StaticClass(), MakePeer<TQtWSTabSheet, TTabSheet>);
    RegisterWSComponent(TCustomStatusBar::StaticClass(), MakePeer<TQtWSStatusBar, TCustomStatusBar>);
    RegisterWSComponent(TToolBar::StaticClass(), MakePeer<TQtWSToolBar, TToolBar>);
    RegisterWSComponent(TToolButton::StaticClass(), MakePeer<TQtWSToolButton, TToolButton>);
    RegisterWSComponent(TProgressBar::StaticClass(), MakePeer<TQtWSProgressBar, TProgressBar>);
    RegisterWSComponent(TTrackBar::StaticClass(), MakePeer<TQtWSTrackBar, TTrackBar>);

    RegisterWSComponent(TCustomDrawGrid::StaticClass(), MakePeer<TQtWSDrawGrid, TCustomDrawGrid>);
    RegisterWSComponent(TCustomDBGrid::StaticClass(), MakePeer<TQtWSDBGrid, TCustomDBGrid>);
    RegisterWSComponent(TNavButton::StaticClass(), MakePeer<TQtWSNavButton, TNavButton>);

    // Covers whole menus too. TMainMenu and TPopupMenu have no line here; the peer of their root
    // item makes the QMenuBar or the QMenu.
    RegisterWSComponent(TMenuItem::StaticClass(), MakeMenuItemPeer);
}

}  // namespace vcl::qt
