// StdCtrls: the standard controls.
//
//   TCustomLabel, TLabel        a caption drawn on the parent (no window)
//   TButtonControl, TButton     push buttons: Default, Cancel, ModalResult
//   TCustomCheckBox, TCheckBox  check boxes (TDBCheckBox is a sibling)
//   TRadioButton                radio buttons, one group per parent
//   TCustomGroupBox, TGroupBox  a framed caption around children
//   TCustomEdit, TEdit          one line of editable text
//   TCustomMemo, TMemo          lines of editable text
//   TCustomListBox, TListBox    a list of entries to choose one or more of
//   TCustomComboBox, TComboBox  an edit line with a drop-down list
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Controls.h"

namespace vcl {

enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };
VCL_ENUM_INFO(TextLayoutInfo, "TTextLayout", {tlTop, "tlTop"}, {tlCenter, "tlCenter"}, {tlBottom, "tlBottom"});

enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
VCL_ENUM_INFO(EditCharCaseInfo, "TEditCharCase",
              {ecNormal, "ecNormal"}, {ecUpperCase, "ecUpperCase"}, {ecLowerCase, "ecLowerCase"});

// The scroll bars of a memo: always there, or (the ssAuto... kinds) only
// when the text needs them.
enum TScrollStyle : std::uint8_t {
    ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth
};
VCL_ENUM_INFO(ScrollStyleInfo, "TScrollStyle",
              {ssNone, "ssNone"}, {ssHorizontal, "ssHorizontal"}, {ssVertical, "ssVertical"}, {ssBoth, "ssBoth"},
              {ssAutoHorizontal, "ssAutoHorizontal"}, {ssAutoVertical, "ssAutoVertical"},
              {ssAutoBoth, "ssAutoBoth"});

enum TListBoxStyle : std::uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
VCL_ENUM_INFO(ListBoxStyleInfo, "TListBoxStyle",
              {lbStandard, "lbStandard"}, {lbOwnerDrawFixed, "lbOwnerDrawFixed"},
              {lbOwnerDrawVariable, "lbOwnerDrawVariable"}, {lbVirtual, "lbVirtual"},
              {lbVirtualOwnerDraw, "lbVirtualOwnerDraw"});

// csDropDown and csSimple edit their text; csDropDownList only chooses an
// entry; the owner-drawn kinds are drop-down lists whose entries the
// program paints.
enum TComboBoxStyle : std::uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
VCL_ENUM_INFO(ComboBoxStyleInfo, "TComboBoxStyle",
              {csDropDown, "csDropDown"}, {csSimple, "csSimple"}, {csDropDownList, "csDropDownList"},
              {csOwnerDrawFixed, "csOwnerDrawFixed"}, {csOwnerDrawVariable, "csOwnerDrawVariable"});

// The state of an owner-drawn entry.
enum TOwnerDrawStateFlag : std::uint8_t {
    odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
    odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag, std::uint16_t>;
// Index, Rect, State: paint entry Index of the sender (a list) in Rect.
using TDrawItemEvent = TEvent<int, TRect, TOwnerDrawState>;
// Index, Height: the height of entry Index of a list of varying heights.
using TMeasureItemEvent = TEvent<int, int&>;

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
    void SetTextHint(const std::string& AValue)
    {
        if (ChangeValue(FTextHint, ShortString(AValue)))
            PeerChanged(TChange::State);
    }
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
    // CharCase changed: converts the text to it.
    virtual void CharCaseChanged();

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

// ---------------------------------------------------------------------------
// Memos

// Lines of text. Lines holds them, each entry one line (a short string);
// a change runs OnChange (not while loading). The edit's one-line Text is
// not used.
class TCustomMemo : public TCustomEdit {
    VCL_CLASS(TCustomMemo, TCustomEdit)

    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(const TStrings* AValue);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle AValue);
    // Long lines wrap at the memo's edge (on by default).
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    // Kept for the widget set: Enter starts a new line (on) rather than
    // pressing the form's default button; Tab is typed (off) rather than
    // moving the focus.
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool AValue);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue);

protected:
    void CharCaseChanged() override;

private:
    void LinesChanged();

    std::unique_ptr<TStringList> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
    VCL_CLASS(TMemo, TCustomMemo)
    using TCustomMemo::TCustomMemo;
};

// ---------------------------------------------------------------------------
// List boxes

// A list of entries (Items). ItemIndex is the current entry, -1 for none;
// with MultiSelect on, each entry is selected or not (Selected), else the
// current entry alone is. Sorted keeps the entries in case-insensitive
// order.
class TCustomListBox : public TWinControl {
    VCL_CLASS(TCustomListBox, TWinControl)

    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* AValue);
    int Count() const { return FItems->Count(); }
    // Clipped to the entries; while loading kept until Loaded.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AValue);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue);
    // Kept for the widget set: Shift and Ctrl extend a multiple selection.
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool AValue);
    // Raise EListError for an index out of bounds.
    bool Selected(int AIndex) const;
    void SetSelected(int AIndex, bool AValue);
    int SelCount() const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool AValue);
    // Entries flow into this many columns (0: one column, scrolled down).
    int Columns() const { return FColumns; }
    void SetColumns(int AValue);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    // Kept for the widget set.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AValue) { FItemHeight = AValue; }
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool AValue) { FIntegralHeight = AValue; }
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int AValue) { FTabWidth = AValue; }
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool AValue) { FAutoComplete = AValue; }
    TDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
    void SetOnDrawItem(const TDrawItemEvent& AEvent) { FOnDrawItem = AEvent; }
    TMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
    void SetOnMeasureItem(const TMeasureItemEvent& AEvent) { FOnMeasureItem = AEvent; }

    // What the user's choice of entry AIndex does (a click, the arrow
    // keys): it becomes the current entry, and a selected one (the only
    // one without MultiSelect; with it the widget set tells the others
    // through SetSelected), and OnClick runs.
    void Choose(int AIndex);

    void Loaded() override;

private:
    void ItemsChanged();

    std::unique_ptr<TStringList> FItems;
    std::vector<bool> FSelected;  // with MultiSelect, one flag per entry
    int FItemIndex = -1;
    int FColumns = 0;
    int FItemHeight = 16;
    int FTabWidth = 0;
    TListBoxStyle FStyle = lbStandard;
    TBorderStyle FBorderStyle = bsSingle;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FSorted = false;
    bool FIntegralHeight = false;
    bool FAutoComplete = true;
    bool FSorting = false;
    TDrawItemEvent FOnDrawItem;
    TMeasureItemEvent FOnMeasureItem;
};

class TListBox : public TCustomListBox {
    VCL_CLASS(TListBox, TCustomListBox)
    using TCustomListBox::TCustomListBox;
};

// ---------------------------------------------------------------------------
// Combo boxes

// An edit line (Text, the control's Caption) over a drop-down list of
// entries (Items). ItemIndex is the entry chosen, -1 for none; choosing
// one puts its text in the line. In csDropDownList the line shows only
// the chosen entry.
class TCustomComboBox : public TWinControl {
    VCL_CLASS(TCustomComboBox, TWinControl)

    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    const std::string& Text() const { return Caption(); }
    // In csDropDownList chooses the entry of that text (none: the line
    // stays); otherwise sets the line and makes ItemIndex the entry of
    // that text, or -1.
    void SetText(const std::string& AValue);
    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* AValue);
    // Clipped to the entries; the line takes the entry's text. While
    // loading kept until Loaded, where a chosen entry wins over the Text
    // read (and in csDropDownList, without one, the entry of that text is
    // chosen).
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AValue);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle AValue);
    // Whether the line can be edited (csDropDown, csSimple).
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }
    // How many entries the drop-down list shows at once (at least 1).
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int AValue);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool AValue);
    // 0: no limit but the short string's.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase AValue);
    // The line completes to the first entry it begins (on by default).
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool AValue)
    {
        if (ChangeValue(FAutoComplete, AValue))
            PeerChanged(TChange::State);
    }
    // Kept for the widget set.
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool AValue) { FAutoDropDown = AValue; }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AValue) { FItemHeight = AValue; }

    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }
    TNotifyEvent OnSelect() const { return FOnSelect; }
    void SetOnSelect(const TNotifyEvent& AEvent) { FOnSelect = AEvent; }
    TNotifyEvent OnDropDown() const { return FOnDropDown; }
    void SetOnDropDown(const TNotifyEvent& AEvent) { FOnDropDown = AEvent; }
    TNotifyEvent OnCloseUp() const { return FOnCloseUp; }
    void SetOnCloseUp(const TNotifyEvent& AEvent) { FOnCloseUp = AEvent; }
    TDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
    void SetOnDrawItem(const TDrawItemEvent& AEvent) { FOnDrawItem = AEvent; }
    TMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
    void SetOnMeasureItem(const TMeasureItemEvent& AEvent) { FOnMeasureItem = AEvent; }

    // What the user's choice of entry AIndex from the list does: it is
    // chosen, OnClick runs, then OnSelect (OnChange when there is none).
    void Choose(int AIndex);
    // What the user's typing does: the line becomes AText (cut to
    // MaxLength), ItemIndex the entry of that text or -1, and OnChange runs.
    void TextEdited(const std::string& AText);
    // The list opened or closed: OnDropDown, OnCloseUp.
    void DropDown() { FOnDropDown(this); }
    void CloseUp() { FOnCloseUp(this); }

    void Loaded() override;

private:
    void ItemsChanged();
    // AText within MaxLength and in the CharCase.
    std::string Fitted(const std::string& AText) const;

    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    int FItemHeight = 16;
    TComboBoxStyle FStyle = csDropDown;
    TEditCharCase FCharCase = ecNormal;
    bool FSorted = false;
    bool FAutoComplete = true;
    bool FAutoDropDown = false;
    bool FSorting = false;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnSelect;
    TNotifyEvent FOnDropDown;
    TNotifyEvent FOnCloseUp;
    TDrawItemEvent FOnDrawItem;
    TMeasureItemEvent FOnMeasureItem;
};

class TComboBox : public TCustomComboBox {
    VCL_CLASS(TComboBox, TCustomComboBox)
    using TCustomComboBox::TCustomComboBox;
};

// Registers the classes of this unit (safe to call twice).
void RegisterStdCtrls();

}  // namespace vcl
