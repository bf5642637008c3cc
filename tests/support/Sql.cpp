/*
 * Opens a fresh SQLite connection for each call, runs the statements and closes it again, so no
 * state or lock is carried from one call to the next. Changes report failure by exception, while
 * queries put it into the answer text; the integer query builds on the text one and turns anything
 * but a number into an exception.
 */
#include "support/Sql.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testing_support {

void ExecSql(const std::string& APath, const std::string& ASql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(APath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + APath);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, ASql.c_str(), nullptr, nullptr, &error);
    // The message is copied before it is freed; error stays null on success.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(message + " in: " + ASql);
}

std::string QuerySql(const std::string& APath, const std::string& ASql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(APath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, ASql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        result = std::string("<") + sqlite3_errmsg(db) + ">";
    } else {
        bool first = true;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            result += (first ? "" : "|") + std::string(text ? text : "<null>");
            first = false;
        }
        // An error after some rows is appended to them, as in "1|2<message>".
        if (rc != SQLITE_DONE)
            result += std::string("<") + sqlite3_errmsg(db) + ">";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

long long QueryInteger(const std::string& APath, const std::string& ASql)
{
    const std::string answer = QuerySql(APath, ASql);
    std::size_t used = 0;
    try {
        const long long value = std::stoll(answer, &used);
        // stoll stops at the first character that is no digit: "12|13" gives 12 with used 2 of 5,
        // so two rows are refused.
        if (used == answer.size())
            return value;
    } catch (const std::logic_error&) {
        // Not a number: reported below with what came instead.
    }
    throw std::runtime_error("'" + ASql + "' on " + APath + " answered '" + answer + "', not one integer");
}

}  // namespace testing_support
