// ComCtrls: the common controls.
//
//   TCustomTabControl            the look of a row of tabs over a page area
//   TTabSheet                    one page of a page control: a windowed
//                                control owned by the form, like any other
//   TPageControl                 its TTabSheet children, one shown at a time,
//                                each with a tab
//   TStatusPanel, TStatusPanels  the panels of a status bar (a collection)
//   TCustomStatusBar, TStatusBar a bar of panels, or one simple text
//   TToolBar                     a windowed row of tool buttons
//   TToolButton                  one button of a tool bar (no window)
//   TProgressBar                 shows a position between Min and Max
//   TTrackBar                    a slider the user moves between Min and Max
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Controls.h"
#include "vcl/controls/ImgList.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Tab controls

enum TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };
VCL_ENUM_INFO(TabPositionInfo, "TTabPosition",
              {tpTop, "tpTop"}, {tpBottom, "tpBottom"}, {tpLeft, "tpLeft"}, {tpRight, "tpRight"});

enum TTabStyle : std::uint8_t { tsTabs, tsButtons, tsFlatButtons };
VCL_ENUM_INFO(TabStyleInfo, "TTabStyle", {tsTabs, "tsTabs"}, {tsButtons, "tsButtons"}, {tsFlatButtons, "tsFlatButtons"});

// AllowChange: false keeps the page that shows.
using TTabChangingEvent = TEvent<bool&>;

// The tabs' look, and the page area they leave.
class TCustomTabControl : public TWinControl {
    VCL_CLASS(TCustomTabControl, TWinControl)

    explicit TCustomTabControl(TComponent* AOwner);
    ~TCustomTabControl() override;

    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition AValue);
    // The height of the row of tabs (0: the standard height, 20 pixels)
    // and the width of each tab (0: as wide as its text).
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int AValue);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int AValue);
    TTabStyle Style() const { return FStyle; }
    void SetStyle(TTabStyle AValue);
    // Tabs that do not fit go onto more rows (on) rather than scroll.
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool AValue);
    // The images the tabs show; a destroyed list leaves nullptr here.
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AValue);
    // Kept for the widget set.
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool AValue) { FHotTrack = AValue; }
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool AValue) { FOwnerDraw = AValue; }
    bool RaggedRight() const { return FRaggedRight; }
    void SetRaggedRight(bool AValue) { FRaggedRight = AValue; }
    bool ScrollOpposite() const { return FScrollOpposite; }
    void SetScrollOpposite(bool AValue) { FScrollOpposite = AValue; }

    // Asked before the user changes the tab; runs after the change.
    TTabChangingEvent OnChanging() const { return FOnChanging; }
    void SetOnChanging(const TTabChangingEvent& AEvent) { FOnChanging = AEvent; }
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }

    // The page area: the client area less a 4-pixel margin and, on the
    // TabPosition side, one row of tabs.
    TRect AlignRect() const override;

protected:
    // Runs OnChanging: true when the tab may change.
    bool CanChange();
    void Change() { FOnChange(this); }
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    TCustomImageList* FImages = nullptr;
    TTabChangingEvent FOnChanging;
    TNotifyEvent FOnChange;
    int FTabHeight = 0;
    int FTabWidth = 0;
    TTabPosition FTabPosition = tpTop;
    TTabStyle FStyle = tsTabs;
    bool FMultiLine = false;
    bool FHotTrack = false;
    bool FOwnerDraw = false;
    bool FRaggedRight = false;
    bool FScrollOpposite = false;
};

// ---------------------------------------------------------------------------
// Page controls

class TPageControl;

// One page: it fills its page control's page area; descriptions store no
// bounds for it. Its Caption is its tab's text.
class TTabSheet : public TWinControl {
    VCL_CLASS(TTabSheet, TWinControl)

    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const;
    // Moves the sheet to the end of APageControl's pages (nullptr: out).
    void SetPageControl(TPageControl* APageControl);
    // The place among its page control's pages, -1 outside one; setting
    // it moves the sheet there (clipped).
    int PageIndex() const;
    void SetPageIndex(int AValue);
    // The place of its tab among the tabs shown, -1 when it has none.
    int TabIndex() const;
    // Whether the sheet has a tab (a sheet without one cannot be shown).
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool AValue);
    bool Highlighted() const { return FHighlighted; }
    void SetHighlighted(bool AValue);
    // The image of its tab in the page control's Images, -1 for none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    TRect AlignRect() const override;

    // Run when the sheet comes to show and when another takes its place.
    TNotifyEvent OnShow() const { return FOnShow; }
    void SetOnShow(const TNotifyEvent& AEvent) { FOnShow = AEvent; }
    TNotifyEvent OnHide() const { return FOnHide; }
    void SetOnHide(const TNotifyEvent& AEvent) { FOnHide = AEvent; }

    // Raises EReadError unless AParent is a TPageControl.
    void SetParentComponent(TComponent* AParent) override;

protected:
    void CaptionChanged() override;
    bool IsBoundsStored() const { return false; }

private:
    friend class TPageControl;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    int FImageIndex = 0;
    int FBorderWidth = 0;
    bool FTabVisible = true;
    bool FHighlighted = false;
};

// Its TTabSheet children are its pages, in page order; the active one
// shows. Setting ActivePage runs the sheets' OnHide and OnShow; the
// user's change of tab (SelectTab) asks OnChanging first and runs
// OnChange after.
class TPageControl : public TCustomTabControl {
    VCL_CLASS(TPageControl, TCustomTabControl)

    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int AIndex) const;  // raises EListError

    // The sheet that shows: one of this page control's, or nullptr for
    // none (any other sheet is ignored). A sheet without a tab can be shown
    // this way. While loading the sheet waits for Loaded, which shows the
    // first sheet with a tab when none was given.
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* APage);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int AValue);
    // The active sheet's place among the tabs shown, -1 for none.
    // Descriptions of Lazarus store it; it is read, not written.
    int TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }
    void SetTabIndex(int AValue);
    // The sheet of the tab shown at ATabIndex, or nullptr.
    TTabSheet* TabSheet(int ATabIndex) const;
    // The next (or previous) sheet after ACurrent, round the pages; with
    // ACheckTabVisible only sheets with a tab. nullptr when there is none.
    TTabSheet* FindNextPage(TTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible) const;

    // What the user's choice of tab ATabIndex does: OnChanging may keep
    // the page that shows; else the tab's sheet shows and OnChange runs.
    // True when the page changed.
    bool SelectTab(int ATabIndex);
    // Ctrl+Tab and Ctrl+Shift+Tab: SelectTab of the next or previous tab.
    void SelectNextPage(bool AGoForward);

    // Its sheets in page order, then other children owned by ARoot.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;
    void Loaded() override;

protected:
    void ChildInserted(TControl& AControl) override;
    void ChildRemoved(TControl& AControl) override;
    bool IsTabIndexStored() const { return false; }

private:
    friend class TTabSheet;
    // The sheets changed (added, removed, moved, renamed, tabs shown).
    void PagesChanged();
    void MovePage(TTabSheet* APage, int AIndex);
    void ShowPage(TTabSheet* APage);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabSheet* FStreamedActivePage = nullptr;
    int FStreamedTabIndex = -1;
};

// ---------------------------------------------------------------------------
// Status bars

enum TStatusPanelBevel : std::uint8_t { pbNone, pbLowered, pbRaised };
VCL_ENUM_INFO(StatusPanelBevelInfo, "TStatusPanelBevel",
              {pbNone, "pbNone"}, {pbLowered, "pbLowered"}, {pbRaised, "pbRaised"});
enum TStatusPanelStyle : std::uint8_t { psText, psOwnerDraw };
VCL_ENUM_INFO(StatusPanelStyleInfo, "TStatusPanelStyle", {psText, "psText"}, {psOwnerDraw, "psOwnerDraw"});

// One panel: a text (a short string) in a box Width pixels wide.
class TStatusPanel : public TCollectionItem {
    VCL_CLASS(TStatusPanel, TCollectionItem)

    explicit TStatusPanel(TCollection* ACollection) : TCollectionItem(ACollection) {}

    const std::string& Text() const { return FText; }
    void SetText(const std::string& AValue);
    // At least 0.
    int Width() const { return FWidth; }
    void SetWidth(int AValue);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel AValue);
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle AValue);
    // Kept for the widget set.
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode AValue) { FBiDiMode = AValue; }
    bool ParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool AValue) { FParentBiDiMode = AValue; }

    std::string DisplayName() const override;

private:
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
};

class TCustomStatusBar;

class TStatusPanels : public TCollection {
    VCL_CLASS(TStatusPanels, TCollection)

    explicit TStatusPanels(TCustomStatusBar* AStatusBar);

    TStatusPanel* Items(int AIndex) const { return static_cast<TStatusPanel*>(TCollection::Items(AIndex)); }
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

protected:
    void Update(TCollectionItem* AItem) override;

private:
    TCustomStatusBar* FStatusBar;
};

// Panel, Rect: paint the owner-drawn Panel in Rect.
using TDrawPanelEvent = TEvent<TStatusPanel*, TRect>;

// A bar along the bottom of its parent (alBottom, 19 pixels high) showing
// its panels side by side, the last taking the rest of the bar, or one
// simple text instead: with SimplePanel on, or when it has no panels.
class TCustomStatusBar : public TWinControl {
    VCL_CLASS(TCustomStatusBar, TWinControl)

    explicit TCustomStatusBar(TComponent* AOwner);
    ~TCustomStatusBar() override;

    TStatusPanels* Panels() const { return FPanels.get(); }
    void SetPanels(const TStatusPanels* AValue) { if (AValue) FPanels->Assign(*AValue); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool AValue);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& AValue);
    // Whether the bar shows SimpleText rather than its panels.
    bool ShowsSimpleText() const { return FSimplePanel || FPanels->Count() == 0; }
    // A grip to resize the window by, at the right end (on by default).
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool AValue);
    // Kept for the widget set: the application's hints show in the bar,
    // and the bar uses the system's font rather than its own.
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool AValue) { FAutoHint = AValue; }
    bool UseSystemFont() const { return FUseSystemFont; }
    void SetUseSystemFont(bool AValue) { FUseSystemFont = AValue; }

    TDrawPanelEvent OnDrawPanel() const { return FOnDrawPanel; }
    void SetOnDrawPanel(const TDrawPanelEvent& AEvent) { FOnDrawPanel = AEvent; }
    TNotifyEvent OnHint() const { return FOnHint; }
    void SetOnHint(const TNotifyEvent& AEvent) { FOnHint = AEvent; }

private:
    friend class TStatusPanels;
    std::unique_ptr<TStatusPanels> FPanels;
    std::string FSimpleText;
    TDrawPanelEvent FOnDrawPanel;
    TNotifyEvent FOnHint;
    bool FSimplePanel = false;
    bool FSizeGrip = true;
    bool FAutoHint = false;
    bool FUseSystemFont = true;
};

class TStatusBar : public TCustomStatusBar {
    VCL_CLASS(TStatusBar, TCustomStatusBar)
    using TCustomStatusBar::TCustomStatusBar;
};

// ---------------------------------------------------------------------------
// Tool bars

enum TEdgeBorder : std::uint8_t { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TSet<TEdgeBorder, std::uint8_t>;
VCL_ENUM_INFO(EdgeBorderInfo, "TEdgeBorder",
              {ebLeft, "ebLeft"}, {ebTop, "ebTop"}, {ebRight, "ebRight"}, {ebBottom, "ebBottom"});
enum TEdgeStyle : std::uint8_t { esNone, esRaised, esLowered };
VCL_ENUM_INFO(EdgeStyleInfo, "TEdgeStyle", {esNone, "esNone"}, {esRaised, "esRaised"}, {esLowered, "esLowered"});

enum TToolButtonStyle : std::uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
VCL_ENUM_INFO(ToolButtonStyleInfo, "TToolButtonStyle",
              {tbsButton, "tbsButton"}, {tbsCheck, "tbsCheck"}, {tbsDropDown, "tbsDropDown"},
              {tbsSeparator, "tbsSeparator"}, {tbsDivider, "tbsDivider"});

class TMenuItem;
class TToolBar;

// One button of a tool bar: a control drawn on the bar, showing its
// Caption (when the bar shows captions) and its image of the bar's
// Images. A check button stays down when clicked; grouped check buttons
// next to each other are down one at a time. Separators and dividers are
// gaps that do not click.
class TToolButton : public TGraphicControl {
    VCL_CLASS(TToolButton, TGraphicControl)

    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    TToolBar* ToolBar() const;
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle AValue);
    // The image in the bar's Images, -1 for none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue);
    // Down, for a check button: pressed in. Setting it on in a group lets
    // the others of the group up; the last one of a group stays down
    // unless AllowAllUp.
    bool Down() const { return FDown; }
    void SetDown(bool AValue);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool AValue);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool AValue) { FAllowAllUp = AValue; }
    // The next button starts a new row.
    bool Wrap() const { return FWrap; }
    void SetWrap(bool AValue);
    // Kept for the widget set.
    bool Indeterminate() const { return FIndeterminate; }
    void SetIndeterminate(bool AValue);
    bool Marked() const { return FMarked; }
    void SetMarked(bool AValue);
    // The menu a drop-down button opens; a destroyed menu leaves nullptr
    // here.
    TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* AValue);
    // The menu item the button stands for, as a menu bar's entry does: the
    // button shows the item's Caption, Hint, Enabled and Visible, and its
    // Checked as Down, and follows each change of them; a click clicks the
    // item (see Click), and a press on a button whose item has sub-items
    // drops them down (CheckMenuDropdown). A destroyed item leaves nullptr
    // here; the button keeps what it showed.
    TMenuItem* MenuItem() const { return FMenuItem; }
    void SetMenuItem(TMenuItem* AValue);

    // Its group in its bar: the grouped check buttons next to it, itself
    // among them (only itself when it is not a grouped check button).
    std::vector<TToolButton*> GroupOf() const;
    // A check button goes down (or up), then OnClick; separators and
    // dividers do nothing. A button that stands for a menu item runs the
    // item's Click instead of OnClick, unless it has a handler of its own
    // other than the item's.
    void Click() override;
    // What a press on the button does before it can click: when the button
    // is enabled and its MenuItem has sub-items, the item is clicked (as a
    // menu item is when its submenu opens: its handler may fill it) and
    // its sub-items drop down as a pop-up menu at screen point X, Y (below
    // the button; the widget set knows where that is). True then, and the
    // press is no click; false, and nothing done, for any other button.
    bool CheckMenuDropdown(int X, int Y);
    // What pressing a drop-down button's arrow does: opens DropdownMenu
    // at screen point X, Y (below the button; the widget set knows where
    // that is) for this button as its PopupComponent. False, and nothing
    // opened, without a menu or when the button is disabled.
    bool DropDown(int X, int Y);

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    // The linked item changed: shows what it holds.
    void MenuItemChanged();

    TPopupMenu* FDropdownMenu = nullptr;
    TMenuItem* FMenuItem = nullptr;
    int FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false;
    bool FGrouped = false;
    bool FAllowAllUp = false;
    bool FWrap = false;
    bool FIndeterminate = false;
    bool FMarked = false;
};

class TMainMenu;

// A windowed bar along the top of its parent (alTop, 29 pixels high).
// A tool button put into it after loading goes after the last button,
// ButtonWidth by ButtonHeight (a separator or divider 8 pixels wide);
// buttons read from a description keep their stored bounds. Other
// controls in the bar are children like any other.
class TToolBar : public TWinControl {
    VCL_CLASS(TToolBar, TWinControl)

    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TToolButton* Buttons(int AIndex) const;  // raises EListError

    // At least 1: a smaller value is 1.
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int AValue);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int AValue);
    bool Flat() const { return FFlat; }
    void SetFlat(bool AValue);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool AValue);
    // The images the buttons show; a destroyed list leaves nullptr here.
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AValue);
    // A main menu the bar shows as a menu bar, a button per top-level
    // item. Setting it frees the buttons the bar owns (those it made for
    // its former menu), then makes one button per top-level item of the
    // new menu, in item order after the bar's other buttons: owned by the
    // bar (so a description never stores them), standing for its item
    // (MenuItem), grouped and sized to its caption (AutoSize: as wide as
    // the caption's text and a tool button's frame; an invisible one
    // takes no room). The bar then shows captions. The buttons are made
    // once: an item added to the menu later gets none, and a button whose
    // item goes stays, showing what it showed. A destroyed menu takes the
    // bar's buttons with it and leaves nullptr here.
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* AValue);
    TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders AValue);
    TEdgeStyle EdgeInner() const { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle AValue);
    TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle AValue);
    // Kept for the widget set.
    int Indent() const { return FIndent; }
    void SetIndent(int AValue) { FIndent = AValue; }
    bool List() const { return FList; }
    void SetList(bool AValue) { FList = AValue; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue) { FTransparent = AValue; }
    bool Wrapable() const { return FWrapable; }
    void SetWrapable(bool AValue) { FWrapable = AValue; }

    void Loaded() override;

protected:
    void ChildInserted(TControl& AControl) override;
    void ChildRemoved(TControl& AControl) override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TToolButton;
    void ButtonsChanged() { PeerChanged(TChange::Items); }
    // The buttons made for the menu are those the bar owns while it has
    // one. Frees them.
    void FreeMenuButtons();
    // Lays them out side by side, after the bar's other buttons.
    void ArrangeMenuButtons();

    std::vector<TToolButton*> FButtons;
    TCustomImageList* FImages = nullptr;
    TMainMenu* FMenu = nullptr;
    int FButtonHeight = 22;
    int FButtonWidth = 23;
    int FIndent = 0;
    TEdgeBorders FEdgeBorders{ebTop};
    TEdgeStyle FEdgeInner = esRaised;
    TEdgeStyle FEdgeOuter = esLowered;
    bool FFlat = false;
    bool FShowCaptions = false;
    bool FList = false;
    bool FTransparent = false;
    bool FWrapable = true;
};

// ---------------------------------------------------------------------------
// Progress bars and track bars

// Lazarus adds the two reversed ways.
enum TProgressBarOrientation : std::uint8_t { pbHorizontal, pbVertical, pbRightToLeft, pbTopDown };
VCL_ENUM_INFO(ProgressBarOrientationInfo, "TProgressBarOrientation",
              {pbHorizontal, "pbHorizontal"}, {pbVertical, "pbVertical"}, {pbRightToLeft, "pbRightToLeft"},
              {pbTopDown, "pbTopDown"});
enum TProgressBarStyle : std::uint8_t { pbstNormal, pbstMarquee };
VCL_ENUM_INFO(ProgressBarStyleInfo, "TProgressBarStyle", {pbstNormal, "pbstNormal"}, {pbstMarquee, "pbstMarquee"});
enum TProgressBarState : std::uint8_t { pbsNormal, pbsError, pbsPaused };
VCL_ENUM_INFO(ProgressBarStateInfo, "TProgressBarState",
              {pbsNormal, "pbsNormal"}, {pbsError, "pbsError"}, {pbsPaused, "pbsPaused"});

// Shows Position between Min and Max. Position stays within them (a
// description may set them in any order: it is kept within them once the
// whole object is read); a new Min above Max moves Max up to it, and a new
// Max below Min moves Min down.
class TProgressBar : public TWinControl {
    VCL_CLASS(TProgressBar, TWinControl)

    explicit TProgressBar(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int AValue);
    int Max() const { return FMax; }
    void SetMax(int AValue);
    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    int Step() const { return FStep; }
    void SetStep(int AValue) { FStep = AValue; }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation AValue);
    TProgressBarStyle Style() const { return FStyle; }
    void SetStyle(TProgressBarStyle AValue);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool AValue) { FSmooth = AValue; }
    bool SmoothReverse() const { return FSmoothReverse; }
    void SetSmoothReverse(bool AValue) { FSmoothReverse = AValue; }
    int MarqueeInterval() const { return FMarqueeInterval; }
    void SetMarqueeInterval(int AValue) { FMarqueeInterval = AValue; }
    TProgressBarState State() const { return FState; }
    void SetState(TProgressBarState AValue) { FState = AValue; }
    TColor BarColor() const { return FBarColor; }
    void SetBarColor(TColor AValue);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor AValue);
    // Whether the bar shows its percentage as text.
    bool BarShowText() const { return FBarShowText; }
    void SetBarShowText(bool AValue);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue) { FBorderWidth = AValue; }

    // Moves Position on by Step; past Max it starts again from Min with
    // what is left over (modulo the range), and below Min from Max.
    void StepIt();
    // Moves Position on by ADelta, kept within Min and Max.
    void StepBy(int ADelta);

    void Loaded() override;

private:
    void SetRange(int AMin, int AMax);

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    int FMarqueeInterval = 10;
    int FBorderWidth = 0;
    TColor FBarColor = clDefault;
    TColor FBackgroundColor = clDefault;
    TProgressBarOrientation FOrientation = pbHorizontal;
    TProgressBarStyle FStyle = pbstNormal;
    TProgressBarState FState = pbsNormal;
    bool FSmooth = false;
    bool FSmoothReverse = false;
    bool FBarShowText = false;
};

enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };
VCL_ENUM_INFO(TrackBarOrientationInfo, "TTrackBarOrientation",
              {trHorizontal, "trHorizontal"}, {trVertical, "trVertical"});
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };
VCL_ENUM_INFO(TickMarkInfo, "TTickMark", {tmBottomRight, "tmBottomRight"}, {tmTopLeft, "tmTopLeft"}, {tmBoth, "tmBoth"});
enum TTickStyle : std::uint8_t { tsNone, tsAuto, tsManual };
VCL_ENUM_INFO(TickStyleInfo, "TTickStyle", {tsNone, "tsNone"}, {tsAuto, "tsAuto"}, {tsManual, "tsManual"});
enum TPositionToolTip : std::uint8_t { ptNone, ptTop, ptLeft, ptBottom, ptRight };
VCL_ENUM_INFO(PositionToolTipInfo, "TPositionToolTip",
              {ptNone, "ptNone"}, {ptTop, "ptTop"}, {ptLeft, "ptLeft"}, {ptBottom, "ptBottom"}, {ptRight, "ptRight"});
enum TTrackBarScalePos : std::uint8_t { trLeft, trRight, trTop, trBottom };
VCL_ENUM_INFO(TrackBarScalePosInfo, "TTrackBarScalePos",
              {trLeft, "trLeft"}, {trRight, "trRight"}, {trTop, "trTop"}, {trBottom, "trBottom"});

// A slider the user moves between Min and Max, with ticks every
// Frequency. Position is kept as a progress bar's; every change of it
// (the user's or the program's, not a description's) runs OnChange.
class TTrackBar : public TWinControl {
    VCL_CLASS(TTrackBar, TWinControl)

    explicit TTrackBar(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int AValue);
    int Max() const { return FMax; }
    void SetMax(int AValue);
    int Position() const { return FPosition; }
    void SetPosition(int AValue);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int AValue);
    int LineSize() const { return FLineSize; }
    void SetLineSize(int AValue);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int AValue);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation AValue);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark AValue);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle AValue);
    TPositionToolTip PositionToolTip() const { return FPositionToolTip; }
    void SetPositionToolTip(TPositionToolTip AValue) { FPositionToolTip = AValue; }
    // Lazarus: the scale's side, and a slider whose Min is at the far end.
    TTrackBarScalePos ScalePos() const { return FScalePos; }
    void SetScalePos(TTrackBarScalePos AValue) { FScalePos = AValue; }
    bool Reversed() const { return FReversed; }
    void SetReversed(bool AValue);
    int SelStart() const { return FSelStart; }
    void SetSelStart(int AValue) { FSelStart = AValue; }
    int SelEnd() const { return FSelEnd; }
    void SetSelEnd(int AValue) { FSelEnd = AValue; }
    bool ShowSelRange() const { return FShowSelRange; }
    void SetShowSelRange(bool AValue) { FShowSelRange = AValue; }
    bool SliderVisible() const { return FSliderVisible; }
    void SetSliderVisible(bool AValue) { FSliderVisible = AValue; }
    int ThumbLength() const { return FThumbLength; }
    void SetThumbLength(int AValue) { FThumbLength = AValue; }
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AEvent) { FOnChange = AEvent; }

    void Loaded() override;

protected:
    // Runs OnChange.
    virtual void Changed();

private:
    void SetRange(int AMin, int AMax);

    TNotifyEvent FOnChange;
    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FFrequency = 1;
    int FLineSize = 1;
    int FPageSize = 2;
    int FSelStart = 0;
    int FSelEnd = 0;
    int FThumbLength = 20;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsAuto;
    TPositionToolTip FPositionToolTip = ptNone;
    TTrackBarScalePos FScalePos = trTop;
    bool FReversed = false;
    bool FShowSelRange = true;
    bool FSliderVisible = true;
};

// Registers the classes of this unit (safe to call twice).
void RegisterComCtrls();

}  // namespace vcl
