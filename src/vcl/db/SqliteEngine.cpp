// The SQLite engine behind TTable.
//
//   helpers        quoting, declared types, statements
//   TConnection    opening a file safely
//   TTableEngine   schema checks, key search, keyset cursor, writes
//
// NOTE: every SQL text here is built from fixed words, quoted identifiers
// (QuoteIdent) and integers this code formats; every value is bound.
#include "vcl/db/SqliteEngine_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

namespace vcl::detail {

namespace {

// Rows read per window: a grid page and then some.
constexpr std::int64_t kWindowRows = 64;
// The page cache grows up to the file's size, to this many KiB at most.
constexpr std::int64_t kMaxCacheKiB = 256 * 1024;
constexpr int kBusyTimeoutMs = 5000;

std::string Quoted(std::string_view AText) { return "'" + std::string(AText) + "'"; }

std::string ColumnText(sqlite3_stmt* AStmt, int ACol)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(AStmt, ACol));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(AStmt, ACol))) : std::string();
}

void ReadValue(sqlite3_stmt* AStmt, int ACol, TFieldData& AValue)
{
    switch (sqlite3_column_type(AStmt, ACol)) {
    case SQLITE_NULL: AValue = std::monostate{}; break;
    case SQLITE_INTEGER: AValue = static_cast<std::int64_t>(sqlite3_column_int64(AStmt, ACol)); break;
    case SQLITE_FLOAT: AValue = sqlite3_column_double(AStmt, ACol); break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(AStmt, ACol));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(AStmt, ACol));
        std::string* held = std::get_if<std::string>(&AValue);
        if (held)
            held->assign(text ? text : "", size);
        else
            held = &AValue.emplace<std::string>(text ? text : "", size);
        // Texts are UTF-8 everywhere; a file from elsewhere may hold
        // other bytes, which read as U+FFFD.
        if (!IsValidUtf8(*held))
            *held = ValidUtf8(*held);
        break;
    }
    }
}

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

TFieldDef ColumnDef(std::string_view AName, std::string_view ADeclaredType)
{
    TFieldDef def;
    def.Name = std::string(AName);
    def.DeclaredType = std::string(ADeclaredType);
    const std::string type = UpperCase(ADeclaredType);
    const auto has = [&](std::string_view AWord) { return type.find(AWord) != std::string::npos; };
    // The size in "NAME(n)" or "NAME(n, m)".
    int size = 0;
    const std::size_t open = type.find('(');
    if (open != std::string::npos) {
        std::size_t i = open + 1;
        while (i < type.size() && type[i] == ' ')
            ++i;
        long long n = 0;
        bool digits = false;
        while (i < type.size() && std::isdigit(static_cast<unsigned char>(type[i])) && n < 1'000'000) {
            n = n * 10 + (type[i] - '0');
            digits = true;
            ++i;
        }
        if (digits)
            size = static_cast<int>(n);
    }
    if (has("INT")) {
        def.DataType = ftInteger;
    } else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        def.DataType = ftString;
        def.Size = size > 0 ? size : static_cast<int>(ShortStringMax);
    } else if (has("BLOB") || type.empty()) {
        def.DataType = ftUnknown;
    } else if (has("BOOL")) {
        def.DataType = ftBoolean;
    } else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) {
        def.DataType = ftFloat;
    } else {
        // Dates and other names SQLite gives numeric affinity: read as text.
        def.DataType = ftString;
        def.Size = static_cast<int>(ShortStringMax);
    }
    return def;
}

// ---------------------------------------------------------------------------
// TStatement

TStatement& TStatement::operator=(TStatement&& AOther) noexcept
{
    if (this != &AOther) {
        sqlite3_finalize(FStmt);
        FStmt = AOther.FStmt;
        AOther.FStmt = nullptr;
    }
    return *this;
}

void TStatement::BindText(int AIndex, std::string_view AText)
{
    // The text outlives the step: callers bind, step and reset in one go.
    sqlite3_bind_text64(FStmt, AIndex, AText.data(), AText.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void TStatement::Bind(int AIndex, const TFieldData& AValue)
{
    if (const auto* text = std::get_if<std::string>(&AValue))
        BindText(AIndex, *text);
    else if (const auto* integer = std::get_if<std::int64_t>(&AValue))
        sqlite3_bind_int64(FStmt, AIndex, *integer);
    else if (const auto* real = std::get_if<double>(&AValue))
        sqlite3_bind_double(FStmt, AIndex, *real);
    else
        sqlite3_bind_null(FStmt, AIndex);
}

// ---------------------------------------------------------------------------
// TConnection

TConnection::TConnection(const std::string& APath, const std::string& AFolder, bool AReadOnly) : FPath(APath)
{
    struct stat info {};
    const std::string folder = AFolder.empty() ? std::string(".") : AFolder;
    if (::stat(folder.c_str(), &info) != 0)
        throw EDatabaseError("Database folder " + Quoted(AFolder.empty() ? folder : AFolder) +
                             " does not exist (looking for " + APath + ")");
    if (!S_ISDIR(info.st_mode))
        throw EDatabaseError("Database folder " + Quoted(AFolder) + " is not a folder (looking for " + APath + ")");
    if (::lstat(APath.c_str(), &info) != 0)
        throw EDatabaseError("Table file " + APath + " does not exist");
    if (S_ISLNK(info.st_mode))
        throw EDatabaseError("Table file " + APath + " is a symbolic link, which is not followed");
    if (!S_ISREG(info.st_mode))
        throw EDatabaseError("Table file " + APath + " is not a regular file");

    // A name that starts like a URI is made plainly relative, so that it
    // is never read as one whatever the library's defaults.
    const std::string name = APath.rfind("file:", 0) == 0 ? "./" + APath : APath;
    const int flags = (AReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOFOLLOW |
                      SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(name.c_str(), &FDb, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
        sqlite3_close_v2(FDb);
        FDb = nullptr;
        throw EDatabaseError("Cannot open table file " + APath + ": " + message);
    }
    // Hardening for files from elsewhere: no writes that could corrupt the
    // file through SQL, no double-quoted strings, schema code untrusted.
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_DQS_DML, 0},
        {SQLITE_DBCONFIG_DQS_DDL, 0},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        // Tables here need neither; a file's own could otherwise run code
        // on every write or read.
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    };
    for (const auto& [option, value] : settings)
        if (sqlite3_db_config(FDb, option, value, static_cast<int*>(nullptr)) != SQLITE_OK) {
            sqlite3_close_v2(FDb);
            FDb = nullptr;
            throw EDatabaseError("Cannot configure the connection to " + APath);
        }
    sqlite3_limit(FDb, SQLITE_LIMIT_ATTACHED, 0);
    // Checks each page's cell sizes as it is read: a damaged file gives an
    // error instead of reading out of bounds.
    sqlite3_exec(FDb, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
}

TConnection::~TConnection() { sqlite3_close_v2(FDb); }

void TConnection::Fail(std::string_view AWhile) const
{
    const int code = sqlite3_extended_errcode(FDb);
    std::string message = std::string(AWhile) + ": ";
    if ((code & 0xff) == SQLITE_NOTADB)
        message += "the file is not a database";
    else if (code == SQLITE_READONLY_DBMOVED)
        message += "the file was deleted or moved while it was open; nothing was written";
    else if (code == SQLITE_READONLY_DIRECTORY)
        message += "its folder cannot be written to; nothing was written";
    else
        message += sqlite3_errmsg(FDb);
    throw EDatabaseError(message + " (" + FPath + ")");
}

TStatement TConnection::Prepare(std::string_view ASql) const
{
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(FDb, ASql.data(), static_cast<int>(ASql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, &tail);
    if (rc != SQLITE_OK)
        Fail("Cannot read the table");
    TStatement result(stmt);
    // Only the first statement of a text is ever run.
    const char* end = ASql.data() + ASql.size();
    while (tail && tail < end && std::isspace(static_cast<unsigned char>(*tail)))
        ++tail;
    if (tail && tail < end)
        throw EDatabaseError("Refused a text of more than one statement (" + FPath + ")");
    return result;
}

void TConnection::Exec(std::string_view ASql) const
{
    TStatement stmt = Prepare(ASql);
    int rc;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail("Cannot run " + std::string(ASql.substr(0, ASql.find(' '))));
}

// ---------------------------------------------------------------------------
// TTableEngine: opening

TTableEngine::TTableEngine(const TOpenParams& AParams)
    : FConnection(AParams.Path, AParams.Folder, AParams.ReadOnly), FExclusive(AParams.Exclusive),
      FReadOnly(AParams.ReadOnly)
{
    sqlite3* db = FConnection.Db();
    const std::string& path = FConnection.Path();
    // The opening reads in one read transaction (EndOpening ends it): the
    // file is locked and checked once, not once per statement.
    FConnection.Exec("BEGIN");
    FOpening = true;

    // The table and the index, by the names SQLite itself would resolve
    // (ASCII case folded).
    {
        TStatement find = FConnection.Prepare(
            "SELECT type, name, tbl_name FROM sqlite_schema WHERE (type = 'table' AND name = ?1 COLLATE NOCASE) "
            "OR (type = 'index' AND name = ?2 COLLATE NOCASE)");
        find.BindText(1, AParams.Table);
        find.BindText(2, AParams.Index);
        std::string indexOwner;
        int rc;
        while ((rc = sqlite3_step(find.Get())) == SQLITE_ROW) {
            if (ColumnText(find.Get(), 0) == "table") {
                FTable = ColumnText(find.Get(), 1);
            } else {
                FIndex = ColumnText(find.Get(), 1);
                indexOwner = ColumnText(find.Get(), 2);
            }
        }
        if (rc != SQLITE_DONE)
            FConnection.Fail("Cannot read the list of tables");
        if (FTable.empty())
            throw EDatabaseError("Table " + Quoted(AParams.Table) + " not found in " + path);
        if (!AParams.Index.empty() && FIndex.empty())
            throw EDatabaseError("Index " + Quoted(AParams.Index) + " not found in " + path);
        if (!FIndex.empty() && !SameText(indexOwner, FTable))
            throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " belongs to table " + Quoted(indexOwner) +
                                 ", not to " + Quoted(FTable));
    }
    // The columns, in order, with their declared types.
    {
        TStatement all = FConnection.Prepare("SELECT * FROM " + QuoteIdent(FTable));
        for (int i = 0, n = sqlite3_column_count(all.Get()); i < n; ++i) {
            const char* name = sqlite3_column_name(all.Get(), i);
            const char* type = sqlite3_column_decltype(all.Get(), i);
            FColumns.push_back(ColumnDef(name ? name : "", type ? type : ""));
        }
    }
    // A name for the rowid that no column shadows; a table without one
    // cannot be browsed.
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        if (std::none_of(FColumns.begin(), FColumns.end(), [&](const TFieldDef& c) { return SameText(c.Name, alias); })) {
            FRowId = alias;
            break;
        }
    }
    {
        sqlite3_stmt* probe = nullptr;
        const std::string sql = "SELECT " + (FRowId.empty() ? std::string("rowid") : FRowId) + " FROM " + QuoteIdent(FTable);
        const int rc = FRowId.empty() ? SQLITE_ERROR : sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK)
            throw EDatabaseError("Table " + Quoted(FTable) + " in " + path + " has no row numbers (rowid)");
    }

    if (!FIndex.empty()) {
        // NOTE: pragma arguments are names, so they go in as quoted
        // identifiers; the table-valued forms cost several times more.
        TStatement list = FConnection.Prepare("PRAGMA index_list(" + QuoteIdent(FTable) + ")");
        int rc;
        while ((rc = sqlite3_step(list.Get())) == SQLITE_ROW)
            if (ColumnText(list.Get(), 1) == FIndex && sqlite3_column_int(list.Get(), 4) != 0)
                throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " covers only part of the table");
        if (rc != SQLITE_DONE)
            FConnection.Fail("Cannot read the indexes of table " + Quoted(FTable));
        // Columns: seqno, cid, name, desc, coll, key.
        TStatement keys = FConnection.Prepare("PRAGMA index_xinfo(" + QuoteIdent(FIndex) + ")");
        while ((rc = sqlite3_step(keys.Get())) == SQLITE_ROW) {
            if (sqlite3_column_int(keys.Get(), 5) == 0)
                continue;
            if (sqlite3_column_int(keys.Get(), 1) < 0)
                throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " has a key that is no column");
            const std::string name = ColumnText(keys.Get(), 2);
            const auto column = std::find_if(FColumns.begin(), FColumns.end(),
                                             [&](const TFieldDef& c) { return SameText(c.Name, name); });
            if (column == FColumns.end())
                throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " names the unknown column " + Quoted(name));
            FKeyColumns.push_back(static_cast<int>(column - FColumns.begin()));
            FKeyCollations.push_back(ColumnText(keys.Get(), 4));
        }
        if (rc != SQLITE_DONE)
            FConnection.Fail("Cannot read the key of index " + Quoted(FIndex));
        if (FKeyColumns.empty())
            throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " has no key columns");
    }

    // A page cache as large as the file (up to a limit): after the first
    // reads, searches and scrolling touch no disk.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        const std::int64_t kib = std::min<std::int64_t>(info.st_size / 1024 + 64, kMaxCacheKiB);
        FConnection.Exec("PRAGMA cache_size = -" + std::to_string(kib));
    }
}

void TTableEngine::EndOpening()
{
    if (!FOpening)
        return;
    FOpening = false;
    FConnection.Exec("COMMIT");
    if (FExclusive) {
        FConnection.Exec("PRAGMA locking_mode = EXCLUSIVE");
        // Takes the lock now and keeps it until the connection closes: a
        // writer's exclusive lock, a reader's shared one.
        sqlite3* db = FConnection.Db();
        const bool locked = FReadOnly ? sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                                            sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                                                         nullptr) == SQLITE_OK
                                      : sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!locked)
            throw EDatabaseError("Table " + Quoted(FTable) + " in " + Path() +
                                 " is in use and cannot be opened exclusively");
        FConnection.Exec("COMMIT");
    }
}

std::vector<std::string> TTableEngine::IndexNames()
{
    TStatement list = FConnection.Prepare("SELECT name FROM pragma_index_list(?1) ORDER BY name");
    list.BindText(1, FTable);
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(list.Get())) == SQLITE_ROW)
        names.push_back(ColumnText(list.Get(), 0));
    if (rc != SQLITE_DONE)
        FConnection.Fail("Cannot read the indexes of table " + Quoted(FTable));
    return names;
}

int TTableEngine::BindField(const TField& AField) const
{
    const auto column = std::find_if(FColumns.begin(), FColumns.end(),
                                     [&](const TFieldDef& c) { return SameText(c.Name, AField.FieldName()); });
    const std::string field = "Field " + Quoted(AField.FieldName()) +
                              (AField.Name().empty() ? std::string() : " (" + AField.Name() + ")");
    if (column == FColumns.end())
        throw EDatabaseError(field + " not found in table " + Quoted(FTable) + " of " + Path());
    if (AField.DataType() != column->DataType)
        throw EDatabaseError(field + " is a " + KindName(AField.DataType()) + " field, but column " +
                             column->Name + " of table " + Quoted(FTable) + " in " + Path() + " is " +
                             (column->DeclaredType.empty() ? std::string("untyped") : column->DeclaredType));
    if (AField.DataType() == ftString && AField.Size() != column->Size)
        throw EDatabaseError(field + " has the size " + std::to_string(AField.Size()) + ", but column " +
                             column->Name + " of table " + Quoted(FTable) + " in " + Path() + " is " +
                             column->DeclaredType);
    return static_cast<int>(column - FColumns.begin()) + 1;
}

std::string TTableEngine::SelectList() const
{
    std::string list = FRowId;
    for (int column : FSlotColumns)
        list += ", " + QuoteIdent(FColumns[static_cast<std::size_t>(column - 1)].Name);
    return list;
}

void TTableEngine::Prepare(const std::vector<int>& ASlotColumns, const std::vector<int>& AKeySlots)
{
    FSlotColumns = ASlotColumns;
    FKeySlots = AKeySlots;
    const std::string select = "SELECT " + SelectList() + " FROM " + QuoteIdent(FTable);
    FForward = FConnection.Prepare(select + " WHERE " + FRowId + " >= ?1 ORDER BY " + FRowId + " LIMIT ?2 OFFSET ?3");
    FBackward =
        FConnection.Prepare(select + " WHERE " + FRowId + " <= ?1 ORDER BY " + FRowId + " DESC LIMIT ?2 OFFSET ?3");
    FAllSlots = FSlotColumns.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << FSlotColumns.size()) - 1;
    // The search a run uses first, prepared now so that a faulty index
    // fails the opening.
    if (!FKeyColumns.empty())
        KeySearch(1, FAllSlots);
}

TStatement& TTableEngine::KeySearch(std::size_t AKeyCount, std::uint64_t ASlots)
{
    for (TKeySearch& search : FKeySearches)
        if (search.KeyCount == AKeyCount && search.Slots == ASlots)
            return search.Stmt;
    // Compares as the index does (its collation), through that index, and
    // reads the rowid and the slots asked for.
    std::string sql = "SELECT " + FRowId;
    for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
        if (i >= 64 || (ASlots >> i) & 1)
            sql += ", " + QuoteIdent(FColumns[static_cast<std::size_t>(FSlotColumns[i] - 1)].Name);
    sql += " FROM " + QuoteIdent(FTable) + " INDEXED BY " + QuoteIdent(FIndex) + " WHERE ";
    for (std::size_t i = 0; i < AKeyCount; ++i) {
        if (i > 0)
            sql += " AND ";
        sql += QuoteIdent(FColumns[static_cast<std::size_t>(FKeyColumns[i])].Name);
        if (!FKeyCollations[i].empty())
            sql += " COLLATE " + QuoteIdent(FKeyCollations[i]);
        sql += " = ?" + std::to_string(i + 1);
    }
    sql += " LIMIT 1";
    FKeySearches.push_back({AKeyCount, ASlots, FConnection.Prepare(sql)});
    return FKeySearches.back().Stmt;
}

// ---------------------------------------------------------------------------
// Cursor

void TTableEngine::ReadRow(sqlite3_stmt* AStmt, TRow& ARow) const
{
    ARow.RowId = sqlite3_column_int64(AStmt, 0);
    ARow.Values.resize(FSlotColumns.size());
    for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
        ReadValue(AStmt, static_cast<int>(i) + 1, ARow.Values[i]);
}

void TTableEngine::FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit,
                             std::vector<TRow>& ARows)
{
    TStatement& stmt = ADirection == TDirection::Forward ? FForward : FBackward;
    stmt.Reset();
    stmt.BindInt(1, AFromRowId);
    stmt.BindInt(2, static_cast<std::int64_t>(ALimit));
    stmt.BindInt(3, AOffset);
    ARows.clear();
    int rc;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        ARows.emplace_back();
        ReadRow(stmt.Get(), ARows.back());
    }
    stmt.Reset();
    if (rc != SQLITE_DONE)
        FConnection.Fail("Cannot read table " + Quoted(FTable));
    if (ADirection == TDirection::Backward)
        std::reverse(ARows.begin(), ARows.end());
}

std::size_t TTableEngine::Fetch(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit)
{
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
    if (FAnchors.size() >= 4096)
        FAnchors.clear();
    FAnchors[ARecNo] = ARowId;
}

void TTableEngine::Forget()
{
    FAnchors.clear();
    FCount = -1;
    FDense = false;
}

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
        FetchRows(TDirection::Forward, FMinRowId + (AFirstRecNo - 1), 0, limit, rows);
    } else {
        // From the nearest known record before the first, or after the last.
        std::int64_t from = std::numeric_limits<std::int64_t>::min();
        std::int64_t offset = AFirstRecNo - 1;
        const auto after = FAnchors.upper_bound(AFirstRecNo);
        if (after != FAnchors.begin()) {
            from = std::prev(after)->second;
            offset = AFirstRecNo - std::prev(after)->first;
        }
        const auto next = FAnchors.lower_bound(last);
        if (next != FAnchors.end() && next->first - last < offset)
            FetchRows(TDirection::Backward, next->second, next->first - last, limit, rows);
        else
            FetchRows(TDirection::Forward, from, offset, limit, rows);
    }
    if (!rows.empty()) {
        Learn(AFirstRecNo, rows.front().RowId);
        Learn(AFirstRecNo + static_cast<int>(rows.size()) - 1, rows.back().RowId);
    }
    for (TRow& row : rows)
        ARows.push_back(std::move(row.Values));
    return static_cast<int>(ARows.size());
}

std::int64_t TTableEngine::Count(const char* AWhere, std::int64_t ARowId)
{
    TStatement& stmt = *AWhere == '<' ? FCountBefore : *AWhere == '>' ? FCountAfter : FCountAll;
    if (!stmt) {
        std::string sql = "SELECT count(*) FROM " + QuoteIdent(FTable);
        if (*AWhere)
            sql += " WHERE " + FRowId + " " + AWhere + " ?1";
        stmt = FConnection.Prepare(sql);
    }
    stmt.Reset();
    if (*AWhere)
        stmt.BindInt(1, ARowId);
    const int rc = sqlite3_step(stmt.Get());
    const std::int64_t count = rc == SQLITE_ROW ? sqlite3_column_int64(stmt.Get(), 0) : 0;
    stmt.Reset();
    if (rc != SQLITE_ROW)
        FConnection.Fail("Cannot count the records of table " + Quoted(FTable));
    return count;
}

bool TTableEngine::Current(std::vector<TFieldData>& ARecord) const
{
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

bool TTableEngine::First(std::vector<TFieldData>& ARecord)
{
    FHasCurrent = false;
    FWindowValid = false;
    // Opening reads one record: a table opened for searching needs no more.
    const std::size_t rows = FOpening ? 1 : kWindowRows;
    if (Fetch(TDirection::Forward, std::numeric_limits<std::int64_t>::min(), 0, rows) == 0)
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
    if (Fetch(TDirection::Backward, std::numeric_limits<std::int64_t>::max(), 0, kWindowRows) == 0)
        return false;
    FPos = FWindow.size() - 1;
    FWindowStart = FCount >= 0 ? FCount - static_cast<int>(FWindow.size()) + 1 : 0;
    FCurrentRowId = FWindow[FPos].RowId;
    return Current(ARecord);
}

int TTableEngine::MoveBy(int ADistance, std::vector<TFieldData>& ARecord)
{
    EnsureWindow();
    if (!FHasCurrent)
        return 0;
    std::int64_t moved = 0;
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
        if (edge == (forward ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min()))
            break;
        const int recNo = FWindowStart > 0 ? FWindowStart + static_cast<int>(FPos) : 0;
        const std::size_t oldSize = FWindow.size();
        if (remaining > kWindowRows) {
            const std::size_t got = forward ? Fetch(TDirection::Forward, edge + 1, remaining - 1, kWindowRows)
                                            : Fetch(TDirection::Backward, edge - 1, remaining - 1, kWindowRows);
            if (got > 0) {
                FPos = forward ? 0 : FWindow.size() - 1;
                const std::int64_t target = recNo > 0 ? recNo + (forward ? remaining : -remaining) : 0;
                FWindowStart = target > 0 ? static_cast<int>(target) - static_cast<int>(FPos) : 0;
                moved += remaining;
                remaining = 0;
                break;
            }
            // Fewer records than asked for: stop at the end.
            const std::int64_t rest = Count(forward ? ">" : "<", edge);
            moved += rest;
            remaining = 0;
            if (forward) {
                Fetch(TDirection::Backward, std::numeric_limits<std::int64_t>::max(), 0, kWindowRows);
                FPos = FWindow.size() - 1;
                FWindowStart = recNo > 0 ? recNo + static_cast<int>(rest) - static_cast<int>(FPos) : 0;
            } else {
                Fetch(TDirection::Forward, std::numeric_limits<std::int64_t>::min(), 0, kWindowRows);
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
            FWindowStart = oldStart > 0 ? oldStart + static_cast<int>(oldSize) : 0;
        } else {
            FPos = FWindow.size() - 1;
            const int start = oldStart - static_cast<int>(FWindow.size());
            FWindowStart = oldStart > 0 && start >= 1 ? start : 0;
        }
        moved += 1;
        remaining -= 1;
    }
    FCurrentRowId = FWindow[FPos].RowId;
    Current(ARecord);
    return static_cast<int>(forward ? moved : -moved);
}

int TTableEngine::RecordCount()
{
    if (FCount < 0) {
        FCount = static_cast<int>(Count("", 0));
        // Rowids without gaps let a record number be found by its rowid.
        if (!FRange)
            FRange = FConnection.Prepare("SELECT min(" + FRowId + "), max(" + FRowId + ") FROM " + QuoteIdent(FTable));
        FRange.Reset();
        if (sqlite3_step(FRange.Get()) == SQLITE_ROW && FCount > 0) {
            FMinRowId = sqlite3_column_int64(FRange.Get(), 0);
            const std::int64_t max = sqlite3_column_int64(FRange.Get(), 1);
            FDense = max - FMinRowId + 1 == FCount;
        } else {
            FDense = false;
        }
        FRange.Reset();
    }
    return FCount;
}

int TTableEngine::RecNo()
{
    if (!FHasCurrent)
        return 0;
    if (FWindowValid && FWindowStart > 0)
        return FWindowStart + static_cast<int>(FPos);
    const int recNo = static_cast<int>(Count("<", FCurrentRowId)) + 1;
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
    RecordCount();
    const std::size_t got = FDense ? Fetch(TDirection::Forward, FMinRowId + (from - 1), 0, kWindowRows)
                                   : Fetch(TDirection::Forward, std::numeric_limits<std::int64_t>::min(), from - 1,
                                           kWindowRows);
    if (got == 0)
        return Last(ARecord);
    FWindowStart = from;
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
    if (Fetch(TDirection::Forward, FCurrentRowId, 0, kWindowRows) == 0)
        return Last(ARecord);
    FPos = 0;
    FWindowStart = FWindow[0].RowId == FCurrentRowId ? recNo : 0;
    FCurrentRowId = FWindow[0].RowId;
    return Current(ARecord);
}

bool TTableEngine::GotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots,
                           std::vector<TFieldData>& ARecord) noexcept
{
    // The leading key fields that were given.
    std::size_t given = 0;
    while (given < FKeySlots.size() && FKeySlots[given] >= 0 &&
           !std::holds_alternative<std::monostate>(AKey[static_cast<std::size_t>(FKeySlots[given])]))
        ++given;
    if (given == 0)
        return false;
    // A few shapes of search are kept; past that every search reads all.
    std::uint64_t slots = FSlotColumns.size() >= 64 ? FAllSlots : ASlots & FAllSlots;
    if (FKeySearches.size() >= 16)
        slots = FAllSlots;
    TStatement* stmt = nullptr;
    try {
        stmt = &KeySearch(given, slots);
    } catch (...) {
        return false;
    }
    for (std::size_t i = 0; i < given; ++i)
        stmt->Bind(static_cast<int>(i) + 1, AKey[static_cast<std::size_t>(FKeySlots[i])]);
    sqlite3_stmt* raw = stmt->Get();
    if (sqlite3_step(raw) != SQLITE_ROW) {
        sqlite3_reset(raw);
        return false;
    }
    FCurrentRowId = sqlite3_column_int64(raw, 0);
    int col = 1;
    for (std::size_t i = 0; i < ARecord.size(); ++i)
        if (i >= 64 || (slots >> i) & 1)
            ReadValue(raw, col++, ARecord[i]);
    sqlite3_reset(raw);
    FHasCurrent = true;
    FWindowValid = false;
    FWindowStart = 0;
    return true;
}

void TTableEngine::LoadRecord(std::vector<TFieldData>& ARecord)
{
    if (!FByRowId)
        FByRowId = FConnection.Prepare("SELECT " + SelectList() + " FROM " + QuoteIdent(FTable) + " WHERE " + FRowId +
                                       " = ?1");
    FByRowId.Reset();
    FByRowId.BindInt(1, FCurrentRowId);
    const int rc = sqlite3_step(FByRowId.Get());
    if (rc == SQLITE_ROW) {
        TRow row;
        ReadRow(FByRowId.Get(), row);
        ARecord = std::move(row.Values);
    } else {
        // The record went since it was found: it reads as blank.
        for (TFieldData& value : ARecord)
            value = std::monostate{};
    }
    FByRowId.Reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        FConnection.Fail("Cannot read table " + Quoted(FTable));
}

// ---------------------------------------------------------------------------
// Writes

void TTableEngine::WriteTransaction(const std::function<void()>& AWork)
{
    sqlite3* db = FConnection.Db();
    if (sqlite3_get_autocommit(db)) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            FConnection.Fail("Cannot write to table " + Quoted(FTable));
        try {
            AWork();
            FConnection.Exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } else {
        // Inside a read batch: a savepoint nests in its transaction.
        FConnection.Exec("SAVEPOINT vcl_post");
        try {
            AWork();
            FConnection.Exec("RELEASE vcl_post");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK TO vcl_post", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE vcl_post", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void TTableEngine::Post(bool AInserting, const std::vector<TFieldData>& AValues, const std::vector<bool>& AChanged,
                        std::vector<TFieldData>& ARecord)
{
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < AValues.size(); ++i)
        if (AChanged[i])
            slots.push_back(i);
    const auto columnName = [&](std::size_t ASlot) {
        return QuoteIdent(FColumns[static_cast<std::size_t>(FSlotColumns[ASlot] - 1)].Name);
    };
    const int recNo = !AInserting && FWindowValid && FWindowStart > 0 ? FWindowStart + static_cast<int>(FPos) : 0;
    std::int64_t rowId = FCurrentRowId;
    WriteTransaction([&] {
        std::string sql;
        if (AInserting) {
            if (slots.empty()) {
                sql = "INSERT INTO " + QuoteIdent(FTable) + " DEFAULT VALUES";
            } else {
                std::string names, params;
                for (std::size_t k = 0; k < slots.size(); ++k) {
                    names += (k ? ", " : "") + columnName(slots[k]);
                    params += (k ? ", ?" : "?") + std::to_string(k + 1);
                }
                sql = "INSERT INTO " + QuoteIdent(FTable) + " (" + names + ") VALUES (" + params + ")";
            }
        } else {
            std::string sets;
            for (std::size_t k = 0; k < slots.size(); ++k)
                sets += (k ? ", " : "") + columnName(slots[k]) + " = ?" + std::to_string(k + 1);
            sql = "UPDATE " + QuoteIdent(FTable) + " SET " + sets + " WHERE " + FRowId + " = ?" +
                  std::to_string(slots.size() + 1);
        }
        TStatement stmt = FConnection.Prepare(sql);
        for (std::size_t k = 0; k < slots.size(); ++k)
            stmt.Bind(static_cast<int>(k) + 1, AValues[slots[k]]);
        if (!AInserting)
            stmt.BindInt(static_cast<int>(slots.size()) + 1, rowId);
        if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
            FConnection.Fail(AInserting ? "Cannot add the record to table " + Quoted(FTable)
                                        : "Cannot change the record of table " + Quoted(FTable));
        if (AInserting)
            rowId = sqlite3_last_insert_rowid(FConnection.Db());
        else if (sqlite3_changes(FConnection.Db()) == 0)
            throw EDatabaseError("The record of table " + Quoted(FTable) + " no longer exists (" + Path() + ")");
    });
    // Re-read what was written (defaults, affinity).
    Forget();
    FCurrentRowId = rowId;
    if (Fetch(TDirection::Forward, rowId, 0, kWindowRows) == 0) {
        Last(ARecord);
        return;
    }
    FPos = 0;
    FWindowStart = recNo;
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
    WriteTransaction([&] {
        TStatement stmt = FConnection.Prepare("DELETE FROM " + QuoteIdent(FTable) + " WHERE " + FRowId + " = ?1");
        stmt.BindInt(1, rowId);
        if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
            FConnection.Fail("Cannot delete the record of table " + Quoted(FTable));
    });
    Forget();
    FHasCurrent = false;
    FWindowValid = false;
    if (rowId < std::numeric_limits<std::int64_t>::max() && Fetch(TDirection::Forward, rowId + 1, 0, kWindowRows) > 0) {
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

// ---------------------------------------------------------------------------
// Read batches

void TTableEngine::BeginRead()
{
    if (FReadDepth == 0 && sqlite3_get_autocommit(FConnection.Db())) {
        // The read lock is taken here, not at the first read: a file that
        // another connection keeps locked past the busy timeout fails the
        // batch once instead of each of its reads.
        FConnection.Exec("BEGIN");
        TStatement probe = FConnection.Prepare("PRAGMA schema_version");
        if (sqlite3_step(probe.Get()) != SQLITE_ROW) {
            try {
                FConnection.Fail("Cannot read table " + Quoted(FTable));
            } catch (const EDatabaseError&) {
                probe = TStatement();
                sqlite3_exec(FConnection.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
    }
    ++FReadDepth;
}

void TTableEngine::EndRead() noexcept
{
    if (FReadDepth == 0 || --FReadDepth > 0)
        return;
    sqlite3* db = FConnection.Db();
    if (!sqlite3_get_autocommit(db) && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TTableEngine::StartTransaction() { FConnection.Exec("BEGIN IMMEDIATE"); }

void TTableEngine::Commit() { FConnection.Exec("COMMIT"); }

void TTableEngine::Rollback() noexcept
{
    sqlite3_exec(FConnection.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    Forget();
}

// ---------------------------------------------------------------------------
// Creating a table

void CreateSqliteTable(const TOpenParams& AParams, const TTableDef& ADef)
{
    const std::string& path = AParams.Path;
    struct stat info {};
    const std::string folder = AParams.Folder.empty() ? std::string(".") : AParams.Folder;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw EDatabaseError("Database folder " + Quoted(AParams.Folder.empty() ? folder : AParams.Folder) +
                             " does not exist (creating " + path + ")");
    // The file is made here, exclusively: an existing one (or a link) is
    // never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            throw EDatabaseError(path + " already exists; it is not overwritten");
        throw EDatabaseError("Cannot create " + path + ": " + std::strerror(errno));
    }
    ::close(fd);
    try {
        const TConnection connection(path, AParams.Folder, false);
        std::string columns;
        for (const TFieldDef& field : ADef.Fields) {
            std::string type;
            switch (field.DataType) {
            case ftString: type = "CHAR(" + std::to_string(field.Size) + ")"; break;
            case ftInteger: type = "INTEGER"; break;
            case ftFloat: type = "REAL"; break;
            case ftBoolean: type = "BOOLEAN"; break;
            case ftUnknown: break;
            }
            columns += (columns.empty() ? "" : ", ") + QuoteIdent(field.Name) + " " + type;
        }
        std::vector<std::string> statements{"BEGIN IMMEDIATE",
                                            "CREATE TABLE " + QuoteIdent(ADef.Name) + " (" + columns + ")"};
        for (const TIndexDef& index : ADef.Indexes) {
            std::string keys;
            for (const std::string& key : index.Fields)
                keys += (keys.empty() ? "" : ", ") + QuoteIdent(key);
            statements.push_back("CREATE INDEX " + QuoteIdent(index.Name) + " ON " + QuoteIdent(ADef.Name) + " (" +
                                 keys + ")");
        }
        statements.emplace_back("COMMIT");
        for (const std::string& sql : statements) {
            TStatement stmt = connection.Prepare(sql);
            if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
                connection.Fail("Cannot create table " + Quoted(ADef.Name));
        }
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

}  // namespace vcl::detail
