/*
 * Implements a set of visual controls (panels, bevels, images, radio groups, headers, splitters,
 * shapes) and a timer on a property framework. Property tables name the published properties and
 * their defaults. A typical setter limits its value, stores it through ChangeValue and, if it
 * changed, tells the native peer through PeerChanged, so drawing stays out of this code. Radio
 * groups and headers own a string list whose OnChange callback drives updates, and destructors
 * unhook it first. A radio group rebuilds its buttons from that list, while the timer creates or
 * drops its peer as its conditions change.
 */
#include "vcl/controls/ExtCtrls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Panels

VCL_BEGIN_CLASS(TCustomPanel)
VCL_PUBLIC()
    VCL_PROP_ENUM(Alignment, AlignmentInfo, taCenter)
    VCL_PROP_ENUM(BevelInner, BevelCutInfo, bvNone)
    VCL_PROP_ENUM(BevelOuter, BevelCutInfo, bvRaised)
    VCL_PROP_INT_D(BevelWidth, 1)
    VCL_PROP_INT_D(BorderWidth, 0)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsNone)
    VCL_PROP_BOOL(FullRepaint, true)
    VCL_PROP_BOOL(Locked, false)
    VCL_PROP_BOOL(ShowCaption, true)
    VCL_PROP_ENUM(VerticalAlignment, VerticalAlignmentInfo, taVerticalCenter)
VCL_END_CLASS()
VCL_REGISTER(TCustomPanel);

// The panel properties named here get their enum tables and defaults from TCustomPanel's table,
// where they sit under VCL_PUBLIC. This table only publishes them, so a default is changed in the
// base table.
VCL_BEGIN_CLASS(TPanel)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Alignment)
    VCL_PUBLISH(BevelInner)
    VCL_PUBLISH(BevelOuter)
    VCL_PUBLISH(BevelWidth)
    VCL_PUBLISH(BorderWidth)
    VCL_PUBLISH(BorderStyle)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Action)
    VCL_PUBLISH(AutoSize)
    VCL_PUBLISH(ChildSizing)
    VCL_PUBLISH(FullRepaint)
    VCL_PUBLISH(Locked)
    VCL_PUBLISH(Padding)
    VCL_PUBLISH(ParentBackground)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ShowCaption)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(VerticalAlignment)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnResize)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TPanel);

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TCustomPanel::SetAlignment(TAlignment AValue)
{
    if (ChangeValue(FAlignment, AValue))
        PeerChanged(TChange::State);
}

void TCustomPanel::SetBevelInner(TPanelBevel AValue)
{
    if (ChangeValue(FBevelInner, AValue))
        FrameChanged();
}

void TCustomPanel::SetBevelOuter(TPanelBevel AValue)
{
    if (ChangeValue(FBevelOuter, AValue))
        FrameChanged();
}

void TCustomPanel::SetBevelWidth(int AValue)
{
    // The limit comes before ChangeValue, so setting 0 on a panel whose width is already 1 counts
    // as no change and causes no realignment. A bevel is removed with bvNone, not with a zero
    // width.
    AValue = std::max(AValue, 1);
    if (ChangeValue(FBevelWidth, AValue))
        FrameChanged();
}

void TCustomPanel::SetBorderWidth(int AValue)
{
    // Zero is allowed here, unlike for the bevel width, because AlignRect adds the border width
    // without any condition.
    AValue = std::max(AValue, 0);
    if (ChangeValue(FBorderWidth, AValue))
        FrameChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle AValue)
{
    if (ChangeValue(FBorderStyle, AValue))
        FrameChanged();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment AValue)
{
    if (ChangeValue(FVerticalAlignment, AValue))
        PeerChanged(TChange::State);
}

void TCustomPanel::SetShowCaption(bool AValue)
{
    if (ChangeValue(FShowCaption, AValue))
        PeerChanged(TChange::Caption);
}

// Shared by the setters whose values feed AlignRect. Telling the peer alone would leave aligned
// children at the old inset, so they are laid out again too. Alignment and caption changes don't
// move children and skip this.
void TCustomPanel::FrameChanged()
{
    PeerChanged(TChange::State);
    Realign();
}

// The area left for aligned children: the client rectangle shrunk by the same inset on all four
// sides. BorderWidth 2, a single border and two bevels of width 3 give 2 + 1 + 3 + 3 = 9. The
// inset isn't limited by the client size, so a very small panel can yield a rectangle whose right
// edge lies left of its left edge.
TRect TCustomPanel::AlignRect() const
{
    int inset = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
    // Both bevels share the one FBevelWidth, so it counts once for each bevel that isn't bvNone.
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    TRect rect = ClientRect();
    return {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
}

// ---------------------------------------------------------------------------
// Bevels and images

VCL_BEGIN_CLASS(TBevel)
    VCL_PUBLISH(Align)
    VCL_PROP_ENUM(Shape, BevelShapeInfo, bsBox)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_ENUM(Style, BevelStyleInfo, bsLowered)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Anchors)
    VCL_PUBLISH(BorderSpacing)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH(Margins)
    VCL_PUBLISH(AlignWithMargins)
    VCL_PUBLISH(ParentShowHint)
    VCL_PUBLISH(StyleElements)
VCL_END_CLASS()
VCL_REGISTER(TBevel);

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape AValue)
{
    if (ChangeValue(FShape, AValue))
        PeerChanged(TChange::State);
}

void TBevel::SetStyle(TBevelStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        PeerChanged(TChange::State);
}

VCL_BEGIN_CLASS(TImage)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(AutoSize)
    VCL_PROP_BOOL(Center, false)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_BOOL(Stretch, false)
    VCL_PUBLISH(Visible)
    VCL_PROP_BOOL(Proportional, false)
    VCL_PROP_BOOL(Transparent, false)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TImage);

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

// This and the other image flags are only stored and reported as a state change; no picture
// rectangle is worked out here, so combining them is left to the peer.
void TImage::SetProportional(bool AValue)
{
    if (ChangeValue(FProportional, AValue))
        PeerChanged(TChange::State);
}

void TImage::SetTransparent(bool AValue)
{
    if (ChangeValue(FTransparent, AValue))
        PeerChanged(TChange::State);
}

void TImage::SetCenter(bool AValue)
{
    if (ChangeValue(FCenter, AValue))
        PeerChanged(TChange::State);
}

void TImage::SetStretch(bool AValue)
{
    if (ChangeValue(FStretch, AValue))
        PeerChanged(TChange::State);
}

// ---------------------------------------------------------------------------
// Radio groups

VCL_BEGIN_CLASS(TCustomRadioGroup)
VCL_PUBLIC()
    VCL_PROP_INT_D(Columns, 1)
    VCL_PROP_INT_D(ItemIndex, -1)
    VCL_PROP_OBJ(Items)
VCL_END_CLASS()
VCL_REGISTER(TCustomRadioGroup);

// Columns, ItemIndex and Items are declared with their defaults in TCustomRadioGroup's table;
// naming them here publishes them.
VCL_BEGIN_CLASS(TRadioGroup)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Columns)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ItemIndex)
    VCL_PUBLISH(Items)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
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
VCL_REGISTER(TRadioGroup);

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    // From here on, any change to the list that fires OnChange rebuilds the buttons, so code that
    // edits Items needs no further call. The callback holds a bare this pointer, which is why the
    // destructor clears it.
    FItems->OnChange = [this] { UpdateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // Unhooked first, so that nothing done to the list during teardown can start UpdateButtons and
    // create new buttons.
    FItems->OnChange = nullptr;
    while (!FButtons.empty()) {
        TGroupButton* button = FButtons.back();
        // The button leaves the list before it is deleted. Notification then doesn't find it and
        // leaves the list and FItemIndex alone while this loop runs.
        FButtons.pop_back();
        delete button;
    }
}

// Copies the texts into the group's own list and leaves the passed list with the caller; null
// leaves the entries as they are.
void TCustomRadioGroup::SetItems(const TStrings* AItems)
{
    if (AItems)
        FItems->Assign(*AItems);
}

TGroupButton* TCustomRadioGroup::Buttons(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ButtonCount())
        throw EListError("Button index out of bounds (" + std::to_string(AIndex) + ")");
    return FButtons[static_cast<std::size_t>(AIndex)];
}

// Selects an entry from code: the value is limited to -1 (nothing selected) through the last
// button, the old button is unchecked and the new one checked. With 3 buttons, 7 becomes 2 and -5
// becomes -1; with none, the result is -1. Click isn't called from here, unlike in ButtonClicked.
void TCustomRadioGroup::SetItemIndex(int AValue)
{
    if (Loading()) {
        FItemIndex = AValue;  // the entries may follow; Loaded applies it
        return;
    }
    AValue = std::clamp(AValue, -1, ButtonCount() - 1);
    if (AValue == FItemIndex)
        return;
    // While this flag is set ButtonClicked returns at once, so a click that results from
    // SetChecked isn't taken for the user's choice.
    FUpdating = true;
    // The old index is checked against the buttons before it is used, as -1 has no button to
    // uncheck.
    if (FItemIndex >= 0 && FItemIndex < ButtonCount())
        FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(false);
    FItemIndex = AValue;
    if (FItemIndex >= 0)
        FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(true);
    FUpdating = false;
    PeerChanged(TChange::State);
}

void TCustomRadioGroup::SetColumns(int AValue)
{
    // At least one column, because ArrangeButtons divides by FColumns.
    AValue = std::max(AValue, 1);
    if (!ChangeValue(FColumns, AValue))
        return;
    ArrangeButtons();
    PeerChanged(TChange::State);
}

// Brings the buttons in line with Items: surplus ones go from the end, new ones are added at the
// end, then captions and checks are rewritten by position. The selection is kept as an index, not
// as a text: with index 1 selected, inserting an entry at 0 leaves index 1 selected, which now
// shows the text formerly at 0.
void TCustomRadioGroup::UpdateButtons()
{
    FUpdating = true;
    const auto count = static_cast<std::size_t>(FItems->Count());
    while (FButtons.size() > count) {
        TGroupButton* button = FButtons.back();
        // Removed from the list before deletion, so Notification doesn't take this for a button
        // destroyed from outside and shift FItemIndex.
        FButtons.pop_back();
        delete button;
    }
    while (FButtons.size() < count) {
        auto* button = new TGroupButton(this);
        FButtons.push_back(button);
        button->SetParent(this);
    }
    // A selection past the end moves to the last entry, or to -1 when the list is empty. During
    // loading the stored index is kept even if it is too high, since more entries may still
    // arrive.
    if (!Loading() && FItemIndex >= static_cast<int>(count))
        FItemIndex = static_cast<int>(count) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        FButtons[i]->SetCaption(FItems->Get(static_cast<int>(i)));
        FButtons[i]->SetChecked(static_cast<int>(i) == FItemIndex);
    }
    ArrangeButtons();
    FUpdating = false;
    PeerChanged(TChange::Items);
}

// Places the buttons column by column, top to bottom. Take 5 entries in 2 columns, a group 185 by
// 105 and a text height of 13: 3 rows per column, buttons 87 wide, 87 pixels of space and so 29
// high, top margin 14. Entry 4 falls in column 1, row 1, at left 95, top 43.
void TCustomRadioGroup::ArrangeButtons()
{
    // With no buttons perColumn would be 0 and the divisions below would fail.
    if (FButtons.empty())
        return;
    const int count = static_cast<int>(FButtons.size());
    const int textHeight = std::abs(Font()->Height());
    // Division rounded up, so the last column takes the shortfall: 5 entries in 2 columns give 3
    // and 2.
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int buttonWidth = (Width() - 10) / FColumns;
    const int space = Height() - textHeight - 5;
    const int buttonHeight = space / perColumn;
    // Half of the pixels lost in dividing the space into rows goes above the first row, which
    // keeps the block roughly centred under the caption.
    const int topMargin = textHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        FButtons[static_cast<std::size_t>(i)]->SetBounds((i / perColumn) * buttonWidth + 8,
                                                         (i % perColumn) * buttonHeight + topMargin, buttonWidth,
                                                         buttonHeight);
}

// Takes over a click passed on by TGroupButton::Click. The index is stored before Click is called,
// so a handler already reads the new ItemIndex.
void TCustomRadioGroup::ButtonClicked(int AIndex)
{
    if (FUpdating || Loading())
        return;
    // When the group may not be modified, the checks are set back from the unchanged FItemIndex,
    // and neither the peer nor a click handler hears of the attempt. The flag keeps those
    // SetChecked calls from coming back in here.
    if (!CanModify()) {
        FUpdating = true;
        for (std::size_t i = 0; i < FButtons.size(); ++i)
            FButtons[i]->SetChecked(static_cast<int>(i) == FItemIndex);
        FUpdating = false;
        return;
    }
    FItemIndex = AIndex;
    PeerChanged(TChange::State);
    Click();
}

// Passes on the inherited children except the group's own buttons. Those are made from Items by
// UpdateButtons, so a caller that stored them as children would have them twice.
void TCustomRadioGroup::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    TCustomGroupBox::GetChildren(
        [&](TComponent* AChild) {
            if (std::find(FButtons.begin(), FButtons.end(), AChild) == FButtons.end())
                AProc(AChild);
        },
        ARoot);
}

void TCustomRadioGroup::Loaded()
{
    TCustomGroupBox::Loaded();
    // The index read during loading is set aside and replaced by -1, because SetItemIndex returns
    // early when the value is unchanged and the button would stay unchecked. UpdateButtons must
    // run in between, as the limit depends on the button count: a loaded 7 with 3 entries ends up
    // as 2.
    const int wanted = FItemIndex;
    FItemIndex = -1;
    UpdateButtons();
    SetItemIndex(wanted);
}

void TCustomRadioGroup::BoundsChanged(bool ASizeChanged)
{
    TCustomGroupBox::BoundsChanged(ASizeChanged);
    // A mere move needs no new layout, since button positions are relative to the group.
    if (ASizeChanged)
        ArrangeButtons();
}

// The row height and top margin are derived from the font height, so a new font means a new
// layout.
void TCustomRadioGroup::FontChanged()
{
    TCustomGroupBox::FontChanged();
    ArrangeButtons();
}

void TCustomRadioGroup::Notification(TComponent* AComponent, TOperation AOperation)
{
    TCustomGroupBox::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove)
        return;
    auto it = std::find(FButtons.begin(), FButtons.end(), AComponent);
    if (it == FButtons.end())
        return;
    // A button destroyed from outside: the rest stay in step by position.
    const int index = static_cast<int>(it - FButtons.begin());
    // The selection follows its button: with index 2 selected, losing button 0 makes it 1, while
    // losing button 2 itself makes it -1. A component that isn't one of the buttons has already
    // been ignored above.
    FButtons.erase(it);
    if (FItemIndex == index)
        FItemIndex = -1;
    else if (FItemIndex > index)
        --FItemIndex;
}

VCL_BEGIN_CLASS(TGroupButton)
VCL_END_CLASS()
VCL_REGISTER(TGroupButton);

TGroupButton::TGroupButton(TComponent* AOwner) : TRadioButton(AOwner) {}

// The inherited click runs first, then the group is told the button's position. The position is
// looked up each time because it shifts as buttons come and go; a button with another kind of
// parent, or not in the group's list, reports nothing.
void TGroupButton::Click()
{
    TRadioButton::Click();
    if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent())) {
        auto it = std::find(group->FButtons.begin(), group->FButtons.end(), this);
        if (it != group->FButtons.end())
            group->ButtonClicked(static_cast<int>(it - group->FButtons.begin()));
    }
}

// ---------------------------------------------------------------------------
// Headers

// The sections of a header: texts with a width each, kept together when
// entries are inserted or deleted.
class THeaderSections : public TStrings {
public:
    THeaderSections() = default;

    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int AIndex) const override
    {
        CheckIndex(AIndex, Count());
        return FItems[static_cast<std::size_t>(AIndex)].Text;
    }
    void Put(int AIndex, const std::string& AText) override
    {
        CheckIndex(AIndex, Count());
        // Only the text is replaced, so renaming a section keeps its width.
        FItems[static_cast<std::size_t>(AIndex)].Text = ShortString(AText);
        Changed();
    }
    void Insert(int AIndex, const std::string& AText) override
    {
        // One more than Count is the bound here, so that an index equal to Count appends. A new
        // section starts with the default width.
        CheckIndex(AIndex, Count() + 1);
        FItems.insert(FItems.begin() + AIndex, TItem{ShortString(AText), THeader::DefaultSectionWidth});
        Changed();
    }
    void Delete(int AIndex) override
    {
        CheckIndex(AIndex, Count());
        FItems.erase(FItems.begin() + AIndex);
        Changed();
    }
    void Clear() override
    {
        // Clearing an empty list fires no change, which spares the header an update.
        if (FItems.empty())
            return;
        FItems.clear();
        Changed();
    }
    int Width(int AIndex) const
    {
        CheckIndex(AIndex, Count());
        return FItems[static_cast<std::size_t>(AIndex)].Width;
    }
    // Doesn't call Changed, so the header's setters tell the peer themselves; SetSectionWidths can
    // thus set many widths with one notification. Negative widths become 0.
    void SetWidth(int AIndex, int AWidth)
    {
        CheckIndex(AIndex, Count());
        FItems[static_cast<std::size_t>(AIndex)].Width = std::max(AWidth, 0);
    }

private:
    struct TItem {
        std::string Text;
        int Width = THeader::DefaultSectionWidth;
    };
    std::vector<TItem> FItems;
};

VCL_BEGIN_CLASS(THeader)
    VCL_PUBLISH(Align)
    VCL_PROP_BOOL(AllowResize, true)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_OBJ(Sections)
    VCL_PROP_INTLIST(SectionWidths)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(Anchors)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH(ParentShowHint)
    VCL_PUBLISH(TabStop)
VCL_END_CLASS()
VCL_REGISTER(THeader);

THeader::THeader(TComponent* AOwner) : TCustomControl(AOwner), FSections(std::make_unique<THeaderSections>())
{
    FSections->OnChange = [this] { SectionsChanged(); };
    SetBounds(0, 0, 250, 25);
}

// The callback points to this header, so it is cut before the list and the base class are torn
// down.
THeader::~THeader() { FSections->OnChange = nullptr; }

TStrings* THeader::Sections() const { return FSections.get(); }

void THeader::SetSections(const TStrings* ASections)
{
    if (ASections)
        FSections->Assign(*ASections);
}

int THeader::SectionWidth(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FSections->Count())
        throw EListError("Section index out of bounds (" + std::to_string(AIndex) + ")");
    return FSections->Width(AIndex);
}

void THeader::SetSectionWidth(int AIndex, int AWidth)
{
    if (AIndex < 0 || AIndex >= FSections->Count())
        throw EListError("Section index out of bounds (" + std::to_string(AIndex) + ")");
    // Compared with the limited value, so -5 on a section already 0 wide is no change and the peer
    // isn't told.
    if (FSections->Width(AIndex) == std::max(AWidth, 0))
        return;
    FSections->SetWidth(AIndex, AWidth);
    PeerChanged(TChange::State);
}

std::vector<std::int64_t> THeader::SectionWidths() const
{
    std::vector<std::int64_t> widths;
    for (int i = 0, n = FSections->Count(); i < n; ++i)
        widths.push_back(FSections->Width(i));
    return widths;
}

// Applies widths by position. Extra widths are dropped and sections without one keep theirs: 3
// widths for 2 sections lose the third. The sections must therefore exist before their widths are
// set.
void THeader::SetSectionWidths(const std::vector<std::int64_t>& AWidths)
{
    const int count = std::min(static_cast<int>(AWidths.size()), FSections->Count());
    for (int i = 0; i < count; ++i) {
        // Limited while still 64 bits wide, so the narrowing below can't wrap: 3000000000 becomes
        // 2147483647 and -4 becomes 0.
        const std::int64_t width = std::clamp<std::int64_t>(AWidths[static_cast<std::size_t>(i)], 0, INT32_MAX);
        FSections->SetWidth(i, static_cast<int>(width));
    }
    PeerChanged(TChange::State);
}

void THeader::SetAllowResize(bool AValue)
{
    if (ChangeValue(FAllowResize, AValue))
        PeerChanged(TChange::State);
}

void THeader::SetBorderStyle(TBorderStyle AValue)
{
    if (ChangeValue(FBorderStyle, AValue))
        PeerChanged(TChange::State);
}

// ---------------------------------------------------------------------------
// Splitters

VCL_BEGIN_CLASS(TSplitter)
    VCL_PUBLISH_D(Align, alLeft)
    VCL_PROP_BOOL(AutoSnap, true)
    VCL_PROP_BOOL(Beveled, false)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH_D(Cursor, crHSplit)
    VCL_PROP_INT_D(MinSize, 30)
    VCL_PUBLISH(ParentColor)
    VCL_PROP_ENUM(ResizeStyle, ResizeStyleInfo, rsPattern)
    VCL_PUBLISH(Visible)
    VCL_PROP_EVENT(OnCanResize)
    VCL_PROP_EVENT(OnMoved)
    VCL_PROP_EVENT(OnPaint)
VCL_END_CLASS()
VCL_REGISTER(TSplitter);

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 3, 100);
    // The alignment and cursor repeat the defaults given in the property table above; the two
    // places must be changed together.
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool AValue)
{
    if (ChangeValue(FBeveled, AValue))
        PeerChanged(TChange::State);
}

// The limit of 1 matters to MoveBy: any size of 0 or less then counts as too small. The control
// beside the splitter isn't resized until the next move.
void TSplitter::SetMinSize(int AValue) { FMinSize = std::max(AValue, 1); }

// Finds the control that a move resizes: the first visible sibling with the splitter's own
// alignment whose edge meets it exactly. For alLeft, a panel at 0 with width 100 matches a
// splitter at Left 100, but not one at 101. An alignment other than the four sides never matches
// and gives null.
TControl* TSplitter::ResizeControl() const
{
    TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    for (int i = 0, n = parent->ControlCount(); i < n; ++i) {
        TControl* control = parent->Controls(i);
        if (control == this || !control->Visible() || control->Align() != Align())
            continue;
        const TRect r = control->BoundsRect();
        const bool touches = (Align() == alLeft && r.Right == Left()) ||
                             (Align() == alRight && r.Left == Left() + Width()) ||
                             (Align() == alTop && r.Bottom == Top()) ||
                             (Align() == alBottom && r.Top == Top() + Height());
        if (touches)
            return control;
    }
    return nullptr;
}

// Moves the splitter by resizing its neighbour, and returns true only if a new size was applied.
// Positive deltas go right or down. Parent can't be null past the first check, since ResizeControl
// found the neighbour through it.
bool TSplitter::MoveBy(int ADelta)
{
    TControl* control = ResizeControl();
    if (!control || ADelta == 0)
        return false;
    const bool vertical = Vertical();
    const auto extent = [vertical](const TControl& AControl) {
        return vertical ? AControl.Width() : AControl.Height();
    };
    // The room: the parent's less every other control aligned on this axis.
    TWinControl* parent = Parent();
    int room = vertical ? parent->ClientWidth() : parent->ClientHeight();
    for (int i = 0, n = parent->ControlCount(); i < n; ++i) {
        TControl* other = parent->Controls(i);
        const bool sameAxis = vertical ? (other->Align() == alLeft || other->Align() == alRight)
                                       : (other->Align() == alTop || other->Align() == alBottom);
        // The splitter itself is counted here too when it is visible. A parent 400 wide with a 3
        // wide splitter and a right-aligned panel of 97 leaves a room of 300 for the neighbour.
        if (other != control && other->Visible() && sameAxis)
            room -= extent(*other);
    }
    const int before = extent(*control);
    // A control aligned left or top lies before the splitter and grows with a positive delta; one
    // aligned right or bottom lies after it and shrinks.
    const bool grows = Align() == alLeft || Align() == alTop;
    // FMinSize is held back from the room for whatever fills the middle. With a room of 300, a
    // minimum of 30 and a neighbour of 100, a delta of 200 gives 270, not 300.
    int size = std::min(before + (grows ? ADelta : -ADelta), std::max(room - FMinSize, 0));
    // Below the minimum the neighbour either snaps shut or stops. From 100 with a minimum of 30, a
    // delta of -80 gives 20, which becomes 0 with AutoSnap and 30 without. A neighbour already
    // smaller than the minimum, say 10, stays at 10 without AutoSnap.
    if (size < FMinSize)
        size = FAutoSnap ? 0 : std::min(FMinSize, std::max(before, 0));
    bool accept = true;
    FOnCanResize(this, size, accept);
    // Tested after the handler has run, so OnCanResize is also called for moves that end at the
    // old size; OnMoved is not.
    if (!accept || size == before)
        return false;
    if (vertical)
        control->SetWidth(std::max(size, 0));
    else
        control->SetHeight(std::max(size, 0));
    FOnMoved(this);
    return true;
}

// ---------------------------------------------------------------------------
// Shapes

VCL_BEGIN_CLASS(TShape)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Anchors)
    VCL_PROP_OBJ(Brush)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH(DragCursor)
    VCL_PUBLISH(DragKind)
    VCL_PUBLISH(DragMode)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(ParentShowHint)
    VCL_PROP_OBJ(Pen)
    VCL_PROP_ENUM(Shape, ShapeTypeInfo, stRectangle)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(BorderSpacing)
    VCL_PUBLISH(Margins)
    VCL_PUBLISH(AlignWithMargins)
    VCL_PUBLISH(OnContextPopup)
    VCL_PUBLISH(OnDragDrop)
    VCL_PUBLISH(OnDragOver)
    VCL_PUBLISH(OnEndDock)
    VCL_PUBLISH(OnEndDrag)
    VCL_PUBLISH(OnMouseDown)
    VCL_PUBLISH(OnMouseEnter)
    VCL_PUBLISH(OnMouseLeave)
    VCL_PUBLISH(OnMouseMove)
    VCL_PUBLISH(OnMouseUp)
    VCL_PUBLISH(OnStartDock)
    VCL_PUBLISH(OnStartDrag)
VCL_END_CLASS()
VCL_REGISTER(TShape);

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>())
{
    SetBounds(0, 0, 65, 65);
    // Editing the brush or pen in place bypasses any setter of the shape, so their own change
    // callbacks are what tells the peer.
    FBrush->OnChange = [this] { PeerChanged(TChange::State); };
    FPen->OnChange = [this] { PeerChanged(TChange::State); };
}

void TShape::SetShape(TShapeType AValue)
{
    if (ChangeValue(FShape, AValue))
        PeerChanged(TChange::State);
}

// Most shapes fill the control; the square, round square and circle get the largest centred
// square. A control 65 by 41 gives side 41 at left 12, top 0. When the difference is odd, the
// spare pixel goes to the right or bottom.
TRect TShape::ShapeRect() const
{
    if (FShape != stSquare && FShape != stRoundSquare && FShape != stCircle)
        return {0, 0, Width(), Height()};
    const int side = std::min(Width(), Height());
    return Bounds((Width() - side) / 2, (Height() - side) / 2, side, side);
}

// ---------------------------------------------------------------------------
// Timers

VCL_BEGIN_CLASS(TTimer)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_INT_D(Interval, 1000)
    VCL_PROP_EVENT(OnTimer)
VCL_END_CLASS()
VCL_REGISTER(TTimer);

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

// The peer was created from this timer, so it goes first, while the timer's members still exist.
TTimer::~TTimer() { FPeer.reset(); }

void TTimer::SetEnabled(bool AValue)
{
    if (ChangeValue(FEnabled, AValue))
        UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t AValue)
{
    if (ChangeValue(FInterval, AValue))
        UpdateTimer();
}

// Unlike the other setters this one doesn't compare, so assigning a handler restarts a running
// timer even if it is the same one. An empty handler stops it.
void TTimer::SetOnTimer(const TNotifyEvent& AEvent)
{
    FOnTimer = AEvent;
    UpdateTimer();
}

void TTimer::Timer() { FOnTimer(this); }

// Setters called during loading couldn't start the timer, so the conditions are tested again here,
// after the inherited step.
void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

// The peer exists only while the timer can run: enabled, a nonzero interval, a handler set, and
// neither loading nor being destroyed. Every setter ends up here instead of touching the peer, so
// a new condition belongs in this one test.
void TTimer::UpdateTimer()
{
    if (!FEnabled || FInterval == 0 || !FOnTimer || Loading() || Destroying()) {
        FPeer.reset();
        return;
    }
    // The peer starts timing when made, and again at each change.
    if (FPeer)
        FPeer->Changed(TChange::State);
    else
        FPeer = WidgetSet().CreatePeer(*this);
}

// Registers the component classes defined above, the abstract-style bases included.
// THeaderSections is left out, being a helper list and not a component; a new component class has
// to be added to this list.
void RegisterExtCtrls()
{
    RegisterClasses({&TCustomPanel::StaticClass(), &TPanel::StaticClass(), &TBevel::StaticClass(),
                     &TImage::StaticClass(), &TCustomRadioGroup::StaticClass(), &TRadioGroup::StaticClass(),
                     &TGroupButton::StaticClass(), &THeader::StaticClass(), &TSplitter::StaticClass(),
                     &TShape::StaticClass(), &TTimer::StaticClass()});
}

}  // namespace vcl
