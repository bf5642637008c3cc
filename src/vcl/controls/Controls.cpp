// Controls: TControl, TWinControl, their sub-objects and the layouts.
//
//   sub-objects   constraints, margins, border spacing, anchor sides,
//                 child sizing
//   TControl      bounds, texts, font, colour, parent flags, actions,
//                 pop-up step, parent, peer
//   TWinControl   children lists, tab order, keys, Align and anchor layout,
//                 peers of children
#include "vcl/controls/Controls.h"

#include <algorithm>
#include <climits>

#include "vcl/controls/ActnList.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Sub-objects

VCL_BEGIN_CLASS(TSizeConstraints)
    VCL_PROP_INT_D(MaxHeight, 0)
    VCL_PROP_INT_D(MaxWidth, 0)
    VCL_PROP_INT_D(MinHeight, 0)
    VCL_PROP_INT_D(MinWidth, 0)
VCL_END_CLASS()

void TSizeConstraints::SetMaxHeight(int AValue)
{
    // Negative input becomes 0, which Apply reads as "no maximum". Setting -5 over a stored 0
    // therefore counts as no change and leaves the control alone.
    if (ChangeValue(FMaxHeight, std::max(AValue, 0)))
        Changed();
}

void TSizeConstraints::SetMaxWidth(int AValue)
{
    if (ChangeValue(FMaxWidth, std::max(AValue, 0)))
        Changed();
}

void TSizeConstraints::SetMinHeight(int AValue)
{
    if (ChangeValue(FMinHeight, std::max(AValue, 0)))
        Changed();
}

void TSizeConstraints::SetMinWidth(int AValue)
{
    if (ChangeValue(FMinWidth, std::max(AValue, 0)))
        Changed();
}

// The maximum is applied before the minimum, so the minimum wins when the two conflict: with
// MaxWidth 50 and MinWidth 80, a width of 60 is first cut to 50 and then raised to 80. A maximum
// of 0 sets no limit, and a minimum of 0 leaves sizes of 0 and up as they are.
void TSizeConstraints::Apply(int& AWidth, int& AHeight) const
{
    if (FMaxWidth > 0)
        AWidth = std::min(AWidth, FMaxWidth);
    if (FMaxHeight > 0)
        AHeight = std::min(AHeight, FMaxHeight);
    AWidth = std::max(AWidth, FMinWidth);
    AHeight = std::max(AHeight, FMinHeight);
}

// The fields are copied directly instead of through the setters, so the control is refitted once,
// with all four limits in place, and not against a half-copied mixture.
void TSizeConstraints::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TSizeConstraints*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FMaxHeight = source->FMaxHeight;
    FMaxWidth = source->FMaxWidth;
    FMinHeight = source->FMinHeight;
    FMinWidth = source->FMinWidth;
    Changed();
}

// Hands the control its own current bounds again, so that SetBounds runs them through Apply with
// the new limits. If the size already fits, nothing moves.
void TSizeConstraints::Changed()
{
    if (FControl)
        FControl->SetBounds(FControl->FLeft, FControl->FTop, FControl->FWidth, FControl->FHeight);
}

VCL_BEGIN_CLASS(TMargins)
    VCL_PROP_INT_D(Left, 3)
    VCL_PROP_INT_D(Top, 3)
    VCL_PROP_INT_D(Right, 3)
    VCL_PROP_INT_D(Bottom, 3)
VCL_END_CLASS()

VCL_BEGIN_CLASS(TPadding)
    VCL_PUBLISH_D(Left, 0)
    VCL_PUBLISH_D(Top, 0)
    VCL_PUBLISH_D(Right, 0)
    VCL_PUBLISH_D(Bottom, 0)
VCL_END_CLASS()

void TMargins::SetLeft(int AValue)
{
    if (ChangeValue(FLeft, AValue))
        Changed();
}

void TMargins::SetTop(int AValue)
{
    if (ChangeValue(FTop, AValue))
        Changed();
}

void TMargins::SetRight(int AValue)
{
    if (ChangeValue(FRight, AValue))
        Changed();
}

void TMargins::SetBottom(int AValue)
{
    if (ChangeValue(FBottom, AValue))
        Changed();
}

// Copies all four sides before the single Changed call, so the parent lays out once and never with
// a mix of old and new sides.
void TMargins::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TMargins*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FLeft = source->FLeft;
    FTop = source->FTop;
    FRight = source->FRight;
    FBottom = source->FBottom;
    Changed();
}

// The margins hold no layout logic of their own. They take effect when the layout asks AlignSpace,
// so a change only has to start a new layout.
void TMargins::Changed()
{
    if (FControl)
        FControl->LayoutChanged();
}

VCL_BEGIN_CLASS(TControlBorderSpacing)
    VCL_PROP_INT_D(Left, 0)
    VCL_PROP_INT_D(Top, 0)
    VCL_PROP_INT_D(Right, 0)
    VCL_PROP_INT_D(Bottom, 0)
    VCL_PROP_INT_D(Around, 0)
    VCL_PROP_INT_D(InnerBorder, 0)
    VCL_PROP_ENUM(CellAlignHorizontal, ControlCellAlignInfo, ccaFill)
    VCL_PROP_ENUM(CellAlignVertical, ControlCellAlignInfo, ccaFill)
VCL_END_CLASS()

void TControlBorderSpacing::SetLeft(int AValue)
{
    if (ChangeValue(FLeft, AValue))
        Changed();
}

void TControlBorderSpacing::SetTop(int AValue)
{
    if (ChangeValue(FTop, AValue))
        Changed();
}

void TControlBorderSpacing::SetRight(int AValue)
{
    if (ChangeValue(FRight, AValue))
        Changed();
}

void TControlBorderSpacing::SetBottom(int AValue)
{
    if (ChangeValue(FBottom, AValue))
        Changed();
}

void TControlBorderSpacing::SetAround(int AValue)
{
    if (ChangeValue(FAround, AValue))
        Changed();
}

void TControlBorderSpacing::SetInnerBorder(int AValue)
{
    if (ChangeValue(FInnerBorder, AValue))
        Changed();
}

void TControlBorderSpacing::SetCellAlignHorizontal(TControlCellAlign AValue)
{
    if (ChangeValue(FCellAlignHorizontal, AValue))
        Changed();
}

void TControlBorderSpacing::SetCellAlignVertical(TControlCellAlign AValue)
{
    if (ChangeValue(FCellAlignVertical, AValue))
        Changed();
}

// As with the margins, the fields are copied directly and one layout follows the last of them.
void TControlBorderSpacing::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TControlBorderSpacing*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FLeft = source->FLeft;
    FTop = source->FTop;
    FRight = source->FRight;
    FBottom = source->FBottom;
    FAround = source->FAround;
    FInnerBorder = source->FInnerBorder;
    FCellAlignHorizontal = source->FCellAlignHorizontal;
    FCellAlignVertical = source->FCellAlignVertical;
    Changed();
}

void TControlBorderSpacing::Changed()
{
    if (FControl)
        FControl->LayoutChanged();
}

VCL_BEGIN_CLASS(TAnchorSide)
    VCL_PROP_COMP(Control, TControl)
    VCL_PROP_ENUM(Side, AnchorSideReferenceInfo, asrTop)
VCL_END_CLASS()

void TAnchorSide::SetControl(TControl* AControl)
{
    // Setting the same target again must not start a layout.
    if (AControl == FControl)
        return;
    // NOTE: the old control stays linked for free notification; it may
    // serve another reference between the two.
    FControl = AControl == FOwner ? nullptr : AControl;
    // Registers for the target's destruction, so that TControl::Notification can null this link
    // before it dangles. A control named as its own target has already been turned into null,
    // since it cannot be placed relative to itself.
    if (FControl)
        FControl->FreeNotification(FOwner);
    FOwner->LayoutChanged();
}

void TAnchorSide::SetSide(TAnchorSideReference AValue)
{
    if (ChangeValue(FSide, AValue))
        FOwner->LayoutChanged();
}

// This one goes through the setters, unlike the other Assign methods here: SetControl has to
// register the free notification and refuse the owner as its own target, which a plain copy of the
// pointer would skip.
void TAnchorSide::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TAnchorSide*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    SetControl(source->FControl);
    SetSide(source->FSide);
}

VCL_BEGIN_CLASS(TControlChildSizing)
    VCL_PROP_INT_D(LeftRightSpacing, 0)
    VCL_PROP_INT_D(TopBottomSpacing, 0)
    VCL_PROP_INT_D(HorizontalSpacing, 0)
    VCL_PROP_INT_D(VerticalSpacing, 0)
    VCL_PROP_ENUM(EnlargeHorizontal, ChildControlResizeStyleInfo, crsAnchorAligning)
    VCL_PROP_ENUM(EnlargeVertical, ChildControlResizeStyleInfo, crsAnchorAligning)
    VCL_PROP_ENUM(ShrinkHorizontal, ChildControlResizeStyleInfo, crsAnchorAligning)
    VCL_PROP_ENUM(ShrinkVertical, ChildControlResizeStyleInfo, crsAnchorAligning)
    VCL_PROP_ENUM(Layout, ControlChildrenLayoutInfo, cclNone)
    VCL_PROP_INT_D(ControlsPerLine, 0)
VCL_END_CLASS()

void TControlChildSizing::SetLeftRightSpacing(int AValue)
{
    if (ChangeValue(FLeftRightSpacing, AValue))
        Changed();
}

void TControlChildSizing::SetTopBottomSpacing(int AValue)
{
    if (ChangeValue(FTopBottomSpacing, AValue))
        Changed();
}

// Fields are copied directly and Changed runs once at the end, so the ten values reach the layout
// together.
void TControlChildSizing::Assign(const TPersistent& ASource)
{
    const auto* source = dynamic_cast<const TControlChildSizing*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FLeftRightSpacing = source->FLeftRightSpacing;
    FTopBottomSpacing = source->FTopBottomSpacing;
    FHorizontalSpacing = source->FHorizontalSpacing;
    FVerticalSpacing = source->FVerticalSpacing;
    FEnlargeHorizontal = source->FEnlargeHorizontal;
    FEnlargeVertical = source->FEnlargeVertical;
    FShrinkHorizontal = source->FShrinkHorizontal;
    FShrinkVertical = source->FShrinkVertical;
    FLayout = source->FLayout;
    FControlsPerLine = source->FControlsPerLine;
    Changed();
}

void TControlChildSizing::Changed()
{
    if (FControl)
        FControl->LayoutChanged();
}

// ---------------------------------------------------------------------------
// TControl

VCL_BEGIN_CLASS(TControl)
    VCL_PROP_INT(Left)
    VCL_PROP_INT(Top)
    VCL_PROP_INT(Width)
    VCL_PROP_INT(Height)
    VCL_PROP_IDENT(Cursor, CursorInfo, crDefault)
    VCL_PROP_STR_STORED(Hint, IsHintStored)
    VCL_PROP_ENUM(HelpType, HelpTypeInfo, htContext)
    VCL_PROP_STR(HelpKeyword)
    VCL_DETAIL_ORD(HelpContext, Integer, nullptr, true, 0, VCL_DETAIL_STORED(IsHelpContextStored))
    VCL_PROP_INT_STORED(ExplicitLeft, IsExplicitLeftStored)
    VCL_PROP_INT_STORED(ExplicitTop, IsExplicitTopStored)
    VCL_PROP_INT_STORED(ExplicitWidth, IsExplicitWidthStored)
    VCL_PROP_INT_STORED(ExplicitHeight, IsExplicitHeightStored)
    VCL_PROP_OBJ(AnchorSideLeft)
    VCL_PROP_OBJ(AnchorSideTop)
    VCL_PROP_OBJ(AnchorSideRight)
    VCL_PROP_OBJ(AnchorSideBottom)
VCL_PUBLIC()
    VCL_PROP_COMP(Action, TBasicAction)
    VCL_PROP_ENUM(Align, AlignInfo, alNone)
    VCL_PROP_BOOL(AlignWithMargins, false)
    VCL_PROP_SET_D(Anchors, AnchorKindInfo, DefaultAnchors.Bits())
    VCL_PROP_BOOL(AutoSize, false)
    VCL_DETAIL_ORD(BiDiMode, Enumeration, &BiDiModeInfo, true, bdLeftToRight, VCL_DETAIL_STORED(IsBiDiModeStored))
    VCL_PROP_OBJ(BorderSpacing)
    VCL_PROP_STR_STORED(Caption, IsCaptionStored)
    VCL_PROP_INT_STORED(ClientHeight, IsClientBoundStored)
    VCL_PROP_INT_STORED(ClientWidth, IsClientBoundStored)
    VCL_DETAIL_ORD(Color, Integer, &ColorInfo, true, clBtnFace, VCL_DETAIL_STORED(IsColorStored))
    VCL_PROP_OBJ(Constraints)
    VCL_PROP_IDENT(DragCursor, CursorInfo, crDrag)
    VCL_PROP_ENUM(DragKind, DragKindInfo, dkDrag)
    VCL_PROP_ENUM(DragMode, DragModeInfo, dmManual)
    VCL_PROP_BOOL_STORED(Enabled, true, IsEnabledStored)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_OBJ(Margins)
    VCL_PROP_BOOL(ParentBiDiMode, true)
    VCL_PROP_BOOL(ParentColor, true)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_BOOL(ParentShowHint, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL_STORED(ShowHint, false, IsShowHintStored)
    VCL_PROP_SET_D(StyleElements, StyleElementInfo, AllStyleElements.Bits())
    VCL_PROP_BOOL_STORED(Visible, true, IsVisibleStored)
    VCL_PROP_EVENT(OnCanResize)
    VCL_PROP_EVENT(OnChangeBounds)
    VCL_PROP_EVENT(OnClick)
    VCL_PROP_EVENT(OnContextPopup)
    VCL_PROP_EVENT(OnDblClick)
    VCL_PROP_EVENT(OnDragDrop)
    VCL_PROP_EVENT(OnDragOver)
    VCL_PROP_EVENT(OnEndDock)
    VCL_PROP_EVENT(OnEndDrag)
    VCL_PROP_EVENT(OnMouseDown)
    VCL_PROP_EVENT(OnMouseEnter)
    VCL_PROP_EVENT(OnMouseLeave)
    VCL_PROP_EVENT(OnMouseMove)
    VCL_PROP_EVENT(OnMouseUp)
    VCL_PROP_EVENT(OnMouseWheel)
    VCL_PROP_EVENT(OnMouseWheelDown)
    VCL_PROP_EVENT(OnMouseWheelUp)
    VCL_PROP_EVENT(OnResize)
    VCL_PROP_EVENT(OnStartDock)
    VCL_PROP_EVENT(OnStartDrag)
VCL_END_CLASS()
VCL_REGISTER(TControl);

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Edits made on the font object itself reach the control through this callback, and
    // FontChanged then decides whether ParentFont still holds. Capturing this works because the
    // control owns the font.
    FFont->OnChange = [this] { FontChanged(); };
}

// Created on first request, which is why the getter is const yet allocates. Code inside the class
// tests FConstraints directly, so controls that never had limits set don't pay for the object.
TSizeConstraints* TControl::Constraints() const
{
    if (!FConstraints)
        FConstraints = std::make_unique<TSizeConstraints>(const_cast<TControl*>(this));
    return FConstraints.get();
}

// Also created on demand. Calling this instead of testing FMargins yields the default margins even
// when nobody has touched them; AlignSpace depends on that.
TMargins* TControl::Margins() const
{
    if (!FMargins)
        FMargins = std::make_unique<TMargins>(const_cast<TControl*>(this));
    return FMargins.get();
}

TControlBorderSpacing* TControl::BorderSpacing() const
{
    if (!FBorderSpacing)
        FBorderSpacing = std::make_unique<TControlBorderSpacing>(const_cast<TControl*>(this));
    return FBorderSpacing.get();
}

// One slot per anchor kind, filled on first request. Code that walks FAnchorSides must expect null
// entries, as Notification does.
TAnchorSide* TControl::AnchorSide(TAnchorKind AKind) const
{
    std::unique_ptr<TAnchorSide>& side = FAnchorSides[AKind];
    if (!side)
        side = std::make_unique<TAnchorSide>(const_cast<TControl*>(this), AKind);
    return side.get();
}

// The action goes first because its registered callback captures this and must not run on a
// half-destroyed control.
TControl::~TControl()
{
    if (FAction)
        FAction->UnRegisterChanges(this);
    FPeer.reset();
    // A windowed control has already left its parent in ~TWinControl, so FParent is null here for
    // it. That matters because RemoveControl casts by FIsWinControl, and by now the TWinControl
    // part no longer exists.
    if (FParent)
        FParent->RemoveControl(this);
}

// Bounds changes from users, from constraints and from the layouts all pass through here. The
// order is: limit the size, ask OnCanResize, store, record the anchor reference, update the peer,
// lay out the children, fire the events, and last let the parent realign.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (FConstraints)
        FConstraints->Apply(AWidth, AHeight);
    // True when a layout is placing the control. Such bounds must not become the new anchor
    // reference, or each parent resize would build on the rounded result of the one before.
    const bool byLayout = FAnchoring || (FParent && FParent->FAligning);
    // The handler receives the new size by reference and may edit it or refuse it. It is not asked
    // for pure moves, nor while loading.
    if ((AWidth != FWidth || AHeight != FHeight) && FOnCanResize && !Loading()) {
        bool resize = true;
        FOnCanResize(this, AWidth, AHeight, resize);
        // A refusal keeps the old size only; a new position in the same call still goes ahead.
        if (!resize) {
            AWidth = FWidth;
            AHeight = FHeight;
        }
        // The handler may have written anything into the two sizes, so the lower bound and the
        // constraints are applied a second time.
        AWidth = std::max(AWidth, 0);
        AHeight = std::max(AHeight, 0);
        if (FConstraints)
            FConstraints->Apply(AWidth, AHeight);
    }
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
        // Even without a move, an explicit call confirms the present place, so the anchors are
        // measured afresh against the parent's present size.
        if (!byLayout)
            UpdateAnchorRules();
        return;
    }
    const bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Has to follow the assignments above, because UpdateAnchorRules reads the stored fields.
    if (!byLayout)
        UpdateAnchorRules();
    // The peer is moved first and BoundsChanged then lays out the children, so OnResize and
    // OnChangeBounds handlers see the finished arrangement.
    PeerChanged(TChange::Bounds);
    BoundsChanged(sized);
    if (!Loading()) {
        if (sized)
            FOnResize(this);
        FOnChangeBounds(this);
    }
    // An aligned control that moves or grows on its own is put back in
    // its place by the parent's layout.
    if (FParent && FAlign != alNone && !FParent->FAligning)
        FParent->Realign();
}

// Records the reference that AnchoredBounds later scales from: the control's bounds together with
// the parent size they belong to. The two must be taken at the same moment, or the distance to the
// far edges would be wrong.
void TControl::UpdateAnchorRules()
{
    FExplicitLeft = FLeft;
    FExplicitTop = FTop;
    FExplicitWidth = FWidth;
    FExplicitHeight = FHeight;
    FAnchorBounds = BoundsRect();
    // Without a parent there is no size to measure against. The flag then makes AnchorControls
    // leave the control alone until InsertControl records new rules.
    FAnchorRulesSet = FParent != nullptr;
    if (!FParent)
        return;
    // While the parent loads, its client size may not be the one the children were designed for,
    // so a complete DesignSize is used instead. With a design width of 400 and an actual width of
    // 500, a control anchored only on the right then moves 100 to the right when the layout runs.
    const std::vector<std::int64_t>& design = FParent->FDesignSize;
    if (FParent->Loading() && design.size() == 2)
        FAnchorParentSize = {static_cast<int>(design[0]), static_cast<int>(design[1])};
    else
        FAnchorParentSize = {FParent->ClientWidth(), FParent->ClientHeight()};
}

// Works out where the control belongs for a given parent size. It starts from the recorded bounds
// and not from the current ones, so shrinking the parent and growing it back returns the control
// to exactly the same place.
TRect TControl::AnchoredBounds(int AParentWidth, int AParentHeight) const
{
    const TRect& from = FAnchorBounds;
    TRect to = from;
    const int dx = AParentWidth - FAnchorParentSize.X;
    const int dy = AParentHeight - FAnchorParentSize.Y;
    // Places one axis; the call for each axis passes its own pair of anchors. Take a control from
    // 300 to 380 in a parent that grows from 400 to 500. Anchored at both ends it becomes 300 to
    // 480; at the far end only, 400 to 480; at neither, 385 to 465; at the near end only, it
    // stays.
    const auto place = [](int AStart, int AEnd, int ADelta, int AOldSize, int ANewSize, bool ANear, bool AFar,
                          int& AToStart, int& AToEnd) {
        if (ANear && AFar) {
            AToStart = AStart;
            AToEnd = AEnd + ADelta;
        } else if (AFar) {
            AToStart = AStart + ADelta;
            AToEnd = AEnd + ADelta;
        } else if (!ANear && AOldSize > 0) {
            // The centre keeps its place in proportion.
            const int size = AEnd - AStart;
            // The centre is kept doubled so that odd sizes lose no half pixel before the scaling,
            // and the product is taken in long long so that it cannot overflow int. For 300 to 380
            // and 400 to 500: (600 + 80) * 500 / 400 = 850, and (850 - 80) / 2 = 385.
            const long long centre = (static_cast<long long>(AStart) * 2 + size) * ANewSize / AOldSize;
            AToStart = static_cast<int>((centre - size) / 2);
            AToEnd = AToStart + size;
        } else {
            // Reached with the near anchor alone, and also without anchors when the recorded
            // parent size is 0, where a proportion would divide by zero.
            AToStart = AStart;
            AToEnd = AEnd;
        }
    };
    place(from.Left, from.Right, dx, FAnchorParentSize.X, AParentWidth, FAnchors.Contains(akLeft),
          FAnchors.Contains(akRight), to.Left, to.Right);
    place(from.Top, from.Bottom, dy, FAnchorParentSize.Y, AParentHeight, FAnchors.Contains(akTop),
          FAnchors.Contains(akBottom), to.Top, to.Bottom);
    return to;
}

// The result is not a rectangle but four distances, one for each side, packed into a TRect. Border
// spacing and margins add up.
TRect TControl::AlignSpace() const
{
    TRect space{};
    if (FBorderSpacing)
        space = {FBorderSpacing->SpaceLeft(), FBorderSpacing->SpaceTop(), FBorderSpacing->SpaceRight(),
                 FBorderSpacing->SpaceBottom()};
    if (FAlignWithMargins) {
        // Asks the getter and not FMargins, so a control that turns AlignWithMargins on without
        // setting any margin still gets the default ones.
        const TMargins& margins = *Margins();
        space.Left += margins.Left();
        space.Top += margins.Top();
        space.Right += margins.Right();
        space.Bottom += margins.Bottom();
    }
    return space;
}

// A property without a Stored condition counts as stored, while an unknown name or a property that
// is not storable gives false.
bool TControl::IsBoundStored(const char* AName) const
{
    const TMemberInfo* bound = ClassType().FindProperty(AName);
    return bound && bound->Storable && (!bound->Stored || bound->Stored(*this));
}

void TControl::SetAutoSize(bool AValue)
{
    if (ChangeValue(FAutoSize, AValue))
        PeerChanged(TChange::State);
}

void TControl::SetAnchors(TAnchors AValue)
{
    // New anchors start from the present bounds and parent size. The control therefore stays put
    // now and follows the new rules from the next change of the parent's size.
    if (ChangeValue(FAnchors, AValue))
        UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool AValue)
{
    if (ChangeValue(FAlignWithMargins, AValue))
        LayoutChanged();
}

void TControl::LayoutChanged()
{
    // The control does not place itself; its parent does. While the parent is already aligning,
    // the request is dropped, since that layout caused it.
    if (FParent && !FParent->FAligning)
        FParent->Realign();
}

void TControl::SetCaption(const std::string& AValue)
{
    // A short text is compared and copied in place; a longer one is cut
    // first.
    const bool changed = AValue.size() <= ShortStringMax ? ChangeValue(FCaption, AValue)
                                                         : ChangeValue(FCaption, ShortString(AValue));
    if (!changed)
        return;
    PeerChanged(TChange::Caption);
    CaptionChanged();
}

void TControl::SetHint(const std::string& AValue)
{
    // As the caption: a short text compared and copied in place.
    const bool changed = AValue.size() <= ShortStringMax ? ChangeValue(FHint, AValue)
                                                         : ChangeValue(FHint, ShortString(AValue));
    if (changed)
        PeerChanged(TChange::Hint);
}

void TControl::SetShowHint(bool AValue)
{
    // A value set from outside ends the link to the parent, while one passed down by
    // UpdateParentShowHint keeps it. This comes before the comparison below, so setting the value
    // the control already has still detaches it.
    if (!FFollowingParent)
        FParentShowHint = false;
    if (!ChangeValue(FShowHint, AValue))
        return;
    PeerChanged(TChange::Hint);
    // Only windowed controls have children, and FIsWinControl makes the static cast valid. Each
    // child then decides by its own ParentShowHint whether to follow, and passes the change
    // further down.
    if (FIsWinControl)
        for (int i = 0, n = static_cast<TWinControl*>(this)->ControlCount(); i < n; ++i)
            static_cast<TWinControl*>(this)->Controls(i)->UpdateParentShowHint();
}

void TControl::SetParentShowHint(bool AValue)
{
    // Switching the flag on takes over the parent's value at once; switching it off keeps the
    // value last taken.
    if (ChangeValue(FParentShowHint, AValue) && AValue)
        UpdateParentShowHint();
}

void TControl::UpdateParentShowHint()
{
    if (!FParentShowHint || !FParent)
        return;
    // Marks the call below as coming from the parent; without it SetShowHint would clear the very
    // flag that led here.
    FFollowingParent = true;
    SetShowHint(FParent->ShowHint());
    FFollowingParent = false;
}

void TControl::SetVisible(bool AValue)
{
    if (!ChangeValue(FVisible, AValue))
        return;
    PeerChanged(TChange::Visible);
    // The aligned layout skips hidden children, so hiding one frees its room for its siblings and
    // showing it takes the room back.
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::SetEnabled(bool AValue)
{
    if (ChangeValue(FEnabled, AValue))
        PeerChanged(TChange::Enabled);
}

void TControl::SetAlign(TAlign AValue)
{
    if (!ChangeValue(FAlign, AValue))
        return;
    // Needed for a change to alNone as well: the control keeps its place, but its siblings can
    // take over the room it occupied.
    if (FParent)
        FParent->Realign();
}

void TControl::SetColor(TColor AValue)
{
    // Same rule as for ShowHint: only a colour that comes from the parent leaves ParentColor on.
    if (!FFollowingParent)
        FParentColor = false;
    if (!ChangeValue(FColor, AValue))
        return;
    PeerChanged(TChange::Color);
    // Runs after the new colour is stored, because the children read it back through the parent's
    // Color.
    if (FIsWinControl)
        for (int i = 0, n = static_cast<TWinControl*>(this)->ControlCount(); i < n; ++i)
            static_cast<TWinControl*>(this)->Controls(i)->UpdateParentColor();
}

void TControl::SetParentColor(bool AValue)
{
    if (ChangeValue(FParentColor, AValue) && AValue)
        UpdateParentColor();
}

void TControl::UpdateParentColor()
{
    // Without a parent the flag simply stays set. InsertControl calls this again once there is a
    // colour to follow.
    if (!FParentColor || !FParent)
        return;
    FFollowingParent = true;
    SetColor(FParent->Color());
    FFollowingParent = false;
}

void TControl::SetBiDiMode(TBiDiMode AValue)
{
    // An explicit direction detaches the control from its parent even if the value does not
    // change.
    if (!FFollowingParent)
        FParentBiDiMode = false;
    if (!ChangeValue(FBiDiMode, AValue))
        return;
    PeerChanged(TChange::State);
    if (FIsWinControl)
        for (int i = 0, n = static_cast<TWinControl*>(this)->ControlCount(); i < n; ++i)
            static_cast<TWinControl*>(this)->Controls(i)->UpdateParentBiDiMode();
}

void TControl::SetParentBiDiMode(bool AValue)
{
    if (ChangeValue(FParentBiDiMode, AValue) && AValue)
        UpdateParentBiDiMode();
}

void TControl::UpdateParentBiDiMode()
{
    if (!FParentBiDiMode || !FParent)
        return;
    // The flag is a member shared by the colour, hint, direction, font and Ctl3D updates, so each
    // of them clears it again as soon as its own setter returns.
    FFollowingParent = true;
    SetBiDiMode(FParent->BiDiMode());
    FFollowingParent = false;
}

void TControl::SetCursor(TCursor AValue)
{
    if (ChangeValue(FCursor, AValue))
        PeerChanged(TChange::State);
}

void TControl::SetParentFont(bool AValue)
{
    if (!ChangeValue(FParentFont, AValue))
        return;
    if (FParentFont)
        UpdateParentFont();
}

void TControl::UpdateParentFont()
{
    if (!FParentFont || !FParent)
        return;
    // Assign changes the font object, whose OnChange calls FontChanged. With the flag set,
    // FontChanged knows that the parent caused it and leaves ParentFont on.
    FFollowingParent = true;
    try {
        FFont->Assign(*FParent->Font());
    } catch (...) {
        // The flag must not survive a failed copy, or the user's next font edit would pass for the
        // parent's and ParentFont would wrongly stay on.
        FFollowingParent = false;
        throw;
    }
    FFollowingParent = false;
}

// Reached through the font's OnChange, both for direct edits and for copies from the parent;
// FFollowingParent tells the two apart.
void TControl::FontChanged()
{
    if (!FFollowingParent)
        FParentFont = false;
    PeerChanged(TChange::Font);
}

void TControl::SetAction(TBasicAction* AAction)
{
    if (AAction == FAction)
        return;
    if (FAction)
        FAction->UnRegisterChanges(this);
    // NOTE: the old action stays linked for free notification, as menus do.
    FAction = AAction;
    if (!AAction)
        return;
    // Lets Notification null FAction when the action is destroyed first.
    AAction->FreeNotification(this);
    // Later changes of the action overwrite the control's values without looking at them; only the
    // first transfer below can be gentle.
    AAction->RegisterChanges(this, [this] { ActionChange(false); });
    // While loading, the control may already hold values read from the form, so only those still
    // at their default are filled in. Outside loading the action's values replace them all.
    ActionChange(Loading());
}

// With ACheckDefaults a value of the control's own survives. A control loaded with the caption
// "Save copy" and Enabled still true keeps its caption but takes Enabled = false from the action.
// Without it, all five values are copied.
void TControl::ActionChange(bool ACheckDefaults)
{
    // Also null when there is no action or when the action is of a kind without these texts and
    // states; then there is nothing to copy.
    const auto* action = dynamic_cast<const TCustomAction*>(FAction);
    if (!action)
        return;
    if (!ACheckDefaults || FCaption.empty())
        SetCaption(action->Caption());
    if (!ACheckDefaults || FHint.empty())
        SetHint(action->Hint());
    if (!ACheckDefaults || FEnabled)
        SetEnabled(action->Enabled());
    if (!ACheckDefaults || FVisible)
        SetVisible(action->Visible());
    if (!ACheckDefaults || FHelpContext == 0)
        SetHelpContext(action->HelpContext());
}

namespace {

// Gives null for no action and for actions that are not a TCustomAction. The Is...Stored methods
// then treat the control's value as its own and let it be stored.
const TCustomAction* LinkedAction(const TBasicAction* AAction) { return dynamic_cast<const TCustomAction*>(AAction); }

}  // namespace

// A caption equal to the action's is not written out, because ActionChange fills it in again when
// the action is linked. Only a caption that differs needs storing.
bool TControl::IsCaptionStored() const
{
    const TCustomAction* action = LinkedAction(FAction);
    return !action || action->Caption() != FCaption;
}

bool TControl::IsHintStored() const
{
    const TCustomAction* action = LinkedAction(FAction);
    return !action || action->Hint() != FHint;
}

bool TControl::IsEnabledStored() const
{
    const TCustomAction* action = LinkedAction(FAction);
    return !action || action->Enabled() != FEnabled;
}

bool TControl::IsVisibleStored() const
{
    const TCustomAction* action = LinkedAction(FAction);
    return !action || action->Visible() != FVisible;
}

// Same rule as for the caption: a context taken from the action can be recovered from it, so only
// a different one is stored.
bool TControl::IsHelpContextStored() const
{
    const TCustomAction* action = LinkedAction(FAction);
    return !action || action->HelpContext() != FHelpContext;
}

void TControl::SetPopupMenu(TPopupMenu* AMenu)
{
    if (AMenu == FPopupMenu)
        return;
    // NOTE: the old menu stays linked for free notification; the link may
    // serve another reference between the two (the menu's PopupComponent).
    FPopupMenu = AMenu;
    // Needed so that Notification can clear FPopupMenu when the menu is destroyed before this
    // control.
    if (AMenu)
        AMenu->FreeNotification(this);
}

namespace {

// The levels of AControl's tree, itself included (1 for a control without
// children); walked without recursion.
int TreeLevels(const TControl& AControl)
{
    const auto* root = dynamic_cast<const TWinControl*>(&AControl);
    if (!root || root->ControlCount() == 0)
        return 1;
    // A panel that holds a panel that holds a label gives 3. The explicit stack carries each
    // windowed control with its own level, so a deep tree costs heap memory and not call stack.
    int levels = 1;
    std::vector<std::pair<const TWinControl*, int>> stack{{root, 1}};
    while (!stack.empty()) {
        const auto [control, level] = stack.back();
        stack.pop_back();
        levels = std::max(levels, level);
        for (int i = 0, n = control->ControlCount(); i < n; ++i) {
            // Only windowed controls can have children, so the others are counted as leaves on the
            // spot and never reach the stack.
            if (const auto* windowed = dynamic_cast<const TWinControl*>(control->Controls(i)))
                stack.emplace_back(windowed, level + 1);
            else
                levels = std::max(levels, level + 1);
        }
    }
    return levels;
}

}  // namespace

// Both checks come before the first change, so a refused move leaves the control with its old
// parent, its place in the lists and its peer.
void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    // ContainsControl also answers true for the control itself, so this stops both a control as
    // its own parent and a loop through one of its descendants. The walks up the Parent chain
    // would never end in such a loop.
    if (AParent && FIsWinControl && static_cast<TWinControl*>(this)->ContainsControl(AParent))
        throw EInvalidOperation("A control cannot be placed inside itself");
    if (AParent) {
        // Adds the levels of the moved tree to those above it: a panel with one button (2) placed
        // on a panel on a form (2 more) gives 4. The loop stops as soon as the limit is passed.
        int levels = TreeLevels(*this);
        for (const TControl* control = AParent; control && levels <= MaxControlNesting; control = control->Parent())
            ++levels;
        if (levels > MaxControlNesting)
            throw EInvalidOperation("Controls nest at most " + std::to_string(MaxControlNesting) +
                                    " levels deep; " + (Name().empty() ? ClassName() : Name()) +
                                    " cannot be placed inside " + (AParent->Name().empty() ? AParent->ClassName() : AParent->Name()));
    }
    // With a null AParent the work ends here: the control is taken out, and its peer is destroyed
    // by RemoveControl.
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::Click()
{
    // OnClick runs unless it is the linked action's own handler, which the
    // action runs.
    if (FAction && (!FOnClick.Assigned() || FOnClick.Name() == FAction->OnExecute().Name())) {
        FAction->Execute();
        return;
    }
    // A handler that differs from the action's replaces the action for this click; Execute is not
    // called as well.
    FOnClick(this);
}

void TControl::DblClick() { FOnDblClick(this); }

// Walks from the control up through its parents until a handler takes the request or a menu opens.
// Returns true only if a menu was shown, so a request that a handler took also gives false.
bool TControl::ContextPopup(int X, int Y)
{
    for (TControl* control = this; control; control = control->Parent()) {
        if (control->FOnContextPopup) {
            bool handled = false;
            control->FOnContextPopup(control, TPoint{X, Y}, handled);
            if (handled)
                return false;
        }
        TPopupMenu* menu = control->PopupMenu();
        if (menu && menu->AutoPopup()) {
            // Set before Popup, so code run by the menu can tell which control it serves. That is
            // the control the menu was found on, which may be a parent of the one the walk began
            // at.
            menu->SetPopupComponent(control);
            menu->Popup(X, Y);
            return true;
        }
    }
    return false;
}

void TControl::HandleNeeded()
{
    // Safe to repeat: an existing peer is kept.
    if (!FPeer)
        FPeer = WidgetSet().CreatePeer(*this);
}

void TControl::DestroyHandle() { FPeer.reset(); }

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* AParent)
{
    // The cast of a null AParent is null too, so a missing parent and a parent that cannot hold
    // controls end in the same error, worded differently.
    auto* parent = dynamic_cast<TWinControl*>(AParent);
    if (!parent)
        throw EReadError("A " + ClassName() + " must be placed inside a windowed control, not inside " +
                         (AParent ? "a " + AParent->ClassName() : std::string("nothing")));
    SetParent(parent);
}

void TControl::Loaded() { TComponent::Loaded(); }

void TControl::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    // Only removal matters here: each reference to the dying component is nulled. The tests are
    // independent, because one component may serve in several places, for instance as the target
    // of two anchor sides.
    if (AOperation != TOperation::opRemove)
        return;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    if (AComponent == FAction)
        FAction = nullptr;
    for (const auto& side : FAnchorSides)
        if (side && side->FControl == AComponent)
            side->FControl = nullptr;
}

// ---------------------------------------------------------------------------
// TWinControl

VCL_BEGIN_CLASS(TWinControl)
    VCL_PROP_INTLIST(DesignSize)
VCL_PUBLIC()
    VCL_PROP_OBJ(ChildSizing)
    VCL_PROP_BOOL(Ctl3D, true)
    VCL_PROP_BOOL(DoubleBuffered, false)
    VCL_PROP_ENUM(ImeMode, ImeModeInfo, imDontCare)
    VCL_PROP_STR(ImeName)
    VCL_PROP_OBJ(Padding)
    VCL_PROP_BOOL(ParentBackground, true)
    VCL_PROP_BOOL(ParentCtl3D, true)
    VCL_PROP_BOOL(ParentDoubleBuffered, true)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_BOOL(TabStop, false)
    VCL_PROP_EVENT(OnEnter)
    VCL_PROP_EVENT(OnExit)
    VCL_PROP_EVENT(OnKeyDown)
    VCL_PROP_EVENT(OnKeyPress)
    VCL_PROP_EVENT(OnKeyUp)
    VCL_PROP_EVENT(OnUTF8KeyPress)
VCL_END_CLASS()
VCL_REGISTER(TWinControl);

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner)
{
    // Lets TControl and the list code cast to TWinControl statically instead of asking for the
    // dynamic type each time.
    FIsWinControl = true;
}

TPadding* TWinControl::Padding() const
{
    if (!FPadding)
        FPadding = std::make_unique<TPadding>(const_cast<TWinControl*>(this));
    return FPadding.get();
}

TControlChildSizing* TWinControl::ChildSizing() const
{
    if (!FChildSizing)
        FChildSizing = std::make_unique<TControlChildSizing>(const_cast<TWinControl*>(this));
    return FChildSizing.get();
}

void TWinControl::SetTabStop(bool AValue)
{
    if (ChangeValue(FTabStop, AValue))
        PeerChanged(TChange::State);
}

// Follows the pattern of the colour, but passes the value on to the windowed children only, since
// the others have no Ctl3D.
void TWinControl::SetCtl3D(bool AValue)
{
    if (!FFollowingParent)
        FParentCtl3D = false;
    if (!ChangeValue(FCtl3D, AValue))
        return;
    PeerChanged(TChange::State);
    for (TWinControl* control : FWinControls)
        control->UpdateParentCtl3D();
}

void TWinControl::SetParentCtl3D(bool AValue)
{
    if (ChangeValue(FParentCtl3D, AValue) && AValue)
        UpdateParentCtl3D();
}

void TWinControl::UpdateParentCtl3D()
{
    if (!FParentCtl3D || !FParent)
        return;
    FFollowingParent = true;
    SetCtl3D(FParent->Ctl3D());
    FFollowingParent = false;
}

void TWinControl::SetParentBackground(bool AValue)
{
    if (ChangeValue(FParentBackground, AValue))
        PeerChanged(TChange::Color);
}

void TWinControl::SetDesignSize(const std::vector<std::int64_t>& AValue)
{
    // At most a width and a height are kept. UpdateAnchorRules uses the list only when it holds
    // exactly two values, so a shorter one has no effect there.
    FDesignSize = AValue;
    if (FDesignSize.size() > 2)
        FDesignSize.resize(2);
}

namespace {

// The key handlers of AControl's form while its KeyPreview is on, then
// AControl's own; true when one took the key (zeroed it).
template <class TKey, class Call>
bool DispatchKey(TWinControl& AControl, TKey& AKey, Call ACall)
{
    TCustomForm* form = GetParentForm(&AControl);
    // The form sees the key first only for keys of its children. When the form itself is the
    // target it is left out here, so its handler does not run twice.
    if (form && form != &AControl && form->KeyPreview()) {
        ACall(*form, AKey);
        // A key zeroed by the form never reaches the control.
        if (AKey == 0)
            return true;
    }
    ACall(AControl, AKey);
    return AKey == 0;
}

}  // namespace

bool TWinControl::DoKeyDown(std::uint16_t& AKey, TShiftState AShift)
{
    return DispatchKey(*this, AKey,
                       [AShift](TWinControl& AWhom, std::uint16_t& AWhomKey) { AWhom.FOnKeyDown(&AWhom, AWhomKey, AShift); });
}

bool TWinControl::DoKeyUp(std::uint16_t& AKey, TShiftState AShift)
{
    return DispatchKey(*this, AKey,
                       [AShift](TWinControl& AWhom, std::uint16_t& AWhomKey) { AWhom.FOnKeyUp(&AWhom, AWhomKey, AShift); });
}

bool TWinControl::DoKeyPress(char32_t& AKey)
{
    return DispatchKey(*this, AKey, [](TWinControl& AWhom, char32_t& AWhomKey) {
        AWhom.FOnKeyPress(&AWhom, AWhomKey);
        // The UTF-8 handler gets the key as OnKeyPress left it, and none at all if OnKeyPress took
        // it.
        if (AWhomKey != 0 && AWhom.FOnUTF8KeyPress) {
            std::string text;
            EncodeUtf8(text, AWhomKey);
            AWhom.FOnUTF8KeyPress(&AWhom, text);
            char32_t code = 0;
            // Turns the handler's text back into a key. An empty text takes the key, and other
            // text replaces it with its first character: if "a" was typed and the handler sets
            // "bc", the key becomes b. Text that cannot be decoded leaves the key as it was.
            AWhomKey = text.empty() ? 0 : (DecodeUtf8(text, 0, code) ? code : AWhomKey);
        }
    });
}

TWinControl::~TWinControl()
{
    // From here on, removals skip the layout and the ChildRemoved hook, which would otherwise run
    // for each child of a control that is going away.
    BeginDestroyChildren();
    // Takes down the peers of the children and then its own while the children lists are still
    // complete.
    DestroyHandle();
    // Owned children remove themselves from this control as they are destroyed, so the lists must
    // still be usable at this point.
    DestroyComponents();
    // What is left are children with another owner. They live on, so their link is cut here;
    // otherwise their destructors would call RemoveControl on a parent that no longer exists.
    for (TControl* control : FControls)
        control->FParent = nullptr;
    for (TWinControl* control : FWinControls)
        control->FParent = nullptr;
    FControls.clear();
    FWinControls.clear();
    FTabList.clear();
    // Must happen in this destructor, while the object is still a full TWinControl that
    // RemoveControl can cast to. It also clears FParent, so ~TControl does not try again.
    if (FParent)
        FParent->RemoveControl(this);
}

TControl* TWinControl::Controls(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ControlCount())
        throw EListError("Control index out of bounds (" + std::to_string(AIndex) + ")");
    const auto index = static_cast<std::size_t>(AIndex);
    // The index runs through the non-windowed children first and then the windowed ones. With 2 of
    // the former and 3 of the latter, index 2 is FWinControls[0] and index 4 the last.
    return index < FControls.size() ? FControls[index] : FWinControls[index - FControls.size()];
}

// Climbs from AControl to the root, so a control contains itself, and null gives false.
bool TWinControl::ContainsControl(const TControl* AControl) const
{
    for (const TControl* control = AControl; control; control = control->Parent())
        if (control == this)
            return true;
    return false;
}

namespace {

// Erases AItem from AList, searching from the end, where removals mostly
// happen (owners destroy the last created first).
template <class T>
bool EraseFromEnd(std::vector<T*>& AList, const TControl* AItem)
{
    // The decrement sits in the condition, so the unsigned index runs from the last entry down to
    // 0, and an empty list is never entered.
    for (std::size_t i = AList.size(); i-- > 0;) {
        if (AList[i] == AItem) {
            AList.erase(AList.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

}  // namespace

void TWinControl::InsertControl(TControl* AControl)
{
    if (!AControl || AControl->FParent == this)
        return;
    // A control has one parent at a time. Leaving the old one also destroys the peer that was
    // created there.
    if (AControl->FParent)
        AControl->FParent->RemoveControl(AControl);
    AControl->FParent = this;
    if (AControl->FIsWinControl) {
        auto* control = static_cast<TWinControl*>(AControl);
        FWinControls.push_back(control);
        // Taken before the push, so FTabIndex equals the control's place in FTabList, which
        // RemoveControl and SetTabOrder rely on.
        control->FTabIndex = static_cast<int>(FTabList.size());
        FTabList.push_back(control);
    } else {
        FControls.push_back(AControl);
    }
    // These calls need FParent already set, since they read the parent's values. Each does nothing
    // when its own flag is off.
    AControl->UpdateParentFont();
    AControl->UpdateParentColor();
    AControl->UpdateParentShowHint();
    AControl->UpdateParentBiDiMode();
    if (AControl->FIsWinControl)
        static_cast<TWinControl*>(AControl)->UpdateParentCtl3D();
    // The old rules refer to the former parent's size, so they are measured anew before a layout
    // can use them.
    AControl->UpdateAnchorRules();
    ChildInserted(*AControl);
    if (AControl->FAlign != alNone)
        Realign();
    // A child gets its peer now only if the parent already has one. Otherwise HandleNeeded creates
    // them all later, parent first.
    if (HandleAllocated()) {
        AControl->HandleNeeded();
        PeerChanged(TChange::Children);
    }
}

void TWinControl::BeginDestroyChildren()
{
    FDestroyingChildren = true;
    FTabListDying = true;
}

// The tab order is also worthless when this control's owner is destroying its children, because
// this control is then about to go as well. Example: a panel owned by a form that is being
// destroyed.
bool TWinControl::TabListDying() const
{
    if (FTabListDying)
        return true;
    const auto* owner = dynamic_cast<const TWinControl*>(Owner());
    return owner && owner->FDestroyingChildren;
}

void TWinControl::RemoveControl(TControl* AControl)
{
    if (!AControl || AControl->FParent != this)
        return;
    // Done while the child is still linked to its parent, so the child's peer never outlives that
    // link.
    AControl->DestroyHandle();
    if (AControl->FIsWinControl) {
        auto* control = static_cast<TWinControl*>(AControl);
        EraseFromEnd(FWinControls, control);
        // FTabIndex gives the place without a search. The comparison guards against an index that
        // does not match the list; a negative one turns into a huge value and fails the range
        // test.
        const auto index = static_cast<std::size_t>(control->FTabIndex);
        const bool placed = index < FTabList.size() && FTabList[index] == control;
        if (placed && TabListDying()) {
            // Nobody tabs through this list any more: the last entry fills
            // the gap, and the list still holds every child that is left.
            FTabList[index] = FTabList.back();
            // Also right when the control is the last entry: it is written over itself and then
            // popped. Filling the gap takes constant time, whereas erasing would shift and
            // renumber the rest for each child destroyed.
            FTabList[index]->FTabIndex = static_cast<int>(index);
            FTabList.pop_back();
        } else if (placed) {
            FTabList.erase(FTabList.begin() + static_cast<std::ptrdiff_t>(index));
            // Entries before the gap kept their places, so only those from index on need a new
            // number.
            RenumberTabs(index);
        } else if (EraseFromEnd(FTabList, control)) {
            // The recorded index was of no use, so it is not known from where the numbers hold,
            // and the whole list is renumbered.
            RenumberTabs(0);
        }
    } else {
        EraseFromEnd(FControls, AControl);
    }
    // Cleared before the hook and the layout below, so both already see the control as gone.
    AControl->FParent = nullptr;
    if (!FDestroyingChildren) {
        ChildRemoved(*AControl);
        if (AControl->FAlign != alNone)
            Realign();
    }
    PeerChanged(TChange::Children);
}

// Restores the rule that FTabList[i]->FTabIndex equals i for all entries from AFrom on. Each
// change to the list that shifts entries has to be followed by it.
void TWinControl::RenumberTabs(std::size_t AFrom)
{
    for (std::size_t i = AFrom; i < FTabList.size(); ++i)
        FTabList[i]->FTabIndex = static_cast<int>(i);
}

void TWinControl::SetTabOrder(int AValue)
{
    // While loading, siblings may not exist yet, so a place such as 3 could not be honoured. The
    // value is kept aside until FixupTabList or Loaded applies it.
    if (Loading()) {
        FStoredTabOrder = AValue;
        return;
    }
    if (!FParent)
        return;
    std::vector<TWinControl*>& list = FParent->FTabList;
    const int last = static_cast<int>(list.size()) - 1;
    // A negative or too large value means the last place: in a list of four, both -1 and 9 give 3.
    const int target = (AValue < 0 || AValue > last) ? last : AValue;
    const int current = FTabIndex;
    if (target == current)
        return;
    list.erase(list.begin() + current);
    // The target is the place after the move, so it needs no correction for the removal. Moving A
    // from 0 to 2 in A B C D leaves B C D and then gives B C A D.
    list.insert(list.begin() + target, this);
    // Entries before the smaller of the two places did not shift.
    FParent->RenumberTabs(static_cast<std::size_t>(std::min(target, current)));
    FParent->PeerChanged(TChange::Children);
}

void TWinControl::FixupTabList()
{
    const bool stored = std::any_of(FTabList.begin(), FTabList.end(),
                                    [](const TWinControl* c) { return c->FStoredTabOrder >= 0; });
    if (!stored)
        return;
    // Children without a stored order sort behind those with one, and the stable sort keeps them
    // in their order of insertion. If A has 1, B has none and C has 0, the result is C, A, B.
    const auto key = [](const TWinControl* c) { return c->FStoredTabOrder >= 0 ? c->FStoredTabOrder : INT_MAX; };
    std::stable_sort(FTabList.begin(), FTabList.end(),
                     [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
    // Marks the orders as used, so a child's own Loaded or a later call here does not apply them
    // again.
    for (TWinControl* control : FTabList)
        control->FStoredTabOrder = -1;
    RenumberTabs(0);
}

void TWinControl::SetChildOrder(TComponent* AChild, int AOrder)
{
    const auto move = [&](auto& AList, auto* AItem) {
        const auto it = std::find(AList.begin(), AList.end(), AItem);
        if (it == AList.end())
            return false;
        AList.erase(it);
        // Clamped after the removal, so the item can still go to the very end. In a list of three,
        // order 10 becomes the last place and -1 the first. The order counts within the child's
        // own list, windowed or not, and not across both.
        const std::size_t place = std::min(static_cast<std::size_t>(std::max(AOrder, 0)), AList.size());
        AList.insert(AList.begin() + static_cast<std::ptrdiff_t>(place), AItem);
        return true;
    };
    auto* control = dynamic_cast<TControl*>(AChild);
    if (!control || control->FParent != this)
        return;
    const bool moved = control->FIsWinControl ? move(FWinControls, static_cast<TWinControl*>(control))
                                              : move(FControls, control);
    if (moved && HandleAllocated())
        PeerChanged(TChange::Children);
}

void TWinControl::MoveWinControlBefore(TWinControl* AChild, TWinControl* ABefore)
{
    auto it = std::find(FWinControls.begin(), FWinControls.end(), AChild);
    // With AChild equal to ABefore, the search after the erase would not find it and the child
    // would land at the end.
    if (it == FWinControls.end() || AChild == ABefore)
        return;
    FWinControls.erase(it);
    // The search is repeated because the erase shifted the entries. An ABefore that is not in the
    // list gives end(), which places the child last.
    FWinControls.insert(std::find(FWinControls.begin(), FWinControls.end(), ABefore), AChild);
    PeerChanged(TChange::Children);
}

// Closes one level of a nested pause; only the outermost close lays out. A call without a matching
// pause does nothing, so the level never drops below 0.
void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0 && --FAlignLevel == 0)
        Realign();
}

void TWinControl::Realign()
{
    // A request that arrives while loading is not lost, because Loaded calls Realign at the end,
    // and one held back by FAlignLevel is made up for by EnableAlign. One that arrives during a
    // layout comes from that layout's own SetBounds calls and would recurse.
    if (FAlignLevel > 0 || FAligning || FDestroyingChildren || Loading())
        return;
    AlignControls();
}

void TWinControl::AlignControls()
{
    // Clears the flag on every way out, including an exception from a child's event handler. A
    // flag left on would block all later layouts.
    struct TAligningGuard {
        bool& Flag;
        explicit TAligningGuard(bool& AFlag) : Flag(AFlag) { Flag = true; }
        ~TAligningGuard() { Flag = false; }
    } guard(FAligning);

    // alCustom children are placed neither here nor by AnchorControls, which skips everything but
    // alNone.
    const auto aligned = [](const TControl* c) { return c->FAlign != alNone && c->FAlign != alCustom; };
    if (std::any_of(FControls.begin(), FControls.end(), aligned) ||
        std::any_of(FWinControls.begin(), FWinControls.end(), aligned)) {
        // Delphi's order of insertion: a control goes before the first one
        // already listed that it precedes.
        const auto precedes = [](const TControl* a, const TControl* b, TAlign AAlign) {
            // Decides who sits closest to the edge. The bottom and right cases also accept
            // equality, so of two controls with the same bottom edge the one listed later comes
            // first and gets the outer place. With equal tops, the earlier one keeps it.
            switch (AAlign) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                return a->Top() + a->Height() >= b->Top() + b->Height();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() + a->Width() >= b->Left() + b->Width();
            default:
                return false;
            }
        };

        // The free area, which shrinks with each child placed. Padding is taken off once, before
        // the first child.
        TRect rect = AlignRect();
        if (FPadding) {
            rect.Left += FPadding->Left();
            rect.Top += FPadding->Top();
            rect.Right -= FPadding->Right();
            rect.Bottom -= FPadding->Bottom();
        }
        // A child keeps its own space from its neighbours and from the
        // parent's border at least the parent's ChildSizing spacing.
        const TRect outer = rect;
        const int sideSpacing = FChildSizing ? FChildSizing->LeftRightSpacing() : 0;
        const int endSpacing = FChildSizing ? FChildSizing->TopBottomSpacing() : 0;
        // An edge of the free area that still equals the outer one is the parent's border, where
        // the larger of the two spacings counts and not their sum: 4 of its own against 10 from
        // ChildSizing gives 10. Once a child has moved that edge inward, the next child keeps only
        // its own space there.
        const auto spaceOf = [&](const TControl& AControl, const TRect& ARect) {
            TRect space = AControl.AlignSpace();
            if (ARect.Left == outer.Left)
                space.Left = std::max(space.Left, sideSpacing);
            if (ARect.Right == outer.Right)
                space.Right = std::max(space.Right, sideSpacing);
            if (ARect.Top == outer.Top)
                space.Top = std::max(space.Top, endSpacing);
            if (ARect.Bottom == outer.Bottom)
                space.Bottom = std::max(space.Bottom, endSpacing);
            return space;
        };
        std::vector<TControl*> list;
        // The order settles the corners: top and bottom children take the full width, left and
        // right ones share the height between them, and the client children get what remains.
        for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
            list.clear();
            for (int i = 0, n = ControlCount(); i < n; ++i) {
                TControl* control = Controls(i);
                if (control->FAlign != kind || !control->FVisible)
                    continue;
                auto at = list.begin();
                // Inserts before the first entry it precedes, so where the test says no for
                // equals, the children's own order is kept.
                while (at != list.end() && !precedes(control, *at, kind))
                    ++at;
                list.insert(at, control);
            }
            for (TControl* control : list) {
                // The room between the spaces the control keeps free.
                const TRect space = spaceOf(*control, rect);
                const int left = rect.Left + space.Left;
                const int top = rect.Top + space.Top;
                // Spaces wider than the room give 0 and not a negative size.
                const int width = std::max(rect.Width() - space.Left - space.Right, 0);
                const int height = std::max(rect.Height() - space.Top - space.Bottom, 0);
                switch (kind) {
                case alTop:
                    control->SetBounds(left, top, width, control->Height());
                    // The height is read back after SetBounds, because constraints or OnCanResize
                    // may have changed it. With spaces of 3 and a height of 20, a child in an area
                    // starting at 0 sits at 3, and the area then starts at 26.
                    rect.Top += space.Top + control->Height() + space.Bottom;
                    break;
                case alBottom:
                    // Stacks upwards from the bottom edge: the first child in the list is the
                    // lowest, and each following one sits above it.
                    control->SetBounds(left, rect.Bottom - space.Bottom - control->Height(), width,
                                       control->Height());
                    rect.Bottom -= space.Top + control->Height() + space.Bottom;
                    break;
                case alLeft:
                    control->SetBounds(left, top, control->Width(), height);
                    rect.Left += space.Left + control->Width() + space.Right;
                    break;
                case alRight:
                    control->SetBounds(rect.Right - space.Right - control->Width(), top, control->Width(), height);
                    rect.Right -= space.Left + control->Width() + space.Right;
                    break;
                default:
                    // The area is not reduced here, so several client children are given the same
                    // room and lie on top of each other.
                    control->SetBounds(left, top, width, height);
                    break;
                }
            }
        }
    }
    // Runs even when no child is aligned, and as part of the same guarded layout.
    AnchorControls();
}

void TWinControl::AnchorControls()
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    for (int i = 0, n = ControlCount(); i < n; ++i) {
        TControl* control = Controls(i);
        // Children with the default anchors keep their bounds, and those without recorded rules
        // have nothing to be scaled from.
        if (control->FAlign != alNone || control->FAnchors == DefaultAnchors || !control->FAnchorRulesSet)
            continue;
        const TRect to = control->AnchoredBounds(width, height);
        // Tells SetBounds that a layout is moving the control, so the recorded reference stays as
        // it was.
        control->FAnchoring = true;
        try {
            control->SetBounds(to.Left, to.Top, to.Width(), to.Height());
        } catch (...) {
            // If a handler throws, the flag still has to go; otherwise later moves by the user
            // would no longer update the anchor rules.
            control->FAnchoring = false;
            throw;
        }
        control->FAnchoring = false;
    }
}

void TWinControl::BoundsChanged(bool ASizeChanged)
{
    // A pure move leaves the room for the children unchanged.
    if (ASizeChanged)
        Realign();
}

void TWinControl::LayoutChanged()
{
    // Two layouts may be needed: the parent's, because this control's own spacing may have
    // changed, and this control's, because its Padding or ChildSizing governs its children.
    TControl::LayoutChanged();
    Realign();
}

void TWinControl::FontChanged()
{
    // The inherited part settles ParentFont and the peer first; the children with ParentFont on
    // then copy the new font and pass it further down.
    TControl::FontChanged();
    for (TControl* control : FControls)
        control->UpdateParentFont();
    for (TWinControl* control : FWinControls)
        control->UpdateParentFont();
}

void TWinControl::HandleNeeded()
{
    // The parent's peer is created before those of its children.
    TControl::HandleNeeded();
    for (int i = 0, n = ControlCount(); i < n; ++i)
        Controls(i)->HandleNeeded();
}

void TWinControl::DestroyHandle()
{
    // The reverse of HandleNeeded: the children's peers go while the parent's still exists.
    for (int i = 0, n = ControlCount(); i < n; ++i)
        Controls(i)->DestroyHandle();
    TControl::DestroyHandle();
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    for (int i = 0, n = ControlCount(); i < n; ++i) {
        TControl* control = Controls(i);
        // Children with a different owner are left out, so ARoot is only given the components that
        // belong to it.
        if (control->Owner() == ARoot)
            AProc(control);
    }
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Sorts this control's children by the orders kept aside while they loaded.
    FixupTabList();
    // If the parent is still loading, the value stays put for the parent's own FixupTabList, which
    // can weigh it against all siblings. Otherwise nobody else would apply it, so it is done here.
    if (FStoredTabOrder >= 0 && (!FParent || !FParent->Loading())) {
        const int order = FStoredTabOrder;
        FStoredTabOrder = -1;
        SetTabOrder(order);
    }
    // Makes up for the layouts that Realign refused while loading.
    Realign();
}

// ---------------------------------------------------------------------------

VCL_BEGIN_CLASS(TGraphicControl)
VCL_END_CLASS()
VCL_REGISTER(TGraphicControl);

VCL_BEGIN_CLASS(TCustomControl)
VCL_END_CLASS()
VCL_REGISTER(TCustomControl);

// The search starts with AControl itself, so a form is its own answer. Null, or a control not
// placed on a form, gives null.
TCustomForm* GetParentForm(const TControl* AControl)
{
    for (const TControl* control = AControl; control; control = control->Parent())
        if (auto* form = dynamic_cast<const TCustomForm*>(control))
            return const_cast<TCustomForm*>(form);
    return nullptr;
}

void RegisterControls()
{
    RegisterClasses({&TControl::StaticClass(), &TWinControl::StaticClass(), &TGraphicControl::StaticClass(),
                     &TCustomControl::StaticClass()});
}

}  // namespace vcl
