// Grids: rows and columns of cells.
//
//   TCustomGrid      what every grid has: border, default cell sizes, the
//                    colour of its fixed cells (the data grid builds on it)
//   TCustomDrawGrid  a grid of ColCount x RowCount cells whose first
//                    FixedCols columns and FixedRows rows are fixed
//                    (titles), with a current cell (Col, Row), the first
//                    cells it shows (LeftCol, TopRow) and its own column
//                    widths and row heights
//   TDrawGrid        the published cell grid whose cells show no text
//   TStringGrid      a cell grid that keeps a text in every cell (Cells)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

class TCustomGrid : public TCustomControl {
    VCL_CLASS(TCustomGrid, TCustomControl)

    explicit TCustomGrid(TComponent* AOwner);

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    int DefaultColWidth() const { return FDefaultColWidth; }
    virtual void SetDefaultColWidth(int AValue);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    virtual void SetDefaultRowHeight(int AValue);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor AValue);

private:
    TBorderStyle FBorderStyle = bsSingle;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TColor FFixedColor = clBtnFace;
};

// The options of both classic designers. The widget set follows the lines,
// editing, row selection and column and row sizing; the others are kept.
enum TGridOption : std::uint8_t {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
    goFixedColClick,
    goFixedRowClick,
    goFixedHotTrack,
    goSmoothScroll,
    goHeaderHotTracking,
    goHeaderPushedLook,
    goSelectionActive,
    goFixedColSizing,
    goDontScrollPartCell,
    goCellHints,
    goTruncCellHints,
    goCellEllipsis,
    goAutoAddRowsSkipContentCheck,
    goRowHighlight,
    goAutoAddRows,
    goDblClickAutoSize,
    goRelaxedRowSelect,
    goScrollKeepVisible,
};
using TGridOptions = TSet<TGridOption, std::uint64_t>;
VCL_ENUM_INFO(GridOptionInfo, "TGridOption",
              {goFixedVertLine, "goFixedVertLine"}, {goFixedHorzLine, "goFixedHorzLine"}, {goVertLine, "goVertLine"},
              {goHorzLine, "goHorzLine"}, {goRangeSelect, "goRangeSelect"},
              {goDrawFocusSelected, "goDrawFocusSelected"}, {goRowSizing, "goRowSizing"},
              {goColSizing, "goColSizing"}, {goRowMoving, "goRowMoving"}, {goColMoving, "goColMoving"},
              {goEditing, "goEditing"}, {goTabs, "goTabs"}, {goRowSelect, "goRowSelect"},
              {goAlwaysShowEditor, "goAlwaysShowEditor"}, {goThumbTracking, "goThumbTracking"},
              {goFixedColClick, "goFixedColClick"}, {goFixedRowClick, "goFixedRowClick"},
              {goFixedHotTrack, "goFixedHotTrack"}, {goSmoothScroll, "goSmoothScroll"},
              {goHeaderHotTracking, "goHeaderHotTracking"}, {goHeaderPushedLook, "goHeaderPushedLook"},
              {goSelectionActive, "goSelectionActive"}, {goFixedColSizing, "goFixedColSizing"},
              {goDontScrollPartCell, "goDontScrollPartCell"}, {goCellHints, "goCellHints"},
              {goTruncCellHints, "goTruncCellHints"}, {goCellEllipsis, "goCellEllipsis"},
              {goAutoAddRowsSkipContentCheck, "goAutoAddRowsSkipContentCheck"}, {goRowHighlight, "goRowHighlight"},
              {goAutoAddRows, "goAutoAddRows"}, {goDblClickAutoSize, "goDblClickAutoSize"},
              {goRelaxedRowSelect, "goRelaxedRowSelect"}, {goScrollKeepVisible, "goScrollKeepVisible"});
// The options a new grid has (the declared default).
inline constexpr TGridOptions DefaultGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                                 goRangeSelect};

enum TGridDrawStateItem : std::uint8_t { gdSelected, gdFocused, gdFixed, gdHotTrack, gdPressed };
using TGridDrawState = TSet<TGridDrawStateItem, std::uint8_t>;

using TSelectCellEvent = TEvent<int, int, bool&>;
using TDrawCellEvent = TEvent<int, int, TRect, TGridDrawState>;
using TSetEditEvent = TEvent<int, int, const std::string&>;
using TGetEditEvent = TEvent<int, int, std::string&>;

class TCustomDrawGrid : public TCustomGrid {
    VCL_CLASS(TCustomDrawGrid, TCustomGrid)

    explicit TCustomDrawGrid(TComponent* AOwner);

    // The size of the grid, fixed cells included. Changing it keeps the
    // cells (and their sizes) that stay; the fixed cells are always fewer
    // than the cells (FixedCols < ColCount unless both are 0), and the
    // current cell stays inside the grid.
    int ColCount() const { return FColCount; }
    void SetColCount(int AValue);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int AValue);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int AValue);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int AValue);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions AValue);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int AValue);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle AValue);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool AValue) { FDefaultDrawing = AValue; }

    // Resetting a default size resets every column's (row's) size to it.
    void SetDefaultColWidth(int AValue) override;
    void SetDefaultRowHeight(int AValue) override;
    // One column's width, one row's height; raise EListError out of range.
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int AWidth);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int AHeight);
    // Every width (height), as a description stores them: empty while all
    // are the default. A list read sets the first sizes it has room for.
    std::vector<std::int64_t> ColWidths() const;
    void SetColWidths(const std::vector<std::int64_t>& AWidths);
    std::vector<std::int64_t> RowHeights() const;
    void SetRowHeights(const std::vector<std::int64_t>& AHeights);

    // The current cell. Setting it moves there without asking.
    int Col() const { return FCol; }
    void SetCol(int AValue);
    int Row() const { return FRow; }
    void SetRow(int AValue);
    // The user's move to a cell: asks OnSelectCell, then moves there. False
    // (and no move) when refused or outside the grid's non-fixed cells.
    bool SelectCell(int ACol, int ARow);

    // The first non-fixed column and row shown: the grid is scrolled so
    // that they follow the fixed cells (the first non-fixed ones while it
    // is not scrolled). Setting them scrolls there, kept inside the grid;
    // a new number of fixed columns (rows) shows the grid from its first
    // non-fixed column (row) again. Each change is told to
    // OnTopLeftChanged, except while the grid is read from a description.
    // The grid does not know how much of it shows: near the end, its
    // widget may not scroll as far as asked, and shows the last cells.
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int AValue) { SetTopLeft(AValue, FTopRow); }
    int TopRow() const { return FTopRow; }
    void SetTopRow(int AValue) { SetTopLeft(FLeftCol, AValue); }
    // Both at once, as one change (the user's scroll, or the program's).
    void SetTopLeft(int ALeftCol, int ATopRow);

    // The text a cell shows; none in a draw grid.
    virtual std::string CellText(int /*ACol*/, int /*ARow*/) const { return {}; }
    // Whether the user may edit the cell: goEditing and a non-fixed cell.
    bool CanEditCell(int ACol, int ARow) const;
    // The text the user's edit of a cell starts from, asked as the editor
    // opens: the cell's text (a string grid's Cells, none in a draw grid)
    // as OnGetEditText changes it.
    std::string GetEditText(int ACol, int ARow);
    // The user's edit of a cell's text: a string grid keeps it, then
    // OnSetEditText is told. False (and nothing done) when the cell cannot
    // be edited.
    bool EditCell(int ACol, int ARow, const std::string& AText);

    void Loaded() override;

    TSelectCellEvent OnSelectCell() const { return FOnSelectCell; }
    void SetOnSelectCell(const TSelectCellEvent& AEvent) { FOnSelectCell = AEvent; }
    TSetEditEvent OnSetEditText() const { return FOnSetEditText; }
    void SetOnSetEditText(const TSetEditEvent& AEvent) { FOnSetEditText = AEvent; }
    // FIXME: kept for the description; the widget set draws the cells
    // itself and does not ask it.
    TDrawCellEvent OnDrawCell() const { return FOnDrawCell; }
    void SetOnDrawCell(const TDrawCellEvent& AEvent) { FOnDrawCell = AEvent; }
    // Asked for the text an editor opens with (GetEditText).
    TGetEditEvent OnGetEditText() const { return FOnGetEditText; }
    void SetOnGetEditText(const TGetEditEvent& AEvent) { FOnGetEditText = AEvent; }
    // Told when the first non-fixed cell shown changes (LeftCol, TopRow).
    TNotifyEvent OnTopLeftChanged() const { return FOnTopLeftChanged; }
    void SetOnTopLeftChanged(const TNotifyEvent& AEvent) { FOnTopLeftChanged = AEvent; }

protected:
    // The grid changed size: a string grid resizes its cells.
    virtual void SizeChanged() {}
    // The first non-fixed cell shown changed: tells OnTopLeftChanged.
    virtual void TopLeftChanged();
    // Keeps an edited text (a string grid's cell).
    virtual void SetEditText(int /*ACol*/, int /*ARow*/, const std::string& /*AText*/) {}

private:
    void ClampFixed();
    void ClampCurrent();
    // Keeps the top-left cell inside the grid's non-fixed cells.
    void ClampTopLeft(bool ANotify);
    // Moves the top-left cell there (kept inside the grid); a change is
    // shown and, with ANotify, told (unless the grid is being read).
    void MoveTopLeft(int ALeftCol, int ATopRow, bool ANotify);

    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    TSelectCellEvent FOnSelectCell;
    TSetEditEvent FOnSetEditText;
    TDrawCellEvent FOnDrawCell;
    TGetEditEvent FOnGetEditText;
    TNotifyEvent FOnTopLeftChanged;
    TGridOptions FOptions = DefaultGridOptions;
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FCol = 1;
    int FRow = 1;
    int FLeftCol = 1;
    int FTopRow = 1;
    int FGridLineWidth = 1;
    TScrollStyle FScrollBars = ssBoth;
    bool FDefaultDrawing = true;
};

class TDrawGrid : public TCustomDrawGrid {
    VCL_CLASS(TDrawGrid, TCustomDrawGrid)
    using TCustomDrawGrid::TCustomDrawGrid;
};

class TStringGrid : public TCustomDrawGrid {
    VCL_CLASS(TStringGrid, TCustomDrawGrid)

    explicit TStringGrid(TComponent* AOwner);

    // The text of cell (ACol, ARow), fixed cells included; raises
    // EListError outside the grid.
    const std::string& Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& AText);
    // Every cell that holds a text, as the Lazarus designer stores them:
    // the number of such cells, then column, row and text of each, row by
    // row: `Cells = (2 0 0 'Name' 1 2 'Pear')`. Empty while every cell is
    // (the Delphi designer stores no cells, so its forms have none).
    TValueList Cells() const;
    // Gives the cells such a list names their texts and every other cell
    // none. Raises EListValueError, naming the item at fault, for a list of
    // another shape (a count that does not match, a column or row that is
    // not an integer, a text that is not a string), a cell outside the
    // grid or a cell listed twice; the cells stay as they were then. A
    // description stores the list after the grid's size.
    void SetCells(const TValueList& AList);

    std::string CellText(int ACol, int ARow) const override { return Cells(ACol, ARow); }

protected:
    void SizeChanged() override;
    void SetEditText(int ACol, int ARow, const std::string& AText) override { SetCells(ACol, ARow, AText); }

private:
    std::vector<std::vector<std::string>> FCells;  // by row, then column
};

// Registers the classes of this unit (safe to call twice).
void RegisterGrids();

}  // namespace vcl
