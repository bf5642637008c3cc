/*
 * Implements buttons that carry a glyph: a TBitBtn takes its caption, default and cancel roles and
 * modal result from a table indexed by its kind, and a TSpeedButton can latch down within a group.
 * Setters store a value and then tell the peer, so that the shown button follows. A click is
 * routed by the button's state: the kind decides whether it closes the form, asks for help or goes
 * on to TButton, and a grouped speed button changes its down state before its click is passed on.
 * Buttons of one group share no object; they find each other by walking the controls of their
 * parent.
 */
#include "vcl/controls/Buttons.h"

#include <array>

#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"

namespace vcl {

namespace {

struct TKindInfo {
    const char* Caption;
    TModalResult Result;
};

// Indexed directly by TBitBtnKind, so the rows must stand in the order of the enum. The
// static_assert below catches a missing or extra row, but not two rows swapped.
constexpr std::array<TKindInfo, 11> kKinds = {{
    {"", mrNone},           // bkCustom
    {"OK", mrOk},           // bkOK
    {"Cancel", mrCancel},   // bkCancel
    {"&Help", mrNone},      // bkHelp
    {"&Yes", mrYes},        // bkYes
    {"&No", mrNo},          // bkNo
    {"&Close", mrNone},     // bkClose
    {"Abort", mrAbort},     // bkAbort
    {"&Retry", mrRetry},    // bkRetry
    {"&Ignore", mrIgnore},  // bkIgnore
    {"&All", mrAll},        // bkAll
}};
static_assert(kKinds.size() == std::size(BitBtnKindInfoIdents_));

}  // namespace

// ---------------------------------------------------------------------------
// TBitBtn

VCL_BEGIN_CLASS(TBitBtn)
    VCL_PROP_BOOL_STORED(Cancel, false, IsCustom)
    VCL_PROP_BOOL_STORED(Default, false, IsCustom)
    VCL_DETAIL_ORD(ModalResult, Integer, nullptr, true, mrNone, VCL_DETAIL_STORED(IsCustom))
    VCL_PROP_ENUM(Kind, BitBtnKindInfo, bkCustom)
    VCL_PROP_ENUM(Layout, ButtonLayoutInfo, blGlyphLeft)
    VCL_PROP_INT_D(Margin, -1)
    VCL_PROP_INT_D(Spacing, 4)
    VCL_PROP_INT_D(NumGlyphs, 1)
    VCL_PROP_ENUM(Style, ButtonStyleInfo, bsAutoDetect)
VCL_END_CLASS()
VCL_REGISTER(TBitBtn);

TBitBtn::TBitBtn(TComponent* AOwner) : TGlyphButton(AOwner) { SetBounds(0, 0, 89, 33); }

const char* TBitBtn::KindCaption(TBitBtnKind AKind) { return kKinds[AKind].Caption; }

TModalResult TBitBtn::KindModalResult(TBitBtnKind AKind) { return kKinds[AKind].Result; }

void TBitBtn::SetKind(TBitBtnKind AValue)
{
    // The range test keeps FKind a valid index into kKinds, which KindCaption and KindModalResult
    // read without a check of their own.
    if (AValue == FKind || AValue >= kKinds.size())
        return;
    FKind = AValue;
    // Going back to bkCustom leaves the caption, roles and modal result of the former kind in
    // place.
    if (FKind != bkCustom) {
        SetDefault(FKind == bkOK || FKind == bkYes);
        SetCancel(FKind == bkCancel || FKind == bkNo);
        // While loading, a caption already read is kept: a bkOK button stored with the caption
        // "Save" stays "Save".
        if (!Loading() || Caption().empty())
            SetCaption(KindCaption(FKind));
        SetModalResult(KindModalResult(FKind));
    }
    PeerChanged(TChange::State);
}

void TBitBtn::Click()
{
    // OnClick runs before the form closes. The call goes to TButtonControl and so passes over
    // TButton::Click.
    if (FKind == bkClose) {
        TButtonControl::Click();
        if (TCustomForm* form = GetParentForm(this))
            form->Close();
        return;
    }
    if (FKind == bkHelp) {
        TButtonControl::Click();
        if (Application)
            Application->HelpContext(HelpContext());
        return;
    }
    TButton::Click();
}

// ---------------------------------------------------------------------------
// TSpeedButton

VCL_BEGIN_CLASS(TSpeedButton)
    VCL_PROP_BOOL(AllowAllUp, false)
    VCL_PROP_INT_D(GroupIndex, 0)
    VCL_PROP_BOOL(Down, false)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PROP_ENUM(Layout, ButtonLayoutInfo, blGlyphLeft)
    VCL_PROP_INT_D(Margin, -1)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_INT_D(Spacing, 4)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Action)
    VCL_PUBLISH(Align)
    VCL_PROP_BOOL(Flat, false)
    VCL_PROP_INT_D(NumGlyphs, 1)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_BOOL(Transparent, true)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TSpeedButton);

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGlyphButton(AOwner) { SetBounds(0, 0, 25, 25); }

void TSpeedButton::SetFlat(bool AValue)
{
    if (ChangeValue(FFlat, AValue))
        PeerChanged(TChange::State);
}

void TSpeedButton::SetTransparent(bool AValue)
{
    if (ChangeValue(FTransparent, AValue))
        PeerChanged(TChange::Color);
}

void TSpeedButton::SetGroupIndex(int AValue)
{
    FGroupIndex = AValue;
    // The group is cleared first: SetDown refuses to raise a button while its GroupIndex is not 0.
    if (FGroupIndex == 0)
        SetDown(false);
}

void TSpeedButton::SetDown(bool AValue)
{
    if (AValue == FDown)
        return;
    if (!AValue && FGroupIndex != 0 && !FAllowAllUp && !Loading())
        return;  // the last button of a group stays down
    FDown = AValue;
    // The siblings' fields are written directly, as SetDown(false) on them would be refused by the
    // rule above.
    if (FDown && FGroupIndex != 0 && Parent()) {
        for (int i = 0, n = Parent()->ControlCount(); i < n; ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
                other->FDown = false;
                other->PeerChanged(TChange::State);
            }
        }
    }
    PeerChanged(TChange::State);
}

void TSpeedButton::Click()
{
    // With AllowAllUp a second click raises the button; without it the button stays down, and
    // OnClick still runs. An ungrouped button keeps its Down as it is.
    if (FGroupIndex != 0)
        SetDown(FAllowAllUp ? !FDown : true);
    TGraphicControl::Click();
}

void RegisterButtons() { RegisterClasses({&TBitBtn::StaticClass(), &TSpeedButton::StaticClass()}); }

}  // namespace vcl
