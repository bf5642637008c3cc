#include "vcl/qt/QtHelp_p.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>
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
    // A link followed inside the page loads a new document: it gets its
    // room below the end too.
    QObject::connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] { LeaveRoomBelow(); });
}

void THelpWindow::LeaveRoomBelow()
{
    QTextFrame* root = FBrowser->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const int room = FBrowser->viewport()->height();
    if (static_cast<int>(format.bottomMargin()) != room) {
        format.setBottomMargin(room);
        root->setFrameFormat(format);
    }
}

void THelpWindow::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    LeaveRoomBelow();
}

void THelpWindow::PlaceOver(QWidget* AOver)
{
    if (!AOver || !AOver->isVisible())
        return;
    const QRect over = AOver->frameGeometry();
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(over.center());
    // Kept on the screen that shows the form.
    if (QScreen* screen = AOver->screen()) {
        const QRect available = screen->availableGeometry();
        placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() - placed.width() + 1)));
        placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() - placed.height() + 1)));
    }
    move(placed.topLeft());
}

void THelpWindow::ShowTopic(const THelpTopic& ATopic, QWidget* AOver)
{
    QUrl url = QUrl::fromLocalFile(ToQString(ATopic.Path));
    if (!ATopic.Anchor.empty())
        url.setFragment(ToQString(ATopic.Anchor));
    setWindowTitle(ToQString(ATopic.Title));
    if (!isVisible())
        PlaceOver(AOver);
    // Shown first, so that the anchor is scrolled to in the final layout.
    show();
    BringToFront(this);
    // The file is HTML whatever its extension says.
    FBrowser->setSource(url, QTextDocument::HtmlResource);
    LeaveRoomBelow();
    if (ATopic.Anchor.empty())
        FBrowser->verticalScrollBar()->setValue(0);
    else
        FBrowser->scrollToAnchor(ToQString(ATopic.Anchor));
}

}  // namespace vcl::qt
