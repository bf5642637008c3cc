// ExtCtrls: panels, bevels, images, radio groups, headers, splitters,
// shapes and timers.
//
//   TCustomPanel, TPanel          a bevelled box with a centred caption
//   TBevel, TImage                non-windowed decorations
//   TCustomRadioGroup, TRadioGroup a group box with one TGroupButton per
//                                 entry of Items (TDBRadioGroup is a sibling)
//   TGroupButton                  the radio buttons a radio group makes
//   THeader                       sections with a width each
//   TSplitter                     a bar that resizes the control before it
//   TShape                        a painted rectangle, ellipse, ...
//   TTimer                        runs OnTimer every Interval milliseconds
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

// bvSpace takes the room of a bevel without drawing one.
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
VCL_ENUM_INFO(BevelCutInfo, "TBevelCut",
              {bvNone, "bvNone"}, {bvLowered, "bvLowered"}, {bvRaised, "bvRaised"}, {bvSpace, "bvSpace"});

class TCustomPanel : public TCustomControl {
    VCL_CLASS(TCustomPanel, TCustomControl)

    explicit TCustomPanel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel AValue);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel AValue);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int AValue);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment AValue);
    // Kept for the widget set: a flat look without bevels, and whether the
    // caption shows.
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool AValue) { FFullRepaint = AValue; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool AValue) { FLocked = AValue; }
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool AValue);

    // The client rectangle inset by the border (one pixel for bsSingle),
    // BorderWidth, and BevelWidth for each bevel that is not bvNone.
    TRect AlignRect() const override;

private:
    void FrameChanged();

    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
    bool FFullRepaint = true;
    bool FLocked = false;
    bool FShowCaption = true;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
};

class TPanel : public TCustomPanel {
    VCL_CLASS(TPanel, TCustomPanel)
    using TCustomPanel::TCustomPanel;
};

enum TBevelShape : std::uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
VCL_ENUM_INFO(BevelShapeInfo, "TBevelShape",
              {bsBox, "bsBox"}, {bsFrame, "bsFrame"}, {bsTopLine, "bsTopLine"}, {bsBottomLine, "bsBottomLine"},
              {bsLeftLine, "bsLeftLine"}, {bsRightLine, "bsRightLine"});
enum TBevelStyle : std::uint8_t { bsLowered, bsRaised };
VCL_ENUM_INFO(BevelStyleInfo, "TBevelStyle", {bsLowered, "bsLowered"}, {bsRaised, "bsRaised"});

class TBevel : public TGraphicControl {
    VCL_CLASS(TBevel, TGraphicControl)

    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape AValue);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle AValue);

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TImage : public TGraphicControl {
    VCL_CLASS(TImage, TGraphicControl)

    explicit TImage(TComponent* AOwner);

    bool Center() const { return FCenter; }
    void SetCenter(bool AValue);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool AValue);

    bool Proportional() const { return FProportional; }
    void SetProportional(bool AValue);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue);

private:
    bool FCenter = false;
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
};

// ---------------------------------------------------------------------------
// Radio groups

class TGroupButton;

class TCustomRadioGroup : public TCustomGroupBox {
    VCL_CLASS(TCustomRadioGroup, TCustomGroupBox)

    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;

    // One TGroupButton per entry, kept in step: the buttons are owned by
    // the group, lie in it and are not stored.
    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* AItems);
    // The checked entry, -1 for none; clipped to the entries.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AValue);
    int Columns() const { return FColumns; }
    void SetColumns(int AValue);  // at least 1
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TGroupButton* Buttons(int AIndex) const;  // raises EListError

    void Loaded() override;
    // The children the base stores, less the group's own buttons (which
    // it owns when it is the root of a description).
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;

protected:
    // The user checked button AIndex: ItemIndex follows, then OnClick runs;
    // when CanModify says no, the buttons go back to ItemIndex.
    virtual void ButtonClicked(int AIndex);
    virtual bool CanModify() { return true; }
    void BoundsChanged(bool ASizeChanged) override;
    void FontChanged() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TGroupButton;
    void UpdateButtons();
    void ArrangeButtons();

    std::unique_ptr<TStringList> FItems;
    std::vector<TGroupButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
    VCL_CLASS(TRadioGroup, TCustomRadioGroup)
    using TCustomRadioGroup::TCustomRadioGroup;
};

class TGroupButton : public TRadioButton {
    VCL_CLASS(TGroupButton, TRadioButton)

    explicit TGroupButton(TComponent* AOwner);
    // Runs the button's OnClick, then tells its radio group.
    void Click() override;
};

// ---------------------------------------------------------------------------
// Headers

class THeaderSections;

class THeader : public TCustomControl {
    VCL_CLASS(THeader, TCustomControl)

    // Width of a section added without one.
    static constexpr int DefaultSectionWidth = 50;

    explicit THeader(TComponent* AOwner);
    ~THeader() override;

    // The section texts; each entry carries its width.
    TStrings* Sections() const;
    void SetSections(const TStrings* ASections);
    // Raises EListError for an index out of range; a negative width is 0.
    int SectionWidth(int AIndex) const;
    void SetSectionWidth(int AIndex, int AWidth);
    // All widths, in section order: stored as SectionWidths = (24 16 ...).
    // Setting it gives the first sections their widths; widths beyond the
    // last section are ignored.
    std::vector<std::int64_t> SectionWidths() const;
    void SetSectionWidths(const std::vector<std::int64_t>& AWidths);
    // Whether the user may drag section borders.
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);

private:
    friend class THeaderSections;
    void SectionsChanged() { PeerChanged(TChange::Items); }

    std::unique_ptr<THeaderSections> FSections;
    bool FAllowResize = true;
    TBorderStyle FBorderStyle = bsSingle;
};

// ---------------------------------------------------------------------------
// Splitters

enum TResizeStyle : std::uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
VCL_ENUM_INFO(ResizeStyleInfo, "TResizeStyle",
              {rsNone, "rsNone"}, {rsLine, "rsLine"}, {rsUpdate, "rsUpdate"}, {rsPattern, "rsPattern"});

// NewSize, Accept: the size the control before the splitter is to take;
// a handler may change it, or refuse it (Accept false).
using TSplitterCanResizeEvent = TEvent<int&, bool&>;

// A bar between aligned controls: dragging it resizes the control aligned
// just before it (on the left of an alLeft splitter, above an alTop one,
// on the right of an alRight one, ...), which the Align layout then
// follows. Aligned left by default, 3 pixels wide.
class TSplitter : public TGraphicControl {
    VCL_CLASS(TSplitter, TGraphicControl)

    explicit TSplitter(TComponent* AOwner);

    // Dragged below MinSize, the control closes to 0 (on) or stops at
    // MinSize (off).
    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool AValue) { FAutoSnap = AValue; }
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool AValue);
    // The smallest size of the control, and of the room left on the other
    // side; at least 1.
    int MinSize() const { return FMinSize; }
    void SetMinSize(int AValue);
    // rsUpdate resizes while the bar is dragged; the others when it is
    // dropped.
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle AValue) { FResizeStyle = AValue; }
    // Along the bar's axis: true for a bar aligned left or right.
    bool Vertical() const { return Align() == alLeft || Align() == alRight || Align() == alNone || Align() == alCustom; }

    TSplitterCanResizeEvent OnCanResize() const { return FOnCanResize; }
    void SetOnCanResize(const TSplitterCanResizeEvent& AEvent) { FOnCanResize = AEvent; }
    TNotifyEvent OnMoved() const { return FOnMoved; }
    void SetOnMoved(const TNotifyEvent& AEvent) { FOnMoved = AEvent; }
    TNotifyEvent OnPaint() const { return FOnPaint; }
    void SetOnPaint(const TNotifyEvent& AEvent) { FOnPaint = AEvent; }

    // The visible sibling aligned as the splitter is whose edge touches
    // the splitter's on the side before it, or nullptr.
    TControl* ResizeControl() const;
    // What dragging the bar ADelta pixels does (right or down positive):
    // the control before it takes its size plus or minus ADelta, within
    // MinSize and the room of the parent less MinSize (AutoSnap closes it
    // below MinSize); OnCanResize may change or refuse that size; then
    // OnMoved runs. True when the size changed.
    bool MoveBy(int ADelta);

private:
    TSplitterCanResizeEvent FOnCanResize;
    TNotifyEvent FOnMoved;
    TNotifyEvent FOnPaint;
    TResizeStyle FResizeStyle = rsPattern;
    int FMinSize = 30;
    bool FAutoSnap = true;
    bool FBeveled = false;
};

// ---------------------------------------------------------------------------
// Shapes

enum TShapeType : std::uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
VCL_ENUM_INFO(ShapeTypeInfo, "TShapeType",
              {stRectangle, "stRectangle"}, {stSquare, "stSquare"}, {stRoundRect, "stRoundRect"},
              {stRoundSquare, "stRoundSquare"}, {stEllipse, "stEllipse"}, {stCircle, "stCircle"});

// A shape filled with Brush and outlined with Pen; the square and circle
// kinds take the largest square centred in the control.
class TShape : public TGraphicControl {
    VCL_CLASS(TShape, TGraphicControl)

    explicit TShape(TComponent* AOwner);

    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush* AValue) { if (AValue) FBrush->Assign(*AValue); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* AValue) { if (AValue) FPen->Assign(*AValue); }
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType AValue);
    // The rectangle the shape is drawn in, in the control's coordinates:
    // the whole control, or for the square kinds its largest centred
    // square.
    TRect ShapeRect() const;

private:
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    TShapeType FShape = stRectangle;
};

// ---------------------------------------------------------------------------
// Timers

// Runs OnTimer every Interval milliseconds while Enabled, through the
// widget set's timers: it times only where a widget set runs a message
// loop (the headless one times nothing), and only with a handler. A
// change of Enabled, Interval or OnTimer starts the count again.
class TTimer : public TComponent {
    VCL_CLASS(TTimer, TComponent)

    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // 0 stops the timer.
    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t AValue);
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(const TNotifyEvent& AEvent);

    // Whether the widget set is timing it now.
    bool HandleAllocated() const { return FPeer != nullptr; }
    // Runs OnTimer; the widget set calls it when the interval is over.
    virtual void Timer();

    void Loaded() override;

private:
    void UpdateTimer();

    std::unique_ptr<TWSPeer> FPeer;
    TNotifyEvent FOnTimer;
    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
};

// Registers the classes of this unit (safe to call twice).
void RegisterExtCtrls();

}  // namespace vcl
