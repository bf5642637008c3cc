// Peers of page controls, their sheets, status bars, tool bars, progress
// bars and track bars.
#include "vcl/qt/QtWSComCtrls_p.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QToolButton>

#include <functional>

#include "vcl/qt/QtGraphics_p.h"
#include "vcl/qt/QtWSStdCtrls_p.h"

namespace vcl::qt {

// ---------------------------------------------------------------------------
// Page controls

QWidget* TQtWSPageControl::CreateWidget(QWidget* AParent)
{
    // The frame and the tab bar are siblings inside a plain widget. They are found again by object
    // name and get their places in UpdateBounds.
    auto* widget = new QWidget(AParent);
    auto* frame = new QFrame(widget);
    frame->setObjectName(QStringLiteral("PageFrame"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* bar = new QTabBar(widget);
    bar->setObjectName(QStringLiteral("Tabs"));
    bar->setDrawBase(false);
    bar->setExpanding(false);
    // The index is -1 when the bar has no tabs left, and an index the model already has needs no
    // write. AIndex counts the bar's tabs, which leave out sheets whose TabVisible is false.
    QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int AIndex) {
        if (AIndex >= 0 && AIndex != PageControl().TabIndex())
            WriteToModel(TChange::State, [&] { PageControl().SelectTab(AIndex); });
    });
    return widget;
}

// The search goes into the sheets too, where a nested page control has a bar of the same name; Qt
// returns the most direct child, which is this control's own.
QTabBar* TQtWSPageControl::Bar() const { return Widget()->findChild<QTabBar*>(QStringLiteral("Tabs")); }

QWidget* TQtWSPageControl::Frame() const { return Widget()->findChild<QFrame*>(QStringLiteral("PageFrame")); }

void TQtWSPageControl::UpdateBounds()
{
    TQtControlPeer::UpdateBounds();
    // The frame 2 pixels around the page area; the tabs in the strip
    // between the frame and the edge on the TabPosition side.
    const TRect r = PageControl().AlignRect();
    // A page area at (4, 24) of 200 by 100 gives a frame at (2, 22) of 204 by 104; tabs on top
    // then get the strip at (2, 0), 204 wide and 22 high.
    const QRect frame = QRect(r.Left, r.Top, r.Width(), r.Height()).adjusted(-2, -2, 2, 2);
    const QRect client(0, 0, PageControl().ClientWidth(), PageControl().ClientHeight());
    QRect bar;
    switch (PageControl().TabPosition()) {
    case tpTop: bar = QRect(frame.left(), 0, frame.width(), frame.top()); break;
    // QRect's bottom() and right() are the last pixel inside, hence the added 1. A frame with top
    // 2 and height 124 has bottom 125; in a client area 150 high the strip starts at 126 and is
    // 149 - 125 = 24 high.
    case tpBottom: bar = QRect(frame.left(), frame.bottom() + 1, frame.width(), client.bottom() - frame.bottom()); break;
    case tpLeft: bar = QRect(0, frame.top(), frame.left(), frame.height()); break;
    case tpRight: bar = QRect(frame.right() + 1, frame.top(), client.right() - frame.right(), frame.height()); break;
    }
    Frame()->setGeometry(frame);
    // The frame goes beneath its siblings, or it would cover the sheets and the tabs.
    Frame()->lower();
    Bar()->setGeometry(bar);
}

void TQtWSPageControl::UpdateItems()
{
    QTabBar* bar = Bar();
    {
        // Adding the first tab or removing the current one changes the bar's current index;
        // unblocked, that signal would select another page in the model.
        QSignalBlocker blocker(bar);
        // One tab per sheet with a tab, in page order.
        int count = 0;
        for (int i = 0; i < PageControl().PageCount(); ++i) {
            const TTabSheet* sheet = PageControl().Pages(i);
            if (!sheet->TabVisible())
                continue;
            const QString caption = ToQString(sheet->Caption());
            // Tabs are reused by position and only the surplus is removed from the end. If B of
            // the tabs A, B, C loses its tab, the second tab is renamed to C and the third is
            // removed.
            if (count < bar->count())
                bar->setTabText(count, caption);
            else
                bar->addTab(caption);
            ++count;
        }
        while (bar->count() > count)
            bar->removeTab(bar->count() - 1);
    }
    // The bar may have moved its current tab meanwhile, so the model's choice is set again, along
    // with the layout and the sheets' visibility.
    UpdateState();
}

void TQtWSPageControl::UpdateState()
{
    // Indexed by TTabPosition in the order top, bottom, left, right. The assertion below checks
    // the number of entries, not their order.
    static constexpr QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                                QTabBar::RoundedEast};
    static_assert(std::size(shapes) == tpRight + 1, "one shape per TTabPosition");
    QTabBar* bar = Bar();
    {
        QSignalBlocker blocker(bar);
        bar->setShape(shapes[PageControl().TabPosition()]);
        bar->setUsesScrollButtons(!PageControl().MultiLine());
        // With no tab selected in the model the bar keeps the tab it has.
        if (const int index = PageControl().TabIndex(); index >= 0)
            bar->setCurrentIndex(index);
    }
    // The tab position decides which strip the bar gets, so the geometry follows the shape.
    UpdateBounds();
    // A change of the active page hides one sheet and shows another, so each sheet that has a peer
    // is told to work out its visibility again.
    for (int i = 0; i < PageControl().PageCount(); ++i)
        if (TQtControlPeer* sheet = PeerOf(PageControl().Pages(i)))
            sheet->Changed(TChange::Visible);
}

// Only sheets matter here: a new one is raised over the frame and then gets its tab and its
// visibility from UpdateItems.
void TQtWSPageControl::ChildPeerCreated(TQtControlPeer& AChild)
{
    if (!dynamic_cast<TTabSheet*>(&AChild.Control()))
        return;
    AChild.Widget()->raise();
    UpdateItems();
}

QWidget* TQtWSTabSheet::CreateWidget(QWidget* AParent) { return new QWidget(AParent); }

// A sheet shows only while it is the active page of its page control; one without a page control
// stays hidden, even when its own Visible is true.
void TQtWSTabSheet::UpdateVisible()
{
    const TPageControl* control = Sheet().PageControl();
    Widget()->setVisible(Sheet().Visible() && control && control->ActivePage() == &Sheet());
}

void TQtWSTabSheet::UpdateCaption() { TellPageControl(); }

void TQtWSTabSheet::UpdateState() { TellPageControl(); }

void TQtWSTabSheet::UpdateColor() { FillBackground(Widget()); }

void TQtWSTabSheet::TellPageControl() const
{
    // The page control shows the sheet's caption and tab.
    if (TQtControlPeer* peer = PeerOf(Sheet().PageControl()))
        peer->Changed(TChange::Items);
}

// ---------------------------------------------------------------------------
// Status bars

QWidget* TQtWSStatusBar::CreateWidget(QWidget* AParent) { return new QStatusBar(AParent); }

QStatusBar* TQtWSStatusBar::Bar() const { return static_cast<QStatusBar*>(Widget()); }

void TQtWSStatusBar::UpdateItems()
{
    QStatusBar* bar = Bar();
    // The panels are built anew at each change. The labels are deleted at once rather than later,
    // since the search at the end of this method would still find them.
    QList<QLabel*> labels = bar->findChildren<QLabel*>(QStringLiteral("Panel"), Qt::FindDirectChildrenOnly);
    for (QLabel* label : labels) {
        bar->removeWidget(label);
        delete label;
    }
    const TStatusPanels& panels = *StatusBar().Panels();
    for (int i = 0; i < panels.Count(); ++i) {
        const TStatusPanel& panel = *panels.Items(i);
        auto* label = new QLabel(ToQString(panel.Text()), bar);
        label->setObjectName(QStringLiteral("Panel"));
        label->setTextFormat(Qt::PlainText);
        // Indexed by the panel's Alignment, as the frame styles below are by its Bevel; the
        // entries must keep the order of those enums.
        static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        label->setAlignment(alignments[panel.Alignment()] | Qt::AlignVCenter);
        static constexpr int frames[] = {QFrame::NoFrame, QFrame::Panel | QFrame::Sunken, QFrame::Panel | QFrame::Raised};
        label->setFrameStyle(frames[panel.Bevel()]);
        // The last panel takes the rest of the bar.
        const bool last = i + 1 == panels.Count();
        // With three panels of widths 50, 80 and 100, the first two are fixed at 50 and 80, and
        // the third ignores its 100 and stretches.
        if (!last)
            label->setFixedWidth(panel.Width());
        bar->addWidget(label, last ? 1 : 0);
    }
    // The simple text hides the panels, even when it is empty.
    const bool simple = StatusBar().ShowsSimpleText();
    if (simple)
        bar->showMessage(ToQString(StatusBar().SimpleText()));
    else
        bar->clearMessage();
    // QStatusBar hides its added widgets by itself only while its message is not empty. Setting
    // the visibility here, after the message, also covers an empty simple text.
    for (QLabel* label : bar->findChildren<QLabel*>(QStringLiteral("Panel"), Qt::FindDirectChildrenOnly))
        label->setVisible(!simple);
}

void TQtWSStatusBar::UpdateState() { Bar()->setSizeGripEnabled(StatusBar().SizeGrip()); }

void TQtWSStatusBar::UpdateColor() { FillBackground(Widget()); }

// ---------------------------------------------------------------------------
// Tool bars

QWidget* TQtWSToolBar::CreateWidget(QWidget* AParent)
{
    auto* frame = new QFrame(AParent);
    frame->setObjectName(QStringLiteral("ToolBar"));
    return frame;
}

void TQtWSToolBar::UpdateItems()
{
    // A button's look depends on its bar's Flat, ShowCaptions and Images, so a change of the bar
    // refreshes each button that has a peer.
    for (int i = 0; i < ToolBar().ButtonCount(); ++i)
        if (TQtControlPeer* button = PeerOf(ToolBar().Buttons(i)))
            button->Changed(TChange::State);
}

void TQtWSToolBar::UpdateState()
{
    // The edges of EdgeBorders drawn as one frame: none, or a panel in the
    // outer edge's style.
    auto* frame = static_cast<QFrame*>(Widget());
    // A frame needs both at least one border and an outer edge; either one missing gives none.
    const bool edges = !ToolBar().EdgeBorders().Empty() && ToolBar().EdgeOuter() != esNone;
    frame->setFrameStyle(!edges ? QFrame::NoFrame
                                : QFrame::StyledPanel |
                                      (ToolBar().EdgeOuter() == esRaised ? QFrame::Raised : QFrame::Sunken));
    UpdateItems();
}

void TQtWSToolBar::UpdateColor() { FillBackground(Widget()); }

namespace {

// A tool button whose arrow, in the drop-down style, asks the model to
// open its menu. Qt draws the arrow only for a button with a menu, so a
// drop-down button gets an empty one that never shows: the press on the
// arrow goes to the model, which opens the real menu or nothing. Any
// other press asks the model first whether it drops a menu item's
// sub-items down (a menu bar's entry); the button then stays down while
// they show, and the press makes no click.
class TDropDownButton : public QToolButton {
public:
    // AOnArrow opens the model's menu; AOnPress answers whether the press opened one. Both get a
    // point in screen coordinates. The empty menu is a child of the button and goes with it.
    TDropDownButton(QWidget* AParent, std::function<void(QPoint)> AOnArrow, std::function<bool(QPoint)> AOnPress)
        : QToolButton(AParent), FOnArrow(std::move(AOnArrow)), FOnPress(std::move(AOnPress)), FArrow(new QMenu(this))
    {
    }

    void SetDropDown(bool AOn)
    {
        // Taking the menu off does not delete it, so the style can be switched back and forth.
        setPopupMode(AOn ? MenuButtonPopup : DelayedPopup);
        setMenu(AOn ? FArrow : nullptr);
    }

protected:
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        // Having the empty menu set is what marks the drop-down style. Only a left press on the
        // arrow part is taken here; a press on the rest of the button goes on to the steps below.
        if (menu() == FArrow && AEvent->button() == Qt::LeftButton) {
            QStyleOptionToolButton option;
            initStyleOption(&option);
            if (style()->hitTestComplexControl(QStyle::CC_ToolButton, &option, AEvent->position().toPoint(), this) ==
                QStyle::SC_ToolButtonMenu) {
                AEvent->accept();
                // The menu belongs under the button: for a height of 22 the point is (0, 22) in
                // the button, turned into screen coordinates. The base is not called, so Qt does
                // not open the empty menu.
                FOnArrow(mapToGlobal(QPoint(0, height())));
                return;
            }
        }
        if (AEvent->button() == Qt::LeftButton) {
            // The call runs the model's code, which may destroy this button. The guarded pointer
            // then turns null, and no member may be touched after that.
            QPointer<TDropDownButton> self(this);
            if (FOnPress(mapToGlobal(QPoint(0, height())))) {
                AEvent->accept();
                // The menu just opened is taken to be the active popup. If none is showing any
                // more, the button is not held down, as nothing would release it.
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (self && popup) {
                    setDown(true);
                    // The connection serves one hiding only, so repeated presses on the same menu
                    // do not pile up connections. With the button as its context it also ends when
                    // the button is destroyed.
                    connect(popup, &QMenu::aboutToHide, this, [this] { setDown(false); }, Qt::SingleShotConnection);
                }
                return;
            }
            if (!self)
                return;
        }
        QToolButton::mousePressEvent(AEvent);
    }

private:
    std::function<void(QPoint)> FOnArrow;
    std::function<bool(QPoint)> FOnPress;
    QMenu* FArrow;
};

}  // namespace

QWidget* TQtWSToolButton::CreateWidget(QWidget* AParent)
{
    auto* button = new TDropDownButton(
        AParent, [this](QPoint AAt) { Guarded([&] { Button().DropDown(AAt.x(), AAt.y()); }); },
        [this](QPoint AAt) {
            // Stays false unless the model says it opened a menu, and the press then goes on as an
            // ordinary click.
            bool dropped = false;
            Guarded([&] { dropped = Button().CheckMenuDropdown(AAt.x(), AAt.y()); });
            return dropped;
        });
    // Uses clicked rather than toggled: setChecked in UpdateState does not send clicked, so an
    // update from the model cannot come back as a Click.
    QObject::connect(button, &QToolButton::clicked, button,
                     [this] { WriteToModel(TChange::State, [this] { Button().Click(); }); });
    return button;
}

void TQtWSToolButton::UpdateCaption()
{
    static_cast<QToolButton*>(Widget())->setText(StripAccelerators(ToQString(Button().Caption())));
}

void TQtWSToolButton::UpdateState()
{
    auto* button = static_cast<QToolButton*>(Widget());
    const TToolButton& model = Button();
    const TToolBar* bar = model.ToolBar();
    QSignalBlocker blocker(button);
    // Separators and dividers are buttons of the bar too, and differ here only in being raised
    // never and having no text.
    const bool gap = model.Style() == tbsSeparator || model.Style() == tbsDivider;
    // A gap shows nothing; a button its caption when the bar shows
    // captions or when it has no image to show instead.
    button->setAutoRaise(gap || !bar || bar->Flat());
    const bool image = bar && bar->Images() && model.ImageIndex() >= 0;
    // With an image, ShowCaptions puts the caption under it, and without ShowCaptions the image
    // stands alone. Without an image the caption shows, even when ShowCaptions is false. An image
    // counts only if the bar has Images and the index is 0 or more.
    button->setToolButtonStyle(bar && bar->ShowCaptions() && image ? Qt::ToolButtonTextUnderIcon
                               : image                            ? Qt::ToolButtonIconOnly
                                                                  : Qt::ToolButtonTextOnly);
    if (gap)
        button->setText(QString());
    else
        UpdateCaption();
    // Must come before setChecked, which Qt ignores on a button that is not checkable. Down
    // therefore shows only for tbsCheck.
    button->setCheckable(model.Style() == tbsCheck);
    button->setChecked(model.Down());
    // The cast holds because CreateWidget makes this peer's widget a TDropDownButton.
    static_cast<TDropDownButton*>(button)->SetDropDown(model.Style() == tbsDropDown);
}

// ---------------------------------------------------------------------------
// Progress bars and track bars

QWidget* TQtWSProgressBar::CreateWidget(QWidget* AParent) { return new QProgressBar(AParent); }

void TQtWSProgressBar::UpdateState()
{
    auto* bar = static_cast<QProgressBar*>(Widget());
    const TProgressBar& model = ProgressBar();
    // A marquee bar runs without a range.
    if (model.Style() == pbstMarquee)
        bar->setRange(0, 0);
    else
        bar->setRange(model.Min(), model.Max());
    // Set after the range, because QProgressBar ignores a value outside the range it has at that
    // moment.
    bar->setValue(model.Position());
    const TProgressBarOrientation orientation = model.Orientation();
    const bool vertical = orientation == pbVertical || orientation == pbTopDown;
    bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Qt fills a horizontal bar from the left and a vertical one from the bottom; the other two
    // directions are these mirrored.
    bar->setInvertedAppearance(orientation == pbRightToLeft || orientation == pbTopDown);
    bar->setTextVisible(model.BarShowText());
}

void TQtWSProgressBar::UpdateColor()
{
    auto* bar = static_cast<QProgressBar*>(Widget());
    const TProgressBar& model = ProgressBar();
    QPalette palette = bar->palette();
    if (model.BarColor() != clDefault)
        palette.setColor(QPalette::Highlight, ToQColor(model.BarColor()));
    if (model.BackgroundColor() != clDefault)
        palette.setColor(QPalette::Base, ToQColor(model.BackgroundColor()));
    bar->setPalette(palette);
}

QWidget* TQtWSTrackBar::CreateWidget(QWidget* AParent)
{
    auto* slider = new QSlider(AParent);
    // A value equal to the model's position needs no write, so only a move by the user or a real
    // difference gets through.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int AValue) {
        if (AValue != TrackBar().Position())
            WriteToModel(TChange::State, [&] { TrackBar().SetPosition(AValue); });
    });
    return slider;
}

void TQtWSTrackBar::UpdateState()
{
    auto* slider = static_cast<QSlider*>(Widget());
    // setRange pulls the old value into the new range and would signal it. With the slider at 5
    // and a model of Min 20, Max 30 and Position 25, the slider first jumps to 20, which unblocked
    // would overwrite the 25.
    QSignalBlocker blocker(slider);
    const TTrackBar& model = TrackBar();
    slider->setRange(model.Min(), model.Max());
    slider->setValue(model.Position());
    slider->setSingleStep(model.LineSize());
    slider->setPageStep(model.PageSize());
    const bool vertical = model.Orientation() == trVertical;
    slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // The classic vertical bar has its Min at the top, Qt's at the bottom.
    slider->setInvertedAppearance(vertical != model.Reversed());
    // With Min at the top, the up keys must lower the value for the thumb to move up.
    slider->setInvertedControls(vertical);
    QSlider::TickPosition ticks = QSlider::NoTicks;
    if (model.TickStyle() != tsNone) {
        switch (model.TickMarks()) {
        case tmBottomRight: ticks = QSlider::TicksBelow; break;  // TicksRight when vertical
        // Qt gives TicksLeft the same value as TicksAbove, so this serves both orientations.
        case tmTopLeft: ticks = QSlider::TicksAbove; break;
        case tmBoth: ticks = QSlider::TicksBothSides; break;
        }
    }
    slider->setTickPosition(ticks);
    slider->setTickInterval(model.Frequency());
}

}  // namespace vcl::qt
