// Peers of panels, bevels, images, headers, tab sets, tabbed notebooks,
// splitters, shapes and timers.
#include "vcl/qt/QtWSExtCtrls_p.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

namespace {

// A classic three-dimensional frame AWidth pixels wide just inside ARect:
// ATopLeft on the top and left edges, ABottomRight on the others. ARect
// shrinks by the frame.
void Frame3D(QPainter& APainter, QRect& ARect, const QColor& ATopLeft, const QColor& ABottomRight, int AWidth)
{
    // Each turn draws a one-pixel ring and shrinks the caller's rectangle by one pixel per side,
    // so what is drawn next falls inside it. A 10 by 10 rectangle with AWidth 2 comes back 6 by 6.
    // The loop ends early once no area is left. The second colour is drawn last and takes the top
    // right and bottom left corners.
    for (int i = 0; i < AWidth && ARect.width() > 0 && ARect.height() > 0; ++i) {
        APainter.setPen(ATopLeft);
        APainter.drawLine(ARect.left(), ARect.top(), ARect.right(), ARect.top());
        APainter.drawLine(ARect.left(), ARect.top(), ARect.left(), ARect.bottom());
        APainter.setPen(ABottomRight);
        APainter.drawLine(ARect.left(), ARect.bottom(), ARect.right(), ARect.bottom());
        APainter.drawLine(ARect.right(), ARect.top(), ARect.right(), ARect.bottom());
        ARect.adjust(1, 1, -1, -1);
    }
}

// bvNone leaves ARect as it was, so an absent bevel takes no room. bvRaised is lit from the top
// left; any other bevel swaps the two colours and looks sunken.
void Bevel3D(QPainter& APainter, QRect& ARect, TPanelBevel ABevel, int AWidth)
{
    if (ABevel == bvNone)
        return;
    const QColor light = ToQColor(clBtnHighlight);
    const QColor shadow = ToQColor(clBtnShadow);
    if (ABevel == bvRaised)
        Frame3D(APainter, ARect, light, shadow, AWidth);
    else
        Frame3D(APainter, ARect, shadow, light, AWidth);
}

// Reads the panel's properties at each paint and keeps no copy, so a repaint is enough to show a
// change.
class TPanelWidget : public QWidget {
public:
    TPanelWidget(TCustomPanel& APanel, QWidget* AParent) : QWidget(AParent), FPanel(APanel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect rect = this->rect();
        // The order matters, as each frame narrows rect for the next: border, outer bevel,
        // BorderWidth gap, inner bevel, then the caption in what remains. With a single border,
        // both bevels on, BevelWidth 1 and BorderWidth 3, the caption starts 1 + 1 + 3 + 1 = 6
        // pixels in.
        if (FPanel.BorderStyle() == bsSingle)
            Frame3D(painter, rect, ToQColor(clWindowFrame), ToQColor(clWindowFrame), 1);
        Bevel3D(painter, rect, FPanel.BevelOuter(), FPanel.BevelWidth());
        rect.adjust(FPanel.BorderWidth(), FPanel.BorderWidth(), -FPanel.BorderWidth(), -FPanel.BorderWidth());
        Bevel3D(painter, rect, FPanel.BevelInner(), FPanel.BevelWidth());
        if (FPanel.Caption().empty())
            return;
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        switch (FPanel.Alignment()) {
        case taLeftJustify: flags |= Qt::AlignLeft; break;
        case taRightJustify: flags |= Qt::AlignRight; break;
        case taCenter: flags |= Qt::AlignHCenter; break;
        }
        // The frames leave the painter with a bevel colour as its pen, so the text colour has to
        // be set here.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect, flags, ToQString(FPanel.Caption()));
    }

private:
    TCustomPanel& FPanel;
};

class TBevelWidget : public QWidget {
public:
    TBevelWidget(TBevel& ABevel, QWidget* AParent) : QWidget(AParent), FBevel(ABevel)
    {
        // A bevel is decoration only: clicks inside it reach the widget below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Shadow first and highlight second looks sunken; bsRaised swaps them, and every shape
        // below works with the swapped pair.
        QColor first = ToQColor(clBtnShadow);
        QColor second = ToQColor(clBtnHighlight);
        if (FBevel.Style() == bsRaised)
            std::swap(first, second);
        QRect rect = this->rect();
        switch (FBevel.Shape()) {
        case bsBox:
            Frame3D(painter, rect, first, second, 1);
            break;
        case bsFrame: {
            // Two one-pixel outlines, shifted by one pixel, form a groove or a ridge. In a 20 by
            // 10 widget the first spans x 0 to 18 and y 0 to 8, the second x 1 to 19 and y 1 to 9.
            // Both start from the untouched rect because Frame3D shrinks the one it is given.
            QRect outer = rect.adjusted(0, 0, -1, -1);
            Frame3D(painter, outer, first, first, 1);
            QRect inner = rect.adjusted(1, 1, 0, 0);
            Frame3D(painter, inner, second, second, 1);
            break;
        }
        case bsTopLine:
            painter.setPen(first);
            painter.drawLine(0, 0, width() - 1, 0);
            painter.setPen(second);
            painter.drawLine(0, 1, width() - 1, 1);
            break;
        case bsBottomLine:
            painter.setPen(first);
            // The two lines take the last two pixel rows: 48 and 49 when the height is 50.
            painter.drawLine(0, height() - 2, width() - 1, height() - 2);
            painter.setPen(second);
            painter.drawLine(0, height() - 1, width() - 1, height() - 1);
            break;
        case bsLeftLine:
            painter.setPen(first);
            painter.drawLine(0, 0, 0, height() - 1);
            painter.setPen(second);
            painter.drawLine(1, 0, 1, height() - 1);
            break;
        case bsRightLine:
            painter.setPen(first);
            painter.drawLine(width() - 2, 0, width() - 2, height() - 1);
            painter.setPen(second);
            painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
            break;
        }
    }

private:
    TBevel& FBevel;
};

// A splitter's bar: the split cursor of its axis; a drag tells the peer
// how far the bar went.
class TSplitterWidget : public QWidget {
public:
    TSplitterWidget(TQtWSSplitter& APeer, QWidget* AParent) : QWidget(AParent), FPeer(APeer) {}

protected:
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(AEvent);
        // Measured in global coordinates, because the bar itself may move under the mouse during
        // the drag and local positions would shift with it.
        FStart = Along(AEvent->globalPosition().toPoint());
        FMoved = 0;
        FDragging = true;
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        if (!FDragging)
            return QWidget::mouseMoveEvent(AEvent);
        const int moved = Along(AEvent->globalPosition().toPoint()) - FStart;
        // FMoved is the distance already reported, so the peer gets increments. Pressed at 100 and
        // moved to 104, then 110, it is told 4, then 6. FMoved is updated before the call so that
        // no pixels are counted twice should another move arrive during it.
        if (moved != FMoved) {
            const int step = moved - FMoved;
            FMoved = moved;
            FPeer.Dragged(step, false);
        }
    }
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        if (!FDragging || AEvent->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(AEvent);
        FDragging = false;
        const int moved = Along(AEvent->globalPosition().toPoint()) - FStart;
        // Sent even when the last step is 0, since the peer needs AEnd to finish the drag.
        // Released at 112 after 110 was reported, this sends the remaining 2.
        FPeer.Dragged(moved - FMoved, true);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!FPeer.Splitter().Beveled())
            return;
        QPainter painter(this);
        QRect rect = this->rect();
        Frame3D(painter, rect, ToQColor(clBtnHighlight), ToQColor(clBtnShadow), 1);
    }

private:
    // A vertical bar travels sideways, so its axis of movement is x; a horizontal bar's is y.
    int Along(QPoint AGlobal) const { return FPeer.Splitter().Vertical() ? AGlobal.x() : AGlobal.y(); }

    TQtWSSplitter& FPeer;
    int FStart = 0;
    int FMoved = 0;
    bool FDragging = false;
};

class TShapeWidget : public QWidget {
public:
    TShapeWidget(TShape& AShape, QWidget* AParent) : QWidget(AParent), FShape(AShape) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Both tables are indexed by the style's ordinal. The assertions catch a changed number of
        // styles but not a changed order, so entries must stay in the order of the enumerations.
        static constexpr Qt::BrushStyle brushes[] = {
            Qt::SolidPattern, Qt::NoBrush,       Qt::HorPattern,   Qt::VerPattern,
            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern,
        };
        static_assert(std::size(brushes) == bsDiagCross + 1, "one Qt brush per TBrushStyle");
        // The entries after NoPen reuse solid and dotted lines.
        static constexpr Qt::PenStyle pens[] = {
            Qt::SolidLine, Qt::DashLine, Qt::DotLine,   Qt::DashDotLine, Qt::DashDotDotLine,
            Qt::NoPen,     Qt::SolidLine, Qt::SolidLine, Qt::DotLine,
        };
        static_assert(std::size(pens) == psAlternate + 1, "one Qt pen per TPenStyle");
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TPen& pen = *FShape.Pen();
        const TBrush& brush = *FShape.Brush();
        // Qt draws a pen of width 0 as a one-pixel line, so a width of 0 is turned into no pen at
        // all.
        painter.setPen(pen.Width() > 0 ? QPen(ToQColor(pen.Color()), pen.Width(), pens[pen.Style()]) : QPen(Qt::NoPen));
        painter.setBrush(QBrush(ToQColor(brush.Color()), brushes[brush.Style()]));
        // The outline lies inside the shape's rectangle.
        const TRect r = FShape.ShapeRect();
        // Qt centres a stroke on its path, so the path moves in by half the pen's width. For a 100
        // by 60 rectangle and a pen of 4 the path is 96 by 56, and the corner radius is 56 / 4 =
        // 14.
        const qreal inset = pen.Width() / 2.0;
        const QRectF rect = QRectF(r.Left, r.Top, r.Width(), r.Height()).adjusted(inset, inset, -inset, -inset);
        const qreal corner = std::min(rect.width(), rect.height()) / 4;
        // Squares and circles are drawn just like rectangles and ellipses; equal sides have to
        // come from ShapeRect().
        switch (FShape.Shape()) {
        case stRectangle:
        case stSquare: painter.drawRect(rect); break;
        case stRoundRect:
        case stRoundSquare: painter.drawRoundedRect(rect, corner, corner); break;
        case stEllipse:
        case stCircle: painter.drawEllipse(rect); break;
        }
    }

private:
    TShape& FShape;
};

}  // namespace

// ---------------------------------------------------------------------------
// Panels, bevels, images

QWidget* TQtWSPanel::CreateWidget(QWidget* AParent) { return new TPanelWidget(Panel(), AParent); }

void TQtWSPanel::UpdateCaption()
{
    // Painted, and told to assistive tools as the panel's name.
    Widget()->setAccessibleName(ToQString(Panel().Caption()));
    Widget()->update();
}

// The widget reads bevels, border and alignment when it paints, so a repaint picks them all up.
void TQtWSPanel::UpdateState() { Widget()->update(); }

void TQtWSPanel::UpdateColor() { FillBackground(Widget()); }

QWidget* TQtWSBevel::CreateWidget(QWidget* AParent) { return new TBevelWidget(Bevel(), AParent); }

void TQtWSBevel::UpdateState() { Widget()->update(); }

QWidget* TQtWSImage::CreateWidget(QWidget* AParent) { return new QWidget(AParent); }

// ---------------------------------------------------------------------------
// Headers

QWidget* TQtWSHeader::CreateWidget(QWidget* AParent)
{
    auto* view = new QHeaderView(Qt::Horizontal, AParent);
    // setModel does not take ownership; the view as parent frees the model.
    view->setModel(new QStandardItemModel(view));
    // A stretched last section would show a width other than the one the header holds.
    view->setStretchLastSection(false);
    view->setSectionsClickable(false);
    view->setHighlightSections(false);
    // Lets sections be narrower than the style's own minimum, down to 0.
    view->setMinimumSectionSize(0);
    view->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Qt emits this for resizes made by code too. UpdateItems and UpdateState block the view's
    // signals, so their own resizing is not written back as if the user had dragged a section.
    QObject::connect(view, &QHeaderView::sectionResized, view, [this](int ASection, int, int ASize) {
        if (ASection < Header().Sections()->Count())
            WriteToModel(TChange::State, [&] { Header().SetSectionWidth(ASection, ASize); });
    });
    return view;
}

QHeaderView* TQtWSHeader::View() const { return static_cast<QHeaderView*>(Widget()); }

void TQtWSHeader::UpdateItems()
{
    auto* model = static_cast<QStandardItemModel*>(View()->model());
    QSignalBlocker blocker(View());
    QStringList labels;
    for (int i = 0; i < Header().Sections()->Count(); ++i)
        labels << ToQString(Header().Sections()->Get(i));
    // Setting the labels can add columns but does not remove any, so a shorter list needs the
    // count set first. An unchanged count is left alone, which keeps the existing sections.
    if (model->columnCount() != labels.size())
        model->setColumnCount(static_cast<int>(labels.size()));
    model->setHorizontalHeaderLabels(labels);
    // Columns just added have Qt's default width until this pushes the header's widths. The
    // blocker there nests: when it ends, signals stay blocked until this method's own blocker
    // goes.
    UpdateState();
}

void TQtWSHeader::UpdateState()
{
    QHeaderView* view = View();
    QSignalBlocker blocker(view);
    // The view may not yet have as many sections as the header, or may have more; only those
    // present in both are sized.
    const int count = std::min(Header().Sections()->Count(), view->count());
    for (int i = 0; i < count; ++i)
        if (view->sectionSize(i) != Header().SectionWidth(i))
            view->resizeSection(i, Header().SectionWidth(i));
    view->setSectionResizeMode(Header().AllowResize() ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (Header().BorderStyle() == bsSingle) {
        view->setFrameStyle(QFrame::Box | QFrame::Plain);
        view->setLineWidth(1);
    } else {
        view->setFrameStyle(QFrame::NoFrame);
    }
}

// ---------------------------------------------------------------------------
// Tab sets

QWidget* TQtWSTabSet::CreateWidget(QWidget* AParent)
{
    auto* bar = new QTabBar(AParent);
    bar->setShape(QTabBar::TriangularSouth);
    bar->setDrawBase(true);
    bar->setExpanding(false);
    // Adding the first tab or removing the current one also changes the current index. UpdateItems
    // blocks signals meanwhile, so such changes do not overwrite the model's TabIndex.
    QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int AIndex) {
        WriteToModel(TChange::State, [&] { TabSet().SetTabIndex(AIndex); });
    });
    return bar;
}

QTabBar* TQtWSTabSet::Bar() const { return static_cast<QTabBar*>(Widget()); }

void TQtWSTabSet::UpdateItems()
{
    QTabBar* bar = Bar();
    QSignalBlocker blocker(bar);
    const int count = TabSet().Tabs()->Count();
    // Surplus tabs go from the end, the rest are renamed in place and missing ones appended. With
    // tabs A, B, C and a new list A, X, the bar drops C and renames B to X.
    while (bar->count() > count)
        bar->removeTab(bar->count() - 1);
    for (int i = 0; i < count; ++i) {
        const QString text = ToQString(TabSet().Tabs()->Get(i));
        if (i < bar->count())
            bar->setTabText(i, text);
        else
            bar->addTab(text);
    }
    UpdateState();
}

void TQtWSTabSet::UpdateState()
{
    QSignalBlocker blocker(Bar());
    Bar()->setCurrentIndex(TabSet().TabIndex());
}

// ---------------------------------------------------------------------------
// Tabbed notebooks

QWidget* TQtWSTabbedNotebook::CreateWidget(QWidget* AParent)
{
    auto* tabs = new QTabWidget(AParent);
    tabs->setUsesScrollButtons(true);
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int AIndex) {
        // Qt reports -1 when the last tab goes, which is no choice of a page.
        if (AIndex >= 0)
            WriteToModel(TChange::State, [&] { Notebook().SetPageIndex(AIndex); });
    });
    return tabs;
}

QTabWidget* TQtWSTabbedNotebook::Tabs() const { return static_cast<QTabWidget*>(Widget()); }

void TQtWSTabbedNotebook::UpdateFont()
{
    TQtControlPeer::UpdateFont();
    // The tabs have a font of their own, set apart from the notebook's. The colour goes into two
    // palette roles because styles differ in which one they use for tab text.
    Tabs()->tabBar()->setFont(ToQFont(*Notebook().TabFont()));
    QPalette palette = Tabs()->tabBar()->palette();
    palette.setColor(QPalette::WindowText, ToQColor(Notebook().TabFont()->Color()));
    palette.setColor(QPalette::ButtonText, ToQColor(Notebook().TabFont()->Color()));
    Tabs()->tabBar()->setPalette(palette);
}

void TQtWSTabbedNotebook::UpdateItems()
{
    QTabWidget* tabs = Tabs();
    // Inserting and removing tabs makes Qt choose a current page itself; blocked, that choice does
    // not reach PageIndex, and UpdateState at the end selects the model's page.
    QSignalBlocker blocker(tabs);
    // The tabs are the pages that have peers, in page order, named by
    // their captions.
    int place = 0;
    for (int i = 0; i < Notebook().PageCount(); ++i) {
        TQtControlPeer* page = PeerOf(Notebook().Page(i));
        if (!page || !page->Widget())
            continue;
        const QString caption = ToQString(Notebook().Page(i)->Caption());
        const int at = tabs->indexOf(page->Widget());
        // Tabs before place are already right. With tabs A, B, C and pages C, A, B, C is found at
        // 2, taken out and inserted at 0; A and B then sit at 1 and 2 and are only renamed. A page
        // without a tab gives -1 and is just inserted.
        if (at != place) {
            if (at >= 0)
                tabs->removeTab(at);
            tabs->insertTab(place, page->Widget(), caption);
        } else {
            tabs->setTabText(place, caption);
        }
        ++place;
    }
    // What is left past place matches no page. removeTab takes the tab away but does not delete
    // its widget.
    while (tabs->count() > place)
        tabs->removeTab(tabs->count() - 1);
    UpdateState();
}

void TQtWSTabbedNotebook::UpdateState()
{
    QTabWidget* tabs = Tabs();
    const int index = Notebook().PageIndex();
    if (index < 0 || index >= Notebook().PageCount())
        return;
    // Looked up by widget, not by index, because pages without a peer have no tab: if page 0 has
    // none, page 2 is at tab 1.
    if (TQtControlPeer* page = PeerOf(Notebook().Page(index)))
        if (int at = tabs->indexOf(page->Widget()); at >= 0 && at != tabs->currentIndex()) {
            QSignalBlocker blocker(tabs);
            tabs->setCurrentIndex(at);
        }
}

void TQtWSTabbedNotebook::ChildPeerCreated(TQtControlPeer& AChild)
{
    if (dynamic_cast<TTabPage*>(&AChild.Control()))
        UpdateItems();
}

void TQtWSTabbedNotebook::ChildPeerDestroyed(TQtControlPeer& AChild)
{
    QTabWidget* tabs = Tabs();
    // Either widget may be gone by now, and then there is no tab to take out.
    if (!tabs || !AChild.Widget())
        return;
    QSignalBlocker blocker(tabs);
    // A child that is not on a tab gives -1 and is passed over. Signals are blocked so that Qt's
    // move to a neighbouring page is not taken for the user's.
    if (int at = tabs->indexOf(AChild.Widget()); at >= 0)
        tabs->removeTab(at);
}

QWidget* TQtWSTabPage::CreateWidget(QWidget* AParent) { return new QWidget(AParent); }

void TQtWSTabPage::UpdateCaption()
{
    // The notebook shows the page's caption on its tab.
    if (auto* notebook = dynamic_cast<TTabbedNotebook*>(Control().Parent()))
        if (TQtControlPeer* peer = PeerOf(notebook))
            peer->Changed(TChange::Items);
}

void TQtWSTabPage::UpdateColor() { FillBackground(Widget()); }

// ---------------------------------------------------------------------------
// Splitters, shapes

QWidget* TQtWSSplitter::CreateWidget(QWidget* AParent) { return new TSplitterWidget(*this, AParent); }

void TQtWSSplitter::Dragged(int ADelta, bool AEnd)
{
    // rsUpdate follows the drag; the other styles resize on the drop.
    if (Splitter().ResizeStyle() == rsUpdate) {
        // Each step is applied as it comes, so the drop has only its own last step to add. Steps
        // of 4, 6 and 2 make three moves here, but one MoveBy(12) under the other styles.
        if (ADelta != 0)
            WriteToModel(TChange::Bounds, [&] { Splitter().MoveBy(ADelta); });
        return;
    }
    FPending += ADelta;
    if (AEnd) {
        // Cleared before the model is called, so the next drag starts from 0.
        const int delta = FPending;
        FPending = 0;
        WriteToModel(TChange::Bounds, [&] { Splitter().MoveBy(delta); });
    }
}

void TQtWSSplitter::UpdateState()
{
    // Qt names split cursors by the direction of movement: a vertical bar moves horizontally.
    Widget()->setCursor(Splitter().Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
    Widget()->update();
}

void TQtWSSplitter::UpdateColor() { FillBackground(Widget()); }

QWidget* TQtWSShape::CreateWidget(QWidget* AParent) { return new TShapeWidget(Shape(), AParent); }

void TQtWSShape::UpdateState() { Widget()->update(); }

// ---------------------------------------------------------------------------
// Timers

TQtWSTimer::TQtWSTimer(TTimer& ATimer) : FTimer(ATimer), FQTimer(new QTimer)
{
    // The weak pointer lets the handler find out whether this peer still exists once Timer()
    // returns; without it, clearing FFiring could write to a destroyed object.
    QObject::connect(FQTimer.data(), &QTimer::timeout, FQTimer.data(), [this, life = std::weak_ptr<int>(FLife)] {
        FFiring = true;
        Guarded([this] { FTimer.Timer(); });
        // The handler may have stopped the timer and with it this peer.
        if (!life.expired())
            FFiring = false;
    });
    // Starts the timer at once; a peer runs from its construction until its destruction.
    Changed(TChange::State);
}

TQtWSTimer::~TQtWSTimer()
{
    // FLife is the only owner, so this expires the weak pointer held by a handler that is still
    // running.
    FLife.reset();
    if (!FQTimer)
        return;
    // Stopped first, so that it does not fire again while a deferred deletion waits for the event
    // loop.
    FQTimer->stop();
    // A timer cannot be deleted while it calls its own handler.
    if (FFiring)
        FQTimer->deleteLater();
    else
        delete FQTimer.data();
}

void TQtWSTimer::Changed(TChange AChange)
{
    // Starting a running QTimer restarts it, so a change begins a full new interval. Interval is
    // capped at 2147483647 because QTimer takes an int: 3000000000 would turn negative in the
    // cast.
    if (AChange == TChange::State && FQTimer)
        FQTimer->start(static_cast<int>(std::min<std::uint32_t>(FTimer.Interval(), std::numeric_limits<int>::max())));
}

}  // namespace vcl::qt
