// DbTables: TTable over the engine its DatabaseName chooses (Engine_p.h):
// SQLite for a folder, PostgreSQL for a connection string.
#include "vcl/db/DbTables.h"

#include "vcl/core/KeyTable.h"
#include "vcl/db/Engine_p.h"

#include <algorithm>
#include <utility>

namespace vcl {

// Publishes the properties of TTable and implements it as a thin layer between TDataSet and an
// engine object chosen from DatabaseName. Opening turns the properties into open parameters,
// creates the engine, hands its columns to TDataSet, binds the fields and maps the index's key
// columns to buffer slots. From then on the cursor hooks forward to the engine, which fills
// TDataSet's record buffer, until closing destroys it. Key searches run through the index fields
// found at opening, while the batch lookups go to the engine without using fields or the record
// buffer. CreateTable works without a TTable and checks a whole definition before an engine sees
// it.
VCL_BEGIN_CLASS(TTable)
    VCL_PROP_STR(DatabaseName)
    VCL_PROP_BOOL(Exclusive, false)
    VCL_PROP_STR(IndexName)
    VCL_PROP_BOOL(ReadOnly, false)
    VCL_PROP_STR(TableName)
    VCL_PROP_ENUM(TableType, TableTypeInfo, ttDefault)
VCL_END_CLASS()
VCL_REGISTER(TTable);

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner) {}

// Closing has to happen here and not in the base destructor: it reaches InternalClose, which is
// pure virtual in TDataSet and no longer resolves to TTable once this destructor has finished.
TTable::~TTable() { CloseForDestroy(); }

void TTable::SetDatabaseName(const std::string& AName)
{
    // The same check guards the other table properties. InternalOpen reads them once to build the
    // engine, so a value changed on an open table would no longer describe what the engine has
    // open.
    CheckInactive();
    FDatabaseName = ShortString(AName);
}

void TTable::SetTableName(const std::string& AName)
{
    CheckInactive();
    FTableName = ShortString(AName);
}

void TTable::SetTableType(TTableType AType)
{
    CheckInactive();
    FTableType = AType;
}

void TTable::SetIndexName(const std::string& AName)
{
    CheckInactive();
    FIndexName = ShortString(AName);
}

void TTable::SetExclusive(bool AExclusive)
{
    CheckInactive();
    FExclusive = AExclusive;
}

void TTable::SetReadOnly(bool AReadOnly)
{
    CheckInactive();
    FReadOnly = AReadOnly;
}

namespace {

// The part of APath after its last separator.
std::string_view BaseName(std::string_view APath)
{
    const std::size_t slash = APath.find_last_of('/');
    return slash == std::string_view::npos ? APath : APath.substr(slash + 1);
}

// Looks at the base name alone, so a dot in a folder does not count: "v1.2/parts" has no
// extension, "v1/parts.db" has one.
bool HasExtension(std::string_view AName) { return BaseName(AName).find('.') != std::string_view::npos; }

}  // namespace

// Answers an empty string for a server table, which has no file. The folder and the table name are
// joined as they are, so DatabaseName must bring its own final slash: "data/" and "parts" give
// "data/parts.db", while "parts.dat" keeps its extension and gives "data/parts.dat".
std::string TTable::TableFileName() const
{
    if (IsConnectionString(FDatabaseName))
        return {};
    std::string path = FDatabaseName + FTableName;
    if (FTableType == ttDefault && !HasExtension(FTableName))
        path += ".db";
    return path;
}

namespace {

// Checks the properties and turns them into what an engine needs to open; nothing is opened yet,
// so a raise here leaves nothing to undo. Without AWithIndex the index name is still checked for a
// NUL but not passed on.
detail::TOpenParams OpenParams(const TTable& ATable, bool AWithIndex)
{
    const bool server = IsConnectionString(ATable.DatabaseName());
    if (ATable.TableType() != ttDefault)
        throw EDatabaseError(std::string("Table type ") + TableTypeInfo.NameOf(ATable.TableType()) +
                             " is not supported; tables are SQLite files or PostgreSQL tables (ttDefault)");
    if (ATable.TableName().empty())
        throw EDatabaseError("No table name given" + (ATable.Name().empty() ? std::string() : " for " + ATable.Name()));
    // A NUL would end a file name, or a name sent to a server, before the
    // name given ends.
    const std::pair<const char*, const std::string*> names[] = {
        {server ? "database" : "folder", &ATable.DatabaseName()},
        {"table", &ATable.TableName()},
        {"index", &ATable.IndexName()}};
    for (const auto& [what, name] : names)
        if (name->find('\0') != std::string::npos) {
            // Only the part before the NUL is quoted. The database name also goes through the
            // masking, since a connection string can carry a password that must not appear in a
            // message.
            const std::string start = name->substr(0, name->find('\0'));
            throw EDatabaseError(std::string("The ") + what + " name '" +
                                 (name == &ATable.DatabaseName() ? MaskedDatabaseName(start) : start) +
                                 "...' holds a NUL character");
        }
    detail::TOpenParams params;
    params.Database = ATable.DatabaseName();
    if (server) {
        params.Table = ATable.TableName();
    } else {
        params.Path = ATable.TableFileName();
        // The table name may itself contain a folder, so the folder is taken from the joined path.
        // With "data/" and "old/parts.db" the path is "data/old/parts.db", the folder "data/old/"
        // with its slash kept, and the table "parts", which is the base name up to its first dot.
        const std::size_t slash = params.Path.find_last_of('/');
        params.Folder = slash == std::string::npos ? std::string() : params.Path.substr(0, slash + 1);
        const std::string_view base = BaseName(ATable.TableName());
        params.Table = std::string(base.substr(0, base.find('.')));
    }
    if (AWithIndex)
        params.Index = ATable.IndexName();
    params.Exclusive = ATable.Exclusive();
    params.ReadOnly = ATable.ReadOnly();
    return params;
}

std::unique_ptr<detail::TTableEngine> OpenEngine(const detail::TOpenParams& AParams)
{
    return IsConnectionString(AParams.Database) ? detail::OpenPgTable(AParams) : detail::OpenSqliteTable(AParams);
}

}  // namespace

// The engine must exist before the later opening steps, as InternalBindField, InternalPrepare and
// InternalEndOpen all call it. Columns are appended in the engine's order, so a field definition's
// position equals the engine's column index from 0.
void TTable::InternalOpen()
{
    FEngine = OpenEngine(OpenParams(*this, true));
    for (const TFieldDef& column : FEngine->Columns())
        AppendFieldDef(column);
}

int TTable::InternalBindField(const TField& AField) { return FEngine->BindField(AField); }

void TTable::InternalPrepare()
{
    const std::vector<int>& columns = BufferColumns();
    std::vector<int> keySlots;
    FIndexFields.clear();
    // Finds the buffer slot of each key column, in index order. KeyColumns counts from 0 and
    // BufferColumns from 1, hence the + 1: with BufferColumns {3, 1}, key column 0 is looked up as
    // 1 and found in slot 1. A search key is laid out like a record, so a key column without a
    // field would have no slot to hold its value, and opening fails.
    for (int keyColumn : FEngine->KeyColumns()) {
        int slot = -1;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == keyColumn + 1) {
                slot = static_cast<int>(i);
                break;
            }
        if (slot < 0)
            throw EDatabaseError("Index '" + IndexName() + "' of table '" + FEngine->TableName() + "' in " +
                                 FEngine->Location() + " has the key column " +
                                 FEngine->Columns()[static_cast<std::size_t>(keyColumn)].Name +
                                 ", for which there is no field");
        keySlots.push_back(slot);
        // Slot i belongs to field i of the opening, so the slot number also picks the field.
        FIndexFields.push_back(Fields(slot));
    }
    FEngine->Prepare(columns, keySlots);
}

void TTable::InternalEndOpen() { FEngine->EndOpening(); }

void TTable::InternalClose()
{
    // Batch count, transaction flag and index fields describe the engine about to go, so none may
    // survive into the next opening. FIndexFields holds plain pointers, and fields made by opening
    // are freed on closing.
    FReadBatchCount = 0;
    FInTransaction = false;
    FIndexFields.clear();
    FEngine.reset();
}

// The engine owns the cursor position and TDataSet owns the buffer. Each move passes
// CurrentRecord() along so that the two keep describing the same record.
bool TTable::InternalFirst() { return FEngine->First(CurrentRecord()); }
bool TTable::InternalLast() { return FEngine->Last(CurrentRecord()); }
int TTable::InternalMoveBy(int ADistance) { return FEngine->MoveBy(ADistance, CurrentRecord()); }
bool TTable::InternalSetRecNo(int ARecNo) { return FEngine->SetRecNo(ARecNo, CurrentRecord()); }
int TTable::InternalRecNo() { return FEngine->RecNo(); }
int TTable::InternalRecordCount() { return FEngine->RecordCount(); }
bool TTable::InternalRefresh() { return FEngine->Refresh(CurrentRecord()); }

void TTable::InternalPost(bool AInserting, const std::vector<TFieldData>& AValues, const std::vector<bool>& AChanged)
{
    FEngine->Post(AInserting, AValues, AChanged, CurrentRecord());
}

bool TTable::InternalDelete() { return FEngine->Delete(CurrentRecord()); }

int TTable::InternalReadRecords(int AFirstRecNo, int ACount, std::vector<std::vector<TFieldData>>& ARows)
{
    return FEngine->ReadRecords(AFirstRecNo, ACount, ARows);
}

std::vector<std::string> TTable::InternalColumnNames()
{
    // Opens a separate engine just for this list and leaves FEngine alone, so the table stays
    // closed. The local pointer destroys it on return and also when reading the columns raises.
    const std::unique_ptr<detail::TTableEngine> engine = OpenEngine(OpenParams(*this, false));
    std::vector<std::string> names;
    for (const TFieldDef& column : engine->Columns())
        names.push_back(column.Name);
    return names;
}

bool TTable::InternalGotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots)
{
    return FEngine->GotoKey(AKey, ASlots, CurrentRecord());
}

void TTable::InternalLoadRecord() { FEngine->LoadRecord(CurrentRecord()); }

int TTable::IndexFieldCount() const { return static_cast<int>(FIndexFields.size()); }

TField* TTable::IndexFields(int AIndex) const
{
    // FIndexFields is empty both on a closed table and on one opened without an index, so the
    // message for an empty list covers both.
    if (AIndex < 0 || AIndex >= IndexFieldCount())
        throw EListError("Index field " + std::to_string(AIndex) + " out of bounds: " +
                         (FIndexFields.empty() ? std::string("no index is open")
                                               : "the index has " + std::to_string(IndexFieldCount()) + " key fields"));
    return FIndexFields[static_cast<std::size_t>(AIndex)];
}

void TTable::SetKey()
{
    CheckActive();
    if (FIndexFields.empty())
        throw EDatabaseError("Table '" + FTableName + "' was opened without an index to search");
    // Everything that can refuse the search is checked before the state changes, so a refused
    // SetKey leaves the table in the state it had.
    BeginSetKey();
}

bool TTable::GotoKey()
{
    CheckActive();
    if (FIndexFields.empty())
        throw EDatabaseError("Table '" + FTableName + "' was opened without an index to search");
    return GotoKeyBuffer();
}

// Values go to the key fields in index order through SetAsString, so they are converted and cut as
// any other text written to the field. Fewer values than key fields leave the rest null: {"A"} on
// a two-field index searches for "A" and null. One value too many raises EListError from
// IndexFields before any search runs.
bool TTable::FindKey(const std::vector<std::string>& AValues)
{
    SetKey();
    for (std::size_t i = 0; i < AValues.size(); ++i)
        IndexFields(static_cast<int>(i))->SetAsString(AValues[i]);
    return GotoKey();
}

void TTable::GetIndexNames(TStrings& AList)
{
    CheckActive();
    // The names are fetched before the list is touched, so an engine error leaves AList as it was.
    const std::vector<std::string> names = FEngine->IndexNames();
    AList.BeginUpdate();
    AList.Clear();
    for (const std::string& name : names)
        AList.Add(name);
    AList.EndUpdate();
}

void TTable::BeginRead()
{
    CheckActive();
    // Counted only after the engine has accepted the batch, so a raise needs no matching EndRead.
    // Batches may nest, one count for each.
    FEngine->BeginRead();
    ++FReadBatchCount;
}

void TTable::EndRead()
{
    // A surplus call, or one made after the table was closed inside a batch, does nothing: closing
    // has set the count to 0 and dropped the engine.
    if (FReadBatchCount == 0 || !FEngine)
        return;
    --FReadBatchCount;
    // An announced last lookup that never came must not carry over to a lookup in a later batch.
    FEndReadWithNext = false;
    FEngine->EndRead();
}

void TTable::StartTransaction()
{
    CheckActive();
    // An open read batch also rules out a transaction, so a caller must end its batches first.
    if (FInTransaction || FReadBatchCount > 0)
        throw EDatabaseError("Table '" + FTableName + "' is already inside a transaction");
    // A pending edit is posted before the transaction begins and is therefore not undone by a
    // later Rollback.
    CheckBrowseMode();
    FEngine->StartTransaction();
    FInTransaction = true;
}

void TTable::Commit()
{
    CheckActive();
    if (!FInTransaction)
        throw EDatabaseError("Table '" + FTableName + "' has no transaction to commit");
    // Posts the pending edit while the transaction is still open, so it is committed with the
    // rest. If this or the engine's commit raises, FInTransaction stays true and the caller can
    // still roll back.
    CheckBrowseMode();
    FEngine->Commit();
    FInTransaction = false;
}

void TTable::Rollback()
{
    CheckActive();
    if (!FInTransaction)
        throw EDatabaseError("Table '" + FTableName + "' has no transaction to roll back");
    // Cancel, not CheckBrowseMode, since posting an edit that is about to be undone would be
    // pointless and could fail. The flag is cleared before the engine call, so a raise there does
    // not leave the table counted as inside a transaction.
    Cancel();
    FInTransaction = false;
    FEngine->Rollback();
    // The record buffer and the record count may still reflect changes that were just undone, so
    // both are read again.
    Refresh();
}

std::string TTable::DisplayName() const
{
    if (IsConnectionString(FDatabaseName))
        return FTableName + " in " + MaskedDatabaseName(FDatabaseName);
    return TableFileName();
}

std::vector<std::optional<std::string>> TTable::LookUpTexts(const std::string& AIndexName,
                                                            const std::vector<std::string>& AKeys, int ATargetColumn)
{
    return LookUpTexts(std::vector<std::string>{AIndexName}, AKeys, ATargetColumn);
}

std::vector<std::optional<std::string>> TTable::LookUpTexts(const std::vector<std::string>& AIndexNames,
                                                            const std::vector<std::string>& AKeys, int ATargetColumn,
                                                            bool AEmptyThroughFirst)
{
    // The views point into the caller's strings, which outlive this call; no key text is copied.
    const std::vector<std::string_view> keys(AKeys.begin(), AKeys.end());
    return LookUpViews(AIndexNames, keys, ATargetColumn, AEmptyThroughFirst);
}

// Answers one entry per key, in the order of AKeys, and no value where no index finds the key.
// Keys and results are cut to their columns' sizes, so a lookup sees the texts that a string field
// would hold. The work takes one of two ways: indexes whose key columns agree in type and size go
// to the engine together, others are searched one at a time.
std::vector<std::optional<std::string>> TTable::LookUpViews(const std::vector<std::string>& AIndexNames,
                                                            const std::vector<std::string_view>& AKeys,
                                                            int ATargetColumn, bool AEmptyThroughFirst,
                                                            const TKeyTable* AKeyTable)
{
    CheckActive();
    const std::vector<TFieldDef>& columns = FEngine->Columns();
    // Columns count from 0 here but from 1 in the message: asking for 7 in a table of 7 columns
    // reports no column 8.
    if (ATargetColumn < 0 || static_cast<std::size_t>(ATargetColumn) >= columns.size())
        throw EDatabaseError("Table " + detail::Quoted(FEngine->TableName()) + " in " + FEngine->Location() +
                             " has no column " + std::to_string(ATargetColumn + 1));
    std::vector<std::optional<std::string>> results;
    if (AIndexNames.empty()) {
        results.resize(AKeys.size());
        return results;
    }
    // As a key field holds a key and a field reads a text: cut to its size.
    const auto cut = [](const TFieldDef& AColumn, std::string_view AText) {
        // A cheap test in bytes. A text never has more characters than bytes, so one that passes
        // fits; one that does not may still fit. With Size 5, "Größe" takes 7 bytes and goes to
        // CutToChars although it has just 5 characters.
        return AColumn.DataType == ftString && AColumn.Size > 0 && AText.size() > static_cast<std::size_t>(AColumn.Size);
    };
    const TFieldDef& key = columns[static_cast<std::size_t>(FEngine->LookUpKeyColumn(AIndexNames.front()))];
    for (std::size_t i = 1; i < AIndexNames.size(); ++i) {
        const TFieldDef& other = columns[static_cast<std::size_t>(FEngine->LookUpKeyColumn(AIndexNames[i]))];
        // One prepared key list cannot serve both columns: with sizes 10 and 20, a key of 15
        // characters must be cut for the first and stay whole for the second. The calls below pass
        // a single index each, so they never come back into this branch.
        if (other.DataType != key.DataType || other.Size != key.Size) {
            // Keys cut to other sizes: one index after another, none of
            // them the batch's last read.
            FEndReadWithNext = false;
            results.resize(AKeys.size());
            // Holds the positions in AKeys that have no answer yet, so that each find lands in its
            // original place. With keys a, b, c and b found by the first index, left becomes {0,
            // 2}, and the second key of the next round belongs to results[2].
            std::vector<std::size_t> left(AKeys.size());
            for (std::size_t k = 0; k < left.size(); ++k)
                left[k] = k;
            for (const std::string& index : AIndexNames) {
                // With AEmptyThroughFirst an empty key is tried with the first index only. If that
                // finds nothing, its result stays without a value.
                if (AEmptyThroughFirst && &index != &AIndexNames.front())
                    left.erase(std::remove_if(left.begin(), left.end(), [&](std::size_t k) { return AKeys[k].empty(); }),
                               left.end());
                std::vector<std::string_view> keys;
                for (const std::size_t k : left)
                    keys.push_back(AKeys[k]);
                std::vector<std::optional<std::string>> found = LookUpViews({index}, keys, ATargetColumn);
                std::vector<std::size_t> still;
                for (std::size_t k = 0; k < left.size(); ++k) {
                    if (found[k])
                        results[left[k]] = std::move(found[k]);
                    else
                        still.push_back(left[k]);
                }
                left = std::move(still);
            }
            return results;
        }
    }
    if (std::any_of(AKeys.begin(), AKeys.end(), [&](std::string_view k) { return cut(key, k); })) {
        std::vector<std::string> held;  // the keys that are cut
        for (const std::string_view k : AKeys)
            if (cut(key, k))
                held.push_back(CutToChars(k, static_cast<std::size_t>(key.Size)));
        // Views are taken only once held is complete: a growing vector moves its strings, and
        // views of short ones would then point to freed memory. Cut keys were added in key order,
        // so next walks through them in step; the other keys keep viewing the caller's text.
        std::vector<std::string_view> keys;
        keys.reserve(AKeys.size());
        std::size_t next = 0;
        for (const std::string_view k : AKeys)
            keys.push_back(cut(key, k) ? std::string_view(held[next++]) : k);
        if (std::exchange(FEndReadWithNext, false))
            FEngine->WillEndRead();
        // Cut keys are not those of AKeyTable, and may be the same.
        FEngine->LookUpViewsThrough(AIndexNames, keys, ATargetColumn, results, AEmptyThroughFirst);
    } else {
        if (std::exchange(FEndReadWithNext, false))
            FEngine->WillEndRead();
        // The table is used only when it has an entry for every key given, which is what the
        // distinct lookup relies on. With fewer entries than keys some keys repeat, and the
        // general lookup takes them.
        if (AKeyTable && AKeyTable->Size() == AKeys.size())
            FEngine->LookUpDistinctThrough(AIndexNames, AKeys, *AKeyTable, ATargetColumn, results,
                                           AEmptyThroughFirst);
        else
            FEngine->LookUpViewsThrough(AIndexNames, AKeys, ATargetColumn, results, AEmptyThroughFirst);
    }
    const TFieldDef& target = columns[static_cast<std::size_t>(ATargetColumn)];
    for (std::optional<std::string>& text : results)
        if (text && cut(target, *text))
            *text = CutToChars(*text, static_cast<std::size_t>(target.Size));
    return results;
}

// Asks the engine for the key column just to see whether it accepts the index. Only EIndexUnusable
// means no; other errors, such as a closed table, still reach the caller.
bool TTable::CanLookUpBy(const std::string& AIndexName)
{
    CheckActive();
    try {
        FEngine->LookUpKeyColumn(AIndexName);
        return true;
    } catch (const detail::EIndexUnusable&) {
        return false;
    }
}

void TTable::WillEndRead()
{
    CheckActive();
    // The announcement counts only inside a batch. The next lookup that reaches the engine takes
    // it back as it passes it on, so it applies once.
    FEndReadWithNext = FReadBatchCount > 0;
}

void TTable::WantChangeStamp()
{
    CheckActive();
    FEngine->WantChangeStamp();
}

std::string TTable::ChangeStamp()
{
    CheckActive();
    return FEngine->ChangeStamp();
}

void CreateTable(const std::string& ADatabaseName, const TTableDef& ADef)
{
    const bool server = IsConnectionString(ADatabaseName);
    if (ADef.Name.empty())
        throw EDatabaseError("No table name given");
    if (ADef.Fields.empty())
        throw EDatabaseError("Table '" + ADef.Name + "' needs at least one field");
    const auto checkName = [](const std::string& AName, const char* AWhat) {
        // Covers both cases with one message: an empty name is quoted as '', and a name with a NUL
        // is shown up to it.
        if (AName.empty() || AName.find('\0') != std::string::npos)
            throw EDatabaseError(std::string("The ") + AWhat + " name '" + AName.substr(0, AName.find('\0')) +
                                 "' is empty or holds a NUL character");
    };
    checkName(ADef.Name, "table");
    for (const TFieldDef& field : ADef.Fields) {
        checkName(field.Name, "field");
        if (field.DataType == ftUnknown)
            throw EDatabaseError("Field '" + field.Name + "' has no type");
        if (field.DataType == ftString && field.Size <= 0)
            throw EDatabaseError("Text field '" + field.Name + "' needs a size");
    }
    for (const TIndexDef& index : ADef.Indexes) {
        checkName(index.Name, "index");
        if (index.Fields.empty())
            throw EDatabaseError("Index '" + index.Name + "' has no key fields");
        // Key names match field names without regard to case, so a key "CODE" is served by a field
        // "Code".
        for (const std::string& key : index.Fields)
            if (std::none_of(ADef.Fields.begin(), ADef.Fields.end(),
                             [&](const TFieldDef& f) { return SameText(f.Name, key); }))
                throw EDatabaseError("Index '" + index.Name + "' names the unknown field '" + key + "'");
    }
    // The name is left out of the message because it may be a connection string with a password.
    if (ADatabaseName.find('\0') != std::string::npos)
        throw EDatabaseError("The database name holds a NUL character");
    detail::TOpenParams params;
    params.Database = ADatabaseName;
    params.Table = ADef.Name;
    if (server) {
        detail::CreatePgTable(params, ADef);
    } else {
        // TableFileName takes a dot in the name for an extension and adds none. A table "a.b"
        // would be created here as "a.b.db" but later opened as "a.b", and a slash would put the
        // file outside the folder given below.
        if (ADef.Name.find_first_of("/.") != std::string::npos)
            throw EDatabaseError("The table name '" + ADef.Name + "' names a folder or an extension");
        // Must stay the same rule as TableFileName, or a TTable with these names would look for
        // another file.
        params.Path = ADatabaseName + ADef.Name + ".db";
        params.Folder = ADatabaseName;
        detail::CreateSqliteTable(params, ADef);
    }
}

bool IsConnectionString(std::string_view ADatabaseName) { return detail::IsPgConnectionString(ADatabaseName); }

std::string MaskedDatabaseName(std::string_view ADatabaseName)
{
    return IsConnectionString(ADatabaseName) ? detail::MaskPgPassword(ADatabaseName) : std::string(ADatabaseName);
}

// Declared in Db.h but defined here, since the list needs TTable, which that header does not know.
void RegisterDbClasses()
{
    RegisterClasses({&TStringField::StaticClass(), &TIntegerField::StaticClass(), &TFloatField::StaticClass(),
                     &TBooleanField::StaticClass(), &TTable::StaticClass(), &TDataSource::StaticClass()});
}

}  // namespace vcl
