// Controls: the visual object model's base.
//
//   TAlign, TAlignment, TBorderStyle   enumerations shared by the controls
//   TControl         bounds, texts, font, colour, pop-up menu, parent, peer
//   TWinControl      a control with a window of its own: children, tab
//                    order, Align layout
//   TGraphicControl  a control drawn on its parent's window (no children)
//   TCustomControl   a windowed control that paints itself
//
// The model is the truth. Setters store the value first, then tell the
// control's native peer (only when one exists) what changed. Creating a
// peer (HandleNeeded) lets the widget set read the whole state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Graphics.h"
#include "vcl/core/Classes.h"
#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

class TWinControl;
class TCustomForm;
class TPopupMenu;

// Controls nest at most this many levels, the form included, as form
// descriptions do; every walk over a tree of controls then stays well
// within the stack.
inline constexpr int MaxControlNesting = 1000;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
VCL_ENUM_INFO(AlignInfo, "TAlign",
              {alNone, "alNone"}, {alTop, "alTop"}, {alBottom, "alBottom"}, {alLeft, "alLeft"},
              {alRight, "alRight"}, {alClient, "alClient"});

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM_INFO(AlignmentInfo, "TAlignment",
              {taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"}, {taCenter, "taCenter"});
// TLeftRight: a TAlignment that is never taCenter.
using TLeftRight = TAlignment;
VCL_ENUM_INFO(LeftRightInfo, "TLeftRight", {taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"});

// Border styles of forms; controls use the first two (TBorderStyle).
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
VCL_ENUM_INFO(BorderStyleInfo, "TBorderStyle", {bsNone, "bsNone"}, {bsSingle, "bsSingle"});

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// ---------------------------------------------------------------------------
// TControl

class TControl : public TComponent {
    VCL_CLASS(TControl, TComponent)

    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // Bounds in pixels, relative to the parent's client area (a form's:
    // to the screen). A width or height below 0 is taken as 0.
    int Left() const { return FLeft; }
    void SetLeft(int AValue) { SetBounds(AValue, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int AValue) { SetBounds(FLeft, AValue, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { SetBounds(FLeft, FTop, AValue, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int AValue) { SetBounds(FLeft, FTop, FWidth, AValue); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // The client area: the whole control, but for forms and bordered boxes.
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    void SetClientWidth(int AValue) { SetWidth(AValue + FWidth - ClientWidth()); }
    void SetClientHeight(int AValue) { SetHeight(AValue + FHeight - ClientHeight()); }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

    // Texts: short strings (at most 255 characters; longer ones are cut).
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AValue);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool AValue);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign AValue);
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);

    // The control's font. While ParentFont is on it follows the parent's
    // font; changing it switches ParentFont off. Stored only when off.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* AFont) { if (AFont) FFont->Assign(*AFont); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool AValue);

    // The menu a right click opens. A destroyed menu leaves nullptr here.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* AMenu);

    TWinControl* Parent() const { return FParent; }
    // Moves the control into AParent's children (nullptr: out of any).
    // Raises EInvalidOperation when AParent is the control or inside it,
    // or when the tree would nest more than MaxControlNesting levels.
    void SetParent(TWinControl* AParent);

    TNotifyEvent OnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent& AEvent) { FOnClick = AEvent; }
    // What a click does: runs OnClick (buttons do more).
    virtual void Click();

    // The pop-up step of a right click at screen position X, Y: from this
    // control up through its parents, the first one whose PopupMenu is set
    // with AutoPopup on becomes the menu's PopupComponent; the menu's
    // OnPopup runs, then the widget set shows it. False when no control
    // on the way has such a menu.
    bool ContextPopup(int X, int Y);

    // The native peer, while one exists.
    TWSPeer* Peer() const { return FPeer.get(); }
    bool HandleAllocated() const { return FPeer != nullptr; }
    // Creates the peer through the widget set (a windowed control then
    // its children's). The headless widget set creates none.
    virtual void HandleNeeded();
    // Destroys the peer (a windowed control its children's first).
    virtual void DestroyHandle();

    // Form descriptions store a control inside its parent.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    // Raises EReadError unless AParent is a TWinControl.
    void SetParentComponent(TComponent* AParent) override;
    void Loaded() override;

protected:
    // Tells the peer, if there is one.
    void PeerChanged(TChange AChange) const
    {
        if (FPeer)
            FPeer->Changed(AChange);
    }
    // Hooks after a change has been stored and shown.
    virtual void CaptionChanged() {}
    virtual void FontChanged();
    virtual void BoundsChanged(bool /*ASizeChanged*/) {}
    // Copies the parent's font while ParentFont is on.
    void UpdateParentFont();
    bool IsFontStored() const { return !FParentFont; }
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void SetPeer(std::unique_ptr<TWSPeer> APeer) { FPeer = std::move(APeer); }

private:
    friend class TWinControl;
    friend class TCustomForm;

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    std::string FCaption;
    std::string FHint;
    TColor FColor = clBtnFace;
    TAlign FAlign = alNone;
    bool FShowHint = false;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FIsWinControl = false;    // which of the parent's lists holds it
    bool FFollowingParent = false;  // the font is being copied from the parent
    std::unique_ptr<TFont> FFont;
    TPopupMenu* FPopupMenu = nullptr;
    TWinControl* FParent = nullptr;
    std::unique_ptr<TWSPeer> FPeer;
    TNotifyEvent FOnClick;
};

// ---------------------------------------------------------------------------
// TWinControl

class TWinControl : public TControl {
    VCL_CLASS(TWinControl, TControl)

    explicit TWinControl(TComponent* AOwner);
    // Destroys the components it owns and orphans the remaining children
    // (their owner destroys them).
    ~TWinControl() override;

    // Children: the non-windowed ones first, then the windowed ones, each
    // in the order they were inserted. Controls raises EListError.
    int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
    TControl* Controls(int AIndex) const;
    // True when AControl is this control or lies anywhere inside it.
    bool ContainsControl(const TControl* AControl) const;
    // Used by SetParent; inserting and removing from the end is cheap.
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);

    // Place in the parent's tab order from 0; -1 without a parent. Setting
    // it moves the control there (clipped); while a description is read
    // the value is kept and the parent orders its children once loaded.
    int TabOrder() const { return FParent ? FTabIndex : -1; }
    void SetTabOrder(int AValue);
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int AValue) { FHelpContext = AValue; }

    // Align layout. Children with an Align take their place in the
    // rectangle AlignRect gives, in Delphi's order: top, bottom, left,
    // right, client; within a kind by position (top edge for alTop, bottom
    // edge for alBottom, ...). Invisible children take no place. It runs
    // whenever something it depends on changes, except while the control
    // is loading or its alignment is disabled.
    virtual TRect AlignRect() const { return ClientRect(); }
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();

    void HandleNeeded() override;
    void DestroyHandle() override;
    // Children owned by ARoot, in Controls order.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;
    // Moves the child AChild to place AOrder among the children of its
    // kind (windowed or not), clipped to their number.
    void SetChildOrder(TComponent* AChild, int AOrder) override;
    void Loaded() override;

protected:
    // A child arrived or left (after the lists were updated).
    virtual void ChildInserted(TControl& /*AControl*/) {}
    virtual void ChildRemoved(TControl& /*AControl*/) {}
    void FontChanged() override;
    void BoundsChanged(bool ASizeChanged) override;
    // Moves the windowed child AChild just before ABefore (nullptr: to the
    // end) among the windowed children; tab order is not changed.
    void MoveWinControlBefore(TWinControl* AChild, TWinControl* ABefore);
    // Set by destructors of containers: children leaving cause no layout.
    void BeginDestroyChildren() { FDestroyingChildren = true; }

private:
    friend class TControl;
    void AlignControls();
    void RenumberTabs(std::size_t AFrom);
    void FixupTabList();

    std::vector<TControl*> FControls;        // non-windowed children
    std::vector<TWinControl*> FWinControls;  // windowed children
    std::vector<TWinControl*> FTabList;
    int FTabIndex = 0;          // place in the parent's FTabList
    int FStoredTabOrder = -1;   // TabOrder read from a description
    int FHelpContext = 0;
    int FAlignLevel = 0;
    bool FAligning = false;
    bool FDestroyingChildren = false;
};

class TGraphicControl : public TControl {
    VCL_CLASS(TGraphicControl, TControl)
    using TControl::TControl;
};

class TCustomControl : public TWinControl {
    VCL_CLASS(TCustomControl, TWinControl)
    using TWinControl::TWinControl;
};

// The form AControl lies on (AControl itself when it is one), or nullptr.
TCustomForm* GetParentForm(const TControl* AControl);

// Registers the classes of this unit (safe to call twice).
void RegisterControls();

}  // namespace vcl
