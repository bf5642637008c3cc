// Forms: scrolling containers, forms and the application object.
//
//   TScrollingWinControl, TScrollBox  containers whose content may scroll
//   TCustomForm, TForm                top-level windows: caption, client
//                                     size, border, menu, show/modal/close
//   TApplication, Application         forms, the message loop, help and
//                                     the handler of errors nobody caught
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vcl/controls/Controls.h"

namespace vcl {

class TMainMenu;
class TButton;

enum TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };
enum TScrollBarStyle : std::uint8_t { ssRegular, ssFlat, ssHotTrack };
VCL_ENUM_INFO(ScrollBarStyleInfo, "TScrollBarStyle", {ssRegular, "ssRegular"}, {ssFlat, "ssFlat"}, {ssHotTrack, "ssHotTrack"});

// One scroll bar of a scrolling container: kept for the widget set. Range
// 0 lets the children's extent decide.
class TControlScrollBar : public TPersistent {
    VCL_CLASS(TControlScrollBar, TPersistent)

    explicit TControlScrollBar(TScrollBarKind AKind) : FKind(AKind) {}

    TScrollBarKind Kind() const { return FKind; }
    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int AValue) { FButtonSize = AValue; }
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; FParentColor = false; }
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool AValue) { FParentColor = AValue; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int AValue) { FIncrement = AValue; }
    int Margin() const { return FMargin; }
    void SetMargin(int AValue) { FMargin = AValue; }
    int Page() const { return FPage; }
    void SetPage(int AValue) { FPage = AValue; }
    int Position() const { return FPosition; }
    void SetPosition(int AValue) { FPosition = AValue; }
    int Range() const { return FRange; }
    void SetRange(int AValue) { FRange = AValue; }
    int Size() const { return FSize; }
    void SetSize(int AValue) { FSize = AValue; }
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool AValue) { FSmooth = AValue; }
    TScrollBarStyle Style() const { return FStyle; }
    void SetStyle(TScrollBarStyle AValue) { FStyle = AValue; }
    int ThumbSize() const { return FThumbSize; }
    void SetThumbSize(int AValue) { FThumbSize = AValue; }
    bool Tracking() const { return FTracking; }
    void SetTracking(bool AValue) { FTracking = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }

    void Assign(const TPersistent& ASource) override;

private:
    bool IsColorStored() const { return !FParentColor; }

    TScrollBarKind FKind;
    int FButtonSize = 0;
    TColor FColor = clBtnHighlight;
    int FIncrement = 8;
    int FMargin = 0;
    int FPage = 80;
    int FPosition = 0;
    int FRange = 0;
    int FSize = 0;
    int FThumbSize = 0;
    TScrollBarStyle FStyle = ssRegular;
    bool FParentColor = true;
    bool FSmooth = false;
    bool FTracking = false;
    bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
    VCL_CLASS(TScrollingWinControl, TWinControl)

    explicit TScrollingWinControl(TComponent* AOwner);

    // Scroll bars appear when the children reach beyond the client area.
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool AValue);
    // The extent of the children: the right and bottom edges furthest out.
    TPoint ScrollRange() const;
    TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(const TControlScrollBar* AValue) { if (AValue) FHorzScrollBar->Assign(*AValue); }
    TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(const TControlScrollBar* AValue) { if (AValue) FVertScrollBar->Assign(*AValue); }
    // Where the content is scrolled to (the scroll bars' Position): the
    // client area shows the children from this point on. Setting it clips
    // it to what lies beyond the client area (never below 0).
    TPoint ScrollPosition() const { return {FHorzScrollBar->Position(), FVertScrollBar->Position()}; }
    void SetScrollPosition(TPoint APosition);
    // Scrolls as little as it takes for AControl, a control anywhere inside,
    // to show whole (its top left corner where it is larger than the client
    // area). Nothing for a control that is not inside.
    void ScrollInView(const TControl* AControl);

private:
    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
};

class TScrollBox : public TScrollingWinControl {
    VCL_CLASS(TScrollBox, TScrollingWinControl)

    explicit TScrollBox(TComponent* AOwner);

    // bsSingle draws a sunken two-pixel border inside the bounds.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    int ClientWidth() const override;
    int ClientHeight() const override;

private:
    int BorderSize() const { return FBorderStyle == bsSingle ? 2 : 0; }

    TBorderStyle FBorderStyle = bsSingle;
};

VCL_ENUM_INFO(FormBorderStyleInfo, "TFormBorderStyle",
              {bsNone, "bsNone"}, {bsSingle, "bsSingle"}, {bsSizeable, "bsSizeable"}, {bsDialog, "bsDialog"},
              {bsToolWindow, "bsToolWindow"}, {bsSizeToolWin, "bsSizeToolWin"});

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon, std::uint8_t>;
VCL_ENUM_INFO(BorderIconInfo, "TBorderIcon",
              {biSystemMenu, "biSystemMenu"}, {biMinimize, "biMinimize"}, {biMaximize, "biMaximize"},
              {biHelp, "biHelp"});

// Where a form first shows: as designed, where the system puts it, or
// centred on the screen (poScreenCenter, poDesktopCenter, the screen's
// work area), on the main form or on the form that owns it (on the screen
// when there is none to centre on).
enum TPosition : std::uint8_t {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
    poOwnerFormCenter, poWorkAreaCenter
};
VCL_ENUM_INFO(PositionInfo, "TPosition",
              {poDesigned, "poDesigned"}, {poDefault, "poDefault"}, {poDefaultPosOnly, "poDefaultPosOnly"},
              {poDefaultSizeOnly, "poDefaultSizeOnly"}, {poScreenCenter, "poScreenCenter"},
              {poDesktopCenter, "poDesktopCenter"}, {poMainFormCenter, "poMainFormCenter"},
              {poOwnerFormCenter, "poOwnerFormCenter"}, {poWorkAreaCenter, "poWorkAreaCenter"});

enum TFormStyle : std::uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop, fsSplash, fsSystemStayOnTop };
VCL_ENUM_INFO(FormStyleInfo, "TFormStyle",
              {fsNormal, "fsNormal"}, {fsMDIChild, "fsMDIChild"}, {fsMDIForm, "fsMDIForm"},
              {fsStayOnTop, "fsStayOnTop"}, {fsSplash, "fsSplash"}, {fsSystemStayOnTop, "fsSystemStayOnTop"});

enum TShowInTaskbar : std::uint8_t { stDefault, stAlways, stNever };
VCL_ENUM_INFO(ShowInTaskbarInfo, "TShowInTaskbar", {stDefault, "stDefault"}, {stAlways, "stAlways"}, {stNever, "stNever"});

enum TDefaultMonitor : std::uint8_t { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
VCL_ENUM_INFO(DefaultMonitorInfo, "TDefaultMonitor",
              {dmDesktop, "dmDesktop"}, {dmPrimary, "dmPrimary"}, {dmMainForm, "dmMainForm"},
              {dmActiveForm, "dmActiveForm"});

enum TPopupMode : std::uint8_t { pmNone, pmAuto, pmExplicit };
VCL_ENUM_INFO(PopupModeInfo, "TPopupMode", {pmNone, "pmNone"}, {pmAuto, "pmAuto"}, {pmExplicit, "pmExplicit"});

enum TPrintScale : std::uint8_t { poNone, poProportional, poPrintToFit };
VCL_ENUM_INFO(PrintScaleInfo, "TPrintScale",
              {poNone, "poNone"}, {poProportional, "poProportional"}, {poPrintToFit, "poPrintToFit"});

// What closing a form does with it (OnClose may change it).
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

// CanClose: false keeps the form open.
using TCloseQueryEvent = TEvent<bool&>;

enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
VCL_ENUM_INFO(WindowStateInfo, "TWindowState",
              {wsNormal, "wsNormal"}, {wsMinimized, "wsMinimized"}, {wsMaximized, "wsMaximized"});

// ---------------------------------------------------------------------------
// Forms

class TCustomForm : public TScrollingWinControl {
    VCL_CLASS(TCustomForm, TScrollingWinControl)

    // An empty, hidden form. A form with a description reads it in its
    // own constructor through InitForm.
    explicit TCustomForm(TComponent* AOwner);
    // Runs OnDestroy (unless DoDestroy ran already), destroys the peers and
    // everything the form owns.
    ~TCustomForm() override;

    // Outer size (Width, Height) and client size are one: the client size
    // is the outer size less the widget set's FormFrame. A description
    // stores the pair it was given last.
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int AValue);
    void SetClientHeight(int AValue);
    void SetWidth(int AValue);
    void SetHeight(int AValue);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons AValue);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition AValue);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState AValue);
    // The form's menu bar; nullptr once that menu is destroyed.
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* AMenu);
    // Design metrics: the screen resolution and text height the form was
    // laid out for. Kept and stored; the model does not scale.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int AValue) { FPixelsPerInch = AValue; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int AValue) { FTextHeight = AValue; }
    // The screen resolution the form was designed at (Lazarus, newer
    // designers); kept and stored like PixelsPerInch.
    int DesignTimePPI() const { return FDesignTimePPI; }
    void SetDesignTimePPI(int AValue) { FDesignTimePPI = AValue; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool AValue) { FScaled = AValue; }
    // The designer's version that wrote the form; kept and stored.
    const std::string& LCLVersion() const { return FLCLVersion; }
    void SetLCLVersion(const std::string& AValue) { FLCLVersion = AValue; }
    // Whether OnCreate runs before or after the constructors of derived
    // classes in the classic framework; kept and stored (OnCreate always
    // runs after the description is read here).
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool AValue) { FOldCreateOrder = AValue; }
    // With KeyPreview on, the form's key events run before those of the
    // focused control (TWinControl::DoKeyDown).
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool AValue) { FKeyPreview = AValue; }
    // The control that has the focus when the form first shows; a
    // destroyed control leaves nullptr here.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* AControl);
    // The help file of the form's topics ("" for the application's).
    const std::string& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& AValue) { FHelpFile = AValue; }
    // Kept for the widget set: window style, translucency, monitor and
    // task bar.
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle AValue);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool AValue);
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int AValue);
    bool TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(bool AValue) { FTransparentColor = AValue; }
    TColor TransparentColorValue() const { return FTransparentColorValue; }
    void SetTransparentColorValue(TColor AValue) { FTransparentColorValue = AValue; }
    TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
    void SetDefaultMonitor(TDefaultMonitor AValue) { FDefaultMonitor = AValue; }
    TShowInTaskbar ShowInTaskBar() const { return FShowInTaskBar; }
    void SetShowInTaskBar(TShowInTaskbar AValue) { FShowInTaskBar = AValue; }
    TPopupMode PopupMode() const { return FPopupMode; }
    void SetPopupMode(TPopupMode AValue) { FPopupMode = AValue; }
    TPrintScale PrintScale() const { return FPrintScale; }
    void SetPrintScale(TPrintScale AValue) { FPrintScale = AValue; }
    bool ScreenSnap() const { return FScreenSnap; }
    void SetScreenSnap(bool AValue) { FScreenSnap = AValue; }
    int SnapBuffer() const { return FSnapBuffer; }
    void SetSnapBuffer(int AValue) { FSnapBuffer = AValue; }
    // Space kept free inside the client area around aligned controls.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    TRect AlignRect() const override;
    // Names of the properties a session saves (Lazarus); kept and stored.
    const std::string& SessionProperties() const { return FSessionProperties; }
    void SetSessionProperties(const std::string& AValue) { FSessionProperties = AValue; }
    // The rectangle a form of AWidth x AHeight takes for its Position,
    // centred on AScreen (the screen or its work area, as the widget set
    // knows it) or on the main or owner form; nullopt for positions that
    // do not centre.
    std::optional<TRect> CentredBounds(const TRect& AScreen, const TRect& AWorkArea) const;

    // True from Show until Hide. Setting it shows or hides the form; while
    // the form is read the value waits for the end of InitForm.
    void SetVisible(bool AValue) override;
    // Creates the peers, runs OnShow (an Exception from it goes to
    // Application->HandleException and the form is still shown), then
    // asks the widget set to show the window.
    void Show();
    // Runs OnHide and asks the widget set to hide the window.
    void Hide();
    // A modal form ends with mrCancel. Otherwise, unless OnCloseQuery says
    // no, OnClose runs and the form is hidden; closing the main form
    // terminates the application.
    void Close();
    // Sets ModalResult to mrNone, shows the form, lets the widget set run
    // it until ModalResult is not mrNone (an answer of mrNone counts as
    // mrCancel) and OnCloseQuery agrees, runs OnClose, hides it and
    // returns ModalResult.
    TModalResult ShowModal();
    bool Modal() const { return FModal; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult AValue);

    // The enabled, visible button on the form that Enter presses (Default)
    // or Esc presses (Cancel), the first in Controls order; or nullptr.
    TButton* DefaultButton() const;
    TButton* CancelButton() const;

    TNotifyEvent OnCreate() const { return FOnCreate; }
    void SetOnCreate(const TNotifyEvent& AEvent) { FOnCreate = AEvent; }
    TNotifyEvent OnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(const TNotifyEvent& AEvent) { FOnDestroy = AEvent; }
    TNotifyEvent OnShow() const { return FOnShow; }
    void SetOnShow(const TNotifyEvent& AEvent) { FOnShow = AEvent; }
    TNotifyEvent OnHide() const { return FOnHide; }
    void SetOnHide(const TNotifyEvent& AEvent) { FOnHide = AEvent; }
    TNotifyEvent OnClose() const { return FOnClose; }
    void SetOnClose(const TNotifyEvent& AEvent) { FOnClose = AEvent; }
    TNotifyEvent OnActivate() const { return FOnActivate; }
    void SetOnActivate(const TNotifyEvent& AEvent) { FOnActivate = AEvent; }
    TNotifyEvent OnDeactivate() const { return FOnDeactivate; }
    void SetOnDeactivate(const TNotifyEvent& AEvent) { FOnDeactivate = AEvent; }
    TNotifyEvent OnPaint() const { return FOnPaint; }
    void SetOnPaint(const TNotifyEvent& AEvent) { FOnPaint = AEvent; }
    // Asked before a form that is not modal closes (Close); CanClose
    // false keeps it open.
    TCloseQueryEvent OnCloseQuery() const { return FOnCloseQuery; }
    void SetOnCloseQuery(const TCloseQueryEvent& AEvent) { FOnCloseQuery = AEvent; }
    // Runs OnCloseQuery; true when the form may close.
    bool CloseQuery();

    // The peers of the form and its controls, then of the menus it owns.
    void HandleNeeded() override;
    void DestroyHandle() override;
    // Its components that are stored at the top (no parent of their own:
    // menus, tables, dialogs), in Components order; then its controls.
    void GetChildren(const std::function<void(TComponent*)>& AProc, TComponent* ARoot) override;
    // A form has no parent to be placed in.
    bool HasParent() const override { return false; }

protected:
    // Reads the form's description into the form (raising EReadError),
    // then runs DoCreate. A derived form's constructor calls it; a form
    // whose description sets Visible is shown after.
    void InitForm(std::string_view ADescription, std::string_view AFileName = {});
    // Runs OnCreate; an Exception escaping it goes to
    // Application->HandleException.
    void DoCreate();
    // Runs OnDestroy once. A derived form whose OnDestroy handler uses the
    // derived form's own members calls it first thing in its destructor.
    void DoDestroy();
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    bool IsClientSizeStored() const { return FClientSizeStored; }
    bool IsFormSizeStored() const { return !FClientSizeStored; }

private:
    TFrameExtents Frame() const;
    void DoClose();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TMainMenu* FMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    int FPixelsPerInch = 96;
    int FTextHeight = 16;
    int FDesignTimePPI = 96;
    int FAlphaBlendValue = 255;
    int FSnapBuffer = 10;
    int FBorderWidth = 0;
    std::string FLCLVersion;
    std::string FHelpFile;
    std::string FSessionProperties;
    TFormStyle FFormStyle = fsNormal;
    TDefaultMonitor FDefaultMonitor = dmActiveForm;
    TShowInTaskbar FShowInTaskBar = stDefault;
    TPopupMode FPopupMode = pmNone;
    TPrintScale FPrintScale = poProportional;
    TColor FTransparentColorValue = clBlack;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    bool FKeyPreview = false;
    bool FAlphaBlend = false;
    bool FTransparentColor = false;
    bool FScreenSnap = false;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FClientSizeStored = false;
    bool FShowAfterLoad = false;
    bool FDestroyDone = false;
    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    TNotifyEvent FOnClose;
    TNotifyEvent FOnActivate;
    TNotifyEvent FOnDeactivate;
    TNotifyEvent FOnPaint;
    TCloseQueryEvent FOnCloseQuery;
};

class TForm : public TCustomForm {
    VCL_CLASS(TForm, TCustomForm)
    using TCustomForm::TCustomForm;
};

// ---------------------------------------------------------------------------
// The application

class TApplication : public TComponent {
    VCL_CLASS(TApplication, TComponent)

    explicit TApplication(TComponent* AOwner);

    // Creates a form of class T owned by the application and points
    // AReference at it. The first form created becomes the main form.
    // What T's constructor raises passes on (AReference stays nullptr).
    template <class T>
    void CreateForm(T*& AReference)
    {
        AReference = nullptr;
        T* form = new T(this);
        AReference = form;
        FormCreated(form);
    }
    TCustomForm* MainForm() const { return FMainForm; }

    // Shows the main form, then runs the widget set's message loop until
    // Terminate (closing the main form terminates).
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& AValue) { FTitle = ShortString(AValue); }
    const std::string& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string& AValue) { FHelpFile = AValue; }
    // Passes a help command (HELP_CONTENTS, HELP_CONTEXT, ...) to the
    // widget set for HelpFile; false without a help file or when the help
    // could not be shown.
    bool HelpCommand(int ACommand, std::int64_t AData);
    bool HelpContext(int AContext) { return HelpCommand(HELP_CONTEXT, AContext); }

    // The error no one caught: OnException when set, else a message box
    // with the error's text (mtError, OK only).
    void HandleException(const Exception& AError);
    std::function<void(const Exception&)> OnException;

    // The running executable's full path ("" when the system cannot tell),
    // or the one SetExeName gave: a test runs a program's forms as if the
    // program lay in another folder.
    std::string ExeName() const;
    void SetExeName(const std::string& APath) { FExeName = APath; }

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    void FormCreated(TComponent* AForm);

    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    std::string FHelpFile;
    std::string FExeName;
    bool FTerminated = false;
};

// The application object, created when the program starts and never
// destroyed by the framework. The program's entry destroys the forms
// (Application->DestroyComponents()) before it takes its widget set down.
extern TApplication* Application;

// Registers the classes of this unit (safe to call twice).
void RegisterForms();

}  // namespace vcl
