// The contract between TTable and its engines. Not interface: only the
// table layer and its tests include it. No client library is named here;
// each engine's own file includes its library.
//
//   TOpenParams      what an opening asks for
//   TTableEngine     one open table: columns, index, key search, the cursor
//                    (kept here for every engine over the engine's row keys),
//                    writes, read batches, batched lookups, change stamps
//   factories        OpenSqliteTable / OpenPgTable, CreateSqliteTable /
//                    CreatePgTable, the connection-string helpers
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/db/DbTables.h"

namespace vcl::detail {

struct TOpenParams {
    std::string Database;  // as given: a folder or a connection string
    std::string Path;      // SQLite: the table file
    std::string Folder;    // SQLite: its folder, for messages
    std::string Table;     // table name
    std::string Index;     // index name or empty
    bool Exclusive = false;
    bool ReadOnly = false;
};

// A row as the cursor knows it: its key in table order (SQLite's rowid, a
// PostgreSQL row's place) and the values of the record slots.
struct TRow {
    std::int64_t RowId = 0;
    std::vector<TFieldData> Values;
};

enum class TDirection { Forward, Backward };
enum class TCountRange { All, Before, After };

// A column as a message names it: 'NAME'.
inline std::string Quoted(std::string_view AText) { return "'" + std::string(AText) + "'"; }
// "name" with every " doubled, as SQL quotes an identifier: the only way
// outside text enters SQL.
std::string QuoteIdent(std::string_view AName);

// An index that cannot serve a key search or a batched lookup: not this
// table's, partial, keyed by an expression, of a kind that does not find
// equal keys. An EDatabaseError like any other, except to the callers that
// pass such an index over (TTable::CanLookUpBy); an engine that fails
// while finding out raises a plain EDatabaseError.
class EIndexUnusable : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class TTableEngine {
public:
    virtual ~TTableEngine() = default;
    TTableEngine(const TTableEngine&) = delete;
    TTableEngine& operator=(const TTableEngine&) = delete;

    // Ends the opening (after Prepare and First); may still raise.
    virtual void EndOpening() = 0;

    const std::vector<TFieldDef>& Columns() const { return FColumns; }
    const std::string& TableName() const { return FTable; }
    // Where the table is, as messages name it: its file, or the connection
    // string with any password masked.
    const std::string& Location() const { return FLocation; }
    // Column positions (from 0) of the index's key, in key order.
    const std::vector<int>& KeyColumns() const { return FKeyColumns; }
    virtual std::vector<std::string> IndexNames() = 0;

    // The column (from 1) that AField reads, checked by name, kind and size.
    int BindField(const TField& AField) const;
    // Makes the statements for the columns of ASlotColumns (from 1, one per
    // record slot). AKeySlots: the slot of each key column, or -1.
    virtual void Prepare(const std::vector<int>& ASlotColumns, const std::vector<int>& AKeySlots) = 0;

    // Cursor over the rows in key order: each reads the current record
    // into ARecord. A record is reached from the nearest one whose number
    // is known, never by reading the table from its start.
    bool First(std::vector<TFieldData>& ARecord);
    bool Last(std::vector<TFieldData>& ARecord);
    int MoveBy(int ADistance, std::vector<TFieldData>& ARecord);
    bool SetRecNo(int ARecNo, std::vector<TFieldData>& ARecord);
    int RecNo();
    int RecordCount();
    bool Refresh(std::vector<TFieldData>& ARecord);
    int ReadRecords(int AFirstRecNo, int ACount, std::vector<std::vector<TFieldData>>& ARows);
    // Reads at least the slots ASlots (bit i: slot i) of the record found.
    virtual bool GotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots,
                         std::vector<TFieldData>& ARecord) noexcept = 0;
    // Reads every slot of the current record.
    virtual void LoadRecord(std::vector<TFieldData>& ARecord) = 0;
    void Post(bool AInserting, const std::vector<TFieldData>& AValues, const std::vector<bool>& AChanged,
              std::vector<TFieldData>& ARecord);
    bool Delete(std::vector<TFieldData>& ARecord);

    virtual void BeginRead() = 0;
    virtual void EndRead() noexcept = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;

    // The column (from 0) that is the first key of the index AIndex of this
    // table, which LookUpTexts searches. Raises EIndexUnusable when AIndex
    // cannot serve it, EDatabaseError when the engine fails.
    virtual int LookUpKeyColumn(const std::string& AIndex) = 0;
    // Looks each of AKeys up through the index AIndex of this table (its
    // first key column, compared as the index compares) and sets
    // AResults[i] to column ATarget's text (empty for a blank cell) of the
    // first row in key order whose key equals AKeys[i], or to nothing. One
    // statement for the whole list; raises EDatabaseError when the index
    // is not this table's or the engine fails, leaving AResults untouched.
    virtual void LookUpTexts(const std::string& AIndex, const std::vector<std::string>& AKeys, int ATarget,
                             std::vector<std::optional<std::string>>& AResults) = 0;
    // As LookUpTexts through each of AIndexes in turn: a key takes the text
    // of the first index whose key column holds it. AEmptyThroughFirst: the
    // empty key is looked for through the first index alone. Raises as
    // LookUpTexts, leaving AResults untouched. The keys go to
    // LookUpViewsThrough as views.
    void LookUpTextsThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string>& AKeys,
                            int ATarget, std::vector<std::optional<std::string>>& AResults,
                            bool AEmptyThroughFirst = false);
    // As LookUpTextsThrough, with the keys as views of texts that outlive
    // the call. Engines that can, answer in one statement; this one sends
    // one per index.
    virtual void LookUpViewsThrough(const std::vector<std::string>& AIndexes,
                                    const std::vector<std::string_view>& AKeys, int ATarget,
                                    std::vector<std::optional<std::string>>& AResults, bool AEmptyThroughFirst = false);
    // As LookUpViewsThrough for keys that AKeyTable holds each once, as its
    // keys 0, 1, ... in the order of AKeys. An engine that matches texts
    // against a table of the keys uses this one; by default the keys go to
    // LookUpViewsThrough.
    virtual void LookUpDistinctThrough(const std::vector<std::string>& AIndexes,
                                       const std::vector<std::string_view>& AKeys, const TKeyTable& /*AKeyTable*/,
                                       int ATarget, std::vector<std::optional<std::string>>& AResults,
                                       bool AEmptyThroughFirst)
    {
        LookUpViewsThrough(AIndexes, AKeys, ATarget, AResults, AEmptyThroughFirst);
    }
    // A value that changes with every committed change to the table's rows,
    // columns or indexes by any connection; empty when the engine cannot
    // tell. Read inside a read batch, it is that of the batch's snapshot.
    virtual std::string ChangeStamp() = 0;
    // Inside a read batch: reads the change stamp with the batch's next
    // statement, in its round trip, for ChangeStamp to answer. Engines
    // whose stamp costs no round trip of its own read it when asked. Where
    // that statement is the batch's one read (its last lookup, below), the
    // stamp may come from a moment just before it: never newer than what
    // the lookup reads.
    virtual void WantChangeStamp() {}
    // Inside a read batch: the next lookup is the batch's last read. An
    // engine that can, ends the batch's transaction in that lookup's round
    // trip (or, where it is the batch's first read as well, reads it as one
    // statement in no transaction); a read after it sees the table as it is
    // then.
    virtual void WillEndRead() {}

protected:
    TTableEngine() = default;

    // Up to ALimit rows in key order from the row with key AFromRowId
    // onwards (or backwards), skipping AOffset rows, into ARows (ascending
    // either way). Raises EDatabaseError.
    virtual void FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset,
                           std::size_t ALimit, std::vector<TRow>& ARows) = 0;
    // The number of rows: all, those with a key below ARowId, or above it.
    virtual std::int64_t CountRows(TCountRange ARange, std::int64_t ARowId) = 0;
    // Whether the ACount rows have the keys AMin, AMin + 1, ... without a
    // gap, so that record n has the key AMin + n - 1.
    virtual bool DenseKeys(int ACount, std::int64_t& AMin)
    {
        (void)ACount;
        (void)AMin;
        return false;
    }
    // Writes a record (the slots marked in AChanged) in one transaction, or
    // in a savepoint of the one in progress; answers its key. ARowId: the
    // record changed. Raises EDatabaseError, writing nothing.
    virtual std::int64_t WriteRecord(bool AInserting, const std::vector<TFieldData>& AValues,
                                     const std::vector<bool>& AChanged, std::int64_t ARowId) = 0;
    // A slot that a write changes, with its column's name quoted for SQL.
    struct TChangedSlot {
        std::size_t Slot;
        std::string Column;
    };
    // The slots marked in AChanged, in slot order: what WriteRecord writes.
    std::vector<TChangedSlot> ChangedSlots(const std::vector<bool>& AChanged) const;
    virtual void DeleteRecord(std::int64_t ARowId) = 0;

    // For GotoKey: the row ARowId is current, with no window around it.
    void FoundRecord(std::int64_t ARowId);
    std::int64_t CurrentRowId() const { return FCurrentRowId; }
    // Forgets what is known of record numbers and the count (after writes).
    void Forget();

    std::vector<TFieldDef> FColumns;
    std::string FTable;
    std::string FLocation;
    std::vector<int> FKeyColumns;
    std::vector<int> FSlotColumns;
    std::vector<int> FKeySlots;
    std::uint64_t FAllSlots = 0;
    bool FOpening = false;  // First reads one row while opening

private:
    std::size_t Fetch(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit);
    void Learn(int ARecNo, std::int64_t ARowId);
    void EnsureWindow();
    bool Current(std::vector<TFieldData>& ARecord) const;

    // The window: consecutive rows in key order around the current one.
    std::vector<TRow> FWindow;
    std::size_t FPos = 0;
    bool FWindowValid = false;
    int FWindowStart = 0;  // record number of FWindow[0], 0 when unknown
    bool FHasCurrent = false;
    std::int64_t FCurrentRowId = 0;
    int FCount = -1;      // cached record count, -1 when unknown
    bool FDense = false;  // keys run from FMinRowId without gaps
    std::int64_t FMinRowId = 0;
    // Record numbers whose keys are known, learnt from reads: a far record
    // is read from the nearest of them, not from the start.
    std::map<int, std::int64_t> FAnchors;
};

// SQLite: opens the table file of AParams (SqliteEngine.cpp).
std::unique_ptr<TTableEngine> OpenSqliteTable(const TOpenParams& AParams);
// Creates the file AParams.Path with the table ADef (checked by the
// caller) and its indexes, in one transaction through a hardened
// connection; never overwrites, and leaves no file behind when it fails.
void CreateSqliteTable(const TOpenParams& AParams, const TTableDef& ADef);

// PostgreSQL: opens the table of AParams on the server that
// AParams.Database names (PgEngine.cpp).
std::unique_ptr<TTableEngine> OpenPgTable(const TOpenParams& AParams);
// Creates the table ADef, its indexes and its change counter in the first
// schema of the session's search path, in one transaction.
void CreatePgTable(const TOpenParams& AParams, const TTableDef& ADef);
// Whether ADatabase is a libpq connection URI or key/value string.
bool IsPgConnectionString(std::string_view ADatabase);
// ADatabase with every password in it replaced by asterisks.
std::string MaskPgPassword(std::string_view ADatabase);

}  // namespace vcl::detail
