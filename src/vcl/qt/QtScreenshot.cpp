#include "vcl/qt/QtScreenshot.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include "vcl/qt/QtWSForms_p.h"

namespace vcl {

bool SaveFormImage(const TCustomForm& AForm, const std::string& APath)
{
    auto* peer = dynamic_cast<qt::TQtWSCustomForm*>(AForm.Peer());
    if (!peer || !peer->Window())
        return false;
    QCoreApplication::processEvents();
    return peer->Window()->grab().save(QString::fromStdString(APath), "PNG");
}

void SaveFormImageWhenShown(const TCustomForm& AForm, const std::string& APath, std::function<void(bool)> ADone)
{
    // A short delay lets the first paint and the layout settle.
    QTimer::singleShot(100, [&AForm, APath, ADone = std::move(ADone)] { ADone(SaveFormImage(AForm, APath)); });
}

}  // namespace vcl
