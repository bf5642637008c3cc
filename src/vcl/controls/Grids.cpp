/*
 * Keeps the state of the grid controls: column and row counts, fixed cells, cell sizes, the
 * current cell, the top-left cell and, in TStringGrid, a text per cell. A setter stores its value,
 * brings dependent values back into range where there are some, and reports the kind of change
 * through PeerChanged; nothing is drawn here. TCustomDrawGrid keeps its size lists as long as the
 * counts and calls SizeChanged after a count changes, which is where TStringGrid resizes its
 * texts. While a description is loading the range limits are suspended, and Loaded applies them at
 * the end.
 */
#include "vcl/controls/Grids.h"

#include <algorithm>

namespace vcl {

// ---------------------------------------------------------------------------
// TCustomGrid

VCL_BEGIN_CLASS(TCustomGrid)
VCL_END_CLASS()
VCL_REGISTER(TCustomGrid);

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    // clWindow and a true TabStop are also the defaults that VCL_PUBLISH_DRAW_GRID names for these
    // properties, so the two places have to agree.
    SetColor(clWindow);
    SetTabStop(true);
    // 320 by 120 holds five columns of 64 and five rows of 24, the published default counts and
    // sizes, with grid lines not counted.
    SetBounds(0, 0, 320, 120);
}

void TCustomGrid::SetBorderStyle(TBorderStyle AValue)
{
    // An unchanged value is not reported. The border counts as State, the default sizes below as
    // Layout and the fixed colour as Color.
    if (ChangeValue(FBorderStyle, AValue))
        PeerChanged(TChange::State);
}

void TCustomGrid::SetDefaultColWidth(int AValue)
{
    if (ChangeValue(FDefaultColWidth, AValue))
        PeerChanged(TChange::Layout);
}

void TCustomGrid::SetDefaultRowHeight(int AValue)
{
    if (ChangeValue(FDefaultRowHeight, AValue))
        PeerChanged(TChange::Layout);
}

void TCustomGrid::SetFixedColor(TColor AValue)
{
    if (ChangeValue(FFixedColor, AValue))
        PeerChanged(TChange::Color);
}

// ---------------------------------------------------------------------------
// TCustomDrawGrid

// What both cell grids publish.
#define VCL_PUBLISH_DRAW_GRID()                                                                  \
    VCL_PUBLISH(Align)                                                                           \
    VCL_PROP_ENUM(BorderStyle, BorderStyleInfo, bsSingle)                                        \
    VCL_PUBLISH_D(Color, clWindow)                                                               \
    VCL_PROP_INT_D(ColCount, 5)                                                                  \
    VCL_PROP_INT_D(DefaultColWidth, 64)                                                          \
    VCL_PROP_INT_D(DefaultRowHeight, 24)                                                         \
    VCL_PROP_BOOL(DefaultDrawing, true)                                                          \
    VCL_PUBLISH(Enabled)                                                                         \
    VCL_PROP_IDENT(FixedColor, ColorInfo, clBtnFace)                                             \
    VCL_PROP_INT_D(FixedCols, 1)                                                                 \
    VCL_PROP_INT_D(FixedRows, 1)                                                                 \
    VCL_PUBLISH(Font)                                                                            \
    VCL_PROP_INT_D(GridLineWidth, 1)                                                             \
    VCL_PROP_SET_D(Options, GridOptionInfo, DefaultGridOptions.Bits())                           \
    VCL_PUBLISH_D(ParentColor, false)                                                            \
    VCL_PUBLISH(ParentFont)                                                                      \
    VCL_PUBLISH(PopupMenu)                                                                       \
    VCL_PROP_INT_D(RowCount, 5)                                                                  \
    VCL_PROP_ENUM(ScrollBars, ScrollStyleInfo, ssBoth)                                           \
    VCL_PUBLISH(ShowHint)                                                                        \
    VCL_PUBLISH(TabOrder)                                                                        \
    VCL_PUBLISH_D(TabStop, true)                                                                 \
    VCL_PUBLISH(Visible)                                                                         \
    VCL_PUBLISH_CONTROL()                                                                        \
    VCL_PUBLISH_WINCONTROL()                                                                     \
    VCL_PROP_INTLIST(ColWidths)                                                                  \
    VCL_PROP_INTLIST(RowHeights)                                                                 \
    VCL_PUBLISH(OnClick)                                                                         \
    VCL_PROP_EVENT(OnDrawCell)                                                                   \
    VCL_PROP_EVENT(OnGetEditText)                                                                \
    VCL_PROP_EVENT(OnSelectCell)                                                                 \
    VCL_PROP_EVENT(OnSetEditText)                                                                \
    VCL_PROP_EVENT(OnTopLeftChanged)                                                             \
    VCL_PUBLISH_MOUSE_EVENTS()                                                                   \
    VCL_PUBLISH_KEY_EVENTS()

VCL_BEGIN_CLASS(TCustomDrawGrid)
VCL_END_CLASS()
VCL_REGISTER(TCustomDrawGrid);

TCustomDrawGrid::TCustomDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner)
{
    // The counts already hold their initial values here, so the lists start with one entry per
    // column and row. The accessors below index them after checking against the counts alone.
    FColWidths.assign(static_cast<std::size_t>(FColCount), DefaultColWidth());
    FRowHeights.assign(static_cast<std::size_t>(FRowCount), DefaultRowHeight());
}

namespace {

// Raises EListError with a text such as "Grid column index out of bounds (7)". It does not return,
// so callers can index right after their range check.
[[noreturn]] void OutOfGrid(const char* AWhat, int AIndex)
{
    throw EListError(std::string("Grid ") + AWhat + " index out of bounds (" + std::to_string(AIndex) + ")");
}

}  // namespace

// A negative count becomes 0. Columns that remain keep their widths, and added ones get the
// default width.
void TCustomDrawGrid::SetColCount(int AValue)
{
    AValue = std::max(AValue, 0);
    if (!ChangeValue(FColCount, AValue))
        return;
    // The widths, the fixed cells, the current cell and the texts all follow the new count before
    // PeerChanged, so whoever reacts to it finds them matching. ClampTopLeft comes last because it
    // can run OnTopLeftChanged, whose handler may read the grid.
    FColWidths.resize(static_cast<std::size_t>(AValue), DefaultColWidth());
    // The fixed cells go first, because the limits for the current cell are computed from them.
    ClampFixed();
    ClampCurrent();
    SizeChanged();
    PeerChanged(TChange::Layout);
    ClampTopLeft(true);
}

void TCustomDrawGrid::SetRowCount(int AValue)
{
    AValue = std::max(AValue, 0);
    if (!ChangeValue(FRowCount, AValue))
        return;
    FRowHeights.resize(static_cast<std::size_t>(AValue), DefaultRowHeight());
    ClampFixed();
    ClampCurrent();
    SizeChanged();
    PeerChanged(TChange::Layout);
    ClampTopLeft(true);
}

// Besides limiting the fixed columns, a change scrolls the grid back to its first column that is
// not fixed. With one fixed column and LeftCol at 3, setting 2 makes LeftCol 2; the top row keeps
// its place.
void TCustomDrawGrid::SetFixedCols(int AValue)
{
    if (ChangeValue(FFixedCols, std::max(AValue, 0))) {
        ClampFixed();
        ClampCurrent();
        PeerChanged(TChange::Layout);
        // Uses the field rather than AValue, since ClampFixed may have lowered it.
        MoveTopLeft(FFixedCols, FTopRow, true);
    }
}

void TCustomDrawGrid::SetFixedRows(int AValue)
{
    if (ChangeValue(FFixedRows, std::max(AValue, 0))) {
        ClampFixed();
        ClampCurrent();
        PeerChanged(TChange::Layout);
        MoveTopLeft(FLeftCol, FFixedRows, true);
    }
}

// A description may set the fixed cells before the size; while loading
// they stay as read, so the order of the properties does not matter.
void TCustomDrawGrid::ClampFixed()
{
    if (Loading())
        return;
    // At least one column stays unfixed when there are any: 5 columns with 7 fixed give 4 fixed.
    // With no columns the inner max gives 0 instead of -1.
    FFixedCols = std::min(FFixedCols, std::max(FColCount - 1, 0));
    FFixedRows = std::min(FFixedRows, std::max(FRowCount - 1, 0));
}

// Keeps the current cell out of the fixed cells and inside the grid. With 5 columns and 1 fixed,
// Col stays within 1 to 4.
void TCustomDrawGrid::ClampCurrent()
{
    if (Loading())
        return;
    // std::clamp needs an upper limit no lower than the lower one. In a grid without columns the
    // limits would be 0 and -1; the max makes both 0, so Col is then 0 although no such cell
    // exists.
    FCol = std::clamp(FCol, FFixedCols, std::max(FColCount - 1, FFixedCols));
    FRow = std::clamp(FRow, FFixedRows, std::max(FRowCount - 1, FFixedRows));
}

// Passes the present position through MoveTopLeft, which limits it again and does nothing more if
// it still fits.
void TCustomDrawGrid::ClampTopLeft(bool ANotify) { MoveTopLeft(FLeftCol, FTopRow, ANotify); }

void TCustomDrawGrid::SetTopLeft(int ALeftCol, int ATopRow) { MoveTopLeft(ALeftCol, ATopRow, true); }

// While loading the cell is kept as given, as the fixed cells are; Loaded
// keeps it inside the grid.
void TCustomDrawGrid::MoveTopLeft(int ALeftCol, int ATopRow, bool ANotify)
{
    if (!Loading()) {
        ALeftCol = std::clamp(ALeftCol, FFixedCols, std::max(FColCount - 1, FFixedCols));
        ATopRow = std::clamp(ATopRow, FFixedRows, std::max(FRowCount - 1, FFixedRows));
    }
    // The comparison comes after the limiting, so a request that ends at the present position
    // causes neither a report nor an event.
    if (ALeftCol == FLeftCol && ATopRow == FTopRow)
        return;
    FLeftCol = ALeftCol;
    FTopRow = ATopRow;
    PeerChanged(TChange::State);
    // Not while read: csReading lasts until every component of the
    // description has had its Loaded.
    if (ANotify && !(ComponentState() & (csLoading | csReading)))
        TopLeftChanged();
}

void TCustomDrawGrid::TopLeftChanged() { FOnTopLeftChanged(this); }

void TCustomDrawGrid::SetOptions(TGridOptions AValue)
{
    if (ChangeValue(FOptions, AValue))
        PeerChanged(TChange::Layout);
}

void TCustomDrawGrid::SetGridLineWidth(int AValue)
{
    if (ChangeValue(FGridLineWidth, std::max(AValue, 0)))
        PeerChanged(TChange::Layout);
}

void TCustomDrawGrid::SetScrollBars(TScrollStyle AValue)
{
    if (ChangeValue(FScrollBars, AValue))
        PeerChanged(TChange::State);
}

// Overwrites widths set for single columns, so those have to be set after the default.
void TCustomDrawGrid::SetDefaultColWidth(int AValue)
{
    std::fill(FColWidths.begin(), FColWidths.end(), AValue);
    TCustomGrid::SetDefaultColWidth(AValue);
    // The inherited setter reports only a changed default. This call also covers an equal default
    // that has just replaced individual widths.
    PeerChanged(TChange::Layout);
}

void TCustomDrawGrid::SetDefaultRowHeight(int AValue)
{
    std::fill(FRowHeights.begin(), FRowHeights.end(), AValue);
    TCustomGrid::SetDefaultRowHeight(AValue);
    PeerChanged(TChange::Layout);
}

int TCustomDrawGrid::ColWidths(int ACol) const
{
    if (ACol < 0 || ACol >= FColCount)
        OutOfGrid("column", ACol);
    return FColWidths[static_cast<std::size_t>(ACol)];
}

void TCustomDrawGrid::SetColWidths(int ACol, int AWidth)
{
    if (ACol < 0 || ACol >= FColCount)
        OutOfGrid("column", ACol);
    if (ChangeValue(FColWidths[static_cast<std::size_t>(ACol)], AWidth))
        PeerChanged(TChange::Layout);
}

int TCustomDrawGrid::RowHeights(int ARow) const
{
    if (ARow < 0 || ARow >= FRowCount)
        OutOfGrid("row", ARow);
    return FRowHeights[static_cast<std::size_t>(ARow)];
}

void TCustomDrawGrid::SetRowHeights(int ARow, int AHeight)
{
    if (ARow < 0 || ARow >= FRowCount)
        OutOfGrid("row", ARow);
    if (ChangeValue(FRowHeights[static_cast<std::size_t>(ARow)], AHeight))
        PeerChanged(TChange::Layout);
}

namespace {

// An empty result means that all sizes equal the default, which is also the answer for an empty
// grid. One differing size brings in the whole list: with a default of 64, widths of 64, 100 and
// 64 give all three numbers.
std::vector<std::int64_t> SizesToStore(const std::vector<int>& ASizes, int ADefault)
{
    if (std::all_of(ASizes.begin(), ASizes.end(), [&](int size) { return size == ADefault; }))
        return {};
    return {ASizes.begin(), ASizes.end()};
}

}  // namespace

std::vector<std::int64_t> TCustomDrawGrid::ColWidths() const { return SizesToStore(FColWidths, DefaultColWidth()); }

std::vector<std::int64_t> TCustomDrawGrid::RowHeights() const
{
    return SizesToStore(FRowHeights, DefaultRowHeight());
}

void TCustomDrawGrid::SetColWidths(const std::vector<std::int64_t>& AWidths)
{
    // The shorter length decides: surplus values are dropped, and columns beyond the list keep
    // their width. The column count therefore has to be set before the list, or widths for later
    // columns are lost.
    for (std::size_t i = 0; i < AWidths.size() && i < FColWidths.size(); ++i)
        FColWidths[i] = static_cast<int>(AWidths[i]);
    PeerChanged(TChange::Layout);
}

void TCustomDrawGrid::SetRowHeights(const std::vector<std::int64_t>& AHeights)
{
    for (std::size_t i = 0; i < AHeights.size() && i < FRowHeights.size(); ++i)
        FRowHeights[i] = static_cast<int>(AHeights[i]);
    PeerChanged(TChange::Layout);
}

// Moves the current column without asking OnSelectCell, unlike SelectCell. A value outside the
// grid is limited, not refused: with 5 columns and 1 fixed, 9 becomes 4 and 0 becomes 1.
void TCustomDrawGrid::SetCol(int AValue)
{
    if (ChangeValue(FCol, AValue)) {
        ClampCurrent();
        PeerChanged(TChange::State);
    }
}

void TCustomDrawGrid::SetRow(int AValue)
{
    if (ChangeValue(FRow, AValue)) {
        ClampCurrent();
        PeerChanged(TChange::State);
    }
}

// Refuses fixed cells and cells outside the grid before the handler is asked. A true result means
// that the cell is now the current one, even if it already was.
bool TCustomDrawGrid::SelectCell(int ACol, int ARow)
{
    if (ACol < FFixedCols || ACol >= FColCount || ARow < FFixedRows || ARow >= FRowCount)
        return false;
    // Starts as true, so the cell is taken unless the handler clears it. Col and Row still hold
    // the old cell while the handler runs.
    bool canSelect = true;
    FOnSelectCell(this, ACol, ARow, canSelect);
    if (!canSelect)
        return false;
    // Has to be worked out before the fields are overwritten; it limits the report to a real move.
    const bool moved = FCol != ACol || FRow != ARow;
    FCol = ACol;
    FRow = ARow;
    if (moved)
        PeerChanged(TChange::State);
    return true;
}

bool TCustomDrawGrid::CanEditCell(int ACol, int ARow) const
{
    // Editing needs goEditing in Options and a cell that exists and is not fixed.
    return FOptions.Contains(goEditing) && ACol >= FFixedCols && ACol < FColCount && ARow >= FFixedRows &&
           ARow < FRowCount;
}

// CellText supplies the text first, so a handler of OnGetEditText can keep it or replace it before
// the editor gets it.
std::string TCustomDrawGrid::GetEditText(int ACol, int ARow)
{
    std::string text = CellText(ACol, ARow);
    FOnGetEditText(this, ACol, ARow, text);
    return text;
}

bool TCustomDrawGrid::EditCell(int ACol, int ARow, const std::string& AText)
{
    if (!CanEditCell(ACol, ARow))
        return false;
    // The text is handed to SetEditText before the event runs. A refused cell gets neither of the
    // two.
    SetEditText(ACol, ARow, AText);
    FOnSetEditText(this, ACol, ARow, AText);
    return true;
}

void TCustomDrawGrid::Loaded()
{
    // The clamps return early while Loading() holds, so the inherited Loaded has to run before
    // them. The fixed cells are then limited first, as the other two depend on them, and the
    // top-left cell moves without an event.
    TCustomGrid::Loaded();
    ClampFixed();
    ClampCurrent();
    ClampTopLeft(false);
    PeerChanged(TChange::Layout);
}

VCL_BEGIN_CLASS(TDrawGrid)
    VCL_PUBLISH_DRAW_GRID()
VCL_END_CLASS()
VCL_REGISTER(TDrawGrid);

// ---------------------------------------------------------------------------
// TStringGrid

VCL_BEGIN_CLASS(TStringGrid)
    VCL_PUBLISH_DRAW_GRID()
    VCL_PROP_VALUELIST(Cells)
VCL_END_CLASS()
VCL_REGISTER(TStringGrid);

// Gives the texts their initial size. Without this call, Cells(0, 0) would pass its range check
// against the counts and then index an empty list.
TStringGrid::TStringGrid(TComponent* AOwner) : TCustomDrawGrid(AOwner) { SizeChanged(); }

void TStringGrid::SizeChanged()
{
    // Rows are resized first so that the loop also reaches the new ones. Texts inside both the old
    // and the new size stay; those cut off are gone, so going from 5 columns to 3 and back leaves
    // columns 3 and 4 empty.
    FCells.resize(static_cast<std::size_t>(RowCount()));
    for (auto& row : FCells)
        row.resize(static_cast<std::size_t>(ColCount()));
}

const std::string& TStringGrid::Cells(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= ColCount())
        OutOfGrid("column", ACol);
    if (ARow < 0 || ARow >= RowCount())
        OutOfGrid("row", ARow);
    // Arguments come column first, but the texts are stored as rows of columns.
    return FCells[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(ACol)];
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& AText)
{
    Cells(ACol, ARow);  // raises outside the grid
    if (ChangeValue(FCells[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(ACol)], AText))
        PeerChanged(TChange::Data);
}

// Packs the texts that are not empty into a flat list: their number, then column, row and text for
// each, row by row. "a" at column 1, row 0 and "b" at column 2, row 3 give 2, 1, 0, "a", 2, 3,
// "b". A grid without texts gives an empty list, not a lone 0.
TValueList TStringGrid::Cells() const
{
    // The 0 holds the first place until the number of texts is known.
    TValueList list{std::int64_t{0}};
    std::int64_t count = 0;
    for (std::size_t row = 0; row < FCells.size(); ++row)
        for (std::size_t col = 0; col < FCells[row].size(); ++col) {
            const std::string& text = FCells[row][col];
            if (text.empty())
                continue;
            list.emplace_back(static_cast<std::int64_t>(col));
            list.emplace_back(static_cast<std::int64_t>(row));
            list.emplace_back(text);
            ++count;
        }
    if (count == 0)
        return {};
    list.front() = count;
    return list;
}

namespace {

// A list item as a message names it.
std::string DescribeItem(const TListValue& AItem)
{
    if (const auto* number = std::get_if<std::int64_t>(&AItem))
        return "the integer " + std::to_string(*number);
    return "a string";
}

}  // namespace

// Reads the layout that Cells() writes and replaces the whole content: cells not listed become
// empty, and a lone 0 clears the grid. Positions are checked against the present counts, so
// ColCount and RowCount have to be set first.
void TStringGrid::SetCells(const TValueList& AList)
{
    // Raises EListValueError with the position of the offending item in the list. It always
    // throws, so the pointers tested below are not null where they are dereferenced.
    const auto fail = [](std::size_t AIndex, std::string AText) { throw EListValueError(std::move(AText), AIndex); };
    if (AList.empty())
        fail(0, "expected the number of cells first, found an empty list");
    const auto* count = std::get_if<std::int64_t>(&AList.front());
    if (!count)
        fail(0, "expected the number of cells first, found " + DescribeItem(AList.front()));
    const std::size_t values = AList.size() - 1;
    if (*count < 0)
        fail(0, "the count of cells is " + std::to_string(*count) + ", below 0");
    // Comparing the count with the number of values first keeps a huge count from overflowing when
    // multiplied by 3. A count of 2 before 5 values reports that 6 must follow; a count of 9
    // before 6 values reports "more than 6", without multiplying.
    if (static_cast<std::uint64_t>(*count) > values || static_cast<std::size_t>(*count) * 3 != values)
        fail(0, "the count of cells is " + std::to_string(*count) + ", so " +
                    (*count > static_cast<std::int64_t>(values) ? "more than " + std::to_string(values)
                                                                 : std::to_string(*count * 3)) +
                    " values (a column, a row and a text per cell) must follow it, but " + std::to_string(values) +
                    (values == 1 ? " does" : " do"));

    const int cols = ColCount();
    const int rows = RowCount();
    // The new texts are gathered apart from FCells, so a list that fails halfway leaves the grid
    // as it was.
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows),
                                                std::vector<std::string>(static_cast<std::size_t>(cols)));
    // One flag per cell, because an empty text is allowed in the list and could not show that its
    // cell was already given.
    std::vector<bool> listed(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (std::size_t i = 1; i < AList.size(); i += 3) {
        // Cells are numbered from 1 in messages: i is 1, 4, 7 for cells 1, 2, 3.
        const std::string cell = "cell " + std::to_string(i / 3 + 1);
        // Checks one coordinate, which must be an integer from 0 to ALimit - 1, and returns it as
        // an index. Fixed cells are accepted, since they hold texts too.
        const auto index = [&](std::size_t AAt, const char* AWhat, int ALimit) {
            const auto* number = std::get_if<std::int64_t>(&AList[AAt]);
            if (!number)
                fail(AAt, std::string("expected the ") + AWhat + " of " + cell + ", found " + DescribeItem(AList[AAt]));
            if (*number < 0 || *number >= ALimit)
                fail(AAt, std::string("the ") + AWhat + " of " + cell + " is " + std::to_string(*number) +
                              ", outside the grid's " + std::to_string(ALimit) + " " + AWhat + "s");
            return static_cast<std::size_t>(*number);
        };
        const std::size_t col = index(i, "column", cols);
        const std::size_t row = index(i + 1, "row", rows);
        const auto* text = std::get_if<std::string>(&AList[i + 2]);
        if (!text)
            fail(i + 2, "expected the text of " + cell + ", found " + DescribeItem(AList[i + 2]));
        // Numbers the cells row by row: with 5 columns, column 2 of row 3 is 3 * 5 + 2 = 17.
        const std::size_t at = row * static_cast<std::size_t>(cols) + col;
        if (listed[at])
            fail(i, cell + " is the cell (" + std::to_string(col) + ", " + std::to_string(row) +
                        ") again, which the list already gave a text");
        listed[at] = true;
        cells[row][col] = *text;
    }
    // Both tables have the same shape, as SizeChanged keeps FCells at the present counts. Reading
    // back equal texts is therefore not reported as a change.
    if (cells != FCells) {
        FCells = std::move(cells);
        PeerChanged(TChange::Data);
    }
}

void RegisterGrids()
{
    RegisterClasses({&TCustomGrid::StaticClass(), &TCustomDrawGrid::StaticClass(), &TDrawGrid::StaticClass(),
                     &TStringGrid::StaticClass()});
}

}  // namespace vcl
