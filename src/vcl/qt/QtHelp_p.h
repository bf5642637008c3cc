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

    // Shows ATopic's file from its anchor, raising the window.
    void ShowTopic(const THelpTopic& ATopic);
    QTextBrowser* Browser() const { return FBrowser; }

private:
    QTextBrowser* FBrowser;
};

}  // namespace vcl::qt
