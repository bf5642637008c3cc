/*
 * Keeps the trees of menu items and holds the widget set's peers in step with them. Items are
 * linked both ways, through FParent and FItems, and Insert and Remove change both links together.
 * Only a menu's root item has FMenu set, so an item finds its menu by climbing to the top. Most
 * setters store the value, then tell the peer, then the registered clients, and stop early when
 * nothing changed.
 */
#include "vcl/controls/Menus.h"

#include <algorithm>

namespace vcl {

// ---------------------------------------------------------------------------
// TMenuItem

VCL_BEGIN_CLASS(TMenuItem)
    VCL_PROP_STR(Caption)
    VCL_PROP_BOOL(Checked, false)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_INT_D(GroupIndex, 0)
    VCL_PROP_INT_D(HelpContext, 0)
    VCL_PROP_STR(Hint)
    VCL_PROP_BOOL(RadioItem, false)
    VCL_PROP_INT_D(ShortCut, 0)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TMenuItem);

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // Without its own peer, PeerChanged does nothing, so the removals below are not reported one
    // by one.
    FPeer.reset();
    // Remove searches from the back, so deleting the last item first finds it at once.
    while (!FItems.empty())
        delete FItems.back();  // leaves the list in its destructor
    if (FParent)
        FParent->Remove(this);
}

// The comparison uses the converted text: an assignment that ShortString turns into the stored
// caption tells nobody.
void TMenuItem::SetCaption(const std::string& AValue)
{
    if (!ChangeValue(FCaption, ShortString(AValue)))
        return;
    PeerChanged(TChange::Menu);
    ClientsChanged();
}

void TMenuItem::SetHint(const std::string& AValue)
{
    if (!ChangeValue(FHint, ShortString(AValue)))
        return;
    PeerChanged(TChange::Menu);
    ClientsChanged();
}

// With A checked in a radio group, checking B stores B's value, clears A (which tells A's peer and
// clients), and then reports B. The nested call passes false, so it starts no further round.
void TMenuItem::SetChecked(bool AValue)
{
    if (!ChangeValue(FChecked, AValue))
        return;
    // A checked radio item clears the radio items of its group.
    if (FChecked && FRadioItem && FParent)
        for (TMenuItem* item : FParent->FItems)
            if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex)
                item->SetChecked(false);
    PeerChanged(TChange::State);
    ClientsChanged();
}

void TMenuItem::SetEnabled(bool AValue)
{
    if (!ChangeValue(FEnabled, AValue))
        return;
    PeerChanged(TChange::Enabled);
    ClientsChanged();
}

void TMenuItem::SetVisible(bool AValue)
{
    if (!ChangeValue(FVisible, AValue))
        return;
    PeerChanged(TChange::Visible);
    ClientsChanged();
}

// Exclusion runs only in SetChecked, so making a checked item a radio item leaves the others in
// its group as they are.
void TMenuItem::SetRadioItem(bool AValue)
{
    if (ChangeValue(FRadioItem, AValue))
        PeerChanged(TChange::State);
}

void TMenuItem::SetShortCut(TShortCut AValue)
{
    if (ChangeValue(FShortCut, AValue))
        PeerChanged(TChange::Menu);
}

TMenuItem* TMenuItem::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("Menu index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[static_cast<std::size_t>(AIndex)];
}

void TMenuItem::Add(TMenuItem* AItem) { Insert(Count(), AItem); }

void TMenuItem::Insert(int AIndex, TMenuItem* AItem)
{
    if (!AItem)
        return;
    // Climbing from this item to the root also catches AItem being this item. The check comes
    // before any unlinking, so a refused insert leaves both trees unchanged.
    for (const TMenuItem* item = this; item; item = item->FParent)
        if (item == AItem)
            throw EInvalidOperation("A menu item cannot be placed inside itself");
    if (AItem->FParent)
        AItem->FParent->Remove(AItem);
    // Clamped after the removal, because AItem may have come from this same list: moving the first
    // of three items to index 3 leaves two, so it lands at 2, the end.
    const int index = std::clamp(AIndex, 0, Count());
    FItems.insert(FItems.begin() + index, AItem);
    AItem->FParent = this;
    if (HandleAllocated()) {
        // The new item's whole branch gets its peers before this item's peer hears of the change.
        AItem->HandleNeeded();
        PeerChanged(TChange::Menu);
    }
}

void TMenuItem::Remove(TMenuItem* AItem)
{
    auto it = std::find(FItems.rbegin(), FItems.rend(), AItem);
    if (it == FItems.rend())
        return;
    AItem->DestroyHandle();
    // A reverse iterator's base lies one past its element, so the step with next is what yields
    // the element itself.
    FItems.erase(std::next(it).base());
    AItem->FParent = nullptr;
    PeerChanged(TChange::Menu);
}

void TMenuItem::Delete(int AIndex) { Remove(Items(AIndex)); }

int TMenuItem::IndexOf(const TMenuItem* AItem) const
{
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

void TMenuItem::Click()
{
    if (FEnabled)
        FOnClick(this);
}

void TMenuItem::HandleNeeded()
{
    // An existing peer is kept, but the walk still goes down, so sub-items that lack one receive
    // it.
    if (!FPeer)
        FPeer = WidgetSet().CreatePeer(*this);
    for (TMenuItem* item : FItems)
        item->HandleNeeded();
}

void TMenuItem::DestroyHandle()
{
    for (TMenuItem* item : FItems)
        item->DestroyHandle();
    FPeer.reset();
}

TComponent* TMenuItem::GetParentComponent() const
{
    // A top-level item reports the menu rather than the unnamed root; SetParentComponent makes the
    // reverse step by adding to the menu's root.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* AParent)
{
    if (auto* menu = dynamic_cast<TMenu*>(AParent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(AParent))
        item->Add(this);
    else
        throw EReadError("A TMenuItem must be placed inside a menu or a menu item, not inside " +
                         (AParent ? "a " + AParent->ClassName() : std::string("nothing")));
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    for (TMenuItem* item : FItems)
        if (item->Owner() == ARoot)
            AProc(item);
}

// ---------------------------------------------------------------------------
// Menus

VCL_BEGIN_CLASS(TMenu)
VCL_END_CLASS()
VCL_REGISTER(TMenu);

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr))
{
    FItems->FMenu = this;
}

TMenu::~TMenu() { FItems.reset(); }

void TMenu::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    FItems->GetChildren(AProc, ARoot);
}

VCL_BEGIN_CLASS(TMainMenu)
VCL_END_CLASS()
VCL_REGISTER(TMainMenu);

VCL_BEGIN_CLASS(TPopupMenu)
    VCL_PROP_ENUM(Alignment, PopupAlignmentInfo, paLeft)
    VCL_PROP_BOOL(AutoPopup, true)
    VCL_PROP_EVENT(OnPopup)
VCL_END_CLASS()
VCL_REGISTER(TPopupMenu);

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// The free notification lets Notification clear the pointer when the component goes. A notice from
// an earlier component changes nothing, since only the current one is compared.
void TPopupMenu::SetPopupComponent(TComponent* AComponent)
{
    FPopupComponent = AComponent;
    if (AComponent)
        AComponent->FreeNotification(this);
}

void TPopupMenu::Popup(int X, int Y)
{
    // Running the event first lets its handler change the items before they get peers and are
    // shown.
    FOnPopup(this);
    HandleNeeded();
    WidgetSet().Popup(*this, X, Y);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation AOperation)
{
    TMenu::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void RegisterMenus()
{
    RegisterClasses({&TMenuItem::StaticClass(), &TMenu::StaticClass(), &TMainMenu::StaticClass(),
                     &TPopupMenu::StaticClass()});
}

}  // namespace vcl
