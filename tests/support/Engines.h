// Both engines behind one face, for tests that run the same cases against
// each: a temporary folder of SQLite files, or a database of its own on
// the test run's PostgreSQL server.
//
// SQL given to Exec and Query is written for both: names double-quoted,
// text columns VARCHAR(n) (PostgreSQL's CHAR(n) pads its texts).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/PgServer.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"

namespace testing_support {

enum class TEngineKind { Sqlite, Postgres };

inline constexpr TEngineKind kEngineKinds[] = {TEngineKind::Sqlite, TEngineKind::Postgres};

// "Sqlite" / "Postgres", for test names.
std::string EngineName(TEngineKind AKind);

class TTestDatabase {
public:
    explicit TTestDatabase(TEngineKind AKind);
    TEngineKind Kind() const { return FKind; }
    bool IsPostgres() const { return FKind == TEngineKind::Postgres; }
    // What a TTable's DatabaseName is set to: the folder with its
    // separator, or a connection string through the server's socket.
    std::string DatabaseName() const;
    // Runs ASql where the table ATable lives (SQLite: the file ATable.db,
    // made when missing). Raises std::runtime_error.
    void Exec(const std::string& ATable, const std::string& ASql) const;
    // The first column of each row of ASql, as text ("<null>" for NULL),
    // rows joined by '|'.
    std::string Query(const std::string& ATable, const std::string& ASql) const;
    // Everything the database holds (files, or relations, functions and
    // triggers by name), for checking that nothing was made.
    std::string Objects() const;
    TPgDatabase& Pg() const { return *FPg; }
    const TTempFolder& Folder() const { return FFolder; }

private:
    TEngineKind FKind;
    TTempFolder FFolder;
    std::unique_ptr<TPgDatabase> FPg;
};

// A translation table written straight through the engine: one VARCHAR(255)
// column per language and one index <ATable>_<code> per language in
// AIndexed (all when empty); "<null>" cells are NULL.
void MakeTranslationTable(const TTestDatabase& ADatabase, const std::string& ATable,
                          const std::vector<std::string>& ALanguages, const TRows& ARows,
                          const std::vector<std::string>& AIndexed = {});

// "name" with every " doubled.
std::string QuoteName(const std::string& AName);
// 'text' with every ' doubled.
std::string QuoteText(const std::string& AText);

}  // namespace testing_support
