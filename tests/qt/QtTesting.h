// Support for tests of the Qt widget set: a main that installs the widget
// set on the offscreen platform, and ways to drive widgets as a user does.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <memory>

#include <gtest/gtest.h>

#include "vcl/controls/Forms.h"
#include "vcl/qt/QtWidgetSet.h"

// Qt's texts in test messages as text, not as bytes (found by argument-
// dependent lookup, so in Qt's namespace: the global one).
inline void PrintTo(const QString& AText, std::ostream* AOut) { *AOut << '"' << AText.toStdString() << '"'; }
inline void PrintTo(const QStringList& ATexts, std::ostream* AOut)
{
    *AOut << '{';
    for (qsizetype i = 0; i < ATexts.size(); ++i)
        *AOut << (i ? ", " : "") << '"' << ATexts[i].toStdString() << '"';
    *AOut << '}';
}

namespace easier::test {

// Runs the test program with the Qt widget set installed. The platform is
// the offscreen one unless QT_QPA_PLATFORM names another.
inline int RunQtTests(int AArgc, char** AArgv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&AArgc, AArgv);
    static int qtArgc = 1;
    static char* qtArgv[] = {AArgv[0], nullptr};
    vcl::SetWidgetSet(std::make_unique<vcl::TQtWidgetSet>(qtArgc, qtArgv));
    const int result = RUN_ALL_TESTS();
    vcl::Application->DestroyComponents();
    vcl::SetWidgetSet(nullptr);
    return result;
}

// Sends the platform's context-menu event to AWidget at its local point
// APos, as the right button (or the Menu key) does.
inline bool SendContextMenu(QWidget* AWidget, QPoint APos,
                            QContextMenuEvent::Reason AReason = QContextMenuEvent::Mouse)
{
    QContextMenuEvent event(AReason, APos, AWidget->mapToGlobal(APos));
    return QApplication::sendEvent(AWidget, &event);
}

// Runs AAction once the event loop next turns: how a test answers a modal
// loop that the code under test runs.
inline void WhenIdle(std::function<void()> AAction, int ADelayMs = 0)
{
    QTimer::singleShot(ADelayMs, qApp, std::move(AAction));
}

// The modal window on top, or nullptr.
inline QWidget* ModalWidget() { return QApplication::activeModalWidget(); }

// Waits (turning the event loop) until APred holds or AMs milliseconds pass.
inline bool WaitFor(const std::function<bool()>& APred, int AMs = 5000)
{
    return QTest::qWaitFor(APred, AMs);
}

}  // namespace easier::test

#define EASIER_QT_TEST_MAIN() \
    int main(int argc, char** argv) { return ::easier::test::RunQtTests(argc, argv); }
