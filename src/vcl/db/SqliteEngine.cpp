// The SQLite engine behind TTable.
//
//   helpers        quoting, declared types, statements
//   TConnection    opening a file safely
//   TSqliteTable   schema checks, key search, rows by rowid, writes,
//                  batched lookups, change stamps
//
// NOTE: every SQL text here is built from fixed words, quoted identifiers
// (QuoteIdent) and integers this code formats; every value is bound.
#include "vcl/db/SqliteEngine_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <cerrno>
#include <cstring>

namespace vcl::detail {

namespace {

// The page cache grows up to the file's size, to this many KiB at most.
constexpr std::int64_t kMaxCacheKiB = 256 * 1024;
constexpr int kBusyTimeoutMs = 5000;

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

// A first read, which takes the file's read lock in a transaction (and
// fails on a file that is no database). Not a pragma: SQLite prepares a
// pragma anew at every run.
constexpr const char* kProbeSql = "SELECT 1 FROM sqlite_schema LIMIT 1";

// A name as SQLite compares names: ASCII letters folded.
std::string FoldedName(std::string_view AName)
{
    std::string folded(AName);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The file's size and modification time (nanoseconds).
void FileStampOf(const struct stat& AInfo, std::int64_t& ASize, std::int64_t& AModified)
{
    ASize = static_cast<std::int64_t>(AInfo.st_size);
    AModified = static_cast<std::int64_t>(AInfo.st_mtim.tv_sec) * 1'000'000'000 + AInfo.st_mtim.tv_nsec;
}

}  // namespace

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
        Release();
        FStmt = AOther.FStmt;
        FInUse = AOther.FInUse;
        AOther.FStmt = nullptr;
        AOther.FInUse = nullptr;
    }
    return *this;
}

void TStatement::Release() noexcept
{
    if (FInUse) {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
        *FInUse = false;
    } else {
        sqlite3_finalize(FStmt);
    }
    FStmt = nullptr;
    FInUse = nullptr;
}

void TStatement::BindText(int AIndex, std::string_view AText)
{
    // The text outlives the step: callers bind, step and reset in one go.
    // An empty view may point nowhere; it is still an empty text, not NULL.
    sqlite3_bind_text64(FStmt, AIndex, AText.data() ? AText.data() : "", AText.size(), SQLITE_STATIC, SQLITE_UTF8);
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
// The key list

namespace {

// A table-valued function of every connection, vcl_key_list(list): the
// keys of a batched lookup, one row (id, key) each, for a list bound to
// its argument as a pointer. One statement joins any number of keys with
// an index through it, where an IN list would first be copied into an
// index of SQLite's own, and no SQL text grows with the keys.
constexpr const char* kKeyListName = "vcl_key_list";
constexpr const char* kKeyListPointer = "vcl_key_list";  // the bound pointer's type

// What the pointer points to: keys AIds of AKeys, in that order.
struct TKeyList {
    const TKeyTable* Keys = nullptr;
    const std::vector<std::uint32_t>* Ids = nullptr;
};

struct TKeyListCursor {
    sqlite3_vtab_cursor Base;  // first: SQLite sees this
    const TKeyList* List = nullptr;
    std::size_t Row = 0;
};

int KeyListConnect(sqlite3* ADb, void*, int, const char* const*, sqlite3_vtab** AVtab, char**)
{
    const int rc = sqlite3_declare_vtab(ADb, "CREATE TABLE x(id INTEGER, key TEXT, list HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    // Never from a file's own schema code (views, triggers).
    sqlite3_vtab_config(ADb, SQLITE_VTAB_DIRECTONLY);
    *AVtab = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*AVtab)
        return SQLITE_NOMEM;
    std::memset(*AVtab, 0, sizeof(sqlite3_vtab));
    return SQLITE_OK;
}

int KeyListDisconnect(sqlite3_vtab* AVtab)
{
    sqlite3_free(AVtab);
    return SQLITE_OK;
}

int KeyListBestIndex(sqlite3_vtab*, sqlite3_index_info* AInfo)
{
    // Only with its list given.
    for (int i = 0; i < AInfo->nConstraint; ++i) {
        const auto& constraint = AInfo->aConstraint[i];
        if (constraint.iColumn == 2 && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ && constraint.usable) {
            AInfo->aConstraintUsage[i].argvIndex = 1;
            AInfo->aConstraintUsage[i].omit = 1;
            AInfo->estimatedCost = 1000;
            AInfo->estimatedRows = 1000;
            return SQLITE_OK;
        }
    }
    return SQLITE_CONSTRAINT;
}

int KeyListOpen(sqlite3_vtab*, sqlite3_vtab_cursor** ACursor)
{
    auto* cursor = static_cast<TKeyListCursor*>(sqlite3_malloc(sizeof(TKeyListCursor)));
    if (!cursor)
        return SQLITE_NOMEM;
    *cursor = TKeyListCursor{};
    *ACursor = &cursor->Base;
    return SQLITE_OK;
}

int KeyListClose(sqlite3_vtab_cursor* ACursor)
{
    sqlite3_free(ACursor);
    return SQLITE_OK;
}

TKeyListCursor& Cursor(sqlite3_vtab_cursor* ACursor) { return *reinterpret_cast<TKeyListCursor*>(ACursor); }

int KeyListFilter(sqlite3_vtab_cursor* ACursor, int, const char*, int AArgc, sqlite3_value** AArgv)
{
    TKeyListCursor& cursor = Cursor(ACursor);
    cursor.List = AArgc > 0 ? static_cast<const TKeyList*>(sqlite3_value_pointer(AArgv[0], kKeyListPointer)) : nullptr;
    cursor.Row = 0;
    return SQLITE_OK;
}

int KeyListNext(sqlite3_vtab_cursor* ACursor)
{
    ++Cursor(ACursor).Row;
    return SQLITE_OK;
}

int KeyListEof(sqlite3_vtab_cursor* ACursor)
{
    const TKeyListCursor& cursor = Cursor(ACursor);
    return !cursor.List || cursor.Row >= cursor.List->Ids->size();
}

int KeyListColumn(sqlite3_vtab_cursor* ACursor, sqlite3_context* AContext, int AColumn)
{
    const TKeyListCursor& cursor = Cursor(ACursor);
    const std::uint32_t id = (*cursor.List->Ids)[cursor.Row];
    if (AColumn == 0) {
        sqlite3_result_int64(AContext, id);
    } else if (AColumn == 1) {
        const std::string_view key = cursor.List->Keys->Key(id);
        // The key outlives the statement's step: no copy.
        sqlite3_result_text64(AContext, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
        sqlite3_result_null(AContext);
    }
    return SQLITE_OK;
}

int KeyListRowid(sqlite3_vtab_cursor* ACursor, sqlite3_int64* ARowid)
{
    *ARowid = static_cast<sqlite3_int64>(Cursor(ACursor).Row);
    return SQLITE_OK;
}

// Eponymous only (no xCreate): it exists in every connection, and no
// statement can make a table of it.
sqlite3_module MakeKeyListModule()
{
    sqlite3_module module{};
    module.xConnect = KeyListConnect;
    module.xBestIndex = KeyListBestIndex;
    module.xDisconnect = KeyListDisconnect;
    module.xOpen = KeyListOpen;
    module.xClose = KeyListClose;
    module.xFilter = KeyListFilter;
    module.xNext = KeyListNext;
    module.xEof = KeyListEof;
    module.xColumn = KeyListColumn;
    module.xRowid = KeyListRowid;
    return module;
}

const sqlite3_module kKeyListModule = MakeKeyListModule();

}  // namespace

// ---------------------------------------------------------------------------
// TConnection

TConnection::TConnection(const std::string& APath, const std::string& AFolder, bool AReadOnly)
    : FPath(APath), FReadOnly(AReadOnly), FOwner(getpid())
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
    FFileId[0] = static_cast<std::uint64_t>(info.st_dev);
    FFileId[1] = static_cast<std::uint64_t>(info.st_ino);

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
    if (sqlite3_create_module_v2(FDb, kKeyListName, &kKeyListModule, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(FDb);
        FDb = nullptr;
        throw EDatabaseError("Cannot configure the connection to " + APath);
    }
    // Checks each page's cell sizes as it is read: a damaged file gives an
    // error instead of reading out of bounds.
    sqlite3_exec(FDb, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
}

TConnection::~TConnection()
{
    for (auto& entry : FCache)
        sqlite3_finalize(entry.second->Stmt);
    sqlite3_close_v2(FDb);
}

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

TSchemaFacts* TConnection::SchemaFacts()
{
    if (sqlite3_get_autocommit(FDb))
        return nullptr;
    // Changes with every commit to the file, this connection's or anyone
    // else's, as seen when the lock was taken.
    unsigned version = 0;
    if (sqlite3_file_control(FDb, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return nullptr;
    if (!FFactsKnown || version != FFactsVersion) {
        FFacts = TSchemaFacts{};
        FFactsKnown = true;
        FFactsVersion = version;
    }
    return &FFacts;
}

void TConnection::SetCacheKiB(std::int64_t AKiB)
{
    if (AKiB == FCacheKiB)
        return;
    Exec("PRAGMA cache_size = -" + std::to_string(AKiB));
    FCacheKiB = AKiB;
}

void TConnection::ReleaseCache()
{
    sqlite3_db_release_memory(FDb);
    FCacheHeld = false;
}

TStatement TConnection::Prepare(std::string_view ASql) const
{
    // Statements kept per connection: a text prepared before is lent again.
    constexpr std::size_t kMaxCached = 64;
    const auto cached = FCache.find(std::string(ASql));
    if (cached != FCache.end() && !cached->second->InUse) {
        cached->second->InUse = true;
        return TStatement(cached->second->Stmt, &cached->second->InUse);
    }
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
    if (cached != FCache.end() || FCache.size() >= kMaxCached)
        return result;
    // Kept: the statement is the cache's from now on.
    auto entry = std::make_unique<TCached>();
    entry->Stmt = stmt;
    entry->InUse = true;
    bool* inUse = &entry->InUse;
    FCache.emplace(std::string(ASql), std::move(entry));
    result.Detach();
    return TStatement(stmt, inUse);
}

// ---------------------------------------------------------------------------
// The pool

namespace {

struct TIdleConnection {
    std::unique_ptr<TConnection> Connection;
    std::chrono::steady_clock::time_point Since;
};

// NOTE: a page cache is heap memory of the process, up to kMaxCacheKiB
// for each connection: a pool that kept the caches of every file it saw
// could hold gigabytes, and the heap, full of pages, would strew what the
// program allocates afterwards among them. So the idle connections keep
// the cache of the file used last: when a connection to one file is taken
// (opened or from the pool), the idle ones to other files give theirs
// back, and their next opening reads its pages again as it needs them
// (mostly from the system's file cache).
constexpr std::size_t kPoolSize = 8;
constexpr auto kIdleLimit = std::chrono::seconds(60);

std::mutex& PoolMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<TIdleConnection>& Pool()
{
    static std::vector<TIdleConnection> pool;
    return pool;
}

}  // namespace

void TConnectionReturn::operator()(TConnection* AConnection) const noexcept
{
    std::unique_ptr<TConnection> connection(AConnection);
    // Only a connection at rest, with no transaction and no statement
    // running, goes back.
    sqlite3* db = connection->Db();
    bool idle = connection->Poolable() && connection->Owner() == getpid() && sqlite3_get_autocommit(db) != 0;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); idle && stmt; stmt = sqlite3_next_stmt(db, stmt))
        idle = sqlite3_stmt_busy(stmt) == 0;
    if (!idle)
        return;
    // The file as this connection leaves it: another writer that changes
    // it without SQLite (a copy over it) is noticed at the next opening.
    struct stat info {};
    if (::lstat(connection->Path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::int64_t size = 0, modified = 0;
    FileStampOf(info, size, modified);
    connection->SetFileStamp(size, modified);
    connection->SetCacheHeld();
    try {
        const std::lock_guard<std::mutex> lock(PoolMutex());
        std::vector<TIdleConnection>& pool = Pool();
        if (pool.size() >= kPoolSize)
            pool.erase(pool.begin());  // the longest idle
        pool.push_back({std::move(connection), std::chrono::steady_clock::now()});
    } catch (...) {
        // No room: it is closed.
    }
}

TConnectionLease AcquireConnection(const std::string& APath, const std::string& AFolder, bool AReadOnly)
{
    // The file as it is now: a pooled connection serves only the same file.
    struct stat info {};
    if (::lstat(APath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        std::int64_t size = 0, modified = 0;
        FileStampOf(info, size, modified);
        std::unique_ptr<TConnection> found;
        std::vector<std::unique_ptr<TConnection>> stale;
        {
            const std::lock_guard<std::mutex> lock(PoolMutex());
            std::vector<TIdleConnection>& pool = Pool();
            const auto now = std::chrono::steady_clock::now();
            for (auto it = pool.begin(); it != pool.end();) {
                TConnection& connection = *it->Connection;
                if (connection.Owner() != getpid() || now - it->Since > kIdleLimit) {
                    stale.push_back(std::move(it->Connection));
                    it = pool.erase(it);
                } else if (connection.Path() == APath && connection.ReadOnly() == AReadOnly &&
                           (connection.FileId()[0] != static_cast<std::uint64_t>(info.st_dev) ||
                            connection.FileId()[1] != static_cast<std::uint64_t>(info.st_ino) ||
                            connection.FileStamp()[0] != size || connection.FileStamp()[1] != modified)) {
                    // The file was replaced, or written since without SQLite.
                    stale.push_back(std::move(it->Connection));
                    it = pool.erase(it);
                } else if (!found && connection.Path() == APath && connection.ReadOnly() == AReadOnly) {
                    found = std::move(it->Connection);
                    it = pool.erase(it);
                } else {
                    // An idle connection to another file keeps no page
                    // cache once this one is used (see kPoolSize).
                    if (connection.Path() != APath && connection.CacheHeld())
                        connection.ReleaseCache();
                    ++it;
                }
            }
        }
        // A connection another process made (before a fork) is not closed
        // here: its locks and files are that process's.
        for (std::unique_ptr<TConnection>& connection : stale)
            if (connection && connection->Owner() != getpid())
                (void)connection.release();
        if (found)
            return TConnectionLease(found.release());
    }
    return TConnectionLease(new TConnection(APath, AFolder, AReadOnly));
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
// TSqliteTable: opening

TSqliteTable::TSqliteTable(const TOpenParams& AParams)
    : FConnectionLease(AcquireConnection(AParams.Path, AParams.Folder, AParams.ReadOnly)),
      FConnection(*FConnectionLease),
      FExclusive(AParams.Exclusive),
      FReadOnly(AParams.ReadOnly)
{
    // An exclusive opening keeps its locks until the connection closes.
    if (FExclusive)
        FConnection.SetPoolable(false);
    sqlite3* db = FConnection.Db();
    const std::string& path = FConnection.Path();
    // The opening reads in one read transaction (EndOpening ends it): the
    // file is locked and checked once, not once per statement.
    FConnection.Exec("BEGIN");
    FOpening = true;
    FLocation = path;
    {
        TStatement probe = FConnection.Prepare(kProbeSql);
        const int rc = sqlite3_step(probe.Get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            FConnection.Fail("Cannot read the list of tables");
    }
    struct stat file {};
    const bool statted = ::stat(path.c_str(), &file) == 0;
    if (statted) {
        FFileId[0] = static_cast<std::uint64_t>(file.st_dev);
        FFileId[1] = static_cast<std::uint64_t>(file.st_ino);
    }

    // The table, by the name SQLite itself would resolve (ASCII case
    // folded), and its columns: as this connection read them before while
    // the file is unchanged, else from the schema.
    TSchemaFacts* facts = FConnection.SchemaFacts();
    const std::string tableKey = FoldedName(AParams.Table);
    const TSchemaFacts::TTableFacts* known = nullptr;
    if (facts)
        if (const auto found = facts->Tables.find(tableKey); found != facts->Tables.end())
            known = &found->second;
    if (known) {
        FTable = known->Name;
        FColumns = known->Columns;
        FRowId = known->RowId;
    } else {
        {
            TStatement find =
                FConnection.Prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
            find.BindText(1, AParams.Table);
            const int rc = sqlite3_step(find.Get());
            if (rc == SQLITE_ROW)
                FTable = ColumnText(find.Get(), 0);
            else if (rc != SQLITE_DONE)
                FConnection.Fail("Cannot read the list of tables");
        }
        if (FTable.empty())
            throw EDatabaseError("Table " + Quoted(AParams.Table) + " not found in " + path);
        // The columns, in order, with their declared types, from a
        // statement made now: one kept from before could show an older
        // schema.
        {
            sqlite3_stmt* all = nullptr;
            const std::string sql = "SELECT * FROM " + QuoteIdent(FTable);
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &all, nullptr) != SQLITE_OK) {
                sqlite3_finalize(all);
                FConnection.Fail("Cannot read the columns of table " + Quoted(FTable));
            }
            for (int i = 0, n = sqlite3_column_count(all); i < n; ++i) {
                const char* name = sqlite3_column_name(all, i);
                const char* type = sqlite3_column_decltype(all, i);
                FColumns.push_back(ColumnDef(name ? name : "", type ? type : ""));
            }
            sqlite3_finalize(all);
        }
        // A name for the rowid that no column shadows; a table without one
        // cannot be browsed.
        for (const char* alias : {"rowid", "_rowid_", "oid"}) {
            if (std::none_of(FColumns.begin(), FColumns.end(),
                             [&](const TFieldDef& c) { return SameText(c.Name, alias); })) {
                FRowId = alias;
                break;
            }
        }
        {
            sqlite3_stmt* probe = nullptr;
            const std::string sql =
                "SELECT " + (FRowId.empty() ? std::string("rowid") : FRowId) + " FROM " + QuoteIdent(FTable);
            const int rc = FRowId.empty() ? SQLITE_ERROR : sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr);
            sqlite3_finalize(probe);
            if (rc != SQLITE_OK)
                throw EDatabaseError("Table " + Quoted(FTable) + " in " + path + " has no row numbers (rowid)");
        }
        if (facts)
            facts->Tables[tableKey] = {FTable, FColumns, FRowId, -1};
    }

    if (!AParams.Index.empty()) {
        std::string owner;
        if (!FindIndex(AParams.Index, FIndex, owner))
            throw EDatabaseError("Index " + Quoted(AParams.Index) + " not found in " + path);
        if (!SameText(owner, FTable))
            throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " belongs to table " + Quoted(owner) +
                                 ", not to " + Quoted(FTable));
        IndexColumns(FIndex, FKeyColumns, FKeyCollations);
        if (FKeyColumns.empty())
            throw EDatabaseError("Index " + Quoted(FIndex) + " in " + path + " has no key columns");
    }

    // A page cache as large as the file (up to a limit): after the first
    // reads, searches and scrolling touch no disk.
    if (statted)
        FConnection.SetCacheKiB(std::min<std::int64_t>(file.st_size / 1024 + 64, kMaxCacheKiB));
}

bool TSqliteTable::FindIndex(const std::string& AIndex, std::string& AName, std::string& AOwner)
{
    TSchemaFacts* facts = FConnection.SchemaFacts();
    const std::string key = FoldedName(AIndex);
    if (facts)
        if (const auto known = facts->Indexes.find(key); known != facts->Indexes.end()) {
            AName = known->second.Name;
            AOwner = known->second.Owner;
            return true;
        }
    TStatement find =
        FConnection.Prepare("SELECT name, tbl_name FROM sqlite_schema WHERE type = 'index' AND name = ?1 COLLATE NOCASE");
    find.BindText(1, AIndex);
    const int rc = sqlite3_step(find.Get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        FConnection.Fail("Cannot read the list of indexes");
    if (rc == SQLITE_DONE)
        return false;
    AName = ColumnText(find.Get(), 0);
    AOwner = ColumnText(find.Get(), 1);
    if (facts) {
        TSchemaFacts::TIndexFacts& index = facts->Indexes[key];
        index.Name = AName;
        index.Owner = AOwner;
    }
    return true;
}

void TSqliteTable::IndexColumns(const std::string& AName, std::vector<int>& AColumns,
                                std::vector<std::string>& ACollations)
{
    TSchemaFacts* facts = FConnection.SchemaFacts();
    TSchemaFacts::TIndexFacts* known = nullptr;
    if (facts)
        if (const auto found = facts->Indexes.find(FoldedName(AName)); found != facts->Indexes.end())
            known = &found->second;
    if (known && known->KeysKnown) {
        AColumns = known->KeyColumns;
        ACollations = known->KeyCollations;
        return;
    }
    ReadIndexColumns(AName, AColumns, ACollations);
    if (known) {
        known->KeyColumns = AColumns;
        known->KeyCollations = ACollations;
        known->KeysKnown = true;
    }
}

void TSqliteTable::ReadIndexColumns(const std::string& AIndex, std::vector<int>& AColumns,
                                    std::vector<std::string>& ACollations)
{
    const std::string& path = FLocation;
    // NOTE: pragma arguments are names, so they go in as quoted
    // identifiers; the table-valued forms cost several times more.
    TStatement list = FConnection.Prepare("PRAGMA index_list(" + QuoteIdent(FTable) + ")");
    int rc;
    while ((rc = sqlite3_step(list.Get())) == SQLITE_ROW)
        if (ColumnText(list.Get(), 1) == AIndex && sqlite3_column_int(list.Get(), 4) != 0)
            throw EIndexUnusable("Index " + Quoted(AIndex) + " in " + path + " covers only part of the table");
    if (rc != SQLITE_DONE)
        FConnection.Fail("Cannot read the indexes of table " + Quoted(FTable));
    // Columns: seqno, cid, name, desc, coll, key.
    TStatement keys = FConnection.Prepare("PRAGMA index_xinfo(" + QuoteIdent(AIndex) + ")");
    while ((rc = sqlite3_step(keys.Get())) == SQLITE_ROW) {
        if (sqlite3_column_int(keys.Get(), 5) == 0)
            continue;
        if (sqlite3_column_int(keys.Get(), 1) < 0)
            throw EIndexUnusable("Index " + Quoted(AIndex) + " in " + path + " has a key that is no column");
        const std::string name = ColumnText(keys.Get(), 2);
        const auto column = std::find_if(FColumns.begin(), FColumns.end(),
                                         [&](const TFieldDef& c) { return SameText(c.Name, name); });
        if (column == FColumns.end())
            throw EIndexUnusable("Index " + Quoted(AIndex) + " in " + path + " names the unknown column " +
                                 Quoted(name));
        AColumns.push_back(static_cast<int>(column - FColumns.begin()));
        ACollations.push_back(ColumnText(keys.Get(), 4));
    }
    if (rc != SQLITE_DONE)
        FConnection.Fail("Cannot read the key of index " + Quoted(AIndex));
}

void TSqliteTable::EndOpening()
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
            throw EDatabaseError("Table " + Quoted(FTable) + " in " + FLocation +
                                 " is in use and cannot be opened exclusively");
        FConnection.Exec("COMMIT");
    }
}

std::vector<std::string> TSqliteTable::IndexNames()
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

std::string TSqliteTable::SelectList() const
{
    std::string list = FRowId;
    for (int column : FSlotColumns)
        list += ", " + QuoteIdent(FColumns[static_cast<std::size_t>(column - 1)].Name);
    return list;
}

void TSqliteTable::Prepare(const std::vector<int>& ASlotColumns, const std::vector<int>& AKeySlots)
{
    FSlotColumns = ASlotColumns;
    FKeySlots = AKeySlots;
    const std::string select = "SELECT " + SelectList() + " FROM " + QuoteIdent(FTable);
    FForward = FConnection.Prepare(select + " WHERE " + FRowId + " >= ?1 ORDER BY " + FRowId + " LIMIT ?2 OFFSET ?3");
    FBackward =
        FConnection.Prepare(select + " WHERE " + FRowId + " <= ?1 ORDER BY " + FRowId + " DESC LIMIT ?2 OFFSET ?3");
    FAllSlots = SlotMaskOf(FSlotColumns.size());
    // The search a run uses first, prepared now so that a faulty index
    // fails the opening.
    if (!FKeyColumns.empty())
        KeySearch(1, FAllSlots);
}

TStatement& TSqliteTable::KeySearch(std::size_t AKeyCount, std::uint64_t ASlots)
{
    for (TKeySearch& search : FKeySearches)
        if (search.KeyCount == AKeyCount && search.Slots == ASlots)
            return search.Stmt;
    // Compares as the index does (its collation), through that index, and
    // reads the rowid and the slots asked for.
    std::string sql = "SELECT " + FRowId;
    for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
        if (InSlotMask(ASlots, i))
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

void TSqliteTable::ReadRow(sqlite3_stmt* AStmt, TRow& ARow) const
{
    ARow.RowId = sqlite3_column_int64(AStmt, 0);
    ARow.Values.resize(FSlotColumns.size());
    for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
        ReadValue(AStmt, static_cast<int>(i) + 1, ARow.Values[i]);
}

void TSqliteTable::FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit,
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

bool TSqliteTable::GotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots,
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
    std::uint64_t slots = FSlotColumns.size() >= SlotMaskWidth ? FAllSlots : ASlots & FAllSlots;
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
    FoundRecord(sqlite3_column_int64(raw, 0));
    int col = 1;
    for (std::size_t i = 0; i < ARecord.size(); ++i)
        if (InSlotMask(slots, i))
            ReadValue(raw, col++, ARecord[i]);
    sqlite3_reset(raw);
    return true;
}

void TSqliteTable::LoadRecord(std::vector<TFieldData>& ARecord)
{
    if (!FByRowId)
        FByRowId = FConnection.Prepare("SELECT " + SelectList() + " FROM " + QuoteIdent(FTable) + " WHERE " + FRowId +
                                       " = ?1");
    FByRowId.Reset();
    FByRowId.BindInt(1, CurrentRowId());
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

std::int64_t TSqliteTable::CountRows(TCountRange ARange, std::int64_t ARowId)
{
    TStatement& stmt = ARange == TCountRange::Before  ? FCountBefore
                       : ARange == TCountRange::After ? FCountAfter
                                                      : FCountAll;
    if (!stmt) {
        std::string sql = "SELECT count(*) FROM " + QuoteIdent(FTable);
        if (ARange != TCountRange::All)
            sql += " WHERE " + FRowId + (ARange == TCountRange::Before ? " < ?1" : " > ?1");
        stmt = FConnection.Prepare(sql);
    }
    stmt.Reset();
    if (ARange != TCountRange::All)
        stmt.BindInt(1, ARowId);
    const int rc = sqlite3_step(stmt.Get());
    const std::int64_t count = rc == SQLITE_ROW ? sqlite3_column_int64(stmt.Get(), 0) : 0;
    stmt.Reset();
    if (rc != SQLITE_ROW)
        FConnection.Fail("Cannot count the records of table " + Quoted(FTable));
    return count;
}

std::string TSqliteTable::RangeSql() const
{
    // NOTE: one aggregate per query: SQLite reads min() or max() of the
    // rowid from the end of the tree only when it is alone; both in one
    // query scan the whole table.
    const std::string table = QuoteIdent(FTable);
    return "SELECT (SELECT min(" + FRowId + ") FROM " + table + "), (SELECT max(" + FRowId + ") FROM " + table + ")";
}

bool TSqliteTable::DenseKeys(int ACount, std::int64_t& AMin)
{
    if (!FRange)
        FRange = FConnection.Prepare(RangeSql());
    FRange.Reset();
    bool dense = false;
    if (sqlite3_step(FRange.Get()) == SQLITE_ROW) {
        AMin = sqlite3_column_int64(FRange.Get(), 0);
        dense = sqlite3_column_int64(FRange.Get(), 1) - AMin + 1 == ACount;
    }
    FRange.Reset();
    return dense;
}

// ---------------------------------------------------------------------------
// Writes

void TSqliteTable::WriteTransaction(const std::function<void()>& AWork)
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

std::int64_t TSqliteTable::WriteRecord(bool AInserting, const std::vector<TFieldData>& AValues,
                                       const std::vector<bool>& AChanged, std::int64_t ARowId)
{
    const std::vector<TChangedSlot> slots = ChangedSlots(AChanged);
    std::int64_t rowId = ARowId;
    WriteTransaction([&] {
        std::string sql;
        if (AInserting) {
            if (slots.empty()) {
                sql = "INSERT INTO " + QuoteIdent(FTable) + " DEFAULT VALUES";
            } else {
                std::string names, params;
                for (std::size_t k = 0; k < slots.size(); ++k) {
                    names += (k ? ", " : "") + slots[k].Column;
                    params += (k ? ", ?" : "?") + std::to_string(k + 1);
                }
                sql = "INSERT INTO " + QuoteIdent(FTable) + " (" + names + ") VALUES (" + params + ")";
            }
        } else {
            std::string sets;
            for (std::size_t k = 0; k < slots.size(); ++k)
                sets += (k ? ", " : "") + slots[k].Column + " = ?" + std::to_string(k + 1);
            sql = "UPDATE " + QuoteIdent(FTable) + " SET " + sets + " WHERE " + FRowId + " = ?" +
                  std::to_string(slots.size() + 1);
        }
        TStatement stmt = FConnection.Prepare(sql);
        for (std::size_t k = 0; k < slots.size(); ++k)
            stmt.Bind(static_cast<int>(k) + 1, AValues[slots[k].Slot]);
        if (!AInserting)
            stmt.BindInt(static_cast<int>(slots.size()) + 1, rowId);
        if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
            FConnection.Fail(AInserting ? "Cannot add the record to table " + Quoted(FTable)
                                        : "Cannot change the record of table " + Quoted(FTable));
        if (AInserting)
            rowId = sqlite3_last_insert_rowid(FConnection.Db());
        else if (sqlite3_changes(FConnection.Db()) == 0)
            throw EDatabaseError("The record of table " + Quoted(FTable) + " no longer exists (" + FLocation + ")");
    });
    return rowId;
}

void TSqliteTable::DeleteRecord(std::int64_t ARowId)
{
    WriteTransaction([&] {
        TStatement stmt = FConnection.Prepare("DELETE FROM " + QuoteIdent(FTable) + " WHERE " + FRowId + " = ?1");
        stmt.BindInt(1, ARowId);
        if (sqlite3_step(stmt.Get()) != SQLITE_DONE)
            FConnection.Fail("Cannot delete the record of table " + Quoted(FTable));
    });
}

// ---------------------------------------------------------------------------
// Read batches

void TSqliteTable::BeginRead()
{
    if (FReadDepth == 0 && sqlite3_get_autocommit(FConnection.Db())) {
        // The read lock is taken here, not at the first read: a file that
        // another connection keeps locked past the busy timeout fails the
        // batch once instead of each of its reads.
        FConnection.Exec("BEGIN");
        TStatement probe = FConnection.Prepare(kProbeSql);
        if (const int rc = sqlite3_step(probe.Get()); rc != SQLITE_ROW && rc != SQLITE_DONE) {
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

void TSqliteTable::EndRead() noexcept
{
    if (FReadDepth == 0 || --FReadDepth > 0)
        return;
    sqlite3* db = FConnection.Db();
    if (!sqlite3_get_autocommit(db) && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTable::StartTransaction() { FConnection.Exec("BEGIN IMMEDIATE"); }

void TSqliteTable::Commit() { FConnection.Exec("COMMIT"); }

void TSqliteTable::Rollback() noexcept
{
    sqlite3_exec(FConnection.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    Forget();
}

// ---------------------------------------------------------------------------
// Batched lookups and change stamps

const TSqliteTable::TIndexKey& TSqliteTable::IndexKey(const std::string& AIndex)
{
    if (const auto known = FIndexKeys.find(AIndex); known != FIndexKeys.end())
        return known->second;
    std::string name, owner;
    if (!FindIndex(AIndex, name, owner))
        throw EIndexUnusable("Index " + Quoted(AIndex) + " not found in " + FLocation);
    if (!SameText(owner, FTable))
        throw EIndexUnusable("Index " + Quoted(name) + " in " + FLocation + " belongs to table " + Quoted(owner) +
                             ", not to " + Quoted(FTable));
    std::vector<int> columns;
    std::vector<std::string> collations;
    IndexColumns(name, columns, collations);
    if (columns.empty())
        throw EIndexUnusable("Index " + Quoted(name) + " in " + FLocation + " has no key columns");
    return FIndexKeys[AIndex] = TIndexKey{columns[0], collations[0]};
}

bool TSqliteTable::ScanCostsLess(std::size_t AKeys, std::size_t AColumns, bool AFinding)
{
    // A search descends the index and then reads the row; a pass reads each
    // row once, and each key column more costs an eighth of a row. Joined
    // with the key list, a search that finds its row costs about four rows
    // of a pass (two and a half at 1,000 rows, five at 100,000), one that
    // finds nothing (AFinding false: the keys another index did not hold)
    // stops in the index and costs about two. The rowid range bounds the
    // number of rows from above at the cost of two descents.
    const std::int64_t rowsPerSearch = AFinding ? 4 : 2;
    constexpr std::int64_t kColumnsPerRow = 8;
    TSchemaFacts* facts = FConnection.SchemaFacts();
    TSchemaFacts::TTableFacts* table = nullptr;
    if (facts)
        if (const auto found = facts->Tables.find(FoldedName(FTable)); found != facts->Tables.end())
            table = &found->second;
    if (FRowEstimate < 0 && table)
        FRowEstimate = table->RowEstimate;
    if (FRowEstimate < 0) {
        if (!FRange)
            FRange = FConnection.Prepare(RangeSql());
        FRange.Reset();
        const int rc = sqlite3_step(FRange.Get());
        if (rc == SQLITE_ROW)
            FRowEstimate = sqlite3_column_type(FRange.Get(), 0) == SQLITE_NULL
                               ? 0
                               : sqlite3_column_int64(FRange.Get(), 1) - sqlite3_column_int64(FRange.Get(), 0) + 1;
        FRange.Reset();
        if (rc != SQLITE_ROW)
            FConnection.Fail("Cannot read table " + Quoted(FTable));
        if (table)
            table->RowEstimate = FRowEstimate;
    }
    const auto columns = static_cast<std::int64_t>(AColumns);
    return FRowEstimate * (kColumnsPerRow + columns - 1) <=
           static_cast<std::int64_t>(AKeys) * columns * rowsPerSearch * kColumnsPerRow;
}

bool TSqliteTable::Scannable(const TIndexKey& AKey) const
{
    const std::string type = UpperCase(FColumns[static_cast<std::size_t>(AKey.Column)].DeclaredType);
    const bool textColumn = type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
                            type.find("TEXT") != std::string::npos;
    return textColumn && (AKey.Collation.empty() || SameText(AKey.Collation, "BINARY"));
}

namespace {

// Cell ACol of the row AStmt stands on, read once. Each sqlite3_column_*
// call takes and leaves the connection's lock and checks for a failed
// allocation; the value's own reads do neither, which in a pass over a
// table is most of what reading a cell costs.
// NOTE: the value is an unprotected one, which SQLite allows to be read on
// a connection that one thread uses at a time (NOMUTEX, as every one here
// is); it is valid until the statement steps or resets.
sqlite3_value* Cell(sqlite3_stmt* AStmt, int ACol) { return sqlite3_column_value(AStmt, ACol); }

// The text of a TEXT cell (AValue's type checked first), as a view.
std::string_view CellView(sqlite3_value* AValue)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(AValue));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(AValue))) : std::string_view();
}

// A text cell as a std::string: empty for a blank (NULL) one, the text of
// a number as SQLite gives it; bytes that are no UTF-8 read as U+FFFD.
void CellText(sqlite3_stmt* AStmt, int ACol, std::optional<std::string>& AText)
{
    sqlite3_value* value = Cell(AStmt, ACol);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        AText.emplace();
        return;
    }
    std::string& held = AText.emplace(CellView(value));
    if (!IsValidUtf8(held))
        held = ValidUtf8(held);
}

}  // namespace

void TSqliteTable::ScanTexts(const std::vector<int>& AColumns, const TKeyTable& AKeys, int ATarget,
                             std::vector<std::optional<std::string>>& AFound)
{
    std::string sql = "SELECT ";
    for (const int column : AColumns)
        sql += QuoteIdent(FColumns[static_cast<std::size_t>(column)].Name) + ", ";
    sql += QuoteIdent(FColumns[static_cast<std::size_t>(ATarget)].Name) + " FROM " + QuoteIdent(FTable) +
           " ORDER BY " + FRowId;
    TStatement scan = FConnection.Prepare(sql);
    sqlite3_stmt* raw = scan.Get();
    const int target = static_cast<int>(AColumns.size());
    // The least place each key was found in so far.
    std::vector<int> places(AKeys.Size(), target);
    // Keys not yet found in the first column: once none is left, no later
    // row changes an answer.
    std::size_t left = AKeys.Size();
    int rc = SQLITE_DONE;
    while (left > 0 && (rc = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int place = 0; place < target; ++place) {
            sqlite3_value* cell = Cell(raw, place);
            if (sqlite3_value_type(cell) != SQLITE_TEXT)
                continue;
            const std::uint32_t id = AKeys.Find(CellView(cell));
            if (id == TKeyTable::kNone || places[id] <= place)
                continue;
            places[id] = place;
            CellText(raw, target, AFound[id]);
            if (place == 0)
                --left;
        }
    }
    if (left > 0 && rc != SQLITE_DONE)
        FConnection.Fail("Cannot read table " + Quoted(FTable));
}

void TSqliteTable::SearchTexts(const std::string& AIndex, const TIndexKey& AKey, const TKeyTable& AKeys,
                               const std::vector<std::uint32_t>& AIds, int ATarget,
                               std::vector<std::optional<std::string>>& AFound)
{
    std::string keyName = "t." + QuoteIdent(FColumns[static_cast<std::size_t>(AKey.Column)].Name);
    if (!AKey.Collation.empty())
        keyName += " COLLATE " + QuoteIdent(AKey.Collation);
    const std::string table = QuoteIdent(FTable) + " AS t INDEXED BY " + QuoteIdent(AIndex);
    const std::string targetName = "t." + QuoteIdent(FColumns[static_cast<std::size_t>(ATarget)].Name);
    // One statement for all the keys: the join takes them in the order
    // given (byte order: the searches walk the index forwards, each from
    // near the last) and searches each through the index, compared as the
    // index compares. The rows of a key come in the index's order, the
    // first row in table order first.
    std::optional<TStatement> join;
    try {
        join.emplace(FConnection.Prepare("SELECT k.id, " + targetName + " FROM " + std::string(kKeyListName) +
                                         "(?1) AS k CROSS JOIN " + table + " ON " + keyName + " = k.key"));
    } catch (const EDatabaseError&) {
        // A table of the file that has the key list's name hides it: one
        // search at a time below.
    }
    if (join) {
        const TKeyList list{&AKeys, &AIds};
        sqlite3_stmt* raw = join->Get();
        sqlite3_bind_pointer(raw, 1, const_cast<TKeyList*>(&list), kKeyListPointer, nullptr);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            const auto id = static_cast<std::uint32_t>(sqlite3_column_int64(raw, 0));
            if (id < AFound.size() && !AFound[id])
                CellText(raw, 1, AFound[id]);
        }
        // The list goes with the call: the statement keeps no pointer to it.
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
        if (rc != SQLITE_DONE)
            FConnection.Fail("Cannot search table " + Quoted(FTable));
        return;
    }
    TStatement search =
        FConnection.Prepare("SELECT " + targetName + " FROM " + table + " WHERE " + keyName + " = ?1 LIMIT 1");
    sqlite3_stmt* raw = search.Get();
    for (const std::uint32_t id : AIds) {
        search.BindText(1, AKeys.Key(id));
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW)
            CellText(raw, 0, AFound[id]);
        else if (rc != SQLITE_DONE)
            FConnection.Fail("Cannot search table " + Quoted(FTable));
        sqlite3_reset(raw);
    }
}

void TSqliteTable::LookUpTexts(const std::string& AIndex, const std::vector<std::string>& AKeys, int ATarget,
                               std::vector<std::optional<std::string>>& AResults)
{
    LookUpTextsThrough({AIndex}, AKeys, ATarget, AResults);
}

void TSqliteTable::LookUpViewsThrough(const std::vector<std::string>& AIndexes,
                                      const std::vector<std::string_view>& AKeys, int ATarget,
                                      std::vector<std::optional<std::string>>& AResults, bool AEmptyThroughFirst)
{
    // Each distinct key once.
    TKeyTable distinct(AKeys.size());
    std::vector<std::uint32_t> ids(AKeys.size());
    for (std::size_t i = 0; i < AKeys.size(); ++i)
        ids[i] = distinct.Add(AKeys[i]);
    std::vector<std::optional<std::string>> found;
    LookUpDistinct(AIndexes, distinct, ATarget, found, AEmptyThroughFirst);
    // Moved out where a key was asked for once, copied where more often.
    std::vector<std::uint32_t> uses(distinct.Size(), 0);
    for (const std::uint32_t id : ids)
        ++uses[id];
    std::vector<std::optional<std::string>> results(AKeys.size());
    for (std::size_t i = 0; i < AKeys.size(); ++i)
        results[i] = uses[ids[i]] == 1 ? std::move(found[ids[i]]) : found[ids[i]];
    AResults = std::move(results);
}

void TSqliteTable::LookUpDistinctThrough(const std::vector<std::string>& AIndexes,
                                         const std::vector<std::string_view>& AKeys, const TKeyTable& AKeyTable,
                                         int ATarget, std::vector<std::optional<std::string>>& AResults,
                                         bool AEmptyThroughFirst)
{
    if (AKeyTable.Size() != AKeys.size()) {
        LookUpViewsThrough(AIndexes, AKeys, ATarget, AResults, AEmptyThroughFirst);
        return;
    }
    // The caller's keys are numbered already: answered by their numbers.
    std::vector<std::optional<std::string>> found;
    LookUpDistinct(AIndexes, AKeyTable, ATarget, found, AEmptyThroughFirst);
    AResults = std::move(found);
}

void TSqliteTable::LookUpDistinct(const std::vector<std::string>& AIndexes, const TKeyTable& ADistinct, int ATarget,
                                  std::vector<std::optional<std::string>>& AFound, bool AEmptyThroughFirst)
{
    if (ATarget < 0 || static_cast<std::size_t>(ATarget) >= FColumns.size())
        throw EDatabaseError("Table " + Quoted(FTable) + " in " + FLocation + " has no column " +
                             std::to_string(ATarget + 1));
    std::vector<TIndexKey> keys;
    for (const std::string& index : AIndexes)
        keys.push_back(IndexKey(index));
    std::vector<std::optional<std::string>>& found = AFound;
    found.assign(ADistinct.Size(), std::nullopt);
    if (ADistinct.Size() == 0 || AIndexes.empty())
        return;
    const TKeyTable& distinct = ADistinct;
    std::vector<std::uint32_t> left(distinct.Size());
    for (std::uint32_t id = 0; id < left.size(); ++id)
        left[id] = id;
    // Through the first index, then through the others for the keys it
    // does not hold: each step by one pass over the table or by searches,
    // whichever costs less for the keys still left.
    bool sorted = false;
    for (std::size_t i = 0; i < AIndexes.size() && !left.empty();) {
        const std::size_t last = i == 0 ? 1 : AIndexes.size();
        if (std::all_of(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.begin() + static_cast<std::ptrdiff_t>(last),
                        [&](const TIndexKey& AKey) { return Scannable(AKey); }) &&
            ScanCostsLess(left.size(), last - i, i == 0)) {
            // One pass reads every column searched at once, each column
            // once.
            std::vector<int> columns;
            for (std::size_t k = i; k < last; ++k)
                if (std::find(columns.begin(), columns.end(), keys[k].Column) == columns.end())
                    columns.push_back(keys[k].Column);
            if (left.size() == distinct.Size()) {
                ScanTexts(columns, distinct, ATarget, found);
            } else {
                TKeyTable some(left.size());
                for (const std::uint32_t id : left)
                    some.Add(distinct.Key(id));
                std::vector<std::optional<std::string>> someFound(some.Size());
                ScanTexts(columns, some, ATarget, someFound);
                for (std::uint32_t k = 0; k < left.size(); ++k)
                    found[left[k]] = std::move(someFound[k]);
            }
            i = last;
        } else {
            // Searches: the keys in byte order walk the index forwards,
            // each from near the last.
            if (!sorted) {
                std::sort(left.begin(), left.end(),
                          [&](std::uint32_t A, std::uint32_t B) { return distinct.Key(A) < distinct.Key(B); });
                sorted = true;
            }
            SearchTexts(AIndexes[i], keys[i], distinct, left, ATarget, found);
            ++i;
        }
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [&](std::uint32_t id) {
                                      return found[id].has_value() || (AEmptyThroughFirst && distinct.Key(id).empty());
                                  }),
                   left.end());
    }
}

// ---------------------------------------------------------------------------
// Change stamps

std::string TSqliteTable::ChangeStamp()
{
    // The file header's change counter (offset 24) and schema cookie
    // (offset 40), read through SQLite's own handle: opening the file a
    // second time would drop this process's locks on it when closed.
    // Inside a read transaction no writer can commit, so they belong to
    // its snapshot. In WAL mode (read/write versions 2 at offsets 18 and
    // 19) commits go to the log and leave the counter alone: no stamp.
    const bool own = FReadDepth == 0 && sqlite3_get_autocommit(FConnection.Db());
    if (own)
        BeginRead();
    unsigned char header[100] = {};
    sqlite3_file* file = nullptr;
    const bool read = sqlite3_file_control(FConnection.Db(), "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
                      file && file->pMethods && file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK;
    if (own)
        EndRead();
    if (!read || header[18] == 2 || header[19] == 2)
        return {};
    const auto be32 = [&](int AOffset) {
        return (std::uint32_t{header[AOffset]} << 24) | (std::uint32_t{header[AOffset + 1]} << 16) |
               (std::uint32_t{header[AOffset + 2]} << 8) | std::uint32_t{header[AOffset + 3]};
    };
    return "sqlite:" + std::to_string(FFileId[0]) + ":" + std::to_string(FFileId[1]) + ":" + std::to_string(be32(24)) +
           ":" + std::to_string(be32(40));
}

// ---------------------------------------------------------------------------
// Factories

std::unique_ptr<TTableEngine> OpenSqliteTable(const TOpenParams& AParams)
{
    return std::make_unique<TSqliteTable>(AParams);
}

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
