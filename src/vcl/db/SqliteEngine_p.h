// The SQLite engine behind TTable. Not interface: only the table layer and
// its tests include it.
//
//   TStatement     an owned prepared statement (only the first statement of
//                  a text is ever prepared; a text with more is refused), or
//                  one lent by its connection's cache
//   TConnection    a hardened connection to an existing file, with the
//                  statements it prepared and the schema it read kept for
//                  the next use
//   the pool       idle connections of this process, by file, reused by the
//                  next opening of the same file
//   TSqliteTable   one open table: its columns, its index, the key search,
//                  the rows by rowid for the cursor, the writes, batched
//                  lookups and the file's change stamp
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/KeyTable.h"
#include "vcl/db/Engine_p.h"

namespace vcl::detail {

// The kind and size of field a declared column type gives, by SQLite's
// affinity rules: CHAR(n)/VARCHAR(n) a text of n characters, types with
// INT an integer, BOOL a boolean, REAL/FLOAT/DOUBLE/NUMERIC/DECIMAL a real;
// BLOB or no type none (ftUnknown). Texts without a size hold 255.
TFieldDef ColumnDef(std::string_view AName, std::string_view ADeclaredType);

class TStatement {
public:
    TStatement() = default;
    explicit TStatement(sqlite3_stmt* AStmt) : FStmt(AStmt) {}
    // A statement lent by a connection's cache: reset and handed back (its
    // *AInUse cleared), not finalised, when this ends.
    TStatement(sqlite3_stmt* AStmt, bool* AInUse) : FStmt(AStmt), FInUse(AInUse) {}
    ~TStatement() { Release(); }
    TStatement(TStatement&& AOther) noexcept : FStmt(AOther.FStmt), FInUse(AOther.FInUse)
    {
        AOther.FStmt = nullptr;
        AOther.FInUse = nullptr;
    }
    TStatement& operator=(TStatement&& AOther) noexcept;

    sqlite3_stmt* Get() const { return FStmt; }
    explicit operator bool() const { return FStmt != nullptr; }
    void Reset() { sqlite3_reset(FStmt); }
    void Bind(int AIndex, const TFieldData& AValue);
    void BindInt(int AIndex, std::int64_t AValue) { sqlite3_bind_int64(FStmt, AIndex, AValue); }
    void BindText(int AIndex, std::string_view AText);
    // Gives the statement up without finalising it.
    void Detach()
    {
        FStmt = nullptr;
        FInUse = nullptr;
    }

private:
    void Release() noexcept;

    sqlite3_stmt* FStmt = nullptr;
    bool* FInUse = nullptr;
};

// What a connection has read of a file's schema, kept while the file has
// not changed: tables and indexes by their names folded to lower case
// (ASCII, as SQLite compares them), as the openings found them.
struct TSchemaFacts {
    struct TTableFacts {
        std::string Name;  // as the schema spells it
        std::vector<TFieldDef> Columns;
        std::string RowId;  // an unshadowed name of the rowid
        std::int64_t RowEstimate = -1;  // rows, as the rowid range tells; -1 unknown
    };
    struct TIndexFacts {
        std::string Name;   // as the schema spells it
        std::string Owner;  // its table
        bool KeysKnown = false;
        std::vector<int> KeyColumns;  // positions from 0 in the owner's columns
        std::vector<std::string> KeyCollations;
    };
    std::unordered_map<std::string, TTableFacts> Tables;
    std::unordered_map<std::string, TIndexFacts> Indexes;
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
    bool ReadOnly() const { return FReadOnly; }
    // The file's device and inode when it was opened.
    const std::uint64_t* FileId() const { return FFileId; }
    // Raises EDatabaseError with the engine's last message and the path.
    [[noreturn]] void Fail(std::string_view AWhile) const;
    // Prepares the only statement of ASql; raises on failure. The
    // statement is the connection's own, kept for the next Prepare of the
    // same text, unless that one is in use.
    TStatement Prepare(std::string_view ASql) const;
    // Runs a statement to its end; raises on failure.
    void Exec(std::string_view ASql) const;
    // Whether the pool may keep it once its table closes (not after an
    // exclusive opening, whose locks it keeps).
    bool Poolable() const { return FPoolable; }
    void SetPoolable(bool APoolable) { FPoolable = APoolable; }
    // The process that opened it.
    pid_t Owner() const { return FOwner; }
    // What this connection read of the schema, while the file is the one
    // it read it from: inside a transaction that holds the file's lock,
    // after a change to the file by anyone (SQLite's data version) the
    // facts start afresh. Outside one it answers nothing: the file may
    // have changed unseen.
    TSchemaFacts* SchemaFacts();
    // The page cache size last set, in KiB; -1 for the library's default.
    std::int64_t CacheKiB() const { return FCacheKiB; }
    void SetCacheKiB(std::int64_t AKiB);
    // The file's size and modification time when the connection was last
    // at rest: a file written in place by other means than SQLite is not
    // read through a connection that knew it before.
    const std::int64_t* FileStamp() const { return FFileStamp; }
    void SetFileStamp(std::int64_t ASize, std::int64_t AModified)
    {
        FFileStamp[0] = ASize;
        FFileStamp[1] = AModified;
    }
    // Whether the page cache may hold pages: set when the connection goes
    // back to the pool after use, cleared by ReleaseCache.
    bool CacheHeld() const { return FCacheHeld; }
    void SetCacheHeld() { FCacheHeld = true; }
    // Gives the page cache's memory back to the heap; the pages are read
    // again as they are needed. Only for a connection nobody uses.
    void ReleaseCache();

private:
    struct TCached {
        sqlite3_stmt* Stmt = nullptr;
        bool InUse = false;
    };

    sqlite3* FDb = nullptr;
    std::string FPath;
    bool FReadOnly = false;
    bool FPoolable = true;
    pid_t FOwner = 0;
    std::uint64_t FFileId[2] = {0, 0};
    std::int64_t FFileStamp[2] = {-1, -1};
    std::int64_t FCacheKiB = -1;
    bool FCacheHeld = false;
    mutable std::unordered_map<std::string, std::unique_ptr<TCached>> FCache;
    TSchemaFacts FFacts;
    bool FFactsKnown = false;
    unsigned FFactsVersion = 0;  // the data version they were read at
};

// Hands a connection back to the pool when its table closes, or closes it.
struct TConnectionReturn {
    void operator()(TConnection* AConnection) const noexcept;
};
using TConnectionLease = std::unique_ptr<TConnection, TConnectionReturn>;

// A connection to the existing file APath (in AFolder, for messages): an
// idle one of this process to the same file (same device and inode, same
// mode) when there is one, else a new one. Raises as TConnection does.
TConnectionLease AcquireConnection(const std::string& APath, const std::string& AFolder, bool AReadOnly);

class TSqliteTable final : public TTableEngine {
public:
    // Opens the file and checks table and index, in a read transaction
    // that EndOpening ends (after Prepare and First). Raises EDatabaseError.
    explicit TSqliteTable(const TOpenParams& AParams);
    // Ends the opening; takes the exclusive lock when asked to.
    void EndOpening() override;

    std::vector<std::string> IndexNames() override;
    void Prepare(const std::vector<int>& ASlotColumns, const std::vector<int>& AKeySlots) override;
    bool GotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots,
                 std::vector<TFieldData>& ARecord) noexcept override;
    void LoadRecord(std::vector<TFieldData>& ARecord) override;

    void BeginRead() override;
    void EndRead() noexcept override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() noexcept override;

    int LookUpKeyColumn(const std::string& AIndex) override { return IndexKey(AIndex).Column; }
    void LookUpTexts(const std::string& AIndex, const std::vector<std::string>& AKeys, int ATarget,
                     std::vector<std::optional<std::string>>& AResults) override;
    // One pass over the table for all of AIndexes when that costs less
    // than the searches, else a search per key through each in turn.
    void LookUpViewsThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                            int ATarget, std::vector<std::optional<std::string>>& AResults,
                            bool AEmptyThroughFirst = false) override;
    void LookUpDistinctThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                               const TKeyTable& AKeyTable, int ATarget,
                               std::vector<std::optional<std::string>>& AResults, bool AEmptyThroughFirst) override;
    std::string ChangeStamp() override;

protected:
    void FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit,
                   std::vector<TRow>& ARows) override;
    std::int64_t CountRows(TCountRange ARange, std::int64_t ARowId) override;
    bool DenseKeys(int ACount, std::int64_t& AMin) override;
    std::int64_t WriteRecord(bool AInserting, const std::vector<TFieldData>& AValues,
                             const std::vector<bool>& AChanged, std::int64_t ARowId) override;
    void DeleteRecord(std::int64_t ARowId) override;

private:
    // An index of the table as a batched lookup uses it: its first key
    // column and that column's collation in the index.
    struct TIndexKey {
        int Column = -1;
        std::string Collation;
    };
    // The key columns (positions from 0) of index AIndex and their
    // collations, from the schema. Raises EDatabaseError naming the index
    // when it covers only part of the table or has a key that is no column.
    void ReadIndexColumns(const std::string& AIndex, std::vector<int>& AColumns,
                          std::vector<std::string>& ACollations);
    // The index named AIndex (any case) and its table, from the schema or
    // the connection's facts; false when there is none. Raises
    // EDatabaseError when the schema cannot be read.
    bool FindIndex(const std::string& AIndex, std::string& AName, std::string& AOwner);
    // As ReadIndexColumns for the index AName of this table, from the
    // connection's facts when they hold it.
    void IndexColumns(const std::string& AName, std::vector<int>& AColumns, std::vector<std::string>& ACollations);
    // The first key of the index of this table named AIndex, read once per
    // opening; raises EDatabaseError when there is no such index.
    const TIndexKey& IndexKey(const std::string& AIndex);
    // Whether one pass over the table reading AColumns key columns costs
    // less than AKeys searches through each of their indexes, searches
    // that mostly find a row (AFinding) or mostly do not.
    bool ScanCostsLess(std::size_t AKeys, std::size_t AColumns, bool AFinding);
    // Whether a pass can stand for searches through AKey: a text column
    // compared byte by byte, as a pass compares.
    bool Scannable(const TIndexKey& AKey) const;
    // The pass: for each of AKeys (distinct) the text of column ATarget of
    // the first row in table order whose column AColumns[p] equals it, for
    // the least p that any row holds it in, into AFound (by key).
    // Raises EDatabaseError.
    void ScanTexts(const std::vector<int>& AColumns, const TKeyTable& AKeys, int ATarget,
                   std::vector<std::optional<std::string>>& AFound);
    // LookUpViewsThrough for the distinct keys ADistinct (numbered as
    // AKeys), into AFound by key.
    void LookUpDistinct(const std::vector<std::string>& AIndexes, const TKeyTable& ADistinct, int ATarget,
                        std::vector<std::optional<std::string>>& AFound, bool AEmptyThroughFirst);
    // The searches through AIndex for the keys AIds of AKeys, into AFound.
    void SearchTexts(const std::string& AIndex, const TIndexKey& AKey, const TKeyTable& AKeys,
                     const std::vector<std::uint32_t>& AIds, int ATarget,
                     std::vector<std::optional<std::string>>& AFound);

    std::string SelectList() const;
    // The smallest and the largest rowid, each read from its end of the table.
    std::string RangeSql() const;
    void ReadRow(sqlite3_stmt* AStmt, TRow& ARow) const;
    void WriteTransaction(const std::function<void()>& AWork);

    TConnectionLease FConnectionLease;  // first: it outlives the statements
    TConnection& FConnection;
    bool FExclusive = false;
    bool FReadOnly = false;
    std::string FIndex;
    std::string FRowId;  // an unshadowed name of the rowid
    std::vector<std::string> FKeyCollations;
    std::uint64_t FFileId[2] = {0, 0};  // device and inode of the file opened
    std::unordered_map<std::string, TIndexKey> FIndexKeys;
    std::int64_t FRowEstimate = -1;  // rows, as the rowid range tells, -1 unknown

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
    int FReadDepth = 0;
};

}  // namespace vcl::detail
