#include "vcl/qt/QtHelp_p.h"

#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "vcl/qt/QtWidgetSet_p.h"

namespace vcl::qt {

THelpWindow::THelpWindow() : FBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlag(Qt::Window);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBrowser->setOpenLinks(true);
    FBrowser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    resize(520, 460);
}

void THelpWindow::ShowTopic(const THelpTopic& ATopic)
{
    QUrl url = QUrl::fromLocalFile(ToQString(ATopic.Path));
    if (!ATopic.Anchor.empty())
        url.setFragment(ToQString(ATopic.Anchor));
    setWindowTitle(ToQString(ATopic.Title));
    // Shown first, so that the anchor is scrolled to in the final layout.
    show();
    BringToFront(this);
    // The file is HTML whatever its extension says.
    FBrowser->setSource(url, QTextDocument::HtmlResource);
    if (ATopic.Anchor.empty())
        FBrowser->verticalScrollBar()->setValue(0);
    else
        FBrowser->scrollToAnchor(ToQString(ATopic.Anchor));
}

}  // namespace vcl::qt
