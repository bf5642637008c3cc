// StdCtrls: the standard controls.
//
//   TCustomLabel, TLabel        a caption drawn on the parent (no window)
//   TButtonControl, TButton     push buttons: Default, Cancel, ModalResult
//   TCustomCheckBox, TCheckBox  check boxes (TDBCheckBox is a sibling)
//   TRadioButton                radio buttons, one group per parent
//   TCustomGroupBox, TGroupBox  a framed caption around children
//   TCustomEdit, TEdit          one line of editable text
#pragma once

#include <cstdint>
#include <string>

#include "vcl/controls/Controls.h"

namespace vcl {

enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };
VCL_ENUM_INFO(TextLayoutInfo, "TTextLayout", {tlTop, "tlTop"}, {tlCenter, "tlCenter"}, {tlBottom, "tlBottom"});

enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
VCL_ENUM_INFO(EditCharCaseInfo, "TEditCharCase",
              {ecNormal, "ecNormal"}, {ecUpperCase, "ecUpperCase"}, {ecLowerCase, "ecLowerCase"});

class TCustomLabel : public TGraphicControl {
    VCL_CLASS(TCustomLabel, TGraphicControl)

    explicit TCustomLabel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    // Where the caption sits vertically.
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout AValue);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool AValue);
    // The control that takes the focus for the label's accelerator.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* AControl);

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    VCL_CLASS(TLabel, TCustomLabel)
    using TCustomLabel::TCustomLabel;
};

class TButtonControl : public TWinControl {
    VCL_CLASS(TButtonControl, TWinControl)
    using TWinControl::TWinControl;

    // Kept for the widget set: the caption wraps onto more lines.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue)
    {
        if (ChangeValue(FWordWrap, AValue))
            PeerChanged(TChange::State);
    }

private:
    bool FWordWrap = false;
};

class TButton : public TButtonControl {
    VCL_CLASS(TButton, TButtonControl)

    explicit TButton(TComponent* AOwner);

    // Enter presses the default button of a form, Esc its cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool AValue);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool AValue);
    // Given to the button's form when the button is clicked.
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult AValue) { FModalResult = AValue; }

    // Runs OnClick; then a ModalResult other than mrNone becomes the
    // ModalResult of the button's form.
    void Click() override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
VCL_ENUM_INFO(CheckBoxStateInfo, "TCheckBoxState",
              {cbUnchecked, "cbUnchecked"}, {cbChecked, "cbChecked"}, {cbGrayed, "cbGrayed"});

class TCustomCheckBox : public TButtonControl {
    VCL_CLASS(TCustomCheckBox, TButtonControl)

    explicit TCustomCheckBox(TComponent* AOwner);

    // Which side of the box the caption is on.
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight AValue);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool AValue);
    TCheckBoxState State() const { return FState; }
    // A change of state runs Click (OnClick), except while loading.
    void SetState(TCheckBoxState AValue);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool AValue) { SetState(AValue ? cbChecked : cbUnchecked); }
    // What the user's click does: unchecked, checked, grayed (when
    // allowed), unchecked ...
    virtual void Toggle();

protected:
    // Called after the state changed and was shown, before OnClick.
    virtual void StateChanged() {}

private:
    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
    VCL_CLASS(TCheckBox, TCustomCheckBox)
    using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
    VCL_CLASS(TRadioButton, TButtonControl)

    explicit TRadioButton(TComponent* AOwner);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight AValue);
    // Checking a radio button clears every other TRadioButton of the same
    // parent and runs Click (except while loading).
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue);

private:
    TLeftRight FAlignment = taRightJustify;
    bool FChecked = false;
};

class TCustomGroupBox : public TCustomControl {
    VCL_CLASS(TCustomGroupBox, TCustomControl)

    explicit TCustomGroupBox(TComponent* AOwner);

    // Below the caption, inside the frame.
    TRect AlignRect() const override;

protected:
    void FontChanged() override;
};

class TGroupBox : public TCustomGroupBox {
    VCL_CLASS(TGroupBox, TCustomGroupBox)
    using TCustomGroupBox::TCustomGroupBox;
};

class TCustomEdit : public TWinControl {
    VCL_CLASS(TCustomEdit, TWinControl)

    explicit TCustomEdit(TComponent* AOwner);

    // The text (the control's Caption, a short string). A change runs
    // OnChange.
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& AValue) { SetCaption(AValue); }
    // 0: no limit but the short string's.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    // Changing it to upper or lower case converts the text.
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase AValue);
    // The character shown for each one typed (a password), or empty for
    // the text itself; at most one character.
    const std::string& PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(const std::string& AValue);
    // The greyed text shown while the edit is empty.
    const std::string& TextHint() const { return FTextHint; }
    void SetTextHint(const std::string& AValue) { FTextHint = ShortString(AValue); PeerChanged(TChange::State); }
    // Kept for the widget set.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool AValue) { FAutoSelect = AValue; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue) { FHideSelection = AValue; }
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool AValue) { FNumbersOnly = AValue; }
    bool OEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool AValue) { FOEMConvert = AValue; }
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }

protected:
    void CaptionChanged() override;

private:
    std::string FPasswordChar;
    std::string FTextHint;
    int FMaxLength = 0;
    TAlignment FAlignment = taLeftJustify;
    TEditCharCase FCharCase = ecNormal;
    bool FReadOnly = false;
    bool FModified = false;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FNumbersOnly = false;
    bool FOEMConvert = false;
    TBorderStyle FBorderStyle = bsSingle;
    TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
    VCL_CLASS(TEdit, TCustomEdit)
    using TCustomEdit::TCustomEdit;
};

// Registers the classes of this unit (safe to call twice).
void RegisterStdCtrls();

}  // namespace vcl
