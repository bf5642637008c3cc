/*
 * Binds a check box, a radio group and a row of navigation buttons to a data set through data
 * links. Going in, a link's OnDataChange runs the control's DataChange, which looks the field up
 * and shows its content as a state or a selected button. Going out, a user's change first asks the
 * link for edit mode and then writes the field. The navigator works on the whole data set instead:
 * its link's notifications recompute which buttons are enabled, and a clicked button comes back
 * through BtnClick. The callbacks hold a bare this, so each destructor disconnects them before the
 * members go.
 */
#include "vcl/dbctrls/DBCtrls.h"

#include <algorithm>

#include "vcl/controls/Dialogs.h"
#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TFieldDataLink

void TFieldDataLink::SetFieldName(const std::string& AName)
{
    // The controls are refreshed only when ChangeValue reports a new name; setting the same name
    // again costs nothing.
    if (ChangeValue(FFieldName, AName))
        DataChanged();
}

// The field is looked up by name at each call and no pointer is kept, so fields rebuilt by the
// data set cannot leave a stale one here. Callers must expect null while the link is inactive, has
// no data set or has no field name.
TField* TFieldDataLink::Field() const
{
    TDataSet* dataSet = DataSet();
    if (!Active() || !dataSet || FFieldName.empty())
        return nullptr;
    return dataSet->FindField(FFieldName);
}

void TFieldDataLink::RecordChanged(TField* AField)
{
    // A null AField stands for the whole record, so it refreshes in any case; a change to some
    // other field of the record is ignored.
    if (!AField || AField == Field())
        DataChanged();
}

namespace {

// Whether AText is one of the ';'-separated AValues (case aside).
bool ValueMatch(std::string_view AValues, std::string_view AText)
{
    // With "Yes;Y" and the text "y", the first round compares "Yes", drops four characters and
    // then matches "Y". An empty list still gets one comparison, so it matches an empty text.
    // Spaces around an entry are not trimmed.
    while (true) {
        const std::size_t end = AValues.find(';');
        if (SameText(AValues.substr(0, end), AText))
            return true;
        if (end == std::string_view::npos)
            return false;
        AValues.remove_prefix(end + 1);
    }
}

// The entry that is written to a field when several are accepted for reading: "Yes;Y" gives "Yes".
// Without a ';' find gives npos and substr takes the whole text.
std::string FirstValue(std::string_view AValues) { return std::string(AValues.substr(0, AValues.find(';'))); }

}  // namespace

// ---------------------------------------------------------------------------
// TDBCheckBox

VCL_BEGIN_CLASS(TDBCheckBox)
    VCL_PUBLISH(Alignment)
    VCL_PUBLISH(AllowGrayed)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PROP_STR(DataField)
    VCL_PROP_COMP(DataSource, TDataSource)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PROP_STR_STORED(ValueChecked, IsValueCheckedStored)
    VCL_PROP_STR_STORED(ValueUnchecked, IsValueUncheckedStored)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Action)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(State)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PUBLISH(WordWrap)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TDBCheckBox);

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
    FDataLink->OnDataChange = [this] { DataChange(); };
}

// Without this the link, while being torn down, could call DataChange on a control that is already
// half destroyed.
TDBCheckBox::~TDBCheckBox() { FDataLink->OnDataChange = nullptr; }

void TDBCheckBox::SetDataSource(TDataSource* ASource) { FDataLink->SetDataSource(ASource); }

void TDBCheckBox::SetDataField(const std::string& AName) { FDataLink->SetFieldName(AName); }

void TDBCheckBox::SetValueChecked(const std::string& AValue)
{
    // The field's text has not changed, but it may now stand for another state, so the box is
    // worked out again.
    FValueChecked = AValue;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const std::string& AValue)
{
    FValueUnchecked = AValue;
    DataChange();
}

// The order of the tests decides the state. No field shows unchecked, while a null field shows
// grayed; a boolean field never consults the value lists. For other types ValueChecked is tried
// first, so a text in both lists shows checked, and one in neither shows grayed.
void TDBCheckBox::DataChange()
{
    TField* field = Field();
    if (!field) {
        SetState(cbUnchecked);
        return;
    }
    if (field->IsNull()) {
        SetState(cbGrayed);
        return;
    }
    if (field->DataType() == ftBoolean) {
        SetState(field->AsBoolean() ? cbChecked : cbUnchecked);
        return;
    }
    const std::string text = field->AsString();
    if (ValueMatch(FValueChecked, text))
        SetState(cbChecked);
    else if (ValueMatch(FValueUnchecked, text))
        SetState(cbUnchecked);
    else
        SetState(cbGrayed);
}

void TDBCheckBox::Toggle()
{
    TField* field = Field();
    // Edit comes last because it has an effect: a missing field or a read-only box must not put
    // the data set into edit mode.
    if (!field || ReadOnly() || !FDataLink->Edit())
        return;
    // The inherited toggle moves the state first; what is written below is read from the new
    // state. Grayed clears the field, whatever its type, which DataChange shows as grayed again.
    TCustomCheckBox::Toggle();
    if (field->DataType() == ftBoolean && State() != cbGrayed)
        field->SetAsBoolean(Checked());
    else if (State() == cbGrayed)
        field->Clear();
    else
        field->SetAsString(FirstValue(Checked() ? FValueChecked : FValueUnchecked));
}

// ---------------------------------------------------------------------------
// TDBRadioGroup

VCL_BEGIN_CLASS(TDBRadioGroup)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Columns)
    VCL_PROP_STR(DataField)
    VCL_PROP_COMP(DataSource, TDataSource)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(Items)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PROP_OBJ(Values)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(ParentBackground)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnEnter)
    VCL_PUBLISH(OnExit)
VCL_END_CLASS()
VCL_REGISTER(TDBRadioGroup);

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner)
    : TCustomRadioGroup(AOwner), FDataLink(std::make_unique<TFieldDataLink>()),
      FValues(std::make_unique<TStringList>())
{
    FDataLink->OnDataChange = [this] { DataChange(); };
    // The value list decides which button a field's text selects, so a change to it needs the same
    // refresh as a change of the record.
    FValues->OnChange = [this] { DataChange(); };
}

TDBRadioGroup::~TDBRadioGroup()
{
    FDataLink->OnDataChange = nullptr;
    FValues->OnChange = nullptr;
}

void TDBRadioGroup::SetDataSource(TDataSource* ASource) { FDataLink->SetDataSource(ASource); }

void TDBRadioGroup::SetDataField(const std::string& AName) { FDataLink->SetFieldName(AName); }

void TDBRadioGroup::SetValues(const TStrings* AValues)
{
    // A null list is ignored and leaves the present values in place.
    if (AValues)
        FValues->Assign(*AValues);
}

// The text a button stands for. Once Values has any entry, it replaces the captions altogether:
// with three items and two values, index 2 gives an empty text, not the third caption. DataChange
// chooses its list by the same test, and the two must stay in step so that a written value finds
// its button again.
std::string TDBRadioGroup::ValueOf(int AIndex) const
{
    if (AIndex < 0)
        return {};
    if (FValues->Count() > 0)
        return AIndex < FValues->Count() ? FValues->Get(AIndex) : std::string();
    return AIndex < Items()->Count() ? Items()->Get(AIndex) : std::string();
}

std::string TDBRadioGroup::Value() const { return ValueOf(ItemIndex()); }

void TDBRadioGroup::DataChange()
{
    // While the group is being loaded, Items and Values may be only partly read, and a lookup
    // could select the wrong button.
    if (Loading())
        return;
    TField* field = Field();
    // -1 selects no button; it stays when there is no field, and IndexOf gives it when no entry
    // equals the text.
    int index = -1;
    if (field) {
        const std::string text = field->AsString();
        index = FValues->Count() > 0 ? FValues->IndexOf(text) : Items()->IndexOf(text);
    }
    // Selecting a button from here can lead to ButtonClicked. The flag makes that return at once,
    // so showing a record does not write its field back.
    FInDataChange = true;
    SetItemIndex(index);
    FInDataChange = false;
}

bool TDBRadioGroup::CanModify()
{
    // Not a mere question: when there is a field and the group is not read-only, it asks the link
    // to start editing.
    return Field() && !ReadOnly() && FDataLink->Edit();
}

void TDBRadioGroup::ButtonClicked(int AIndex)
{
    if (FInDataChange)
        return;
    TCustomRadioGroup::ButtonClicked(AIndex);
    // The field is written only if the button really is the selected one after the inherited call,
    // so a click that did not take leaves the data alone.
    if (ItemIndex() == AIndex)
        if (TField* field = Field())
            field->SetAsString(ValueOf(AIndex));
}

// ---------------------------------------------------------------------------
// TDBNavigator

// Tells the navigator of the data set's state and moves.
class TDBNavigator::TNavDataLink : public TDataLink {
public:
    explicit TNavDataLink(TDBNavigator& ANavigator) : FNavigator(ANavigator) {}

protected:
    // Each of the three notifications recomputes all the buttons, as opening, moving and editing
    // can each affect several of them.
    void ActiveChanged() override { FNavigator.UpdateButtons(); }
    void DataSetChanged() override { FNavigator.UpdateButtons(); }
    void EditingChanged() override { FNavigator.UpdateButtons(); }

private:
    // Not owned. The navigator owns this link and resets it in its destructor, so the reference
    // stays valid for the link's life.
    TDBNavigator& FNavigator;
};

VCL_BEGIN_CLASS(TNavButton)
VCL_END_CLASS()
VCL_REGISTER(TNavButton);

TNavButton::TNavButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TNavButton::Click()
{
    TSpeedButton::Click();
    // The button's own click handling has run by now. The cast finds the navigator through the
    // parent, so a button placed on another control does nothing further.
    if (auto* navigator = dynamic_cast<TDBNavigator*>(Parent()))
        navigator->BtnClick(FIndex);
}

VCL_BEGIN_CLASS(TDBNavigator)
    VCL_PUBLISH(Align)
    VCL_PROP_BOOL(ConfirmDelete, true)
    VCL_PROP_COMP(DataSource, TDataSource)
    VCL_PUBLISH(Enabled)
    VCL_PROP_OBJ(Hints)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(Visible)
    VCL_PROP_SET_D(VisibleButtons, NavigateBtnInfo, AllNavButtons.Bits())
    VCL_PUBLISH(Color)
    VCL_PROP_BOOL(Flat, false)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentShowHint)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(Anchors)
    VCL_PUBLISH(BorderSpacing)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnEnter)
    VCL_PUBLISH(OnExit)
    VCL_PUBLISH(OnResize)
VCL_END_CLASS()
VCL_REGISTER(TDBNavigator);

const char* TDBNavigator::DefaultHint(TNavigateBtn AButton)
{
    // Indexed by TNavigateBtn, so the texts must keep the order of that enumeration.
    static constexpr std::array<const char*, NavButtonCount> kHints = {
        "First record", "Prior record", "Next record", "Last record", "Insert record",
        "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data",
    };
    // Ties the button count to the published identifiers: a button added to only one of them does
    // not compile.
    static_assert(kHints.size() == std::size(NavigateBtnInfoIdents_));
    return kHints[AButton];
}

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomPanel(AOwner), FDataLink(std::make_unique<TNavDataLink>(*this)), FHints(std::make_unique<TStringList>())
{
    SetBevelOuter(bvNone);
    SetCaption("");
    // The loop index is at once the button's action, its default hint and its slot in FButtons.
    // The navigator is the buttons' owner; FButtons merely points at them.
    for (int i = 0; i < NavButtonCount; ++i) {
        auto* button = new TNavButton(this);
        button->SetIndex(static_cast<TNavigateBtn>(i));
        button->SetHint(DefaultHint(static_cast<TNavigateBtn>(i)));
        button->SetParent(this);
        FButtons[static_cast<std::size_t>(i)] = button;
    }
    FHints->OnChange = [this] { HintsChanged(); };
    SetBounds(0, 0, 240, 25);
    // Ten visible buttons in a width of 240 get 24 pixels each, with nothing left over.
    ArrangeButtons();
    UpdateButtons();
}

TDBNavigator::~TDBNavigator()
{
    FHints->OnChange = nullptr;
    // The link goes first, so no notification of the data set can reach UpdateButtons during the
    // rest of the destruction.
    FDataLink.reset();
    FButtons.fill(nullptr);
}

void TDBNavigator::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    TCustomPanel::GetChildren(
        [&](TComponent* AChild) {
            // The built-in buttons are kept from the caller, since the constructor makes them
            // anew; a form saved with them would get them twice when loaded. Other children are
            // passed on.
            if (std::find(FButtons.begin(), FButtons.end(), AChild) == FButtons.end())
                AProc(AChild);
        },
        ARoot);
}

TDataSource* TDBNavigator::DataSource() const { return FDataLink->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource* ASource)
{
    FDataLink->SetDataSource(ASource);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet AValue)
{
    FVisibleButtons = AValue;
    for (int i = 0; i < NavButtonCount; ++i)
        if (TNavButton* button = FButtons[static_cast<std::size_t>(i)])
            button->SetVisible(AValue.Contains(static_cast<TNavigateBtn>(i)));
    // Must follow the loop, because the layout counts the buttons that are visible: with four left
    // in a width of 240 each becomes 60 wide.
    ArrangeButtons();
}

void TDBNavigator::SetHints(const TStrings* AHints)
{
    if (AHints)
        FHints->Assign(*AHints);
}

void TDBNavigator::HintsChanged()
{
    for (int i = 0; i < NavButtonCount; ++i) {
        TNavButton* button = FButtons[static_cast<std::size_t>(i)];
        if (!button)
            continue;
        // A missing or empty entry falls back to the default hint, so a list can replace a single
        // hint by leaving the others blank. Entries beyond the last button are ignored.
        const std::string entry = i < FHints->Count() ? FHints->Get(i) : std::string();
        button->SetHint(entry.empty() ? DefaultHint(static_cast<TNavigateBtn>(i)) : entry);
    }
    PeerChanged(TChange::Items);
}

void TDBNavigator::ArrangeButtons()
{
    int visible = 0;
    for (TNavButton* button : FButtons)
        if (button && button->Visible())
            ++visible;
    // Also keeps the division below from a zero divisor.
    if (visible == 0)
        return;
    // Equal widths; the pixels left over go to the first buttons.
    const int width = Width() / visible;
    // A width of 245 with ten buttons gives 24 each and 5 over: five buttons of 25 and five of 24
    // fill it exactly.
    int extra = Width() % visible;
    int left = 0;
    for (TNavButton* button : FButtons) {
        if (!button || !button->Visible())
            continue;
        const int w = width + (extra > 0 ? 1 : 0);
        if (extra > 0)
            --extra;
        button->SetBounds(left, 0, w, Height());
        left += w;
    }
}

void TDBNavigator::BoundsChanged(bool ASizeChanged)
{
    TCustomPanel::BoundsChanged(ASizeChanged);
    // The buttons lie relative to the navigator, so a mere move needs no new layout.
    if (ASizeChanged)
        ArrangeButtons();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation AOperation)
{
    TCustomPanel::Notification(AComponent, AOperation);
    // A button may be destroyed before the navigator. Its slot is emptied here, which is why the
    // loops over FButtons test for null.
    if (AOperation == TOperation::opRemove)
        for (TNavButton*& button : FButtons)
            if (button == AComponent)
                button = nullptr;
}

void TDBNavigator::UpdateButtons()
{
    TDataSet* dataSet = FDataLink ? FDataLink->DataSet() : nullptr;
    // Every condition below starts from active, directly or through canModify, so a null data set
    // is never dereferenced.
    const bool active = FDataLink && FDataLink->Active() && dataSet;
    const bool editing = active && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
    const bool canModify = active && dataSet->CanModify() && !FDataLink->ReadOnly();
    const bool empty = active && dataSet->IsEmpty();
    // In the order of TNavigateBtn, as FButtons is. For an empty, modifiable data set that is not
    // being edited, insert and edit are enabled, while delete, post and cancel are not.
    const std::array<bool, NavButtonCount> enabled = {
        active && !dataSet->Bof(),            // first
        active && !dataSet->Bof(),            // prior
        active && !dataSet->Eof(),            // next
        active && !dataSet->Eof(),            // last
        canModify,                            // insert
        canModify && !empty,                  // delete
        canModify && !editing,                // edit
        canModify && editing,                 // post
        canModify && editing,                 // cancel
        active,                               // refresh
    };
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i])
            FButtons[i]->SetEnabled(enabled[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn AButton)
{
    TDataSet* dataSet = FDataLink->DataSet();
    if (dataSet && FDataLink->Active()) {
        switch (AButton) {
        case nbFirst:
            dataSet->First();
            break;
        case nbPrior:
            dataSet->Prior();
            break;
        case nbNext:
            dataSet->Next();
            break;
        case nbLast:
            dataSet->Last();
            break;
        case nbInsert:
            dataSet->Insert();
            break;
        case nbDelete:
            // The question is asked only when ConfirmDelete is set. Any answer but OK keeps the
            // record, and the code still goes on to the update and the click below.
            if (!FConfirmDelete || MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) == mrOk)
                dataSet->Delete();
            break;
        case nbEdit:
            dataSet->Edit();
            break;
        case nbPost:
            dataSet->Post();
            break;
        case nbCancel:
            dataSet->Cancel();
            break;
        case nbRefresh:
            dataSet->Refresh();
            break;
        }
        // The action may have changed position or state, so the buttons are brought up to date
        // before the click handler runs.
        UpdateButtons();
    }
    // Reached without an active data set too. An exception from the data set leaves the method
    // earlier, and then neither the update nor this click happens.
    Click();
}

void RegisterDBCtrls()
{
    // The button class is registered beside the controls, although GetChildren keeps a navigator's
    // own buttons out of its children.
    RegisterClasses({&TDBCheckBox::StaticClass(), &TDBRadioGroup::StaticClass(), &TDBNavigator::StaticClass(),
                     &TNavButton::StaticClass()});
}

}  // namespace vcl
