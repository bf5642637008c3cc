// langtool create, import and lookup, run as the built program on real
// files: exit statuses, messages, and that a failed import writes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

using testing_support::TTempFolder;

extern char** environ;

namespace {

struct TResult {
    int Status = -1;
    std::string Out, Err;
};

std::string ReadFile(const std::filesystem::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs langtool with AArgs; its output goes through files in AFolder.
TResult RunLangtool(const TTempFolder& AFolder, const std::vector<std::string>& AArgs)
{
    const std::string program = EASIER_BINARY_DIR "/bin/langtool";
    const auto out = AFolder.Path() / ".out";
    const auto err = AFolder.Path() / ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : AArgs)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    TResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Out = ReadFile(out);
    result.Err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

long long Rows(const std::string& APath)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(APath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    long long rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM STRINGS", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

struct TLangtoolTables : ::testing::Test {
    TTempFolder Folder;
    std::string Db() const { return (Folder.Path() / "STRINGS.db").string(); }
    std::string Csv(const std::string& AName, const std::string& AText) const
    {
        const auto path = Folder.Path() / AName;
        std::ofstream(path, std::ios::binary) << AText;
        return path.string();
    }
    TResult Create(const std::string& ALanguages = "ENG,SWE,FIN")
    {
        return RunLangtool(Folder, {"create", "--database", Folder.Folder(), "--table", "STRINGS", "--languages", ALanguages});
    }
    TResult Import(const std::string& AFile, std::vector<std::string> AExtra = {})
    {
        std::vector<std::string> args{"import", "--database", Folder.Folder(), "--table", "STRINGS"};
        args.insert(args.end(), AExtra.begin(), AExtra.end());
        args.push_back(AFile);
        return RunLangtool(Folder, args);
    }
    TResult Lookup(const std::string& AFrom, const std::string& ATo, const std::string& AText)
    {
        return RunLangtool(Folder, {"lookup", "--database", Folder.Folder(), "--table", "STRINGS", "--from", AFrom, "--to", ATo,
                            AText});
    }
};

}  // namespace

TEST_F(TLangtoolTables, CreateMakesTheTableAndRefusesToOverwriteIt)
{
    const TResult created = Create();
    ASSERT_EQ(created.Status, 0) << created.Err;
    ASSERT_TRUE(std::filesystem::exists(Db()));
    EXPECT_EQ(Rows(Db()), 0);
    const auto size = std::filesystem::file_size(Db());
    const TResult again = Create("ENG");
    EXPECT_EQ(again.Status, 3);
    EXPECT_NE(again.Err.find("already exists"), std::string::npos) << again.Err;
    EXPECT_EQ(std::filesystem::file_size(Db()), size);
    // Every language has its index: each can be looked up from.
    for (const char* from : {"ENG", "SWE", "FIN"})
        EXPECT_EQ(Lookup(from, "ENG", "x").Status, 1) << from;
}

TEST_F(TLangtoolTables, BadUsageExitsWithTwoAndCreatesNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {"create", "--database", Folder.Folder(), "--table", "STRINGS"},
        {"create", "--database", Folder.Folder(), "--table", "STRINGS", "--languages", "ENG,english"},
        {"create", "--database", Folder.Folder(), "--table", "STRINGS", "--languages", "ENG,SWE,ENG"},
        {"create", "--database", Folder.Folder(), "--table", "STRINGS", "--languages", "ENG,"},
        {"create", "--database", Folder.Folder(), "--table", "../STRINGS", "--languages", "ENG"},
        {"create", "--database", Folder.Folder(), "--table", "STRINGS", "--languages", "ENG", "--colour", "red"},
        {"import", "--database", Folder.Folder(), "--table", "STRINGS"},
        {"import", "--database", Folder.Folder(), "--table", "STRINGS", "--encoding", "latin9", "x.csv"},
        {"lookup", "--database", Folder.Folder(), "--table", "STRINGS", "--from", "ENG", "--to", "SWE"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const TResult result = RunLangtool(Folder, args);
        EXPECT_EQ(result.Status, 2);
        EXPECT_FALSE(result.Err.empty());
        EXPECT_TRUE(result.Out.empty());
        EXPECT_TRUE(std::filesystem::is_empty(Folder.Path()));
    }
    EXPECT_EQ(RunLangtool(Folder, {"import", "--help"}).Status, 0);
}

TEST_F(TLangtoolTables, ImportReadsQuotedCsvAndLookupTranslates)
{
    ASSERT_EQ(Create().Status, 0);
    // Columns in another order than the table's, CRLF line ends, quoted
    // commas, quotes and a line break, a blank cell, an empty line.
    const std::string csv = Csv("in.csv",
                                "\xEF\xBB\xBF"
                                "SWE,ENG,FIN\r\n"
                                "Enklare,Easier,Helpompi\r\n"
                                "\"Jag kom, såg och segrade !\",\"I came, saw and won !\",\"Tulin, näin ja voitin !\"\r\n"
                                "\"Sa \"\"hej\"\"\",\"Say \"\"hi\"\"\",\r\n"
                                "\r\n"
                                "\"Två\nrader\",\"Two\nlines\",Kaksi\n");
    const TResult imported = Import(csv);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Rows(Db()), 4);
    struct TCase {
        const char* From;
        const char* To;
        const char* Text;
        int Status;
        const char* Out;
    };
    const TCase cases[] = {
        {"ENG", "SWE", "Easier", 0, "Enklare\n"},
        {"ENG", "FIN", "I came, saw and won !", 0, "Tulin, näin ja voitin !\n"},
        {"SWE", "ENG", "Sa \"hej\"", 0, "Say \"hi\"\n"},
        {"ENG", "FIN", "Say \"hi\"", 0, "\n"},  // blank cell: found, empty
        {"FIN", "ENG", "Kaksi", 0, "Two\nlines\n"},
        {"ENG", "SWE", "easier", 1, ""},
        {"ENG", "SWE", "Enklare", 1, ""},  // only in another language's column
        {"ENG", "DEU", "Easier", 3, ""},   // no such language
        {"DEU", "ENG", "Easier", 3, ""},   // no such index
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " " + c.Text);
        const TResult result = Lookup(c.From, c.To, c.Text);
        EXPECT_EQ(result.Status, c.Status) << result.Err;
        EXPECT_EQ(result.Out, c.Out);
    }
}

TEST_F(TLangtoolTables, AnImportWithABadLineImportsNothing)
{
    ASSERT_EQ(Create().Status, 0);
    struct TCase {
        const char* Title;
        std::string Text;
        std::string Expected;  // in the message
    };
    const std::string longText(256, 'x');
    const TCase cases[] = {
        {"quote in an unquoted field", "ENG,SWE\nA,B\nC,D\nE\"x,F\n", "bad.csv:4: a quote inside an unquoted field"},
        {"text after a closing quote", "ENG,SWE\nA,B\n\"C\"x,D\n", "bad.csv:3: text after the closing quote"},
        {"quoted field never closed", "ENG,SWE\nA,B\n\"C,D\nE,F\n", "bad.csv:3: a quoted field is never closed"},
        {"too few fields", "ENG,SWE\nA,B\nC\n", "bad.csv:3: 1 fields, but the header has 2"},
        {"text too long", "ENG,SWE\nA,B\nC," + longText + "\n", "bad.csv:3: the SWE text has 256 characters"},
        {"not UTF-8", "ENG,SWE\nA,B\nCaf\xE9,D\n", "bad.csv:3: the text is not valid UTF-8"},
        {"unknown column", "ENG,XYZ\nA,B\n", "bad.csv:1: 'XYZ' is no column"},
        {"column twice", "ENG,ENG\nA,B\n", "bad.csv:1: the column ENG is named twice"},
        {"empty file", "", "the file is empty"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        const TResult result = Import(Csv("bad.csv", c.Text));
        EXPECT_EQ(result.Status, 3);
        EXPECT_NE(result.Err.find(c.Expected), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("nothing was imported"), std::string::npos) << result.Err;
        EXPECT_EQ(Rows(Db()), 0);
    }
    EXPECT_EQ(Import((Folder.Path() / "missing.csv").string()).Status, 3);
}

TEST_F(TLangtoolTables, Cp1252ExportsAreConverted)
{
    ASSERT_EQ(Create("ENG,FRA").Status, 0);
    const std::string csv = Csv("legacy.csv", "ENG,FRA\nCoffee,Caf\xE9\nPrice,Prix \x80\n");
    const TResult imported = Import(csv, {"--encoding", "cp1252"});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(Lookup("ENG", "FRA", "Coffee").Out, "Café\n");
    EXPECT_EQ(Lookup("ENG", "FRA", "Price").Out, "Prix €\n");
    // 0x81 is no character of cp1252.
    const TResult bad = Import(Csv("legacy2.csv", "ENG,FRA\nA,\x81\n"), {"--encoding=cp1252"});
    EXPECT_EQ(bad.Status, 3);
    EXPECT_NE(bad.Err.find("legacy2.csv:2:"), std::string::npos) << bad.Err;
}
