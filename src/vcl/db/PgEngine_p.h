// The PostgreSQL engine behind TTable, through libpq. Not interface: only
// the table layer and its tests include it.
//
//   TPgResult       an owned result
//   TPgConnection   a session with the server, taken from the process's
//                   pool of idle sessions or made: search_path emptied after
//                   reading the schemas it named, statements prepared once
//                   per session, passwords masked in every message
//   TPgTableFacts   what the catalog said of a table at its last opening
//   TPgTable        one open table: catalog checks, key search through a
//                   prepared statement, rows in physical order (ctid) for
//                   the cursor, writes, batched lookups in one round trip,
//                   the change stamp kept by the table's writers
//   connection strings  telling one from a folder, masking its passwords
//
// NOTE: every SQL text here is built from fixed words, identifiers quoted
// by QuoteIdent (names from the caller or the catalog), oids and integers
// this code formats; every value is a bound parameter.
#pragma once

#include <libpq-fe.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vcl/core/KeyTable.h"
#include "vcl/db/Engine_p.h"

namespace vcl::detail {

// "name" with every " doubled: PostgreSQL quotes an identifier as SQL does.
inline std::string PgQuoteIdent(std::string_view AName) { return QuoteIdent(AName); }
// The passwords in a connection string (the value of every password
// keyword, the password of a URI's user part, each also as decoded), for
// masking them in messages.
std::vector<std::string> PgPasswords(std::string_view ADatabase);
// AText with every occurrence of each of APasswords replaced by asterisks.
std::string MaskPasswords(std::string AText, const std::vector<std::string>& APasswords);

class TPgResult {
public:
    TPgResult() = default;
    explicit TPgResult(PGresult* AResult) : FResult(AResult) {}
    ~TPgResult() { PQclear(FResult); }
    TPgResult(TPgResult&& AOther) noexcept : FResult(AOther.FResult) { AOther.FResult = nullptr; }
    TPgResult& operator=(TPgResult&& AOther) noexcept;
    TPgResult(const TPgResult&) = delete;
    TPgResult& operator=(const TPgResult&) = delete;

    PGresult* Get() const { return FResult; }
    int Rows() const { return PQntuples(FResult); }
    bool IsNull(int ARow, int ACol) const { return PQgetisnull(FResult, ARow, ACol) != 0; }
    std::string_view Value(int ARow, int ACol) const
    {
        return {PQgetvalue(FResult, ARow, ACol), static_cast<std::size_t>(PQgetlength(FResult, ARow, ACol))};
    }
    std::string Text(int ARow, int ACol) const { return std::string(Value(ARow, ACol)); }
    std::int64_t Integer(int ARow, int ACol) const;

private:
    PGresult* FResult = nullptr;
};

// Parameters in text form; nothing for NULL.
using TPgParams = std::vector<std::optional<std::string>>;

// What the catalog says of a column beyond its field definition.
struct TPgColumnType {
    Oid Type = 0;       // the base type (a domain's underlying type)
    Oid ArrayType = 0;  // its array type
    Oid Collation = 0;
};

// An index as searches use it: its key columns and, per key, the COLLATE
// clause that makes a comparison use the index's collation.
struct TPgIndex {
    Oid Id = 0;
    std::string Name;
    std::vector<int> Columns;          // positions in the columns; -1 for an expression
    std::vector<std::string> Collate;
    bool Partial = false;
    std::string Method;                // btree, hash, ...
    bool ExactFirstKey = false;        // its first key compares byte by byte (a deterministic collation)
};

// What an opening learnt of a table from the catalog, kept by the process
// for the next opening of the same table on the same index through the
// same connection string. Signature lists the table's columns and indexes
// as the catalog has them; an opening uses these facts only while its name
// finds the same table and the catalog still gives the same signature.
struct TPgTableFacts {
    Oid TableOid = 0;
    Oid SchemaOid = 0;
    std::string Schema;
    std::string Table;
    std::string Signature;
    std::vector<TFieldDef> Columns;
    std::vector<TPgColumnType> Types;
    std::vector<int> AttNums;
    std::unordered_map<std::string, TPgIndex> Indexes;
    TPgIndex Index;
};

// A statement as TPgConnection::Send takes it: see Exec.
struct TPgStatement {
    const std::string& Sql;
    const TPgParams& Params;
    const std::vector<Oid>& Types;
    bool Shared = false;
    const std::vector<int>* Formats = nullptr;  // per parameter: 1 binary, 0 text; none: all text
    int ResultFormat = 0;                       // 1: the result's values in binary
};

// One session with a server, as the pool keeps it.
struct TPgSession {
    PGconn* Conn = nullptr;
    std::string Database;                     // the connection string, as given
    pid_t Owner = 0;                          // the process that made it
    std::vector<std::string> SearchPath;      // schemas its own search_path named, in order
    std::unordered_map<std::string, std::string> Prepared;  // statement text -> name
    int NextName = 0;
    bool Unread = false;  // a command was sent whose answer is not read yet
    bool Broken = false;  // stuck in a pipeline it cannot leave: to be closed
    std::chrono::steady_clock::time_point IdleSince;
    ~TPgSession();
};

class TPgConnection {
public:
    // A session with the server ADatabase names: an idle one of this
    // process when one is sound, else a new one. Raises EDatabaseError
    // naming the database (password masked) and libpq's reason.
    explicit TPgConnection(const std::string& ADatabase);
    // Returns a sound, idle session to the pool; closes any other.
    ~TPgConnection();
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    PGconn* Conn() const { return FSession->Conn; }
    // The connection string with its passwords masked.
    const std::string& Location() const { return FLocation; }
    const std::vector<std::string>& SearchPath() const { return FSession->SearchPath; }
    // Whether the session came from the pool (and may have died since).
    bool Reused() const { return FReused; }
    // Drops the session and makes a new one.
    void Reconnect();

    // Runs the one statement ASql with text parameters (AParamTypes: their
    // type oids, 0 or missing for the server to infer) and answers its
    // result. AShared: through a statement prepared once per session.
    // Raises EDatabaseError starting with AWhile.
    TPgResult Exec(std::string_view AWhile, const std::string& ASql, const TPgParams& AParams = {},
                   const std::vector<Oid>& AParamTypes = {}, bool AShared = false);
    TPgResult ExecPrepared(std::string_view AWhile, const std::string& ASql, const TPgParams& AParams,
                           const std::vector<Oid>& AParamTypes = {})
    {
        return Exec(AWhile, ASql, AParams, AParamTypes, true);
    }
    // Sends the deferred commands and AStatements in one round trip and
    // answers each statement's result, unchecked. Raises EDatabaseError
    // starting with AWhile when a deferred command fails or the answers do
    // not all come (the connection lost).
    std::vector<TPgResult> Send(std::string_view AWhile, const std::vector<TPgStatement>& AStatements);
    // Runs a command and ignores its outcome (ROLLBACK and the like).
    void ExecQuietly(const char* ASql) noexcept;
    // Sends a command and goes on: its answer is read before anything else
    // is sent on the session, also by the next opening that takes it from
    // the pool. For a COMMIT of reads, whose outcome changes nothing.
    void SendQuietly(const char* ASql) noexcept;
    // Whether a command sent so is still unanswered.
    bool Committing() const { return FSession->Unread; }
    // Sends the command ASql (no parameters) ahead of the next statement,
    // in its round trip; a failure of it is that statement's. Undefer
    // forgets what is not sent yet and tells whether there was any.
    void Defer(std::string ASql) { FDeferred.push_back(std::move(ASql)); }
    bool Undefer() noexcept;
    PGTransactionStatusType TransactionStatus() const;
    // Raises EDatabaseError: AWhile, the server's message (or libpq's), the
    // location; passwords masked.
    [[noreturn]] void Fail(std::string_view AWhile, const PGresult* AResult) const;
    std::string Mask(std::string AText) const { return MaskPasswords(std::move(AText), FPasswords); }
    // The SQLSTATE of the last failure Fail reported ("42P07"), empty when
    // the server gave none.
    const std::string& LastState() const { return FLastState; }

private:
    void Connect();

    std::string FDatabase;
    std::string FLocation;
    std::vector<std::string> FPasswords;
    std::unique_ptr<TPgSession> FSession;
    std::vector<std::string> FDeferred;
    bool FReused = false;
    mutable std::string FLastState;
};

class TPgTable final : public TTableEngine {
public:
    // Resolves the table (and the index) in the catalog through the schemas
    // of the session's search_path, reads the columns and the index's key.
    // Raises EDatabaseError naming what is missing.
    explicit TPgTable(const TOpenParams& AParams);
    ~TPgTable() override;
    void EndOpening() override
    {
        FOpening = false;
        FFirstRow.reset();
    }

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

    int LookUpKeyColumn(const std::string& AIndex) override;
    void LookUpViewsThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                            int ATarget, std::vector<std::optional<std::string>>& AResults,
                            bool AEmptyThroughFirst = false) override;
    void LookUpDistinctThrough(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                               const TKeyTable& AKeyTable, int ATarget, std::vector<std::optional<std::string>>& AResults,
                               bool AEmptyThroughFirst) override;
    void LookUpTexts(const std::string& AIndex, const std::vector<std::string>& AKeys, int ATarget,
                     std::vector<std::optional<std::string>>& AResults) override;
    std::string ChangeStamp() override;
    void WantChangeStamp() override;
    void WillEndRead() override;

protected:
    void FetchRows(TDirection ADirection, std::int64_t AFromRowId, std::int64_t AOffset, std::size_t ALimit,
                   std::vector<TRow>& ARows) override;
    std::int64_t CountRows(TCountRange ARange, std::int64_t ARowId) override;
    std::int64_t WriteRecord(bool AInserting, const std::vector<TFieldData>& AValues,
                             const std::vector<bool>& AChanged, std::int64_t ARowId) override;
    void DeleteRecord(std::int64_t ARowId) override;

private:
    using TColumnType = TPgColumnType;
    using TIndex = TPgIndex;
    void Open(const TOpenParams& AParams);
    // LookUpViewsThrough's keys, numbered by ANumbered (each key once, as
    // its keys 0, 1, ...) or, with none, made distinct here.
    void LookUp(const std::vector<std::string>& AIndexes, const std::vector<std::string_view>& AKeys,
                const TKeyTable* ANumbered, int ATarget, std::vector<std::optional<std::string>>& AResults,
                bool AEmptyThroughFirst);
    // For LookUp: the distinct keys AKeys through the indexes
    // AIndexes (checked, key columns of one type), AEmptyKey the place of
    // the empty key when it is to be looked for through the first alone.
    // ASearch reads each key's best row through the server's indexes (the
    // first index for every key, the others for the keys it lacks, in one
    // statement); AScan reads the key columns of every row and matches them
    // here, which costs less when the table is small against the keys.
    void SearchTexts(const std::vector<const TIndex*>& AIndexes, const std::vector<std::string_view>& AKeys,
                     std::size_t AEmptyKey, int ATarget, std::vector<std::optional<std::string>>& ATexts);
    void ScanTexts(const std::vector<const TIndex*>& AIndexes, const TKeyTable& AKeys, std::size_t AEmptyKey,
                   int ATarget, std::vector<std::optional<std::string>>& ATexts);
    // The facts AFacts as this table's.
    void Adopt(const TPgTableFacts& AFacts);
    TPgTableFacts Facts(const std::string& ASignature) const;
    // Raises EDatabaseError when AIndex cannot search for equal keys.
    void CheckSearchable(const TIndex& AIndex) const;
    // The index of this table named AName (exactly, else with ASCII case
    // folded); raises EDatabaseError when there is none.
    const TIndex& FindIndex(const std::string& AName) const;
    // A column as selected: text columns as text (char(n) without its
    // padding), the others as the server writes them.
    std::string SelectColumn(int AColumn, const std::string& AAlias = {}) const;
    std::string SelectList() const;
    std::string KeyCondition(std::size_t AKeyCount, int AFirstParam) const;
    // Whether AKey can equal column AColumn's text as it reads. Keys match
    // the texts they equal byte for byte, as on SQLite; the server's
    // char(n) comparison (its index's too) disregards trailing blanks, and
    // a char(n) cell reads without them, so a key ending in one matches
    // no cell of such a column; nor does a key longer than a name holds
    // match the name that is its start.
    bool CanEqual(int AColumn, std::string_view AKey) const;
    // The type a key search sends column AColumn's key as: the column's
    // own for texts, so that the key compares as the column's index does
    // and a statement prepared for a table of other column types is not
    // taken for this one; for others the server's choice.
    Oid KeyParamType(int AColumn) const;
    void ReadValue(const TPgResult& AResult, int ARow, int ACol, int AColumn, TFieldData& AValue) const;
    void ReadRow(const TPgResult& AResult, int ARow, TRow& ARowOut) const;
    // A value as a text parameter; nothing for null.
    static std::optional<std::string> ValueParam(const TFieldData& AValue);
    // Runs a write: alone it is its own transaction; inside one, in a
    // savepoint, so that a failed write leaves the transaction usable.
    TPgResult Write(std::string_view AWhile, const std::string& ASql, const TPgParams& AParams);
    bool InTransaction() const { return FReadDepth > 0 || FInTransaction; }
    // Sends AStatement (a lookup), after the change stamp's statement when
    // one was asked for, and answers its result, checked.
    TPgResult SendLookup(std::string_view AWhile, const TPgStatement& AStatement);
    // The change stamp's statement, and the stamp its result gives. Until
    // the first read batch after the opening has ended, the stamp takes
    // the catalog's list of columns and indexes that the opening read
    // (AFromOpening), a moment older than the counter the statement reads:
    // a stamp is never newer than what is read after it. Later, the
    // statement reads the list as well.
    bool StampFromOpening() const;
    std::string StampSql(bool AFromOpening) const;
    std::string StampOf(const TPgResult& AResult, bool AFromOpening) const;
    // The table's size in blocks: as last read, or read now.
    std::int64_t Blocks(bool AFresh);

    TPgConnection FConnection;
    bool FExclusive = false;
    bool FReadOnly = false;
    Oid FTableOid = 0;
    Oid FSchemaOid = 0;
    std::string FSchema;
    std::string FRelation;  // "schema"."table"
    std::vector<TColumnType> FTypes;
    std::vector<int> FAttNums;  // the catalog's number of each column
    TIndex FIndex;
    std::unordered_map<std::string, TIndex> FIndexes;
    std::string FCounter;  // "schema"."table$changes" when it can be read, else empty
    std::string FSignature;     // the catalog's list of columns and indexes, as the opening read it
    bool FBatchEnded = false;   // a read batch ended since the opening
    std::int64_t FBlocks = -1;
    std::optional<TPgResult> FFirstRow;  // the opening's first row, every column, when read with its check
    double FRowsPerBlock = 50;
    int FReadDepth = 0;
    bool FInTransaction = false;
    bool FWroteInBatch = false;  // the read batch in progress wrote
    bool FLocked = false;        // holds the table's advisory lock
    bool FStampWanted = false;   // the read batch's stamp goes with its next lookup
    std::optional<std::string> FStamp;  // the read batch's stamp, once read
    bool FEndWithNext = false;  // the read batch's commit goes with its next lookup
    bool FEnded = false;        // the read batch's transaction ended with a lookup
};

}  // namespace vcl::detail
