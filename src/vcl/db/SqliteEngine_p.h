// The SQLite engine behind TTable. Not interface: only the table layer and
// its tests include it.
//
//   TStatement     an owned prepared statement (only the first statement of
//                  a text is ever prepared; a text with more is refused)
//   TConnection    a hardened connection to an existing file
//   TTableEngine   one open table: its columns, its index, the key search,
//                  the keyset cursor and the writes
//   QuoteIdent     an identifier quoted for SQL text, " doubled
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/db/DbTables.h"

namespace vcl::detail {

// "name" with every " doubled: the only way outside text enters SQL.
std::string QuoteIdent(std::string_view AName);

// The kind and size of field a declared column type gives, by SQLite's
// affinity rules: CHAR(n)/VARCHAR(n) a text of n characters, types with
// INT an integer, BOOL a boolean, REAL/FLOAT/DOUBLE/NUMERIC/DECIMAL a real;
// BLOB or no type none (ftUnknown). Texts without a size hold 255.
TFieldDef ColumnDef(std::string_view AName, std::string_view ADeclaredType);

class TStatement {
public:
    TStatement() = default;
    explicit TStatement(sqlite3_stmt* AStmt) : FStmt(AStmt) {}
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(TStatement&& AOther) noexcept : FStmt(AOther.FStmt) { AOther.FStmt = nullptr; }
    TStatement& operator=(TStatement&& AOther) noexcept;

    sqlite3_stmt* Get() const { return FStmt; }
    explicit operator bool() const { return FStmt != nullptr; }
    void Reset() { sqlite3_reset(FStmt); }
    void Bind(int AIndex, const TFieldData& AValue);
    void BindInt(int AIndex, std::int64_t AValue) { sqlite3_bind_int64(FStmt, AIndex, AValue); }
    void BindText(int AIndex, std::string_view AText);

private:
    sqlite3_stmt* FStmt = nullptr;
};

struct TOpenParams {
    std::string Path;      // the table file
    std::string Folder;    // its folder, for messages
    std::string Table;     // table name
    std::string Index;     // index name or empty
    bool Exclusive = false;
    bool ReadOnly = false;
};

class TConnection {
public:
    // Opens an existing file, never creating one, refusing symbolic links.
    // Raises EDatabaseError naming the folder or file that is missing.
    TConnection(const std::string& APath, const std::string& AFolder, bool AReadOnly);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    sqlite3* Db() const { return FDb; }
    const std::string& Path() const { return FPath; }
    // Raises EDatabaseError with the engine's last message and the path.
    [[noreturn]] void Fail(std::string_view AWhile) const;
    // Prepares the only statement of ASql; raises on failure.
    TStatement Prepare(std::string_view ASql) const;
    // Runs a statement to its end; raises on failure.
    void Exec(std::string_view ASql) const;

private:
    sqlite3* FDb = nullptr;
    std::string FPath;
};

class TTableEngine {
public:
    // Opens the file and checks table and index, in a read transaction
    // that EndOpening ends (after Prepare and First). Raises EDatabaseError.
    explicit TTableEngine(const TOpenParams& AParams);
    // Ends the opening; takes the exclusive lock when asked to.
    void EndOpening();

    const std::vector<TFieldDef>& Columns() const { return FColumns; }
    const std::string& TableName() const { return FTable; }
    const std::string& Path() const { return FConnection.Path(); }
    // Column positions (from 0) of the index's key, in key order.
    const std::vector<int>& KeyColumns() const { return FKeyColumns; }
    std::vector<std::string> IndexNames();

    // The column (from 1) that AField reads, checked by name, kind and size.
    int BindField(const TField& AField) const;
    // Makes the statements for the columns of ASlotColumns (from 1, one per
    // record slot). AKeySlots: the slot of each key column, or -1.
    void Prepare(const std::vector<int>& ASlotColumns, const std::vector<int>& AKeySlots);

    // Cursor: each reads the current record into ARecord.
    bool First(std::vector<TFieldData>& ARecord);
    bool Last(std::vector<TFieldData>& ARecord);
    int MoveBy(int ADistance, std::vector<TFieldData>& ARecord);
    bool SetRecNo(int ARecNo, std::vector<TFieldData>& ARecord);
    int RecNo();
    int RecordCount();
    bool Refresh(std::vector<TFieldData>& ARecord);
    // Up to ACount records from record number AFirstRecNo, leaving the
    // cursor alone; each starts from the nearest record whose number is known.
    int ReadRecords(int AFirstRecNo, int ACount, std::vector<std::vector<TFieldData>>& ARows);
    // Reads at least the slots ASlots (bit i: slot i) of the record found.
    bool GotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots, std::vector<TFieldData>& ARecord) noexcept;
    // Reads every slot of the current record.
    void LoadRecord(std::vector<TFieldData>& ARecord);
    void Post(bool AInserting, const std::vector<TFieldData>& AValues, const std::vector<bool>& AChanged,
              std::vector<TFieldData>& ARecord);
    bool Delete(std::vector<TFieldData>& ARecord);

    void BeginRead();
    void EndRead() noexcept;
    void StartTransaction();
    void Commit();
    void Rollback() noexcept;

private:
    struct TRow {
        std::int64_t RowId = 0;
        std::vector<TFieldData> Values;
    };
    enum class TDirection { Forward, Backward };

    std::string SelectList() const;
    void ReadRow(sqlite3_stmt* AStmt, TRow& ARow) const;
    // Fills the window from the row with rowid ARowId onwards (or backwards),
    // skipping AOffset rows; answers the number of rows read.
    std::size_t Fetch(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit);
    // As Fetch, into ARows (ascending) rather than the window.
    void FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit,
                   std::vector<TRow>& ARows);
    // Forgets what is known of record numbers (after writes).
    void Forget();
    std::int64_t Count(const char* AWhere, std::int64_t ARowId);
    void EnsureWindow();
    bool Current(std::vector<TFieldData>& ARecord) const;
    void WriteTransaction(const std::function<void()>& AWork);

    TConnection FConnection;
    bool FExclusive = false;
    bool FReadOnly = false;
    bool FOpening = false;
    std::string FTable;
    std::string FIndex;
    std::string FRowId;  // an unshadowed name of the rowid
    std::vector<TFieldDef> FColumns;
    std::vector<int> FKeyColumns;
    std::vector<std::string> FKeyCollations;
    std::vector<int> FSlotColumns;
    std::vector<int> FKeySlots;
    std::uint64_t FAllSlots = 0;

    TStatement FForward;   // rows with rowid >= ?1 ascending, LIMIT ?2 OFFSET ?3
    TStatement FBackward;  // rows with rowid <= ?1 descending, LIMIT ?2 OFFSET ?3
    TStatement FCountAll;
    TStatement FCountBefore;  // rowid < ?1
    TStatement FCountAfter;   // rowid > ?1
    TStatement FRange;        // min and max rowid
    // Key searches, each prepared once per opening: by the number of key
    // fields given and the slots they read.
    struct TKeySearch {
        std::size_t KeyCount;
        std::uint64_t Slots;
        TStatement Stmt;
    };
    std::vector<TKeySearch> FKeySearches;
    TStatement FByRowId;  // every slot of the row with rowid ?1
    TStatement& KeySearch(std::size_t AKeyCount, std::uint64_t ASlots);

    // The window: consecutive rows in rowid order around the current one.
    std::vector<TRow> FWindow;
    std::size_t FPos = 0;
    bool FWindowValid = false;
    int FWindowStart = 0;  // record number of FWindow[0], 0 when unknown
    bool FHasCurrent = false;
    std::int64_t FCurrentRowId = 0;
    int FCount = -1;       // cached record count, -1 when unknown
    bool FDense = false;   // rowids run from FMinRowId without gaps
    std::int64_t FMinRowId = 0;
    int FReadDepth = 0;
    // Record numbers whose rowids are known, learnt from reads: a far
    // record is read from the nearest of them, not from the start.
    std::map<int, std::int64_t> FAnchors;
    void Learn(int ARecNo, std::int64_t ARowId);
};

// Creates the file AParams.Path with the table ADef (checked by the
// caller) and its indexes, in one transaction through a TConnection; never
// overwrites, and leaves no file behind when it fails.
void CreateSqliteTable(const TOpenParams& AParams, const TTableDef& ADef);

}  // namespace vcl::detail
