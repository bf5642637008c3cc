#include "vcl/qt/QtWSGrids_p.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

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
    view->setModel(cells);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this](const QModelIndex& ACurrent) {
                         if (FSyncing || !ACurrent.isValid())
                             return;
                         const int col = ACurrent.column();
                         const int row = ACurrent.row();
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
    UpdateState();
}

void TQtWSDrawGrid::UpdateData() { Cells()->TextsChanged(); }

void TQtWSDrawGrid::UpdateState()
{
    QTableView* view = View();
    const TCustomDrawGrid& grid = Grid();
    if (grid.Col() < grid.ColCount() && grid.Row() < grid.RowCount()) {
        FSyncing = true;
        view->setCurrentIndex(view->model()->index(grid.Row(), grid.Col()));
        FSyncing = false;
    }
    const TScrollStyle bars = grid.ScrollBars();
    auto policy = [](bool AOn) { return AOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
    view->setHorizontalScrollBarPolicy(
        policy(bars == ssHorizontal || bars == ssBoth || bars == ssAutoHorizontal || bars == ssAutoBoth));
    view->setVerticalScrollBarPolicy(
        policy(bars == ssVertical || bars == ssBoth || bars == ssAutoVertical || bars == ssAutoBoth));
    view->setFrameShape(grid.BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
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
