// Peers of forms and scroll boxes; showing, hiding and running forms; the
// application's part in the widget set (its title, its error handler).
#include "vcl/qt/QtWSForms_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "vcl/controls/StdCtrls.h"
#include "vcl/qt/QtGraphics_p.h"
#include "vcl/qt/QtWSMenus_p.h"

namespace vcl::qt {

// ---------------------------------------------------------------------------
// The application's part

QString ApplicationTitle()
{
    if (Application && !Application->Title().empty())
        return ToQString(Application->Title());
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void HandleException(const Exception& AError)
{
    if (Application)
        Application->HandleException(AError);
    else
        WidgetSet().MessageDlg(AError.Message(), mtError, {mbOK}, 0);
}

void ApplicationHelpContext(int AContext)
{
    if (Application)
        Guarded([&] { Application->HelpContext(AContext); });
}

QWidget* MainFormWindow()
{
    if (Application && Application->MainForm())
        if (TQtControlPeer* peer = PeerOf(Application->MainForm()); peer && peer->Widget() && peer->Widget()->isVisible())
            return peer->Widget();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<TQtFormWindow*>(window) && window->isVisible())
            return window;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The form's window

TQtFormWindow::TQtFormWindow(TQtWSCustomForm& APeer) : QWidget(nullptr), FPeer(APeer), FClient(new QWidget(this))
{
    FClient->setObjectName(QStringLiteral("ClientArea"));
}

void TQtFormWindow::SetMenuBar(QMenuBar* AMenuBar)
{
    if (FMenuBar == AMenuBar) {
        // Its items may have changed, and with them its height.
        SetClientSize(FClientSize);
        return;
    }
    if (FMenuBar && FMenuBar->parentWidget() == this) {
        FMenuBar->hide();
        FMenuBar->setParent(nullptr);
    }
    FMenuBar = AMenuBar;
    if (FMenuBar) {
        FMenuBar->setParent(this);
        FMenuBar->setNativeMenuBar(false);
        FMenuBar->show();
    }
    SetClientSize(FClientSize);
}

int TQtFormWindow::MenuBarHeight() const
{
    if (!FMenuBar)
        return 0;
    int width = std::max(FClientSize.width(), 1);
    int height = FMenuBar->heightForWidth(width);
    return height > 0 ? height : FMenuBar->sizeHint().height();
}

void TQtFormWindow::SetClientSize(QSize AClientSize)
{
    FClientSize = AClientSize;
    // Nothing to size until the peer has pushed the model's client size
    // (a menu bar or a border style may come first).
    if (!FClientSize.isValid())
        return;
    QSize size(AClientSize.width(), AClientSize.height() + MenuBarHeight());
    if (FSizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (size != this->size())
            resize(size);
    } else {
        setFixedSize(size);
    }
    Arrange();
}

void TQtFormWindow::SetSizeable(bool ASizeable)
{
    if (ChangeValue(FSizeable, ASizeable))
        SetClientSize(FClientSize);
}

void TQtFormWindow::Arrange()
{
    int bar = MenuBarHeight();
    if (FMenuBar)
        FMenuBar->setGeometry(0, 0, width(), bar);
    FClient->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void TQtFormWindow::closeEvent(QCloseEvent* AEvent)
{
    // The model decides: a modal form ends with mrCancel, another is
    // hidden, the main form ends the program.
    AEvent->ignore();
    FPeer.CloseRequested();
}

void TQtFormWindow::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    if (FPeer.KeyPressed(AEvent->key()))
        AEvent->accept();
    else
        QWidget::keyPressEvent(AEvent);
}

void TQtFormWindow::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    Arrange();
    if (AEvent->spontaneous())
        FPeer.UserResized(FClient->size());
}

void TQtFormWindow::moveEvent(QMoveEvent* AEvent)
{
    QWidget::moveEvent(AEvent);
    if (AEvent->spontaneous())
        FPeer.UserMoved(pos());
}

bool TQtFormWindow::event(QEvent* AEvent)
{
    // A menu bar that went away gives its room back.
    if (AEvent->type() == QEvent::ChildRemoved && !FMenuBar)
        Arrange();
    return QWidget::event(AEvent);
}

// ---------------------------------------------------------------------------
// Forms

TQtWSCustomForm::~TQtWSCustomForm()
{
    if (FModalLoop)
        FModalLoop->exit();
    // The menu bar belongs to the menu's peer, not to the window.
    if (Window())
        Window()->SetMenuBar(nullptr);
}

QWidget* TQtWSCustomForm::CreateWidget(QWidget* /*AParent*/)
{
    auto* window = new TQtFormWindow(*this);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

QWidget* TQtWSCustomForm::ClientWidget() const { return Window() ? Window()->Client() : nullptr; }

void TQtWSCustomForm::UpdateBounds()
{
    TQtFormWindow* window = Window();
    window->SetClientSize(QSize(Form().ClientWidth(), Form().ClientHeight()));
    const TPosition position = Form().Position();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!FPlaced && screen) {
        // Centred once (on the screen, its work area, the main or the
        // owner form, as Position says); from then on the model holds
        // where it went.
        const auto toRect = [](const QRect& ARect) { return Bounds(ARect.x(), ARect.y(), ARect.width(), ARect.height()); };
        if (const auto centred = Form().CentredBounds(toRect(screen->geometry()), toRect(screen->availableGeometry()))) {
            FPlaced = true;
            WriteToModel(TChange::Bounds, [&] { Form().SetBounds(centred->Left, centred->Top, Form().Width(), Form().Height()); });
            window->move(Form().Left(), Form().Top());
            return;
        }
    }
    if (position != poDefault && position != poDefaultPosOnly)
        window->move(Form().Left(), Form().Top());
}

void TQtWSCustomForm::UpdateCaption() { Window()->setWindowTitle(ToQString(Form().Caption())); }

void TQtWSCustomForm::UpdateColor() { FillBackground(Window()->Client()); }

void TQtWSCustomForm::ApplyWindowFlags()
{
    TQtFormWindow* window = Window();
    const bool wasVisible = window->isVisible();
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    TBorderIcons icons = Form().BorderIcons();
    const TFormBorderStyle style = Form().BorderStyle();
    const bool dialog = style == bsDialog;
    if (icons.Contains(biSystemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons.Contains(biMinimize) && !dialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if (icons.Contains(biMaximize) && !dialog)
            flags |= Qt::WindowMaximizeButtonHint;
        if (icons.Contains(biHelp))
            flags |= Qt::WindowContextHelpButtonHint;
    }
    if (style == bsNone)
        flags = Qt::Window | Qt::FramelessWindowHint;
    if (style == bsToolWindow || style == bsSizeToolWin)
        flags |= Qt::Tool;
    if (flags != window->windowFlags()) {
        window->setWindowFlags(flags);
        if (wasVisible)
            window->show();
    }
    window->SetSizeable(style == bsSizeable || style == bsSizeToolWin);
}

void TQtWSCustomForm::UpdateState()
{
    ApplyWindowFlags();
    if (FModalLoop && Form().ModalResult() != mrNone)
        FModalLoop->exit();
}

void TQtWSCustomForm::UpdateMenu()
{
    QMenuBar* bar = nullptr;
    if (TMainMenu* menu = Form().Menu())
        bar = MenuBarOf(*menu);
    Window()->SetMenuBar(bar);
}

TModalResult TQtWSCustomForm::RunModal(bool& ATerminated)
{
    ShowFormWindow(Form());
    if (Form().ModalResult() != mrNone || ATerminated)
        return Form().ModalResult() == mrNone ? mrCancel : Form().ModalResult();
    std::weak_ptr<int> life = Life();
    QEventLoop loop;
    FModalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The form may have gone with its peer while the loop ran.
    if (life.expired())
        return mrCancel;
    FModalLoop = nullptr;
    TModalResult result = Form().ModalResult();
    return result == mrNone ? mrCancel : result;
}

void TQtWSCustomForm::CloseRequested()
{
    Guarded([this] { Form().Close(); });
}

bool TQtWSCustomForm::KeyPressed(int AKey)
{
    TButton* button = nullptr;
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter) {
        // The focused button takes Enter; else the form's default button.
        if (TQtControlPeer* focused = PeerOfWidget(QApplication::focusWidget()))
            button = dynamic_cast<TButton*>(&focused->Control());
        if (!button || !button->Enabled())
            button = Form().DefaultButton();
    } else if (AKey == Qt::Key_Escape) {
        button = Form().CancelButton();
    }
    if (!button)
        return false;
    if (TQtControlPeer* peer = PeerOf(button))
        if (auto* pushButton = qobject_cast<QAbstractButton*>(peer->Widget())) {
            // As a user sees it: the button goes down and comes up.
            pushButton->animateClick();
            return true;
        }
    Guarded([button] { button->Click(); });
    return true;
}

void TQtWSCustomForm::UserResized(QSize AClientSize)
{
    WriteToModel(TChange::Bounds, [&] {
        Form().SetClientWidth(AClientSize.width());
        Form().SetClientHeight(AClientSize.height());
    });
}

void TQtWSCustomForm::UserMoved(QPoint APosition)
{
    WriteToModel(TChange::Bounds, [&] {
        Form().SetBounds(APosition.x(), APosition.y(), Form().Width(), Form().Height());
    });
}

// ---------------------------------------------------------------------------
// Scroll boxes

QWidget* TQtWSScrollBox::CreateWidget(QWidget* AParent)
{
    auto* area = new QScrollArea(AParent);
    area->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    area->setWidget(content);
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // A range known only once the area is laid out takes the model's
        // position then.
        QObject::connect(bar, &QScrollBar::rangeChanged, area, [this, life = Life()] {
            if (!life.expired())
                ShowScrollPosition();
        });
        // The user's scrolling (bar, wheel, keys, focus) goes to the model.
        QObject::connect(bar, &QScrollBar::valueChanged, area, [this, life = Life()] {
            if (!life.expired())
                UserScrolled();
        });
    }
    return area;
}

QScrollArea* TQtWSScrollBox::Area() const { return static_cast<QScrollArea*>(Widget()); }

QWidget* TQtWSScrollBox::ClientWidget() const { return Area() ? Area()->widget() : nullptr; }

void TQtWSScrollBox::UpdateBounds()
{
    TQtControlPeer::UpdateBounds();
    FitContent();
}

void TQtWSScrollBox::UpdateColor() { FillBackground(ClientWidget()); }

void TQtWSScrollBox::UpdateState()
{
    QScrollArea* area = Area();
    if (Box().BorderStyle() == bsSingle) {
        area->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        area->setLineWidth(2);
    } else {
        area->setFrameStyle(QFrame::NoFrame);
    }
    Qt::ScrollBarPolicy policy = Box().AutoScroll() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    area->setHorizontalScrollBarPolicy(policy);
    area->setVerticalScrollBarPolicy(policy);
    FitContent();
    ShowScrollPosition();
}

void TQtWSScrollBox::ShowScrollPosition()
{
    QScrollArea* area = Area();
    if (!area)
        return;
    const TPoint position = Box().ScrollPosition();
    FShowingPosition = true;
    area->horizontalScrollBar()->setValue(position.X);
    area->verticalScrollBar()->setValue(position.Y);
    FShowingPosition = false;
}

void TQtWSScrollBox::UserScrolled()
{
    QScrollArea* area = Area();
    // Before the area is shown its bars' ranges are not yet its own: a
    // value they clip then is no position the user chose.
    if (FShowingPosition || !area || !area->isVisible())
        return;
    const TPoint position{area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
    if (position == Box().ScrollPosition())
        return;
    WriteToModel(TChange::State, [&] { Box().SetScrollPosition(position); });
}

void TQtWSScrollBox::UpdateChildren() { FitContent(); }

void TQtWSScrollBox::ChildPeerCreated(TQtControlPeer& /*AChild*/) { FitContent(); }

void TQtWSScrollBox::ChildBoundsChanged() { FitContent(); }

void TQtWSScrollBox::FitContent()
{
    QScrollArea* area = Area();
    if (!area || !area->widget())
        return;
    TPoint range = Box().ScrollRange();
    // The room inside the frame, before any scroll bar takes its share.
    const int frame = area->frameWidth() * 2;
    QSize room(std::max(0, Box().Width() - frame), std::max(0, Box().Height() - frame));
    QSize content(std::max(range.X, room.width()), std::max(range.Y, room.height()));
    if (range.Y > room.height())
        content.setWidth(std::max(range.X, room.width() - area->verticalScrollBar()->sizeHint().width()));
    if (range.X > room.width())
        content.setHeight(std::max(range.Y, room.height() - area->horizontalScrollBar()->sizeHint().height()));
    area->widget()->resize(content);
}

// ---------------------------------------------------------------------------
// The widget set's form services

namespace {

// The widgets that take the focus, in the model's tab order: each windowed
// control, then the controls inside it.
void CollectTabOrder(const TWinControl& AContainer, std::vector<QWidget*>& AWidgets)
{
    for (TWinControl* child : AContainer.TabList()) {
        TQtControlPeer* peer = PeerOf(child);
        if (!peer || !peer->Widget())
            continue;
        if (peer->Widget()->focusPolicy() != Qt::NoFocus)
            AWidgets.push_back(peer->Widget());
        CollectTabOrder(*child, AWidgets);
    }
}

void ApplyTabOrder(TCustomForm& AForm, QWidget* AWindow)
{
    std::vector<QWidget*> widgets;
    CollectTabOrder(AForm, widgets);
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
    // The first in tab order has the focus when the form comes up.
    if (!widgets.empty() && !AWindow->isVisible())
        widgets.front()->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void ShowFormWindow(TCustomForm& AForm)
{
    auto* peer = dynamic_cast<TQtWSCustomForm*>(PeerOf(&AForm));
    if (!peer)
        return;
    // Modality takes effect when a window is shown.
    if (AForm.Modal() && peer->Window()->windowModality() != Qt::ApplicationModal) {
        peer->Window()->hide();
        peer->Window()->setWindowModality(Qt::ApplicationModal);
        // A modal form stays above the window it was opened from.
        QWidget* opener = QApplication::activeWindow();
        if (opener && opener != peer->Window() && opener->windowHandle()) {
            peer->Window()->winId();
            if (QWindow* handle = peer->Window()->windowHandle())
                handle->setTransientParent(opener->windowHandle());
        }
    }
    ApplyTabOrder(AForm, peer->Window());
    switch (AForm.WindowState()) {
    case wsMaximized: peer->Window()->showMaximized(); break;
    case wsMinimized: peer->Window()->showMinimized(); break;
    case wsNormal: peer->Window()->show(); break;
    }
    BringToFront(peer->Window());
}

void HideFormWindow(TCustomForm& AForm)
{
    auto* peer = dynamic_cast<TQtWSCustomForm*>(PeerOf(&AForm));
    if (!peer)
        return;
    peer->Window()->hide();
    peer->Window()->setWindowModality(Qt::NonModal);
}

TModalResult RunModalForm(TCustomForm& AForm, bool& ATerminated)
{
    AForm.HandleNeeded();
    auto* peer = dynamic_cast<TQtWSCustomForm*>(PeerOf(&AForm));
    if (!peer)
        return mrCancel;
    return peer->RunModal(ATerminated);
}

}  // namespace vcl::qt
