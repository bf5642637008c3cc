// TabNotebk: the tabbed notebook.
//
//   TTabPage         one page: an unnamed windowed control owned by its
//                    notebook; descriptions store its Left, Top, Caption
//   TTabButton       the notebook unit's push button
//   TTabbedNotebook  its TTabPage children, shown one at a time; Pages is
//                    a string-list view over them
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

class TTabbedNotebook;

class TTabPage : public TCustomControl {
    VCL_CLASS(TTabPage, TCustomControl)

    // Fills its notebook's page area.
    explicit TTabPage(TComponent* AOwner);

    TTabbedNotebook* Notebook() const;
    // Raises EReadError unless AParent is a TTabbedNotebook.
    void SetParentComponent(TComponent* AParent) override;

protected:
    void CaptionChanged() override;
    // The size follows the notebook, so descriptions do not store it.
    bool IsSizeStored() const { return false; }
    // The notebook places its pages: no bounds before its layout to keep.
    bool IsExplicitStored() const { return false; }
};

class TTabButton : public TButton {
    VCL_CLASS(TTabButton, TButton)
    using TButton::TButton;
};

class TTabbedNotebook : public TCustomControl {
    VCL_CLASS(TTabbedNotebook, TCustomControl)

    // A new notebook has no pages.
    explicit TTabbedNotebook(TComponent* AOwner);
    ~TTabbedNotebook() override;

    // The pages as strings: entry i is the caption of page i; writing an
    // entry renames the page, Add and Insert create a page (owned by the
    // notebook), Delete destroys one; GetObject gives the TTabPage. Not
    // stored: the pages themselves are.
    TStrings* Pages() const { return FAccess.get(); }
    void SetPages(const TStrings* APages);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabPage* Page(int AIndex) const;  // raises EListError

    // The page shown, -1 while there is none. A change runs OnChange.
    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int AValue);
    // The caption of the page shown; setting it shows the first page of
    // that caption (none: nothing changes).
    std::string ActivePage() const;
    void SetActivePage(const std::string& AValue);
    TFont* TabFont() const { return FTabFont.get(); }
    void SetTabFont(const TFont* AFont) { if (AFont) FTabFont->Assign(*AFont); }
    int TabsPerRow() const { return FTabsPerRow; }
    void SetTabsPerRow(int AValue);
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }

    // The page area: inside a 5-pixel margin, below the rows of tabs.
    TRect AlignRect() const override;
    // Pages read from a description belong to the notebook.
    TComponent* GetChildOwner() override { return this; }
    // Its pages, then other children owned by ARoot.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;
    void Loaded() override;

protected:
    void ChildInserted(TControl& AControl) override;
    void ChildRemoved(TControl& AControl) override;
    bool IsPagesStored() const { return false; }

private:
    friend class TTabPage;
    friend class TTabPageAccess;
    void PagesChanged();

    std::vector<TTabPage*> FPages;
    std::unique_ptr<TStrings> FAccess;
    std::unique_ptr<TFont> FTabFont;
    std::string FStreamedActivePage;
    int FPageIndex = -1;
    int FTabsPerRow = 3;
    TNotifyEvent FOnChange;
};

// Registers TTabbedNotebook, TTabPage and TTabButton (safe to call twice).
void RegisterTabNotebk();

}  // namespace vcl
