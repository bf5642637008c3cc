// Hostile names: table, index, column and language names holding quotes,
// semicolons, "..", NUL or SQL, given to the component's properties, to
// langtool's arguments and in CSV headers. Each fails cleanly (or does
// exactly what it names) and runs nothing else: a sentinel table keeps its
// row, the translation table its rows, and no file appears anywhere in the
// test's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "language/Language.h"
#include "support/Faults.h"
#include "support/LanguageFixture.h"
#include "support/Processes.h"
#include "support/Sql.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"

using namespace vcl;
using namespace language;
using namespace testing_support;

namespace {

constexpr const char* kTableError = "Taulusaraketta ei l\xC3\xB6ydy !";

using namespace std::string_literals;

// Names that try to break out of a quoted identifier, a file name or a
// statement.
const std::vector<std::string> kHostile = {
    "STRINGS\"; DROP TABLE SENTINEL; --",
    "STRINGS' OR '1'='1",
    "x\" (a); DELETE FROM STRINGS; SELECT \"",
    "../STRINGS",
    "../../STRINGS",
    "STRINGS\0junk"s,
    "STRINGS.db\0junk"s,
    "sqlite_schema",
    "x; ATTACH DATABASE 'evil.db' AS evil; --",
    "file:STRINGS.db?mode=rwc",
};

// Every file under ARoot, with its size.
std::set<std::string> Files(const std::filesystem::path& ARoot)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ARoot))
        files.insert(entry.path().string() + " " +
                     (entry.is_regular_file() ? std::to_string(entry.file_size()) : std::string("dir")));
    return files;
}

// The translation table lives in <temp>/db/, so that ".." still lands
// inside the test's own folder.
class HostileNames : public TLanguageFixture {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(FFolder.Path() / "db");
        std::filesystem::rename(FFolder.Path() / "STRINGS.db", FFolder.Path() / "db/STRINGS.db");
        ExecSql(Strings(), "CREATE TABLE SENTINEL (x); INSERT INTO SENTINEL VALUES (1)");
        FRows = QuerySql(Strings(), "SELECT count(*) FROM STRINGS");
        // Hostile names that can be file names get a copy of the table,
        // so the attack reaches the SQL.
        for (const std::string& name : kHostile)
            if (name.find('/') == std::string::npos && name.find('\0') == std::string::npos)
                std::filesystem::copy_file(Strings(), Db() + name + ".db");
        FBefore = Files(FFolder.Path());
    }
    std::string Db() const { return FFolder.Folder() + "db/"; }
    std::string Strings() const { return Db() + "STRINGS.db"; }

    // Nothing ran that was not asked for: the sentinel and the rows are
    // there, every file sound, and no file came or went.
    void ExpectUntouched()
    {
        EXPECT_EQ(QuerySql(Strings(), "SELECT count(*) FROM SENTINEL"), "1");
        EXPECT_EQ(QuerySql(Strings(), "SELECT count(*) FROM STRINGS"), FRows);
        EXPECT_EQ(IntegrityCheck(Strings()), "ok");
        EXPECT_EQ(Files(FFolder.Path()), FBefore);
    }

    // One run over a small form with the dialog set by ASet: its result, and
    // whether it showed the one message and left the texts alone.
    struct TOutcome {
        bool Result = false;
        bool FailedCleanly = false;
        std::string Caption;
    };
    TOutcome Run(const std::function<void(TLanguageDialog&)>& ASet)
    {
        std::unique_ptr<TForm> form = ReadForm("object Label1: TLabel\n Caption = 'Label'\nend\n", "Caption = 'Form'\n");
        TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
        dialog.SetDatabase(Db());
        ASet(dialog);
        FHeadless->ClearRecords();
        TOutcome outcome;
        outcome.Result = dialog.Execute(form.get());
        outcome.Caption = form->Caption();
        const auto& messages = FHeadless->Messages();
        outcome.FailedCleanly = !outcome.Result && messages.size() == 1 && messages[0].Text == kTableError &&
                                form->Caption() == "Form" && Text(*form, "Label1.Caption") == "Label";
        ExpectRunReleased(*form);
        return outcome;
    }

    TProcessResult Langtool(const std::vector<std::string>& AArgs)
    {
        return RunProgram(kLangtool, AArgs, FFolder.Path().string());
    }

    std::string FRows;
    std::set<std::string> FBefore;
};

std::string Printable(const std::string& AName)
{
    std::string text;
    for (char c : AName)
        text += c == '\0' ? std::string("\\0") : std::string(1, c);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The component's properties

TEST_F(HostileNames, TableAndNativeLanguageFailTheRunWithItsMessage)
{
    for (const std::string& name : kHostile) {
        SCOPED_TRACE(Printable(name));
        EXPECT_TRUE(Run([&](TLanguageDialog& ADialog) { ADialog.SetTable(name); }).FailedCleanly);
        EXPECT_TRUE(Run([&](TLanguageDialog& ADialog) { ADialog.SetNativeLanguage(name); }).FailedCleanly);
        EXPECT_TRUE(Run([&](TLanguageDialog& ADialog) {
                        ADialog.SetTable(name);
                        ADialog.SetNativeLanguage(name);
                    }).FailedCleanly);
    }
    ExpectUntouched();
}

TEST_F(HostileNames, ALanguageNamesNoColumnUnlessItIsOneUpToANul)
{
    for (const std::string& name : kHostile) {
        SCOPED_TRACE(Printable(name));
        EXPECT_TRUE(Run([&](TLanguageDialog& ADialog) { ADialog.SetLanguage(name); }).FailedCleanly);
    }
    // The code is cut at a NUL: what is left is a column.
    const TOutcome cut = Run([](TLanguageDialog& ADialog) { ADialog.SetLanguage("swe\0; DROP TABLE SENTINEL"s); });
    EXPECT_TRUE(cut.Result);
    EXPECT_EQ(cut.Caption, "Form sv");
    ExpectUntouched();
}

TEST_F(HostileNames, ADatabaseIsTheFolderItNamesAndNothingElse)
{
    struct TCase {
        std::string Database;
        bool Opens;
    };
    const TCase cases[] = {
        {Db() + "../db/", true},  // the same folder, asked for
        {Db() + "\"; DROP TABLE SENTINEL; --/", false},
        {Db() + "\0/elsewhere/"s, false},
        {"file:" + Db(), false},
        {Db() + "STRINGS.db/", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Printable(c.Database));
        const TOutcome outcome = Run([&](TLanguageDialog& ADialog) { ADialog.SetDatabase(c.Database); });
        if (c.Opens)
            EXPECT_TRUE(outcome.Result);
        else
            EXPECT_TRUE(outcome.FailedCleanly);
    }
    ExpectUntouched();
}

// A NUL would cut a file name short of what the table was given: the
// table layer refuses it in every name.
TEST_F(HostileNames, TheTableLayerRefusesANulInAnyName)
{
    struct TCase {
        std::string Database, Table, Index;
    };
    const TCase cases[] = {
        {Db(), "STRINGS.db\0junk"s, "STRINGS_ENG"},
        {Db(), "STRINGS\0"s, ""},
        {Db() + "\0/x/"s, "STRINGS", ""},
        {Db(), "STRINGS", "STRINGS_ENG\0x"s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Printable(c.Database + " " + c.Table + " " + c.Index));
        TTable table(nullptr);
        table.SetDatabaseName(c.Database);
        table.SetTableName(c.Table);
        table.SetIndexName(c.Index);
        try {
            table.Open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("NUL"), std::string::npos) << e.what();
        }
    }
    ExpectUntouched();
}

// ---------------------------------------------------------------------------
// langtool

TEST_F(HostileNames, LangtoolLookupAndTranslateRefuseThem)
{
    std::ofstream(FFolder.Path() / "form.dfm") << "object Form1: TForm\n Caption = 'Form'\n"
                                                  " object Panel1: TPanel\n  Caption = 'Panel'\n end\nend\n";
    FBefore = Files(FFolder.Path());
    for (const std::string& name : kHostile) {
        if (name.find('\0') != std::string::npos)
            continue;  // no argument can hold one
        SCOPED_TRACE(name);
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"lookup", "--database", Db(), "--table", name, "--from", "ENG", "--to", "SWE", "Form"},
                 {"lookup", "--database", Db(), "--table", "STRINGS", "--from", name, "--to", "SWE", "Form"},
                 {"lookup", "--database", Db(), "--table", "STRINGS", "--from", "ENG", "--to", name, "Form"}}) {
            // A table name with a folder or an extension is bad usage; any
            // other name, or language, is not in the folder.
            const TProcessResult result = Langtool(args);
            EXPECT_EQ(result.ExitCode, args[4] == name && name.find_first_of("/.") != std::string::npos ? 2 : 3)
                << result.Err;
            EXPECT_EQ(result.Out, "");
        }
        // (Before a ':', --run names a component: that case comes last.)
        std::vector<std::vector<std::string>> runs{
            {"translate", "form.dfm", "--database", Db(), "--table", name, "--run", "SWE"},
            {"translate", "form.dfm", "--database", Db(), "--table", "STRINGS", "--run", "Panel1:" + name}};
        if (name.find(':') == std::string::npos)
            runs.push_back({"translate", "form.dfm", "--database", Db(), "--table", "STRINGS", "--run", name});
        for (const std::vector<std::string>& args : runs) {
            const TProcessResult result = Langtool(args);
            if (args[5] == name && name.find_first_of("/.") != std::string::npos) {
                EXPECT_EQ(result.ExitCode, 2) << result.Err;
                EXPECT_EQ(result.Out, "");
                continue;
            }
            EXPECT_EQ(result.ExitCode, 1) << result.Err;
            EXPECT_NE(result.Err.find(kTableError), std::string::npos) << result.Err;
            EXPECT_NE(result.Out.find("Caption = 'Form'"), std::string::npos) << result.Out;  // as it was
        }
        const TProcessResult component =
            Langtool({"translate", "form.dfm", "--database", Db(), "--table", "STRINGS", "--run", name + ":SWE"});
        EXPECT_EQ(component.ExitCode, 3) << component.Err;
    }
    ExpectUntouched();
}

TEST_F(HostileNames, LangtoolCreateMakesOnlyWhatItNamesInTheFolder)
{
    for (const std::string& name : {"../OUT"s, "a/b"s, "STRINGS.db"s, "x.y"s, ""s}) {
        SCOPED_TRACE(name);
        const TProcessResult result =
            Langtool({"create", "--database", Db(), "--table", name, "--languages", "ENG,SWE"});
        EXPECT_EQ(result.ExitCode, 2) << result.Err;
    }
    for (const std::string& codes : {"ENG,SWE\"; DROP TABLE SENTINEL; --"s, "ENG,../X"s, "ENG,eng"s, "ENG,ENGLISH"s}) {
        SCOPED_TRACE(codes);
        const TProcessResult result =
            Langtool({"create", "--database", Db(), "--table", "NEW", "--languages", codes});
        EXPECT_EQ(result.ExitCode, 2) << result.Err;
    }
    ExpectUntouched();

    // Quotes and semicolons make a strange name, but only that: one file,
    // one table of exactly that name, its indexes, and lookups through it.
    const std::string name = "we\"ird'; DROP TABLE SENTINEL; --";
    const TProcessResult created =
        Langtool({"create", "--database", Db(), "--table", name, "--languages", "ENG,SWE"});
    ASSERT_EQ(created.ExitCode, 0) << created.Err;
    EXPECT_EQ(QuerySql(Db() + name + ".db", "SELECT type || ' ' || name FROM sqlite_schema ORDER BY name"),
              "table " + name + "|index " + name + "_ENG|index " + name + "_SWE");
    std::filesystem::remove(Db() + name + ".db");
    ExpectUntouched();
}

TEST_F(HostileNames, CsvHeadersNameColumnsOrImportNothing)
{
    const std::string empty = Db() + "EMPTY.db";
    ASSERT_EQ(Langtool({"create", "--database", Db(), "--table", "EMPTY", "--languages", "ENG,SWE"}).ExitCode, 0);
    FBefore = Files(FFolder.Path());
    const std::string headers[] = {
        "ENG,\"SWE\"\"; DROP TABLE SENTINEL; --\"",
        "ENG,SWE; DELETE FROM EMPTY",
        "ENG,\"SWE\"\" VARCHAR); --\"",
        "ENG,rowid",
        "ENG,../SWE",
        "ENG,eng",
    };
    for (const std::string& header : headers) {
        SCOPED_TRACE(header);
        const std::string csv = (FFolder.Path() / "in.csv").string();
        std::ofstream(csv, std::ios::trunc) << header << "\nForm,Form sv\n";
        const TProcessResult result = Langtool({"import", "--database", Db(), "--table", "EMPTY", csv});
        EXPECT_EQ(result.ExitCode, 3) << result.Err;
        EXPECT_NE(result.Err.find("nothing was imported"), std::string::npos) << result.Err;
        EXPECT_EQ(QuerySql(empty, "SELECT count(*) FROM EMPTY"), "0");
        std::filesystem::remove(csv);
    }
    EXPECT_EQ(IntegrityCheck(empty), "ok");
    ExpectUntouched();
}
