// What every engine behind TTable shares: identifier quoting, field
// binding, the keyset cursor over the engine's row keys and the slots a
// write changes.
//
// The cursor keeps a window of consecutive rows around the current one and
// remembers the record numbers it has learnt: scrolling reads the next
// window from the edge of the last, and a far record is read from the
// nearest known one. The engines only fetch rows from a key, count rows
// around a key and write.
#include "vcl/db/Engine_p.h"

#include <algorithm>
#include <limits>

namespace vcl::detail {

namespace {

// Rows read per window: a grid page and then some.
constexpr std::int64_t kWindowRows = 64;
// The ends of the key range stand for "before the first row" and "after the last": First fetches
// forward from kMinKey, Last backward from kMaxKey. MoveBy and Delete also compare against them
// before stepping a key by one, since going past either end would overflow.
constexpr std::int64_t kMinKey = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxKey = std::numeric_limits<std::int64_t>::max();

std::string KindName(TFieldType AType)
{
    switch (AType) {
    case ftString: return "text";
    case ftInteger: return "integer";
    case ftFloat: return "real";
    case ftBoolean: return "boolean";
    case ftUnknown: break;
    }
    return "untyped";
}

}  // namespace

// Wraps the name in double quotes and doubles each quote inside it, so a"b becomes "a""b" and a
// name cannot end its own quoting early. An empty name gives just the two quotes.
std::string QuoteIdent(std::string_view AName)
{
    std::string result = "\"";
    for (char c : AName) {
        if (c == '"')
            result += '"';
        result += c;
    }
    result += '"';
    return result;
}

// Finds the column whose name equals the field's under SameText; the first match wins. Type must
// agree, and for text fields the size as well. The answer counts from 1, which is why ChangedSlots
// subtracts 1 from the entries of FSlotColumns before indexing FColumns.
int TTableEngine::BindField(const TField& AField) const
{
    const auto column = std::find_if(FColumns.begin(), FColumns.end(),
                                     [&](const TFieldDef& c) { return SameText(c.Name, AField.FieldName()); });
    const std::string field = "Field " + Quoted(AField.FieldName()) +
                              (AField.Name().empty() ? std::string() : " (" + AField.Name() + ")");
    if (column == FColumns.end())
        throw EDatabaseError(field + " not found in table " + Quoted(FTable) + " of " + FLocation);
    if (AField.DataType() != column->DataType)
        throw EDatabaseError(field + " is a " + KindName(AField.DataType()) + " field, but column " +
                             column->Name + " of table " + Quoted(FTable) + " in " + FLocation + " is " +
                             (column->DeclaredType.empty() ? std::string("untyped") : column->DeclaredType));
    if (AField.DataType() == ftString && AField.Size() != column->Size)
        throw EDatabaseError(field + " has the size " + std::to_string(AField.Size()) + ", but column " +
                             column->Name + " of table " + Quoted(FTable) + " in " + FLocation + " is " +
                             column->DeclaredType);
    return static_cast<int>(column - FColumns.begin()) + 1;
}

void TTableEngine::LookUpTextsThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string>& AKeys,
                                      int ATarget, std::vector<std::optional<std::string>>& AResults,
                                      bool AEmptyThroughFirst)
{
    // The views point into AKeys, which outlives the call, so no text is copied here.
    const std::vector<std::string_view> keys(AKeys.begin(), AKeys.end());
    LookUpViewsThrough(AIndexes, keys, ATarget, AResults, AEmptyThroughFirst);
}

// Runs one LookUpTexts per index and passes on only the keys still without an answer. Results are
// gathered locally and moved out at the end, so an exception from a lookup leaves AResults as it
// was.
void TTableEngine::LookUpViewsThrough(const std::vector<std::string>& AIndexes,
                                      const std::vector<std::string_view>& AKeys, int ATarget,
                                      std::vector<std::optional<std::string>>& AResults, bool AEmptyThroughFirst)
{
    std::vector<std::optional<std::string>> results(AKeys.size());
    // Positions in AKeys that have no answer yet, in ascending order. With keys a, b, c and an
    // index that finds only b, left goes from 0, 1, 2 to 0, 2, and the next index is asked for a
    // and c alone.
    std::vector<std::size_t> left(AKeys.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = i;
    for (const std::string& index : AIndexes) {
        // Compares addresses, not names, so just the first list entry counts as the first index.
        // Empty keys that it did not answer are dropped before the second one and stay without a
        // result.
        if (AEmptyThroughFirst && &index != &AIndexes.front())
            left.erase(std::remove_if(left.begin(), left.end(), [&](std::size_t i) { return AKeys[i].empty(); }),
                       left.end());
        if (left.empty())
            break;
        std::vector<std::string> keys;
        keys.reserve(left.size());
        for (const std::size_t i : left)
            keys.emplace_back(AKeys[i]);
        std::vector<std::optional<std::string>> found;
        LookUpTexts(index, keys, ATarget, found);
        std::vector<std::size_t> still;
        for (std::size_t k = 0; k < left.size(); ++k) {
            // found runs parallel to left, not to AKeys, so left[k] leads back to the caller's
            // position.
            if (found[k])
                results[left[k]] = std::move(found[k]);
            else
                still.push_back(left[k]);
        }
        left = std::move(still);
    }
    AResults = std::move(results);
}

// ---------------------------------------------------------------------------
// Window and record numbers

std::size_t TTableEngine::Fetch(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset,
                                std::size_t ALimit)
{
    // Rows go into a local vector first, so an empty fetch leaves window, position and flags
    // alone; MoveBy relies on this at the ends of the table. On success only the rows are
    // replaced: the caller must then set FPos, FWindowStart and FCurrentRowId to match them.
    std::vector<TRow> rows;
    FetchRows(ADirection, AFromRowId, AOffset, ALimit, rows);
    if (rows.empty())
        return 0;
    FWindow = std::move(rows);
    FWindowValid = true;
    FHasCurrent = true;
    return FWindow.size();
}

void TTableEngine::Learn(int ARecNo, std::int64_t ARowId)
{
    // Keeps the map bounded. Dropping known records costs only longer offsets in later reads, not
    // correctness.
    if (FAnchors.size() >= 4096)
        FAnchors.clear();
    FAnchors[ARecNo] = ARowId;
}

// Must run whenever record numbers may have shifted, as after a write or on a refresh. A count of
// -1 makes RecordCount count again and decide anew whether the keys are dense.
void TTableEngine::Forget()
{
    FAnchors.clear();
    FCount = -1;
    FDense = false;
}

// Only the key of the found record is known, not its values or number. The window is therefore
// marked invalid, and EnsureWindow reads it when a move or delete needs it.
void TTableEngine::FoundRecord(std::int64_t ARowId)
{
    FCurrentRowId = ARowId;
    FHasCurrent = true;
    FWindowValid = false;
    FWindowStart = 0;
}

bool TTableEngine::Current(std::vector<TFieldData>& ARecord) const
{
    // With a current record but no valid window this answers true and leaves ARecord untouched, so
    // true alone does not mean that values were delivered.
    if (!FHasCurrent || !FWindowValid)
        return FHasCurrent;
    ARecord = FWindow[FPos].Values;
    return true;
}

void TTableEngine::EnsureWindow()
{
    if (FWindowValid || !FHasCurrent)
        return;
    // After a key search only the current record is known: read on from it.
    FWindowStart = 0;
    FPos = 0;
    if (Fetch(TDirection::Forward, FCurrentRowId, 0, kWindowRows) == 0)
        FHasCurrent = false;
}

// Reads a run of records by number without moving the cursor: it calls FetchRows directly, so
// window and current record stay as they are. The range is cut to the record count, and a start
// outside the table gives 0 rows.
int TTableEngine::ReadRecords(int AFirstRecNo, int ACount, std::vector<std::vector<TFieldData>>& ARows)
{
    ARows.clear();
    const int count = RecordCount();
    if (AFirstRecNo < 1 || ACount <= 0 || AFirstRecNo > count)
        return 0;
    const int last = std::min(count, AFirstRecNo + ACount - 1);
    const auto limit = static_cast<std::size_t>(last - AFirstRecNo + 1);
    std::vector<TRow> rows;
    if (FDense) {
        // Without gaps, record n has the key FMinRowId + n - 1, so no rows need skipping.
        FetchRows(TDirection::Forward, FMinRowId + (AFirstRecNo - 1), 0, limit, rows);
    } else {
        // From the nearest known record before the first, or after the last.
        std::int64_t from = kMinKey;
        std::int64_t offset = AFirstRecNo - 1;
        // The nearest known record at or before the first one wanted. Fetches include their
        // starting key, so the offset is the plain difference: for record 1000 with 940 known, 60
        // rows are skipped.
        const auto after = FAnchors.upper_bound(AFirstRecNo);
        if (after != FAnchors.begin()) {
            from = std::prev(after)->second;
            offset = AFirstRecNo - std::prev(after)->first;
        }
        const auto next = FAnchors.lower_bound(last);
        // Reads backward when a known record at or after the last one is closer. For records 1000
        // to 1039 with 940 and 1050 known, skipping 11 rows from 1050 beats skipping 60 from 940.
        if (next != FAnchors.end() && next->first - last < offset)
            FetchRows(TDirection::Backward, next->second, next->first - last, limit, rows);
        else
            FetchRows(TDirection::Forward, from, offset, limit, rows);
    }
    if (!rows.empty()) {
        // Both ends of the run are remembered, so that scrolling on in either direction starts
        // from a nearby key.
        Learn(AFirstRecNo, rows.front().RowId);
        Learn(AFirstRecNo + static_cast<int>(rows.size()) - 1, rows.back().RowId);
    }
    for (TRow& row : rows)
        ARows.push_back(std::move(row.Values));
    return static_cast<int>(ARows.size());
}

// ---------------------------------------------------------------------------
// Cursor

bool TTableEngine::First(std::vector<TFieldData>& ARecord)
{
    FHasCurrent = false;
    FWindowValid = false;
    // Opening reads one record: a table opened for searching needs no more.
    const std::size_t rows = FOpening ? 1 : kWindowRows;
    if (Fetch(TDirection::Forward, kMinKey, 0, rows) == 0)
        return false;
    FPos = 0;
    FWindowStart = 1;
    FCurrentRowId = FWindow[FPos].RowId;
    return Current(ARecord);
}

bool TTableEngine::Last(std::vector<TFieldData>& ARecord)
{
    FHasCurrent = false;
    FWindowValid = false;
    if (Fetch(TDirection::Backward, kMaxKey, 0, kWindowRows) == 0)
        return false;
    FPos = FWindow.size() - 1;
    // The window's first number follows from the count if that is known: 1000 records and 64 rows
    // give 937. Otherwise it is 0, which means unknown throughout the cursor, and RecNo works it
    // out on demand.
    FWindowStart = FCount >= 0 ? FCount - static_cast<int>(FWindow.size()) + 1 : 0;
    FCurrentRowId = FWindow[FPos].RowId;
    return Current(ARecord);
}

// Moves window by window and answers the signed distance really covered, which is shorter than
// asked for at either end of the table. A distance of 0 skips the loop and just delivers the
// current record.
int TTableEngine::MoveBy(int ADistance, std::vector<TFieldData>& ARecord)
{
    EnsureWindow();
    if (!FHasCurrent)
        return 0;
    std::int64_t moved = 0;
    // Widened before negating, because the negative of the smallest int does not fit an int.
    std::int64_t remaining = ADistance > 0 ? ADistance : -static_cast<std::int64_t>(ADistance);
    const bool forward = ADistance > 0;
    while (remaining > 0) {
        // Within the window.
        const std::int64_t room = forward ? static_cast<std::int64_t>(FWindow.size() - 1 - FPos)
                                          : static_cast<std::int64_t>(FPos);
        const std::int64_t step = std::min(room, remaining);
        FPos = forward ? FPos + static_cast<std::size_t>(step) : FPos - static_cast<std::size_t>(step);
        moved += step;
        remaining -= step;
        if (remaining == 0)
            break;
        // Past its edge: the next window, or the row `remaining` away.
        const std::int64_t edge = FWindow[FPos].RowId;
        // No key lies beyond this one, and edge + 1 or edge - 1 below would overflow.
        if (edge == (forward ? kMaxKey : kMinKey))
            break;
        const int recNo = FWindowStart > 0 ? FWindowStart + static_cast<int>(FPos) : 0;
        // Taken before Fetch replaces the window; the next window's number is computed from it.
        const std::size_t oldSize = FWindow.size();
        if (remaining > kWindowRows) {
            // Starting one key past the edge already covers one step, hence remaining - 1. From
            // record 64 with 100 to go, 99 rows are skipped and the window begins at record 164.
            const std::size_t got = forward ? Fetch(TDirection::Forward, edge + 1, remaining - 1, kWindowRows)
                                            : Fetch(TDirection::Backward, edge - 1, remaining - 1, kWindowRows);
            if (got > 0) {
                // Backward windows are also held in ascending order, so the target is the last
                // row. Going back 100 from record 200 with 64 rows read puts record 100 at
                // position 63 and the window's start at 37.
                FPos = forward ? 0 : FWindow.size() - 1;
                const std::int64_t target = recNo > 0 ? recNo + (forward ? remaining : -remaining) : 0;
                FWindowStart = target > 0 ? static_cast<int>(target) - static_cast<int>(FPos) : 0;
                moved += remaining;
                remaining = 0;
                break;
            }
            // Fewer records than asked for: stop at the end.
            const std::int64_t rest = CountRows(forward ? TCountRange::After : TCountRange::Before, edge);
            moved += rest;
            remaining = 0;
            if (forward) {
                Fetch(TDirection::Backward, kMaxKey, 0, kWindowRows);
                FPos = FWindow.size() - 1;
                FWindowStart = recNo > 0 ? recNo + static_cast<int>(rest) - static_cast<int>(FPos) : 0;
            } else {
                Fetch(TDirection::Forward, kMinKey, 0, kWindowRows);
                FPos = 0;
                FWindowStart = 1;
            }
            break;
        }
        const int oldStart = FWindowStart;
        const std::size_t got = forward ? Fetch(TDirection::Forward, edge + 1, 0, kWindowRows)
                                        : Fetch(TDirection::Backward, edge - 1, 0, kWindowRows);
        if (got == 0)
            break;  // at the end: the window stays as it was
        if (forward) {
            FPos = 0;
            // The new window follows the old one directly: start 1 with 64 rows gives 65. An
            // unknown start stays unknown.
            FWindowStart = oldStart > 0 ? oldStart + static_cast<int>(oldSize) : 0;
        } else {
            FPos = FWindow.size() - 1;
            const int start = oldStart - static_cast<int>(FWindow.size());
            // A start below 1 would contradict the old number, so the number is then treated as
            // unknown.
            FWindowStart = oldStart > 0 && start >= 1 ? start : 0;
        }
        moved += 1;
        remaining -= 1;
    }
    FCurrentRowId = FWindow[FPos].RowId;
    Current(ARecord);
    return static_cast<int>(forward ? moved : -moved);
}

// Counts once and keeps the result until Forget. It also settles FDense and, through DenseKeys,
// FMinRowId, so code that uses those two calls this first.
int TTableEngine::RecordCount()
{
    if (FCount < 0) {
        FCount = static_cast<int>(CountRows(TCountRange::All, 0));
        // Keys without gaps let a record number be found by its key.
        FDense = FCount > 0 && DenseKeys(FCount, FMinRowId);
    }
    return FCount;
}

int TTableEngine::RecNo()
{
    if (!FHasCurrent)
        return 0;
    if (FWindowValid && FWindowStart > 0)
        return FWindowStart + static_cast<int>(FPos);
    // Counting the rows before the current one is the slow way, so the result is stored as the
    // window's start: record 70 at position 5 gives 65, and further calls within this window need
    // no count.
    const int recNo = static_cast<int>(CountRows(TCountRange::Before, FCurrentRowId)) + 1;
    if (FWindowValid)
        FWindowStart = recNo - static_cast<int>(FPos);
    return recNo;
}

bool TTableEngine::SetRecNo(int ARecNo, std::vector<TFieldData>& ARecord)
{
    if (FWindowValid && FWindowStart > 0 && ARecNo >= FWindowStart &&
        ARecNo < FWindowStart + static_cast<int>(FWindow.size())) {
        FPos = static_cast<std::size_t>(ARecNo - FWindowStart);
        FCurrentRowId = FWindow[FPos].RowId;
        return Current(ARecord);
    }
    // A window with the record in its middle, for scrolling either way.
    const int from = std::max(1, ARecNo - static_cast<int>(kWindowRows / 2));
    // Called for its side effect: FDense and FMinRowId must be settled before the choice below.
    RecordCount();
    const std::size_t got = FDense ? Fetch(TDirection::Forward, FMinRowId + (from - 1), 0, kWindowRows)
                                   : Fetch(TDirection::Forward, kMinKey, from - 1, kWindowRows);
    if (got == 0)
        return Last(ARecord);
    FWindowStart = from;
    // If the table ends before the wanted record, the last row read becomes current.
    FPos = std::min(static_cast<std::size_t>(ARecNo - from), FWindow.size() - 1);
    FCurrentRowId = FWindow[FPos].RowId;
    return Current(ARecord);
}

bool TTableEngine::Refresh(std::vector<TFieldData>& ARecord)
{
    const bool had = FHasCurrent;
    Forget();
    if (!had)
        return First(ARecord);
    const int recNo = FWindowValid && FWindowStart > 0 ? FWindowStart + static_cast<int>(FPos) : 0;
    // The fetch starts at the current key itself, so if that row is gone the next one takes its
    // place, or the last record when none follows.
    if (Fetch(TDirection::Forward, FCurrentRowId, 0, kWindowRows) == 0)
        return Last(ARecord);
    FPos = 0;
    // The old number is kept only if the same row came back; a different row gets an unknown
    // number.
    FWindowStart = FWindow[0].RowId == FCurrentRowId ? recNo : 0;
    FCurrentRowId = FWindow[0].RowId;
    return Current(ARecord);
}

// ---------------------------------------------------------------------------
// Writes

std::vector<TTableEngine::TChangedSlot> TTableEngine::ChangedSlots(const std::vector<bool>& AChanged) const
{
    std::vector<TChangedSlot> slots;
    for (std::size_t i = 0; i < AChanged.size(); ++i)
        if (AChanged[i])
            slots.push_back({i, QuoteIdent(FColumns[static_cast<std::size_t>(FSlotColumns[i] - 1)].Name)});
    return slots;
}

void TTableEngine::Post(bool AInserting, const std::vector<TFieldData>& AValues, const std::vector<bool>& AChanged,
                        std::vector<TFieldData>& ARecord)
{
    // Saved before the write, because the fetch below replaces the window. An inserted record has
    // no earlier number to keep.
    const int recNo = !AInserting && FWindowValid && FWindowStart > 0 ? FWindowStart + static_cast<int>(FPos) : 0;
    const std::int64_t oldRowId = FCurrentRowId;
    const std::int64_t rowId = WriteRecord(AInserting, AValues, AChanged, oldRowId);
    // Re-read what was written (defaults, conversions). A record that the
    // engine moved on writing has a number that is not known yet.
    Forget();
    FCurrentRowId = rowId;
    if (Fetch(TDirection::Forward, rowId, 0, kWindowRows) == 0) {
        Last(ARecord);
        return;
    }
    FPos = 0;
    FWindowStart = rowId == oldRowId ? recNo : 0;
    FCurrentRowId = FWindow[0].RowId;
    Current(ARecord);
}

bool TTableEngine::Delete(std::vector<TFieldData>& ARecord)
{
    EnsureWindow();
    if (!FHasCurrent)
        return false;
    const std::int64_t rowId = FCurrentRowId;
    const int recNo = FWindowValid && FWindowStart > 0 ? FWindowStart + static_cast<int>(FPos) : 0;
    DeleteRecord(rowId);
    Forget();
    FHasCurrent = false;
    FWindowValid = false;
    // The record after the deleted one becomes current and inherits its number: after deleting
    // record 7, the former 8 is record 7.
    if (rowId < kMaxKey && Fetch(TDirection::Forward, rowId + 1, 0, kWindowRows) > 0) {
        FPos = 0;
        FWindowStart = recNo;
    } else if (Fetch(TDirection::Backward, rowId, 0, kWindowRows) > 0) {
        FPos = FWindow.size() - 1;
        FWindowStart = 0;
    } else {
        return false;
    }
    FCurrentRowId = FWindow[FPos].RowId;
    return Current(ARecord);
}

}  // namespace vcl::detail
