// DbTables: TTable, a data set over one table of a database, and the
// engine-neutral helpers around it.
//
// DatabaseName chooses the engine. A folder (the default) is SQLite: with
// TableType ttDefault a table name without extension is the file
// <DatabaseName><TableName>.db (nothing is put between the two: a folder is
// given with its trailing separator), which holds one table of that name
// and its indexes. A libpq connection string (IsConnectionString) is
// PostgreSQL: the table of that name on that server. Opening never creates
// anything. Records are browsed in the table's own order (SQLite's rowid,
// PostgreSQL's physical order); IndexName chooses the index that SetKey and
// GotoKey search.
//
//   TTable              the data set
//   TTableDef           a table to create: fields and indexes
//   CreateTable         creates one, all or nothing, in either engine
//   IsConnectionString  a connection string rather than a folder
//   MaskedDatabaseName  a DatabaseName fit for a message: no password
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/db/Db.h"

namespace vcl {

class TKeyTable;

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
    // current folder), or a libpq connection string (see
    // IsConnectionString). Setters raise EDatabaseError while the table is
    // open.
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

    // The file that opening uses (SQLite; empty for a connection string).
    std::string TableFileName() const;
    // The table as messages name it: its file, or "TABLE in " and the
    // connection string with any password masked.
    std::string DisplayName() const;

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

    // Looks each of AKeys up through the index AIndexName of this table
    // (its first key column, compared as the index compares; the table may
    // be open on any index or none) and answers, in the order of AKeys,
    // the text of column ATargetColumn (from 0, in table order; empty for
    // a blank cell) of the first row in table order whose key equals the
    // key, or nothing where no row does. Keys and texts are taken as a key
    // search takes them: a key as the key field holds it, cut to the
    // field's Size, a text as the target field reads it, cut to its Size.
    // One statement for the whole list (PostgreSQL: one round trip).
    // Raises EDatabaseError naming the index when it cannot serve (see
    // CanLookUpBy), and when the engine fails; nothing is answered then.
    // Inside a read batch it reads the batch's snapshot.
    std::vector<std::optional<std::string>> LookUpTexts(const std::string& AIndexName,
                                                        const std::vector<std::string>& AKeys, int ATargetColumn);
    // As LookUpTexts through each of AIndexNames in turn: a key takes the
    // text of the first index whose key holds it, or nothing.
    // AEmptyThroughFirst: the empty text is looked for through the first
    // index alone (a blank cell of another column is no text of it).
    // PostgreSQL: one round trip for all of them.
    std::vector<std::optional<std::string>> LookUpTexts(const std::vector<std::string>& AIndexNames,
                                                        const std::vector<std::string>& AKeys, int ATargetColumn,
                                                        bool AEmptyThroughFirst = false);
    // The same with the keys as views of texts that outlive the call: a
    // caller that holds its keys elsewhere copies none of them.
    // AKeyTable, when given, holds AKeys each once, as its keys 0, 1, ...
    // in that order (so AKeys are distinct): the engine matches texts
    // against it instead of numbering the keys in a table of its own.
    std::vector<std::optional<std::string>> LookUpViews(const std::vector<std::string>& AIndexNames,
                                                        const std::vector<std::string_view>& AKeys, int ATargetColumn,
                                                        bool AEmptyThroughFirst = false,
                                                        const TKeyTable* AKeyTable = nullptr);
    // Whether LookUpTexts can search through AIndexName: an index of this
    // table, over all its rows, whose first key is a text column. Raises
    // EDatabaseError only when the engine fails while finding out.
    bool CanLookUpBy(const std::string& AIndexName);
    // A value that differs after every committed change to the table's
    // rows, columns or indexes by anyone; empty when the engine cannot tell
    // (SQLite in WAL mode, a PostgreSQL table made without its change
    // counter), when earlier reads must not be reused. Inside a read batch
    // it is that of the batch's snapshot. Raises EDatabaseError.
    std::string ChangeStamp();
    // Inside a read batch: has ChangeStamp's value read along with the
    // batch's next lookup, sparing a server a round trip of its own; it
    // is still that of the batch's snapshot, save where that lookup is the
    // batch's one read (below): then it may be a moment older, never newer
    // than what the lookup reads.
    void WantChangeStamp();
    // Inside a read batch: the next lookup is the batch's last read, whose
    // round trip may end the batch's transaction on a server (sparing
    // the commit one of its own; a batch whose first read it is too needs
    // no transaction). A read after it sees the table as it is then.
    void WillEndRead();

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
    bool FEndReadWithNext = false;  // the batch's next lookup is its last read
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

// Creates the table ADef where ADatabaseName says (a folder: the file
// <folder><Name>.db; a connection string: on that server, with the change
// counter that ChangeStamp reads), with its indexes, all or nothing. An
// existing table or file is never touched. Names are quoted, never read as
// SQL. Raises EDatabaseError naming what failed.
void CreateTable(const std::string& ADatabaseName, const TTableDef& ADef);

// Whether ADatabaseName is a libpq connection string, a URI
// ("postgresql://host/db", "postgres://...") or key/value pairs whose first
// keyword is one libpq knows ("service=translations", "host=a,b
// dbname=x"), rather than a folder. A folder whose name looks like one is
// given as "./host=x/".
bool IsConnectionString(std::string_view ADatabaseName);

// ADatabaseName as messages and logs may show it: every password in a
// connection string replaced by asterisks; a folder as it is.
std::string MaskedDatabaseName(std::string_view ADatabaseName);

}  // namespace vcl
