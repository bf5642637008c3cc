#include "vcl/controls/StdCtrls.h"

#include <cstdlib>

#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Labels

VCL_BEGIN_CLASS(TCustomLabel)
VCL_END_CLASS()
VCL_REGISTER(TCustomLabel);

VCL_BEGIN_CLASS(TLabel)
    VCL_PROP_ENUM(Align, AlignInfo, alNone)
    VCL_PROP_ENUM(Alignment, AlignmentInfo, taLeftJustify)
    VCL_PROP_BOOL(AutoSize, true)
    VCL_PROP_STR(Caption)
    VCL_PROP_IDENT(Color, ColorInfo, clBtnFace)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_COMP(FocusControl, TWinControl)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowAccelChar, true)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_BOOL(Transparent, false)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_BOOL(WordWrap, false)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TLabel);

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TCustomLabel::SetAlignment(TAlignment AValue)
{
    if (ChangeValue(FAlignment, AValue))
        PeerChanged(TChange::State);
}

void TCustomLabel::SetAutoSize(bool AValue)
{
    if (ChangeValue(FAutoSize, AValue))
        PeerChanged(TChange::State);
}

void TCustomLabel::SetWordWrap(bool AValue)
{
    if (ChangeValue(FWordWrap, AValue))
        PeerChanged(TChange::State);
}

void TCustomLabel::SetTransparent(bool AValue)
{
    if (ChangeValue(FTransparent, AValue))
        PeerChanged(TChange::Color);
}

void TCustomLabel::SetShowAccelChar(bool AValue)
{
    if (ChangeValue(FShowAccelChar, AValue))
        PeerChanged(TChange::Caption);
}

void TCustomLabel::SetFocusControl(TWinControl* AControl)
{
    FFocusControl = AControl;
    if (AControl)
        AControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation AOperation)
{
    TGraphicControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

// ---------------------------------------------------------------------------
// Buttons

VCL_BEGIN_CLASS(TButtonControl)
VCL_END_CLASS()
VCL_REGISTER(TButtonControl);

VCL_BEGIN_CLASS(TButton)
    VCL_PROP_BOOL(Cancel, false)
    VCL_PROP_STR(Caption)
    VCL_PROP_BOOL(Default, false)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_INT_D(ModalResult, mrNone)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TButton);

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool AValue)
{
    if (ChangeValue(FDefault, AValue))
        PeerChanged(TChange::State);
}

void TButton::SetCancel(bool AValue)
{
    if (ChangeValue(FCancel, AValue))
        PeerChanged(TChange::State);
}

void TButton::Click()
{
    TButtonControl::Click();
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this))
            form->SetModalResult(FModalResult);
}

// ---------------------------------------------------------------------------
// Check boxes

VCL_BEGIN_CLASS(TCustomCheckBox)
VCL_END_CLASS()
VCL_REGISTER(TCustomCheckBox);

VCL_BEGIN_CLASS(TCheckBox)
    VCL_PROP_ENUM(Alignment, LeftRightInfo, taRightJustify)
    VCL_PROP_BOOL(AllowGrayed, false)
    VCL_PROP_STR(Caption)
    VCL_PROP_BOOL(Checked, false)
    VCL_PROP_IDENT(Color, ColorInfo, clBtnFace)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_ENUM(State, CheckBoxStateInfo, cbUnchecked)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TCheckBox);

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetAlignment(TLeftRight AValue)
{
    if (ChangeValue(FAlignment, AValue))
        PeerChanged(TChange::State);
}

void TCustomCheckBox::SetAllowGrayed(bool AValue)
{
    if (ChangeValue(FAllowGrayed, AValue))
        PeerChanged(TChange::State);
}

void TCustomCheckBox::SetState(TCheckBoxState AValue)
{
    if (AValue == FState)
        return;
    FState = AValue;
    PeerChanged(TChange::State);
    StateChanged();
    if (!Loading())
        Click();
}

void TCustomCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

// ---------------------------------------------------------------------------
// Radio buttons

VCL_BEGIN_CLASS(TRadioButton)
    VCL_PROP_ENUM(Alignment, LeftRightInfo, taRightJustify)
    VCL_PROP_STR(Caption)
    VCL_PROP_BOOL(Checked, false)
    VCL_PROP_IDENT(Color, ColorInfo, clBtnFace)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TRadioButton);

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetAlignment(TLeftRight AValue)
{
    if (ChangeValue(FAlignment, AValue))
        PeerChanged(TChange::State);
}

void TRadioButton::SetChecked(bool AValue)
{
    if (AValue == FChecked)
        return;
    FChecked = AValue;
    PeerChanged(TChange::State);
    if (!FChecked)
        return;
    if (TWinControl* parent = Parent())
        for (TWinControl* sibling : parent->TabList())
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    if (!Loading())
        Click();
}

// ---------------------------------------------------------------------------
// Group boxes

VCL_BEGIN_CLASS(TCustomGroupBox)
VCL_END_CLASS()
VCL_REGISTER(TCustomGroupBox);

VCL_BEGIN_CLASS(TGroupBox)
    VCL_PROP_ENUM(Align, AlignInfo, alNone)
    VCL_PROP_STR(Caption)
    VCL_PROP_IDENT(Color, ColorInfo, clBtnFace)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TGroupBox);

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }

TRect TCustomGroupBox::AlignRect() const
{
    // The caption's line at the top, a two-pixel frame all round.
    TRect rect = ClientRect();
    rect.Top += std::abs(Font()->Height());
    rect.Left += 2;
    rect.Top += 2;
    rect.Right -= 2;
    rect.Bottom -= 2;
    return rect;
}

void TCustomGroupBox::FontChanged()
{
    TCustomControl::FontChanged();
    Realign();
}

// ---------------------------------------------------------------------------
// Edits

VCL_BEGIN_CLASS(TCustomEdit)
VCL_END_CLASS()
VCL_REGISTER(TCustomEdit);

VCL_BEGIN_CLASS(TEdit)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PROP_IDENT(Color, ColorInfo, clWindow)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_INT_D(MaxLength, 0)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_STR(Text)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnChange)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TEdit);

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 24);
    SetColor(clWindow);
}

void TCustomEdit::SetMaxLength(int AValue)
{
    FMaxLength = AValue < 0 ? 0 : AValue;
    if (FMaxLength > 0 && CharCount(Text()) > static_cast<std::size_t>(FMaxLength))
        SetText(CutToChars(Text(), static_cast<std::size_t>(FMaxLength)));
    PeerChanged(TChange::State);
}

void TCustomEdit::SetReadOnly(bool AValue)
{
    if (ChangeValue(FReadOnly, AValue))
        PeerChanged(TChange::State);
}

void TCustomEdit::SetBorderStyle(TBorderStyle AValue)
{
    if (ChangeValue(FBorderStyle, AValue))
        PeerChanged(TChange::State);
}

void TCustomEdit::CaptionChanged()
{
    if (FMaxLength > 0 && CharCount(Text()) > static_cast<std::size_t>(FMaxLength)) {
        SetCaption(CutToChars(Text(), static_cast<std::size_t>(FMaxLength)));
        return;  // the shorter text runs this again
    }
    FModified = true;
    if (!Loading())
        FOnChange(this);
}

void RegisterStdCtrls()
{
    RegisterClasses({&TCustomLabel::StaticClass(), &TLabel::StaticClass(), &TButtonControl::StaticClass(),
                     &TButton::StaticClass(), &TCustomCheckBox::StaticClass(), &TCheckBox::StaticClass(),
                     &TRadioButton::StaticClass(), &TCustomGroupBox::StaticClass(), &TGroupBox::StaticClass(),
                     &TCustomEdit::StaticClass(), &TEdit::StaticClass()});
}

}  // namespace vcl
