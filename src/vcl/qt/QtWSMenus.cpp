// Peers of menus and menu items; showing pop-up menus; F1 on menus.
#include "vcl/qt/QtWSMenus_p.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "vcl/controls/Forms.h"
#include "vcl/qt/QtWSControls_p.h"
#include "vcl/qt/QtWSForms_p.h"

namespace vcl::qt {

namespace {

// Looked up by address alone: the key is never dereferenced, so an entry may outlast its action
// until the peer's destructor drops it.
QHash<const QAction*, TQtWSMenuItem*>& ActionItems()
{
    static QHash<const QAction*, TQtWSMenuItem*> items;
    return items;
}

// Known from the start of Initialize, before the model holds the peer.
QHash<const TMenuItem*, TQtWSMenuItem*>& ItemPeers()
{
    static QHash<const TMenuItem*, TQtWSMenuItem*> peers;
    return peers;
}

TQtWSMenuItem* MenuPeerOf(const TMenuItem* AItem) { return AItem ? ItemPeers().value(AItem, nullptr) : nullptr; }

// F1 on the highlighted item of a menu or menu bar: the item's help.
class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(AEvent)->key() != Qt::Key_F1)
            return false;
        QAction* active = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(AWatched))
            active = menu->activeAction();
        else if (auto* bar = qobject_cast<QMenuBar*>(AWatched))
            active = bar->activeAction();
        TMenuItem* item = MenuItemOf(active);
        if (!item || item->HelpContext() == 0)
            return false;
        // Kept aside before the menus close, so the call below needs neither the action nor the
        // item any more.
        const int context = item->HelpContext();
        // The menus close, as they do when help comes up.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ApplicationHelpContext(context);
        // The key is spent here; the false returns above leave it to the menu's own handling.
        return true;
    }
};

// A bar that changes its width fits its blank entries again.
class TBarResizeFilter : public QObject {
public:
    TBarResizeFilter(TQtWSMenuItem& APeer, QObject* AParent) : QObject(AParent), FPeer(APeer) {}

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Resize)
            FPeer.FitBlankEntries();
        // Only listens: the bar must still get the event to lay itself out.
        return false;
    }

private:
    // Outlives the filter, which is a child of the bar: the peer's destructor deletes the bar if
    // it still exists.
    TQtWSMenuItem& FPeer;
};

THelpKeyFilter* HelpKeyFilter()
{
    // One filter serves all menus and bars, since eventFilter goes by the watched object. The
    // application owns it; once that is deleted the QPointer is null and the next call makes a new
    // filter.
    static QPointer<THelpKeyFilter> filter;
    if (!filter)
        filter = new THelpKeyFilter(QCoreApplication::instance());
    return filter.data();
}

QMenu* NewMenu(QWidget* AParent)
{
    auto* menu = new QMenu(AParent);
    menu->setToolTipsVisible(true);
    menu->installEventFilter(HelpKeyFilter());
    return menu;
}

}  // namespace

// Leaves both maps first, so that no lookup returns a dying peer, then deletes what Qt has not
// deleted already. The QPointers turn null when a parent bar or menu took the object along, which
// makes each delete here harmless.
TQtWSMenuItem::~TQtWSMenuItem()
{
    // The entry goes only if it still names this peer; a newer peer for the same item may have
    // replaced it.
    if (auto found = ItemPeers().find(&FItem); found != ItemPeers().end() && found.value() == this)
        ItemPeers().erase(found);
    if (FAction) {
        auto found = ActionItems().find(FAction.data());
        if (found != ActionItems().end() && found.value() == this)
            ActionItems().erase(found);
    } else {
        // Qt deleted the action with its bar or menu: drop what still
        // points at this peer.
        for (auto it = ActionItems().begin(); it != ActionItems().end();)
            it = it.value() == this ? ActionItems().erase(it) : std::next(it);
    }
    // With FBar cleared, Bar() answers nullptr while the form is told. The local QPointer notices
    // if the bar is deleted during that call.
    QPointer<QMenuBar> bar = FBar;
    FBar.clear();
    if (bar)
        NotifyForm();  // the window lets go of the bar first
    delete bar.data();
    delete FMenu.data();
    delete FAction.data();
}

// Takes one of two paths. The root of a menu makes a bar or a QMenu and arranges the children that
// already have peers; another item makes an action and has its parent arrange anew. So parents and
// children may come in either order, and a child without a peer is passed over until its own
// Initialize.
void TQtWSMenuItem::Initialize()
{
    ItemPeers().insert(&FItem, this);
    if (TMenu* menu = FItem.RootOf()) {
        if (dynamic_cast<TMainMenu*>(menu)) {
            FBar = new QMenuBar;
            // Keeps the bar a widget inside the window on platforms with a global menu bar;
            // FitBlankEntries needs its width and geometry.
            FBar->setNativeMenuBar(false);
            FBar->installEventFilter(HelpKeyFilter());
            FBar->installEventFilter(new TBarResizeFilter(*this, FBar.data()));
            if (!menu->Name().empty())
                FBar->setObjectName(ToQString(menu->Name()));
            NotifyForm();
        } else {
            FMenu = NewMenu(nullptr);
            if (!menu->Name().empty())
                FMenu->setObjectName(ToQString(menu->Name()));
        }
        ArrangeChildren();
        return;
    }
    TQtWSMenuItem* parent = MenuPeerOf(FItem.Parent());
    // Asking for the parent's container makes the parent's QMenu if this is its first sub-item.
    // Without a parent peer the action has no owner but this peer.
    FAction = new QAction(parent ? parent->Container() : nullptr);
    if (!FItem.Name().empty())
        FAction->setObjectName(ToQString(FItem.Name()));
    ActionItems().insert(FAction.data(), this);
    QObject::connect(FAction.data(), &QAction::triggered, FAction.data(), [this] {
        Guarded([this] { FItem.Click(); });
    });
    UpdateAction();
    // Rebuilds the order instead of appending: with A and C in place, a new B between them gives
    // A, B, C.
    if (parent)
        parent->ArrangeChildren();
}

QWidget* TQtWSMenuItem::Container()
{
    if (FBar)
        return FBar.data();
    if (!FMenu) {
        FMenu = NewMenu(FAction ? qobject_cast<QWidget*>(FAction->parent()) : nullptr);
        if (FAction)
            FAction->setMenu(FMenu.data());
    }
    return FMenu.data();
}

void TQtWSMenuItem::ArrangeChildren()
{
    // A root has no action, so an empty pop-up or bar goes on below and is just cleared.
    if (FItem.Count() == 0 && !FBar && FAction) {
        // An item without sub-items is one to click.
        if (FMenu) {
            FAction->setMenu(nullptr);
            delete FMenu.data();
        }
        return;
    }
    QWidget* container = Container();
    // actions() returns a list of its own, so removing while looping is sound. removeAction only
    // detaches; the actions live on and are added again below.
    for (QAction* action : container->actions())
        container->removeAction(action);
    for (int i = 0; i < FItem.Count(); ++i)
        if (TQtWSMenuItem* child = MenuPeerOf(FItem.Items(i)); child && child->Action())
            container->addAction(child->Action());
    if (FBar)
        BarChanged();
}

void TQtWSMenuItem::UpdateAction()
{
    if (!FAction)
        return;
    const QString caption = ToQString(FItem.Caption());
    FAction->setSeparator(caption == QLatin1String("-"));
    FAction->setText(caption);
    FAction->setStatusTip(ToQString(FItem.Hint()));
    FAction->setToolTip(FItem.Hint().empty() ? QString() : ToQString(FItem.Hint()));
    FAction->setEnabled(FItem.Enabled());
    FAction->setVisible(FItem.Visible());
    // Set before the check mark, which an action shows only while it is checkable.
    FAction->setCheckable(FItem.Checked() || FItem.RadioItem());
    FAction->setChecked(FItem.Checked());
    FAction->setShortcut(ToKeySequence(FItem.ShortCut()));
}

// Menu stands for a change of structure and pushes everything; the narrower changes push only the
// action. UpdateAction restores a blank caption to its full length, which is one more reason to
// let the parent's bar fit its entries again.
void TQtWSMenuItem::Changed(TChange AChange)
{
    switch (AChange) {
    case TChange::Menu:
        UpdateAction();
        ArrangeChildren();
        // An entry of the bar that changed may change the bar's height.
        if (TQtWSMenuItem* parent = MenuPeerOf(FItem.Parent()); parent && parent->Bar())
            parent->BarChanged();
        break;
    case TChange::Caption:
    case TChange::Hint:
    case TChange::Enabled:
    case TChange::Visible:
    case TChange::State:
        UpdateAction();
        break;
    default:
        break;
    }
}

void TQtWSMenuItem::BarChanged()
{
    FitBlankEntries();
    NotifyForm();  // the bar's height may have changed
}

namespace {

bool IsBlank(const std::string& ACaption)
{
    // The empty caption needs its own test, since find_first_not_of gives npos for it too.
    return !ACaption.empty() && ACaption.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// Looks for the largest share of their full length, in thousandths, at which the visible entries
// fit. Lengths come from the model's captions, not from the shortened action texts, so blanks grow
// back when the bar widens. A bar without width yet is left alone.
void TQtWSMenuItem::FitBlankEntries()
{
    if (!FBar || FBar->width() <= 0)
        return;
    std::vector<std::pair<QAction*, int>> blanks;
    for (int i = 0; i < FItem.Count(); ++i)
        if (TQtWSMenuItem* child = MenuPeerOf(FItem.Items(i)); child && child->Action() && IsBlank(FItem.Items(i)->Caption()))
            blanks.emplace_back(child->Action(), static_cast<int>(FItem.Items(i)->Caption().size()));
    if (blanks.empty())
        return;
    QMenuBar* bar = FBar.data();
    auto shownAt = [&](int APermille) {
        for (auto [action, length] : blanks) {
            // Integer division rounds down: 10 blanks at 550 thousandths become 5.
            const QString text(length * APermille / 1000, QLatin1Char(' '));
            if (action->text() != text)
                action->setText(text);
        }
        // right() is the last pixel inside: in a bar 300 wide, 299 still fits and 300 does not.
        for (QAction* action : bar->actions())
            if (action->isVisible() && bar->actionGeometry(action).right() >= bar->width())
                return false;
        return true;
    };
    if (shownAt(1000))
        return;
    // Blank entries push the entries after them to the right; where the
    // bar is too narrow for all of them they shrink, so that the entries
    // after them stay in sight.
    int low = 0;
    int high = 1000;
    while (low < high) {
        // Rounds up so that the range shrinks at each step: with low 3 and high 4 it tries 4,
        // while rounding down would try 3 again without end.
        const int middle = (low + high + 1) / 2;
        if (shownAt(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // The last trial may have been one that failed, so the best share is set once more. At 0 the
    // blanks are empty, even if the rest is still too wide.
    shownAt(low);
}

void TQtWSMenuItem::NotifyForm() const
{
    // Silent while the owner is being destroyed, and for a menu that is not the form's current
    // one, as a form may own several.
    TMenu* menu = FItem.RootOf();
    if (!menu || !menu->Owner() || menu->Owner()->Destroying())
        return;
    auto* form = dynamic_cast<TCustomForm*>(menu->Owner());
    if (form && form->Menu() == menu)
        if (TQtControlPeer* peer = PeerOf(form))
            peer->Changed(TChange::Menu);
}

QMenuBar* MenuBarOf(const TMainMenu& AMenu)
{
    TQtWSMenuItem* root = MenuPeerOf(AMenu.Items());
    return root ? root->Bar() : nullptr;
}

QMenu* PopupMenuOf(const TPopupMenu& AMenu)
{
    TQtWSMenuItem* root = MenuPeerOf(AMenu.Items());
    return root ? root->Menu() : nullptr;
}

TMenuItem* MenuItemOf(const QAction* AAction)
{
    if (!AAction)
        return nullptr;
    TQtWSMenuItem* peer = ActionItems().value(AAction, nullptr);
    return peer ? &peer->Item() : nullptr;
}

QKeySequence ToKeySequence(TShortCut AShortCut)
{
    if (AShortCut == 0)
        return {};
    // The low byte is the key, the bits above it the modifiers. Qt's codes for digits and capital
    // letters equal their character codes, so 0x53 with scCtrl gives Ctrl+S; 0x72 gives Key_F1 +
    // 2, which is F3. A key found in no branch gives an empty sequence, whatever its modifiers.
    const int code = AShortCut & 0xFF;
    int key = 0;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        key = code;
    else if (code >= 0x70 && code <= 0x87)  // F1 ... F24
        key = Qt::Key_F1 + (code - 0x70);
    else {
        static constexpr std::pair<int, int> keys[] = {
            {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
            {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
            {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
            {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
        };
        for (auto [vk, qtKey] : keys)
            if (vk == code)
                key = qtKey;
    }
    if (key == 0)
        return {};
    int modifiers = 0;
    if (AShortCut & scShift)
        modifiers |= Qt::SHIFT;
    if (AShortCut & scCtrl)
        modifiers |= Qt::CTRL;
    if (AShortCut & scAlt)
        modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

void ShowPopupMenu(TPopupMenu& AMenu, int X, int Y)
{
    // Makes the peers first; PopupMenuOf only looks them up.
    AMenu.HandleNeeded();
    QMenu* menu = PopupMenuOf(AMenu);
    if (!menu || menu->isEmpty())
        return;
    // X is the left edge, the right edge or the middle. With X 400 and a menu 120 wide, paRight
    // starts at 280 and paCenter at 340. popup() returns at once; a chosen item arrives later
    // through its action's triggered signal.
    QPoint at(X, Y);
    if (AMenu.Alignment() == paRight)
        at.rx() -= menu->sizeHint().width();
    else if (AMenu.Alignment() == paCenter)
        at.rx() -= menu->sizeHint().width() / 2;
    menu->popup(at);
}

// Opens the same QMenu that the item's action opens as a sub-menu. An item whose peer has no
// QMenu, such as the root of a main menu, shows nothing.
void ShowItemsPopup(TMenuItem& AItem, int X, int Y)
{
    if (AItem.Count() == 0)
        return;
    if (TMenu* owner = AItem.GetParentMenu())
        owner->HandleNeeded();
    else
        AItem.HandleNeeded();
    TQtWSMenuItem* peer = MenuPeerOf(&AItem);
    QMenu* menu = peer ? peer->Menu() : nullptr;
    if (menu && !menu->isEmpty())
        menu->popup(QPoint(X, Y));
}

}  // namespace vcl::qt
