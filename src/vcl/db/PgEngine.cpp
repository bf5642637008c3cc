// The PostgreSQL engine behind TTable.
//
//   connection strings  telling one from a folder; passwords found and masked
//   helpers             quoting, tids, arrays, values
//   the pool            idle sessions of this process, reused by openings
//   known tables        catalog facts of tables opened before
//   TPgConnection       connecting, statements, failures
//   TPgTable            catalog checks, key search, rows by ctid, writes,
//                       read batches, batched lookups, change stamps
//   creating            a table, its indexes and its change counter
//
// Sessions. A session's search_path is read once, then emptied, so that no
// schema a user may write to can put a function or an operator in front of
// pg_catalog's: every relation is named with its schema, which the opening
// finds by the schemas the path named. A session goes back to the pool
// when its table closes and is reused by the next opening of the same
// connection string; one whose server went away meanwhile is replaced once
// while opening, never in the middle of a batch.
//
// Catalog facts. What an opening reads of a table (its columns, their
// types, its indexes) is kept by the process per connection string, table
// and index name. The next opening sends one statement: it finds the table
// by its name as a first opening does, takes the lock probe, the change
// counter and the size, and lists the table's columns and indexes as the
// catalog has them now; the facts kept are used only when that list and
// the table found are those they were read from, else it reads them anew.
//
// Rows. PostgreSQL has no row numbers: the cursor's keys are the rows'
// physical places (ctid, block * 65536 + item), read in block ranges that a
// TID range scan serves without sorting the table. An update moves a row,
// so its record number is learnt afresh.
//
// Change stamps. A table made by CreateTable has a one-row counter table
// "<table>$changes" that a statement trigger of the table raises on every
// insert, update, delete or truncate, in the writer's transaction: a read
// batch sees the counter of its own snapshot. The stamp is the table's oid,
// that counter and the catalog's list of its columns and indexes: until
// the first read batch ends, the list the opening read.
#include "vcl/db/PgEngine_p.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

namespace vcl::detail {

namespace {

constexpr std::int64_t kItemsPerBlock = 65536;  // the key of (block, item) is block * 65536 + item
constexpr std::uint64_t kMaxBlock = 0xFFFFFFFFu;
constexpr std::size_t kMaxNameBytes = 63;       // PostgreSQL cuts longer names
constexpr std::size_t kPoolSize = 8;
constexpr auto kIdleLimit = std::chrono::seconds(60);
constexpr std::size_t kMaxPrepared = 200;
constexpr std::size_t kMaxKnownTables = 64;  // tables whose catalog facts the process keeps
// The class of this layer's advisory locks, the table's oid their object.
constexpr int kLockClass = 0x45415352;  // "EASR"
constexpr const char* kMask = "*****";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// ---------------------------------------------------------------------------
// Connection strings

bool IsUri(std::string_view AText)
{
    return AText.rfind("postgresql://", 0) == 0 || AText.rfind("postgres://", 0) == 0;
}

const std::set<std::string, std::less<>>& LibpqKeywords()
{
    static const std::set<std::string, std::less<>> keywords = [] {
        std::set<std::string, std::less<>> names;
        if (PQconninfoOption* options = PQconndefaults()) {
            for (const PQconninfoOption* option = options; option->keyword; ++option)
                names.insert(option->keyword);
            PQconninfoFree(options);
        }
        return names;
    }();
    return keywords;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %xx sequences decoded, as libpq decodes a URI's parts.
std::string PercentDecoded(std::string_view AText)
{
    std::string out;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] == '%' && i + 2 < AText.size()) {
            const int high = HexDigit(AText[i + 1]);
            const int low = HexDigit(AText[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += AText[i];
    }
    return out;
}

// A part of a connection string that holds a password: its span and its
// value as libpq would read it.
struct TSecret {
    std::size_t Begin;
    std::size_t End;
    std::string Value;
};

// The passwords of a URI: the user part's (user:password@) and every
// password= parameter of the query.
std::vector<TSecret> UriSecrets(std::string_view AText)
{
    std::vector<TSecret> secrets;
    std::size_t start = AText.find("://") + 3;
    // The user part ends at the first '@' before any '/'.
    std::size_t p = start;
    while (p < AText.size() && AText[p] != '@' && AText[p] != '/')
        ++p;
    if (p < AText.size() && AText[p] == '@') {
        const std::size_t colon = AText.find(':', start);
        if (colon != std::string_view::npos && colon < p)
            secrets.push_back({colon + 1, p, PercentDecoded(AText.substr(colon + 1, p - colon - 1))});
    }
    const std::size_t query = AText.find('?', start);
    if (query == std::string_view::npos)
        return secrets;
    std::size_t from = query + 1;
    while (from <= AText.size()) {
        std::size_t to = AText.find('&', from);
        if (to == std::string_view::npos)
            to = AText.size();
        const std::string_view param = AText.substr(from, to - from);
        const std::size_t equals = param.find('=');
        if (equals != std::string_view::npos && SameText(PercentDecoded(param.substr(0, equals)), "password"))
            secrets.push_back({from + equals + 1, to, PercentDecoded(param.substr(equals + 1))});
        from = to + 1;
    }
    return secrets;
}

// The passwords of key/value pairs, read as libpq reads them: keyword,
// '=', a value quoted with '' (\ escapes) or running to the next blank.
// Where the text stops making sense after a password keyword, the rest of
// it counts as the password.
std::vector<TSecret> KeyValueSecrets(std::string_view AText)
{
    std::vector<TSecret> secrets;
    std::size_t p = 0;
    const std::size_t n = AText.size();
    while (true) {
        while (p < n && IsSpace(AText[p]))
            ++p;
        if (p >= n)
            break;
        const std::size_t keyStart = p;
        while (p < n && !IsSpace(AText[p]) && AText[p] != '=')
            ++p;
        const bool password = SameText(AText.substr(keyStart, p - keyStart), "password");
        while (p < n && IsSpace(AText[p]))
            ++p;
        if (p >= n || AText[p] != '=') {
            if (password)
                secrets.push_back({p, n, std::string(AText.substr(p))});
            break;
        }
        ++p;
        while (p < n && IsSpace(AText[p]))
            ++p;
        const std::size_t valueStart = p;
        std::string value;
        bool closed = true;
        if (p < n && AText[p] == '\'') {
            ++p;
            closed = false;
            while (p < n) {
                if (AText[p] == '\\' && p + 1 < n) {
                    value += AText[p + 1];
                    p += 2;
                } else if (AText[p] == '\'') {
                    ++p;
                    closed = true;
                    break;
                } else {
                    value += AText[p++];
                }
            }
        } else {
            while (p < n && !IsSpace(AText[p])) {
                if (AText[p] == '\\' && p + 1 < n)
                    ++p;
                value += AText[p++];
            }
        }
        if (password)
            secrets.push_back({valueStart, closed ? p : n, closed ? value : std::string(AText.substr(valueStart))});
        if (!closed)
            break;
    }
    return secrets;
}

std::vector<TSecret> Secrets(std::string_view ADatabase)
{
    return IsUri(ADatabase) ? UriSecrets(ADatabase) : KeyValueSecrets(ADatabase);
}

// ---------------------------------------------------------------------------
// Helpers

// The tid of key AKey, clamped to the tids there are.
std::string Tid(std::int64_t AKey)
{
    if (AKey <= 0)
        return "(0,0)";
    const std::uint64_t block = static_cast<std::uint64_t>(AKey) / kItemsPerBlock;
    if (block > kMaxBlock)
        return "(4294967295,65535)";
    return "(" + std::to_string(block) + "," + std::to_string(static_cast<std::uint64_t>(AKey) % kItemsPerBlock) + ")";
}

std::int64_t TidKey(std::string_view ATid)
{
    std::uint64_t block = 0, item = 0;
    const std::size_t comma = ATid.find(',');
    if (ATid.size() < 5 || comma == std::string_view::npos)
        return 0;
    std::from_chars(ATid.data() + 1, ATid.data() + comma, block);
    std::from_chars(ATid.data() + comma + 1, ATid.data() + ATid.size() - 1, item);
    return static_cast<std::int64_t>(block * kItemsPerBlock + item);
}

// A text array literal: each element double-quoted, " and \ escaped.
std::string ArrayLiteral(const std::vector<std::string_view>& AItems)
{
    std::string out = "{";
    for (std::size_t i = 0; i < AItems.size(); ++i) {
        if (i)
            out += ',';
        out += '"';
        for (char c : AItems[i]) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

constexpr Oid kNameOid = 19;
constexpr Oid kTextOid = 25;
constexpr Oid kBpcharOid = 1042;
constexpr Oid kVarcharOid = 1043;

// A one-dimensional array without nulls of the text-like type AElement in
// the server's binary form: dimensions, element type and bounds, then each
// element's length and bytes, all integers big-endian.
std::string BinaryTextArray(Oid AElement, const std::vector<std::string_view>& AItems)
{
    std::size_t size = 20 + 4 * AItems.size();
    for (std::string_view item : AItems)
        size += item.size();
    std::string out;
    out.reserve(size);
    const auto put = [&](std::uint32_t AValue) {
        const char bytes[4] = {static_cast<char>(AValue >> 24), static_cast<char>(AValue >> 16),
                               static_cast<char>(AValue >> 8), static_cast<char>(AValue)};
        out.append(bytes, 4);
    };
    put(1);  // dimensions
    put(0);  // no nulls
    put(AElement);
    put(static_cast<std::uint32_t>(AItems.size()));
    put(1);  // lower bound
    for (std::string_view item : AItems) {
        put(static_cast<std::uint32_t>(item.size()));
        out.append(item);
    }
    return out;
}

// The elements of an array as the server writes it ({a,"b c"}).
std::vector<std::string> ParseArray(std::string_view AText)
{
    std::vector<std::string> items;
    if (AText.size() < 2 || AText.front() != '{')
        return items;
    std::size_t p = 1;
    while (p < AText.size() && AText[p] != '}') {
        std::string item;
        if (AText[p] == '"') {
            ++p;
            while (p < AText.size() && AText[p] != '"') {
                if (AText[p] == '\\' && p + 1 < AText.size())
                    ++p;
                item += AText[p++];
            }
            ++p;
        } else {
            while (p < AText.size() && AText[p] != ',' && AText[p] != '}')
                item += AText[p++];
        }
        items.push_back(std::move(item));
        if (p < AText.size() && AText[p] == ',')
            ++p;
    }
    return items;
}

// A text the server can hold: no NUL, well-formed UTF-8.
bool IsSendable(std::string_view AText) { return AText.find('\0') == std::string_view::npos && IsValidUtf8(AText); }

std::string OneLine(std::string AText)
{
    std::string out;
    bool blank = false;
    for (char c : AText) {
        if (c == '\n' || c == '\r' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += out.back() == ':' || out.back() == '.' ? " " : "; ";
        blank = false;
        out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';'))
        out.pop_back();
    return out;
}

// The catalog's list of the columns and indexes of the table whose oid
// the SQL expression AOid gives, as one text: it changes with every
// change of a column (name, type, size, collation) or an index (added,
// dropped, renamed).
std::string Signature(const std::string& AOid)
{
    return "(SELECT pg_catalog.string_agg(a.attnum || ':' || a.attname || ':' || a.atttypid || ':' || a.atttypmod || "
           "':' || a.attcollation, ',' ORDER BY a.attnum) FROM pg_catalog.pg_attribute a "
           "WHERE a.attrelid = " + AOid + " AND a.attnum > 0 AND NOT a.attisdropped) || ';' || "
           "COALESCE((SELECT pg_catalog.string_agg(i.indexrelid || ':' || x.relname || ':' || x.relam || "
           "':' || i.indkey::pg_catalog.text || ':' || i.indcollation::pg_catalog.text || ':' || i.indnkeyatts || ':' || "
           "(i.indpred IS NULL), ',' ORDER BY i.indexrelid) FROM pg_catalog.pg_index i "
           "JOIN pg_catalog.pg_class x ON x.oid = i.indexrelid WHERE i.indrelid = " + AOid + "), '')";
}

std::string Kind(char ARelKind)
{
    switch (ARelKind) {
    case 'v': return "a view";
    case 'm': return "a materialized view";
    case 'p': return "a partitioned table";
    case 'f': return "a foreign table";
    case 'S': return "a sequence";
    case 'i':
    case 'I': return "an index";
    default: return "no table";
    }
}

// ---------------------------------------------------------------------------
// The pool

struct TPool {
    std::mutex Lock;
    std::vector<std::unique_ptr<TPgSession>> Idle;
};

TPool& Pool()
{
    static TPool pool;
    return pool;
}

// Reads what the server answered to a command sent without waiting.
void Settle(TPgSession& ASession) noexcept
{
    if (!ASession.Unread)
        return;
    ASession.Unread = false;
    while (PGresult* result = PQgetResult(ASession.Conn))
        PQclear(result);
}

std::unique_ptr<TPgSession> TakeIdle(const std::string& ADatabase)
{
    TPool& pool = Pool();
    while (true) {
        std::unique_ptr<TPgSession> found;
        {
            const std::lock_guard<std::mutex> guard(pool.Lock);
            const auto now = std::chrono::steady_clock::now();
            for (auto it = pool.Idle.begin(); it != pool.Idle.end();) {
                TPgSession& session = **it;
                const bool stale = session.Owner != getpid() || now - session.IdleSince > kIdleLimit ||
                                   PQstatus(session.Conn) != CONNECTION_OK;
                if (stale) {
                    it = pool.Idle.erase(it);
                } else if (!found && session.Database == ADatabase) {
                    found = std::move(*it);
                    it = pool.Idle.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (!found)
            return nullptr;
        // The commit its last read batch sent, answered meanwhile.
        Settle(*found);
        if (!found->Broken && PQstatus(found->Conn) == CONNECTION_OK &&
            PQtransactionStatus(found->Conn) == PQTRANS_IDLE)
            return found;
    }
}

void ReturnIdle(std::unique_ptr<TPgSession> ASession)
{
    ASession->IdleSince = std::chrono::steady_clock::now();
    TPool& pool = Pool();
    const std::lock_guard<std::mutex> guard(pool.Lock);
    if (pool.Idle.size() >= kPoolSize)
        pool.Idle.erase(pool.Idle.begin());
    pool.Idle.push_back(std::move(ASession));
}

// ---------------------------------------------------------------------------
// Known tables

struct TKnownTables {
    std::mutex Lock;
    // By connection string, table and index name as openings asked.
    std::unordered_map<std::string, TPgTableFacts> Facts;
};

TKnownTables& KnownTables()
{
    static TKnownTables known;
    return known;
}

std::optional<TPgTableFacts> KnownFacts(const std::string& AKey)
{
    TKnownTables& known = KnownTables();
    const std::lock_guard<std::mutex> guard(known.Lock);
    const auto found = known.Facts.find(AKey);
    if (found == known.Facts.end())
        return std::nullopt;
    return found->second;
}

void LearnFacts(const std::string& AKey, TPgTableFacts AFacts)
{
    TKnownTables& known = KnownTables();
    const std::lock_guard<std::mutex> guard(known.Lock);
    if (known.Facts.size() >= kMaxKnownTables && known.Facts.count(AKey) == 0)
        known.Facts.clear();
    known.Facts[AKey] = std::move(AFacts);
}

}  // namespace

// ---------------------------------------------------------------------------
// Connection strings, public helpers

bool IsPgConnectionString(std::string_view ADatabase)
{
    if (IsUri(ADatabase))
        return true;
    std::size_t p = 0;
    while (p < ADatabase.size() && IsSpace(ADatabase[p]))
        ++p;
    const std::size_t start = p;
    while (p < ADatabase.size() && !IsSpace(ADatabase[p]) && ADatabase[p] != '=')
        ++p;
    const std::string_view keyword = ADatabase.substr(start, p - start);
    while (p < ADatabase.size() && IsSpace(ADatabase[p]))
        ++p;
    if (keyword.empty() || p >= ADatabase.size() || ADatabase[p] != '=')
        return false;
    return LibpqKeywords().count(keyword) > 0;
}

std::string MaskPgPassword(std::string_view ADatabase)
{
    std::string out;
    std::size_t from = 0;
    for (const TSecret& secret : Secrets(ADatabase)) {
        out += ADatabase.substr(from, secret.Begin - from);
        out += kMask;
        from = secret.End;
    }
    out += ADatabase.substr(std::min(from, ADatabase.size()));
    return out;
}

std::vector<std::string> PgPasswords(std::string_view ADatabase)
{
    std::vector<std::string> passwords;
    for (const TSecret& secret : Secrets(ADatabase)) {
        passwords.push_back(secret.Value);
        passwords.emplace_back(ADatabase.substr(secret.Begin, secret.End - secret.Begin));
    }
    // libpq's own reading, should it differ from the one above.
    char* error = nullptr;
    if (PQconninfoOption* options = PQconninfoParse(std::string(ADatabase).c_str(), &error)) {
        for (const PQconninfoOption* option = options; option->keyword; ++option)
            if (option->val && std::strcmp(option->keyword, "password") == 0)
                passwords.emplace_back(option->val);
        PQconninfoFree(options);
    }
    PQfreemem(error);
    passwords.erase(std::remove(passwords.begin(), passwords.end(), std::string()), passwords.end());
    // Longer first, so that no part of a longer one is left over.
    std::sort(passwords.begin(), passwords.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    passwords.erase(std::unique(passwords.begin(), passwords.end()), passwords.end());
    return passwords;
}

std::string MaskPasswords(std::string AText, const std::vector<std::string>& APasswords)
{
    for (const std::string& password : APasswords) {
        std::size_t at = 0;
        while ((at = AText.find(password, at)) != std::string::npos) {
            AText.replace(at, password.size(), kMask);
            at += std::strlen(kMask);
        }
    }
    return AText;
}

// ---------------------------------------------------------------------------
// Results and sessions

TPgResult& TPgResult::operator=(TPgResult&& AOther) noexcept
{
    if (this != &AOther) {
        PQclear(FResult);
        FResult = AOther.FResult;
        AOther.FResult = nullptr;
    }
    return *this;
}

std::int64_t TPgResult::Integer(int ARow, int ACol) const
{
    std::int64_t value = 0;
    const std::string_view text = Value(ARow, ACol);
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TPgSession::~TPgSession()
{
    // NOTE: a forked child shares its parent's sockets; closing the
    // session there would end the parent's.
    if (Conn && Owner == getpid())
        PQfinish(Conn);
}

// ---------------------------------------------------------------------------
// TPgConnection

namespace {

// A connection string's masked form and passwords, as the process read
// them last: an opening reads its connection string once.
struct TMaskedDatabase {
    std::string Location;
    std::vector<std::string> Passwords;
};

std::shared_ptr<const TMaskedDatabase> MaskedDatabase(const std::string& ADatabase)
{
    constexpr std::size_t kKept = 16;
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const TMaskedDatabase>> known;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (const auto found = known.find(ADatabase); found != known.end())
            return found->second;
    }
    auto masked = std::make_shared<const TMaskedDatabase>(TMaskedDatabase{MaskPgPassword(ADatabase), PgPasswords(ADatabase)});
    const std::lock_guard<std::mutex> guard(lock);
    if (known.size() >= kKept)
        known.clear();
    known.emplace(ADatabase, masked);
    return masked;
}

}  // namespace

TPgConnection::TPgConnection(const std::string& ADatabase) : FDatabase(ADatabase)
{
    const std::shared_ptr<const TMaskedDatabase> masked = MaskedDatabase(ADatabase);
    FLocation = masked->Location;
    FPasswords = masked->Passwords;
    FSession = TakeIdle(ADatabase);
    FReused = FSession != nullptr;
    if (!FSession)
        Connect();
}

TPgConnection::~TPgConnection()
{
    // A session whose commit is still on its way goes back as it is: the
    // next opening that takes it reads the answer.
    if (FSession && FSession->Owner == getpid() && !FSession->Broken && PQstatus(FSession->Conn) == CONNECTION_OK &&
        (FSession->Unread || PQtransactionStatus(FSession->Conn) == PQTRANS_IDLE))
        ReturnIdle(std::move(FSession));
}

void TPgConnection::SendQuietly(const char* ASql) noexcept
{
    Settle(*FSession);
    if (PQsendQuery(FSession->Conn, ASql) == 1)
        FSession->Unread = true;
}

PGTransactionStatusType TPgConnection::TransactionStatus() const
{
    Settle(*FSession);
    return PQtransactionStatus(FSession->Conn);
}

void TPgConnection::Reconnect()
{
    FSession.reset();
    FReused = false;
    Connect();
}

void TPgConnection::Connect()
{
    // Defaults first, so that the connection string may change them; the
    // encoding last, so that it may not.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", "client_encoding", nullptr};
    const char* values[] = {"10", "easier", FDatabase.c_str(), "UTF8", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn)
        throw EDatabaseError("Cannot connect to the database " + FLocation + ": out of memory");
    // The server's notices (a shutdown's warning, a cut name) are no
    // concern of the program's output.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    auto session = std::make_unique<TPgSession>();
    session->Conn = conn;
    session->Database = FDatabase;
    session->Owner = getpid();
    if (PQstatus(conn) != CONNECTION_OK)
        throw EDatabaseError("Cannot connect to the database " + FLocation + ": " +
                             Mask(OneLine(PQerrorMessage(conn))));
    if (std::strcmp(pg_encoding_to_char(PQclientEncoding(conn)), "UTF8") != 0 && PQsetClientEncoding(conn, "UTF8") != 0)
        throw EDatabaseError("Cannot connect to the database " + FLocation + ": the server cannot send UTF-8");
    FSession = std::move(session);
    // The schemas the session's own search_path names (those that exist),
    // and then none: pg_catalog alone resolves what is not qualified.
    TPgResult path = Exec("Cannot read the search path", "SELECT pg_catalog.current_schemas(false)");
    if (path.Rows() == 1)
        FSession->SearchPath = ParseArray(path.Value(0, 0));
    // Prepared statements run on their generic plans: a batched lookup's
    // keys come as one array, whose size a plan made for its values sees,
    // and a thousand keys on a large table would then be planned as a
    // scan of the whole table, or a hash of it, instead of a probe of the
    // index per key.
    // A batched lookup's pass over a small table takes the rows in the
    // order of their places as a scan reads them: no scan of this session
    // starts in the middle of the table to keep in step with another's,
    // nor is shared among workers that hand their rows over as they come,
    // whatever the server's or the database's own settings prefer.
    Exec("Cannot set the search path", "SELECT pg_catalog.set_config('search_path', '', false), "
                                       "pg_catalog.set_config('plan_cache_mode', 'force_generic_plan', false), "
                                       "pg_catalog.set_config('synchronize_seqscans', 'off', false), "
                                       "pg_catalog.set_config('max_parallel_workers_per_gather', '0', false), "
                                       "pg_catalog.set_config('enable_tidscan', 'on', false)");
}

void TPgConnection::Fail(std::string_view AWhile, const PGresult* AResult) const
{
    std::string reason;
    const char* state = AResult ? PQresultErrorField(AResult, PG_DIAG_SQLSTATE) : nullptr;
    FLastState = state ? state : "";
    if (PQstatus(FSession->Conn) == CONNECTION_BAD || FSession->Broken) {
        reason = "the connection to the server was lost";
        const std::string detail = OneLine(PQerrorMessage(FSession->Conn));
        if (!detail.empty())
            reason += " (" + detail + ")";
    } else if (const char* primary = AResult ? PQresultErrorField(AResult, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        reason = primary;
    } else {
        reason = OneLine(PQerrorMessage(FSession->Conn));
    }
    throw EDatabaseError(Mask(std::string(AWhile) + ": " + reason + " (" + FLocation + ")"));
}

TPgResult TPgConnection::Exec(std::string_view AWhile, const std::string& ASql, const TPgParams& AParams,
                              const std::vector<Oid>& AParamTypes, bool AShared)
{
    std::vector<TPgResult> results = Send(AWhile, {{ASql, AParams, AParamTypes, AShared}});
    // A statement prepared before its table was made anew with other column
    // types cannot run again ("cached plan must not change result type"):
    // outside a transaction it is prepared afresh and run once more.
    const char* state = PQresultErrorField(results.front().Get(), PG_DIAG_SQLSTATE);
    if (AShared && state && std::strcmp(state, "0A000") == 0 && PQtransactionStatus(FSession->Conn) == PQTRANS_IDLE) {
        std::string key = ASql;
        std::vector<Oid> types(AParamTypes);
        types.resize(AParams.size(), 0);
        for (Oid type : types)
            key += "\x1f" + std::to_string(type);
        if (const auto known = FSession->Prepared.find(key); known != FSession->Prepared.end()) {
            PQclear(PQexec(FSession->Conn, ("DEALLOCATE " + known->second).c_str()));
            FSession->Prepared.erase(known);
            results = Send(AWhile, {{ASql, AParams, AParamTypes, AShared}});
        }
    }
    const ExecStatusType status = PQresultStatus(results.front().Get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        Fail(AWhile, results.front().Get());
    return std::move(results.front());
}

std::vector<TPgResult> TPgConnection::Send(std::string_view AWhile, const std::vector<TPgStatement>& AStatements)
{
    Settle(*FSession);
    if (FSession->Broken)
        Fail(AWhile, nullptr);
    PGconn* conn = FSession->Conn;
    // Per statement: its parameters as libpq takes them, its prepared
    // name, or the key and name it is to be prepared under.
    struct TSending {
        std::vector<const char*> Values;
        std::vector<Oid> Types;
        std::vector<int> Lengths, Formats;  // for binary parameters only
        const std::string* Name = nullptr;
        std::string Key, Fresh;
    };
    std::vector<TSending> sending(AStatements.size());
    for (std::size_t i = 0; i < AStatements.size(); ++i) {
        const TPgStatement& statement = AStatements[i];
        TSending& one = sending[i];
        for (const std::optional<std::string>& param : statement.Params)
            one.Values.push_back(param ? param->c_str() : nullptr);
        one.Types = statement.Types;
        one.Types.resize(statement.Params.size(), 0);
        if (statement.Formats) {
            one.Formats = *statement.Formats;
            one.Formats.resize(statement.Params.size(), 0);
            for (const std::optional<std::string>& param : statement.Params)
                one.Lengths.push_back(param ? static_cast<int>(param->size()) : 0);
        }
        if (!statement.Shared)
            continue;
        one.Key = statement.Sql;
        for (Oid type : one.Types)
            one.Key += "\x1f" + std::to_string(type);
        if (const auto known = FSession->Prepared.find(one.Key); known != FSession->Prepared.end())
            one.Name = &known->second;
        else if (FSession->Prepared.size() + i < kMaxPrepared)
            one.Fresh = "vcl_" + std::to_string(++FSession->NextName);
    }
    const auto prepared = [&](TSending& AOne) {
        AOne.Name = &FSession->Prepared.emplace(std::move(AOne.Key), std::move(AOne.Fresh)).first->second;
    };
    const auto count = [&](std::size_t AIndex) { return static_cast<int>(AStatements[AIndex].Params.size()); };
    const auto lengths = [&](const TSending& AOne) { return AOne.Lengths.empty() ? nullptr : AOne.Lengths.data(); };
    const auto formats = [&](const TSending& AOne) { return AOne.Formats.empty() ? nullptr : AOne.Formats.data(); };
    std::vector<TPgResult> results;
    if (FDeferred.empty() && AStatements.size() == 1) {
        TSending& one = sending.front();
        if (!one.Fresh.empty()) {
            TPgResult made(PQprepare(conn, one.Fresh.c_str(), AStatements.front().Sql.c_str(), count(0),
                                     one.Types.data()));
            if (PQresultStatus(made.Get()) != PGRES_COMMAND_OK)
                Fail(AWhile, made.Get());
            prepared(one);
        }
        if (one.Name)
            results.emplace_back(PQexecPrepared(conn, one.Name->c_str(), count(0), one.Values.data(), lengths(one),
                                                formats(one), AStatements.front().ResultFormat));
        else
            results.emplace_back(PQexecParams(conn, AStatements.front().Sql.c_str(), count(0), one.Types.data(),
                                              one.Values.data(), lengths(one), formats(one),
                                              AStatements.front().ResultFormat));
        return results;
    }
    // The deferred commands, then each statement (prepared first when it
    // is new) in one round trip: libpq's pipeline, whose results come in
    // the order sent, each followed by an end, then the sync's.
    const std::vector<std::string> deferred = std::move(FDeferred);
    FDeferred.clear();
    if (PQenterPipelineMode(conn) != 1)
        Fail(AWhile, nullptr);
    bool sent = true;
    std::size_t expected = deferred.size();
    for (const std::string& command : deferred)
        sent = sent && PQsendQueryParams(conn, command.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    for (std::size_t i = 0; i < AStatements.size(); ++i) {
        TSending& one = sending[i];
        const std::string& sql = AStatements[i].Sql;
        if (!one.Fresh.empty()) {
            sent = sent && PQsendPrepare(conn, one.Fresh.c_str(), sql.c_str(), count(i), one.Types.data()) == 1;
            ++expected;
        }
        const char* name = !one.Fresh.empty() ? one.Fresh.c_str() : one.Name ? one.Name->c_str() : nullptr;
        sent = sent && (name ? PQsendQueryPrepared(conn, name, count(i), one.Values.data(), lengths(one),
                                                   formats(one), AStatements[i].ResultFormat)
                             : PQsendQueryParams(conn, sql.c_str(), count(i), one.Types.data(), one.Values.data(),
                                                 lengths(one), formats(one), AStatements[i].ResultFormat)) == 1;
        ++expected;
    }
    sent = sent && PQpipelineSync(conn) == 1;
    std::vector<TPgResult> answers;
    std::size_t ends = 0;
    while (sent && ends <= expected) {
        PGresult* next = PQgetResult(conn);
        if (!next) {
            ++ends;
            if (PQstatus(conn) == CONNECTION_BAD)
                break;
            continue;
        }
        if (PQresultStatus(next) == PGRES_PIPELINE_SYNC) {
            PQclear(next);
            break;
        }
        answers.emplace_back(next);
    }
    // A session that cannot leave the pipeline (its server went in the
    // middle of it) is of no more use.
    for (int tries = 0; PQexitPipelineMode(conn) != 1; ++tries) {
        if (tries == 3 || PQstatus(conn) != CONNECTION_OK) {
            FSession->Broken = true;
            break;
        }
        while (PGresult* left = PQgetResult(conn))
            PQclear(left);
    }
    if (answers.size() != expected || FSession->Broken)
        Fail(AWhile, answers.empty() ? nullptr : answers.back().Get());
    const auto ok = [](const TPgResult& AResult) {
        const ExecStatusType status = PQresultStatus(AResult.Get());
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    };
    std::size_t at = 0;
    for (; at < deferred.size(); ++at)
        if (!ok(answers[at]))
            Fail(AWhile, answers[at].Get());
    for (TSending& one : sending) {
        if (!one.Fresh.empty() && ok(answers[at++]))
            prepared(one);
        results.push_back(std::move(answers[at++]));
    }
    return results;
}

void TPgConnection::ExecQuietly(const char* ASql) noexcept
{
    Settle(*FSession);
    for (const std::string& deferred : FDeferred)
        PQclear(PQexec(FSession->Conn, deferred.c_str()));
    FDeferred.clear();
    PQclear(PQexec(FSession->Conn, ASql));
}

bool TPgConnection::Undefer() noexcept
{
    const bool deferred = !FDeferred.empty();
    FDeferred.clear();
    return deferred;
}

// ---------------------------------------------------------------------------
// TPgTable: opening

TPgTable::TPgTable(const TOpenParams& AParams)
    : FConnection(AParams.Database), FExclusive(AParams.Exclusive), FReadOnly(AParams.ReadOnly)
{
    FOpening = true;
    FLocation = FConnection.Location();
    try {
        Open(AParams);
    } catch (const EDatabaseError&) {
        // A session from the pool whose server went away since: once more,
        // on a new session.
        // What the server refused has an SQLSTATE; a session that is gone
        // has none.
        if (!FConnection.Reused() || !FConnection.LastState().empty())
            throw;
        FConnection.Reconnect();
        Open(AParams);
    }
}

TPgTable::~TPgTable()
{
    if (FLocked && PQstatus(FConnection.Conn()) == CONNECTION_OK && InTransaction() == false) {
        try {
            FConnection.Exec("Cannot unlock", "SELECT pg_catalog.pg_advisory_unlock(" + std::to_string(kLockClass) +
                                                  ", " + std::to_string(static_cast<std::int64_t>(FTableOid) - 2147483648) +
                                                  ")");
        } catch (const EDatabaseError&) {
        }
    }
    if (!FConnection.Committing() && PQtransactionStatus(FConnection.Conn()) != PQTRANS_IDLE)
        FConnection.ExecQuietly("ROLLBACK");
}

void TPgTable::Open(const TOpenParams& AParams)
{
    FColumns.clear();
    FTypes.clear();
    FAttNums.clear();
    FIndexes.clear();
    FKeyColumns.clear();
    FIndex = TIndex();
    FCounter.clear();
    FSignature.clear();
    FBatchEnded = false;
    FLocked = false;
    const std::string& where = FLocation;
    const std::string& wanted = AParams.Table;
    const std::string schemaList = [&] {
        std::vector<std::string_view> names(FConnection.SearchPath().begin(), FConnection.SearchPath().end());
        return ArrayLiteral(names);
    }();
    const std::string notFound = "Table " + Quoted(wanted) + " not found in " + where +
                                 (wanted.size() > kMaxNameBytes ? " (names hold at most 63 bytes)" : "");
    if (wanted.size() > kMaxNameBytes || !IsSendable(wanted))
        throw EDatabaseError(notFound);

    // The lock that an opening takes of the table AOid: a table opened
    // exclusively elsewhere cannot be opened; one opened exclusively here
    // keeps its lock until it closes.
    const auto lockOf = [&](const std::string& AOid) {
        const std::string key = std::to_string(kLockClass) + ", (" + AOid + "::pg_catalog.int8 - 2147483648)::pg_catalog.int4";
        return FExclusive ? "pg_catalog.pg_try_advisory_lock(" + key + ")"
                          : "pg_catalog.pg_try_advisory_lock_shared(" + key + ") AND pg_catalog.pg_advisory_unlock_shared(" +
                                key + ")";
    };
    const auto inUse = [&] {
        return EDatabaseError("Table " + Quoted(FTable) + " in " + where +
                              (FExclusive ? " is in use and cannot be opened exclusively"
                                          : " is opened exclusively by another connection"));
    };
    // What the session learnt of this table at an earlier opening: used
    // when the name still finds the same table and the catalog lists the
    // same columns and indexes for it, which the one statement below
    // tells along with the lock, the change counter and the table's size.
    const std::string factsKey = AParams.Database + '\x1f' + wanted + '\x1f' + AParams.Index;
    const std::optional<TPgTableFacts> cached = KnownFacts(factsKey);
    const Oid cachedOid = cached ? cached->TableOid : 0;
    std::string signature;

    // The table: in the first schema of the search path that has one of
    // that name, exactly or else with ASCII case folded. The name as it
    // stands in the first schema is found through the catalog's index; only
    // when it is not there does the server read the list of all tables.
    {
        const std::string check =
            "WITH f AS (SELECT c.oid, c.relnamespace, c.relname, c.relkind, c.reltuples, c.relpages "
            "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = $4 AND c.relname = $2::pg_catalog.name AND c.relkind IN ('r', 'p', 'v', 'm', 'f')), "
            "t AS (SELECT * FROM f UNION ALL SELECT c.oid, c.relnamespace, c.relname, c.relkind, c.reltuples, c.relpages "
            "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE NOT EXISTS (SELECT FROM f) AND n.nspname = ANY ($1::pg_catalog.text[]) "
            "AND pg_catalog.lower(c.relname) = pg_catalog.lower($2) AND c.relkind IN ('r', 'p', 'v', 'm', 'f')) "
            "SELECT c.oid, n.nspname, c.relname, c.relkind, c.reltuples, c.relpages, n.oid, "
            "CASE WHEN c.oid = $3::pg_catalog.oid THEN " + lockOf("c.oid") + " END, "
            "CASE WHEN c.oid = $3::pg_catalog.oid THEN (SELECT x.oid FROM pg_catalog.pg_class x "
            "WHERE x.relnamespace = n.oid AND x.relname = (c.relname::pg_catalog.text || '$changes')::pg_catalog.name "
            "AND x.relkind = 'r' AND pg_catalog.has_table_privilege(x.oid, 'SELECT')) END, "
            "CASE WHEN c.oid = $3::pg_catalog.oid THEN pg_catalog.pg_relation_size(c.oid) / "
            "pg_catalog.current_setting('block_size')::pg_catalog.int8 END, "
            "CASE WHEN c.relkind = 'r' THEN " + Signature("c.oid") + " END "
            "FROM t AS c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace";
        const TPgParams checkParams{schemaList, wanted, std::to_string(cachedOid),
                                    FConnection.SearchPath().empty() ? std::string() : FConnection.SearchPath().front()};
        // With facts kept, the row that the opening reads first goes in the
        // same round trip, as the facts say the table is: every column of
        // the first row in key order, read the way the cursor reads block 0.
        // Used only when the facts hold.
        static const TPgParams noParams;
        static const std::vector<Oid> noTypes;
        std::string firstRow;
        if (cached) {
            firstRow = "SELECT ctid";
            for (const TFieldDef& column : cached->Columns)
                firstRow += ", " + PgQuoteIdent(column.Name) + (column.DataType == ftString ? "::pg_catalog.text" : "");
            firstRow += " FROM " + PgQuoteIdent(cached->Schema) + "." + PgQuoteIdent(cached->Table) +
                        " WHERE ctid >= '(0,0)'::pg_catalog.tid AND ctid < '(1,0)'::pg_catalog.tid ORDER BY ctid LIMIT 1";
        }
        const std::string reading = "Cannot read the list of tables";
        std::vector<TPgResult> answers =
            cached ? FConnection.Send(reading, {{check, checkParams, noTypes, true}, {firstRow, noParams, noTypes, true}})
                   : FConnection.Send(reading, {{check, checkParams, noTypes, true}});
        TPgResult found = std::move(answers.front());
        if (PQresultStatus(found.Get()) != PGRES_TUPLES_OK)
            FConnection.Fail(reading, found.Get());
        int best = -1;
        for (const std::string& schema : FConnection.SearchPath()) {
            int exact = -1, folded = -1, foldedCount = 0;
            for (int r = 0; r < found.Rows(); ++r) {
                if (found.Value(r, 1) != schema)
                    continue;
                if (found.Value(r, 2) == wanted)
                    exact = r;
                else if (SameText(found.Value(r, 2), wanted)) {
                    folded = r;
                    ++foldedCount;
                }
            }
            best = exact >= 0 ? exact : foldedCount == 1 ? folded : -1;
            if (best >= 0)
                break;
        }
        if (best < 0)
            throw EDatabaseError(notFound);
        if (found.Value(best, 3) != "r")
            throw EDatabaseError("Table " + Quoted(found.Value(best, 2)) + " in " + where + " is " +
                                 Kind(found.Value(best, 3)[0]) + ", which cannot be browsed row by row");
        const double tuples = std::strtod(found.Text(best, 4).c_str(), nullptr);
        const double pages = std::strtod(found.Text(best, 5).c_str(), nullptr);
        if (tuples > 0 && pages > 0)
            FRowsPerBlock = std::max(1.0, tuples / pages);
        if (!found.IsNull(best, 10))
            signature = found.Text(best, 10);
        FSignature = signature;
        if (cachedOid != 0 && static_cast<Oid>(found.Integer(best, 0)) == cachedOid && !found.IsNull(best, 7) &&
            !signature.empty() && signature == cached->Signature && found.Value(best, 1) == cached->Schema &&
            found.Value(best, 2) == cached->Table && static_cast<Oid>(found.Integer(best, 6)) == cached->SchemaOid) {
            Adopt(*cached);
            if (found.Value(best, 7) != "t")
                throw inUse();
            FLocked = FExclusive;
            if (!found.IsNull(best, 8))
                FCounter = PgQuoteIdent(FSchema) + "." + PgQuoteIdent(FTable + "$changes");
            FBlocks = found.Integer(best, 9);
            if (PQresultStatus(answers.back().Get()) == PGRES_TUPLES_OK && answers.size() == 2)
                FFirstRow = std::move(answers.back());
            return;
        }
        FTableOid = static_cast<Oid>(found.Integer(best, 0));
        FSchemaOid = static_cast<Oid>(found.Integer(best, 6));
        FSchema = found.Text(best, 1);
        FTable = found.Text(best, 2);
        FRelation = PgQuoteIdent(FSchema) + "." + PgQuoteIdent(FTable);
    }

    // The columns, with the change counter and the table's lock.
    {
        const std::string oid = std::to_string(FTableOid) + "::pg_catalog.oid";
        TPgResult columns = FConnection.ExecPrepared(
            "Cannot read the columns of table " + Quoted(FTable),
            "WITH probe AS (SELECT " + lockOf(oid) + " AS free, "
            "(SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind = 'r' "
            "AND pg_catalog.has_table_privilege(c.oid, 'SELECT')) AS counter, "
            "pg_catalog.pg_relation_size(" + oid + ") / "
            "pg_catalog.current_setting('block_size')::pg_catalog.int8 AS blocks) "
            "SELECT probe.free, probe.counter, probe.blocks, a.attnum, a.attname, "
            "pg_catalog.format_type(a.atttypid, a.atttypmod), b.oid, "
            "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END, b.typarray, a.attcollation "
            "FROM probe LEFT JOIN (pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
            "JOIN pg_catalog.pg_type b ON b.oid = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END) "
            "ON a.attrelid = " + oid + " AND a.attnum > 0 AND NOT a.attisdropped "
            "ORDER BY a.attnum",
            {FSchema, FTable + "$changes"});
        if (columns.Rows() == 0 || columns.Value(0, 0) != "t")
            throw inUse();
        FLocked = FExclusive;
        if (!columns.IsNull(0, 1))
            FCounter = PgQuoteIdent(FSchema) + "." + PgQuoteIdent(FTable + "$changes");
        FBlocks = columns.Integer(0, 2);
        for (int r = 0; r < columns.Rows(); ++r) {
            if (columns.IsNull(r, 3))
                continue;
            FAttNums.push_back(static_cast<int>(columns.Integer(r, 3)));
            TColumnType type;
            type.Type = static_cast<Oid>(columns.Integer(r, 6));
            type.ArrayType = static_cast<Oid>(columns.Integer(r, 8));
            type.Collation = static_cast<Oid>(columns.Integer(r, 9));
            const std::int64_t typmod = columns.Integer(r, 7);
            TFieldDef def;
            def.Name = columns.Text(r, 4);
            def.DeclaredType = columns.Text(r, 5);
            switch (type.Type) {
            case 1042:  // char(n)
            case 1043:  // varchar(n)
                def.DataType = ftString;
                def.Size = typmod >= 5 ? static_cast<int>(std::min<std::int64_t>(typmod - 4, 1'000'000))
                                       : type.Type == 1042 ? 1 : static_cast<int>(ShortStringMax);
                break;
            case 18:  // "char"
                def.DataType = ftString;
                def.Size = 1;
                break;
            case 16:  // boolean
                def.DataType = ftBoolean;
                break;
            case 20:  // bigint
            case 21:  // smallint
            case 23:  // integer
            case 26:  // oid
                def.DataType = ftInteger;
                break;
            case 700:   // real
            case 701:   // double precision
            case 1700:  // numeric
                def.DataType = ftFloat;
                break;
            case 17:  // bytea
                def.DataType = ftUnknown;
                break;
            default:  // text, names, dates and the rest: read as text
                def.DataType = ftString;
                def.Size = static_cast<int>(ShortStringMax);
                break;
            }
            FColumns.push_back(std::move(def));
            FTypes.push_back(type);
        }
    }

    // The table's indexes, and the one asked for by its name in the
    // table's schema (which may be another table's).
    {
        TPgResult indexes = FConnection.ExecPrepared(
            "Cannot read the indexes of table " + Quoted(FTable),
            "SELECT i.indexrelid, c.relname, i.indrelid, o.relname, i.indpred IS NOT NULL, am.amname, k.ord, k.attnum, "
            "k.coll, cn.nspname, co.collname, co.collisdeterministic "
            "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
            "JOIN pg_catalog.pg_class o ON o.oid = i.indrelid JOIN pg_catalog.pg_am am ON am.oid = c.relam "
            "LEFT JOIN LATERAL ROWS FROM (pg_catalog.unnest(i.indkey::pg_catalog.int2[]), "
            "pg_catalog.unnest(i.indcollation::pg_catalog.oid[])) WITH ORDINALITY AS k(attnum, coll, ord) "
            "ON k.ord <= i.indnkeyatts "
            "LEFT JOIN pg_catalog.pg_collation co ON co.oid = k.coll "
            "LEFT JOIN pg_catalog.pg_namespace cn ON cn.oid = co.collnamespace "
            "WHERE i.indrelid = $1::pg_catalog.oid OR (c.relnamespace = $2::pg_catalog.oid AND "
            "pg_catalog.lower(c.relname) = pg_catalog.lower($3)) "
            "ORDER BY c.relname, k.ord",
            {std::to_string(FTableOid), std::to_string(FSchemaOid), AParams.Index});
        std::vector<std::pair<TIndex, std::string>> all;  // with the owning table's name
        for (int r = 0; r < indexes.Rows(); ++r) {
            const auto id = static_cast<Oid>(indexes.Integer(r, 0));
            if (all.empty() || all.back().first.Id != id) {
                TIndex index;
                index.Id = id;
                index.Name = indexes.Text(r, 1);
                index.Partial = indexes.Value(r, 4) == "t";
                index.Method = indexes.Text(r, 5);
                all.emplace_back(std::move(index), static_cast<Oid>(indexes.Integer(r, 2)) == FTableOid
                                                       ? std::string()
                                                       : indexes.Text(r, 3));
            }
            if (indexes.IsNull(r, 6))
                continue;
            TIndex& index = all.back().first;
            const std::int64_t attnum = indexes.Integer(r, 7);
            const auto at = std::find(FAttNums.begin(), FAttNums.end(), static_cast<int>(attnum));
            const int column = attnum > 0 && at != FAttNums.end() ? static_cast<int>(at - FAttNums.begin()) : -1;
            index.Columns.push_back(column);
            std::string collate;
            const auto collation = static_cast<Oid>(indexes.Integer(r, 8));
            if (column >= 0 && collation != 0 && collation != FTypes[static_cast<std::size_t>(column)].Collation &&
                !indexes.IsNull(r, 9))
                collate = " COLLATE " + PgQuoteIdent(indexes.Value(r, 9)) + "." + PgQuoteIdent(indexes.Value(r, 10));
            if (index.Collate.empty())
                index.ExactFirstKey = !indexes.IsNull(r, 11) && indexes.Value(r, 11) == "t";
            index.Collate.push_back(std::move(collate));
        }
        const TIndex* asked = nullptr;
        std::string askedOwner;
        int folded = 0;
        for (const auto& [index, owner] : all) {
            if (owner.empty())
                FIndexes.emplace(index.Name, index);
            if (AParams.Index.empty())
                continue;
            if (index.Name == AParams.Index) {
                asked = &index;
                askedOwner = owner;
                folded = -1;
            } else if (folded >= 0 && SameText(index.Name, AParams.Index)) {
                asked = ++folded == 1 ? &index : nullptr;
                askedOwner = owner;
            }
        }
        if (!AParams.Index.empty()) {
            if (!asked)
                throw EDatabaseError("Index " + Quoted(AParams.Index) + " not found in " + where);
            if (!askedOwner.empty())
                throw EDatabaseError("Index " + Quoted(asked->Name) + " in " + where + " belongs to table " +
                                     Quoted(askedOwner) + ", not to " + Quoted(FTable));
            CheckSearchable(*asked);
            FIndex = *asked;
            FKeyColumns = FIndex.Columns;
            if (FKeyColumns.empty())
                throw EDatabaseError("Index " + Quoted(FIndex.Name) + " in " + where + " has no key columns");
        }
    }
    // An index found by its name in another case is looked for afresh
    // each time: another of that name may come in the schema.
    if (!signature.empty() && (AParams.Index.empty() || FIndex.Name == AParams.Index))
        LearnFacts(factsKey, Facts(signature));
}

void TPgTable::Adopt(const TPgTableFacts& AFacts)
{
    FTableOid = AFacts.TableOid;
    FSchemaOid = AFacts.SchemaOid;
    FSchema = AFacts.Schema;
    FTable = AFacts.Table;
    FRelation = PgQuoteIdent(FSchema) + "." + PgQuoteIdent(FTable);
    FColumns = AFacts.Columns;
    FTypes = AFacts.Types;
    FAttNums = AFacts.AttNums;
    FIndexes = AFacts.Indexes;
    FIndex = AFacts.Index;
    FKeyColumns = FIndex.Columns;
}

TPgTableFacts TPgTable::Facts(const std::string& ASignature) const
{
    TPgTableFacts facts;
    facts.TableOid = FTableOid;
    facts.SchemaOid = FSchemaOid;
    facts.Schema = FSchema;
    facts.Table = FTable;
    facts.Signature = ASignature;
    facts.Columns = FColumns;
    facts.Types = FTypes;
    facts.AttNums = FAttNums;
    facts.Indexes = FIndexes;
    facts.Index = FIndex;
    return facts;
}

void TPgTable::CheckSearchable(const TIndex& AIndex) const
{
    if (AIndex.Partial)
        throw EIndexUnusable("Index " + Quoted(AIndex.Name) + " in " + FLocation + " covers only part of the table");
    if (std::find(AIndex.Columns.begin(), AIndex.Columns.end(), -1) != AIndex.Columns.end())
        throw EIndexUnusable("Index " + Quoted(AIndex.Name) + " in " + FLocation + " has a key that is no column");
    if (AIndex.Method != "btree" && AIndex.Method != "hash")
        throw EIndexUnusable("Index " + Quoted(AIndex.Name) + " in " + FLocation + " is a " + AIndex.Method +
                             " index, which does not search for equal keys");
}

const TPgTable::TIndex& TPgTable::FindIndex(const std::string& AName) const
{
    if (const auto exact = FIndexes.find(AName); exact != FIndexes.end())
        return exact->second;
    const TIndex* folded = nullptr;
    for (const auto& [name, index] : FIndexes)
        if (SameText(name, AName)) {
            if (folded)
                throw EIndexUnusable("Index " + Quoted(AName) + " not found in " + FLocation +
                                     " (more than one index has that name in other cases)");
            folded = &index;
        }
    if (!folded)
        throw EIndexUnusable("Index " + Quoted(AName) + " not found in " + FLocation);
    return *folded;
}

std::vector<std::string> TPgTable::IndexNames()
{
    std::vector<std::string> names;
    for (const auto& entry : FIndexes)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------------------
// Statements

std::string TPgTable::SelectColumn(int AColumn, const std::string& AAlias) const
{
    const std::string name = AAlias + PgQuoteIdent(FColumns[static_cast<std::size_t>(AColumn)].Name);
    // Texts come as text: char(n) without the padding it stores.
    return FColumns[static_cast<std::size_t>(AColumn)].DataType == ftString ? name + "::pg_catalog.text" : name;
}

std::string TPgTable::SelectList() const
{
    std::string list = "ctid";
    for (int column : FSlotColumns)
        list += ", " + SelectColumn(column - 1);
    return list;
}

std::string TPgTable::KeyCondition(std::size_t AKeyCount, int AFirstParam) const
{
    std::string condition;
    for (std::size_t i = 0; i < AKeyCount; ++i) {
        if (i > 0)
            condition += " AND ";
        condition += PgQuoteIdent(FColumns[static_cast<std::size_t>(FKeyColumns[i])].Name) + FIndex.Collate[i] +
                     " = $" + std::to_string(AFirstParam + static_cast<int>(i));
    }
    return condition;
}

bool TPgTable::CanEqual(int AColumn, std::string_view AKey) const
{
    switch (FTypes[static_cast<std::size_t>(AColumn)].Type) {
    case kBpcharOid:
        return AKey.empty() || AKey.back() != ' ';
    // The server cuts a longer text to the 63 bytes a name holds before it
    // compares (a field of the column holds 255 characters).
    case kNameOid:
        return AKey.size() <= kMaxNameBytes;
    default:
        return true;
    }
}

Oid TPgTable::KeyParamType(int AColumn) const
{
    const Oid type = FTypes[static_cast<std::size_t>(AColumn)].Type;
    return type == kTextOid || type == kVarcharOid || type == kBpcharOid ? type : 0;
}

void TPgTable::ReadValue(const TPgResult& AResult, int ARow, int ACol, int AColumn, TFieldData& AValue) const
{
    if (AResult.IsNull(ARow, ACol)) {
        AValue = std::monostate{};
        return;
    }
    const std::string_view text = AResult.Value(ARow, ACol);
    switch (FColumns[static_cast<std::size_t>(AColumn)].DataType) {
    case ftInteger: {
        std::int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        AValue = value;
        break;
    }
    case ftFloat:
        AValue = std::strtod(std::string(text).c_str(), nullptr);
        break;
    case ftBoolean:
        AValue = std::int64_t{text == "t" ? 1 : 0};
        break;
    default:
        if (std::string* held = std::get_if<std::string>(&AValue))
            held->assign(text);
        else
            AValue.emplace<std::string>(text);
        break;
    }
}

void TPgTable::ReadRow(const TPgResult& AResult, int ARow, TRow& ARowOut) const
{
    ARowOut.RowId = TidKey(AResult.Value(ARow, 0));
    ARowOut.Values.resize(FSlotColumns.size());
    for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
        ReadValue(AResult, ARow, static_cast<int>(i) + 1, FSlotColumns[i] - 1, ARowOut.Values[i]);
}

void TPgTable::Prepare(const std::vector<int>& ASlotColumns, const std::vector<int>& AKeySlots)
{
    FSlotColumns = ASlotColumns;
    FKeySlots = AKeySlots;
    FAllSlots = SlotMaskOf(FSlotColumns.size());
}

// ---------------------------------------------------------------------------
// Key search

bool TPgTable::GotoKey(const std::vector<TFieldData>& AKey, std::uint64_t ASlots,
                       std::vector<TFieldData>& ARecord) noexcept
{
    try {
        std::size_t given = 0;
        while (given < FKeySlots.size() && FKeySlots[given] >= 0 &&
               !std::holds_alternative<std::monostate>(AKey[static_cast<std::size_t>(FKeySlots[given])]))
            ++given;
        if (given == 0)
            return false;
        TPgParams params;
        std::vector<Oid> types;
        for (std::size_t i = 0; i < given; ++i) {
            std::optional<std::string> param = ValueParam(AKey[static_cast<std::size_t>(FKeySlots[i])]);
            const int column = FKeyColumns[i];
            // A text no column can hold matches no row.
            if (param && (!IsSendable(*param) || !CanEqual(column, *param)))
                return false;
            params.push_back(std::move(param));
            types.push_back(KeyParamType(column));
        }
        const std::uint64_t slots = FSlotColumns.size() >= SlotMaskWidth ? FAllSlots : ASlots & FAllSlots;
        std::string sql = "SELECT ctid";
        for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
            if (InSlotMask(slots, i))
                sql += ", " + SelectColumn(FSlotColumns[i] - 1);
        sql += " FROM " + FRelation + " WHERE " + KeyCondition(given, 1) + " ORDER BY ctid LIMIT 1";
        const TPgResult found = FConnection.ExecPrepared("Cannot search table " + Quoted(FTable), sql, params, types);
        if (found.Rows() == 0)
            return false;
        FoundRecord(TidKey(found.Value(0, 0)));
        int col = 1;
        for (std::size_t i = 0; i < ARecord.size(); ++i)
            if (InSlotMask(slots, i))
                ReadValue(found, 0, col++, FSlotColumns[i] - 1, ARecord[i]);
        return true;
    } catch (...) {
        return false;
    }
}

void TPgTable::LoadRecord(std::vector<TFieldData>& ARecord)
{
    const TPgResult found = FConnection.ExecPrepared(
        "Cannot read table " + Quoted(FTable),
        "SELECT " + SelectList() + " FROM " + FRelation + " WHERE ctid = $1::pg_catalog.tid", {Tid(CurrentRowId())});
    if (found.Rows() == 0) {
        // The record went since it was found: it reads as blank.
        for (TFieldData& value : ARecord)
            value = std::monostate{};
        return;
    }
    TRow row;
    ReadRow(found, 0, row);
    ARecord = std::move(row.Values);
}

// ---------------------------------------------------------------------------
// Rows by ctid

std::int64_t TPgTable::Blocks(bool AFresh)
{
    if (AFresh || FBlocks < 0) {
        const TPgResult size = FConnection.ExecPrepared(
            "Cannot read table " + Quoted(FTable),
            "SELECT pg_catalog.pg_relation_size($1::pg_catalog.oid) / "
            "pg_catalog.current_setting('block_size')::pg_catalog.int8",
            {std::to_string(FTableOid)});
        FBlocks = size.Integer(0, 0);
    }
    return FBlocks;
}

void TPgTable::FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit,
                         std::vector<TRow>& ARows)
{
    ARows.clear();
    if (ALimit == 0)
        return;
    const bool forward = ADirection == TDirection::Forward;
    // The opening's first row, read with the opening's check.
    if (std::optional<TPgResult> first = std::exchange(FFirstRow, std::nullopt);
        first && FOpening && forward && AFromRowId <= 0 && AOffset == 0 && ALimit == 1 && first->Rows() == 1) {
        ARows.emplace_back();
        TRow& row = ARows.back();
        row.RowId = TidKey(first->Value(0, 0));
        row.Values.resize(FSlotColumns.size());
        for (std::size_t i = 0; i < FSlotColumns.size(); ++i)
            ReadValue(*first, 0, FSlotColumns[i], FSlotColumns[i] - 1, row.Values[i]);
        return;
    }
    const std::string select = "SELECT " + SelectList() + " FROM " + FRelation + " WHERE ctid >= $1::pg_catalog.tid";
    const std::string order = forward ? " ORDER BY ctid LIMIT $" : " ORDER BY ctid DESC LIMIT $";
    const std::string count = "SELECT count(*) FROM " + FRelation + " WHERE ctid >= $1::pg_catalog.tid";
    std::int64_t skip = std::max<std::int64_t>(AOffset, 0);
    std::int64_t span = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::ceil(static_cast<double>(ALimit) / FRowsPerBlock)));
    const auto read = [&](std::int64_t ALow, std::optional<std::int64_t> AHigh) {
        // Rows with keys in [ALow, AHigh), the skipped ones counted first.
        TPgParams params{Tid(ALow)};
        std::string where;
        if (AHigh) {
            params.emplace_back(Tid(*AHigh));
            where = " AND ctid < $2::pg_catalog.tid";
        }
        if (skip > 0) {
            const std::int64_t rows = FConnection.ExecPrepared("Cannot read table " + Quoted(FTable), count + where,
                                                               params).Integer(0, 0);
            if (rows <= skip) {
                skip -= rows;
                return;
            }
        }
        const std::string n = std::to_string(params.size() + 1);
        params.emplace_back(std::to_string(ALimit - ARows.size()));
        params.emplace_back(std::to_string(skip));
        const TPgResult rows = FConnection.ExecPrepared(
            "Cannot read table " + Quoted(FTable),
            select + where + order + n + " OFFSET $" + std::to_string(params.size()), params);
        skip = 0;
        for (int r = 0; r < rows.Rows(); ++r) {
            ARows.emplace_back();
            ReadRow(rows, r, ARows.back());
        }
    };
    if (forward) {
        std::int64_t low = std::max<std::int64_t>(AFromRowId, 0);
        while (ARows.size() < ALimit) {
            const std::int64_t block = low / kItemsPerBlock;
            if (block >= Blocks(false) && block >= Blocks(true)) {
                // Past the blocks there are: what was added since, at once.
                read(low, std::nullopt);
                break;
            }
            const std::int64_t high = std::min(block + span, FBlocks) * kItemsPerBlock;
            read(low, high);
            low = high;
            span *= 2;
        }
    } else {
        std::int64_t high = AFromRowId;  // inclusive at first
        const std::int64_t tail = Blocks(true) * kItemsPerBlock;
        if (high >= tail) {
            // Rows past the blocks known, when the table grew.
            const std::int64_t bound = high;
            if (bound < std::numeric_limits<std::int64_t>::max()) {
                // [tail, bound]
                read(tail, bound + 1);
            } else {
                read(tail, std::nullopt);
            }
            high = tail;
        } else {
            high = high + 1;
        }
        while (ARows.size() < ALimit && high > 0) {
            const std::int64_t block = (high + kItemsPerBlock - 1) / kItemsPerBlock;
            const std::int64_t low = std::max<std::int64_t>(block - span, 0) * kItemsPerBlock;
            read(low, high);
            high = low;
            span *= 2;
        }
        std::reverse(ARows.begin(), ARows.end());
    }
}

std::int64_t TPgTable::CountRows(TCountRange ARange, std::int64_t ARowId)
{
    std::string sql = "SELECT count(*) FROM " + FRelation;
    TPgParams params;
    if (ARange != TCountRange::All) {
        sql += ARange == TCountRange::Before ? " WHERE ctid < $1::pg_catalog.tid" : " WHERE ctid > $1::pg_catalog.tid";
        params.emplace_back(Tid(ARowId));
    }
    return FConnection.ExecPrepared("Cannot count the records of table " + Quoted(FTable), sql, params).Integer(0, 0);
}

// ---------------------------------------------------------------------------
// Writes

std::optional<std::string> TPgTable::ValueParam(const TFieldData& AValue)
{
    if (const auto* text = std::get_if<std::string>(&AValue))
        return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&AValue))
        return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&AValue)) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
        return std::string(buffer, end);
    }
    return std::nullopt;
}

TPgResult TPgTable::Write(std::string_view AWhile, const std::string& ASql, const TPgParams& AParams)
{
    for (const std::optional<std::string>& param : AParams)
        if (param && param->find('\0') != std::string::npos)
            throw EDatabaseError(std::string(AWhile) + ": a text holds a NUL character, which PostgreSQL cannot store (" +
                                 FLocation + ")");
    // A stamp read before the write is no longer the table's.
    FStamp.reset();
    if (!InTransaction())
        return FConnection.Exec(AWhile, ASql, AParams);
    FWroteInBatch = true;
    FConnection.Exec(AWhile, "SAVEPOINT vcl_post");
    try {
        TPgResult result = FConnection.Exec(AWhile, ASql, AParams);
        FConnection.Exec(AWhile, "RELEASE SAVEPOINT vcl_post");
        return result;
    } catch (const EDatabaseError&) {
        FConnection.ExecQuietly("ROLLBACK TO SAVEPOINT vcl_post");
        FConnection.ExecQuietly("RELEASE SAVEPOINT vcl_post");
        throw;
    }
}

std::int64_t TPgTable::WriteRecord(bool AInserting, const std::vector<TFieldData>& AValues,
                                   const std::vector<bool>& AChanged, std::int64_t ARowId)
{
    const std::vector<TChangedSlot> slots = ChangedSlots(AChanged);
    TPgParams params;
    for (const TChangedSlot& slot : slots)
        params.push_back(ValueParam(AValues[slot.Slot]));
    std::string sql;
    if (AInserting) {
        if (slots.empty()) {
            sql = "INSERT INTO " + FRelation + " DEFAULT VALUES RETURNING ctid";
        } else {
            std::string names, values;
            for (std::size_t k = 0; k < slots.size(); ++k) {
                names += (k ? ", " : "") + slots[k].Column;
                values += (k ? ", $" : "$") + std::to_string(k + 1);
            }
            sql = "INSERT INTO " + FRelation + " (" + names + ") VALUES (" + values + ") RETURNING ctid";
        }
    } else {
        if (slots.empty())
            return ARowId;
        std::string sets;
        for (std::size_t k = 0; k < slots.size(); ++k)
            sets += (k ? ", " : "") + slots[k].Column + " = $" + std::to_string(k + 1);
        sql = "UPDATE " + FRelation + " SET " + sets + " WHERE ctid = $" + std::to_string(slots.size() + 1) +
              "::pg_catalog.tid RETURNING ctid";
        params.emplace_back(Tid(ARowId));
    }
    const TPgResult written = Write(AInserting ? "Cannot add the record to table " + Quoted(FTable)
                                               : "Cannot change the record of table " + Quoted(FTable),
                                    sql, params);
    if (written.Rows() == 0)
        throw EDatabaseError("The record of table " + Quoted(FTable) + " no longer exists (" + FLocation + ")");
    return TidKey(written.Value(0, 0));
}

void TPgTable::DeleteRecord(std::int64_t ARowId)
{
    Write("Cannot delete the record of table " + Quoted(FTable),
          "DELETE FROM " + FRelation + " WHERE ctid = $1::pg_catalog.tid", {Tid(ARowId)});
}

// ---------------------------------------------------------------------------
// Transactions

void TPgTable::BeginRead()
{
    // Repeatable read: every read of the batch sees one snapshot, the one
    // its first statement takes.
    // The BEGIN goes with the batch's first statement, in its round trip.
    if (FReadDepth == 0 && !FInTransaction) {
        FConnection.Defer("BEGIN ISOLATION LEVEL REPEATABLE READ");
        FWroteInBatch = false;
    }
    ++FReadDepth;
}

void TPgTable::EndRead() noexcept
{
    if (FReadDepth == 0 || --FReadDepth > 0)
        return;
    FBatchEnded = true;
    FStampWanted = false;
    FStamp.reset();
    FEndWithNext = false;
    if (std::exchange(FEnded, false) || FInTransaction)
        return;
    // A batch that sent nothing began no transaction.
    if (FConnection.Undefer())
        return;
    const PGTransactionStatusType status = FConnection.TransactionStatus();
    // A batch that only read commits without waiting for the answer: it
    // is read with the session's next statement.
    if (status == PQTRANS_INTRANS && !FWroteInBatch)
        FConnection.SendQuietly("COMMIT");
    else if (status == PQTRANS_INTRANS)
        FConnection.ExecQuietly("COMMIT");
    else if (status != PQTRANS_IDLE)
        FConnection.ExecQuietly("ROLLBACK");
}

void TPgTable::StartTransaction()
{
    FConnection.Exec("Cannot start a transaction on table " + Quoted(FTable), "BEGIN");
    FInTransaction = true;
}

void TPgTable::Commit()
{
    if (FConnection.TransactionStatus() == PQTRANS_INERROR) {
        FConnection.ExecQuietly("ROLLBACK");
        FInTransaction = false;
        Forget();
        throw EDatabaseError("Cannot commit to table " + Quoted(FTable) +
                             ": a statement of the transaction failed, so nothing was written (" + FLocation + ")");
    }
    const TPgResult done = FConnection.Exec("Cannot commit to table " + Quoted(FTable), "COMMIT");
    FInTransaction = false;
    if (std::strcmp(PQcmdStatus(done.Get()), "COMMIT") != 0)
        throw EDatabaseError("Cannot commit to table " + Quoted(FTable) + ": the server rolled the transaction back (" +
                             FLocation + ")");
}

void TPgTable::Rollback() noexcept
{
    FConnection.ExecQuietly("ROLLBACK");
    FInTransaction = false;
    Forget();
}

// ---------------------------------------------------------------------------
// Batched lookups and change stamps

int TPgTable::LookUpKeyColumn(const std::string& AIndex)
{
    const TIndex& index = FindIndex(AIndex);
    CheckSearchable(index);
    if (index.Columns.empty())
        throw EIndexUnusable("Index " + Quoted(index.Name) + " in " + FLocation + " has no key columns");
    const int keyColumn = index.Columns[0];
    if (FColumns[static_cast<std::size_t>(keyColumn)].DataType != ftString)
        throw EIndexUnusable("Index " + Quoted(index.Name) + " in " + FLocation + " has a key that is not a text");
    return keyColumn;
}

void TPgTable::LookUpTexts(const std::string& AIndex, const std::vector<std::string>& AKeys, int ATarget,
                           std::vector<std::optional<std::string>>& AResults)
{
    LookUpTextsThrough({AIndex}, AKeys, ATarget, AResults);
}

void TPgTable::LookUpViewsThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                                  int ATarget, std::vector<std::optional<std::string>>& AResults,
                                  bool AEmptyThroughFirst)
{
    LookUp(AIndexes, AKeys, nullptr, ATarget, AResults, AEmptyThroughFirst);
}

void TPgTable::LookUpDistinctThrough(const std::vector<std::string>& AIndexes,
                                     const std::vector<std::string_view>& AKeys, const TKeyTable& AKeyTable,
                                     int ATarget, std::vector<std::optional<std::string>>& AResults,
                                     bool AEmptyThroughFirst)
{
    LookUp(AIndexes, AKeys, AKeyTable.Size() == AKeys.size() ? &AKeyTable : nullptr, ATarget, AResults,
           AEmptyThroughFirst);
}

void TPgTable::LookUp(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                      const TKeyTable* ANumbered, int ATarget, std::vector<std::optional<std::string>>& AResults,
                      bool AEmptyThroughFirst)
{
    if (ATarget < 0 || static_cast<std::size_t>(ATarget) >= FColumns.size())
        throw EDatabaseError("Table " + Quoted(FTable) + " in " + FLocation + " has no column " +
                             std::to_string(ATarget + 1));
    if (AIndexes.empty()) {
        AResults.assign(AKeys.size(), std::nullopt);
        return;
    }
    // The keys go as one array of the key columns' type: indexes on columns
    // of other types are searched one after another.
    std::vector<const TIndex*> indexes;
    const int firstKeyColumn = LookUpKeyColumn(AIndexes.front());
    const Oid arrayType = FTypes[static_cast<std::size_t>(firstKeyColumn)].ArrayType;
    for (const std::string& name : AIndexes) {
        const int keyColumn = LookUpKeyColumn(name);
        if (FTypes[static_cast<std::size_t>(keyColumn)].ArrayType != arrayType) {
            // A statement per index: none of them the batch's last read.
            FEndWithNext = false;
            TTableEngine::LookUpViewsThrough(AIndexes, AKeys, ATarget, AResults, AEmptyThroughFirst);
            return;
        }
        indexes.push_back(&FindIndex(name));
    }
    // A pass reads every row's key columns; a search reads a key's rows
    // through an index. Rough costs of both, in tenths of a microsecond, as
    // measured on a loopback server: a row passed costs one and 0.7 per
    // column it reads; a search grows with the depth of the index, and
    // those through the other indexes count for the share of keys the first
    // lacks (a tenth, say).
    const Oid element = FTypes[static_cast<std::size_t>(firstKeyColumn)].Type;
    bool exact = element == kTextOid || element == kVarcharOid || element == kBpcharOid;
    std::vector<int> columns{ATarget};
    for (const TIndex* index : indexes) {
        exact = exact && index->ExactFirstKey;
        if (std::find(columns.begin(), columns.end(), index->Columns[0]) == columns.end())
            columns.push_back(index->Columns[0]);
    }
    const double rows = FBlocks < 0 ? -1 : std::max(1.0, static_cast<double>(FBlocks) * FRowsPerBlock);
    const auto passes = [&](std::size_t AKeyCount) {
        const double passCost = rows * (1.0 + 0.7 * static_cast<double>(columns.size()));
        const double searchCost = static_cast<double>(AKeyCount) * std::max(5.0, 2.0 * std::log2(rows + 2) - 11) *
                                  (1.0 + 0.1 * static_cast<double>(indexes.size() - 1));
        return exact && rows >= 0 && passCost < searchCost;
    };
    // A key that the server could not take, or that no text of a column of
    // the key columns' type can equal, matches no row. The key columns are
    // all of one type: a key that cannot equal the first's texts equals
    // none of the others'.
    const auto matchable = [&](std::string_view AKey) { return IsSendable(AKey) && CanEqual(firstKeyColumn, AKey); };
    if (ANumbered) {
        // Keys numbered by the caller, each once: a pass matches the rows'
        // texts against the caller's table itself. The cells it reads are
        // texts the server holds, and a char(n) cell reads without its
        // trailing blanks: a key matched there could be sent and can equal
        // the column's texts, save where the database's encoding lets a
        // cell hold bytes that are no UTF-8, which the check after the
        // pass sees to.
        std::vector<std::optional<std::string>> texts(AKeys.size());
        if (!AKeys.empty() && passes(AKeys.size())) {
            const std::uint32_t empty = AEmptyThroughFirst && indexes.size() > 1 ? ANumbered->Find({}) : TKeyTable::kNone;
            ScanTexts(indexes, *ANumbered, empty, ATarget, texts);
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (texts[i] && !matchable(AKeys[i]))
                    texts[i].reset();
            AResults = std::move(texts);
            return;
        }
        std::vector<std::string_view> sent;
        std::vector<std::uint32_t> place;  // the keys' numbers, in the order sent
        std::size_t emptyKey = TKeyTable::kNone;
        sent.reserve(AKeys.size());
        place.reserve(AKeys.size());
        for (std::size_t i = 0; i < AKeys.size(); ++i) {
            if (!matchable(AKeys[i]))
                continue;
            if (AEmptyThroughFirst && AKeys[i].empty() && indexes.size() > 1)
                emptyKey = sent.size();
            sent.push_back(AKeys[i]);
            place.push_back(static_cast<std::uint32_t>(i));
        }
        if (!sent.empty()) {
            std::vector<std::optional<std::string>> found(sent.size());
            SearchTexts(indexes, sent, emptyKey, ATarget, found);
            for (std::size_t k = 0; k < found.size(); ++k)
                texts[place[k]] = std::move(found[k]);
        }
        AResults = std::move(texts);
        return;
    }
    // The distinct keys that a text column can hold, each key's place among
    // them.
    std::vector<std::string_view> distinct;
    std::vector<std::uint32_t> place(AKeys.size(), TKeyTable::kNone);
    std::size_t emptyKey = TKeyTable::kNone;
    TKeyTable seen(AKeys.size());
    for (std::size_t i = 0; i < AKeys.size(); ++i) {
        if (!matchable(AKeys[i]))
            continue;
        place[i] = seen.Add(AKeys[i]);
        if (place[i] == distinct.size()) {
            distinct.push_back(AKeys[i]);
            if (AEmptyThroughFirst && AKeys[i].empty() && indexes.size() > 1)
                emptyKey = place[i];
        }
    }
    std::vector<std::optional<std::string>> texts(distinct.size());
    if (!distinct.empty()) {
        if (passes(distinct.size()))
            ScanTexts(indexes, seen, emptyKey, ATarget, texts);
        else
            SearchTexts(indexes, distinct, emptyKey, ATarget, texts);
    }
    // Moved out where a key was asked for once, copied where more often.
    std::vector<std::uint32_t> uses(texts.size(), 0);
    for (const std::uint32_t at : place)
        if (at != TKeyTable::kNone)
            ++uses[at];
    std::vector<std::optional<std::string>> results(AKeys.size());
    for (std::size_t i = 0; i < AKeys.size(); ++i)
        if (place[i] != TKeyTable::kNone)
            results[i] = uses[place[i]] == 1 ? std::move(texts[place[i]]) : texts[place[i]];
    AResults = std::move(results);
}

namespace {

// Binary result values: integers big-endian; a tid is its block (four
// bytes) and its item (two).
std::uint64_t BigEndian(const char* AData, int ABytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < ABytes; ++i)
        value = value << 8 | static_cast<unsigned char>(AData[i]);
    return value;
}

std::int64_t BinaryInteger(const PGresult* AResult, int ARow, int ACol)
{
    const int length = PQgetlength(AResult, ARow, ACol);
    const std::uint64_t value = BigEndian(PQgetvalue(AResult, ARow, ACol), length);
    // Sign-extended from its width.
    return length >= 8 ? static_cast<std::int64_t>(value)
                       : static_cast<std::int64_t>(value << (64 - 8 * length)) >> (64 - 8 * length);
}

std::int64_t BinaryTidKey(const PGresult* AResult, int ARow, int ACol)
{
    if (PQgetlength(AResult, ARow, ACol) != 6)
        return 0;
    const char* tid = PQgetvalue(AResult, ARow, ACol);
    return static_cast<std::int64_t>(BigEndian(tid, 4) * kItemsPerBlock + BigEndian(tid + 4, 2));
}

}  // namespace

void TPgTable::SearchTexts(const std::vector<const TIndex*>& AIndexes, const std::vector<std::string_view>& AKeys,
                           std::size_t AEmptyKey, int ATarget, std::vector<std::optional<std::string>>& ATexts)
{
    // Each key's rows through each index, with their places: the text is
    // that of the first index in the list that holds the key, and of its
    // first row in key order. Picking that row here spares the server a
    // sort per key, which costs more than the probe itself. The keys go in
    // the binary form of an array where the key type's is its bytes as they
    // stand, which the server reads without looking for quotes and escapes.
    const std::string target = SelectColumn(ATarget, "r.");
    const auto condition = [&](std::size_t AIndex) {
        const TIndex& index = *AIndexes[AIndex];
        return "r." + PgQuoteIdent(FColumns[static_cast<std::size_t>(index.Columns[0])].Name) + index.Collate[0] +
               " = k.key";
    };
    const auto select = [&](std::size_t AIndex) {
        return "SELECT " + std::to_string(AIndex) + " AS o, r.ctid AS c, " + target + " AS v FROM " + FRelation +
               " AS r WHERE " + condition(AIndex);
    };
    const std::string keys = "pg_catalog.unnest($1) WITH ORDINALITY AS k(key, n)";
    std::string sql;
    if (AIndexes.size() == 1) {
        sql = "SELECT k.n, t.o, t.c, t.v FROM " + keys + " CROSS JOIN LATERAL (" + select(0) + ") AS t";
    } else {
        // Each key's rows through the first index, and through the others
        // in one lateral search whose condition on the first's row the
        // server tests once, before it searches: only for a key the first
        // lacks (and not for the key $2 names). No table of the keys or of
        // the first's rows is kept, nor joined back.
        std::string others;
        for (std::size_t i = 1; i < AIndexes.size(); ++i)
            others += (i > 1 ? " UNION ALL " : "") + select(i) + " AND f.c IS NULL AND k.n <> $2";
        sql = "SELECT k.n, CASE WHEN f.c IS NULL THEN t.o ELSE 0 END, CASE WHEN f.c IS NULL THEN t.c ELSE f.c END, "
              "CASE WHEN f.c IS NULL THEN t.v ELSE f.v END FROM " + keys +
              " LEFT JOIN LATERAL (SELECT r.ctid AS c, " + target + " AS v FROM " + FRelation + " AS r WHERE " +
              condition(0) + ") AS f ON true LEFT JOIN LATERAL (" + others + ") AS t ON true "
              "WHERE f.c IS NOT NULL OR t.c IS NOT NULL";
    }
    const std::string searching = "Cannot search table " + Quoted(FTable);
    const int keyColumn = AIndexes.front()->Columns[0];
    const Oid element = FTypes[static_cast<std::size_t>(keyColumn)].Type;
    const bool binary = element == kTextOid || element == kVarcharOid || element == kBpcharOid;
    TPgParams params{binary ? BinaryTextArray(element, AKeys) : ArrayLiteral(AKeys)};
    std::vector<Oid> types{FTypes[static_cast<std::size_t>(keyColumn)].ArrayType};
    static const std::vector<int> binaryFormat{1, 1};
    static const std::vector<int> textFormat{0, 1};
    if (AIndexes.size() > 1) {
        // The empty key's place from 1, as a bigint; 0 for none.
        const std::uint64_t n = AEmptyKey == TKeyTable::kNone ? 0 : AEmptyKey + 1;
        std::string bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(n >> (56 - 8 * i));
        params.emplace_back(std::move(bytes));
        types.push_back(20);  // bigint
    }
    // A text comes in binary as its bytes; another value as the server
    // writes it, which its binary form is not.
    const bool binaryResult = FColumns[static_cast<std::size_t>(ATarget)].DataType == ftString;
    TPgStatement statement{sql, params, types, true, binary ? &binaryFormat : &textFormat};
    statement.ResultFormat = binaryResult ? 1 : 0;
    const TPgResult found = SendLookup(searching, statement);
    // The best (index, place) found so far for each key.
    std::vector<std::pair<std::int64_t, std::int64_t>> best(AKeys.size(), {-1, 0});
    const PGresult* result = found.Get();
    for (int r = 0, n = found.Rows(); r < n; ++r) {
        const std::int64_t at = binaryResult ? BinaryInteger(result, r, 0) : found.Integer(r, 0);
        if (at < 1 || at > static_cast<std::int64_t>(ATexts.size()))
            continue;
        const auto k = static_cast<std::size_t>(at - 1);
        const std::pair<std::int64_t, std::int64_t> where =
            binaryResult ? std::pair{BinaryInteger(result, r, 1), BinaryTidKey(result, r, 2)}
                         : std::pair{found.Integer(r, 1), TidKey(found.Value(r, 2))};
        if (best[k].first >= 0 && best[k] <= where)
            continue;
        best[k] = where;
        if (found.IsNull(r, 3))
            ATexts[k].emplace();
        else
            ATexts[k].emplace(found.Value(r, 3));
    }
}

void TPgTable::ScanTexts(const std::vector<const TIndex*>& AIndexes, const TKeyTable& AKeys, std::size_t AEmptyKey,
                         int ATarget, std::vector<std::optional<std::string>>& ATexts)
{
    // Every row's target and key columns (each once), as text: a text's
    // bytes as they stand, which the server writes for less than their
    // binary form (no buffer of its own for each value, as a type's send
    // function makes). Each index's first key compares byte by byte
    // (checked by the caller), as the keys here do. The rows come in the
    // order of their places, which a row's number in the result stands for
    // without its place being read: a TID range scan over the whole table
    // reads the blocks in order and each block's rows in order, and runs
    // neither in parallel nor in step with another scan of the table (nor,
    // on these sessions, does a plain scan where the planner takes one).
    std::vector<int> columns{ATarget};
    std::vector<int> keyCols;  // per index, its key's place in the columns
    for (const TIndex* index : AIndexes) {
        const auto at = std::find(columns.begin(), columns.end(), index->Columns[0]);
        keyCols.push_back(static_cast<int>(at - columns.begin()));
        if (at == columns.end())
            columns.push_back(index->Columns[0]);
    }
    std::string sql = "SELECT ";
    for (std::size_t c = 0; c < columns.size(); ++c)
        sql += (c ? ", " : "") + SelectColumn(columns[c]);
    sql += " FROM " + FRelation + " WHERE ctid >= '(0,0)'::pg_catalog.tid";
    static const TPgParams noParams;
    static const std::vector<Oid> noTypes;
    const std::string searching = "Cannot search table " + Quoted(FTable);
    const TPgStatement statement{sql, noParams, noTypes, true};
    const TPgResult found = SendLookup(searching, statement);
    // The best (index, row) found so far for each key.
    std::vector<std::pair<std::int64_t, std::int64_t>> best(AKeys.Size(), {-1, 0});
    std::vector<int> bestRow(AKeys.Size(), -1);
    const PGresult* result = found.Get();
    const int rows = found.Rows();
    // A bit per length, first and last byte of a text: a value whose bit
    // no key has is none of them, known before its hash is.
    constexpr unsigned kSieveBits = 4096;
    const auto sieveBit = [](const char* AText, std::size_t ALength) {
        return ALength == 0 ? 0u
                            : (static_cast<unsigned>(ALength) * 131u + static_cast<unsigned char>(AText[0]) * 31u +
                               static_cast<unsigned char>(AText[ALength - 1])) %
                                  kSieveBits;
    };
    // Through the indexes from AFirst on, for the keys of AIds (their
    // places in AKeys: APlaces, or the same), past ASieve when given.
    const auto match = [&](const TKeyTable& AIds, const std::vector<std::uint32_t>* APlaces,
                           const std::vector<std::uint64_t>* ASieve, std::size_t AFirst, std::size_t AEnd) {
        for (int r = 0; r < rows; ++r) {
            for (std::size_t i = AFirst; i < AEnd; ++i) {
                const int col = keyCols[i];
                const auto length = static_cast<std::size_t>(PQgetlength(result, r, col));
                // A null reads as an empty value.
                if (length == 0 && PQgetisnull(result, r, col))
                    continue;
                const char* value = PQgetvalue(result, r, col);
                if (ASieve) {
                    const unsigned bit = sieveBit(value, length);
                    if (((*ASieve)[bit / 64] >> (bit % 64) & 1) == 0)
                        continue;
                }
                std::uint32_t k = AIds.Find({value, length});
                if (k == TKeyTable::kNone)
                    continue;
                if (APlaces)
                    k = (*APlaces)[k];
                const std::pair<std::int64_t, std::int64_t> where{static_cast<std::int64_t>(i), r};
                if (best[k].first >= 0 && best[k] <= where)
                    continue;
                best[k] = where;
                bestRow[k] = r;
            }
        }
    };
    // The first index's column for every key, then the others' for the
    // keys it lacks alone (and not the empty key): most keys end at the
    // first, and a table of the few left answers faster.
    match(AKeys, nullptr, nullptr, 0, 1);
    if (keyCols.size() > 1) {
        std::vector<std::uint32_t> left;
        for (std::uint32_t k = 0; k < AKeys.Size(); ++k)
            if (bestRow[k] < 0 && k != AEmptyKey)
                left.push_back(k);
        if (!left.empty()) {
            TKeyTable ids(left.size());
            std::vector<std::uint64_t> sieve(kSieveBits / 64, 0);
            for (const std::uint32_t k : left) {
                const std::string_view key = AKeys.Key(k);
                ids.Add(key);
                const unsigned bit = sieveBit(key.data(), key.size());
                sieve[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
            match(ids, &left, &sieve, 1, keyCols.size());
        }
    }
    for (std::size_t k = 0; k < AKeys.Size(); ++k) {
        if (bestRow[k] < 0)
            continue;
        if (found.IsNull(bestRow[k], 0))
            ATexts[k].emplace();
        else
            ATexts[k].emplace(found.Value(bestRow[k], 0));
    }
}

bool TPgTable::StampFromOpening() const { return !FBatchEnded && !FSignature.empty(); }

std::string TPgTable::StampSql(bool AFromOpening) const
{
    const std::string counter = "SELECT (SELECT pg_catalog.max(n) FROM " + FCounter + ")::pg_catalog.text";
    return AFromOpening ? counter : counter + ", " + Signature("$1::pg_catalog.oid");
}

std::string TPgTable::StampOf(const TPgResult& AResult, bool AFromOpening) const
{
    if (AResult.Rows() != 1 || AResult.IsNull(0, 0))
        return {};
    return "pg:" + std::to_string(FTableOid) + ":" + AResult.Text(0, 0) + ":" +
           (AFromOpening ? FSignature : AResult.Text(0, 1));
}

std::string TPgTable::ChangeStamp()
{
    if (FCounter.empty())
        return {};
    // The one read with a lookup, once.
    if (FStamp)
        return *std::exchange(FStamp, std::nullopt);
    FStampWanted = false;
    const bool fromOpening = StampFromOpening();
    const TPgParams params = fromOpening ? TPgParams{} : TPgParams{std::to_string(FTableOid)};
    return StampOf(FConnection.ExecPrepared("Cannot read the change counter of table " + Quoted(FTable),
                                            StampSql(fromOpening), params),
                   fromOpening);
}

void TPgTable::WillEndRead()
{
    FEndWithNext = FReadDepth == 1 && !FInTransaction && !FWroteInBatch && !FEnded;
}

void TPgTable::WantChangeStamp()
{
    FStampWanted = FReadDepth > 0 && !FCounter.empty() && !FStamp;
}

TPgResult TPgTable::SendLookup(std::string_view AWhile, const TPgStatement& AStatement)
{
    // [the stamp's statement,] the lookup[, the batch's commit]. A batch
    // whose one read is its last lookup needs no transaction: one statement
    // reads one snapshot. Its BEGIN, not sent yet, is dropped, and no
    // commit follows; the stamp, read by the statement before, is never
    // newer than what the lookup reads.
    static const TPgParams noParams;
    static const std::vector<Oid> noTypes;
    static const std::string commit = "COMMIT";
    const bool fromOpening = StampFromOpening();
    const std::string stampSql = FStampWanted ? StampSql(fromOpening) : std::string();
    const TPgParams stampParams = fromOpening ? TPgParams{} : TPgParams{std::to_string(FTableOid)};
    std::vector<TPgStatement> statements;
    if (FStampWanted)
        statements.push_back({stampSql, stampParams, noTypes, true});
    statements.push_back(AStatement);
    const bool ending = FEndWithNext;
    const bool alone = ending && FConnection.Undefer();
    if (ending && !alone)
        statements.push_back({commit, noParams, noTypes});
    const bool stampWanted = std::exchange(FStampWanted, false);
    FEndWithNext = false;
    std::vector<TPgResult> answers = FConnection.Send(AWhile, statements);
    if (stampWanted) {
        if (PQresultStatus(answers.front().Get()) != PGRES_TUPLES_OK)
            FConnection.Fail("Cannot read the change counter of table " + Quoted(FTable), answers.front().Get());
        FStamp = StampOf(answers.front(), fromOpening);
    }
    TPgResult& found = answers[stampWanted ? 1 : 0];
    if (PQresultStatus(found.Get()) != PGRES_TUPLES_OK)
        FConnection.Fail(AWhile, found.Get());
    if (ending && !alone && PQresultStatus(answers.back().Get()) != PGRES_COMMAND_OK)
        FConnection.Fail(AWhile, answers.back().Get());
    if (ending)
        FEnded = true;
    return std::move(found);
}

// ---------------------------------------------------------------------------
// Factories and creating

std::unique_ptr<TTableEngine> OpenPgTable(const TOpenParams& AParams) { return std::make_unique<TPgTable>(AParams); }

void CreatePgTable(const TOpenParams& AParams, const TTableDef& ADef)
{
    TPgConnection connection(AParams.Database);
    const std::string& where = connection.Location();
    const std::string counterName = ADef.Name + "$changes";
    const auto checkName = [&](const std::string& AName, const char* AWhat) {
        if (AName.size() > kMaxNameBytes)
            throw EDatabaseError(std::string("The ") + AWhat + " name '" + AName + "' is longer than the 63 bytes " +
                                 "a PostgreSQL name holds");
        if (!IsSendable(AName))
            throw EDatabaseError(std::string("The ") + AWhat + " name '" + AName + "' is no UTF-8 text");
    };
    checkName(ADef.Name, "table");
    checkName(counterName, "change counter");
    for (const TFieldDef& field : ADef.Fields)
        checkName(field.Name, "field");
    for (const TIndexDef& index : ADef.Indexes)
        checkName(index.Name, "index");
    if (connection.SearchPath().empty())
        throw EDatabaseError("Cannot create table " + Quoted(ADef.Name) + " in " + where +
                             ": the search path names no schema that exists");
    const std::string schema = PgQuoteIdent(connection.SearchPath().front());
    const std::string table = schema + "." + PgQuoteIdent(ADef.Name);
    const std::string counter = schema + "." + PgQuoteIdent(counterName);

    std::string columns;
    for (const TFieldDef& field : ADef.Fields) {
        std::string type;
        switch (field.DataType) {
        case ftString: type = "character varying(" + std::to_string(field.Size) + ")"; break;
        case ftInteger: type = "bigint"; break;
        case ftFloat: type = "double precision"; break;
        case ftBoolean: type = "boolean"; break;
        case ftUnknown: break;
        }
        columns += (columns.empty() ? "" : ", ") + PgQuoteIdent(field.Name) + " " + type;
    }
    // The trigger function's body, dollar-quoted with a tag it does not hold.
    const std::string body = "BEGIN UPDATE " + counter + " SET n = n + 1; RETURN NULL; END";
    std::string tag = "$easier$";
    for (int i = 0; body.find(tag) != std::string::npos; ++i)
        tag = "$easier" + std::to_string(i) + "$";
    std::vector<std::string> statements{
        "CREATE TABLE " + table + " (" + columns + ")",
    };
    for (const TIndexDef& index : ADef.Indexes) {
        std::string keys;
        for (const std::string& key : index.Fields)
            keys += (keys.empty() ? "" : ", ") + PgQuoteIdent(key);
        statements.push_back("CREATE INDEX " + PgQuoteIdent(index.Name) + " ON " + table + " (" + keys + ")");
    }
    statements.push_back("CREATE TABLE " + counter + " (n bigint NOT NULL)");
    statements.push_back("INSERT INTO " + counter + " (n) VALUES (0)");
    // It runs as the table's owner, who owns the counter, with no search
    // path of the writer's: a writer needs no right on the counter.
    statements.push_back("CREATE FUNCTION " + counter + "() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER " +
                         "SET search_path = '' AS " + tag + body + tag);
    statements.push_back("CREATE TRIGGER " + PgQuoteIdent(counterName) +
                         " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + table +
                         " FOR EACH STATEMENT EXECUTE FUNCTION " + counter + "()");
    const std::string failure = "Cannot create table " + Quoted(ADef.Name);
    connection.Exec(failure, "BEGIN");
    try {
        for (const std::string& sql : statements)
            connection.Exec(failure, sql);
        connection.Exec(failure, "COMMIT");
    } catch (const EDatabaseError& e) {
        // 42P07: a table of that name; 42723 a function; 42710 a trigger.
        const std::string state = connection.LastState();
        const bool exists = state == "42P07" || state == "42723" || state == "42710";
        connection.ExecQuietly("ROLLBACK");
        if (exists)
            throw EDatabaseError(failure + " in " + where + ": " +
                                 e.Message().substr(e.Message().find(": ") + 2, std::string::npos) +
                                 "; nothing was created or overwritten");
        throw;
    }
}

}  // namespace vcl::detail
