// The yardstick of the start-up benchmark: a bare Qt window holding as many
// widgets of the same kinds as the demo form, built straight from Qt, which
// ends once it has painted its first frame.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Watches the window it is installed on and ends the application after that window's first paint
// event.
class TFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        // A filter runs before the window handles the event, so quitting is queued with a zero
        // timer: the paint finishes first, and the event loop stops on a later turn.
        if (AEvent->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        // The base answers false, which lets the event go on to the window; answering true would
        // swallow the paint.
        return QObject::eventFilter(AObject, AEvent);
    }
};

// Fixes a widget's place relative to its parent, with no layout involved, and hands back its
// concrete type so that calls such as setFrameStyle need no cast.
template <class W>
W* Place(W* AWidget, int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidget->setGeometry(ALeft, ATop, AWidth, AHeight);
    return AWidget;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Easier");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar;
    layout->addWidget(bar);
    QMenu* fact = bar->addMenu("In fact");
    for (const char* item : {"It", "Is", "Much", "Easier"})
        fact->addAction(item);
    bar->addAction("I came, saw and won !");
    bar->addMenu("&Help")->addAction("&Contents");
    auto* client = new QWidget;
    // The fixed size makes the layout size the window around this area, whose children are placed
    // by hand.
    client->setFixedSize(541, 441);
    layout->addWidget(client);

    auto* panel2 = Place(new QFrame(client), 8, 0, 505, 257);
    panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Place(new QLabel("This", panel2), 8, 16, 28, 16);
    auto* panel1 = Place(new QFrame(panel2), 80, 8, 89, 33);
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Place(new QLabel("Is not", panel1), 10, 8, 70, 16);
    Place(new QRadioButton("At all", panel2), 192, 16, 121, 17);
    Place(new QCheckBox("As difficult", panel2), 336, 16, 129, 17);
    auto* header = Place(new QHeaderView(Qt::Horizontal, panel2), 16, 56, 465, 33);
    // A header shows sections only for a model's columns, hence a model of no rows and four
    // columns. The view does not own its model, so the header is made its parent.
    auto* sections = new QStandardItemModel(0, 4, header);
    sections->setHorizontalHeaderLabels({"As", "It", "Seems to", "Be"});
    header->setModel(sections);
    auto* group = Place(new QGroupBox("In fact", panel2), 16, 96, 465, 153);
    Place(new QLabel("It", group), 8, 24, 8, 16);
    Place(new QRadioButton("Is", group), 8, 48, 113, 17);
    Place(new QCheckBox("Easier", group), 8, 120, 97, 17);
    Place(new QPushButton("Much", group), 8, 72, 89, 33);

    auto* notebook = Place(new QTabWidget(client), 8, 264, 505, 169);
    auto* first = new QWidget;
    notebook->addTab(first, "This");
    notebook->addTab(new QWidget, "Is");
    notebook->addTab(new QWidget, "It");
    auto* grid = Place(new QTableView(first), 8, 8, 481, 121);
    auto* rows = new QStandardItemModel(24, 3, grid);
    rows->setHorizontalHeaderLabels({"Id", "Name", "Type"});
    // Fills 72 cells, "cell 0 0" to "cell 23 2"; the model takes ownership of the items.
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 3; ++c)
            rows->setItem(r, c, new QStandardItem(QString("cell %1 %2").arg(r).arg(c)));
    grid->setModel(rows);

    // Installed before show, so that the first paint cannot pass unseen.
    window.installEventFilter(new TFirstPaint);
    window.show();
    return app.exec();
}
