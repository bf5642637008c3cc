// Internal to the Qt widget set; not interface.
//
// The cell grids: TQtWSDrawGrid shows a TCustomDrawGrid (a draw grid, a
// string grid) as a QTableView over TCellModel, a table model of all its
// cells, fixed ones included, without Qt's headers: the fixed cells are
// cells of their own in the grid's FixedColor that the user cannot select
// or edit. Texts are read from the grid as the view paints them, so a
// change of one cell costs no more than repainting what shows. Column
// widths and row heights are the model's. The user's move to a cell asks
// the grid (OnSelectCell may refuse it); an editor opens with the text the
// grid gives (GetEditText: OnGetEditText) and its edit goes into the grid
// (a string grid's Cells, then OnSetEditText). The view scrolls a cell at
// a time, so its scroll bars' values are the first column and row shown:
// where the user scrolls becomes the grid's LeftCol and TopRow (told to
// OnTopLeftChanged), and the grid's own show as far as the view scrolls.
// NOTE: the fixed cells scroll with the others (they are cells of the
// model); once scrolled past, the first non-fixed cell shown is the first
// cell shown.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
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

// Fills a cell's new editor with the text the grid gives for it, asked
// once as the editor opens (the model's edit role is read more often: for
// the kind of editor, and again whenever cells change while it is open).
class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;

    // The text an editor of cell (ACol, ARow) opens with; set by the peer.
    std::function<std::string(int ACol, int ARow)> OnEditText;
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
    // The current cell, the first cells shown, scroll bars and border.
    void UpdateState() override;
    void UpdateColor() override;

private:
    // Scrolls the view to the grid's LeftCol and TopRow, as far as it can:
    // when they changed since shown, or with AAgain (the view was laid out
    // again).
    void ShowTopLeft(bool AAgain);
    // The view scrolled (the user, or the view itself to show the current
    // cell): the grid learns its new first non-fixed cells shown.
    void ViewScrolled();

    TCustomDrawGrid& Grid() const { return static_cast<TCustomDrawGrid&>(Control()); }
    QTableView* View() const { return static_cast<QTableView*>(Widget()); }
    TCellModel* Cells() const { return static_cast<TCellModel*>(View()->model()); }
    bool FSyncing = false;    // the peer moves the current cell itself
    bool FScrolling = false;  // the peer scrolls the view itself
    // The grid's current cell and first cells as the view last showed
    // them (-1: to show again).
    int FShownCol = -1;
    int FShownRow = -1;
    int FShownLeft = -1;
    int FShownTop = -1;
};

}  // namespace vcl::qt
