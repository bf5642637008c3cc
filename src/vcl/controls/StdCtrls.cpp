/*
 * Behaviour of the standard controls: labels, buttons, check boxes, radio buttons, group boxes,
 * edits, memos, list boxes and combo boxes. Each class has a property table built from the VCL_
 * macros and setters that act on its fields. The usual setter stores through ChangeValue, which
 * also tells whether the value differed, and then reports the kind of change with PeerChanged, so
 * assigning an equal value causes nothing. Memos, list boxes and combo boxes own a string list
 * whose OnChange handler leads every edit of the entries back into the control. While Loading()
 * holds, indexes are kept as read and change events are held back; Loaded then settles the index
 * against the entries.
 */
#include "vcl/controls/StdCtrls.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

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

// A plain VCL_PUBLISH names a property declared further up, while the _D form states a default for
// this class. AutoSize's default of true agrees with what the TCustomLabel constructor sets, so
// change the two together.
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

// Reported as a Color change, not State like the layout setters, since it is the background that
// looks different.
void TCustomLabel::SetTransparent(bool AValue)
{
    if (ChangeValue(FTransparent, AValue))
        PeerChanged(TChange::Color);
}

// Reported as a Caption change: the text stays the same, but the way it is shown depends on this
// flag.
void TCustomLabel::SetShowAccelChar(bool AValue)
{
    if (ChangeValue(FShowAccelChar, AValue))
        PeerChanged(TChange::Caption);
}

// The label does not own the control, it only points to it. Asking for a free notification is what
// lets Notification drop the pointer when that control goes away. Null is accepted and simply
// leaves the label without a focus control.
void TCustomLabel::SetFocusControl(TWinControl* AControl)
{
    FFocusControl = AControl;
    if (AControl)
        AControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation AOperation)
{
    TGraphicControl::Notification(AComponent, AOperation);
    // Without this FFocusControl would dangle once the control is destroyed. The comparison
    // matters because notices about other components arrive here too.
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

// Cancel, Default and ModalResult are declared here with VCL_PROP forms, as no custom base class
// sits between TButtonControl and TButton to declare them. TabStop's default of true mirrors the
// constructor.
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

// Only this button's flag changes; other buttons of the form that are already marked as default
// are not touched here.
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
    // The inherited click comes first, so FModalResult is read only after the OnClick handler has
    // run. A handler that sets ModalResult to mrNone therefore stops the form from getting a
    // result, and one that sets another value has that value passed on.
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

// Checked and State are two views of the same FState field. State stands after Checked, so when
// values are applied in this order a grayed box first becomes unchecked through Checked = false
// and then grayed through State, and the third state survives.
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

// A change made by code counts as a click just like one made by the user. The order is fixed: the
// field is stored, the change is reported, StateChanged lets a descendant react, and only then
// does Click run the handler, which therefore sees everything up to date. Assigning the current
// state stops at the first test and clicks nothing.
void TCustomCheckBox::SetState(TCheckBoxState AValue)
{
    if (!ChangeValue(FState, AValue))
        return;
    PeerChanged(TChange::State);
    StateChanged();
    if (!Loading())
        Click();
}

void TCustomCheckBox::Toggle()
{
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked,
    // checked, unchecked. A box that is grayed although AllowGrayed is off still leaves that
    // state, going to checked. Each step goes through SetState, so each one also runs Click.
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

// Unlike the check box constructor this one does not turn TabStop on, and the table above
// accordingly publishes TabStop without a default of its own.
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetAlignment(TLeftRight AValue)
{
    if (ChangeValue(FAlignment, AValue))
        PeerChanged(TChange::State);
}

// Keeps at most one button checked among siblings: checking one clears the others, while clearing
// one checks nothing in its place, so a group may end up with none checked.
void TRadioButton::SetChecked(bool AValue)
{
    if (!ChangeValue(FChecked, AValue))
        return;
    PeerChanged(TChange::State);
    // Clearing ends here, without Click. This also stops the recursion below: a sibling told
    // SetChecked(false) returns at this point instead of walking the group again.
    if (!FChecked)
        return;
    // Siblings are cleared before Click, so with buttons A and B and A checked, checking B makes A
    // false first and B's handler already sees the final group. A button without a parent has no
    // group and skips this. The cast also matches descendants of TRadioButton, and the loop runs
    // while loading too.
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
    // Font heights may be negative by Windows convention, hence the absolute value. For a client
    // area of 185 by 105 and a font height of -13, Top becomes 13 and then 15, and the result is
    // Left 2, Top 15, Right 183, Bottom 103.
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
    // AlignRect depends on the font's height, so aligned children would keep their old place under
    // a taller or shorter caption without this. It follows the inherited call so that the base
    // class has dealt with the new font first.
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

// The defaults given for Color, AutoSize and TabStop repeat what the TCustomEdit constructor sets;
// a change to one side needs the same change on the other.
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
    // The text is converted before the change is reported, through a virtual call because a memo
    // keeps its text in Lines rather than in Text.
    CharCaseChanged();
    PeerChanged(TChange::State);
}

namespace {

// Shared by edits, memos and combo boxes. ecNormal returns the text untouched, so going back to it
// does not restore the casing a text had before it was converted.
std::string InCharCase(const std::string& AText, TEditCharCase ACase)
{
    switch (ACase) {
    case ecUpperCase: return AnsiUpperCase(AText);
    case ecLowerCase: return AnsiLowerCase(AText);
    case ecNormal: break;
    }
    return AText;
}

// AList's entries (with their objects) in case-insensitive order; entries
// that compare equal keep their order.
void SortStrings(TStrings& AList)
{
    // Key holds the lower-cased text, worked out once per entry rather than at every comparison;
    // Text keeps the original spelling, which is what goes back into the list.
    struct TEntry {
        std::string Key;
        std::string Text;
        TObject* Object;
    };
    std::vector<TEntry> entries;
    for (int i = 0, n = AList.Count(); i < n; ++i)
        entries.push_back({AnsiLowerCase(AList.Get(i)), AList.Get(i), AList.GetObject(i)});
    const auto before = [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; };
    // A list already in order is left alone, which avoids clearing and refilling it, with the
    // notifications that brings, on every small change.
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return;
    // The sort must be stable for equal keys to keep their order: "b", "A", "a", "B" becomes "A",
    // "a", "b", "B".
    std::stable_sort(entries.begin(), entries.end(), before);
    // The entries were copied out above, so clearing the list loses nothing; the update bracket
    // groups the clear and the additions into one change. Callers set their FSorting flag around
    // this function, since refilling the list reports back to their ItemsChanged.
    AList.BeginUpdate();
    AList.Clear();
    for (const TEntry& entry : entries)
        AList.AddObject(entry.Text, entry.Object);
    AList.EndUpdate();
}

}  // namespace

void TCustomEdit::CharCaseChanged()
{
    if (CharCase() != ecNormal)
        SetText(InCharCase(Text(), CharCase()));
}

void TCustomEdit::SetPasswordChar(const std::string& AValue)
{
    // Only the first character is kept, so "*#" is stored as "*", and assigning "*" afterwards
    // counts as no change.
    if (ChangeValue(FPasswordChar, CutToChars(AValue, 1)))
        PeerChanged(TChange::State);
}

void TCustomEdit::SetMaxLength(int AValue)
{
    // A negative limit becomes 0, which means no limit. The limit is stored before the text is
    // cut, because SetText leads to CaptionChanged, which checks against it. With a limit of 3,
    // "abcd" becomes "abc"; raising the limit later does not bring the "d" back.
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

// Text that is too long is cut here whatever way it was set. With a limit of 3, "abcd" makes the
// outer pass set "abc" and return; the nested pass marks the edit modified and runs OnChange, so
// the handler runs once and never sees the long text.
void TCustomEdit::CaptionChanged()
{
    if (FMaxLength > 0 && CharCount(Text()) > static_cast<std::size_t>(FMaxLength)) {
        SetCaption(CutToChars(Text(), static_cast<std::size_t>(FMaxLength)));
        return;  // the shorter text runs this again
    }
    FModified = true;
    // Only the event is held back while loading; FModified above is set either way.
    if (!Loading())
        FOnChange(this);
}

// ---------------------------------------------------------------------------
// Memos

VCL_BEGIN_CLASS(TCustomMemo)
VCL_PUBLIC()
    VCL_PROP_OBJ(Lines)
    VCL_PROP_ENUM(ScrollBars, ScrollStyleInfo, ssNone)
    VCL_PROP_BOOL(WantReturns, true)
    VCL_PROP_BOOL(WantTabs, false)
    VCL_PROP_BOOL(WordWrap, true)
VCL_END_CLASS()
VCL_REGISTER(TCustomMemo);

VCL_BEGIN_CLASS(TMemo)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Alignment)
    VCL_PUBLISH(BorderStyle)
    VCL_PUBLISH(CharCase)
    VCL_PUBLISH_D(Color, clWindow)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(HideSelection)
    VCL_PUBLISH(ImeMode)
    VCL_PUBLISH(ImeName)
    VCL_PUBLISH(Lines)
    VCL_PUBLISH(MaxLength)
    VCL_PUBLISH(OEMConvert)
    VCL_PUBLISH_D(ParentColor, false)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ReadOnly)
    VCL_PUBLISH(ScrollBars)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(TextHint)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(WantReturns)
    VCL_PUBLISH(WantTabs)
    VCL_PUBLISH(WordWrap)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnChange)
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TMemo);

// Undoes the edit's AutoSize, since a memo's height is not that of one line. The handler captures
// this, so every change to the lines, whether through SetLines or directly on Lines(), arrives in
// LinesChanged.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TStringList>())
{
    SetAutoSize(false);
    SetBounds(0, 0, 185, 89);
    FLines->OnChange = [this] { LinesChanged(); };
}

// FLines is destroyed only after this body has run, so the handler is taken off first; a notice
// sent during teardown would otherwise reach a memo that is already partly gone.
TCustomMemo::~TCustomMemo() { FLines->OnChange = nullptr; }

// The contents go into the memo's own list, which is never replaced, so a pointer obtained from
// Lines() stays good for the memo's lifetime. Null is ignored rather than clearing the text.
void TCustomMemo::SetLines(const TStrings* AValue)
{
    if (AValue)
        FLines->Assign(*AValue);
}

void TCustomMemo::SetScrollBars(TScrollStyle AValue)
{
    if (ChangeValue(FScrollBars, AValue))
        PeerChanged(TChange::State);
}

void TCustomMemo::SetWordWrap(bool AValue)
{
    if (ChangeValue(FWordWrap, AValue))
        PeerChanged(TChange::State);
}

void TCustomMemo::SetWantReturns(bool AValue)
{
    if (ChangeValue(FWantReturns, AValue))
        PeerChanged(TChange::State);
}

void TCustomMemo::SetWantTabs(bool AValue)
{
    if (ChangeValue(FWantTabs, AValue))
        PeerChanged(TChange::State);
}

// Replaces the edit's version, which would convert the unused one-line Text. The lines are
// converted in a copy and handed back in one call instead of being changed one at a time in the
// live list.
void TCustomMemo::CharCaseChanged()
{
    if (CharCase() == ecNormal)
        return;
    std::vector<std::string> lines = FLines->ToVector();
    for (std::string& line : lines)
        line = InCharCase(line, CharCase());
    FLines->SetStrings(lines);
}

// Plays the part for Lines that CaptionChanged plays for an edit's Text. The event is fetched
// through OnChange() because the field is private to TCustomEdit.
void TCustomMemo::LinesChanged()
{
    SetModified(true);
    PeerChanged(TChange::Items);
    if (!Loading())
        OnChange()(this);
}

// ---------------------------------------------------------------------------
// List boxes

VCL_BEGIN_CLASS(TCustomListBox)
VCL_PUBLIC()
    VCL_PROP_BOOL(AutoComplete, true)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PROP_INT_D(Columns, 0)
    VCL_PROP_BOOL(ExtendedSelect, true)
    VCL_PROP_BOOL(IntegralHeight, false)
    VCL_PROP_INT_D(ItemHeight, 16)
    VCL_PROP_INT_D(ItemIndex, -1)
    VCL_PROP_OBJ(Items)
    VCL_PROP_BOOL(MultiSelect, false)
    VCL_PROP_BOOL(Sorted, false)
    VCL_PROP_ENUM(Style, ListBoxStyleInfo, lbStandard)
    VCL_PROP_INT_D(TabWidth, 0)
    VCL_PROP_EVENT(OnDrawItem)
    VCL_PROP_EVENT(OnMeasureItem)
VCL_END_CLASS()
VCL_REGISTER(TCustomListBox);

VCL_BEGIN_CLASS(TListBox)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(AutoComplete)
    VCL_PUBLISH(BorderStyle)
    VCL_PUBLISH_D(Color, clWindow)
    VCL_PUBLISH(Columns)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(ExtendedSelect)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ImeMode)
    VCL_PUBLISH(ImeName)
    VCL_PUBLISH(IntegralHeight)
    VCL_PUBLISH(ItemHeight)
    VCL_PUBLISH(ItemIndex)
    VCL_PUBLISH(Items)
    VCL_PUBLISH(MultiSelect)
    VCL_PUBLISH_D(ParentColor, false)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(Sorted)
    VCL_PUBLISH(Style)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(TabWidth)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnDrawItem)
    VCL_PUBLISH(OnMeasureItem)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TListBox);

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    // Selection flags and index must follow the entries, so every change of the list, also one
    // made directly through Items(), has to pass through ItemsChanged.
    FItems->OnChange = [this] { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() { FItems->OnChange = nullptr; }

void TCustomListBox::SetItems(const TStrings* AValue)
{
    if (AValue)
        FItems->Assign(*AValue);
}

void TCustomListBox::SetItemIndex(int AValue)
{
    if (Loading()) {
        FItemIndex = AValue;  // the entries may follow; Loaded clips it
        return;
    }
    // An empty list gives the range -1 to -1, so the result is -1. With three entries 7 becomes 2
    // and -5 becomes -1.
    AValue = std::clamp(AValue, -1, Count() - 1);
    if (!ChangeValue(FItemIndex, AValue))
        return;
    // The new current entry is selected in addition to the others; flags already set stay, and
    // moving to -1 clears none of them.
    if (FMultiSelect && FItemIndex >= 0)
        FSelected[static_cast<std::size_t>(FItemIndex)] = true;
    PeerChanged(TChange::State);
}

// Switching either way starts from fresh flags. Turning it on carries the current entry over as
// the only selected one; turning it off leaves the selection to FItemIndex alone.
void TCustomListBox::SetMultiSelect(bool AValue)
{
    if (!ChangeValue(FMultiSelect, AValue))
        return;
    FSelected.assign(static_cast<std::size_t>(Count()), false);
    // The upper bound is tested because, while loading, FItemIndex may still be a raw value beyond
    // the entries read so far.
    if (FMultiSelect && FItemIndex >= 0 && FItemIndex < Count())
        FSelected[static_cast<std::size_t>(FItemIndex)] = true;
    PeerChanged(TChange::State);
}

void TCustomListBox::SetExtendedSelect(bool AValue)
{
    if (ChangeValue(FExtendedSelect, AValue))
        PeerChanged(TChange::State);
}

bool TCustomListBox::Selected(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FMultiSelect ? FSelected[static_cast<std::size_t>(AIndex)] : AIndex == FItemIndex;
}

void TCustomListBox::SetSelected(int AIndex, bool AValue)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    // Without MultiSelect the selection is the current entry, so this turns into a move of
    // ItemIndex. Deselecting an entry that is not current changes nothing. With MultiSelect the
    // flag alone changes and ItemIndex stays where it is.
    if (!FMultiSelect) {
        if (AValue)
            SetItemIndex(AIndex);
        else if (AIndex == FItemIndex)
            SetItemIndex(-1);
        return;
    }
    if (FSelected[static_cast<std::size_t>(AIndex)] == AValue)
        return;
    FSelected[static_cast<std::size_t>(AIndex)] = AValue;
    PeerChanged(TChange::State);
}

int TCustomListBox::SelCount() const
{
    if (!FMultiSelect)
        return FItemIndex >= 0 ? 1 : 0;
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::SetSorted(bool AValue)
{
    // ChangeValue has already stored the new value when FSorted is tested, so only switching on
    // sorts, and that also resets the selection flags. Switching off leaves the entries in their
    // present order.
    if (ChangeValue(FSorted, AValue) && FSorted)
        ItemsChanged();
}

void TCustomListBox::SetColumns(int AValue)
{
    if (ChangeValue(FColumns, std::max(AValue, 0)))
        PeerChanged(TChange::State);
}

void TCustomListBox::SetStyle(TListBoxStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        PeerChanged(TChange::State);
}

void TCustomListBox::SetBorderStyle(TBorderStyle AValue)
{
    if (ChangeValue(FBorderStyle, AValue))
        PeerChanged(TChange::State);
}

// An index outside the list is ignored instead of clipped, though -1 is accepted as no entry. The
// field is set directly, not through SetItemIndex, so that choosing the current entry again still
// reports and runs Click.
void TCustomListBox::Choose(int AIndex)
{
    if (AIndex < -1 || AIndex >= Count())
        return;
    if (FMultiSelect && AIndex >= 0)
        FSelected[static_cast<std::size_t>(AIndex)] = true;
    FItemIndex = AIndex;
    PeerChanged(TChange::State);
    Click();
}

void TCustomListBox::Loaded()
{
    TWinControl::Loaded();
    // Clips the index that SetItemIndex kept raw: 5 with three entries becomes 2. It then needs
    // its selection flag, which could not be set before the index was known to be in range.
    FItemIndex = std::clamp(FItemIndex, -1, Count() - 1);
    if (FMultiSelect && FItemIndex >= 0)
        FSelected[static_cast<std::size_t>(FItemIndex)] = true;
    PeerChanged(TChange::State);
}

void TCustomListBox::ItemsChanged()
{
    // SortStrings refills the list and so triggers this handler again; the flag makes those inner
    // calls return, and the outer call does the remaining work once.
    if (FSorting)
        return;
    if (FSorted) {
        FSorting = true;
        SortStrings(*FItems);
        FSorting = false;
    }
    // Which entries were selected cannot be told after a change: none is.
    FSelected.assign(static_cast<std::size_t>(Count()), false);
    // An index past the end falls to -1, not to the last entry: with index 4, shrinking to three
    // entries gives -1, while index 1 stays 1. While loading it is left alone, as more entries may
    // still come.
    if (!Loading() && FItemIndex >= Count())
        FItemIndex = -1;
    if (FMultiSelect && FItemIndex >= 0 && FItemIndex < Count())
        FSelected[static_cast<std::size_t>(FItemIndex)] = true;
    PeerChanged(TChange::Items);
}

// ---------------------------------------------------------------------------
// Combo boxes

VCL_BEGIN_CLASS(TCustomComboBox)
VCL_PUBLIC()
    VCL_PROP_BOOL(AutoComplete, true)
    VCL_PROP_BOOL(AutoDropDown, false)
    VCL_PROP_ENUM(CharCase, EditCharCaseInfo, ecNormal)
    VCL_PROP_INT_D(DropDownCount, 8)
    VCL_PROP_INT_D(ItemHeight, 16)
    VCL_PROP_INT_D(ItemIndex, -1)
    VCL_PROP_OBJ(Items)
    VCL_PROP_INT_D(MaxLength, 0)
    VCL_PROP_BOOL(Sorted, false)
    VCL_PROP_ENUM(Style, ComboBoxStyleInfo, csDropDown)
    VCL_PROP_STR(Text)
    VCL_PROP_EVENT(OnChange)
    VCL_PROP_EVENT(OnCloseUp)
    VCL_PROP_EVENT(OnDrawItem)
    VCL_PROP_EVENT(OnDropDown)
    VCL_PROP_EVENT(OnMeasureItem)
    VCL_PROP_EVENT(OnSelect)
VCL_END_CLASS()
VCL_REGISTER(TCustomComboBox);

// Items comes after ItemIndex and Text here. Values applied in this order give an index and a text
// before any entries exist, which is the case the loading branches of SetItemIndex and SetText are
// for.
VCL_BEGIN_CLASS(TComboBox)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(AutoComplete)
    VCL_PUBLISH(AutoDropDown)
    VCL_PUBLISH(CharCase)
    VCL_PUBLISH_D(Color, clWindow)
    VCL_PUBLISH(DropDownCount)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ImeMode)
    VCL_PUBLISH(ImeName)
    VCL_PUBLISH(ItemHeight)
    VCL_PUBLISH(ItemIndex)
    VCL_PUBLISH(MaxLength)
    VCL_PUBLISH_D(ParentColor, false)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(Sorted)
    VCL_PUBLISH(Style)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(Text)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Items)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnChange)
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnCloseUp)
    VCL_PUBLISH(OnDrawItem)
    VCL_PUBLISH(OnDropDown)
    VCL_PUBLISH(OnMeasureItem)
    VCL_PUBLISH(OnSelect)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TComboBox);

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 24);
    FItems->OnChange = [this] { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() { FItems->OnChange = nullptr; }

void TCustomComboBox::SetText(const std::string& AValue)
{
    if (Loading()) {
        SetCaption(AValue);  // Loaded reconciles it with the entries
        return;
    }
    // The entry is looked up by the text after fitting, not by the text passed in: with MaxLength
    // 2, "abc" puts "ab" in the line and ItemIndex becomes that of an entry "ab", or -1.
    if (Editable()) {
        SetCaption(Fitted(AValue));
        if (ChangeValue(FItemIndex, FItems->IndexOf(Text())))
            PeerChanged(TChange::State);
        return;
    }
    // With entries "x" and "y", "y" chooses index 1, "z" is ignored and leaves the line as it was,
    // and an empty text clears the choice.
    if (const int index = FItems->IndexOf(AValue); index >= 0)
        SetItemIndex(index);
    else if (AValue.empty())
        SetItemIndex(-1);
}

void TCustomComboBox::SetItems(const TStrings* AValue)
{
    if (AValue)
        FItems->Assign(*AValue);
}

void TCustomComboBox::SetItemIndex(int AValue)
{
    if (Loading()) {
        FItemIndex = AValue;  // the entries may follow; Loaded applies it
        return;
    }
    AValue = std::clamp(AValue, -1, FItems->Count() - 1);
    // The line is written before the index is compared, so choosing the current index again
    // restores the entry's text after it was edited. For -1 an editable line keeps what was typed,
    // while one that only chooses is emptied.
    if (AValue >= 0)
        SetCaption(FItems->Get(AValue));
    else if (!Editable())
        SetCaption("");
    if (ChangeValue(FItemIndex, AValue))
        PeerChanged(TChange::State);
}

void TCustomComboBox::SetStyle(TComboBoxStyle AValue)
{
    if (!ChangeValue(FStyle, AValue))
        return;
    // Editable() already reflects the new style. Text typed freely has no place in a list that
    // only chooses, so the chosen entry's text, or nothing, replaces it. During loading Loaded
    // settles this instead.
    if (!Editable() && !Loading())
        SetCaption(FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string());
    PeerChanged(TChange::State);
}

void TCustomComboBox::SetDropDownCount(int AValue)
{
    if (ChangeValue(FDropDownCount, std::max(AValue, 1)))
        PeerChanged(TChange::State);
}

void TCustomComboBox::SetSorted(bool AValue)
{
    if (ChangeValue(FSorted, AValue) && FSorted)
        ItemsChanged();
}

void TCustomComboBox::SetMaxLength(int AValue)
{
    FMaxLength = std::max(AValue, 0);
    // Only an editable line is refitted; in the other styles it has to stay the exact text of its
    // entry.
    if (Editable())
        SetCaption(Fitted(Text()));
    PeerChanged(TChange::State);
}

void TCustomComboBox::SetCharCase(TEditCharCase AValue)
{
    if (!ChangeValue(FCharCase, AValue))
        return;
    if (Editable())
        SetCaption(Fitted(Text()));
    PeerChanged(TChange::State);
}

std::string TCustomComboBox::Fitted(const std::string& AText) const
{
    // Case comes first so that the limit applies to the converted text: "abcd" in upper case with
    // a limit of 3 becomes "ABCD", then "ABC".
    const std::string text = InCharCase(AText, FCharCase);
    return FMaxLength > 0 ? CutToChars(text, static_cast<std::size_t>(FMaxLength)) : text;
}

// Unlike the list box, -1 is refused here. The line and index are updated before Click, so
// handlers read the new choice, and just one of OnSelect and OnChange follows.
void TCustomComboBox::Choose(int AIndex)
{
    if (AIndex < 0 || AIndex >= FItems->Count())
        return;
    SetItemIndex(AIndex);
    Click();
    if (FOnSelect)
        FOnSelect(this);
    else
        FOnChange(this);
}

// The typing counterpart of SetText: it fits and matches the text in the same way but also runs
// OnChange, last, so that the handler sees the line and ItemIndex in agreement. Typing into a
// style that only chooses is ignored.
void TCustomComboBox::TextEdited(const std::string& AText)
{
    if (!Editable())
        return;
    SetCaption(Fitted(AText));
    if (ChangeValue(FItemIndex, FItems->IndexOf(Text())))
        PeerChanged(TChange::State);
    FOnChange(this);
}

void TCustomComboBox::Loaded()
{
    TWinControl::Loaded();
    // An index of 9 with entries "a", "b", "c" becomes 2, and the line then shows "c" whatever
    // text was read. With index -1 and the text "b", csDropDownList ends on index 1, while an
    // editable line just keeps "b".
    FItemIndex = std::clamp(FItemIndex, -1, FItems->Count() - 1);
    // A list that only chooses shows an entry: the one chosen, else the
    // one of the text read, else none.
    if (FItemIndex < 0 && !Editable())
        FItemIndex = FItems->IndexOf(Text());
    if (FItemIndex >= 0)
        SetCaption(FItems->Get(FItemIndex));
    else if (!Editable())
        SetCaption("");
    PeerChanged(TChange::State);
}

void TCustomComboBox::ItemsChanged()
{
    if (FSorting)
        return;
    if (FSorted) {
        FSorting = true;
        SortStrings(*FItems);
        FSorting = false;
    }
    // While loading, neither the index nor the text is final, so matching them is left to Loaded.
    if (!Loading()) {
        // The chosen entry is the one of the line's text, wherever it went.
        const int index = FItems->IndexOf(Text());
        // With "b" and "c" listed and "c" chosen, adding "a" in front moves the index from 1 to 2
        // while the line stays. The field is set directly because the line already holds the right
        // text. If the entry is gone, an editable line keeps its text with index -1, and the other
        // styles go through SetItemIndex, which also empties the line.
        if (index >= 0 || Editable())
            FItemIndex = index;
        else
            SetItemIndex(-1);
    }
    PeerChanged(TChange::Items);
}

void RegisterStdCtrls()
{
    // Holds every class that has a property table above, each base ahead of its descendants; a
    // control added to this unit belongs here as well.
    RegisterClasses({&TCustomLabel::StaticClass(), &TLabel::StaticClass(), &TButtonControl::StaticClass(),
                     &TButton::StaticClass(), &TCustomCheckBox::StaticClass(), &TCheckBox::StaticClass(),
                     &TRadioButton::StaticClass(), &TCustomGroupBox::StaticClass(), &TGroupBox::StaticClass(),
                     &TCustomEdit::StaticClass(), &TEdit::StaticClass(), &TCustomMemo::StaticClass(),
                     &TMemo::StaticClass(), &TCustomListBox::StaticClass(), &TListBox::StaticClass(),
                     &TCustomComboBox::StaticClass(), &TComboBox::StaticClass()});
}

}  // namespace vcl
