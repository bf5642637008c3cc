#include "vcl/qt/QtWSGrids_p.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include "vcl/qt/QtGraphics_p.h"

namespace vcl::qt {

QTableWidget* TQtWSDrawGrid::Table() const { return static_cast<QTableWidget*>(Widget()); }

QWidget* TQtWSDrawGrid::CreateWidget(QWidget* AParent)
{
    auto* table = new QTableWidget(AParent);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(table, &QTableWidget::currentCellChanged, table, [this](int ARow, int ACol) {
        if (ARow < 0 || ACol < 0 || (ACol == Grid().Col() && ARow == Grid().Row()))
            return;
        // Refused, the model's current cell shows again.
        WriteToModel(TChange::State, [&] { Grid().SelectCell(ACol, ARow); });
    });
    QObject::connect(table, &QTableWidget::itemChanged, table, [this](QTableWidgetItem* AItem) {
        const int col = AItem->column();
        const int row = AItem->row();
        const std::string text = FromQString(AItem->text());
        if (text != Grid().CellText(col, row))
            WriteToModel(TChange::Data, [&] { Grid().EditCell(col, row, text); });
    });
    return table;
}

void TQtWSDrawGrid::UpdateLayout()
{
    QTableWidget* table = Table();
    QSignalBlocker blocker(table);
    const TCustomDrawGrid& grid = Grid();
    table->setColumnCount(grid.ColCount());
    table->setRowCount(grid.RowCount());
    for (int c = 0; c < grid.ColCount(); ++c)
        table->setColumnWidth(c, grid.ColWidths(c));
    for (int r = 0; r < grid.RowCount(); ++r)
        table->setRowHeight(r, grid.RowHeights(r));
    const TGridOptions options = grid.Options();
    table->setShowGrid(options.Contains(goVertLine) || options.Contains(goHorzLine));
    table->setEditTriggers(!options.Contains(goEditing)        ? QAbstractItemView::NoEditTriggers
                           : options.Contains(goAlwaysShowEditor) ? QAbstractItemView::AllEditTriggers
                                                                  : QAbstractItemView::DoubleClicked |
                                                                        QAbstractItemView::EditKeyPressed |
                                                                        QAbstractItemView::AnyKeyPressed);
    table->setSelectionBehavior(options.Contains(goRowSelect) ? QAbstractItemView::SelectRows
                                                              : QAbstractItemView::SelectItems);
    table->horizontalHeader()->setSectionResizeMode(options.Contains(goColSizing) ? QHeaderView::Interactive
                                                                                  : QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(options.Contains(goRowSizing) ? QHeaderView::Interactive
                                                                                : QHeaderView::Fixed);
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(r, c, item);
            }
            const bool fixed = c < grid.FixedCols() || r < grid.FixedRows();
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (!fixed)
                flags |= Qt::ItemIsSelectable;
            if (grid.CanEditCell(c, r))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    UpdateColor();
    UpdateData();
    UpdateState();
}

void TQtWSDrawGrid::UpdateData()
{
    QTableWidget* table = Table();
    QSignalBlocker blocker(table);
    const TCustomDrawGrid& grid = Grid();
    for (int r = 0; r < grid.RowCount() && r < table->rowCount(); ++r)
        for (int c = 0; c < grid.ColCount() && c < table->columnCount(); ++c)
            if (QTableWidgetItem* item = table->item(r, c)) {
                const QString text = ToQString(grid.CellText(c, r));
                if (item->text() != text)
                    item->setText(text);
            }
}

void TQtWSDrawGrid::UpdateState()
{
    QTableWidget* table = Table();
    QSignalBlocker blocker(table);
    const TCustomDrawGrid& grid = Grid();
    if (grid.Col() < table->columnCount() && grid.Row() < table->rowCount())
        table->setCurrentCell(grid.Row(), grid.Col());
    const TScrollStyle bars = grid.ScrollBars();
    auto policy = [](bool AOn) { return AOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
    table->setHorizontalScrollBarPolicy(policy(bars == ssHorizontal || bars == ssBoth || bars == ssAutoHorizontal ||
                                               bars == ssAutoBoth));
    table->setVerticalScrollBarPolicy(policy(bars == ssVertical || bars == ssBoth || bars == ssAutoVertical ||
                                             bars == ssAutoBoth));
    table->setFrameShape(grid.BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TQtWSDrawGrid::UpdateColor()
{
    QTableWidget* table = Table();
    const TCustomDrawGrid& grid = Grid();
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, ToQColor(grid.Color()));
    table->setPalette(palette);
    const QBrush fixed(ToQColor(grid.FixedColor()));
    QSignalBlocker blocker(table);
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (QTableWidgetItem* item = table->item(r, c))
                item->setBackground(c < grid.FixedCols() || r < grid.FixedRows() ? fixed : QBrush());
}

}  // namespace vcl::qt
