// Internal to the Qt widget set; not interface.
//
// The cell grids: TQtWSDrawGrid shows a TCustomDrawGrid (a draw grid, a
// string grid) as a QTableWidget of all its cells, fixed ones included,
// without Qt's headers: the fixed cells are items of their own in the
// grid's FixedColor that the user cannot select or edit. Column widths
// and row heights are the model's. The user's move to a cell asks the
// model (OnSelectCell may refuse it); an edit of a cell goes into the
// model (a string grid's Cells, then OnSetEditText).
#pragma once

#include "vcl/controls/Grids.h"
#include "vcl/qt/QtWSControls_p.h"

class QTableWidget;

namespace vcl::qt {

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
    QTableWidget* Table() const;
};

}  // namespace vcl::qt
