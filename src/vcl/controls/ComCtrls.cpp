/*
 * Implements tab and page controls, status bars, tool bars, progress bars and track bars as state
 * that a peer displays. Setters store a normalized value and then report the kind of change
 * through PeerChanged, so that a value set again costs nothing. Page controls and tool bars keep
 * their own ordered lists of sheets and buttons, which ChildInserted and ChildRemoved update as
 * children change parent. While a form loads, values that depend on others are stored as read, and
 * Loaded settles them. Links to image lists, menus and menu items do not own their target: free
 * notifications clear them when the target goes.
 */
#include "vcl/controls/ComCtrls.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "vcl/controls/Menus.h"
#include "vcl/controls/TextFit.h"

namespace vcl {

namespace {

// Points AField at AValue, moving ASelf's free notification from the
// component it pointed at to the new one; true when it changed.
template <class T>
bool ChangeReference(TComponent& ASelf, T*& AField, T* AValue)
{
    // Leaving early on an equal value keeps the notification from being withdrawn and asked for
    // again. Passing nullptr, as the destructors do, just withdraws it.
    if (AField == AValue)
        return false;
    if (AField)
        AField->RemoveFreeNotification(&ASelf);
    AField = AValue;
    if (AField)
        AField->FreeNotification(&ASelf);
    return true;
}

// Tells whether any of the components it watches went, through their
// free notifications: for code that runs a handler which may free them.
class TFreeWatch : public TComponent {
public:
    // Made without an owner so that it can live on the stack around the call it guards.
    explicit TFreeWatch(std::initializer_list<TComponent*> AWatched) : TComponent(nullptr)
    {
        for (TComponent* component : AWatched)
            component->FreeNotification(this);
    }

    bool Freed() const { return FFreed; }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        TComponent::Notification(AComponent, AOperation);
        // Which of the watched components went is not recorded; one is enough to set the flag, and
        // it stays set.
        if (AOperation == TOperation::opRemove)
            FFreed = true;
    }

private:
    bool FFreed = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// TCustomTabControl

VCL_BEGIN_CLASS(TCustomTabControl)
VCL_PUBLIC()
    VCL_PROP_BOOL(HotTrack, false)
    VCL_PROP_COMP(Images, TCustomImageList)
    VCL_PROP_BOOL(MultiLine, false)
    VCL_PROP_BOOL(OwnerDraw, false)
    VCL_PROP_BOOL(RaggedRight, false)
    VCL_PROP_BOOL(ScrollOpposite, false)
    VCL_PROP_ENUM(Style, TabStyleInfo, tsTabs)
    VCL_PROP_INT_D(TabHeight, 0)
    VCL_PROP_ENUM(TabPosition, TabPositionInfo, tpTop)
    VCL_PROP_INT_D(TabWidth, 0)
    VCL_PROP_EVENT(OnChange)
    VCL_PROP_EVENT(OnChanging)
VCL_END_CLASS()
VCL_REGISTER(TCustomTabControl);

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

// Withdraws the free notification, so that the image list keeps no pointer to a control that is
// gone.
TCustomTabControl::~TCustomTabControl() { SetImages(nullptr); }

void TCustomTabControl::SetTabPosition(TTabPosition AValue)
{
    if (!ChangeValue(FTabPosition, AValue))
        return;
    PeerChanged(TChange::State);
    // AlignRect depends on the side the tabs are on, so the children are laid out anew.
    Realign();
}

void TCustomTabControl::SetTabHeight(int AValue)
{
    // A negative height becomes 0, for which AlignRect reckons with 20 pixels.
    if (!ChangeValue(FTabHeight, std::max(AValue, 0)))
        return;
    PeerChanged(TChange::State);
    Realign();
}

void TCustomTabControl::SetTabWidth(int AValue)
{
    // No Realign here: the width of the tabs does not enter AlignRect.
    if (ChangeValue(FTabWidth, std::max(AValue, 0)))
        PeerChanged(TChange::State);
}

void TCustomTabControl::SetStyle(TTabStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        PeerChanged(TChange::State);
}

void TCustomTabControl::SetMultiLine(bool AValue)
{
    if (ChangeValue(FMultiLine, AValue))
        PeerChanged(TChange::State);
}

void TCustomTabControl::SetImages(TCustomImageList* AValue)
{
    if (ChangeReference(*this, FImages, AValue))
        PeerChanged(TChange::Items);
}

// Computes the area left for the sheets: 4 pixels off each side, and the tab height plus 4 on the
// side of the tabs. With a client area of 289 by 193, tabs on top and TabHeight 0, it runs from
// (4, 24) to (285, 189).
TRect TCustomTabControl::AlignRect() const
{
    constexpr int kMargin = 4;
    const int tabs = kMargin + (FTabHeight > 0 ? FTabHeight : 20);
    const TRect client = ClientRect();
    TRect rect{client.Left + kMargin, client.Top + kMargin, client.Right - kMargin, client.Bottom - kMargin};
    switch (FTabPosition) {
    case tpTop: rect.Top = client.Top + tabs; break;
    case tpBottom: rect.Bottom = client.Bottom - tabs; break;
    case tpLeft: rect.Left = client.Left + tabs; break;
    case tpRight: rect.Right = client.Right - tabs; break;
    }
    // A client area smaller than the margins would turn the rectangle inside out. With a width of
    // 6, Left is 4 and Right 2; Right is raised to 4, which leaves an empty area.
    rect.Right = std::max(rect.Right, rect.Left);
    rect.Bottom = std::max(rect.Bottom, rect.Top);
    return rect;
}

bool TCustomTabControl::CanChange()
{
    // Starts as true, so the change is refused just when an OnChanging handler sets it to false.
    bool allow = true;
    FOnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation AOperation)
{
    TWinControl::Notification(AComponent, AOperation);
    // The field is cleared directly: the list is being destroyed, so there is no notification to
    // withdraw from it.
    if (AOperation == TOperation::opRemove && AComponent == FImages)
        FImages = nullptr;
}

// ---------------------------------------------------------------------------
// TTabSheet

VCL_BEGIN_CLASS(TTabSheet)
    VCL_PROP_INT_STORED(Left, IsBoundsStored)
    VCL_PROP_INT_STORED(Top, IsBoundsStored)
    VCL_PROP_INT_STORED(Width, IsBoundsStored)
    VCL_PROP_INT_STORED(Height, IsBoundsStored)
    VCL_PROP_INT_D(BorderWidth, 0)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PROP_BOOL(Highlighted, false)
    VCL_PROP_INT_D(ImageIndex, 0)
    VCL_PUBLISH(Padding)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentShowHint)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(ChildSizing)
    VCL_PROP_BOOL(TabVisible, true)
    VCL_PUBLISH(BiDiMode)
    VCL_PUBLISH(BorderSpacing)
    VCL_PUBLISH(Constraints)
    VCL_PUBLISH(DragMode)
    VCL_PUBLISH(ParentBiDiMode)
    VCL_PUBLISH(StyleElements)
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnContextPopup)
    VCL_PUBLISH(OnDragDrop)
    VCL_PUBLISH(OnDragOver)
    VCL_PUBLISH(OnEndDrag)
    VCL_PUBLISH(OnEnter)
    VCL_PUBLISH(OnExit)
    VCL_PROP_EVENT(OnHide)
    VCL_PUBLISH(OnMouseDown)
    VCL_PUBLISH(OnMouseMove)
    VCL_PUBLISH(OnMouseUp)
    VCL_PUBLISH(OnResize)
    VCL_PROP_EVENT(OnShow)
    VCL_PUBLISH(OnStartDrag)
VCL_END_CLASS()
VCL_REGISTER(TTabSheet);

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetAlign(alClient); }

TTabSheet::~TTabSheet()
{
    // Leaves its page control while it is still a sheet.
    SetParent(nullptr);
}

// Gives nullptr both for a sheet without a parent and for one inside some other control; the
// methods below rely on this test before they touch the page control.
TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* APageControl) { SetParent(APageControl); }

int TTabSheet::PageIndex() const
{
    TPageControl* control = PageControl();
    if (!control)
        return -1;
    const auto it = std::find(control->FPages.begin(), control->FPages.end(), this);
    // A sheet can have the control as its parent and not be in FPages, for instance while it is
    // being inserted or removed; -1 covers this too.
    return it == control->FPages.end() ? -1 : static_cast<int>(it - control->FPages.begin());
}

void TTabSheet::SetPageIndex(int AValue)
{
    if (TPageControl* control = PageControl())
        control->MovePage(this, AValue);
}

// Counts just the sheets that have a tab. With pages A, B and C where B has no tab, C has
// PageIndex 2 but TabIndex 1; B itself gives -1.
int TTabSheet::TabIndex() const
{
    TPageControl* control = PageControl();
    if (!control || !FTabVisible)
        return -1;
    int index = 0;
    for (TTabSheet* page : control->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool AValue)
{
    // The new value is stored before another page is sought. FindNextPage therefore passes over
    // this sheet, and gives nullptr when no other sheet has a tab, which leaves no page active. A
    // sheet that regains its tab becomes active when no other page is.
    if (!ChangeValue(FTabVisible, AValue))
        return;
    PeerChanged(TChange::State);
    TPageControl* control = PageControl();
    if (!control)
        return;
    // A sheet without a tab cannot show: the next one with a tab does.
    if (!FTabVisible && control->FActivePage == this && !control->Loading())
        control->SetActivePage(control->FindNextPage(this, true, true));
    else if (FTabVisible && !control->FActivePage && !control->Loading())
        control->SetActivePage(this);
    // Told even when the active page stays the same, since the row of tabs has gained or lost one.
    control->PagesChanged();
}

void TTabSheet::SetHighlighted(bool AValue)
{
    if (ChangeValue(FHighlighted, AValue))
        PeerChanged(TChange::State);
}

void TTabSheet::SetImageIndex(int AValue)
{
    // The image is drawn on the tab, so it is the page control that is told, as for the caption.
    if (ChangeValue(FImageIndex, AValue))
        if (TPageControl* control = PageControl())
            control->PagesChanged();
}

void TTabSheet::SetBorderWidth(int AValue)
{
    if (ChangeValue(FBorderWidth, std::max(AValue, 0)))
        Realign();
}

// Insets the client area by the border on all sides: with a width of 100 and a BorderWidth of 5,
// children lie between 5 and 95.
TRect TTabSheet::AlignRect() const
{
    const TRect client = ClientRect();
    return {client.Left + FBorderWidth, client.Top + FBorderWidth, std::max(client.Right - FBorderWidth, 0),
            std::max(client.Bottom - FBorderWidth, 0)};
}

void TTabSheet::SetParentComponent(TComponent* AParent)
{
    // Sheets are checked as they are read from a description, so that a misplaced one fails with
    // the name of its would-be parent. AParent may be nullptr, for which the message says
    // "nothing".
    auto* control = dynamic_cast<TPageControl*>(AParent);
    if (!control)
        throw EReadError("A TTabSheet must be placed inside a TPageControl, not inside " +
                         (AParent ? "a " + AParent->ClassName() : std::string("nothing")));
    SetParent(control);
}

void TTabSheet::CaptionChanged()
{
    // The caption is the text of the tab, which belongs to the page control's display. A sheet
    // outside a page control has no tab to refresh.
    if (TPageControl* control = PageControl())
        control->PagesChanged();
}

// ---------------------------------------------------------------------------
// TPageControl

VCL_BEGIN_CLASS(TPageControl)
    VCL_PROP_COMP(ActivePage, TTabSheet)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(HotTrack)
    VCL_PUBLISH(Images)
    VCL_PUBLISH(MultiLine)
    VCL_PUBLISH(OwnerDraw)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(RaggedRight)
    VCL_PUBLISH(ScrollOpposite)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(Style)
    VCL_PUBLISH(TabHeight)
    VCL_DETAIL_ORD(TabIndex, Integer, nullptr, true, -1, VCL_DETAIL_STORED(IsTabIndexStored))
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(TabPosition)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(TabWidth)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnChange)
    VCL_PUBLISH(OnChanging)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
    VCL_PUBLISH(OnResize)
VCL_END_CLASS()
VCL_REGISTER(TPageControl);

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl()
{
    // The window goes first, so that the changes below are not shown one after another. With both
    // page pointers cleared, removing the sheets starts no search for a next page. The loop ends
    // because each SetParent(nullptr) leads to ChildRemoved, which takes the sheet out of FPages;
    // this must happen here, while the object is still a TPageControl.
    DestroyHandle();
    FActivePage = nullptr;
    FStreamedActivePage = nullptr;
    // The sheets belong to their owner, which destroys them; until then
    // they lie in no page control.
    while (!FPages.empty())
        FPages.back()->SetParent(nullptr);
}

TTabSheet* TPageControl::Pages(int AIndex) const
{
    if (AIndex < 0 || AIndex >= PageCount())
        throw EListError("Page index out of bounds (" + std::to_string(AIndex) + ")");
    return FPages[static_cast<std::size_t>(AIndex)];
}

void TPageControl::SetActivePage(TTabSheet* APage)
{
    // A sheet of another page control is ignored without an error; nullptr is accepted and leaves
    // no page active.
    if (APage && APage->PageControl() != this)
        return;
    // While loading, the choice is put aside and Loaded applies it, so that OnShow and OnHide do
    // not run on a half-read form.
    if (Loading()) {
        FStreamedActivePage = APage;
        return;
    }
    ShowPage(APage);
}

// Switches the page without asking OnChanging and without running OnChange; SelectTab adds those
// two around it.
void TPageControl::ShowPage(TTabSheet* APage)
{
    if (APage == FActivePage)
        return;
    TTabSheet* previous = FActivePage;
    // Stored before the handlers run, so that an OnHide handler that reads ActivePage sees the new
    // page.
    FActivePage = APage;
    PeerChanged(TChange::State);
    if (previous)
        previous->FOnHide(previous);
    // The OnHide handler may have activated yet another page. OnShow then runs for that one, in
    // the nested call, and not for APage, which is no longer active.
    if (APage && APage == FActivePage)
        APage->FOnShow(APage);
}

void TPageControl::SetActivePageIndex(int AValue)
{
    // An index out of range leaves no page active, unlike SetTabIndex, which ignores such a value.
    if (AValue < 0 || AValue >= PageCount())
        SetActivePage(nullptr);
    else
        SetActivePage(FPages[static_cast<std::size_t>(AValue)]);
}

void TPageControl::SetTabIndex(int AValue)
{
    // Tab positions depend on all sheets and their TabVisible, which may not have been read yet,
    // so the number is kept for Loaded.
    if (Loading()) {
        FStreamedTabIndex = AValue;
        return;
    }
    if (TTabSheet* page = TabSheet(AValue))
        SetActivePage(page);
}

// Turns a tab position into its sheet, the reverse of TTabSheet::TabIndex. The counter goes down
// just for sheets with a tab, as && stops at the others. With A, B without a tab and C, position 1
// becomes 0 at A, skips B and is 0 at C, which is returned.
TTabSheet* TPageControl::TabSheet(int ATabIndex) const
{
    if (ATabIndex < 0)
        return nullptr;
    for (TTabSheet* page : FPages)
        if (page->FTabVisible && ATabIndex-- == 0)
            return page;
    return nullptr;
}

// Walks the pages in a circle from ACurrent, and gives nullptr when none qualifies. The last step
// lands on ACurrent itself, so a page control with a single tab gets the same page back.
TTabSheet* TPageControl::FindNextPage(TTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible) const
{
    if (FPages.empty())
        return nullptr;
    const int count = PageCount();
    int start = ACurrent ? ACurrent->PageIndex() : -1;
    // Without a current page the walk starts one step outside: forward from the last page, so that
    // the first step lands on page 0, and backward from page 0, so that it lands on the last.
    if (start < 0)
        start = AGoForward ? count - 1 : 0;
    for (int step = 1; step <= count; ++step) {
        // The count is added because % keeps the sign in C++. Going back from page 0 of 3: -1 % 3
        // is -1, plus 3 is 2, the last page.
        const int index = ((start + (AGoForward ? step : -step)) % count + count) % count;
        TTabSheet* page = FPages[static_cast<std::size_t>(index)];
        if (!ACheckTabVisible || page->FTabVisible)
            return page;
    }
    return nullptr;
}

// The switch as a user makes it: OnChanging may refuse it, and OnChange follows it. The result is
// true just when the page was switched; an unknown position, the active page or a refusal gives
// false.
bool TPageControl::SelectTab(int ATabIndex)
{
    TTabSheet* page = TabSheet(ATabIndex);
    if (!page || page == FActivePage)
        return false;
    if (!CanChange())
        return false;
    ShowPage(page);
    Change();
    return true;
}

void TPageControl::SelectNextPage(bool AGoForward)
{
    // Goes through SelectTab, so a handler can refuse here too. When the search comes round to the
    // active page, SelectTab does nothing.
    if (TTabSheet* page = FindNextPage(FActivePage, AGoForward, true))
        SelectTab(page->TabIndex());
}

void TPageControl::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    // The sheets come first and in page order, since their order when read back decides their
    // PageIndex. Children with another owner are left out.
    for (TTabSheet* page : FPages)
        if (page->Owner() == ARoot)
            AProc(page);
    for (int i = 0, n = ControlCount(); i < n; ++i) {
        TControl* control = Controls(i);
        // Other controls placed straight on the page control follow; the search keeps the sheets
        // from being given twice.
        if (control->Owner() == ARoot && std::find(FPages.begin(), FPages.end(), control) == FPages.end())
            AProc(control);
    }
}

// Chooses the first page shown once all sheets are there. A stored ActivePage wins over a stored
// TabIndex; without a usable one of either, and with no page active yet, the first sheet with a
// tab is taken.
void TPageControl::Loaded()
{
    TCustomTabControl::Loaded();
    TTabSheet* page = FStreamedActivePage;
    // Both remembered values are reset, so that a later load starts afresh; -1 makes TabSheet give
    // nullptr.
    FStreamedActivePage = nullptr;
    if (!page)
        page = TabSheet(FStreamedTabIndex);
    FStreamedTabIndex = -1;
    if (!page && !FActivePage)
        page = FindNextPage(nullptr, true, true);
    if (page)
        ShowPage(page);
}

void TPageControl::ChildInserted(TControl& AControl)
{
    auto* page = dynamic_cast<TTabSheet*>(&AControl);
    if (!page)
        return;
    // Appended before ShowPage, so that an OnShow handler finds the sheet at its PageIndex.
    FPages.push_back(page);
    // The first sheet with a tab becomes active by itself. During loading this waits for Loaded,
    // which knows the stored choice.
    if (!FActivePage && !Loading() && page->FTabVisible)
        ShowPage(page);
    PagesChanged();
}

void TPageControl::ChildRemoved(TControl& AControl)
{
    // The sheet may be half destroyed: it is found by its address only.
    const auto it = std::find(FPages.begin(), FPages.end(), &AControl);
    if (it == FPages.end())
        return;
    TTabSheet* page = *it;
    // Sought before the erase, while FPages still holds the old order. The search may come round
    // to the leaving sheet itself, and then no page is shown.
    TTabSheet* next = page == FActivePage ? FindNextPage(page, true, true) : nullptr;
    FPages.erase(it);
    // A remembered page must not outlive its place in the list, or Loaded would show a sheet that
    // has gone.
    if (FStreamedActivePage == page)
        FStreamedActivePage = nullptr;
    if (page == FActivePage) {
        // Cleared before ShowPage, which then has no previous page and so does not run OnHide on a
        // sheet that may be half destroyed.
        FActivePage = nullptr;
        if (next != page && !Destroying())
            ShowPage(next);
    }
    PagesChanged();
}

// Moves a sheet within the order of the pages; the active page stays the same. AIndex is the place
// it has afterwards, and a value out of range means the nearest end.
void TPageControl::MovePage(TTabSheet* APage, int AIndex)
{
    const auto it = std::find(FPages.begin(), FPages.end(), APage);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // Clamped after the erase, so the highest place is the end of the shortened list. With A, B,
    // C, D and A moved to 2, B, C, D becomes B, C, A, D, and A then goes before D among the
    // windowed children.
    const auto place = static_cast<std::size_t>(std::clamp(AIndex, 0, PageCount()));
    FPages.insert(FPages.begin() + static_cast<std::ptrdiff_t>(place), APage);
    // The windowed children follow the pages, so that they are stored in
    // page order.
    MoveWinControlBefore(APage, place + 1 < FPages.size() ? FPages[place + 1] : nullptr);
    PagesChanged();
}

void TPageControl::PagesChanged()
{
    PeerChanged(TChange::Items);
}

// ---------------------------------------------------------------------------
// Status bars

VCL_BEGIN_CLASS(TStatusPanel)
    VCL_PROP_ENUM(Alignment, AlignmentInfo, taLeftJustify)
    VCL_PROP_ENUM(Bevel, StatusPanelBevelInfo, pbLowered)
    VCL_PROP_ENUM(BiDiMode, BiDiModeInfo, bdLeftToRight)
    VCL_PROP_BOOL(ParentBiDiMode, true)
    VCL_PROP_ENUM(Style, StatusPanelStyleInfo, psText)
    VCL_PROP_STR(Text)
    VCL_PROP_INT_D(Width, 50)
VCL_END_CLASS()

void TStatusPanel::SetText(const std::string& AValue)
{
    // Compared after shortening, so that a text differing just in the part cut off counts as no
    // change.
    if (ChangeValue(FText, ShortString(AValue)))
        Changed(false);
}

void TStatusPanel::SetWidth(int AValue)
{
    // Passes true, for a change of all items: a new width also moves the panels after this one.
    // The other setters here report just their own panel.
    if (ChangeValue(FWidth, std::max(AValue, 0)))
        Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment AValue)
{
    if (ChangeValue(FAlignment, AValue))
        Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel AValue)
{
    if (ChangeValue(FBevel, AValue))
        Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        Changed(false);
}

std::string TStatusPanel::DisplayName() const { return FText.empty() ? TCollectionItem::DisplayName() : FText; }

// Neither class is registered by name: the status bar makes its collection itself, and the
// collection gets its item type in its constructor.
VCL_BEGIN_CLASS(TStatusPanels)
VCL_END_CLASS()

TStatusPanels::TStatusPanels(TCustomStatusBar* AStatusBar)
    : TCollection(std::type_identity<TStatusPanel>(), AStatusBar), FStatusBar(AStatusBar)
{
}

// The item is ignored, so a change of one panel and a change of all are reported alike, as new
// items of the bar.
void TStatusPanels::Update(TCollectionItem*)
{
    if (FStatusBar)
        FStatusBar->PeerChanged(TChange::Items);
}

VCL_BEGIN_CLASS(TCustomStatusBar)
VCL_PUBLIC()
    VCL_PROP_BOOL(AutoHint, false)
    VCL_PROP_OBJ(Panels)
    VCL_PROP_BOOL(SimplePanel, false)
    VCL_PROP_STR(SimpleText)
    VCL_PROP_BOOL(SizeGrip, true)
    VCL_PROP_BOOL(UseSystemFont, true)
    VCL_PROP_EVENT(OnDrawPanel)
    VCL_PROP_EVENT(OnHint)
VCL_END_CLASS()
VCL_REGISTER(TCustomStatusBar);

// The default given for Align must match the SetAlign(alBottom) of the constructor, as a property
// equal to its default is not stored.
VCL_BEGIN_CLASS(TStatusBar)
    VCL_PUBLISH(Action)
    VCL_PUBLISH_D(Align, alBottom)
    VCL_PUBLISH(AutoHint)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(Panels)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(SimplePanel)
    VCL_PUBLISH(SimpleText)
    VCL_PUBLISH(SizeGrip)
    VCL_PUBLISH(UseSystemFont)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnDrawPanel)
    VCL_PUBLISH(OnHint)
    VCL_PUBLISH(OnResize)
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TStatusBar);

TCustomStatusBar::TCustomStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    SetBounds(0, 0, 185, 19);
    SetAlign(alBottom);
}

TCustomStatusBar::~TCustomStatusBar()
{
    // The window goes before the panels it shows. The panels are then freed here, while the bar
    // that TStatusPanels::Update reports to still exists.
    DestroyHandle();
    FPanels.reset();
}

void TCustomStatusBar::SetSimplePanel(bool AValue)
{
    // Reported as a change of items, since it swaps the panels for the single text or back.
    if (ChangeValue(FSimplePanel, AValue))
        PeerChanged(TChange::Items);
}

void TCustomStatusBar::SetSimpleText(const std::string& AValue)
{
    if (ChangeValue(FSimpleText, ShortString(AValue)))
        PeerChanged(TChange::Items);
}

void TCustomStatusBar::SetSizeGrip(bool AValue)
{
    if (ChangeValue(FSizeGrip, AValue))
        PeerChanged(TChange::State);
}

// ---------------------------------------------------------------------------
// Tool bars

VCL_BEGIN_CLASS(TToolButton)
    VCL_PUBLISH(Action)
    VCL_PROP_BOOL(AllowAllUp, false)
    VCL_PUBLISH(AutoSize)
    VCL_PUBLISH(Caption)
    VCL_PROP_BOOL(Down, false)
    VCL_PROP_COMP(DropdownMenu, TPopupMenu)
    VCL_PUBLISH(Enabled)
    VCL_PROP_BOOL(Grouped, false)
    VCL_PROP_INT_D(ImageIndex, -1)
    VCL_PROP_BOOL(Indeterminate, false)
    VCL_PROP_BOOL(Marked, false)
    VCL_PROP_COMP(MenuItem, TMenuItem)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_ENUM(Style, ToolButtonStyleInfo, tbsButton)
    VCL_PUBLISH(Visible)
    VCL_PROP_BOOL(Wrap, false)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TToolButton);

// The size matches the default ButtonWidth and ButtonHeight of a TToolBar.
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton()
{
    // Both links are undone first. The menu item holds a callback with a pointer to this button,
    // which must not run after the button is gone.
    SetDropdownMenu(nullptr);
    SetMenuItem(nullptr);
    // Leaves its bar while it is still a button.
    SetParent(nullptr);
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle AValue)
{
    if (!ChangeValue(FStyle, AValue))
        return;
    // Gaps get a fixed width of 8. While loading this is skipped, so that a stored Width is not
    // overwritten.
    if ((FStyle == tbsSeparator || FStyle == tbsDivider) && !Loading())
        SetWidth(8);
    // Turning a check button into another style raises it; the field is set directly and the
    // single PeerChanged below covers both changes.
    if (FStyle != tbsCheck)
        FDown = false;
    PeerChanged(TChange::State);
}

void TToolButton::SetImageIndex(int AValue)
{
    if (ChangeValue(FImageIndex, std::max(AValue, -1)))
        PeerChanged(TChange::State);
}

// Finds the buttons that exclude each other: the unbroken run of grouped check buttons around this
// one. With grouped checks A and B, a separator and a grouped check C, the group of B is A and B,
// and C stands alone. A button outside a bar, or not a grouped check, is its own group.
std::vector<TToolButton*> TToolButton::GroupOf() const
{
    std::vector<TToolButton*> group;
    TToolBar* bar = ToolBar();
    const auto member = [](const TToolButton* AButton) { return AButton->FGrouped && AButton->FStyle == tbsCheck; };
    if (!bar || !member(this))
        return {const_cast<TToolButton*>(this)};
    const auto& buttons = bar->FButtons;
    const auto it = std::find(buttons.begin(), buttons.end(), this);
    if (it == buttons.end())
        return {const_cast<TToolButton*>(this)};
    auto first = it;
    // Looks at the button before first, so that first stops on the earliest member of the run.
    while (first != buttons.begin() && member(*std::prev(first)))
        --first;
    auto last = it;
    // Stops one past the last member, which is what the half-open range returned below needs.
    while (last != buttons.end() && member(*last))
        ++last;
    return {first, last};
}

void TToolButton::SetDown(bool AValue)
{
    if (AValue == FDown)
        return;
    // Raising is accepted while loading, so that the stored state can be set whatever order the
    // properties are read in.
    if (!AValue && FGrouped && FStyle == tbsCheck && !FAllowAllUp && !Loading())
        return;  // the last button of a group stays down
    FDown = AValue;
    // The others are raised through their fields, as SetDown(false) would be refused for them. For
    // a grouped button that is no check button, GroupOf gives just the button itself.
    if (FDown && FGrouped)
        for (TToolButton* other : GroupOf())
            if (other != this && other->FDown) {
                other->FDown = false;
                other->PeerChanged(TChange::State);
            }
    PeerChanged(TChange::State);
}

void TToolButton::SetGrouped(bool AValue)
{
    if (ChangeValue(FGrouped, AValue))
        PeerChanged(TChange::State);
}

void TToolButton::SetWrap(bool AValue)
{
    if (ChangeValue(FWrap, AValue))
        PeerChanged(TChange::State);
}

void TToolButton::SetIndeterminate(bool AValue)
{
    if (ChangeValue(FIndeterminate, AValue))
        PeerChanged(TChange::State);
}

void TToolButton::SetMarked(bool AValue)
{
    if (ChangeValue(FMarked, AValue))
        PeerChanged(TChange::State);
}

void TToolButton::SetDropdownMenu(TPopupMenu* AValue)
{
    // No PeerChanged follows: the menu is looked up when DropDown runs.
    ChangeReference(*this, FDropdownMenu, AValue);
}

// Links the button to a menu item, whose texts and states it then follows. Setting nullptr ends
// the link and leaves the button with the values copied last.
void TToolButton::SetMenuItem(TMenuItem* AValue)
{
    if (AValue == FMenuItem)
        return;
    // Must come before ChangeReference, which overwrites the pointer to the old item.
    if (FMenuItem)
        FMenuItem->UnRegisterChanges(this);
    ChangeReference(*this, FMenuItem, AValue);
    if (!FMenuItem)
        return;
    // Registering covers later changes; the direct call after it copies the state the item has
    // now.
    FMenuItem->RegisterChanges(this, [this] { MenuItemChanged(); });
    MenuItemChanged();
}

// Runs while an item is linked, so FMenuItem is not tested. Copying goes from the item to the
// button; nothing is written back.
void TToolButton::MenuItemChanged()
{
    const TMenuItem& item = *FMenuItem;
    SetCaption(item.Caption());
    SetHint(item.Hint());
    SetEnabled(item.Enabled());
    SetVisible(item.Visible());
    // Goes through the normal setter, so a grouped check button without AllowAllUp stays down even
    // when its item becomes unchecked.
    SetDown(item.Checked());
    // The bar's own buttons make its menu bar: a caption or visibility
    // changed moves the buttons after it.
    if (TToolBar* bar = ToolBar(); bar && bar->FMenu && Owner() == bar)
        bar->ArrangeMenuButtons();
}

void TToolButton::Click()
{
    // Separators and dividers are gaps, and a click on one runs no handler.
    if (FStyle == tbsSeparator || FStyle == tbsDivider)
        return;
    if (FStyle == tbsCheck)
        SetDown(!FDown);
    // The item's handler runs once where the button names it as its own.
    if (FMenuItem) {
        const TNotifyEvent own = OnClick();
        // Handlers are compared by name. A button with no handler, or with the same named one as
        // its item, clicks the item; a different or unnamed handler runs through the normal click
        // instead.
        if (!own.Assigned() || (!own.Name().empty() && own.Name() == FMenuItem->OnClick().Name())) {
            FMenuItem->Click();
            return;
        }
    }
    TGraphicControl::Click();
}

// Opens the linked item's submenu at X, Y, after running the item's own click. Returns false when
// there is nothing to open or the button is disabled, so that the caller can treat the press as a
// plain click.
bool TToolButton::CheckMenuDropdown(int X, int Y)
{
    if (!FMenuItem || FMenuItem->Count() == 0 || !Enabled())
        return false;
    // Kept in a local, as the handler may change FMenuItem and the test below compares the two.
    TMenuItem* item = FMenuItem;
    {
        // The handler may free the button or the item, or unlink them.
        const TFreeWatch watch({this, item});
        item->Click();
        // Freed() is tested first: if the button itself has gone, reading FMenuItem would touch
        // freed memory. The press counts as handled in each of these cases, though no menu opens.
        if (watch.Freed() || FMenuItem != item)
            return true;
    }
    WidgetSet().PopupItems(*item, X, Y);
    return true;
}

bool TToolButton::DropDown(int X, int Y)
{
    if (!FDropdownMenu || !Enabled())
        return false;
    // Set before the menu opens, so that its handlers can tell which button it was opened from.
    FDropdownMenu->SetPopupComponent(this);
    FDropdownMenu->Popup(X, Y);
    return true;
}

void TToolButton::Notification(TComponent* AComponent, TOperation AOperation)
{
    TGraphicControl::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove)
        return;
    if (AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
    // UnRegisterChanges is not called: the item is going, and its list of clients with it.
    if (AComponent == FMenuItem)
        FMenuItem = nullptr;
}

VCL_BEGIN_CLASS(TToolBar)
    VCL_PUBLISH_D(Align, alTop)
    VCL_PUBLISH(AutoSize)
    VCL_PROP_INT_D(ButtonHeight, 22)
    VCL_PROP_INT_D(ButtonWidth, 23)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(Color)
    VCL_PROP_SET_D(EdgeBorders, EdgeBorderInfo, (TEdgeBorders{ebTop}.Bits()))
    VCL_PROP_ENUM(EdgeInner, EdgeStyleInfo, esRaised)
    VCL_PROP_ENUM(EdgeOuter, EdgeStyleInfo, esLowered)
    VCL_PUBLISH(Enabled)
    VCL_PROP_BOOL(Flat, false)
    VCL_PUBLISH(Font)
    VCL_PROP_COMP(Images, TCustomImageList)
    VCL_PROP_INT_D(Indent, 0)
    VCL_PROP_BOOL(List, false)
    VCL_PROP_COMP(Menu, TMainMenu)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_BOOL(ShowCaptions, false)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(TabStop)
    VCL_PROP_BOOL(Transparent, false)
    VCL_PUBLISH(Visible)
    VCL_PROP_BOOL(Wrapable, true)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnResize)
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TToolBar);

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar()
{
    // The window goes first, so that undoing the links and buttons is not shown.
    DestroyHandle();
    SetImages(nullptr);
    // Drops the link without SetMenu, which would also delete the menu's buttons. Those are owned
    // by the bar and go with its other components.
    ChangeReference<TMainMenu>(*this, FMenu, nullptr);
    // The buttons belong to their owner, which destroys them; until then
    // they lie in no bar.
    while (!FButtons.empty())
        FButtons.back()->SetParent(nullptr);
}

TToolButton* TToolBar::Buttons(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ButtonCount())
        throw EListError("Button index out of bounds (" + std::to_string(AIndex) + ")");
    return FButtons[static_cast<std::size_t>(AIndex)];
}

void TToolBar::SetButtonHeight(int AValue)
{
    // A height below 1 becomes 1. While loading the buttons are left alone, so that their stored
    // sizes stand.
    if (!ChangeValue(FButtonHeight, std::max(AValue, 1)) || Loading())
        return;
    for (TToolButton* button : FButtons)
        button->SetHeight(FButtonHeight);
}

void TToolBar::SetButtonWidth(int AValue)
{
    if (!ChangeValue(FButtonWidth, std::max(AValue, 1)) || Loading())
        return;
    // Gaps keep their own width, and the buttons made for a menu are as wide as their captions, so
    // both are passed over.
    for (TToolButton* button : FButtons)
        if (button->Style() != tbsSeparator && button->Style() != tbsDivider && !(FMenu && button->Owner() == this))
            button->SetWidth(FButtonWidth);
    // The menu's buttons start after the right edge of the others, which may just have moved.
    ArrangeMenuButtons();
}

void TToolBar::SetFlat(bool AValue)
{
    if (ChangeValue(FFlat, AValue))
        PeerChanged(TChange::State);
}

void TToolBar::SetShowCaptions(bool AValue)
{
    if (ChangeValue(FShowCaptions, AValue))
        ButtonsChanged();
}

void TToolBar::SetImages(TCustomImageList* AValue)
{
    if (ChangeReference(*this, FImages, AValue))
        ButtonsChanged();
}

// Shows a main menu as a row of buttons, one for each top item, owned by the bar. Those of a
// former menu are deleted first. Setting nullptr removes the buttons but leaves ShowCaptions as it
// is.
void TToolBar::SetMenu(TMainMenu* AValue)
{
    if (AValue == FMenu)
        return;
    if (FMenu)
        FreeMenuButtons();
    ChangeReference(*this, FMenu, AValue);
    if (!FMenu)
        return;
    // As the classic bar: captions on, and each button grouped with the
    // next (which lets a menu bar's drop-downs pass from one to the next).
    SetShowCaptions(true);
    const TMenuItem& items = *FMenu->Items();
    for (int i = 0; i < items.Count(); ++i) {
        // Held by a unique_ptr until it is fully set up, so that a button is freed if one of the
        // calls below throws.
        auto button = std::make_unique<TToolButton>(this);
        button->SetAutoSize(true);
        button->SetGrouped(true);
        // The parent is set before the item: linking runs MenuItemChanged at once, which needs
        // ToolBar() to find the bar.
        button->SetParent(this);
        button->SetMenuItem(items.Items(i));
        button.release();  // the bar owns it
    }
    ArrangeMenuButtons();
}

void TToolBar::FreeMenuButtons()
{
    // Runs from the end, as each delete takes the button out of Components. The second test covers
    // a delete that takes other components along and leaves i past the end.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (i < ComponentCount())
            if (auto* button = dynamic_cast<TToolButton*>(Components(i)))
                delete button;
}

// Places the menu's buttons side by side after the bar's other buttons. If those end at 46 and two
// captions need 40 and 30 pixels, the menu buttons start at 46 and 86. Buttons owned by the bar
// count as the menu's; others, such as those owned by a form, are not moved.
void TToolBar::ArrangeMenuButtons()
{
    if (!FMenu || ComponentCount() == 0)
        return;
    int left = FIndent;
    // First pass: finds the right edge of the buttons that are not the menu's, or the indent when
    // there are none.
    for (const TToolButton* button : FButtons)
        if (button->Owner() != this)
            left = std::max(left, button->Left() + button->Width());
    for (TToolButton* button : FButtons) {
        // A hidden button takes no room, so the next one moves up into its place.
        if (button->Owner() != this || !button->Visible())
            continue;
        const TFont& font = *button->Font();
        // The width is that of the caption as displayed, in the button's own font, plus the frame
        // the widget set draws around it.
        const int width = WidgetSet().TextWidth(font, DisplayedText(button->Caption())) +
                          WidgetSet().FrameWidth(TTextFrame::ToolButton, font);
        button->SetBounds(left, 0, width, FButtonHeight);
        left += width;
    }
}

void TToolBar::Loaded()
{
    TWinControl::Loaded();
    // The buttons' font is the bar's final one now.
    ArrangeMenuButtons();
}

void TToolBar::SetEdgeBorders(TEdgeBorders AValue)
{
    if (ChangeValue(FEdgeBorders, AValue))
        PeerChanged(TChange::State);
}

void TToolBar::SetEdgeInner(TEdgeStyle AValue)
{
    if (ChangeValue(FEdgeInner, AValue))
        PeerChanged(TChange::State);
}

void TToolBar::SetEdgeOuter(TEdgeStyle AValue)
{
    if (ChangeValue(FEdgeOuter, AValue))
        PeerChanged(TChange::State);
}

void TToolBar::ChildInserted(TControl& AControl)
{
    auto* button = dynamic_cast<TToolButton*>(&AControl);
    if (!button)
        return;
    // A button added at run time is put after the rightmost one. With an indent of 0 and two
    // buttons 23 wide, the third gets Left 46. When the bar or the button is being loaded, its
    // stored bounds are kept.
    if (!Loading() && !button->Loading()) {
        int left = FIndent;
        for (const TToolButton* other : FButtons)
            left = std::max(left, other->Left() + other->Width());
        // A separator or divider gets the same width of 8 that SetStyle gives it.
        const bool gap = button->Style() == tbsSeparator || button->Style() == tbsDivider;
        button->SetBounds(left, 0, gap ? 8 : FButtonWidth, FButtonHeight);
    }
    // Added after the loop above, so that the button's own old bounds do not count as an edge.
    FButtons.push_back(button);
    ButtonsChanged();
}

void TToolBar::ChildRemoved(TControl& AControl)
{
    // The button may be half destroyed: it is found by its address only.
    const auto it = std::find(FButtons.begin(), FButtons.end(), &AControl);
    if (it == FButtons.end())
        return;
    FButtons.erase(it);
    // During destruction the bar's window has gone already, so there is nothing to refresh.
    if (!Destroying())
        ButtonsChanged();
}

void TToolBar::Notification(TComponent* AComponent, TOperation AOperation)
{
    TWinControl::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FMenu) {
        // Its items have gone already, and with them the buttons' links.
        FMenu = nullptr;
        if (!Destroying())
            FreeMenuButtons();
    }
}

// ---------------------------------------------------------------------------
// Progress bars and track bars

namespace {

// Keeps ARange's Min at most its Max: the one just set wins.
void OrderRange(int& AMin, int& AMax, bool AMinSet)
{
    // With a range of 0 to 100, a Min set to 150 gives 150 to 150, and a Max set to -5 gives -5 to
    // -5. The ordering matters beyond display: std::clamp needs its lower bound to be at most its
    // upper one.
    if (AMin <= AMax)
        return;
    if (AMinSet)
        AMax = AMin;
    else
        AMin = AMax;
}

}  // namespace

VCL_BEGIN_CLASS(TProgressBar)
    VCL_PUBLISH(Align)
    VCL_PROP_IDENT(BackgroundColor, ColorInfo, clDefault)
    VCL_PROP_IDENT(BarColor, ColorInfo, clDefault)
    VCL_PROP_BOOL(BarShowText, false)
    VCL_PROP_INT_D(BorderWidth, 0)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PROP_INT_D(MarqueeInterval, 10)
    VCL_PROP_INT_D(Max, 100)
    VCL_PROP_INT_D(Min, 0)
    VCL_PROP_ENUM(Orientation, ProgressBarOrientationInfo, pbHorizontal)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_INT_D(Position, 0)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_BOOL(Smooth, false)
    VCL_PROP_BOOL(SmoothReverse, false)
    VCL_PROP_ENUM(State, ProgressBarStateInfo, pbsNormal)
    VCL_PROP_INT_D(Step, 10)
    VCL_PROP_ENUM(Style, ProgressBarStyleInfo, pbstNormal)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH_MOUSE_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TProgressBar);

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, 17); }

// Needs AMin to be at most AMax, which SetMin and SetMax ensure through OrderRange.
void TProgressBar::SetRange(int AMin, int AMax)
{
    const bool changed = FMin != AMin || FMax != AMax;
    FMin = AMin;
    FMax = AMax;
    // While loading the position is left alone, as the other limit may still be unread. A position
    // of 150 would otherwise be cut to the default Max of 100 before a Max of 200 arrives.
    if (!Loading())
        FPosition = std::clamp(FPosition, FMin, FMax);
    if (changed)
        PeerChanged(TChange::State);
}

void TProgressBar::SetMin(int AValue)
{
    int max = FMax;
    // OrderRange may adjust max, but not the value being set, as the flag is true.
    OrderRange(AValue, max, true);
    SetRange(AValue, max);
}

void TProgressBar::SetMax(int AValue)
{
    int min = FMin;
    OrderRange(min, AValue, false);
    SetRange(min, AValue);
}

void TProgressBar::SetPosition(int AValue)
{
    // During loading the value is kept as read; Loaded limits it once both ends of the range are
    // known.
    if (!Loading())
        AValue = std::clamp(AValue, FMin, FMax);
    if (ChangeValue(FPosition, AValue))
        PeerChanged(TChange::State);
}

// Advances by Step and wraps at the ends. In 0 to 100 with Step 10, 95 gives 105 and then 5; with
// Step -10, 5 gives -5 and then 95. Landing exactly on an end stays there: 90 gives 100, and the
// next step gives 10.
void TProgressBar::StepIt()
{
    const int range = FMax - FMin;
    int next = FPosition + FStep;
    // An empty range has one position, and the remainders below would divide by zero.
    if (range == 0)
        next = FMin;
    else if (next > FMax)
        next = FMin + (next - FMin) % range;
    else if (next < FMin)
        next = FMax + (next - FMin) % range;
    SetPosition(next);
}

// Stops at the ends where StepIt wraps: from 95, a delta of 10 gives 100.
void TProgressBar::StepBy(int ADelta) { SetPosition(FPosition + ADelta); }

void TProgressBar::SetOrientation(TProgressBarOrientation AValue)
{
    if (ChangeValue(FOrientation, AValue))
        PeerChanged(TChange::State);
}

void TProgressBar::SetStyle(TProgressBarStyle AValue)
{
    if (ChangeValue(FStyle, AValue))
        PeerChanged(TChange::State);
}

void TProgressBar::SetBarShowText(bool AValue)
{
    if (ChangeValue(FBarShowText, AValue))
        PeerChanged(TChange::State);
}

void TProgressBar::SetBarColor(TColor AValue)
{
    if (ChangeValue(FBarColor, AValue))
        PeerChanged(TChange::Color);
}

void TProgressBar::SetBackgroundColor(TColor AValue)
{
    if (ChangeValue(FBackgroundColor, AValue))
        PeerChanged(TChange::Color);
}

void TProgressBar::Loaded()
{
    // The base runs first to end the loading state, since SetPosition limits its value just
    // outside loading.
    TWinControl::Loaded();
    SetPosition(FPosition);
}

VCL_BEGIN_CLASS(TTrackBar)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PROP_INT_D(Frequency, 1)
    VCL_PROP_INT_D(LineSize, 1)
    VCL_PROP_INT_D(Max, 10)
    VCL_PROP_INT_D(Min, 0)
    VCL_PROP_ENUM(Orientation, TrackBarOrientationInfo, trHorizontal)
    VCL_PROP_INT_D(PageSize, 2)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(PopupMenu)
    VCL_PROP_INT_D(Position, 0)
    VCL_PROP_ENUM(PositionToolTip, PositionToolTipInfo, ptNone)
    VCL_PROP_BOOL(Reversed, false)
    VCL_PROP_ENUM(ScalePos, TrackBarScalePosInfo, trTop)
    VCL_PROP_INT_D(SelEnd, 0)
    VCL_PROP_INT_D(SelStart, 0)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_BOOL(ShowSelRange, true)
    VCL_PROP_BOOL(SliderVisible, true)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH_D(TabStop, true)
    VCL_PROP_INT_D(ThumbLength, 20)
    VCL_PROP_ENUM(TickMarks, TickMarkInfo, tmBottomRight)
    VCL_PROP_ENUM(TickStyle, TickStyleInfo, tsAuto)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PROP_EVENT(OnChange)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TTrackBar);

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

// Like the progress bar's, but a position moved by the new range counts as a change. With position
// 8 and Max lowered from 10 to 5, the position becomes 5 and OnChange runs once.
void TTrackBar::SetRange(int AMin, int AMax)
{
    const bool changed = FMin != AMin || FMax != AMax;
    FMin = AMin;
    FMax = AMax;
    // The peer learns the new range before the position is adjusted, so that an OnChange handler
    // finds it up to date.
    if (changed)
        PeerChanged(TChange::State);
    if (!Loading())
        SetPosition(FPosition);
}

void TTrackBar::SetMin(int AValue)
{
    int max = FMax;
    OrderRange(AValue, max, true);
    SetRange(AValue, max);
}

void TTrackBar::SetMax(int AValue)
{
    int min = FMin;
    OrderRange(min, AValue, false);
    SetRange(min, AValue);
}

void TTrackBar::SetPosition(int AValue)
{
    if (Loading()) {
        // Stored without limits and without OnChange, as the range may not have been read yet.
        FPosition = AValue;
        return;
    }
    if (!ChangeValue(FPosition, std::clamp(AValue, FMin, FMax)))
        return;
    // The peer is told before the handler runs, so that the slider already stands at the new
    // position.
    PeerChanged(TChange::State);
    Changed();
}

void TTrackBar::Changed() { FOnChange(this); }

void TTrackBar::SetFrequency(int AValue)
{
    if (ChangeValue(FFrequency, AValue))
        PeerChanged(TChange::State);
}

void TTrackBar::SetLineSize(int AValue)
{
    if (ChangeValue(FLineSize, AValue))
        PeerChanged(TChange::State);
}

void TTrackBar::SetPageSize(int AValue)
{
    if (ChangeValue(FPageSize, AValue))
        PeerChanged(TChange::State);
}

void TTrackBar::SetOrientation(TTrackBarOrientation AValue)
{
    if (ChangeValue(FOrientation, AValue))
        PeerChanged(TChange::State);
}

void TTrackBar::SetTickMarks(TTickMark AValue)
{
    if (ChangeValue(FTickMarks, AValue))
        PeerChanged(TChange::State);
}

void TTrackBar::SetTickStyle(TTickStyle AValue)
{
    if (ChangeValue(FTickStyle, AValue))
        PeerChanged(TChange::State);
}

void TTrackBar::SetReversed(bool AValue)
{
    if (ChangeValue(FReversed, AValue))
        PeerChanged(TChange::State);
}

// A position read is kept within the range read, quietly: OnChange is for
// changes after loading.
void TTrackBar::Loaded()
{
    TWinControl::Loaded();
    // Written to the field, as SetPosition would run OnChange for a corrected value.
    FPosition = std::clamp(FPosition, FMin, FMax);
    // Sent whether or not the position had to be corrected, so that the peer gets the state as
    // loaded.
    PeerChanged(TChange::State);
}

void RegisterComCtrls()
{
    RegisterClasses({&TCustomTabControl::StaticClass(), &TTabSheet::StaticClass(), &TPageControl::StaticClass(),
                     &TCustomStatusBar::StaticClass(), &TStatusBar::StaticClass(), &TToolBar::StaticClass(),
                     &TToolButton::StaticClass(), &TProgressBar::StaticClass(), &TTrackBar::StaticClass()});
}

}  // namespace vcl
