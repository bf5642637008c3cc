/*
 * Writes and reads whole translation tables through SQLite directly, one file per table. Writing
 * creates the columns and indexes first and then inserts the rows in one transaction through a
 * single prepared statement; reading returns the cells in the same shape, with "<null>" standing
 * for NULL in both directions, so what was written can be compared with what is read.
 */
#include "support/TranslationTables.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace {

// Makes any name usable as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
std::string Quote(const std::string& AName)
{
    std::string quoted = "\"";
    for (char c : AName)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void Exec(sqlite3* ADb, const std::string& ASql)
{
    char* error = nullptr;
    if (sqlite3_exec(ADb, ASql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + ASql);
    }
}

}  // namespace

void MakeTranslationTable(const std::string& AFolder, const std::string& ATable,
                          const std::vector<std::string>& ALanguages, const TRows& ARows,
                          const std::vector<std::string>& AIndexed, int AColumnSize)
{
    sqlite3* db = nullptr;
    if (sqlite3_open((AFolder + ATable + ".db").c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create the table file");
    try {
        // Languages DE and EN with size 255 give "DE" CHAR(255), "EN" CHAR(255).
        std::string columns;
        for (const std::string& language : ALanguages)
            columns += (columns.empty() ? "" : ", ") + Quote(language) + " CHAR(" + std::to_string(AColumnSize) + ")";
        Exec(db, "CREATE TABLE " + Quote(ATable) + " (" + columns + ")");
        for (const std::string& language : ALanguages)
            if (AIndexed.empty() || std::count(AIndexed.begin(), AIndexed.end(), language))
                Exec(db, "CREATE INDEX " + Quote(ATable + "_" + language) + " ON " + Quote(ATable) + " (" +
                             Quote(language) + ")");
        // Without a transaction around the inserts, SQLite would commit each row by itself, which
        // is much slower.
        Exec(db, "BEGIN");
        std::string placeholders;
        for (std::size_t i = 0; i < ALanguages.size(); ++i)
            placeholders += i ? ", ?" : "?";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, ("INSERT INTO " + Quote(ATable) + " VALUES (" + placeholders + ")").c_str(), -1,
                               &insert, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot insert: ") + sqlite3_errmsg(db));
        for (const auto& row : ARows) {
            // SQLite counts parameters from 1, hence the + 1. A row shorter than ALanguages leaves
            // its last cells NULL.
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row[i] == "<null>")
                    sqlite3_bind_null(insert, int(i) + 1);
                else
                    sqlite3_bind_text(insert, int(i) + 1, row[i].c_str(), int(row[i].size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                // The message belongs to the connection and may change with the next call, so it
                // is copied before the finalize.
                const std::string message = sqlite3_errmsg(db);
                sqlite3_finalize(insert);
                throw std::runtime_error("cannot insert a row: " + message);
            }
            sqlite3_reset(insert);
            // A reset keeps the bound values; without this a short row would take over cells from
            // the row before it.
            sqlite3_clear_bindings(insert);
        }
        sqlite3_finalize(insert);
        Exec(db, "COMMIT");
    } catch (...) {
        // Closing with the transaction still open rolls the rows back, but the table and indexes,
        // created before BEGIN, stay in the file.
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

TRows ReadTranslationTable(const std::string& AFolder, const std::string& ATable)
{
    sqlite3* db = nullptr;
    // Read-only opening makes a missing file an error instead of creating an empty one.
    if (sqlite3_open_v2((AFolder + ATable + ".db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the table file");
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + Quote(ATable) + " ORDER BY rowid").c_str(), -1, &select,
                           nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot read the table");
    }
    TRows rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(select); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, i));
            // The length comes from SQLite, so a text with a zero byte inside is not cut short. It
            // is asked for after sqlite3_column_text, which may convert the value first.
            row.push_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, i)))
                               : std::string("<null>"));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

}  // namespace testing_support
