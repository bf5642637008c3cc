// The peer base of every control, and the input filter that turns Qt's
// context-menu events into the model's pop-up step.
#include "vcl/qt/QtWSControls_p.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

namespace {

QHash<const QWidget*, TQtControlPeer*>& WidgetPeers()
{
    static QHash<const QWidget*, TQtControlPeer*> peers;
    return peers;
}

// Known from the start of Initialize, before the model holds the peer.
QHash<const TControl*, TQtControlPeer*>& ControlPeers()
{
    static QHash<const TControl*, TQtControlPeer*> peers;
    return peers;
}

// Turns the platform's context-menu gesture (right button, Menu key,
// Shift+F10) on any widget into ContextPopup of the control it shows.
// Platforms turn the right button and the Menu key into context-menu
// events; Shift+F10 is turned into one here, as the keyboard's gesture
// for the focused widget.
class TInputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (!AWatched->isWidgetType())
            return false;
        if (AEvent->type() == QEvent::KeyPress)
            return IsContextMenuKey(*static_cast<QKeyEvent*>(AEvent)) && KeyboardPopup(static_cast<QWidget*>(AWatched));
        if (AEvent->type() != QEvent::ContextMenu)
            return false;
        TQtControlPeer* peer = PeerOfWidget(static_cast<QWidget*>(AWatched));
        if (!peer)
            return false;
        auto* event = static_cast<QContextMenuEvent*>(AEvent);
        bool shown = false;
        Guarded([&] { shown = peer->Control().ContextPopup(event->globalPos().x(), event->globalPos().y()); });
        if (shown)
            event->accept();
        return shown;
    }

private:
    static bool IsContextMenuKey(const QKeyEvent& AEvent)
    {
        return AEvent.key() == Qt::Key_F10 && (AEvent.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    }

    // A keyboard context-menu event for AWidget, where Qt puts the one of
    // the Menu key: at the text cursor, or else inside the widget. True
    // when a menu took it.
    static bool KeyboardPopup(QWidget* AWidget)
    {
        if (!AWidget->isEnabled())
            return false;
        const QRect cursor = AWidget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = cursor.isValid() ? cursor.center() : AWidget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, AWidget->mapToGlobal(at), Qt::NoModifier);
        event.ignore();
        QApplication::sendEvent(AWidget, &event);
        return event.isAccepted();
    }
};

// A red frame over a widget, passing the mouse through; it follows the
// widget's size.
class TOutline : public QWidget {
public:
    explicit TOutline(QWidget* AParent) : QWidget(AParent)
    {
        setObjectName(QStringLiteral("Outline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        AParent->installEventFilter(this);
        setGeometry(AParent->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (AEvent->type() == QEvent::ChildAdded)
            raise();
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

}  // namespace

void TQtControlPeer::SetOutlined(bool AOn)
{
    if (!FWidget || AOn == static_cast<bool>(FOutline))
        return;
    if (AOn)
        FOutline = new TOutline(FWidget.data());
    else
        delete FOutline.data();
}

TQtControlPeer::~TQtControlPeer()
{
    FLife.reset();
    if (auto found = ControlPeers().find(&FControl); found != ControlPeers().end() && found.value() == this)
        ControlPeers().erase(found);
    if (TQtControlPeer* parent = PeerOf(FControl.Parent()))
        parent->ChildPeerDestroyed(*this);
    if (FWidget) {
        // The control may be half destroyed: nothing the widget does while
        // it goes may reach the model.
        FWidget->blockSignals(true);
        for (QObject* child : FWidget->findChildren<QObject*>())
            child->blockSignals(true);
        WidgetPeers().remove(FWidget.data());
        delete FWidget.data();
    }
}

void TQtControlPeer::Initialize()
{
    ControlPeers().insert(&FControl, this);
    TQtControlPeer* parent = PeerOf(FControl.Parent());
    QWidget* parentWidget = parent ? parent->ParentWidgetFor(FControl) : nullptr;
    FWidget = CreateWidget(parentWidget);
    WidgetPeers().insert(FWidget.data(), this);
    QObject::connect(FWidget.data(), &QObject::destroyed, [widget = FWidget.data()] { WidgetPeers().remove(widget); });
    if (!FControl.Name().empty())
        FWidget->setObjectName(ToQString(FControl.Name()));
    // Controls without a window of their own lie beneath the windowed ones.
    if (!dynamic_cast<TWinControl*>(&FControl))
        FWidget->lower();
    PushState();
    if (parent)
        parent->ChildPeerCreated(*this);
}

void TQtControlPeer::PushState()
{
    UpdateFont();
    UpdateColor();
    UpdateCaption();
    UpdateHint();
    UpdateItems();
    UpdateLayout();
    UpdateData();
    UpdateState();
    UpdateMenu();
    UpdateEnabled();
    UpdateBounds();
    UpdateVisible();
}

void TQtControlPeer::Changed(TChange AChange)
{
    if (!FWidget || (FWriting && AChange == FWritingAspect))
        return;
    switch (AChange) {
    case TChange::Bounds:
        UpdateBounds();
        if (TQtControlPeer* parent = PeerOf(FControl.Parent()))
            parent->ChildBoundsChanged();
        break;
    case TChange::Caption: UpdateCaption(); break;
    case TChange::Hint: UpdateHint(); break;
    case TChange::Visible: UpdateVisible(); break;
    case TChange::Enabled: UpdateEnabled(); break;
    case TChange::Font: UpdateFont(); break;
    case TChange::Color: UpdateColor(); break;
    case TChange::Items: UpdateItems(); break;
    case TChange::State: UpdateState(); break;
    case TChange::Layout: UpdateLayout(); break;
    case TChange::Data: UpdateData(); break;
    case TChange::Children: UpdateChildren(); break;
    case TChange::Menu: UpdateMenu(); break;
    }
}

void TQtControlPeer::UpdateBounds()
{
    FWidget->setGeometry(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
}

void TQtControlPeer::UpdateHint() { FWidget->setToolTip(ToQString(FControl.Hint())); }

void TQtControlPeer::UpdateVisible() { FWidget->setVisible(FControl.Visible()); }

void TQtControlPeer::UpdateEnabled() { FWidget->setEnabled(FControl.Enabled()); }

void TQtControlPeer::UpdateFont() { ApplyFont(FWidget.data(), *FControl.Font()); }

void TQtControlPeer::FillBackground(QWidget* AWidget)
{
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Window, ToQColor(FControl.Color()));
    AWidget->setPalette(palette);
    AWidget->setAutoFillBackground(true);
}

TQtControlPeer* PeerOf(const TControl* AControl)
{
    return AControl ? ControlPeers().value(AControl, nullptr) : nullptr;
}

TQtControlPeer* PeerOfWidget(const QWidget* AWidget)
{
    const auto& peers = WidgetPeers();
    for (const QWidget* w = AWidget; w; w = w->parentWidget()) {
        auto found = peers.constFind(w);
        if (found != peers.constEnd())
            return found.value();
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void InstallInputFilter()
{
    static TInputFilter* filter = nullptr;
    if (!filter) {
        filter = new TInputFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

}  // namespace vcl::qt
