// langtool create, import and lookup, run as the built program on real
// files: exit statuses, messages, and that a failed import writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Processes.h"
#include "support/Sql.h"
#include "support/TempFolder.h"

using testing_support::TTempFolder;

namespace {

using TResult = testing_support::TProcessResult;

// Runs langtool with AArgs in AFolder.
TResult RunLangtool(const TTempFolder& AFolder, const std::vector<std::string>& AArgs)
{
    return testing_support::RunProgram(testing_support::kLangtool, AArgs, AFolder.Folder());
}

// Counts in the database file itself, so that what an import stored is checked without going
// through langtool. The table name is fixed to the one the fixture creates.
long long Rows(const std::string& APath) { return testing_support::QueryInteger(APath, "SELECT count(*) FROM STRINGS"); }

// The helpers share one folder, which serves as database directory, place for the CSV files and
// working directory. Create has to succeed before Import or Lookup can, since nothing is set up in
// advance; the usage test relies on the folder starting out empty.
struct TLangtoolTables : ::testing::Test {
    TTempFolder Folder;
    // A table is stored as a file named after it in the database folder; the create test asserts
    // that this path appears.
    std::string Db() const { return (Folder.Path() / "STRINGS.db").string(); }
    std::string Csv(const std::string& AName, const std::string& AText) const
    {
        const auto path = Folder.Path() / AName;
        // Binary mode matters here: the tests write CRLF, a byte order mark and bytes that are not
        // UTF-8, and the tool must see them unchanged.
        std::ofstream(path, std::ios::binary) << AText;
        return path.string();
    }
    TResult Create(const std::string& ALanguages = "ENG,SWE,FIN")
    {
        return RunLangtool(Folder, {"create", "--database", Folder.Folder(), "--table", "STRINGS", "--languages", ALanguages});
    }
    TResult Import(const std::string& AFile, std::vector<std::string> AExtra = {})
    {
        // Extra options go between the fixed ones and the file name, so the file stays the last,
        // positional argument.
        std::vector<std::string> args{"import", "--database", Folder.Folder(), "--table", "STRINGS"};
        args.insert(args.end(), AExtra.begin(), AExtra.end());
        args.push_back(AFile);
        return RunLangtool(Folder, args);
    }
    // AText is searched for in the AFrom column, and the ATo column of the row found is printed.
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
    ASSERT_EQ(created.ExitCode, 0) << created.Err;
    ASSERT_TRUE(std::filesystem::exists(Db()));
    EXPECT_EQ(Rows(Db()), 0);
    const auto size = std::filesystem::file_size(Db());
    // The second call asks for fewer languages on purpose. Had it replaced the table, the lookups
    // from SWE and FIN below would end with 3 for an unknown language; 1 means the language exists
    // and the text was not found.
    const TResult again = Create("ENG");
    EXPECT_EQ(again.ExitCode, 3);
    EXPECT_NE(again.Err.find("already exists"), std::string::npos) << again.Err;
    EXPECT_EQ(std::filesystem::file_size(Db()), size);
    // Every language has its index: each can be looked up from.
    for (const char* from : {"ENG", "SWE", "FIN"})
        EXPECT_EQ(Lookup(from, "ENG", "x").ExitCode, 1) << from;
}

TEST_F(TLangtoolTables, BadUsageExitsWithTwoAndCreatesNothing)
{
    // Neither a table nor x.csv exists here, yet the import and lookup cases must give 2 and not
    // 3: the arguments are checked before any file is opened. The create cases cover a missing
    // list, a malformed, a repeated and an empty language code, a path in the table name and an
    // unknown option.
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
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_FALSE(result.Err.empty());
        EXPECT_TRUE(result.Out.empty());
        // Checked after every case, so a command that left even an empty file behind is caught at
        // the case that did it.
        EXPECT_TRUE(std::filesystem::is_empty(Folder.Path()));
    }
    EXPECT_EQ(RunLangtool(Folder, {"import", "--help"}).ExitCode, 0);
}

TEST_F(TLangtoolTables, ImportReadsQuotedCsvAndLookupTranslates)
{
    ASSERT_EQ(Create().ExitCode, 0);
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
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    // Four records: the header and the empty line do not count, and the quoted field with a line
    // break keeps its two physical lines in one record.
    EXPECT_EQ(Rows(Db()), 4);
    struct TCase {
        const char* From;
        const char* To;
        const char* Text;
        // 0 is found, 1 is not found, 3 is a failure such as an unknown language.
        int Status;
        const char* Out;
    };
    // Output is the text plus one line end, so a blank translation prints a lone "\n" and only the
    // status separates it from "not found". The "easier" row shows that matching is case
    // sensitive.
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
        EXPECT_EQ(result.ExitCode, c.Status) << result.Err;
        EXPECT_EQ(result.Out, c.Out);
    }
}

TEST_F(TLangtoolTables, AnImportWithABadLineImportsNothing)
{
    ASSERT_EQ(Create().ExitCode, 0);
    struct TCase {
        const char* Title;
        std::string Text;
        std::string Expected;  // in the message
    };
    // One text of this length is enough to be refused; the message must name the column and the
    // count.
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
        // Each case overwrites the same bad.csv, and the one table made above stays in use, so a
        // row let through by one case would also show in the later counts.
        const TResult result = Import(Csv("bad.csv", c.Text));
        EXPECT_EQ(result.ExitCode, 3);
        EXPECT_NE(result.Err.find(c.Expected), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("nothing was imported"), std::string::npos) << result.Err;
        EXPECT_EQ(Rows(Db()), 0);
    }
    // A file that cannot be opened gives the same status as one with bad contents.
    EXPECT_EQ(Import((Folder.Path() / "missing.csv").string()).ExitCode, 3);
}

TEST_F(TLangtoolTables, Cp1252ExportsAreConverted)
{
    ASSERT_EQ(Create("ENG,FRA").ExitCode, 0);
    // In cp1252 the byte E9 is é and 80 is the euro sign. Neither is valid UTF-8 where it stands,
    // so the import depends on the option.
    const std::string csv = Csv("legacy.csv", "ENG,FRA\nCoffee,Caf\xE9\nPrice,Prix \x80\n");
    const TResult imported = Import(csv, {"--encoding", "cp1252"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    // Lookup prints UTF-8 whatever encoding the import file had.
    EXPECT_EQ(Lookup("ENG", "FRA", "Coffee").Out, "Café\n");
    EXPECT_EQ(Lookup("ENG", "FRA", "Price").Out, "Prix €\n");
    // 0x81 is no character of cp1252.
    const TResult bad = Import(Csv("legacy2.csv", "ENG,FRA\nA,\x81\n"), {"--encoding=cp1252"});
    // This import gives the option as --encoding=cp1252, the one above as two arguments; both
    // spellings must select the encoding.
    EXPECT_EQ(bad.ExitCode, 3);
    EXPECT_NE(bad.Err.find("legacy2.csv:2:"), std::string::npos) << bad.Err;
}
