// Forms: TScrollingWinControl, TScrollBox, TCustomForm, TApplication.
#include "vcl/controls/Forms.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/stream/Stream.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Scrolling containers

VCL_BEGIN_CLASS(TControlScrollBar)
    VCL_PROP_INT_D(ButtonSize, 0)
    VCL_DETAIL_ORD(Color, Integer, &ColorInfo, true, clBtnHighlight, VCL_DETAIL_STORED(IsColorStored))
    VCL_PROP_INT_D(Increment, 8)
    VCL_PROP_INT_D(Margin, 0)
    VCL_PROP_INT_D(Page, 80)
    VCL_PROP_BOOL(ParentColor, true)
    VCL_PROP_INT_D(Position, 0)
    VCL_PROP_INT_D(Range, 0)
    VCL_PROP_INT_D(Size, 0)
    VCL_PROP_BOOL(Smooth, false)
    VCL_PROP_ENUM(Style, ScrollBarStyleInfo, ssRegular)
    VCL_PROP_INT_D(ThumbSize, 0)
    VCL_PROP_BOOL(Tracking, false)
    VCL_PROP_BOOL(Visible, true)
VCL_END_CLASS()

void TControlScrollBar::Assign(const TPersistent& ASource)
{
    // Only another TControlScrollBar can be copied field by field; any other source goes to
    // TPersistent::Assign. The fields are written directly instead of through setters, so a new
    // field must be added to this list by hand or it is silently left behind. The orientation
    // given to the constructor is not among the copied fields.
    const auto* source = dynamic_cast<const TControlScrollBar*>(&ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FButtonSize = source->FButtonSize;
    FColor = source->FColor;
    FIncrement = source->FIncrement;
    FMargin = source->FMargin;
    FPage = source->FPage;
    FPosition = source->FPosition;
    FRange = source->FRange;
    FSize = source->FSize;
    FThumbSize = source->FThumbSize;
    FStyle = source->FStyle;
    FParentColor = source->FParentColor;
    FSmooth = source->FSmooth;
    FTracking = source->FTracking;
    FVisible = source->FVisible;
}

VCL_BEGIN_CLASS(TScrollingWinControl)
VCL_PUBLIC()
    VCL_PROP_BOOL(AutoScroll, true)
    VCL_PROP_OBJ(HorzScrollBar)
    VCL_PROP_OBJ(VertScrollBar)
VCL_END_CLASS()
VCL_REGISTER(TScrollingWinControl);

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(std::make_unique<TControlScrollBar>(sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(sbVertical))
{
}

void TScrollingWinControl::SetAutoScroll(bool AValue)
{
    if (ChangeValue(FAutoScroll, AValue))
        PeerChanged(TChange::State);
}

// The extent of the content is the furthest right and bottom edge among the direct children that
// are visible. With children at Left 10, Width 100 and at Left 200, Width 50, X becomes 250.
// Hidden children add nothing.
TPoint TScrollingWinControl::ScrollRange() const
{
    TPoint range;
    for (int i = 0, n = ControlCount(); i < n; ++i) {
        const TControl* control = Controls(i);
        if (!control->Visible())
            continue;
        range.X = std::max(range.X, control->Left() + control->Width());
        range.Y = std::max(range.Y, control->Top() + control->Height());
    }
    return range;
}

void TScrollingWinControl::SetScrollPosition(TPoint APosition)
{
    const TPoint range = ScrollRange();
    // The order of the two bounds matters: the upper one may be negative when the content is
    // smaller than the view, and the outer max then brings it back to 0. With a range of 500 and a
    // view of 185, a request for 400 becomes 315; with a range of 100 the bound is -85 and the
    // result is 0.
    APosition.X = std::max(0, std::min(APosition.X, range.X - ClientWidth()));
    APosition.Y = std::max(0, std::min(APosition.Y, range.Y - ClientHeight()));
    // The comparison comes after clipping, so pushing past an end that is already reached does not
    // notify the peer.
    if (APosition == ScrollPosition())
        return;
    FHorzScrollBar->SetPosition(APosition.X);
    FVertScrollBar->SetPosition(APosition.Y);
    PeerChanged(TChange::State);
}

void TScrollingWinControl::ScrollInView(const TControl* AControl)
{
    // Besides filtering bad input, the containment test lets the walk below end: it climbs the
    // parents until it meets this container and has no test for nullptr.
    if (!AControl || AControl == this || !ContainsControl(AControl))
        return;
    // Its bounds in the content's coordinates.
    TRect bounds = AControl->BoundsRect();
    // BoundsRect is relative to the direct parent, so the offset of each container in between is
    // added; a direct child needs no step at all.
    for (const TWinControl* parent = AControl->Parent(); parent != this; parent = parent->Parent()) {
        bounds.Left += parent->Left();
        bounds.Right += parent->Left();
        bounds.Top += parent->Top();
        bounds.Bottom += parent->Top();
    }
    // One axis: the least move that shows [ALow, AHigh) in a view of AView.
    const auto into = [](int APosition, int ALow, int AHigh, int AView) {
        // The low edge is tested last so that it wins when the control is larger than the view.
        // From position 0 in a view of 100, [150, 180) moves to 80, while [50, 250) first gives
        // 150 and then goes back to 50, showing its start. A control already in view leaves the
        // position as it is.
        if (AHigh > APosition + AView)
            APosition = AHigh - AView;
        if (ALow < APosition)
            APosition = ALow;
        return APosition;
    };
    const TPoint position = ScrollPosition();
    SetScrollPosition({into(position.X, bounds.Left, bounds.Right, ClientWidth()),
                       into(position.Y, bounds.Top, bounds.Bottom, ClientHeight())});
}

VCL_BEGIN_CLASS(TScrollBox)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(AutoScroll)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(ParentFont)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH(TabOrder)
    VCL_PUBLISH(Visible)
    VCL_PUBLISH(AutoSize)
    VCL_PUBLISH(ChildSizing)
    VCL_PUBLISH(HorzScrollBar)
    VCL_PUBLISH(Padding)
    VCL_PUBLISH(ParentBackground)
    VCL_PUBLISH(ParentColor)
    VCL_PUBLISH(TabStop)
    VCL_PUBLISH(VertScrollBar)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnResize)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH(OnEnter)
    VCL_PUBLISH(OnExit)
VCL_END_CLASS()
VCL_REGISTER(TScrollBox);

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TScrollBox::SetBorderStyle(TBorderStyle AValue)
{
    // The client size is computed from BorderSize(), so after the peer is told, the aligned
    // children are laid out again.
    if (!ChangeValue(FBorderStyle, AValue))
        return;
    PeerChanged(TChange::State);
    Realign();
}

// A box narrower than its two borders has a client width of 0, not a negative one.
int TScrollBox::ClientWidth() const { return std::max(Width() - 2 * BorderSize(), 0); }

int TScrollBox::ClientHeight() const { return std::max(Height() - 2 * BorderSize(), 0); }

// ---------------------------------------------------------------------------
// TCustomForm

VCL_BEGIN_CLASS(TCustomForm)
VCL_PUBLIC()
    VCL_PROP_COMP(ActiveControl, TWinControl)
    VCL_PROP_BOOL(AlphaBlend, false)
    VCL_PROP_INT_D(AlphaBlendValue, 255)
    VCL_PROP_SET_D(BorderIcons, BorderIconInfo, (TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits()))
    VCL_PROP_ENUM(BorderStyle, FormBorderStyleInfo, bsSizeable)
    VCL_PROP_INT_D(BorderWidth, 0)
    VCL_PROP_INT_STORED(ClientHeight, IsClientSizeStored)
    VCL_PROP_INT_STORED(ClientWidth, IsClientSizeStored)
    VCL_PROP_ENUM(DefaultMonitor, DefaultMonitorInfo, dmActiveForm)
    VCL_PROP_INT_D(DesignTimePPI, 96)
    VCL_PROP_ENUM(FormStyle, FormStyleInfo, fsNormal)
    VCL_PROP_STR(HelpFile)
    VCL_PROP_BOOL(KeyPreview, false)
    VCL_PROP_STR(LCLVersion)
    VCL_PROP_COMP(Menu, TMainMenu)
    VCL_PROP_BOOL(OldCreateOrder, false)
    VCL_PROP_INT(PixelsPerInch)
    VCL_PROP_ENUM(PopupMode, PopupModeInfo, pmNone)
    VCL_PROP_ENUM(Position, PositionInfo, poDesigned)
    VCL_PROP_ENUM(PrintScale, PrintScaleInfo, poProportional)
    VCL_PROP_BOOL(Scaled, true)
    VCL_PROP_BOOL(ScreenSnap, false)
    VCL_PROP_STR(SessionProperties)
    VCL_PROP_ENUM(ShowInTaskBar, ShowInTaskbarInfo, stDefault)
    VCL_PROP_INT_D(SnapBuffer, 10)
    VCL_PROP_INT(TextHeight)
    VCL_PROP_BOOL(TransparentColor, false)
    VCL_PROP_IDENT(TransparentColorValue, ColorInfo, clBlack)
    VCL_PROP_ENUM(WindowState, WindowStateInfo, wsNormal)
    VCL_PROP_EVENT(OnActivate)
    VCL_PROP_EVENT(OnClose)
    VCL_PROP_EVENT(OnCloseQuery)
    VCL_PROP_EVENT(OnCreate)
    VCL_PROP_EVENT(OnDeactivate)
    VCL_PROP_EVENT(OnDestroy)
    VCL_PROP_EVENT(OnHide)
    VCL_PROP_EVENT(OnPaint)
    VCL_PROP_EVENT(OnShow)
VCL_END_CLASS()
VCL_REGISTER(TCustomForm);

// Width and Height are stored under one condition and ClientWidth and ClientHeight under another.
// Visible and ParentFont are published again with a default of false, which must agree with the
// values the TCustomForm constructor sets, or a stored form would read back differently.
VCL_BEGIN_CLASS(TForm)
    VCL_PROP_INT_STORED(Width, IsFormSizeStored)
    VCL_PROP_INT_STORED(Height, IsFormSizeStored)
    VCL_PUBLISH(AutoScroll)
    VCL_PUBLISH(BorderIcons)
    VCL_PUBLISH(BorderStyle)
    VCL_PUBLISH(Caption)
    VCL_PUBLISH(ClientHeight)
    VCL_PUBLISH(ClientWidth)
    VCL_PUBLISH(Color)
    VCL_PUBLISH(Font)
    VCL_PUBLISH(Menu)
    VCL_PUBLISH(PixelsPerInch)
    VCL_PUBLISH(PopupMenu)
    VCL_PUBLISH(Position)
    VCL_PUBLISH(ShowHint)
    VCL_PUBLISH_D(Visible, false)
    VCL_PUBLISH(WindowState)
    VCL_PUBLISH(Action)
    VCL_PUBLISH(ActiveControl)
    VCL_PUBLISH(Align)
    VCL_PUBLISH(AlphaBlend)
    VCL_PUBLISH(AlphaBlendValue)
    VCL_PUBLISH(AutoSize)
    VCL_PUBLISH(BorderWidth)
    VCL_PUBLISH(ChildSizing)
    VCL_PUBLISH(DefaultMonitor)
    VCL_PUBLISH(DesignTimePPI)
    VCL_PUBLISH(Enabled)
    VCL_PUBLISH(FormStyle)
    VCL_PUBLISH(HelpFile)
    VCL_PUBLISH(HorzScrollBar)
    VCL_PUBLISH(KeyPreview)
    VCL_PUBLISH(LCLVersion)
    VCL_PUBLISH(OldCreateOrder)
    VCL_PUBLISH(Padding)
    VCL_PUBLISH_D(ParentFont, false)
    VCL_PUBLISH(PopupMode)
    VCL_PUBLISH(PrintScale)
    VCL_PUBLISH(Scaled)
    VCL_PUBLISH(ScreenSnap)
    VCL_PUBLISH(SessionProperties)
    VCL_PUBLISH(ShowInTaskBar)
    VCL_PUBLISH(SnapBuffer)
    VCL_PUBLISH(TransparentColor)
    VCL_PUBLISH(TransparentColorValue)
    VCL_PUBLISH(VertScrollBar)
    VCL_PUBLISH_CONTROL()
    VCL_PUBLISH_WINCONTROL()
    VCL_PUBLISH(OnActivate)
    VCL_PUBLISH(OnClick)
    VCL_PUBLISH(OnClose)
    VCL_PUBLISH(OnCreate)
    VCL_PUBLISH(OnDestroy)
    VCL_PUBLISH(OnHide)
    VCL_PUBLISH(OnResize)
    VCL_PUBLISH(OnShow)
    VCL_PUBLISH(TextHeight)
    VCL_PUBLISH(OnCanResize)
    VCL_PUBLISH(OnChangeBounds)
    VCL_PUBLISH(OnCloseQuery)
    VCL_PUBLISH(OnDeactivate)
    VCL_PUBLISH(OnPaint)
    VCL_PUBLISH_MOUSE_EVENTS()
    VCL_PUBLISH_KEY_EVENTS()
VCL_END_CLASS()
VCL_REGISTER(TForm);

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    // The fields are set directly because SetVisible would go through Show or Hide, which talk to
    // the widget set. A new form stays hidden until Show runs.
    FVisible = false;
    FParentFont = false;
    FParentColor = false;
    TControl::SetBounds(0, 0, 320, 240);
}

// The order is what keeps this working: OnDestroy runs while the controls and the handle still
// exist, then the handle goes, and the owned components go last because DestroyHandle still walks
// them to find the menus. Destroying them in this body also means that virtual calls still reach
// the overrides of TCustomForm, such as Notification.
TCustomForm::~TCustomForm()
{
    try {
        DoDestroy();
    } catch (...) {
        // NOTE: a destructor lets nothing escape; DoDestroy reported it.
    }
    BeginDestroyChildren();
    // Menus get their handles with the form's: a form that has none is not
    // visited once more for them (each menu frees its own as it goes).
    if (HandleAllocated())
        TCustomForm::DestroyHandle();
    else
        TScrollingWinControl::DestroyHandle();
    DestroyComponents();
}

TFrameExtents TCustomForm::Frame() const { return WidgetSet().FormFrame(); }

// Width is the outer size, so the client width is what the widget set's frame leaves of it, at
// least 0. SetClientWidth is the inverse.
int TCustomForm::ClientWidth() const
{
    const TFrameExtents frame = Frame();
    return std::max(Width() - frame.Left - frame.Right, 0);
}

int TCustomForm::ClientHeight() const
{
    const TFrameExtents frame = Frame();
    return std::max(Height() - frame.Top - frame.Bottom, 0);
}

void TCustomForm::SetClientWidth(int AValue)
{
    // The flag records that the client size was the one set last; one flag serves both axes. The
    // call names TControl::SetWidth because the form's own SetWidth would clear the flag again.
    // With a frame of 4 pixels on each side, a client width of 300 gives a Width of 308.
    FClientSizeStored = true;
    const TFrameExtents frame = Frame();
    TControl::SetWidth(AValue + frame.Left + frame.Right);
}

void TCustomForm::SetClientHeight(int AValue)
{
    FClientSizeStored = true;
    const TFrameExtents frame = Frame();
    TControl::SetHeight(AValue + frame.Top + frame.Bottom);
}

void TCustomForm::SetWidth(int AValue)
{
    // Setting the outer size takes precedence over an earlier client size, so the flag is cleared,
    // for both axes at once.
    FClientSizeStored = false;
    TControl::SetWidth(AValue);
}

void TCustomForm::SetHeight(int AValue)
{
    FClientSizeStored = false;
    TControl::SetHeight(AValue);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle AValue)
{
    if (ChangeValue(FBorderStyle, AValue))
        PeerChanged(TChange::State);
}

void TCustomForm::SetBorderIcons(TBorderIcons AValue)
{
    if (ChangeValue(FBorderIcons, AValue))
        PeerChanged(TChange::State);
}

void TCustomForm::SetPosition(TPosition AValue)
{
    if (ChangeValue(FPosition, AValue))
        PeerChanged(TChange::State);
}

void TCustomForm::SetWindowState(TWindowState AValue)
{
    if (ChangeValue(FWindowState, AValue))
        PeerChanged(TChange::State);
}

void TCustomForm::SetMenu(TMainMenu* AMenu)
{
    if (!ChangeValue(FMenu, AMenu))
        return;
    // The menu may belong to another owner; asking for its notification lets Notification clear
    // FMenu when the menu is destroyed, so no dangling pointer remains.
    if (AMenu)
        AMenu->FreeNotification(this);
    // The menu needs its handle before the peer is told to attach it. Without a form handle
    // nothing is done here, and HandleNeeded later creates the handles of the menus the form owns.
    if (HandleAllocated()) {
        if (AMenu)
            AMenu->HandleNeeded();
        PeerChanged(TChange::Menu);
    }
}

void TCustomForm::SetVisible(bool AValue)
{
    // While the description is being read, the value is only remembered. InitForm acts on it after
    // OnCreate, so OnShow does not run before OnCreate or on a half-read form.
    if (Loading()) {
        FShowAfterLoad = AValue;
        return;
    }
    if (AValue)
        Show();
    else
        Hide();
}

void TCustomForm::Show()
{
    // The handle is made first so that an OnShow handler can rely on it. Visible is still false
    // during OnShow and turns true even when the handler raises an Exception, which is reported
    // and does not stop the form from showing. A form already visible skips the event but still
    // reaches ShowForm.
    HandleNeeded();
    if (!Visible()) {
        try {
            FOnShow(this);
        } catch (const Exception& e) {
            Application->HandleException(e);
        }
        FVisible = true;
    }
    WidgetSet().ShowForm(*this);
}

void TCustomForm::Hide()
{
    if (!Visible())
        return;
    // Cleared before the event, so a handler of OnHide that calls Hide again returns at once.
    FVisible = false;
    try {
        FOnHide(this);
    } catch (const Exception& e) {
        Application->HandleException(e);
    }
    WidgetSet().HideForm(*this);
}

void TCustomForm::DoClose()
{
    try {
        FOnClose(this);
    } catch (const Exception& e) {
        Application->HandleException(e);
    }
}

bool TCustomForm::CloseQuery()
{
    // The answer is yes unless the handler changes it. Unlike in DoClose, an exception is not
    // caught here: it leaves through Close or ShowModal.
    bool canClose = true;
    FOnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form is not hidden from here: the result ends the loop in ShowModal, which then asks
    // CloseQuery, runs OnClose and hides the form. Doing it here as well would run those events
    // twice.
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    DoClose();
    Hide();
    // Closing the main form ends the application; closing any other form only hides it.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

TModalResult TCustomForm::ShowModal()
{
    if (FModal || Visible())
        throw EInvalidOperation("Cannot make a visible window modal");
    FModal = true;
    // Reset before Show, so that a result set by an OnShow handler survives. The loop below is
    // then skipped, and that result is returned without asking CloseQuery.
    SetModalResult(mrNone);
    try {
        Show();
        while (FModalResult == mrNone) {
            const TModalResult answer = WidgetSet().ShowModal(*this);
            // A result already set on the form, for example mrCancel from Close, wins over the
            // widget set's answer. If neither has one, the form counts as cancelled, so the loop
            // cannot take mrNone for a final answer.
            if (FModalResult == mrNone)
                SetModalResult(answer != mrNone ? answer : mrCancel);
            if (!CloseQuery())
                FModalResult = mrNone;  // the form stays; it runs again
        }
        DoClose();
    } catch (...) {
        // A failure must not leave the form marked modal, or Close would only set a result and the
        // next ShowModal would raise.
        FModal = false;
        Hide();
        throw;
    }
    FModal = false;
    Hide();
    return FModalResult;
}

void TCustomForm::SetModalResult(TModalResult AValue)
{
    // There is no test for a change: setting the same value twice notifies the peer twice.
    // ShowModal writes the field directly when it takes a refused result back, which notifies
    // nothing.
    FModalResult = AValue;
    PeerChanged(TChange::State);
}

namespace {

// Searches depth first in the order of Controls, and the first match wins. A hidden or disabled
// container is skipped with everything in it, so a button on a hidden panel is not found even if
// it is visible itself.
TButton* FindButton(const TWinControl& AContainer, bool ACancel)
{
    for (int i = 0, n = AContainer.ControlCount(); i < n; ++i) {
        TControl* control = AContainer.Controls(i);
        if (!control->Visible() || !control->Enabled())
            continue;
        if (auto* button = dynamic_cast<TButton*>(control))
            if (ACancel ? button->Cancel() : button->Default())
                return button;
        if (auto* container = dynamic_cast<TWinControl*>(control))
            if (TButton* found = FindButton(*container, ACancel))
                return found;
    }
    return nullptr;
}

}  // namespace

TButton* TCustomForm::DefaultButton() const { return FindButton(*this, false); }

TButton* TCustomForm::CancelButton() const { return FindButton(*this, true); }

void TCustomForm::HandleNeeded()
{
    // The form's handle comes first, then those of the menus it owns directly. DestroyHandle goes
    // the opposite way, so the menus are released while the form's handle still exists.
    TScrollingWinControl::HandleNeeded();
    for (int i = 0, n = ComponentCount(); i < n; ++i)
        if (auto* menu = dynamic_cast<TMenu*>(Components(i)))
            menu->HandleNeeded();
}

void TCustomForm::DestroyHandle()
{
    for (int i = 0, n = ComponentCount(); i < n; ++i)
        if (auto* menu = dynamic_cast<TMenu*>(Components(i)))
            menu->DestroyHandle();
    TScrollingWinControl::DestroyHandle();
}

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot)
{
    // Only the root of a description lists the owned components that have no parent, since no
    // container would report them. The controls follow through the base, so they are not listed
    // twice.
    if (ARoot == this)
        for (int i = 0, n = ComponentCount(); i < n; ++i)
            if (TComponent* component = Components(i); !component->HasParent())
                AProc(component);
    TScrollingWinControl::GetChildren(AProc, ARoot);
}

void TCustomForm::InitForm(std::string_view ADescription, std::string_view AFileName)
{
    // The order is fixed: read all properties, run OnCreate, then show the form if the description
    // asked for it. The flag is cleared before Show so the request is used once.
    TReadOptions options;
    options.FileName = std::string(AFileName);
    ReadComponent(ADescription, *this, options);
    DoCreate();
    if (FShowAfterLoad) {
        FShowAfterLoad = false;
        Show();
    }
}

void TCustomForm::DoCreate()
{
    try {
        FOnCreate(this);
    } catch (const Exception& e) {
        // An Exception from OnCreate is reported and not passed on, so InitForm goes on and may
        // still show the form.
        Application->HandleException(e);
    }
}

void TCustomForm::DoDestroy()
{
    if (FDestroyDone)
        return;
    // Set before the handler runs, so OnDestroy happens at most once, even if DoDestroy ran before
    // the destructor or is entered again from the handler.
    FDestroyDone = true;
    try {
        FOnDestroy(this);
    } catch (const Exception& e) {
        Application->HandleException(e);
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation AOperation)
{
    TScrollingWinControl::Notification(AComponent, AOperation);
    // FMenu and FActiveControl are plain pointers that the form does not own through these fields;
    // both are dropped when their component goes. The peer hears of the menu only.
    if (AOperation == TOperation::opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        PeerChanged(TChange::Menu);
    }
    if (AOperation == TOperation::opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
}

void TCustomForm::SetActiveControl(TWinControl* AControl)
{
    if (!ChangeValue(FActiveControl, AControl))
        return;
    if (AControl)
        AControl->FreeNotification(this);
    PeerChanged(TChange::State);
}

void TCustomForm::SetFormStyle(TFormStyle AValue)
{
    if (ChangeValue(FFormStyle, AValue))
        PeerChanged(TChange::State);
}

void TCustomForm::SetAlphaBlend(bool AValue)
{
    if (ChangeValue(FAlphaBlend, AValue))
        PeerChanged(TChange::Color);
}

void TCustomForm::SetAlphaBlendValue(int AValue)
{
    // The value is clipped before it is compared, so setting 300 while 255 is stored changes
    // nothing and the peer is not notified.
    if (ChangeValue(FAlphaBlendValue, std::clamp(AValue, 0, 255)))
        PeerChanged(TChange::Color);
}

void TCustomForm::SetBorderWidth(int AValue)
{
    // AlignRect is inset by this width, so the aligned children have to be laid out again. A
    // negative width counts as 0.
    if (ChangeValue(FBorderWidth, std::max(AValue, 0)))
        Realign();
}

TRect TCustomForm::AlignRect() const
{
    TRect rect = ClientRect();
    return {rect.Left + FBorderWidth, rect.Top + FBorderWidth, rect.Right - FBorderWidth, rect.Bottom - FBorderWidth};
}

std::optional<TRect> TCustomForm::CentredBounds(const TRect& AScreen, const TRect& AWorkArea) const
{
    TRect around;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        around = AScreen;
        break;
    case poWorkAreaCenter:
        around = AWorkArea;
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // The form to centre on falls back to the screen when it is missing, hidden or this form
        // itself, as happens when the main form asks for poMainFormCenter. An Owner that is not a
        // form, such as Application, gives nullptr here and so the screen too.
        const TCustomForm* other = FPosition == poMainFormCenter && Application ? Application->MainForm()
                                                                                : dynamic_cast<TCustomForm*>(Owner());
        around = other && other != this && other->Visible() ? other->BoundsRect() : AScreen;
        break;
    }
    default:
        // The other positions involve no centring, and the empty result tells the caller so.
        return std::nullopt;
    }
    // Half of the spare room goes on each side: a form of 320 by 240 on a screen of 1920 by 1080
    // at the origin lands at 800, 420. A form wider than the area gets a negative offset, so 2000
    // on 1920 starts at -40 and overhangs both sides equally.
    const int left = around.Left + (around.Width() - Width()) / 2;
    const int top = around.Top + (around.Height() - Height()) / 2;
    return Bounds(left, top, Width(), Height());
}

// ---------------------------------------------------------------------------
// TApplication

VCL_BEGIN_CLASS(TApplication)
VCL_END_CLASS()

TApplication* Application = new TApplication(nullptr);

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::FormCreated(TComponent* AForm)
{
    // The first form to arrive becomes the main form and later ones are ignored, until
    // Notification clears the field when that form is destroyed.
    if (FMainForm)
        return;
    if (auto* form = dynamic_cast<TCustomForm*>(AForm)) {
        FMainForm = form;
        // A form with another owner must be asked for its notification, otherwise FMainForm could
        // outlive the form.
        if (form->Owner() != this)
            form->FreeNotification(this);
    }
}

void TApplication::Run()
{
    // Cleared before the main form shows, because an OnShow handler may call Terminate. The test
    // below then keeps the message loop from starting at all.
    FTerminated = false;
    if (FMainForm)
        FMainForm->Show();
    if (!FTerminated)
        WidgetSet().Run(*this);
}

void TApplication::Terminate()
{
    FTerminated = true;
    WidgetSet().Terminate();
}

void TApplication::ProcessMessages() { WidgetSet().ProcessMessages(); }

bool TApplication::HelpCommand(int ACommand, std::int64_t AData)
{
    // Without a help file the widget set is not asked, and false tells the caller that no help was
    // shown.
    if (FHelpFile.empty())
        return false;
    return WidgetSet().Help(FHelpFile, ACommand, AData);
}

void TApplication::HandleException(const Exception& AError)
{
    // A handler replaces the message box entirely. The form events that catch an Exception end up
    // here, so the handler sees those errors as well.
    if (OnException) {
        OnException(AError);
        return;
    }
    WidgetSet().MessageDlg(AError.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
}

std::string TApplication::ExeName() const { return FExeName.empty() ? ExecutablePath() : FExeName; }

void TApplication::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void RegisterForms()
{
    RegisterClasses({&TScrollingWinControl::StaticClass(), &TScrollBox::StaticClass(),
                     &TCustomForm::StaticClass(), &TForm::StaticClass()});
}

}  // namespace vcl
