// Internal to the Qt widget set; not interface.
//
// The peer of a menu item. The root item of a TMainMenu is a QMenuBar
// (the form's window takes it), the root of a TPopupMenu a QMenu; every
// other item a QAction in its parent's bar or menu, with a QMenu of its
// own while it has sub-items. F1 on a highlighted item with a help
// context asks the application for that help.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "vcl/controls/Menus.h"
#include "vcl/qt/QtWidgetSet_p.h"


namespace vcl::qt {

class TQtWSMenuItem : public TWSPeer {
public:
    explicit TQtWSMenuItem(TMenuItem& AItem) : FItem(AItem) {}
    ~TQtWSMenuItem() override;

    // Makes the bar, menu or action and pushes the whole state.
    void Initialize();
    void Changed(TChange AChange) override;

    TMenuItem& Item() const { return FItem; }
    QAction* Action() const { return FAction.data(); }
    QMenuBar* Bar() const { return FBar.data(); }
    // The menu of a pop-up root or of an item with sub-items, or nullptr.
    QMenu* Menu() const { return FMenu.data(); }
    // Tells the form whose menu this is that its menu bar came, changed
    // or went.
    void NotifyForm() const;
    // The bar's entries changed: fit the blank ones, tell the form.
    void BarChanged();
    // Entries of blanks only are as wide as their blanks where the bar has
    // room, narrower where it has not.
    void FitBlankEntries();

private:
    // Where the sub-items' actions go: the bar, or the item's menu (made
    // when first needed).
    QWidget* Container();
    // Puts the sub-items' actions in item order.
    void ArrangeChildren();
    void UpdateAction();

    TMenuItem& FItem;
    QPointer<QAction> FAction;
    QPointer<QMenu> FMenu;
    QPointer<QMenuBar> FBar;
};

// The menu bar of AMenu's peer, or nullptr while it has none.
QMenuBar* MenuBarOf(const TMainMenu& AMenu);
// The QMenu of AMenu's peer, or nullptr.
QMenu* PopupMenuOf(const TPopupMenu& AMenu);
// The item an action shows, or nullptr.
TMenuItem* MenuItemOf(const QAction* AAction);
// A classic short cut as a key sequence.
QKeySequence ToKeySequence(TShortCut AShortCut);

}  // namespace vcl::qt
