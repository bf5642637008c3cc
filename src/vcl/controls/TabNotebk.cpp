/*
 * Implements a notebook that shows one of its child pages at a time and also offers the pages as a
 * string list. FPages holds the pages in tab order and FPageIndex the one shown; the child hooks
 * update both when a page gains or loses its parent. The string view keeps no copy of its own and
 * works directly on these two fields. While a description loads, PageIndex and ActivePage are
 * merely stored, and Loaded settles them once the pages exist. Changes to the set of pages end in
 * PagesChanged, which notifies the peer and lays out the page area again.
 */
#include "vcl/controls/TabNotebk.h"

#include <algorithm>

#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TTabPageAccess

// The string-list view of a notebook's pages.
class TTabPageAccess : public TStrings {
public:
    explicit TTabPageAccess(TTabbedNotebook& ANotebook) : FNotebook(ANotebook) {}

    int Count() const override { return FNotebook.PageCount(); }
    std::string Get(int AIndex) const override
    {
        CheckIndex(AIndex, Count());
        return FNotebook.FPages[static_cast<std::size_t>(AIndex)]->Caption();
    }
    void Put(int AIndex, const std::string& AText) override
    {
        CheckIndex(AIndex, Count());
        // The notebook learns of the new text through the page's CaptionChanged, so no
        // PagesChanged call is needed here.
        FNotebook.FPages[static_cast<std::size_t>(AIndex)]->SetCaption(AText);
        Changed();
    }
    void Insert(int AIndex, const std::string& AText) override
    {
        // An index equal to Count() is legal here and means append, hence the limit one higher
        // than in the other methods.
        CheckIndex(AIndex, Count() + 1);
        auto* page = new TTabPage(&FNotebook);
        // Set while the page has no parent: Notebook() is still null, so the caption alone does
        // not trigger a PagesChanged.
        page->SetCaption(AText);
        page->SetParent(&FNotebook);  // appended to the pages
        std::vector<TTabPage*>& pages = FNotebook.FPages;
        // ChildInserted has already put the page last, so Count() includes it and only an earlier
        // position needs a move. The child order must be moved along with FPages, using the page
        // that held AIndex as the anchor.
        if (AIndex < Count() - 1) {
            TTabPage* before = pages[static_cast<std::size_t>(AIndex)];
            pages.pop_back();
            pages.insert(pages.begin() + AIndex, page);
            FNotebook.MoveWinControlBefore(page, before);
            // Keeps the same page shown after the shift. With A, B, C and B shown (index 1),
            // inserting X at 1 gives A, X, B, C and the index becomes 2.
            if (FNotebook.FPageIndex >= AIndex && Count() > 1)
                ++FNotebook.FPageIndex;
            FNotebook.PagesChanged();
        }
        Changed();
    }
    void Delete(int AIndex) override
    {
        CheckIndex(AIndex, Count());
        // ChildRemoved erases the entry and corrects FPageIndex, so neither is done here.
        delete FNotebook.FPages[static_cast<std::size_t>(AIndex)];  // leaves the pages as it goes
        Changed();
    }
    TObject* GetObject(int AIndex) const override
    {
        CheckIndex(AIndex, Count());
        return FNotebook.FPages[static_cast<std::size_t>(AIndex)];
    }

private:
    TTabbedNotebook& FNotebook;
};

// ---------------------------------------------------------------------------
// TTabPage

VCL_BEGIN_CLASS(TTabPage)
    VCL_PROP_INT_STORED(Width, IsSizeStored)
    VCL_PROP_INT_STORED(Height, IsSizeStored)
    VCL_PROP_INT_STORED(ExplicitLeft, IsExplicitStored)
    VCL_PROP_INT_STORED(ExplicitTop, IsExplicitStored)
    VCL_PROP_INT_STORED(ExplicitWidth, IsExplicitStored)
    VCL_PROP_INT_STORED(ExplicitHeight, IsExplicitStored)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(HelpContext)
VCL_END_CLASS()
VCL_REGISTER(TTabPage);

// The client alignment makes the page take up the rectangle that the notebook's AlignRect returns.
TTabPage::TTabPage(TComponent* AOwner) : TCustomControl(AOwner) { SetAlign(alClient); }

// Null while the page has no parent or sits in some other control; callers have to test for it.
TTabbedNotebook* TTabPage::Notebook() const { return dynamic_cast<TTabbedNotebook*>(Parent()); }

void TTabPage::SetParentComponent(TComponent* AParent)
{
    // The cast gives null both for a missing parent and for one of the wrong class, so the message
    // covers both cases. Raising before SetParent leaves the current parent as it was.
    auto* notebook = dynamic_cast<TTabbedNotebook*>(AParent);
    if (!notebook)
        throw EReadError("A TTabPage must be placed inside a TTabbedNotebook, not inside " +
                         (AParent ? "a " + AParent->ClassName() : std::string("nothing")));
    SetParent(notebook);
}

void TTabPage::CaptionChanged()
{
    if (TTabbedNotebook* notebook = Notebook())
        notebook->PagesChanged();
}

VCL_BEGIN_CLASS(TTabButton)
VCL_END_CLASS()
VCL_REGISTER(TTabButton);

// ---------------------------------------------------------------------------
// TTabbedNotebook

VCL_BEGIN_CLASS(TTabbedNotebook)
    VCL_PROP_STR_STORED(ActivePage, IsPagesStored)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PROP_INT_D(PageIndex, 0)
    VCL_PROP_OBJ_STORED(Pages, IsPagesStored)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PROP_OBJ(TabFont)
    VCL_PUBLISH(TabOrder)
    VCL_PROP_INT_D(TabsPerRow, 3)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH_CONTROL()
    VCL_PROP_EVENT(OnChange)
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TTabbedNotebook);

// The string view keeps a reference to this notebook, which owns it, so the view cannot outlive
// its target.
TTabbedNotebook::TTabbedNotebook(TComponent* AOwner)
    : TCustomControl(AOwner), FAccess(std::make_unique<TTabPageAccess>(*this)), FTabFont(std::make_unique<TFont>())
{
    FTabFont->SetName("MS Sans Serif");
    FTabFont->SetHeight(-11);
    FTabFont->SetColor(clBtnText);
    // Hooked up only after the defaults are set, so that those calls do not notify the peer during
    // construction.
    FTabFont->OnChange = [this] { PeerChanged(TChange::Font); };
    SetBounds(0, 0, 300, 250);
}

TTabbedNotebook::~TTabbedNotebook()
{
    DestroyHandle();
    // Emptied before the owned pages are destroyed: ChildRemoved then finds no entry and returns,
    // without touching FPageIndex or laying out a notebook that is going away.
    FPages.clear();
    DestroyComponents();
}

void TTabbedNotebook::SetPages(const TStrings* APages)
{
    if (APages)
        FAccess->Assign(*APages);
}

TTabPage* TTabbedNotebook::Page(int AIndex) const
{
    if (AIndex < 0 || AIndex >= PageCount())
        throw EListError("Page index out of bounds (" + std::to_string(AIndex) + ")");
    return FPages[static_cast<std::size_t>(AIndex)];
}

// An index outside the pages is ignored, not clipped, so -1 cannot be set from here once loading
// is over. The peer is told before OnChange runs, and the handler already sees the new index.
void TTabbedNotebook::SetPageIndex(int AValue)
{
    if (Loading()) {
        FPageIndex = AValue;  // the pages follow; Loaded clips it
        return;
    }
    if (AValue < 0 || AValue >= PageCount() || AValue == FPageIndex)
        return;
    FPageIndex = AValue;
    PeerChanged(TChange::State);
    FOnChange(this);
}

std::string TTabbedNotebook::ActivePage() const
{
    // The range test matters during loading, when FPageIndex may be ahead of the pages read so
    // far; the result is then empty.
    return FPageIndex >= 0 && FPageIndex < PageCount() ? FPages[static_cast<std::size_t>(FPageIndex)]->Caption()
                                                       : std::string();
}

void TTabbedNotebook::SetActivePage(const std::string& AValue)
{
    // The captions to search may not have been read yet, so the name waits for Loaded.
    if (Loading()) {
        FStreamedActivePage = AValue;
        return;
    }
    for (int i = 0; i < PageCount(); ++i) {
        if (FPages[static_cast<std::size_t>(i)]->Caption() == AValue) {
            SetPageIndex(i);
            return;
        }
    }
}

void TTabbedNotebook::SetTabsPerRow(int AValue)
{
    // At least 1, because AlignRect divides by this value.
    AValue = std::max(AValue, 1);
    if (!ChangeValue(FTabsPerRow, AValue))
        return;
    PeerChanged(TChange::State);
    Realign();
}

TRect TTabbedNotebook::AlignRect() const
{
    constexpr int kMargin = 5;
    constexpr int kTabHeight = 21;
    // Rounds up to whole rows: 7 pages at 3 per row give (7 + 2) / 3 = 3 rows, so the area starts
    // 5 + 63 = 68 pixels down. An empty notebook still reserves one row.
    const int rows = std::max(1, (PageCount() + FTabsPerRow - 1) / FTabsPerRow);
    TRect rect = ClientRect();
    return {rect.Left + kMargin, rect.Top + kMargin + rows * kTabHeight, rect.Right - kMargin, rect.Bottom - kMargin};
}

void TTabbedNotebook::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    // Pages are reported in tab order whoever owns them; the loop below skips them so that none is
    // reported twice.
    for (TTabPage* page : FPages)
        AProc(page);
    for (int i = 0, n = ControlCount(); i < n; ++i) {
        TControl* control = Controls(i);
        if (control->Owner() == ARoot && !dynamic_cast<TTabPage*>(control))
            AProc(control);
    }
}

void TTabbedNotebook::Loaded()
{
    TCustomControl::Loaded();
    // Brings the stored index into range: -1 without pages, otherwise the first page if it points
    // at none.
    if (PageCount() == 0)
        FPageIndex = -1;
    else if (FPageIndex < 0 || FPageIndex >= PageCount())
        FPageIndex = 0;
    if (!FStreamedActivePage.empty()) {
        // The name is applied after the index and so wins over it when a page has that caption.
        // This relies on Loading() being false by now, as SetActivePage would otherwise only store
        // the name again. If it selects a different page, OnChange runs.
        const std::string name = std::move(FStreamedActivePage);
        FStreamedActivePage.clear();
        SetActivePage(name);
    }
}

void TTabbedNotebook::ChildInserted(TControl& AControl)
{
    auto* page = dynamic_cast<TTabPage*>(&AControl);
    if (!page)
        return;
    FPages.push_back(page);
    // The first page becomes the shown one without an OnChange. An index already stored by loading
    // is kept.
    if (FPageIndex < 0)
        FPageIndex = 0;
    PagesChanged();
}

void TTabbedNotebook::ChildRemoved(TControl& AControl)
{
    // Compares addresses only, so a child that is not a page is simply not found.
    auto it = std::find(FPages.rbegin(), FPages.rend(), &AControl);
    if (it == FPages.rend())
        return;
    const int index = static_cast<int>(std::prev(it.base()) - FPages.begin());
    FPages.erase(std::next(it).base());
    // With three pages and index 2 shown, removing page 0 gives index 1, still the same page.
    // Removing the shown page selects its successor, or the one before it if it was last; removing
    // the only page gives -1. OnChange does not run.
    if (index < FPageIndex || FPageIndex >= PageCount())
        --FPageIndex;
    if (FPageIndex < 0 && PageCount() > 0)
        FPageIndex = 0;
    PagesChanged();
}

void TTabbedNotebook::PagesChanged()
{
    PeerChanged(TChange::Items);
    Realign();  // the rows of tabs may have changed
}

void RegisterTabNotebk()
{
    RegisterClasses({&TTabbedNotebook::StaticClass(), &TTabPage::StaticClass(), &TTabButton::StaticClass()});
}

}  // namespace vcl
