// langtool's command line as a whole, through the built program: help and
// the version, options written both ways, the folder option, and the exit
// status and message of every command's failures, as one table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/Processes.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"

using namespace testing_support;

namespace {

// The help test loops over these names, so a command that is not listed here gets no check of its
// help. The order matches the list that the "unknown command" message in the failure table spells
// out by itself.
const std::vector<std::string> kCommands = {"create", "harvest", "export", "import", "status",
                                            "check",  "lookup",  "print",  "translate"};

// googletest makes a new fixture object for each test, so each starts with its own folder holding
// the files of SetUp, and what one test creates or removes cannot reach another.
class LangtoolCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two ENG texts, one with an empty translation. That is what makes `status --missing SWE`
        // answer "1 of 2 ENG texts have no SWE translation" with status 1.
        MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE"}, {{"Form", "Formul\xC3\xA4r"}, {"Blank", ""}});
        Write("form.dfm", "object Form1: TForm\n  Caption = 'Form'\nend\n");
        // The '=' after Caption is left out. The reader stops at the quote that stands in its
        // place: two spaces, seven letters and a space put it in column 11, hence "bad.dfm:2:11"
        // in the messages.
        Write("bad.dfm", "object Form1: TForm\n  Caption 'Form'\nend\n");
        // The header names two columns and the third line has one field, which gives "bad.csv:3: 1
        // fields, but the header has 2".
        Write("bad.csv", "ENG,SWE\nA,B\nC\n");
        Write("sv.po", "msgid \"Form\"\nmsgstr \"Formul\xC3\xA4r\"\n");
        // The misspelt keyword on the second line is deliberate; the import case expects it to be
        // reported as "bad.po:2".
        Write("bad.po", "msgid \"Form\"\nmsgtsr \"Formul\xC3\xA4r\"\n");
    }

    void Write(const std::string& AName, const std::string& AText)
    {
        // Binary mode keeps the bytes as given on every platform. The stream is a temporary,
        // closed at the end of the statement, so the file is complete before a program is started
        // to read it.
        std::ofstream(FFolder.Path() / AName, std::ios::binary) << AText;
    }

    TProcessResult Run(const std::vector<std::string>& AArgs)
    {
        // The program runs inside the test's folder, which is why the cases can name "bad.csv" or
        // "." without a path and why messages repeat those short names.
        return RunProgram(kLangtool, AArgs, FFolder.Path().string());
    }

    // The names in the folder, for "nothing was created".
    std::set<std::string> Names() const
    {
        // A set, because directory_iterator gives the entries in no set order and two listings
        // have to compare equal. It does not descend into subfolders.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    TTempFolder FFolder;
};

TEST_F(LangtoolCli, HelpAnywhereAndTheVersion)
{
    const TProcessResult version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    // EASIER_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version.Out, "langtool " EASIER_VERSION "\n");

    // The first element spells out its type so that the type of the braced list can be deduced;
    // the others are then converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        const TProcessResult overview = Run(args);
        EXPECT_EQ(overview.ExitCode, 0) << args[0];
        // rfind with position 0 can match at the very start or not at all, so comparing with 0
        // tests for a prefix. The tests below use the same form.
        EXPECT_EQ(overview.Out.rfind("usage: langtool COMMAND", 0), 0u) << overview.Out;
        // The line break and two spaces before the name and the space after it tie the match to an
        // entry in the command list, so a mention inside a sentence does not count.
        for (const std::string& command : kCommands)
            EXPECT_NE(overview.Out.find("\n  " + command + " "), std::string::npos) << command;
        EXPECT_NE(overview.Out.find("exit status"), std::string::npos);
        EXPECT_EQ(overview.Err, "");
    }

    // -h or --help anywhere, even where a value is expected, gives the
    // command's full help: usage, options, exit statuses.
    for (const std::string& command : kCommands) {
        // The last two rows hold the hard cases. In one, -h stands where --database expects its
        // value; in the other, an unknown option follows --help, which alone would end with status
        // 2. Help wins in both.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"}, {command, "-h"}, {"help", command}, {"--help", command},
              {command, "x", "--database", "-h"}, {command, "--database=.", "--help", "--colour"}}) {
            SCOPED_TRACE(args[0] + " " + args.back());
            const TProcessResult help = Run(args);
            EXPECT_EQ(help.ExitCode, 0);
            EXPECT_EQ(help.Out.rfind("usage: langtool " + command + " ", 0), 0u) << help.Out;
            EXPECT_NE(help.Out.find("\noptions:\n  -h, --help "), std::string::npos) << help.Out;
            EXPECT_NE(help.Out.find("\nexit status:\n  0  success\n"), std::string::npos) << help.Out;
            EXPECT_NE(help.Out.find("\n  3  "), std::string::npos) << help.Out;
            EXPECT_EQ(help.Err, "");
        }
    }
    // After '--' a "--help" is an argument like any other.
    const TProcessResult text = Run({"lookup", "--database", ".", "--table", "STRINGS", "--from", "ENG", "--to", "SWE",
                                     "--", "--help"});
    // Status 1 shows that "--help" was looked up as a text and not found. Taken as an option it
    // would have printed help and ended with 0.
    EXPECT_EQ(text.ExitCode, 1) << text.Err;
}

TEST_F(LangtoolCli, OptionsTakeTheirValueEitherWay)
{
    const std::string folder = FFolder.Path().string();
    // The same lookup three times: values as separate words with the text first, values after '='
    // with the text last, and a mixture with a trailing separator on the folder and the text after
    // '--'.
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"lookup", "Form", "--database", folder, "--table", "STRINGS", "--from", "ENG",
                                      "--to", "SWE"},
             {"lookup", "--database=" + folder, "--table=STRINGS", "--from=ENG", "--to=SWE", "Form"},
             {"lookup", "--database=" + folder + "/", "--table", "STRINGS", "--from=ENG", "--to", "SWE", "--", "Form"},
         }) {
        const TProcessResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, "Formul\xC3\xA4r\n");
    }
    // A value after '=' may be empty, and then is checked as such.
    const TProcessResult empty = Run({"lookup", "--database=", "--table=STRINGS", "--from=ENG", "--to=SWE", "Form"});
    // An empty folder name counts as bad usage, status 2, and not as a folder that could not be
    // found, which is status 3.
    EXPECT_EQ(empty.ExitCode, 2);
    EXPECT_EQ(empty.Err, "langtool lookup: --database needs the folder that holds the table ('.' for this one) or a "
                         "connection string; "
                         "see 'langtool lookup --help'\n");
}

TEST_F(LangtoolCli, TheFolderOptionNamesAFolderThatMustExist)
{
    const std::filesystem::path sub = FFolder.Path() / "tables";
    std::filesystem::create_directory(sub);
    // With and without the separator: the table goes into the folder.
    for (const std::string& database : {sub.string(), sub.string() + "/"}) {
        SCOPED_TRACE(database);
        const TProcessResult created =
            Run({"create", "--database", database, "--table", "T", "--languages", "ENG,SWE"});
        EXPECT_EQ(created.ExitCode, 0) << created.Err;
        EXPECT_TRUE(std::filesystem::exists(sub / "T.db"));
        // Status 1 means that the table was opened and has no text "x". Had create put the file
        // elsewhere, the lookup would end with 3.
        EXPECT_EQ(Run({"lookup", "--database", database, "--table", "T", "--from", "ENG", "--to", "SWE", "x"}).ExitCode,
                  1);
        // The second round creates the same table again, and create refuses to overwrite, so the
        // file has to go first.
        std::filesystem::remove(sub / "T.db");
    }
    // With T.db removed the folder is empty, so create put no other file beside the table.
    EXPECT_TRUE(std::filesystem::is_empty(sub));

    // A folder that does not exist: an error, and no file or folder appears,
    // neither the folder nor a file named by its name and the table's.
    const std::set<std::string> before = Names();
    // The third value is an existing file given as the folder. Its "dfm" ending selects the other
    // expected message, "is not a folder".
    for (const std::string& database : {(FFolder.Path() / "none").string(), (FFolder.Path() / "none").string() + "/",
                                        (FFolder.Path() / "form.dfm").string()}) {
        SCOPED_TRACE(database);
        // bad.csv is malformed too, yet its import has to report the folder, so that fault must
        // come before one in the file's contents.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"create", "--database", database, "--table", "T", "--languages", "ENG"},
              {"import", "bad.csv", "--database", database, "--table", "T"},
              {"lookup", "x", "--database", database, "--table", "T", "--from", "ENG", "--to", "SWE"},
              {"translate", "form.dfm", "--database", database, "--table", "T", "--run", "SWE"},
              {"harvest", "form.dfm", "--database", database, "--table", "T"},
              {"export", "--database", database, "--table", "T", "--from", "ENG", "--to", "SWE"},
              {"import", "sv.po", "--database", database, "--table", "T", "--from", "ENG", "--to", "SWE"},
              {"status", "--database", database, "--table", "T"}}) {
            const TProcessResult result = Run(args);
            EXPECT_EQ(result.ExitCode, 3) << args[0];
            EXPECT_NE(result.Err.find("langtool " + args[0] + ": "), std::string::npos) << result.Err;
            EXPECT_NE(result.Err.find(database.ends_with("dfm") ? "is not a folder" : "does not exist"),
                      std::string::npos)
                << result.Err;
            EXPECT_EQ(result.Out, "");
        }
    }
    // A new folder "none" would show here as an extra name, and so would a file such as "noneT.db"
    // made by joining folder and table without a separator.
    EXPECT_EQ(Names(), before);
}

// Every command's failures: status, and one line on stderr in one voice:
// "langtool COMMAND: what; what to do" or "FILE:LINE: what".
TEST_F(LangtoolCli, ExitStatusAndMessageOfEveryFailure)
{
    // This table is for the lookup case that expects "index 'NOINDEX_ENG' not found": it has the
    // column ENG but no index for it.
    MakeTranslationTable(FFolder.Folder(), "NOINDEX", {"ENG", "SWE"}, {{"Form", "x"}}, {"SWE"});
    const std::string db = FFolder.Path().string();
    const std::vector<std::string> table = {"--database", db, "--table", "STRINGS"};
    // AArgs is a copy, so a case can extend a list without changing it. The extra words go last,
    // and one case relies on that: {"import", "bad.csv", "--encoding"} is followed by
    // "--database", which must not be taken as the encoding's name.
    const auto with = [&](std::vector<std::string> AArgs, const std::vector<std::string>& AExtra) {
        AArgs.insert(AArgs.end(), AExtra.begin(), AExtra.end());
        return AArgs;
    };
    struct TCase {
        std::vector<std::string> Args;
        int ExitCode;
        // Matched as a part of stderr, so a case can leave out what varies, such as the folder
        // before "/STRINGS.db". An empty message matches whatever was printed, and the case then
        // checks the status.
        std::string Message;  // stderr, after "langtool COMMAND: " unless it starts a file name
    };
    // A fault visible in the command line itself gives 2, one that shows when a file, form or
    // table is used gives 3, and 1 is a negative answer. With --from ENG, for example, "--to ENG"
    // is 2 because both name one language, while "--to XXX" is 3 because the table has to be
    // asked.
    const TCase cases[] = {
        // the command itself
        {{}, 2, ""},
        {{"nope"}, 2,
         "langtool: unknown command 'nope'; the commands are create, harvest, export, import, status, check, "
         "lookup, print, translate"},
        {{"--colour"}, 2, "langtool: unknown option '--colour'"},
        // create
        {{"create", "--database", db, "--table", "STRINGS"}, 2, "the option --languages ENG,SWE,... is missing"},
        {{"create", "--database", db, "--table", "N", "--languages", "ENG,english"}, 2,
         "'english' in --languages is no language code (one to three letters A-Z)"},
        {{"create", "--database", db, "--table", "a/b", "--languages", "ENG"}, 2,
         "the table name 'a/b' must be a plain name, without folder or extension"},
        {{"create", "--database", db, "--table", "N", "--table", "M", "--languages", "ENG"}, 2,
         "--table is given more than once"},
        {with({"create"}, {"--database", db, "--table", "STRINGS", "--languages", "ENG"}), 3,
         "/STRINGS.db already exists; it is not overwritten"},
        // import
        {{"import", "--database", db, "--table", "STRINGS"}, 2, "the argument FILE is missing"},
        {with({"import", "bad.csv", "--encoding"}, table), 2, "--encoding needs a value (NAME)"},
        {with({"import", "bad.csv", "--encoding", "latin9"}, table), 2, "unknown encoding 'latin9' (utf-8 or cp1252)"},
        {with({"import", "missing.csv"}, table), 3, "cannot read missing.csv: No such file or directory"},
        {with({"import", "bad.csv"}, table), 3, "bad.csv:3: 1 fields, but the header has 2; nothing was imported"},
        {{"import", "bad.csv", "--database", db, "--table", "NONE"}, 3, "/NONE.db does not exist; check --database"},
        {with({"import", "sv.po", "--to", "SWE"}, table), 2,
         "a PO file needs --from (the language of its msgid texts) and --to (of its msgstr texts)"},
        {with({"import", "sv.po", "--from", "ENG", "--to", "SWE", "--encoding", "cp1252"}, table), 2,
         "--encoding is for CSV files; a PO file names its charset in its header"},
        {with({"import", "bad.csv", "--from", "ENG"}, table), 2,
         "--from and --to are for PO files; a CSV file names its columns in its header row"},
        {with({"import", "sv.po", "--from", "ENG", "--to", "FIN"}, table), 3,
         "the table STRINGS has no language FIN (it has ENG, SWE)"},
        {with({"import", "missing.po", "--from", "ENG", "--to", "SWE"}, table), 3,
         "cannot read missing.po: No such file or directory"},
        {with({"import", "bad.po", "--from", "ENG", "--to", "SWE"}, table), 3,
         "bad.po:2: keyword \"msgtsr\" unknown; nothing was imported"},
        // harvest
        {{"harvest"}, 2, "the argument FORM is missing"},
        {{"harvest", "form.dfm", "--table", "STRINGS"}, 2,
         "--database and --table go together: both name the table to add the texts to"},
        {{"harvest", "form.dfm", "--language", "SWE"}, 2,
         "--language names the table's column to add to; give --database and --table too"},
        {{"harvest", "bad.dfm"}, 3, "bad.dfm:2:11: expected '=' after property name"},
        {with({"harvest", "form.dfm", "--language", "FIN"}, table), 3,
         "the table STRINGS has no language FIN (it has ENG, SWE)"},
        {{"harvest", "form.dfm", "--database", db, "--table", "NONE"}, 3, "/NONE.db does not exist; check --database"},
        // export
        {with({"export", "--from", "ENG"}, table), 2, "the option --to LANG is missing"},
        {with({"export", "--from", "ENG", "--to", "ENG"}, table), 2, "--from and --to name the same language ENG"},
        {with({"export", "--from", "ENG", "--to", "SWE", "--format", "xliff"}, table), 2,
         "unknown format 'xliff' (po or csv)"},
        {with({"export", "--from", "ENG", "--to", "XXX"}, table), 3,
         "the table STRINGS has no language XXX (it has ENG, SWE)"},
        {with({"export", "--from", "ENG", "--to", "SWE", "-o", "none/sv.po"}, table), 3, "cannot write none/sv.po: "},
        {with({"export", "--from", "ENG", "--to", "SWE", "missing.dfm"}, table), 3,
         "missing.dfm: cannot open: No such file or directory"},
        // status
        {with({"status", "bad.dfm"}, table), 3, "bad.dfm:2:11: expected '='"},
        {with({"status", "--missing", "ENG"}, table), 2,
         "--missing names the source language ENG; name a language translated into"},
        {with({"status", "--from", "XXX"}, table), 3, "the table STRINGS has no language XXX (it has ENG, SWE)"},
        {{"status", "--database", db, "--table", "NONE"}, 3, "/NONE.db does not exist; check --database"},
        {with({"status", "--missing", "SWE"}, table), 1, "langtool status: 1 of 2 ENG texts have no SWE translation"},
        // lookup
        {with({"lookup", "x", "--from", "ENG"}, table), 2, "the option --to LANG is missing"},
        {with({"lookup", "x", "y", "--from", "ENG", "--to", "SWE"}, table), 2, "unexpected argument 'y'"},
        {with({"lookup", "-x", "--from", "ENG", "--to", "SWE"}, table), 2,
         "unknown option '-x' (an argument that starts with '-' goes after '--')"},
        {with({"lookup", "Nothing", "--from", "ENG", "--to", "SWE"}, table), 1,
         "'Nothing' is not among the ENG texts of"},
        {with({"lookup", "Form", "--from", "XXX", "--to", "SWE"}, table), 3,
         "the table STRINGS has no language XXX (it has ENG, SWE)"},
        {with({"lookup", "Form", "--from", "ENG", "--to", "XXX"}, table), 3,
         "the table STRINGS has no language XXX (it has ENG, SWE)"},
        {{"lookup", "Form", "--database", db, "--table", "NOINDEX", "--from", "ENG", "--to", "SWE"}, 3,
         "index 'NOINDEX_ENG' not found in"},
        // print
        {{"print"}, 2, "the argument FORM is missing"},
        {{"print", "bad.dfm"}, 3, "bad.dfm:2:11: expected '=' after property name"},
        {{"print", "missing.dfm"}, 3, "missing.dfm: cannot open: No such file or directory"},
        // translate
        {with({"translate", "form.dfm"}, table), 2, "the option --run [C:]LANG is missing"},
        {with({"translate", "form.dfm", "--run", ":SWE"}, table), 2,
         "--run :SWE: the component's name is missing before ':'"},
        {with({"translate", "form.dfm", "--run", "SWE", "--pick", "SWE", "--cancel"}, table), 2,
         "--pick and --cancel exclude each other"},
        {with({"translate", "form.dfm", "--run", "Nobody:SWE"}, table), 3,
         "--run Nobody:SWE: the form has no component named Nobody"},
        {with({"translate", "bad.dfm", "--run", "SWE"}, table), 3, "bad.dfm:2:11: expected '='"},
        {with({"translate", "form.dfm", "--run", "DEU"}, table), 1, ""},
    };
    for (const TCase& c : cases) {
        // The first case has no arguments at all, and indexing an empty vector is undefined.
        const std::string command = c.Args.empty() ? "" : c.Args[0];
        SCOPED_TRACE(command + " " + (c.Args.size() > 1 ? c.Args[1] : ""));
        const TProcessResult result = Run(c.Args);
        EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Err;
        // The stdout of translate and status is not checked here; for the other commands a failure
        // must leave it empty, so that a redirected result holds no half output.
        if (command != "translate" && command != "status") {
            EXPECT_EQ(result.Out, "");
        }
        EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
        // A call without arguments and an answer of status 1 are not held to the one-line form
        // checked below.
        if (c.Args.empty() || c.ExitCode == 1)
            continue;
        // One line, in the tool's voice or the compiler's; bad usage says
        // where the help is.
        EXPECT_EQ(result.Err.find('\n'), result.Err.size() - 1) << result.Err;
        // Decided from the expected message, not from the output. A file name followed by a colon,
        // as in "bad.dfm:2:11:", exempts the case from the prefix check.
        const bool positioned = c.Message.find(".csv:") != std::string::npos ||
                                c.Message.find(".po:") != std::string::npos ||
                                c.Message.find(".dfm:") != std::string::npos;
        // When the command itself is not recognised, the first argument is no command name. The
        // line then starts with plain "langtool: " and points to 'langtool --help' instead of,
        // say, 'langtool import --help'.
        const bool general = c.Message.starts_with("langtool:");
        if (!positioned) {
            EXPECT_EQ(result.Err.rfind(general ? "langtool: " : "langtool " + command + ": ", 0), 0u) << result.Err;
        }
        if (c.ExitCode == 2) {
            EXPECT_TRUE(result.Err.ends_with("; see 'langtool " + (general ? "" : command + " ") + "--help'\n"))
                << result.Err;
        }
    }
}

}  // namespace
