// Menus: menu items, main menus and pop-up menus.
//
//   TMenuItem    a caption with sub-items; owned by the form, nested in
//                descriptions under its menu or its parent item
//   TMenu        holds the unnamed root item whose sub-items are the
//                menu's top-level items
//   TMainMenu    a form's menu bar
//   TPopupMenu   the menu of a right click: AutoPopup, PopupComponent,
//                OnPopup, Popup
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vcl/controls/ChangeClients.h"
#include "vcl/core/Classes.h"
#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

class TMenu;

// A key with modifiers: the key code in the low byte, scShift, scCtrl,
// scAlt above it; 0 for none.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

class TMenuItem : public TComponent {
    VCL_CLASS(TMenuItem, TComponent)

    explicit TMenuItem(TComponent* AOwner);
    // Leaves its parent item and destroys its sub-items.
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);  // a short string
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AValue);  // a short string
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int AValue) { FHelpContext = AValue; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool AValue);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AValue) { FGroupIndex = AValue; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut AValue);
    TNotifyEvent OnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent& AEvent) { FOnClick = AEvent; }

    // Sub-items. Items raises EListError; Add and Insert take an item out
    // of its former parent and raise EInvalidOperation for an item that
    // would contain itself.
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int AIndex) const;
    void Add(TMenuItem* AItem);
    void Insert(int AIndex, TMenuItem* AItem);
    void Remove(TMenuItem* AItem);
    void Delete(int AIndex);  // removes the item, which is not destroyed
    int IndexOf(const TMenuItem* AItem) const;
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    // The menu whose tree holds this item, or nullptr.
    TMenu* GetParentMenu() const;
    // The menu this item is the root of, or nullptr.
    TMenu* RootOf() const { return FMenu; }

    // Runs OnClick when the item is enabled.
    virtual void Click();

    // AClient shows this item (a tool button that stands for it): AChanged
    // runs after each change of Caption, Hint, Enabled, Visible or Checked,
    // until UnRegisterChanges (a client registers once; again replaces).
    // The client asks for the item's free notification itself and, told of
    // it, only forgets the item: its list has gone with it.
    void RegisterChanges(TComponent* AClient, std::function<void()> AChanged)
    {
        FClients.Add(AClient, std::move(AChanged));
    }
    void UnRegisterChanges(TComponent* AClient) { FClients.Remove(AClient); }

    TWSPeer* Peer() const { return FPeer.get(); }
    bool HandleAllocated() const { return FPeer != nullptr; }
    // Creates the peer through the widget set, then the sub-items' peers.
    void HandleNeeded();
    // Destroys the sub-items' peers, then its own.
    void DestroyHandle();

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    // Raises EReadError unless AParent is a TMenu or a TMenuItem.
    void SetParentComponent(TComponent* AParent) override;
    // Sub-items owned by ARoot.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;

private:
    friend class TMenu;
    void PeerChanged(TChange AChange) const
    {
        if (FPeer)
            FPeer->Changed(AChange);
    }
    // Tells every client of a change.
    void ClientsChanged() { FClients.Changed(); }

    std::string FCaption;
    std::string FHint;
    int FHelpContext = 0;
    int FGroupIndex = 0;
    TShortCut FShortCut = 0;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FRadioItem = false;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;
    std::vector<TMenuItem*> FItems;
    std::unique_ptr<TWSPeer> FPeer;
    TChangeClients FClients;
    TNotifyEvent FOnClick;
};

class TMenu : public TComponent {
    VCL_CLASS(TMenu, TComponent)

    explicit TMenu(TComponent* AOwner);
    // Destroys the root item and with it every item of the menu.
    ~TMenu() override;

    // The unnamed root item; its sub-items are the top-level items.
    TMenuItem* Items() const { return FItems.get(); }

    // Peers of the root item and every item below it.
    void HandleNeeded() { FItems->HandleNeeded(); }
    void DestroyHandle() { FItems->DestroyHandle(); }

    // The top-level items owned by ARoot.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;

private:
    std::unique_ptr<TMenuItem> FItems;
};

class TMainMenu : public TMenu {
    VCL_CLASS(TMainMenu, TMenu)
    using TMenu::TMenu;
};

enum TPopupAlignment : std::uint8_t { paLeft, paRight, paCenter };
VCL_ENUM_INFO(PopupAlignmentInfo, "TPopupAlignment", {paLeft, "paLeft"}, {paRight, "paRight"}, {paCenter, "paCenter"});

class TPopupMenu : public TMenu {
    VCL_CLASS(TPopupMenu, TMenu)

    explicit TPopupMenu(TComponent* AOwner);

    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment AValue) { FAlignment = AValue; }
    // On: a right click on a control that names this menu opens it.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool AValue) { FAutoPopup = AValue; }
    // The control the menu was last opened for (set by the pop-up step);
    // nullptr once that component is destroyed.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* AComponent);
    TNotifyEvent OnPopup() const { return FOnPopup; }
    void SetOnPopup(const TNotifyEvent& AEvent) { FOnPopup = AEvent; }

    // Opens the menu at screen position X, Y: runs OnPopup, then asks the
    // widget set to show it. Records nothing itself.
    virtual void Popup(int X, int Y);

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    TPopupAlignment FAlignment = paLeft;
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
    TNotifyEvent FOnPopup;
};

// Registers the classes of this unit (safe to call twice).
void RegisterMenus();

}  // namespace vcl
