// Internal to the Qt widget set; not interface.
//
// Peers of the Forms unit:
//   TQtWSCustomForm   TCustomForm   a top-level window: the menu bar on top,
//                                   the client area below it at the model's
//                                   client size; Enter, Esc and closing go
//                                   to the model
//   TQtWSScrollBox    TScrollBox    QScrollArea whose content fits the children,
//                                   scrolled where the model says
// and what the widget set does with forms: show, hide, run modally.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "vcl/controls/Forms.h"
#include "vcl/qt/QtWSControls_p.h"

class QEventLoop;
class QScrollArea;

namespace vcl::qt {

class TQtWSCustomForm;

// The window of a form: the form's menu bar (when it has one) on top of
// the client widget.
class TQtFormWindow : public QWidget {
public:
    explicit TQtFormWindow(TQtWSCustomForm& APeer);

    QWidget* Client() const { return FClient; }
    QMenuBar* MenuBar() const { return FMenuBar.data(); }
    // Puts AMenuBar (nullptr: none) on top; the client area keeps its size.
    void SetMenuBar(QMenuBar* AMenuBar);
    int MenuBarHeight() const;
    // Sizes the window for a client area of AClientSize.
    void SetClientSize(QSize AClientSize);
    // A window of fixed size the user cannot resize, or one he can.
    void SetSizeable(bool ASizeable);

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void moveEvent(QMoveEvent* AEvent) override;
    bool event(QEvent* AEvent) override;

private:
    void Arrange();

    TQtWSCustomForm& FPeer;
    QWidget* FClient;
    QPointer<QMenuBar> FMenuBar;
    QSize FClientSize;
    bool FSizeable = true;
};

class TQtWSCustomForm : public TQtControlPeer {
public:
    explicit TQtWSCustomForm(TCustomForm& AForm) : TQtControlPeer(AForm) {}
    ~TQtWSCustomForm() override;

    TCustomForm& Form() const { return static_cast<TCustomForm&>(Control()); }
    TQtFormWindow* Window() const { return static_cast<TQtFormWindow*>(Widget()); }
    QWidget* ClientWidget() const override;

    // Runs the window modally until the model's ModalResult is set.
    TModalResult RunModal(bool& ATerminated);

    // From the window.
    void CloseRequested();
    // Enter presses the focused button or the default one, Esc the cancel
    // button; true when a button took the key.
    bool KeyPressed(int AKey);
    void UserResized(QSize AClientSize);
    void UserMoved(QPoint APosition);

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateBounds() override;
    void UpdateCaption() override;
    void UpdateVisible() override {}  // ShowForm and HideForm do that
    void UpdateColor() override;
    void UpdateState() override;
    void UpdateMenu() override;

private:
    void ApplyWindowFlags();

    QEventLoop* FModalLoop = nullptr;
    bool FPlaced = false;  // centred on the screen already
};

class TQtWSScrollBox : public TQtControlPeer {
public:
    explicit TQtWSScrollBox(TScrollBox& ABox) : TQtControlPeer(ABox) {}

    QWidget* ClientWidget() const override;
    void ChildPeerCreated(TQtControlPeer& AChild) override;
    void ChildBoundsChanged() override;

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateBounds() override;
    void UpdateColor() override;
    void UpdateState() override;
    void UpdateChildren() override;

private:
    TScrollBox& Box() const { return static_cast<TScrollBox&>(Control()); }
    QScrollArea* Area() const;
    // The content is as large as the children reach, at least the viewport.
    void FitContent();
    // The scroll bars at the model's ScrollPosition.
    void ShowScrollPosition();
    // The bars moved: their position, when the user moved them, to the model.
    void UserScrolled();

    bool FShowingPosition = false;
};

void ShowFormWindow(TCustomForm& AForm);
void HideFormWindow(TCustomForm& AForm);
TModalResult RunModalForm(TCustomForm& AForm, bool& ATerminated);
void ShowPopupMenu(TPopupMenu& AMenu, int X, int Y);
// The sub-items of AItem as a pop-up menu at X, Y: the QMenu of its peer,
// made with the peers of its menu (or of the item alone) when needed.
void ShowItemsPopup(TMenuItem& AItem, int X, int Y);
void ApplicationHelpContext(int AContext);
// The window of the application's main form while it is shown, else the
// active window, else a shown form's, or nullptr.
QWidget* MainFormWindow();

}  // namespace vcl::qt
