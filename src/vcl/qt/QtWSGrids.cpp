#include "vcl/qt/QtWSGrids_p.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

// ---------------------------------------------------------------------------
// TCellModel

int TCellModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FRows; }

int TCellModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FColumns; }

QVariant TCellModel::data(const QModelIndex& AIndex, int ARole) const
{
    const int col = AIndex.column();
    const int row = AIndex.row();
    if (!AIndex.isValid() || col >= FGrid.ColCount() || row >= FGrid.RowCount())
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQString(FGrid.CellText(col, row));
    case Qt::BackgroundRole:
        if (Fixed(col, row))
            return QBrush(ToQColor(FGrid.FixedColor()));
        return {};
    default: return {};
    }
}

Qt::ItemFlags TCellModel::flags(const QModelIndex& AIndex) const
{
    const int col = AIndex.column();
    const int row = AIndex.row();
    if (!AIndex.isValid() || col >= FGrid.ColCount() || row >= FGrid.RowCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!Fixed(col, row))
        flags |= Qt::ItemIsSelectable;
    if (FGrid.CanEditCell(col, row))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TCellModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable))
        return false;
    const std::string text = FromQString(AValue.toString());
    if (text != FGrid.CellText(AIndex.column(), AIndex.row()) && OnEdit)
        OnEdit(AIndex.column(), AIndex.row(), text);
    return true;
}

void TCellModel::Reset()
{
    beginResetModel();
    FRows = FGrid.RowCount();
    FColumns = FGrid.ColCount();
    endResetModel();
}

void TCellModel::TextsChanged()
{
    if (FRows > 0 && FColumns > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
}

// ---------------------------------------------------------------------------
// TCellDelegate

namespace {

// Marks an editor the delegate has filled.
constexpr const char* kFilled = "vclFilled";

}  // namespace

void TCellDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
    // Once per editor: the view fills it again when cells change while it
    // is open (the commit of its own text too), which must not undo what
    // the user typed nor ask again.
    if (AEditor->property(kFilled).toBool())
        return;
    AEditor->setProperty(kFilled, true);
    auto* line = qobject_cast<QLineEdit*>(AEditor);
    if (!line || !OnEditText) {
        QStyledItemDelegate::setEditorData(AEditor, AIndex);
        return;
    }
    line->setText(ToQString(OnEditText(AIndex.column(), AIndex.row())));
}

// ---------------------------------------------------------------------------
// TQtWSDrawGrid

QWidget* TQtWSDrawGrid::CreateWidget(QWidget* AParent)
{
    auto* view = new QTableView(AParent);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* cells = new TCellModel(Grid(), view);
    cells->OnEdit = [this](int ACol, int ARow, const std::string& AText) {
        WriteToModel(TChange::Data, [&] { Grid().EditCell(ACol, ARow, AText); });
    };
    auto* delegate = new TCellDelegate(view);
    delegate->OnEditText = [this](int ACol, int ARow) {
        std::string text;
        Guarded([&] { text = Grid().GetEditText(ACol, ARow); });
        return text;
    };
    view->setItemDelegate(delegate);
    view->setModel(cells);
    // A cell at a time: a scroll bar's value is the first column (row) shown.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, view, [this] { ViewScrolled(); });
        // The view laid out again (a new size, widths, heights): the grid's
        // first cells show again as far as it now scrolls.
        QObject::connect(bar, &QScrollBar::rangeChanged, view, [this] { ShowTopLeft(true); });
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this](const QModelIndex& ACurrent) {
                         if (FSyncing || !ACurrent.isValid())
                             return;
                         const int col = ACurrent.column();
                         const int row = ACurrent.row();
                         FShownCol = col;
                         FShownRow = row;
                         if (col == Grid().Col() && row == Grid().Row())
                             return;
                         // Refused, the grid's current cell shows again.
                         WriteToModel(TChange::State, [&] { Grid().SelectCell(col, row); });
                     });
    return view;
}

void TQtWSDrawGrid::UpdateLayout()
{
    QTableView* view = View();
    const TCustomDrawGrid& grid = Grid();
    // What the view scrolls while it is laid out again is not the user's:
    // it shows the grid's first cells once done (UpdateState).
    const bool wasScrolling = FScrolling;
    FScrolling = true;
    FSyncing = true;
    Cells()->Reset();
    FSyncing = false;
    for (int c = 0; c < grid.ColCount(); ++c)
        view->setColumnWidth(c, grid.ColWidths(c));
    for (int r = 0; r < grid.RowCount(); ++r)
        view->setRowHeight(r, grid.RowHeights(r));
    const TGridOptions options = grid.Options();
    view->setShowGrid(options.Contains(goVertLine) || options.Contains(goHorzLine));
    view->setEditTriggers(!options.Contains(goEditing)          ? QAbstractItemView::NoEditTriggers
                          : options.Contains(goAlwaysShowEditor) ? QAbstractItemView::AllEditTriggers
                                                                 : QAbstractItemView::DoubleClicked |
                                                                       QAbstractItemView::EditKeyPressed |
                                                                       QAbstractItemView::AnyKeyPressed);
    view->setSelectionBehavior(options.Contains(goRowSelect) ? QAbstractItemView::SelectRows
                                                             : QAbstractItemView::SelectItems);
    view->horizontalHeader()->setSectionResizeMode(options.Contains(goColSizing) ? QHeaderView::Interactive
                                                                                 : QHeaderView::Fixed);
    view->verticalHeader()->setSectionResizeMode(options.Contains(goRowSizing) ? QHeaderView::Interactive
                                                                               : QHeaderView::Fixed);
    // The model's reset lost the view's current cell; both show again.
    FShownCol = FShownRow = FShownLeft = FShownTop = -1;
    UpdateState();
    FScrolling = wasScrolling;
}

void TQtWSDrawGrid::UpdateData() { Cells()->TextsChanged(); }

void TQtWSDrawGrid::UpdateState()
{
    QTableView* view = View();
    const TCustomDrawGrid& grid = Grid();
    // Only what changed since shown: the view may be moving its current
    // cell itself, which the grid is told of once the move is made.
    if ((grid.Col() != FShownCol || grid.Row() != FShownRow) && grid.Col() < grid.ColCount() &&
        grid.Row() < grid.RowCount()) {
        FShownCol = grid.Col();
        FShownRow = grid.Row();
        // A new current cell out of sight scrolls the view (ViewScrolled).
        FSyncing = true;
        view->setCurrentIndex(view->model()->index(grid.Row(), grid.Col()));
        FSyncing = false;
    }
    ShowTopLeft(false);
    const TScrollStyle bars = grid.ScrollBars();
    auto policy = [](bool AOn) { return AOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
    view->setHorizontalScrollBarPolicy(
        policy(bars == ssHorizontal || bars == ssBoth || bars == ssAutoHorizontal || bars == ssAutoBoth));
    view->setVerticalScrollBarPolicy(
        policy(bars == ssVertical || bars == ssBoth || bars == ssAutoVertical || bars == ssAutoBoth));
    view->setFrameShape(grid.BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TQtWSDrawGrid::ShowTopLeft(bool AAgain)
{
    const TCustomDrawGrid& grid = Grid();
    if (!AAgain && grid.LeftCol() == FShownLeft && grid.TopRow() == FShownTop)
        return;
    FShownLeft = grid.LeftCol();
    FShownTop = grid.TopRow();
    // While the first non-fixed cell is the first one shown, so are the
    // fixed cells before it. Past the end, the bar stops at its maximum.
    const auto show = [](QScrollBar* ABar, int AFirst, int AFixed) {
        const int value = ABar->value();
        if (value <= ABar->maximum() && std::max(value, AFixed) == AFirst)
            return;
        const int wanted = std::clamp(AFirst <= AFixed ? 0 : AFirst, ABar->minimum(), ABar->maximum());
        if (value != wanted)
            ABar->setValue(wanted);
    };
    const bool wasScrolling = FScrolling;
    FScrolling = true;
    show(View()->horizontalScrollBar(), FShownLeft, grid.FixedCols());
    show(View()->verticalScrollBar(), FShownTop, grid.FixedRows());
    FScrolling = wasScrolling;
}

void TQtWSDrawGrid::ViewScrolled()
{
    if (FScrolling)
        return;
    const TCustomDrawGrid& grid = Grid();
    const int left = std::max(View()->horizontalScrollBar()->value(), grid.FixedCols());
    const int top = std::max(View()->verticalScrollBar()->value(), grid.FixedRows());
    FShownLeft = left;
    FShownTop = top;
    if (left != grid.LeftCol() || top != grid.TopRow())
        WriteToModel(TChange::State, [&] { Grid().SetTopLeft(left, top); });
}

void TQtWSDrawGrid::UpdateColor()
{
    QTableView* view = View();
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, ToQColor(Grid().Color()));
    view->setPalette(palette);
    // The fixed cells' colour.
    Cells()->TextsChanged();
}

}  // namespace vcl::qt
