// The Qt 6 widget set: shows the object model on Qt Widgets.
//
// A program installs it before it creates its forms:
//
//     vcl::SetWidgetSet(std::make_unique<vcl::TQtWidgetSet>(argc, argv));
//
// It creates the QApplication (or uses the one that exists) and runs on any
// Qt platform, the offscreen one included (QT_QPA_PLATFORM=offscreen).
// Before main returns, the program destroys its forms and then the widget
// set (SetWidgetSet(nullptr) hands it back); one still installed at exit
// leaves its Qt objects to the end of the process.
// Which peer a control gets is bound one line per class in QtWSRegister.cpp.
#pragma once

#include <memory>

#include "vcl/widgetset/WidgetSet.h"

namespace vcl {

class TQtWidgetSetPrivate;

class TQtWidgetSet : public TWidgetSet {
public:
    // AArgc and AArgv must outlive the widget set, as Qt keeps them.
    TQtWidgetSet(int& AArgc, char** AArgv);
    // For programs and tests without a command line.
    TQtWidgetSet();
    ~TQtWidgetSet() override;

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
    void ProcessMessages() override;
    // The common dialogs as Qt's (QtDialogs_p.h).
    bool ExecuteDialog(TCommonDialog& ADialog) override;
    // Qt's font metrics and the application style's measures, on screen
    // and offscreen alike.
    int TextWidth(const TFont& AFont, std::string_view AText) const override;
    int FrameWidth(TTextFrame AFrame, const TFont& AFont) const override;
    void OutlineControl(TControl& AControl, bool AOn) override;

    // True between Terminate and the end of Run.
    bool Terminated() const;

private:
    std::unique_ptr<TQtWidgetSetPrivate> d;
};

}  // namespace vcl
