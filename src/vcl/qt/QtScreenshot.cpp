#include "vcl/qt/QtScreenshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

#include "vcl/qt/QtWSForms_p.h"

namespace vcl {

namespace {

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
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, &AForm, AFile, ADone, ATimeoutMs] {
        const bool shown = ShownWindow(AForm) != nullptr;
        if (!shown && clock->elapsed() < ATimeoutMs)
            return;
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

}  // namespace vcl
