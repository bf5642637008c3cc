// The headless widget set: shows nothing and keeps everything in memory.
//
//   THeadlessWidgetSet   the default widget set: creates no peers, records
//                        every message box, help request, pop-up and form
//                        shown; modal forms and message boxes are answered
//                        by responders a test installs; measures text with
//                        a fixed-pitch estimate
//   THeadlessScope       installs a fresh headless set for one scope (a
//                        test) and puts the previous one back
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

class THeadlessWidgetSet : public TWidgetSet {
public:
    struct TMessageRecord {
        std::string Text;
        TMsgDlgType Type = mtCustom;
        TMsgDlgButtons Buttons;
        int HelpContext = 0;
        TModalResult Result = mrNone;  // the answer given
    };
    struct THelpRecord {
        std::string File;
        int Command = 0;
        std::int64_t Data = 0;
    };
    struct TPopupRecord {
        TPopupMenu* Menu = nullptr;
        TComponent* PopupComponent = nullptr;  // as the menu held it when shown
        int X = 0;
        int Y = 0;
        // PopupItems: the item whose sub-items were shown (Menu is nullptr).
        TMenuItem* Item = nullptr;
    };

    // Answers a modal form (check a radio button, press a button, ...).
    // Its result becomes the form's ModalResult unless it set one itself.
    // Without a responder a modal form ends with mrCancel.
    std::function<TModalResult(TCustomForm& AForm)> ModalResponder;
    // Answers a message box. Without one the first of its buttons (in
    // TMsgDlgBtn order, Help aside) answers.
    std::function<TModalResult(const TMessageRecord& AMessage)> MessageResponder;
    // Answers a common dialog; without one the dialog is cancelled.
    std::function<bool(TCommonDialog& ADialog)> DialogResponder;
    // What help requests answer.
    bool HelpResult = true;

    const std::vector<TMessageRecord>& Messages() const { return FMessages; }
    const std::vector<THelpRecord>& HelpRequests() const { return FHelpRequests; }
    // Pop-up menus shown, and items whose sub-items were shown.
    const std::vector<TPopupRecord>& Popups() const { return FPopups; }
    // Forms in the order ShowForm was called for them, and ShowModal.
    const std::vector<const TCustomForm*>& ShownForms() const { return FShownForms; }
    const std::vector<const TCustomForm*>& ModalForms() const { return FModalForms; }
    // The controls outlined now (for comparison only: a control destroyed
    // since may still be listed).
    const std::set<const TControl*>& Outlined() const { return FOutlined; }
    bool Terminated() const { return FTerminated; }
    int RunCount() const { return FRunCount; }
    void ClearRecords();

    std::unique_ptr<TWSPeer> CreatePeer(TComponent& AComponent) override;
    void ShowForm(TCustomForm& AForm) override;
    void HideForm(TCustomForm& AForm) override;
    TModalResult ShowModal(TCustomForm& AForm) override;
    TModalResult MessageDlg(std::string_view AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                            int AHelpContext) override;
    void Popup(TPopupMenu& AMenu, int X, int Y) override;
    void PopupItems(TMenuItem& AItem, int X, int Y) override;
    bool Help(const std::string& AFile, int ACommand, std::int64_t AData) override;
    void Run(TApplication& AApplication) override;
    void Terminate() override;
    void ProcessMessages() override {}
    bool ExecuteDialog(TCommonDialog& ADialog) override;

    // A fixed-pitch estimate that tests can rely on: every character (code
    // point) is HeadlessCharWidth(AFont) pixels wide; the frames are the
    // constants below.
    int TextWidth(const TFont& AFont, std::string_view AText) const override;
    int FrameWidth(TTextFrame AFrame, const TFont& AFont) const override;
    void OutlineControl(TControl& AControl, bool AOn) override;

private:
    std::vector<TMessageRecord> FMessages;
    std::vector<THelpRecord> FHelpRequests;
    std::vector<TPopupRecord> FPopups;
    std::vector<const TCustomForm*> FShownForms;
    std::vector<const TCustomForm*> FModalForms;
    std::set<const TControl*> FOutlined;
    bool FTerminated = false;
    int FRunCount = 0;
};

// The headless widget set's width of one character: three fifths of the
// font's pixel size, rounded (8 pixels at 13, 5 at 9).
int HeadlessCharWidth(const TFont& AFont);
// The headless widget set's frames, in pixels, in TTextFrame order.
inline constexpr int HeadlessFrameWidths[] = {12, 20, 20, 20, 8, 16, 16, 14};
static_assert(std::size(HeadlessFrameWidths) == static_cast<std::size_t>(TTextFrame::ToolButton) + 1,
              "one width per TTextFrame");

// The modal result of a message box button (mbHelp: mrNone).
TModalResult ModalResultOf(TMsgDlgBtn AButton);

// Installs a fresh THeadlessWidgetSet while it lives; restores the widget
// set in use before.
class THeadlessScope {
public:
    THeadlessScope();
    ~THeadlessScope();
    THeadlessScope(const THeadlessScope&) = delete;
    THeadlessScope& operator=(const THeadlessScope&) = delete;

    THeadlessWidgetSet& Headless() const { return *FSet; }
    THeadlessWidgetSet* operator->() const { return FSet; }

private:
    THeadlessWidgetSet* FSet;
    std::unique_ptr<TWidgetSet> FPrevious;
};

}  // namespace vcl
