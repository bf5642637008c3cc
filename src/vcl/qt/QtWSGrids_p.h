// Internal to the Qt widget set; not interface.
//
// The cell grids: TQtWSDrawGrid shows a TCustomDrawGrid (a draw grid, a
// string grid) as a QTableView over TCellModel, a table model of all its
// cells, fixed ones included, without Qt's headers: the fixed cells are
// cells of their own in the grid's FixedColor that the user cannot select
// or edit. Texts are read from the grid as the view paints them, so a
// change of one cell costs no more than repainting what shows. Column
// widths and row heights are the model's. The user's move to a cell asks
// the grid (OnSelectCell may refuse it); an edit of a cell goes into the
// grid (a string grid's Cells, then OnSetEditText).
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <string>

#include "vcl/controls/Grids.h"
#include "vcl/qt/QtWSControls_p.h"

namespace vcl::qt {

class TQtWSDrawGrid;

class TCellModel : public QAbstractTableModel {
public:
    TCellModel(TCustomDrawGrid& AGrid, QObject* AParent) : QAbstractTableModel(AParent), FGrid(AGrid) {}

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;

    // The grid's size (and fixed cells) changed: the view reads it all again.
    void Reset();
    // Every cell's text may have changed.
    void TextsChanged();

    // Where the user's edits go; set by the peer.
    std::function<void(int ACol, int ARow, const std::string& AText)> OnEdit;

private:
    bool Fixed(int ACol, int ARow) const { return ACol < FGrid.FixedCols() || ARow < FGrid.FixedRows(); }

    TCustomDrawGrid& FGrid;
    int FRows = 0;
    int FColumns = 0;
};

class TQtWSDrawGrid : public TQtControlPeer {
public:
    explicit TQtWSDrawGrid(TCustomDrawGrid& AGrid) : TQtControlPeer(AGrid) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    // Size, fixed cells, sizes, lines, editing, selection; then the texts.
    void UpdateLayout() override;
    // The cells' texts.
    void UpdateData() override;
    // The current cell, scroll bars and border.
    void UpdateState() override;
    void UpdateColor() override;

private:
    TCustomDrawGrid& Grid() const { return static_cast<TCustomDrawGrid&>(Control()); }
    QTableView* View() const { return static_cast<QTableView*>(Widget()); }
    TCellModel* Cells() const { return static_cast<TCellModel*>(View()->model()); }
    bool FSyncing = false;  // the peer moves the current cell itself
};

}  // namespace vcl::qt
