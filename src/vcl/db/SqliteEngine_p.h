// The SQLite engine behind TTable. Not interface: only the table layer and
// its tests include it.
//
//   TStatement     an owned prepared statement (only the first statement of
//                  a text is ever prepared; a text with more is refused)
//   TConnection    a hardened connection to an existing file
//   TSqliteTable   one open table: its columns, its index, the key search,
//                  the rows by rowid for the cursor, the writes, batched
//                  lookups and the file's change stamp
//   QuoteIdent     an identifier quoted for SQL text, " doubled
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/db/Engine_p.h"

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
    // The first key of the index of this table named AIndex, read once per
    // opening; raises EDatabaseError when there is no such index.
    const TIndexKey& IndexKey(const std::string& AIndex);
    // Whether one pass over the table costs less than AKeys searches.
    bool ScanCostsLess(std::size_t AKeys);

    std::string SelectList() const;
    void ReadRow(sqlite3_stmt* AStmt, TRow& ARow) const;
    void WriteTransaction(const std::function<void()>& AWork);

    TConnection FConnection;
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
