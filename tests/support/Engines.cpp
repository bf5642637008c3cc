/*
 * Runs one set of test operations against either SQLite or PostgreSQL, with the kind given at
 * construction deciding the path. For SQLite each table is its own file, the table name plus
 * ".db", in a temporary folder; for PostgreSQL all tables share the one database behind FPg. The
 * table builder composes its PostgreSQL script with the two quoting helpers and sends it through
 * Exec.
 */
#include "support/Engines.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "support/Sql.h"

namespace testing_support {

std::string EngineName(TEngineKind AKind) { return AKind == TEngineKind::Sqlite ? "Sqlite" : "Postgres"; }

TTestDatabase::TTestDatabase(TEngineKind AKind) : FKind(AKind)
{
    // FPg stays null for SQLite, so every use of it must sit behind IsPostgres.
    if (IsPostgres())
        FPg = std::make_unique<TPgDatabase>();
}

std::string TTestDatabase::DatabaseName() const { return IsPostgres() ? FPg->Socket() : FFolder.Folder(); }

// ATable only selects the SQLite file; PostgreSQL ignores it, so there the SQL itself must name
// the table.
void TTestDatabase::Exec(const std::string& ATable, const std::string& ASql) const
{
    if (IsPostgres())
        FPg->Exec(ASql);
    else
        ExecSql(FFolder.Folder() + ATable + ".db", ASql);
}

std::string TTestDatabase::Query(const std::string& ATable, const std::string& ASql) const
{
    return IsPostgres() ? FPg->Query(ASql) : QuerySql(FFolder.Folder() + ATable + ".db", ASql);
}

// The PostgreSQL text holds names only, the SQLite text file names and sizes, so changed rows may
// leave either the same.
std::string TTestDatabase::Objects() const
{
    if (IsPostgres())
        return FPg->Query(
            "SELECT string_agg(name, ',' ORDER BY name) FROM ("
            "SELECT 'rel:' || relname AS name FROM pg_class WHERE relnamespace = 'public'::regnamespace "
            "UNION ALL SELECT 'proc:' || proname FROM pg_proc WHERE pronamespace = 'public'::regnamespace "
            "UNION ALL SELECT 'trigger:' || tgname FROM pg_trigger WHERE NOT tgisinternal) AS o");
    // Directory order is unspecified; the set sorts the entries so that equal folders give equal
    // text, such as "a.db:4096,b.db:8192".
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FFolder.Path()))
        names.insert(entry.path().filename().string() + ":" + std::to_string(std::filesystem::file_size(entry.path())));
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

std::string QuoteName(const std::string& AName)
{
    std::string quoted = "\"";
    // An inner quote is doubled: a"b becomes "a""b".
    for (char c : AName)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string QuoteText(const std::string& AText)
{
    std::string quoted = "'";
    // An apostrophe is doubled: it's becomes 'it''s'.
    for (char c : AText)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

void MakeTranslationTable(const TTestDatabase& ADatabase, const std::string& ATable,
                          const std::vector<std::string>& ALanguages, const TRows& ARows,
                          const std::vector<std::string>& AIndexed)
{
    if (!ADatabase.IsPostgres()) {
        MakeTranslationTable(ADatabase.Folder().Folder(), ATable, ALanguages, ARows, AIndexed);
        return;
    }
    std::string sql, columns;
    for (const std::string& language : ALanguages)
        columns += (columns.empty() ? "" : ", ") + QuoteName(language) + " VARCHAR(255)";
    sql += "CREATE TABLE " + QuoteName(ATable) + " (" + columns + ");";
    for (const std::string& language : ALanguages)
        if (AIndexed.empty() || std::count(AIndexed.begin(), AIndexed.end(), language))
            sql += "CREATE INDEX " + QuoteName(ATable + "_" + language) + " ON " + QuoteName(ATable) + " (" +
                   QuoteName(language) + ");";
    for (const auto& row : ARows) {
        // Cells go in by position, so a row must follow the order of ALanguages. An empty cell
        // becomes '', while "<null>" becomes NULL.
        std::string values;
        for (const std::string& cell : row)
            values += (values.empty() ? "" : ", ") + (cell == "<null>" ? std::string("NULL") : QuoteText(cell));
        sql += "INSERT INTO " + QuoteName(ATable) + " VALUES (" + values + ");";
    }
    ADatabase.Exec(ATable, sql);
}

}  // namespace testing_support
