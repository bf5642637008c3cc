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

VCL_BEGIN_CLASS(TScrollingWinControl)
VCL_END_CLASS()
VCL_REGISTER(TScrollingWinControl);

void TScrollingWinControl::SetAutoScroll(bool AValue)
{
    if (ChangeValue(FAutoScroll, AValue))
        PeerChanged(TChange::State);
}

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

VCL_BEGIN_CLASS(TScrollBox)
    VCL_PROP_ENUM(Align, AlignInfo, alNone)
    VCL_PROP_BOOL(AutoScroll, true)
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)
    VCL_PROP_IDENT(Color, ColorInfo, clBtnFace)
    VCL_PROP_BOOL(Enabled, true)
    VCL_PROP_OBJ_STORED(Font, IsFontStored)
    VCL_PROP_BOOL(ParentFont, true)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_INT_D(TabOrder, -1)
    VCL_PROP_BOOL(Visible, true)
    VCL_PROP_EVENT(OnClick)
VCL_END_CLASS()
VCL_REGISTER(TScrollBox);

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TScrollBox::SetBorderStyle(TBorderStyle AValue)
{
    if (AValue == FBorderStyle)
        return;
    FBorderStyle = AValue;
    PeerChanged(TChange::State);
    Realign();
}

int TScrollBox::ClientWidth() const { return std::max(Width() - 2 * BorderSize(), 0); }

int TScrollBox::ClientHeight() const { return std::max(Height() - 2 * BorderSize(), 0); }

// ---------------------------------------------------------------------------
// TCustomForm

VCL_BEGIN_CLASS(TCustomForm)
VCL_END_CLASS()
VCL_REGISTER(TCustomForm);

VCL_BEGIN_CLASS(TForm)
    VCL_PROP_INT_STORED(Width, IsFormSizeStored)
    VCL_PROP_INT_STORED(Height, IsFormSizeStored)
    VCL_PROP_BOOL(AutoScroll, true)
    VCL_PROP_SET_D(BorderIcons, BorderIconInfo, (TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits()))
    VCL_PROP_ENUM(BorderStyle, FormBorderStyleInfo, bsSizeable)
    VCL_PROP_STR(Caption)
    VCL_PROP_INT_STORED(ClientHeight, IsClientSizeStored)
    VCL_PROP_INT_STORED(ClientWidth, IsClientSizeStored)
    VCL_PROP_IDENT(Color, ColorInfo, clBtnFace)
    VCL_PROP_OBJ(Font)
    VCL_PROP_COMP(Menu, TMainMenu)
    VCL_PROP_INT(PixelsPerInch)
    VCL_PROP_COMP(PopupMenu, TPopupMenu)
    VCL_PROP_ENUM(Position, PositionInfo, poDesigned)
    VCL_PROP_BOOL(ShowHint, false)
    VCL_PROP_BOOL(Visible, false)
    VCL_PROP_ENUM(WindowState, WindowStateInfo, wsNormal)
    VCL_PROP_EVENT(OnActivate)
    VCL_PROP_EVENT(OnClick)
    VCL_PROP_EVENT(OnClose)
    VCL_PROP_EVENT(OnCreate)
    VCL_PROP_EVENT(OnDestroy)
    VCL_PROP_EVENT(OnHide)
    VCL_PROP_EVENT(OnResize)
    VCL_PROP_EVENT(OnShow)
    VCL_PROP_INT(TextHeight)
VCL_END_CLASS()
VCL_REGISTER(TForm);

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    FVisible = false;
    FParentFont = false;
    TControl::SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm()
{
    try {
        DoDestroy();
    } catch (...) {
        // NOTE: a destructor lets nothing escape; DoDestroy reported it.
    }
    BeginDestroyChildren();
    TCustomForm::DestroyHandle();
    DestroyComponents();
}

TFrameExtents TCustomForm::Frame() const { return WidgetSet().FormFrame(); }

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
    if (AMenu == FMenu)
        return;
    FMenu = AMenu;
    if (AMenu)
        AMenu->FreeNotification(this);
    if (HandleAllocated()) {
        if (AMenu)
            AMenu->HandleNeeded();
        PeerChanged(TChange::Menu);
    }
}

void TCustomForm::SetVisible(bool AValue)
{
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

void TCustomForm::Close()
{
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    DoClose();
    Hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

TModalResult TCustomForm::ShowModal()
{
    if (FModal || Visible())
        throw EInvalidOperation("Cannot make a visible window modal");
    FModal = true;
    SetModalResult(mrNone);
    try {
        Show();
        while (FModalResult == mrNone) {
            const TModalResult answer = WidgetSet().ShowModal(*this);
            if (FModalResult == mrNone)
                SetModalResult(answer != mrNone ? answer : mrCancel);
        }
        DoClose();
    } catch (...) {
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
    FModalResult = AValue;
    PeerChanged(TChange::State);
}

namespace {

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
    if (ARoot == this)
        for (int i = 0, n = ComponentCount(); i < n; ++i)
            if (TComponent* component = Components(i); !component->HasParent())
                AProc(component);
    TScrollingWinControl::GetChildren(AProc, ARoot);
}

void TCustomForm::InitForm(std::string_view ADescription, std::string_view AFileName)
{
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
        Application->HandleException(e);
    }
}

void TCustomForm::DoDestroy()
{
    if (FDestroyDone)
        return;
    FDestroyDone = true;
    try {
        FOnDestroy(this);
    } catch (const Exception& e) {
        Application->HandleException(e);
    }
}

void TCustomForm::BoundsChanged(bool ASizeChanged)
{
    TScrollingWinControl::BoundsChanged(ASizeChanged);
    if (ASizeChanged && !Loading())
        FOnResize(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation AOperation)
{
    TScrollingWinControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        PeerChanged(TChange::Menu);
    }
}

// ---------------------------------------------------------------------------
// TApplication

VCL_BEGIN_CLASS(TApplication)
VCL_END_CLASS()

TApplication* Application = new TApplication(nullptr);

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::FormCreated(TComponent* AForm)
{
    if (FMainForm)
        return;
    if (auto* form = dynamic_cast<TCustomForm*>(AForm)) {
        FMainForm = form;
        if (form->Owner() != this)
            form->FreeNotification(this);
    }
}

void TApplication::Run()
{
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
    if (FHelpFile.empty())
        return false;
    return WidgetSet().Help(FHelpFile, ACommand, AData);
}

void TApplication::HandleException(const Exception& AError)
{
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
