// The SQLite engine keeps a closed table's connection for the next opening
// of the same file, with the statements it prepared: what the next opening
// reads is the file as it is then (replaced, rewritten, gone), and what a
// table left behind (an exclusive opening, a transaction not committed)
// does not stay in force once it is closed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/Sql.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"
#include "vcl/db/DbTables.h"

using namespace vcl;
using namespace testing_support;

namespace {

class SqlitePool : public ::testing::Test {
public:
    std::string File() const { return Folder.Folder() + "STRINGS.db"; }
    void Make(const std::string& ASwedish)
    {
        MakeTranslationTable(Folder.Folder(), "STRINGS", {"ENG", "SWE"}, {{"Much", ASwedish}});
    }

    // The SWE text of "Much" through a table opened now; the message when
    // the opening fails.
    std::string Read(bool AExclusive = false)
    {
        TTable table(nullptr);
        table.SetDatabaseName(Folder.Folder());
        table.SetTableName("STRINGS");
        table.SetIndexName("STRINGS_ENG");
        table.SetExclusive(AExclusive);
        try {
            table.Open();
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        return table.FindKey({"Much"}) ? table.Fields(1)->AsString() : "<not found>";
    }

    // Whether another connection can write the file at once, waiting for
    // no lock.
    bool Writable() const
    {
        sqlite3* db = nullptr;
        sqlite3_open(File().c_str(), &db);
        const bool ok = sqlite3_exec(db, "UPDATE STRINGS SET SWE = SWE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    TTempFolder Folder;
};

TEST_F(SqlitePool, TheNextOpeningReadsTheFileAsItIsThen)
{
    struct TCase {
        const char* Name;
        std::function<void(SqlitePool&)> Change;
        const char* Expected;  // a part of what Read answers
    } const cases[] = {
        {"rewritten in place by another connection",
         [](SqlitePool& t) { ExecSql(t.File(), "UPDATE STRINGS SET SWE = 'Rewritten'"); }, "Rewritten"},
        {"replaced by another file",
         [](SqlitePool& t) {
             std::filesystem::remove(t.File());
             t.Make("Replaced");
         },
         "Replaced"},
        {"its table dropped and made again",
         [](SqlitePool& t) {
             ExecSql(t.File(), "DROP TABLE STRINGS; CREATE TABLE STRINGS (ENG CHAR(9), SWE CHAR(9));"
                               "CREATE INDEX STRINGS_ENG ON STRINGS (ENG); INSERT INTO STRINGS VALUES ('Much', 'Anew')");
         },
         "Anew"},
        {"its index dropped", [](SqlitePool& t) { ExecSql(t.File(), "DROP INDEX STRINGS_ENG"); },
         "Index 'STRINGS_ENG' not found"},
        {"its index made again over another column",
         [](SqlitePool& t) {
             ExecSql(t.File(), "DROP INDEX STRINGS_ENG; CREATE INDEX STRINGS_ENG ON STRINGS (SWE)");
         },
         "<not found>"},
        // Another file made the same way has the same change counter: only
        // the file's time tells that these bytes are new. Copied keeping
        // its time (cp -p), an hour before.
        {"copied over in place",
         [](SqlitePool& t) {
             TTempFolder other;
             MakeTranslationTable(other.Folder(), "STRINGS", {"ENG", "SWE"}, {{"Much", "Kopierad"}});
             const auto time = std::filesystem::last_write_time(t.File()) - std::chrono::hours(1);
             std::filesystem::copy_file(other.Folder() + "STRINGS.db", t.File(),
                                        std::filesystem::copy_options::overwrite_existing);
             std::filesystem::last_write_time(t.File(), time);
         },
         "Kopierad"},
        {"deleted", [](SqlitePool& t) { std::filesystem::remove(t.File()); }, "does not exist"},
        {"replaced by a symbolic link",
         [](SqlitePool& t) {
             std::filesystem::rename(t.File(), t.Folder.Path() / "elsewhere.db");
             std::filesystem::create_symlink(t.Folder.Path() / "elsewhere.db", t.File());
         },
         "symbolic link"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Folder.Path());
        std::filesystem::create_directories(Folder.Path());
        Make("Mycket");
        EXPECT_EQ(Read(), "Mycket");
        EXPECT_EQ(Read(), "Mycket");  // from the connection the first left
        c.Change(*this);
        EXPECT_NE(Read().find(c.Expected), std::string::npos) << Read();
    }
}

// What a connection learnt of the schema serves its next openings only
// while nobody changed the file: a change made while a table is open is
// seen by that table's next read batch.
TEST_F(SqlitePool, ASchemaChangedWhileOpenIsReadAgain)
{
    Make("Mycket");
    const auto open = [&](TTable& ATable) {
        ATable.SetDatabaseName(Folder.Folder());
        ATable.SetTableName("STRINGS");
        ATable.SetIndexName("STRINGS_ENG");
        ATable.Open();
    };
    {
        TTable table(nullptr);
        open(table);
        TTable::TReadBatch batch(table);
        ASSERT_TRUE(table.CanLookUpBy("STRINGS_SWE"));
        EXPECT_EQ(table.LookUpTexts("STRINGS_SWE", {"Mycket"}, 0)[0], "Much");
    }
    TTable table(nullptr);
    open(table);  // through the connection the first left, which knows STRINGS_SWE
    ExecSql(File(), "DROP INDEX STRINGS_SWE; CREATE INDEX STRINGS_SWE ON STRINGS (ENG)");
    TTable::TReadBatch batch(table);
    EXPECT_EQ(table.LookUpTexts("STRINGS_SWE", {"Much"}, 1)[0], "Mycket");
    EXPECT_FALSE(table.LookUpTexts("STRINGS_SWE", {"Mycket"}, 0)[0]);
}

TEST_F(SqlitePool, WhatAClosedTableHeldIsReleased)
{
    Make("Mycket");
    // An exclusive opening's locks end with it.
    EXPECT_EQ(Read(true), "Mycket");
    EXPECT_TRUE(Writable());
    // A transaction a table leaves open is rolled back, and its lock goes.
    {
        TTable table(nullptr);
        table.SetDatabaseName(Folder.Folder());
        table.SetTableName("STRINGS");
        table.Open();
        table.StartTransaction();
        table.Append();
        table.Fields(0)->SetAsString("Uncommitted");
        table.Post();
    }
    EXPECT_TRUE(Writable());
    EXPECT_EQ(QuerySql(File(), "SELECT count(*) FROM STRINGS"), "1");
    EXPECT_EQ(Read(), "Mycket");
    // A read batch left open ends too.
    {
        TTable table(nullptr);
        table.SetDatabaseName(Folder.Folder());
        table.SetTableName("STRINGS");
        table.SetIndexName("STRINGS_ENG");
        table.Open();
        table.BeginRead();
        EXPECT_TRUE(table.FindKey({"Much"}));
    }
    EXPECT_TRUE(Writable());
}

// Idle connections keep the page cache of the file used last only: a
// connection to another file makes the others give theirs back, and
// their file reads as before when it is opened again.
TEST_F(SqlitePool, OnlyTheFileUsedLastKeepsItsPageCache)
{
    TRows rows;
    for (int i = 0; i < 20'000; ++i)
        rows.push_back({"Text number " + std::to_string(i) + " of the large table", "Text " + std::to_string(i)});
    MakeTranslationTable(Folder.Folder(), "LARGE", {"ENG", "SWE"}, rows);
    Make("Mycket");
    const auto useLarge = [&](bool AScan) {
        TTable table(nullptr);
        table.SetDatabaseName(Folder.Folder());
        table.SetTableName("LARGE");
        table.SetIndexName("LARGE_ENG");
        table.Open();
        int count = 0;
        if (AScan)
            for (table.First(); !table.Eof(); table.Next())
                ++count;
        EXPECT_EQ(count, AScan ? 20'000 : 0);
        return table.FindKey({"Text number 12345 of the large table"}) ? table.Fields(1)->AsString() : "<not found>";
    };
    EXPECT_EQ(useLarge(true), "Text 12345");
    const std::int64_t read = sqlite3_memory_used();
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(Folder.Folder() + "LARGE.db"));
    // The same file again: its connection comes back with its pages.
    EXPECT_EQ(useLarge(false), "Text 12345");
    EXPECT_GT(sqlite3_memory_used(), read - fileSize / 8);
    // Another file: the large table's pages go.
    EXPECT_EQ(Read(), "Mycket");
    EXPECT_LT(sqlite3_memory_used(), read - fileSize / 4);
    EXPECT_EQ(useLarge(false), "Text 12345");
}

}  // namespace
