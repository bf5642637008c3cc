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
#include <string>
#include <string_view>

#include "vcl/controls/Controls.h"

namespace vcl {

class TMainMenu;
class TButton;

class TScrollingWinControl : public TWinControl {
    VCL_CLASS(TScrollingWinControl, TWinControl)

    using TWinControl::TWinControl;

    // Scroll bars appear when the children reach beyond the client area.
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool AValue);
    // The extent of the children: the right and bottom edges furthest out.
    TPoint ScrollRange() const;

private:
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

enum TPosition : std::uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
VCL_ENUM_INFO(PositionInfo, "TPosition",
              {poDesigned, "poDesigned"}, {poDefault, "poDefault"}, {poDefaultPosOnly, "poDefaultPosOnly"},
              {poDefaultSizeOnly, "poDefaultSizeOnly"}, {poScreenCenter, "poScreenCenter"});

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

    // True from Show until Hide. Setting it shows or hides the form; while
    // the form is read the value waits for the end of InitForm.
    void SetVisible(bool AValue) override;
    // Creates the peers, runs OnShow (an Exception from it goes to
    // Application->HandleException and the form is still shown), then
    // asks the widget set to show the window.
    void Show();
    // Runs OnHide and asks the widget set to hide the window.
    void Hide();
    // A modal form ends with mrCancel. Otherwise OnClose runs and the form
    // is hidden; closing the main form terminates the application.
    void Close();
    // Sets ModalResult to mrNone, shows the form, lets the widget set run
    // it until ModalResult is not mrNone (an answer of mrNone counts as
    // mrCancel), runs OnClose, hides it and returns ModalResult.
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
    TNotifyEvent OnResize() const { return FOnResize; }
    void SetOnResize(const TNotifyEvent& AEvent) { FOnResize = AEvent; }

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
    void BoundsChanged(bool ASizeChanged) override;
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
    int FPixelsPerInch = 96;
    int FTextHeight = 16;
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
    TNotifyEvent FOnResize;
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
