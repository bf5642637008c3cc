// Internal to the Qt widget set; not interface.
//
// The help window: one top-level window with a text browser that shows a
// help file from an anchor. Tests find it by its object name "HelpWindow"
// and the browser by "HelpBrowser".
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include "vcl/help/Help.h"

namespace vcl::qt {

class THelpWindow : public QWidget {
public:
    THelpWindow();

    // Shows ATopic's file with its anchor at the top of the window (the
    // file's top for the contents without an anchor), raising the window.
    // A window that was hidden opens over AOver (the program's main
    // window) when one is given, else where the platform puts it.
    void ShowTopic(const THelpTopic& ATopic, QWidget* AOver);
    QTextBrowser* Browser() const { return FBrowser; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    // Room below the last line, so that a topic near the end of the page
    // can still be scrolled to the top.
    void LeaveRoomBelow();
    void PlaceOver(QWidget* AOver);

    QTextBrowser* FBrowser;
};

}  // namespace vcl::qt
