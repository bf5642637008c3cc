// Internal to the Qt widget set; not interface.
//
//   text helpers            UTF-8 std::string <-> QString
//   peer registry           RegisterWSComponent: one line per model class
//   TQtWidgetSetPrivate     the application, the help window, the loop state
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

#include "vcl/widgetset/WidgetSet.h"

class QApplication;
class QEventLoop;

namespace vcl {

struct TClassInfo;

namespace qt {

inline QString ToQString(std::string_view AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}
inline std::string FromQString(const QString& AText) { return AText.toStdString(); }

// Makes peers of AClass and its descendants (unless one has its own) with
// AFactory. A later registration of the same class replaces the earlier.
using TPeerFactory = std::unique_ptr<TWSPeer> (*)(TComponent& AComponent);
void RegisterWSComponent(const TClassInfo& AClass, TPeerFactory AFactory);
// The factory for AClass or its nearest registered ancestor, or nullptr.
TPeerFactory FindWSComponent(const TClassInfo& AClass);
// Binds the framework's classes to their peers (safe to call twice).
void RegisterQtWSComponents();

class THelpWindow;

}  // namespace qt

class TQtWidgetSetPrivate {
public:
    QApplication* OwnApplication = nullptr;  // created by the widget set
    std::unique_ptr<qt::THelpWindow> HelpWindow;
    bool Terminated = false;
    int RunDepth = 0;
};

namespace qt {

// The window a dialog of the program belongs to: the active one, or none.
QWidget* DialogParent();
// Brings AWindow to the front (where the platform can stack windows).
void BringToFront(QWidget* AWindow);
// The caption of the program's message boxes: the application's title.
QString ApplicationTitle();

}  // namespace qt

}  // namespace vcl
