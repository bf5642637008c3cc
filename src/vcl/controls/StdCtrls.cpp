#include "vcl/controls/StdCtrls.h"

#include <cstdlib>

#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Labels

VCL_BEGIN_CLASS(TCustomLabel)
VCL_PUBLIC()
    VCL_PROP_ENUM(Alignment, AlignmentInfo, taLeftJustify)
    VCL_PROP_COMP(FocusControl, TWinControl)
    VCL_PROP_ENUM(Layout, TextLayoutInfo, tlTop)
    VCL_PROP_BOOL(ShowAccelChar, true)
    VCL_PROP_BOOL(Transparent, false)
    VCL_PROP_BOOL(WordWrap, false)
VCL_END_CLASS()
VCL_REGISTER(TCustomLabel);

VCL_BEGIN_CLASS(TLabel)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Alignment)
    VCL_PUBLISH_D(AutoSize, true)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(FocusControl)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowAccelChar)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(Transparent)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(WordWrap)
    VCL_PUBLISH(Layout)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TLabel);

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetAutoSize(true);
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetLayout(TTextLayout AValue)
{
    if (ChangeValue(FLayout, AValue))
        PeerChanged(TChange::State);
}

void TCustomLabel::SetAlignment(TAlignment AValue)
{
    if (ChangeValue(FAlignment, AValue))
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
VCL_PUBLIC()
    VCL_PROP_BOOL(WordWrap, false)
VCL_END_CLASS()
VCL_REGISTER(TButtonControl);

VCL_BEGIN_CLASS(TButton)
    VCL_PUBLISH(Action)
    VCL_PUBLISH(Align)
    VCL_PROP_BOOL(Cancel, false)
    VCL_PUBLISH(Caption)
    VCL_PROP_BOOL(Default, false)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ImeMode)
    VCL_PUBLISH(ImeName)
    VCL_PROP_INT_D(ModalResult, mrNone)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(WordWrap)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TButton);

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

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
VCL_PUBLIC()
    VCL_PROP_ENUM(Alignment, LeftRightInfo, taRightJustify)
    VCL_PROP_BOOL(AllowGrayed, false)
    VCL_PROP_BOOL(Checked, false)
    VCL_PROP_ENUM(State, CheckBoxStateInfo, cbUnchecked)
VCL_END_CLASS()
VCL_REGISTER(TCustomCheckBox);

VCL_BEGIN_CLASS(TCheckBox)
    VCL_PUBLISH(Action)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Alignment)
    VCL_PUBLISH(AllowGrayed)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Checked)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(State)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(WordWrap)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TCheckBox);

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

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
    VCL_PUBLISH(Action)
    VCL_PUBLISH(Align)
    VCL_PROP_ENUM(Alignment, LeftRightInfo, taRightJustify)
    VCL_PUBLISH(Caption)
    VCL_PROP_BOOL(Checked, false)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(WordWrap)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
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
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentBackground)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(ChildSizing)
    VCL_PUBLISH(Padding)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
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
VCL_PUBLIC()
    VCL_PROP_ENUM(Alignment, AlignmentInfo, taLeftJustify)
    VCL_PROP_BOOL(AutoSelect, true)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PROP_ENUM(CharCase, EditCharCaseInfo, ecNormal)
    VCL_PROP_BOOL(HideSelection, true)
    VCL_PROP_INT_D(MaxLength, 0)
    VCL_PROP_BOOL(NumbersOnly, false)
    VCL_PROP_BOOL(OEMConvert, false)
    VCL_PROP_STR(PasswordChar)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PROP_STR(Text)
    VCL_PROP_STR(TextHint)
    VCL_PROP_EVENT(OnChange)
VCL_END_CLASS()
VCL_REGISTER(TCustomEdit);

VCL_BEGIN_CLASS(TEdit)
    VCL_PUBLISH(BorderStyle)
    VCL_PUBLISH_D(Color, clWindow)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(MaxLength)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ReadOnly)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(Text)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Alignment)
    VCL_PUBLISH(AutoSelect)
    VCL_PUBLISH_D(AutoSize, true)
    VCL_PUBLISH(CharCase)
    VCL_PUBLISH(HideSelection)
    VCL_PUBLISH(ImeMode)
    VCL_PUBLISH(ImeName)
    VCL_PUBLISH(NumbersOnly)
    VCL_PUBLISH(OEMConvert)
    VCL_PUBLISH_D(ParentColor, false)
    VCL_PUBLISH(PasswordChar)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(TextHint)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnChange)
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TEdit);

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetAutoSize(true);
    SetTabStop(true);
    SetBounds(0, 0, 121, 24);
    SetColor(clWindow);
}

void TCustomEdit::SetAlignment(TAlignment AValue)
{
    if (ChangeValue(FAlignment, AValue))
        PeerChanged(TChange::State);
}

void TCustomEdit::SetCharCase(TEditCharCase AValue)
{
    if (!ChangeValue(FCharCase, AValue))
        return;
    if (AValue == ecUpperCase)
        SetText(AnsiUpperCase(Text()));
    else if (AValue == ecLowerCase)
        SetText(AnsiLowerCase(Text()));
    PeerChanged(TChange::State);
}

void TCustomEdit::SetPasswordChar(const std::string& AValue)
{
    if (ChangeValue(FPasswordChar, CutToChars(AValue, 1)))
        PeerChanged(TChange::State);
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
