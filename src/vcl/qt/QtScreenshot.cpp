/*
 * Saves pictures of forms from their Qt windows and reports when a form is first painted. The
 * delayed save polls with a timer until the window is visible, then goes through the immediate
 * one. The paint notice uses an event filter instead, which removes itself after one use. Both run
 * their callbacks from the message loop, so that loop must be running.
 */
#include "vcl/qt/QtScreenshot.h"

#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

#include "vcl/qt/QtWSForms_p.h"

namespace vcl {

namespace {

// Null covers a form without a peer, a peer of another kind and a hidden window alike.
QWidget* ShownWindow(TCustomForm& AForm)
{
    auto* peer = dynamic_cast<qt::TQtWSCustomForm*>(qt::PeerOf(&AForm));
    QWidget* window = peer ? peer->Window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace

bool SaveFormImage(TCustomForm& AForm, const std::string& AFile)
{
    QWidget* window = ShownWindow(AForm);
    if (!window)
        return false;
    return window->grab().save(qt::ToQString(AFile), "PNG");
}

void SaveFormImageWhenShown(TCustomForm& AForm, const std::string& AFile, std::function<void(bool)> ADone,
                            int ATimeoutMs)
{
    // Owned by the application object, so a wait still open at exit ends with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    // AFile and ADone are copied since they are used after the caller has returned; AForm is held
    // by reference.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, &AForm, AFile, ADone, ATimeoutMs] {
        const bool shown = ShownWindow(AForm) != nullptr;
        if (!shown && clock->elapsed() < ATimeoutMs)
            return;
        // Stopped before events are processed, which could otherwise run this handler a second
        // time. The timer is deleted later because its own signal is still being delivered.
        timer->stop();
        timer->deleteLater();
        // One more turn of the loop, so that the first frame is laid out.
        QCoreApplication::processEvents();
        const bool saved = shown && SaveFormImage(AForm, AFile);
        if (ADone)
            ADone(saved);
    });
    timer->start();
}

namespace {

// Waits for the first paint of a window, then hands over and goes.
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(std::function<void()> ADone) : FDone(std::move(ADone)) {}

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && FDone) {
            // After this paint has finished.
            QTimer::singleShot(0, [done = std::move(FDone)] { done(); });
            // Further paints before the deferred deletion find no callback and pass through.
            FDone = nullptr;
            deleteLater();
        }
        return QObject::eventFilter(AObject, AEvent);
    }

private:
    std::function<void()> FDone;
};

}  // namespace

void WhenFirstPainted(const TCustomForm& AForm, std::function<void()> ADone)
{
    auto* peer = dynamic_cast<qt::TQtWSCustomForm*>(AForm.Peer());
    QWidget* window = peer ? peer->Window() : nullptr;
    if (!window) {
        // Without a window there is no paint to wait for; ADone still runs from the loop, not
        // inside this call.
        QTimer::singleShot(0, std::move(ADone));
        return;
    }
    window->installEventFilter(new TFirstPaint(std::move(ADone)));
}

}  // namespace vcl
