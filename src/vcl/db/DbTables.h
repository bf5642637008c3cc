// DbTables: TTable, a data set over one table of an SQLite file.
//
// With TableType ttDefault a table name without extension is the file
// <DatabaseName><TableName>.db (nothing is put between the two: a folder is
// given with its trailing separator), which holds one table of that name
// and its indexes. Opening never creates a file. Records are browsed in the
// table's own (rowid) order; IndexName chooses the index that SetKey and
// GotoKey search.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/db/Db.h"

namespace vcl {

namespace detail {
class TTableEngine;
}

enum TTableType : std::uint8_t { ttDefault, ttParadox, ttDBase, ttASCII };

VCL_ENUM_INFO(TableTypeInfo, "TTableType",
              {ttDefault, "ttDefault"}, {ttParadox, "ttParadox"}, {ttDBase, "ttDBase"}, {ttASCII, "ttASCII"});

class TTable : public TDataSet {
    VCL_CLASS(TTable, TDataSet)

    explicit TTable(TComponent* AOwner);
    ~TTable() override;

    // The folder of the table files, taken exactly as given (empty: the
    // current folder). Setters raise EDatabaseError while the table is open.
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& AName);
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& AName);
    // Only ttDefault has an engine; opening another type raises EDatabaseError.
    TTableType TableType() const { return FTableType; }
    void SetTableType(TTableType AType);
    // An index of this table, chosen for key searches; empty for none.
    const std::string& IndexName() const { return FIndexName; }
    void SetIndexName(const std::string& AName);
    // Exclusive: no other connection may use the file while it is open.
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool AExclusive);
    // ReadOnly: a read-only connection; Edit, Insert and Delete raise.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly);

    // The file that opening uses.
    std::string TableFileName() const;

    // The key fields of the open index, in key order. IndexFields raises
    // EListError out of range (also when no index is chosen).
    int IndexFieldCount() const;
    TField* IndexFields(int AIndex) const;

    // Key search: SetKey enters dsSetKey with a cleared key; the index's key
    // fields are then written (IndexFields(0)->SetAsString(...)); GotoKey
    // leaves dsSetKey and makes current a record whose leading key fields
    // equal the written ones, comparing as the index's collations do. It
    // answers false, raising nothing, when no record matches or the engine
    // fails during the search; the cursor then stays where it was. Both
    // raise EDatabaseError on a closed table or one opened with no index.
    void SetKey();
    bool GotoKey();
    // SetKey, the values into the leading key fields, GotoKey.
    bool FindKey(const std::vector<std::string>& AValues);

    // Lists the names of the table's indexes (the table must be open).
    void GetIndexNames(TStrings& AList);

    // A batch of reads in one read transaction: between BeginRead and the
    // matching EndRead (counted) the file is locked for reading once rather
    // than once per statement. Do not hold it while waiting for a person:
    // writers of other connections wait for its end. Closing ends it.
    void BeginRead();
    void EndRead();
    bool InReadBatch() const { return FReadBatchCount > 0; }

    // A transaction around several posts, all or none: between
    // StartTransaction and Commit every Post writes into it; Rollback
    // undoes them and re-reads the cursor. Closing rolls back. Each raises
    // EDatabaseError (StartTransaction also inside a read batch).
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FInTransaction; }

    class TReadBatch {
    public:
        explicit TReadBatch(TTable& ATable) : FTable(ATable) { FTable.BeginRead(); }
        ~TReadBatch() { FTable.EndRead(); }
        TReadBatch(const TReadBatch&) = delete;
        TReadBatch& operator=(const TReadBatch&) = delete;

    private:
        TTable& FTable;
    };

protected:
    bool CanModify() const override { return Active() && !FReadOnly; }
    void InternalOpen() override;
    int InternalBindField(const TField& AField) override;
    void InternalPrepare() override;
    void InternalEndOpen() override;
    void InternalClose() override;
    bool InternalFirst() override;
    bool InternalLast() override;
    int InternalMoveBy(int ADistance) override;
    bool InternalSetRecNo(int ARecNo) override;
    int InternalRecNo() override;
    int InternalRecordCount() override;
    bool InternalRefresh() override;
    void InternalPost(bool AInserting, const std::vector<TFieldData>& AValues,
                      const std::vector<bool>& AChanged) override;
    bool InternalDelete() override;
    int InternalReadRecords(int AFirstRecNo, int ACount, std::vector<std::vector<TFieldData>>& ARows) override;
    std::vector<std::string> InternalColumnNames() override;
    bool InternalGotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots) override;
    void InternalLoadRecord() override;

private:
    std::string FDatabaseName;
    std::string FTableName;
    TTableType FTableType = ttDefault;
    std::string FIndexName;
    bool FExclusive = false;
    bool FReadOnly = false;
    int FReadBatchCount = 0;
    bool FInTransaction = false;
    std::vector<TField*> FIndexFields;
    std::unique_ptr<detail::TTableEngine> FEngine;
};

// An index to create: its name and key fields, in key order.
struct TIndexDef {
    std::string Name;
    std::vector<std::string> Fields;
};

// A table to create: fields (text fields with their Size, integers, reals,
// booleans) in column order, and its indexes.
struct TTableDef {
    std::string Name;
    std::vector<TFieldDef> Fields;
    std::vector<TIndexDef> Indexes;
};

// Creates the table ADef where ADatabaseName says (a folder, with its
// trailing separator: the file <folder><Name>.db), with its indexes, all or
// nothing, through the same hardened connection as opening. The folder
// must exist; an existing table or file is never touched. Names are
// quoted, never read as SQL. Raises EDatabaseError naming what failed.
void CreateTable(const std::string& ADatabaseName, const TTableDef& ADef);

}  // namespace vcl
