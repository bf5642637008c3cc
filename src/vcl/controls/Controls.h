// Controls: the visual object model's base.
//
//   TAlign, TAlignment, TBorderStyle, TAnchors, TCursor, ...
//                    enumerations and sets shared by the controls
//   TKeyEvent, TMouseEvent, ...  the events of controls
//   TSizeConstraints, TMargins, TPadding, TControlBorderSpacing,
//   TAnchorSide, TControlChildSizing  sub-objects a control stores
//   TControl         bounds, texts, font, colour, pop-up menu, parent, peer,
//                    anchors, constraints, spacing, mouse and drag events
//   TWinControl      a control with a window of its own: children, tab
//                    order, Align and anchor layout, keys, focus events
//   TGraphicControl  a control drawn on its parent's window (no children)
//   TCustomControl   a windowed control that paints itself
//
// The model is the truth. Setters store the value first, then tell the
// control's native peer (only when one exists) what changed. Creating a
// peer (HandleNeeded) lets the widget set read the whole state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Graphics.h"
#include "vcl/core/Classes.h"
#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

class TWinControl;
class TCustomForm;
class TPopupMenu;

// Controls nest at most this many levels, the form included, as form
// descriptions do.
inline constexpr int MaxControlNesting = MaxNesting;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
VCL_ENUM_INFO(AlignInfo, "TAlign",
              {alNone, "alNone"}, {alTop, "alTop"}, {alBottom, "alBottom"}, {alLeft, "alLeft"},
              {alRight, "alRight"}, {alClient, "alClient"}, {alCustom, "alCustom"});

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM_INFO(AlignmentInfo, "TAlignment",
              {taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"}, {taCenter, "taCenter"});
// TLeftRight: a TAlignment that is never taCenter.
using TLeftRight = TAlignment;
VCL_ENUM_INFO(LeftRightInfo, "TLeftRight", {taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"});

enum TVerticalAlignment : std::uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
VCL_ENUM_INFO(VerticalAlignmentInfo, "TVerticalAlignment",
              {taAlignTop, "taAlignTop"}, {taAlignBottom, "taAlignBottom"}, {taVerticalCenter, "taVerticalCenter"});

// Border styles of forms; controls use the first two (TBorderStyle).
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
VCL_ENUM_INFO(BorderStyleInfo, "TBorderStyle", {bsNone, "bsNone"}, {bsSingle, "bsSingle"});

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
VCL_ENUM_INFO(MouseButtonInfo, "TMouseButton", {mbLeft, "mbLeft"}, {mbRight, "mbRight"}, {mbMiddle, "mbMiddle"});

// The edges of its parent a control keeps its distance to when the parent
// is resized.
enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, std::uint8_t>;
VCL_ENUM_INFO(AnchorKindInfo, "TAnchorKind",
              {akLeft, "akLeft"}, {akTop, "akTop"}, {akRight, "akRight"}, {akBottom, "akBottom"});
inline constexpr TAnchors DefaultAnchors{akLeft, akTop};

enum TBiDiMode : std::uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
VCL_ENUM_INFO(BiDiModeInfo, "TBiDiMode",
              {bdLeftToRight, "bdLeftToRight"}, {bdRightToLeft, "bdRightToLeft"},
              {bdRightToLeftNoAlign, "bdRightToLeftNoAlign"}, {bdRightToLeftReadingOnly, "bdRightToLeftReadingOnly"});

// Mouse cursors: the classic numbers, 0 and below for the built-in ones.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = crSizeAll;  // the older name, read but not written
VCL_ENUM_INFO(CursorInfo, "TCursor",
              {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
              {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
              {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
              {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
              {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
              {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSize, "crSize"});

enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
VCL_ENUM_INFO(DragModeInfo, "TDragMode", {dmManual, "dmManual"}, {dmAutomatic, "dmAutomatic"});
enum TDragKind : std::uint8_t { dkDrag, dkDock };
VCL_ENUM_INFO(DragKindInfo, "TDragKind", {dkDrag, "dkDrag"}, {dkDock, "dkDock"});
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

enum THelpType : std::uint8_t { htKeyword, htContext };
VCL_ENUM_INFO(HelpTypeInfo, "THelpType", {htKeyword, "htKeyword"}, {htContext, "htContext"});

// Which parts of a control a visual style paints.
enum TStyleElement : std::uint8_t { seFont, seClient, seBorder };
using TStyleElements = TSet<TStyleElement, std::uint8_t>;
VCL_ENUM_INFO(StyleElementInfo, "TStyleElement", {seFont, "seFont"}, {seClient, "seClient"}, {seBorder, "seBorder"});
inline constexpr TStyleElements AllStyleElements{seFont, seClient, seBorder};

// How the input method of a windowed control starts.
enum TImeMode : std::uint8_t {
    imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel,
    imHanguel
};
VCL_ENUM_INFO(ImeModeInfo, "TImeMode",
              {imDisable, "imDisable"}, {imClose, "imClose"}, {imOpen, "imOpen"}, {imDontCare, "imDontCare"},
              {imSAlpha, "imSAlpha"}, {imAlpha, "imAlpha"}, {imHira, "imHira"}, {imSKata, "imSKata"},
              {imKata, "imKata"}, {imChinese, "imChinese"}, {imSHanguel, "imSHanguel"}, {imHanguel, "imHanguel"});

// Modifier keys and mouse buttons held during an event.
enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag, std::uint8_t>;

// Virtual key codes of the keys the framework itself handles; letters and
// digits are their upper-case ASCII codes.
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_F1 = 0x70;

// ---------------------------------------------------------------------------
// Events of controls (the sender comes first, as in every TEvent)

// Key: a virtual key code, set to 0 by a handler that took the key.
using TKeyEvent = TEvent<std::uint16_t&, TShiftState>;
// Key: the character typed, set to 0 by a handler that took it.
using TKeyPressEvent = TEvent<char32_t&>;
// The character typed as UTF-8; emptied by a handler that took it.
using TUTF8KeyPressEvent = TEvent<std::string&>;
using TMouseEvent = TEvent<TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TShiftState, int, int>;
// Shift, WheelDelta, MousePos, Handled.
using TMouseWheelEvent = TEvent<TShiftState, int, TPoint, bool&>;
using TMouseWheelUpDownEvent = TEvent<TShiftState, TPoint, bool&>;
// MousePos (client coordinates), Handled: true keeps the pop-up menu away.
using TContextPopupEvent = TEvent<TPoint, bool&>;
// Source, X, Y, State, Accept.
using TDragOverEvent = TEvent<TObject*, int, int, TDragState, bool&>;
// Source (or Target), X, Y.
using TDragDropEvent = TEvent<TObject*, int, int>;
using TEndDragEvent = TEvent<TObject*, int, int>;
// The drag object a handler may provide.
using TStartDragEvent = TEvent<TObject*&>;
// NewWidth, NewHeight, Resize: false keeps the old size.
using TCanResizeEvent = TEvent<int&, int&, bool&>;

// ---------------------------------------------------------------------------
// Sub-objects of controls

class TControl;

// The smallest and largest size a control may take; 0 for no limit. A
// change puts the control back within the limits.
class TSizeConstraints : public TPersistent {
    VCL_CLASS(TSizeConstraints, TPersistent)

    explicit TSizeConstraints(TControl* AControl) : FControl(AControl) {}

    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int AValue);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int AValue);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int AValue);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int AValue);

    // AWidth and AHeight within the limits (a minimum wins over a smaller
    // maximum).
    void Apply(int& AWidth, int& AHeight) const;
    void Assign(const TPersistent& ASource) override;

private:
    void Changed();

    TControl* FControl;
    int FMaxHeight = 0;
    int FMaxWidth = 0;
    int FMinHeight = 0;
    int FMinWidth = 0;
};

// Space on each side: a control's Margins (used by the Align layout when
// its AlignWithMargins is on, 3 pixels by default) and a windowed
// control's Padding (inside it, around its aligned children, 0 by
// default).
class TMargins : public TPersistent {
    VCL_CLASS(TMargins, TPersistent)

    explicit TMargins(TControl* AControl, int ADefault = 3)
        : FControl(AControl), FLeft(ADefault), FTop(ADefault), FRight(ADefault), FBottom(ADefault) {}

    int Left() const { return FLeft; }
    void SetLeft(int AValue);
    int Top() const { return FTop; }
    void SetTop(int AValue);
    int Right() const { return FRight; }
    void SetRight(int AValue);
    int Bottom() const { return FBottom; }
    void SetBottom(int AValue);

    void Assign(const TPersistent& ASource) override;

private:
    void Changed();

    TControl* FControl;
    int FLeft;
    int FTop;
    int FRight;
    int FBottom;
};

class TPadding : public TMargins {
    VCL_CLASS(TPadding, TMargins)

    explicit TPadding(TControl* AControl) : TMargins(AControl, 0) {}
};

enum TControlCellAlign : std::uint8_t { ccaFill, ccaLeftTop, ccaRightBottom, ccaCenter };
VCL_ENUM_INFO(ControlCellAlignInfo, "TControlCellAlign",
              {ccaFill, "ccaFill"}, {ccaLeftTop, "ccaLeftTop"}, {ccaRightBottom, "ccaRightBottom"},
              {ccaCenter, "ccaCenter"});

// The space around a control that layouts keep free: Left, Top, Right,
// Bottom, each plus Around. The Align layout honours them; InnerBorder and
// the cell alignments are kept for the widget set.
class TControlBorderSpacing : public TPersistent {
    VCL_CLASS(TControlBorderSpacing, TPersistent)

    explicit TControlBorderSpacing(TControl* AControl) : FControl(AControl) {}

    int Left() const { return FLeft; }
    void SetLeft(int AValue);
    int Top() const { return FTop; }
    void SetTop(int AValue);
    int Right() const { return FRight; }
    void SetRight(int AValue);
    int Bottom() const { return FBottom; }
    void SetBottom(int AValue);
    int Around() const { return FAround; }
    void SetAround(int AValue);
    int InnerBorder() const { return FInnerBorder; }
    void SetInnerBorder(int AValue);
    TControlCellAlign CellAlignHorizontal() const { return FCellAlignHorizontal; }
    void SetCellAlignHorizontal(TControlCellAlign AValue);
    TControlCellAlign CellAlignVertical() const { return FCellAlignVertical; }
    void SetCellAlignVertical(TControlCellAlign AValue);

    // The space kept on each side: the side's own plus Around.
    int SpaceLeft() const { return FLeft + FAround; }
    int SpaceTop() const { return FTop + FAround; }
    int SpaceRight() const { return FRight + FAround; }
    int SpaceBottom() const { return FBottom + FAround; }

    void Assign(const TPersistent& ASource) override;

private:
    void Changed();

    TControl* FControl;
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
    int FAround = 0;
    int FInnerBorder = 0;
    TControlCellAlign FCellAlignHorizontal = ccaFill;
    TControlCellAlign FCellAlignVertical = ccaFill;
};

// Which side of its Control an anchor side refers to. For the left and
// right sides asrTop means the control's left edge and asrBottom its right
// edge.
enum TAnchorSideReference : std::uint8_t { asrTop, asrBottom, asrCenter };
VCL_ENUM_INFO(AnchorSideReferenceInfo, "TAnchorSideReference",
              {asrTop, "asrTop"}, {asrBottom, "asrBottom"}, {asrCenter, "asrCenter"});
inline constexpr TAnchorSideReference asrLeft = asrTop;
inline constexpr TAnchorSideReference asrRight = asrBottom;

// One side of a control tied to a side of another control (a sibling or
// the parent): with the side in Anchors, the anchor layout keeps it there,
// BorderSpacing apart. A destroyed Control leaves nullptr here.
class TAnchorSide : public TPersistent {
    VCL_CLASS(TAnchorSide, TPersistent)

    TAnchorSide(TControl* AOwner, TAnchorKind AKind) : FOwner(AOwner), FKind(AKind) {}

    TAnchorKind Kind() const { return FKind; }
    TControl* Control() const { return FControl; }
    void SetControl(TControl* AControl);
    TAnchorSideReference Side() const { return FSide; }
    void SetSide(TAnchorSideReference AValue);

    void Assign(const TPersistent& ASource) override;

private:
    friend class TControl;
    TControl* FOwner;
    TAnchorKind FKind;
    TControl* FControl = nullptr;
    TAnchorSideReference FSide = asrTop;
};

enum TChildControlResizeStyle : std::uint8_t {
    crsAnchorAligning, crsScaleChilds, crsHomogenousChildResize, crsHomogenousSpaceResize, crsSameSize
};
VCL_ENUM_INFO(ChildControlResizeStyleInfo, "TChildControlResizeStyle",
              {crsAnchorAligning, "crsAnchorAligning"}, {crsScaleChilds, "crsScaleChilds"},
              {crsHomogenousChildResize, "crsHomogenousChildResize"},
              {crsHomogenousSpaceResize, "crsHomogenousSpaceResize"}, {crsSameSize, "crsSameSize"});
enum TControlChildrenLayout : std::uint8_t {
    cclNone, cclLeftToRightThenTopToBottom, cclTopToBottomThenLeftToRight
};
VCL_ENUM_INFO(ControlChildrenLayoutInfo, "TControlChildrenLayout",
              {cclNone, "cclNone"}, {cclLeftToRightThenTopToBottom, "cclLeftToRightThenTopToBottom"},
              {cclTopToBottomThenLeftToRight, "cclTopToBottomThenLeftToRight"});

// How a windowed control spaces its children. The Align layout keeps at
// least LeftRightSpacing and TopBottomSpacing between the children and the
// control's border; the other settings are kept for the widget set.
class TControlChildSizing : public TPersistent {
    VCL_CLASS(TControlChildSizing, TPersistent)

    explicit TControlChildSizing(TControl* AControl) : FControl(AControl) {}

    int LeftRightSpacing() const { return FLeftRightSpacing; }
    void SetLeftRightSpacing(int AValue);
    int TopBottomSpacing() const { return FTopBottomSpacing; }
    void SetTopBottomSpacing(int AValue);
    int HorizontalSpacing() const { return FHorizontalSpacing; }
    void SetHorizontalSpacing(int AValue) { ChangeValue(FHorizontalSpacing, AValue); }
    int VerticalSpacing() const { return FVerticalSpacing; }
    void SetVerticalSpacing(int AValue) { ChangeValue(FVerticalSpacing, AValue); }
    TChildControlResizeStyle EnlargeHorizontal() const { return FEnlargeHorizontal; }
    void SetEnlargeHorizontal(TChildControlResizeStyle AValue) { FEnlargeHorizontal = AValue; }
    TChildControlResizeStyle EnlargeVertical() const { return FEnlargeVertical; }
    void SetEnlargeVertical(TChildControlResizeStyle AValue) { FEnlargeVertical = AValue; }
    TChildControlResizeStyle ShrinkHorizontal() const { return FShrinkHorizontal; }
    void SetShrinkHorizontal(TChildControlResizeStyle AValue) { FShrinkHorizontal = AValue; }
    TChildControlResizeStyle ShrinkVertical() const { return FShrinkVertical; }
    void SetShrinkVertical(TChildControlResizeStyle AValue) { FShrinkVertical = AValue; }
    TControlChildrenLayout Layout() const { return FLayout; }
    void SetLayout(TControlChildrenLayout AValue) { FLayout = AValue; }
    int ControlsPerLine() const { return FControlsPerLine; }
    void SetControlsPerLine(int AValue) { FControlsPerLine = AValue; }

    void Assign(const TPersistent& ASource) override;

private:
    void Changed();

    TControl* FControl;
    int FLeftRightSpacing = 0;
    int FTopBottomSpacing = 0;
    int FHorizontalSpacing = 0;
    int FVerticalSpacing = 0;
    TChildControlResizeStyle FEnlargeHorizontal = crsAnchorAligning;
    TChildControlResizeStyle FEnlargeVertical = crsAnchorAligning;
    TChildControlResizeStyle FShrinkHorizontal = crsAnchorAligning;
    TChildControlResizeStyle FShrinkVertical = crsAnchorAligning;
    TControlChildrenLayout FLayout = cclNone;
    int FControlsPerLine = 0;
};

// ---------------------------------------------------------------------------
// TControl

class TBasicAction;

class TControl : public TComponent {
    VCL_CLASS(TControl, TComponent)

    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // Bounds in pixels, relative to the parent's client area (a form's:
    // to the screen). A width or height below 0 is taken as 0, and every
    // size is kept within Constraints.
    int Left() const { return FLeft; }
    void SetLeft(int AValue) { SetBounds(AValue, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int AValue) { SetBounds(FLeft, AValue, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { SetBounds(FLeft, FTop, AValue, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int AValue) { SetBounds(FLeft, FTop, FWidth, AValue); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // The client area: the whole control, but for forms and bordered boxes.
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    void SetClientWidth(int AValue) { SetWidth(AValue + FWidth - ClientWidth()); }
    void SetClientHeight(int AValue) { SetHeight(AValue + FHeight - ClientHeight()); }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    // The bounds the control was last given other than by a layout (the
    // Align and anchor layouts move it without changing them). A
    // description stores each that differs from the bounds.
    int ExplicitLeft() const { return FExplicitLeft; }
    void SetExplicitLeft(int AValue) { FExplicitLeft = AValue; }
    int ExplicitTop() const { return FExplicitTop; }
    void SetExplicitTop(int AValue) { FExplicitTop = AValue; }
    int ExplicitWidth() const { return FExplicitWidth; }
    void SetExplicitWidth(int AValue) { FExplicitWidth = AValue; }
    int ExplicitHeight() const { return FExplicitHeight; }
    void SetExplicitHeight(int AValue) { FExplicitHeight = AValue; }
    // Constraints, Margins, BorderSpacing and the anchor sides are made on
    // first use: most controls keep them at their defaults, and a large
    // form holds tens of thousands of controls.
    TSizeConstraints* Constraints() const;
    void SetConstraints(const TSizeConstraints* AValue) { if (AValue) Constraints()->Assign(*AValue); }
    // Kept for the widget set; the model measures no text, so bounds stay
    // as given.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);

    // Texts: short strings (at most 255 characters; longer ones are cut).
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AValue);
    // While ParentShowHint is on, ShowHint follows the parent's; setting
    // ShowHint switches ParentShowHint off.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool AValue);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool AValue);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool AValue);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign AValue);
    // Anchors other than [akLeft, akTop] move or stretch the control with
    // its parent's client size (the anchor layout): a control anchored
    // left and right keeps both distances and stretches, one anchored right
    // only keeps its distance to the right edge, one anchored on neither
    // side keeps its centre in proportion; the same vertically. The
    // distances are those of the last bounds given other than by a layout.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors AValue);
    // With AlignWithMargins on, the Align layout keeps Margins free around
    // the control.
    bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool AValue);
    TMargins* Margins() const;
    void SetMargins(const TMargins* AValue) { if (AValue) Margins()->Assign(*AValue); }
    TControlBorderSpacing* BorderSpacing() const;
    void SetBorderSpacing(const TControlBorderSpacing* AValue) { if (AValue) BorderSpacing()->Assign(*AValue); }
    // The side AKind of the control tied to a side of another control.
    TAnchorSide* AnchorSide(TAnchorKind AKind) const;
    TAnchorSide* AnchorSideLeft() const { return AnchorSide(akLeft); }
    TAnchorSide* AnchorSideTop() const { return AnchorSide(akTop); }
    TAnchorSide* AnchorSideRight() const { return AnchorSide(akRight); }
    TAnchorSide* AnchorSideBottom() const { return AnchorSide(akBottom); }
    void SetAnchorSideLeft(const TAnchorSide* AValue) { if (AValue) AnchorSideLeft()->Assign(*AValue); }
    void SetAnchorSideTop(const TAnchorSide* AValue) { if (AValue) AnchorSideTop()->Assign(*AValue); }
    void SetAnchorSideRight(const TAnchorSide* AValue) { if (AValue) AnchorSideRight()->Assign(*AValue); }
    void SetAnchorSideBottom(const TAnchorSide* AValue) { if (AValue) AnchorSideBottom()->Assign(*AValue); }

    // While ParentColor is on, Color follows the parent's; setting Color
    // switches ParentColor off. Stored only when off.
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool AValue);

    // The control's font. While ParentFont is on it follows the parent's
    // font; changing it switches ParentFont off. Stored only when off.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* AFont) { if (AFont) FFont->Assign(*AFont); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool AValue);

    // Reading order; while ParentBiDiMode is on it follows the parent's.
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode AValue);
    bool ParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool AValue);

    // Kept for the widget set: the mouse cursor over the control, dragging
    // and the parts a visual style paints.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue);
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor AValue) { FDragCursor = AValue; }
    TDragKind DragKind() const { return FDragKind; }
    void SetDragKind(TDragKind AValue) { FDragKind = AValue; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode AValue) { FDragMode = AValue; }
    TStyleElements StyleElements() const { return FStyleElements; }
    void SetStyleElements(TStyleElements AValue) { FStyleElements = AValue; }

    // Help: the topic F1 asks for, by context number or by keyword.
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int AValue) { FHelpContext = AValue; }
    const std::string& HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const std::string& AValue) { FHelpKeyword = AValue; }
    THelpType HelpType() const { return FHelpType; }
    void SetHelpType(THelpType AValue) { FHelpType = AValue; }

    // The menu a right click opens. A destroyed menu leaves nullptr here.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* AMenu);

    // The action the control shows and runs: while linked, the control
    // takes the action's Caption, Hint, Enabled, Visible and HelpContext
    // whenever they change, stores them only where they differ, and a
    // click runs the action (unless OnClick is another handler). A
    // destroyed action leaves nullptr here.
    TBasicAction* Action() const { return FAction; }
    void SetAction(TBasicAction* AAction);
    // The linked action changed: takes its values (see Action).
    virtual void ActionChange(bool ACheckDefaults);

    TWinControl* Parent() const { return FParent; }
    // Moves the control into AParent's children (nullptr: out of any).
    // Raises EInvalidOperation when AParent is the control or inside it,
    // or when the tree would nest more than MaxControlNesting levels.
    void SetParent(TWinControl* AParent);

    TNotifyEvent OnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent& AEvent) { FOnClick = AEvent; }
    // What a click does: runs the action, or OnClick (buttons do more).
    virtual void Click();
    TNotifyEvent OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(const TNotifyEvent& AEvent) { FOnDblClick = AEvent; }
    virtual void DblClick();
    TNotifyEvent OnResize() const { return FOnResize; }
    void SetOnResize(const TNotifyEvent& AEvent) { FOnResize = AEvent; }
    TNotifyEvent OnChangeBounds() const { return FOnChangeBounds; }
    void SetOnChangeBounds(const TNotifyEvent& AEvent) { FOnChangeBounds = AEvent; }
    // Asked before each change of size once loaded; may change the size
    // or refuse it.
    TCanResizeEvent OnCanResize() const { return FOnCanResize; }
    void SetOnCanResize(const TCanResizeEvent& AEvent) { FOnCanResize = AEvent; }
    TContextPopupEvent OnContextPopup() const { return FOnContextPopup; }
    void SetOnContextPopup(const TContextPopupEvent& AEvent) { FOnContextPopup = AEvent; }

    // Mouse events, as the widget set reports them (client coordinates).
    TMouseEvent OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(const TMouseEvent& AEvent) { FOnMouseDown = AEvent; }
    TMouseEvent OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(const TMouseEvent& AEvent) { FOnMouseUp = AEvent; }
    TMouseMoveEvent OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(const TMouseMoveEvent& AEvent) { FOnMouseMove = AEvent; }
    TNotifyEvent OnMouseEnter() const { return FOnMouseEnter; }
    void SetOnMouseEnter(const TNotifyEvent& AEvent) { FOnMouseEnter = AEvent; }
    TNotifyEvent OnMouseLeave() const { return FOnMouseLeave; }
    void SetOnMouseLeave(const TNotifyEvent& AEvent) { FOnMouseLeave = AEvent; }
    TMouseWheelEvent OnMouseWheel() const { return FOnMouseWheel; }
    void SetOnMouseWheel(const TMouseWheelEvent& AEvent) { FOnMouseWheel = AEvent; }
    TMouseWheelUpDownEvent OnMouseWheelDown() const { return FOnMouseWheelDown; }
    void SetOnMouseWheelDown(const TMouseWheelUpDownEvent& AEvent) { FOnMouseWheelDown = AEvent; }
    TMouseWheelUpDownEvent OnMouseWheelUp() const { return FOnMouseWheelUp; }
    void SetOnMouseWheelUp(const TMouseWheelUpDownEvent& AEvent) { FOnMouseWheelUp = AEvent; }
    void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) { FOnMouseDown(this, AButton, AShift, X, Y); }
    void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) { FOnMouseUp(this, AButton, AShift, X, Y); }
    void MouseMove(TShiftState AShift, int X, int Y) { FOnMouseMove(this, AShift, X, Y); }

    // Drag and drop and docking events, kept and bound for the widget set.
    TDragDropEvent OnDragDrop() const { return FOnDragDrop; }
    void SetOnDragDrop(const TDragDropEvent& AEvent) { FOnDragDrop = AEvent; }
    TDragOverEvent OnDragOver() const { return FOnDragOver; }
    void SetOnDragOver(const TDragOverEvent& AEvent) { FOnDragOver = AEvent; }
    TEndDragEvent OnEndDrag() const { return FOnEndDrag; }
    void SetOnEndDrag(const TEndDragEvent& AEvent) { FOnEndDrag = AEvent; }
    TStartDragEvent OnStartDrag() const { return FOnStartDrag; }
    void SetOnStartDrag(const TStartDragEvent& AEvent) { FOnStartDrag = AEvent; }
    TEndDragEvent OnEndDock() const { return FOnEndDock; }
    void SetOnEndDock(const TEndDragEvent& AEvent) { FOnEndDock = AEvent; }
    TStartDragEvent OnStartDock() const { return FOnStartDock; }
    void SetOnStartDock(const TStartDragEvent& AEvent) { FOnStartDock = AEvent; }

    // The pop-up step of a right click at screen position X, Y: from this
    // control up through its parents, the first one whose PopupMenu is set
    // with AutoPopup on becomes the menu's PopupComponent; the menu's
    // OnPopup runs, then the widget set shows it. On the way, each
    // control's OnContextPopup runs first and may take the click (Handled);
    // false when it did or no control on the way has such a menu.
    bool ContextPopup(int X, int Y);

    // The native peer, while one exists.
    TWSPeer* Peer() const { return FPeer.get(); }
    bool HandleAllocated() const { return FPeer != nullptr; }
    // Creates the peer through the widget set (a windowed control then
    // its children's). The headless widget set creates none.
    virtual void HandleNeeded();
    // Destroys the peer (a windowed control its children's first).
    virtual void DestroyHandle();

    // Form descriptions store a control inside its parent.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    // Raises EReadError unless AParent is a TWinControl.
    void SetParentComponent(TComponent* AParent) override;
    void Loaded() override;

    // Layout parts: the BorderSpacing and, with AlignWithMargins, the
    // Margins that the Align layout keeps free around the control.
    TRect AlignSpace() const;
    // Anchor layout: the control's place for its parent's client size
    // AParentWidth x AParentHeight, from the distances last recorded.
    TRect AnchoredBounds(int AParentWidth, int AParentHeight) const;

protected:
    // Tells the peer, if there is one.
    void PeerChanged(TChange AChange) const
    {
        if (FPeer)
            FPeer->Changed(AChange);
    }
    // Hooks after a change has been stored and shown.
    virtual void CaptionChanged() {}
    virtual void FontChanged();
    virtual void BoundsChanged(bool /*ASizeChanged*/) {}
    // Copies the parent's font, colour, hint showing and reading order
    // where the Parent... flags are on.
    void UpdateParentFont();
    void UpdateParentColor();
    void UpdateParentShowHint();
    void UpdateParentBiDiMode();
    bool IsFontStored() const { return !FParentFont; }
    bool IsColorStored() const { return !FParentColor; }
    bool IsShowHintStored() const { return !FParentShowHint; }
    bool IsBiDiModeStored() const { return !FParentBiDiMode; }
    // An action-linked value is stored only where it differs.
    bool IsCaptionStored() const;
    bool IsHintStored() const;
    bool IsEnabledStored() const;
    bool IsVisibleStored() const;
    bool IsHelpContextStored() const;
    // An explicit bound is stored where it differs from the bound and the
    // class stores that bound at all (a notebook's pages do not).
    bool IsExplicitLeftStored() const { return FExplicitLeft != FLeft && IsBoundStored("Left"); }
    bool IsExplicitTopStored() const { return FExplicitTop != FTop && IsBoundStored("Top"); }
    bool IsExplicitWidthStored() const { return FExplicitWidth != FWidth && IsBoundStored("Width"); }
    bool IsExplicitHeightStored() const { return FExplicitHeight != FHeight && IsBoundStored("Height"); }
    bool IsBoundStored(const char* AName) const;
    // A control's client size is read (Lazarus stores it for containers)
    // but never written: Width and Height say it.
    bool IsClientBoundStored() const { return false; }
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void SetPeer(std::unique_ptr<TWSPeer> APeer) { FPeer = std::move(APeer); }
    // Sub-objects changed: the layouts run again.
    virtual void LayoutChanged();
    // Records the current bounds as the explicit ones and the anchor
    // distances to the parent's client size (its DesignSize while loading).
    void UpdateAnchorRules();

private:
    friend class TWinControl;
    friend class TCustomForm;
    friend class TSizeConstraints;
    friend class TMargins;
    friend class TControlBorderSpacing;
    friend class TAnchorSide;
    friend class TControlChildSizing;

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FExplicitLeft = 0;
    int FExplicitTop = 0;
    int FExplicitWidth = 0;
    int FExplicitHeight = 0;
    // Anchor layout: the bounds and the parent's client size they were
    // given for.
    TRect FAnchorBounds;
    TPoint FAnchorParentSize;
    bool FAnchorRulesSet = false;
    bool FAnchoring = false;  // the anchor layout is moving the control
    std::string FCaption;
    std::string FHint;
    std::string FHelpKeyword;
    TColor FColor = clBtnFace;
    TAlign FAlign = alNone;
    TAnchors FAnchors = DefaultAnchors;
    TBiDiMode FBiDiMode = bdLeftToRight;
    TCursor FCursor = crDefault;
    TCursor FDragCursor = crDrag;
    TDragKind FDragKind = dkDrag;
    TDragMode FDragMode = dmManual;
    THelpType FHelpType = htContext;
    TStyleElements FStyleElements = AllStyleElements;
    int FHelpContext = 0;
    bool FShowHint = false;
    bool FParentShowHint = true;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FParentColor = true;
    bool FParentBiDiMode = true;
    bool FAutoSize = false;
    bool FAlignWithMargins = false;
    bool FIsWinControl = false;     // which of the parent's lists holds it
    bool FFollowingParent = false;  // a value is being copied from the parent
    std::unique_ptr<TFont> FFont;
    // Made on first use (nullptr: at their defaults).
    mutable std::unique_ptr<TSizeConstraints> FConstraints;
    mutable std::unique_ptr<TMargins> FMargins;
    mutable std::unique_ptr<TControlBorderSpacing> FBorderSpacing;
    mutable std::unique_ptr<TAnchorSide> FAnchorSides[4];
    TPopupMenu* FPopupMenu = nullptr;
    TBasicAction* FAction = nullptr;
    TWinControl* FParent = nullptr;
    std::unique_ptr<TWSPeer> FPeer;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TNotifyEvent FOnResize;
    TNotifyEvent FOnChangeBounds;
    TCanResizeEvent FOnCanResize;
    TContextPopupEvent FOnContextPopup;
    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseUp;
    TMouseMoveEvent FOnMouseMove;
    TNotifyEvent FOnMouseEnter;
    TNotifyEvent FOnMouseLeave;
    TMouseWheelEvent FOnMouseWheel;
    TMouseWheelUpDownEvent FOnMouseWheelDown;
    TMouseWheelUpDownEvent FOnMouseWheelUp;
    TDragDropEvent FOnDragDrop;
    TDragOverEvent FOnDragOver;
    TEndDragEvent FOnEndDrag;
    TStartDragEvent FOnStartDrag;
    TEndDragEvent FOnEndDock;
    TStartDragEvent FOnStartDock;
};

// ---------------------------------------------------------------------------
// TWinControl

class TWinControl : public TControl {
    VCL_CLASS(TWinControl, TControl)

    explicit TWinControl(TComponent* AOwner);
    // Destroys the components it owns and orphans the remaining children
    // (their owner destroys them).
    ~TWinControl() override;

    // Children: the non-windowed ones first, then the windowed ones, each
    // in the order they were inserted. Controls raises EListError.
    int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
    TControl* Controls(int AIndex) const;
    // True when AControl is this control or lies anywhere inside it.
    bool ContainsControl(const TControl* AControl) const;
    // Used by SetParent; inserting and removing from the end is cheap.
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);

    // Place in the parent's tab order from 0; -1 without a parent. Setting
    // it moves the control there (clipped); while a description is read
    // the value is kept and the parent orders its children once loaded.
    int TabOrder() const { return FParent ? FTabIndex : -1; }
    void SetTabOrder(int AValue);
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    // Whether Tab stops at the control (kept for the widget set).
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool AValue);

    // Kept for the widget set: the classic 3D look (following the
    // parent's while ParentCtl3D is on), double buffering, whether the
    // parent's background shows through, and the input method.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool AValue);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool AValue);
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool AValue) { FDoubleBuffered = AValue; }
    bool ParentDoubleBuffered() const { return FParentDoubleBuffered; }
    void SetParentDoubleBuffered(bool AValue) { FParentDoubleBuffered = AValue; }
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool AValue);
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode AValue) { FImeMode = AValue; }
    const std::string& ImeName() const { return FImeName; }
    void SetImeName(const std::string& AValue) { FImeName = AValue; }

    // Space inside the control kept free around its aligned children.
    // Both made on first use, as a control's Constraints are.
    TPadding* Padding() const;
    void SetPadding(const TPadding* AValue) { if (AValue) Padding()->Assign(*AValue); }
    TControlChildSizing* ChildSizing() const;
    void SetChildSizing(const TControlChildSizing* AValue) { if (AValue) ChildSizing()->Assign(*AValue); }
    // The client size the children's anchors were designed for, as a
    // description stores it: (width height), or empty when none was read.
    std::vector<std::int64_t> DesignSize() const { return FDesignSize; }
    void SetDesignSize(const std::vector<std::int64_t>& AValue);

    // Align layout. Children with an Align take their place in the
    // rectangle AlignRect gives, less the Padding, in Delphi's order: top,
    // bottom, left, right, client; within a kind by position (top edge for
    // alTop, bottom edge for alBottom, ...), each keeping its AlignSpace
    // free, and from the border of that rectangle at least the ChildSizing
    // spacing (the larger of the two counts). Invisible children and
    // alCustom take no place. Then the anchor layout places the children
    // without Align. It runs whenever something it depends on changes,
    // except while the control is loading or its alignment is disabled.
    virtual TRect AlignRect() const { return ClientRect(); }
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();

    // Keys, as the widget set reports them: the form sees each first when
    // its KeyPreview is on, then this control's handler. True when a
    // handler took the key (set it to 0).
    bool DoKeyDown(std::uint16_t& AKey, TShiftState AShift);
    bool DoKeyUp(std::uint16_t& AKey, TShiftState AShift);
    bool DoKeyPress(char32_t& AKey);
    // The focus arrived or left.
    void DoEnter() { FOnEnter(this); }
    void DoExit() { FOnExit(this); }
    TKeyEvent OnKeyDown() const { return FOnKeyDown; }
    void SetOnKeyDown(const TKeyEvent& AEvent) { FOnKeyDown = AEvent; }
    TKeyEvent OnKeyUp() const { return FOnKeyUp; }
    void SetOnKeyUp(const TKeyEvent& AEvent) { FOnKeyUp = AEvent; }
    TKeyPressEvent OnKeyPress() const { return FOnKeyPress; }
    void SetOnKeyPress(const TKeyPressEvent& AEvent) { FOnKeyPress = AEvent; }
    TUTF8KeyPressEvent OnUTF8KeyPress() const { return FOnUTF8KeyPress; }
    void SetOnUTF8KeyPress(const TUTF8KeyPressEvent& AEvent) { FOnUTF8KeyPress = AEvent; }
    TNotifyEvent OnEnter() const { return FOnEnter; }
    void SetOnEnter(const TNotifyEvent& AEvent) { FOnEnter = AEvent; }
    TNotifyEvent OnExit() const { return FOnExit; }
    void SetOnExit(const TNotifyEvent& AEvent) { FOnExit = AEvent; }

    void HandleNeeded() override;
    void DestroyHandle() override;
    // Children owned by ARoot, in Controls order.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;
    // Moves the child AChild to place AOrder among the children of its
    // kind (windowed or not), clipped to their number.
    void SetChildOrder(TComponent* AChild, int AOrder) override;
    void Loaded() override;

protected:
    // A child arrived or left (after the lists were updated).
    virtual void ChildInserted(TControl& /*AControl*/) {}
    virtual void ChildRemoved(TControl& /*AControl*/) {}
    void FontChanged() override;
    void BoundsChanged(bool ASizeChanged) override;
    void LayoutChanged() override;
    // Moves the windowed child AChild just before ABefore (nullptr: to the
    // end) among the windowed children; tab order is not changed.
    void MoveWinControlBefore(TWinControl* AChild, TWinControl* ABefore);
    // Set by destructors of containers: children leaving cause no layout.
    // The tab lists of this control and of the windowed controls it owns,
    // all freed with it, are no longer kept in order: a child leaving one
    // costs the same wherever it stands in the tab order. The owned ones
    // are not visited: each asks its owner when a child leaves it
    // (TabListDying), so that a form freeing thousands of controls makes
    // no extra pass over them.
    void BeginDestroyChildren();
    void UpdateParentCtl3D();

private:
    friend class TControl;
    void AlignControls();
    void AnchorControls();
    void RenumberTabs(std::size_t AFrom);
    // Whether FTabList goes with this control or with its owner, so that
    // a child leaving it need not keep it in order.
    bool TabListDying() const;
    void FixupTabList();

    std::vector<TControl*> FControls;        // non-windowed children
    std::vector<TWinControl*> FWinControls;  // windowed children
    std::vector<TWinControl*> FTabList;
    std::vector<std::int64_t> FDesignSize;
    mutable std::unique_ptr<TPadding> FPadding;
    mutable std::unique_ptr<TControlChildSizing> FChildSizing;
    std::string FImeName;
    int FTabIndex = 0;          // place in the parent's FTabList
    int FStoredTabOrder = -1;   // TabOrder read from a description
    int FAlignLevel = 0;
    TImeMode FImeMode = imDontCare;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FDoubleBuffered = false;
    bool FParentDoubleBuffered = true;
    bool FParentBackground = true;
    bool FAligning = false;
    bool FDestroyingChildren = false;
    bool FTabListDying = false;  // being freed: no tab order kept
    TKeyEvent FOnKeyDown;
    TKeyEvent FOnKeyUp;
    TKeyPressEvent FOnKeyPress;
    TUTF8KeyPressEvent FOnUTF8KeyPress;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
};

class TGraphicControl : public TControl {
    VCL_CLASS(TGraphicControl, TControl)
    using TControl::TControl;
};

class TCustomControl : public TWinControl {
    VCL_CLASS(TCustomControl, TWinControl)
    using TWinControl::TWinControl;
};

// ---------------------------------------------------------------------------
// Rows that publish, in a control's class table, the properties and events
// of TControl and TWinControl that nearly every control publishes.

// Layout, reading order, dragging and hints.
#define VCL_PUBLISH_CONTROL()                                                                    \
    VCL_PUBLISH(AlignWithMargins) VCL_PUBLISH(Anchors) VCL_PUBLISH(BiDiMode) VCL_PUBLISH(BorderSpacing) \
    VCL_PUBLISH(Constraints) VCL_PUBLISH(DragCursor) VCL_PUBLISH(DragKind) VCL_PUBLISH(DragMode)          \
    VCL_PUBLISH(Margins) VCL_PUBLISH(ParentBiDiMode) VCL_PUBLISH(ParentShowHint) VCL_PUBLISH(StyleElements)
// The look and the input method of a windowed control.
#define VCL_PUBLISH_WINCONTROL()                                                                 \
    VCL_PUBLISH(ClientHeight) VCL_PUBLISH(ClientWidth) VCL_PUBLISH(Ctl3D) VCL_PUBLISH(DoubleBuffered) VCL_PUBLISH(ParentCtl3D) VCL_PUBLISH(ParentDoubleBuffered)
// Mouse, drag and docking events (OnClick is published on its own).
#define VCL_PUBLISH_MOUSE_EVENTS()                                                               \
    VCL_PUBLISH(OnContextPopup) VCL_PUBLISH(OnDblClick) VCL_PUBLISH(OnDragDrop) VCL_PUBLISH(OnDragOver) \
    VCL_PUBLISH(OnEndDock) VCL_PUBLISH(OnEndDrag) VCL_PUBLISH(OnMouseDown) VCL_PUBLISH(OnMouseEnter)     \
    VCL_PUBLISH(OnMouseLeave) VCL_PUBLISH(OnMouseMove) VCL_PUBLISH(OnMouseUp) VCL_PUBLISH(OnMouseWheel)   \
    VCL_PUBLISH(OnMouseWheelDown) VCL_PUBLISH(OnMouseWheelUp) VCL_PUBLISH(OnStartDock)                    \
    VCL_PUBLISH(OnStartDrag)
// Focus and key events of a windowed control.
#define VCL_PUBLISH_KEY_EVENTS()                                                                 \
    VCL_PUBLISH(OnEnter) VCL_PUBLISH(OnExit) VCL_PUBLISH(OnKeyDown) VCL_PUBLISH(OnKeyPress)             \
    VCL_PUBLISH(OnKeyUp) VCL_PUBLISH(OnUTF8KeyPress)

// The form AControl lies on (AControl itself when it is one), or nullptr.
TCustomForm* GetParentForm(const TControl* AControl);

// Registers the classes of this unit (safe to call twice).
void RegisterControls();

}  // namespace vcl
