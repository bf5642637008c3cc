// langtool export, import of PO files and status, through the built
// program on real files: what a PO editor gets, what msgfmt says of it,
// what comes back, and hand-written PO files imported or refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/Processes.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"

using namespace testing_support;

namespace {

// Runs the built langtool as a separate program on a small table in a temporary folder, then
// checks its exit code, its two output streams and the files it leaves. The fixture makes the
// table before each test, Run adds the options that point at it, and Read and Rows fetch the
// result as raw bytes or as rows. Exported PO files also go through msgfmt, so their form is
// judged by a second program. Inside a test the steps build on each other, as an import needs the
// file an earlier step exported or wrote. Checks that need language names or codes depend on
// EASIER_QT_LOCALE.
const std::string kMsgfmt = "/usr/bin/msgfmt";

// The start of every hand-written file: lines 1-5.
const std::string kSwedishHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: sv\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

// The columns are ENG, SWE and FIN, in the order SetUp names them. One row has only Swedish, one
// only Finnish, and one neither but a line break inside. The counts expected below, such as "1 of
// 3 translated", follow from these rows, so a changed row changes them too.
const TRows kRows = {
    {"Open", "\xC3\x96ppna", ""},
    {"Close", "", "Sulje"},
    {"Line\nbreak", "", ""},
};

// GoogleTest builds a new fixture object for each test, so no test sees the folder or table of
// another.
class LangtoolTranslators : public ::testing::Test {
protected:
    void SetUp() override { MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE", "FIN"}, kRows); }

    // Binary mode keeps line ends and non-ASCII bytes exactly as given. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before a program reads it.
    // An existing file of that name is replaced.
    std::string Write(const std::string& AName, const std::string& AText)
    {
        std::ofstream(FFolder.Path() / AName, std::ios::binary) << AText;
        return AName;
    }

    // Returns the bytes untranslated, so a test can tell CR LF from LF and compare whole table
    // files. A file that cannot be opened gives an empty string.
    std::string Read(const std::string& AName) const
    {
        std::ifstream in(FFolder.Path() / AName, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // AArgs must start with the subcommand, since the table options go in right behind it. It is
    // taken by value, so the caller's list stays as it was. With ATable false the arguments are
    // passed on as they are.
    TProcessResult Run(std::vector<std::string> AArgs, bool ATable = true)
    {
        // {"status", "--missing", "SWE"} becomes status --database FOLDER --table STRINGS
        // --missing SWE. Inserting at the front rather than appending also keeps the options ahead
        // of a "--", after which they would be read as plain text.
        if (ATable)
            AArgs.insert(AArgs.begin() + 1, {"--database", FFolder.Path().string(), "--table", "STRINGS"});
        return RunProgram(kLangtool, AArgs, FFolder.Path().string());
    }

    // The compiled catalog is thrown away; only the exit code and the messages count. --check adds
    // msgfmt's tests of the header and of format strings to its syntax check.
    TProcessResult Msgfmt(const std::string& AName)
    {
        return RunProgram(kMsgfmt, {"--check", "-o", "/dev/null", AName}, FFolder.Path().string());
    }

    TRows Rows() const { return ReadTranslationTable(FFolder.Folder(), "STRINGS"); }

    TTempFolder FFolder;
};

// Names languages and writes their two-letter codes through the locale
// library, which only a build with Qt has.
#if EASIER_QT_LOCALE
TEST_F(LangtoolTranslators, ExportWritesAFileMsgfmtAcceptsWithItsLanguage)
{
    // A second table, as each row here is one export case and the fourth language is one the
    // locale library does not know. Two rows must not come out: the repeated source text and the
    // empty one.
    MakeTranslationTable(FFolder.Folder(), "MIXED", {"ENG", "SWE", "DEU", "QQQ"},
                         {{"Tab\there \"quoted\" and \\ back", "Flik\th\xC3\xA4r \"citat\" och \\ bak", "", ""},
                          {"Ends in a break\n", "Slutar i en radbrytning", "", ""},  // not so: marked fuzzy
                          {"\nStarts with one", "\nB\xC3\xB6rjar med en", "", ""},
                          {"Ends in a break\n", "a second row of the same text is not exported", "", ""},
                          {"", "a row without source text is not exported", "", ""},
                          {"100% & more", "", "100 % und mehr", ""},
                          {std::string(300, 'x'), "", "", ""}});
    struct TCase {
        std::string To;
        std::string Language;  // the header's line; empty: none
    };
    for (const TCase& c : {TCase{"SWE", "\"Language: sv\\n\"\n"}, TCase{"DEU", "\"Language: de\\n\"\n"},
                           TCase{"QQQ", ""}}) {
        SCOPED_TRACE(c.To);
        const std::string file = c.To + ".po";
        // Called directly, because Run would name the table STRINGS.
        const TProcessResult exported = RunProgram(
            kLangtool,
            {"export", "--database", FFolder.Path().string(), "--table", "MIXED", "--from", "ENG", "--to", c.To, "-o",
             file},
            FFolder.Path().string());
        // Stops the test here on failure, as everything below reads the exported file.
        ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
        EXPECT_EQ(exported.Out, "");
        const std::string po = Read(file);
        // With a language, the first Language field must sit just where the full expected line
        // does. With none, the field must not be found at all.
        EXPECT_EQ(po.find("\"Language: "), c.Language.empty() ? std::string::npos : po.find(c.Language)) << po;
        EXPECT_NE(po.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos) << po;
        // The version is joined in from the build's macro, so this follows a new version without
        // an edit.
        EXPECT_NE(po.find("\"X-Generator: langtool " EASIER_VERSION "\\n\"\n"), std::string::npos) << po;
        if (c.Language.empty()) {
            EXPECT_NE(exported.Err.find("the header names no Language: the locale library does not know QQQ"),
                      std::string::npos)
                << exported.Err;
        }
        // Each source text once, escapes as PO writes them.
        EXPECT_NE(po.find("msgid \"Tab\\there \\\"quoted\\\" and \\\\ back\"\n"), std::string::npos) << po;
        // Of two rows with the same source text the first one gives the entry.
        EXPECT_EQ(po.find("second row"), std::string::npos);
        EXPECT_EQ(po.find("without source"), std::string::npos);
        const TProcessResult check = Msgfmt(file);
        EXPECT_EQ(check.ExitCode, 0) << check.Err << po;
        // For QQQ the position is compared with itself, so a warning about the header without a
        // language is let through. For the other two no warning may appear.
        EXPECT_EQ(check.Err.find("warning"), c.Language.empty() ? check.Err.find("warning") : std::string::npos)
            << check.Err;
    }
    const std::string swedish = Read("SWE.po");
    // Tab, quotes and backslash are escaped, while the non-ASCII letter stays as plain UTF-8
    // bytes.
    EXPECT_NE(swedish.find("msgstr \"Flik\\th\xC3\xA4r \\\"citat\\\" och \\\\ bak\"\n"), std::string::npos);
    // The source ends in a line break and the translation does not. msgfmt reports that as an
    // error in an ordinary entry but leaves fuzzy ones out, which is why the file could pass the
    // check above.
    EXPECT_NE(swedish.find("#, fuzzy\nmsgid \"Ends in a break\\n\"\nmsgstr \"Slutar i en radbrytning\"\n"),
              std::string::npos)
        << swedish;
    // This row has only a German text, so the Swedish file carries it with an empty msgstr for the
    // translator to fill in.
    EXPECT_NE(swedish.find("msgid \"100% & more\"\nmsgstr \"\"\n"), std::string::npos) << swedish;

    // To standard output without -o; the same entries.
    const TProcessResult out = RunProgram(
        kLangtool, {"export", "--database", FFolder.Path().string(), "--table", "MIXED", "--from", "ENG", "--to", "SWE"},
        FFolder.Path().string());
    ASSERT_EQ(out.ExitCode, 0) << out.Err;
    // The first blank line ends the header entry, so the comparison starts there and leaves the
    // header out.
    EXPECT_EQ(out.Out.substr(out.Out.find("\n\n")), swedish.substr(swedish.find("\n\n")));
    // Seven rows less the repeated and the empty one make 5 texts. The tab row and the one
    // starting with a break are translated, one is fuzzy, and the other two have no Swedish.
    EXPECT_EQ(out.Err, "langtool export: 5 texts of MIXED from ENG into SWE, 2 translated, 1 translation marked "
                       "fuzzy (its line breaks at the start or end differ from the source's)\n");
}
#endif

TEST_F(LangtoolTranslators, ExportEditImportLookUp)
{
    ASSERT_EQ(Run({"export", "--from", "ENG", "--to", "SWE", "-o", "sv.po"}).ExitCode, 0);
    ASSERT_EQ(Msgfmt("sv.po").ExitCode, 0);
    // A translator fills in the two empty entries.
    std::string po = Read("sv.po");
    // Each pair is the text to find and what replaces it. The export splits a string after its
    // line break, so the second entry is found by its last piece, "break", followed by an empty
    // msgstr.
    for (const auto& [entry, translated] :
         {std::pair<std::string, std::string>{"msgid \"Close\"\nmsgstr \"\"\n",
                                              "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n"},
          {"\"break\"\nmsgstr \"\"\n", "\"break\"\nmsgstr \"Rad\\n\"\n\"brytning\"\n"}}) {
        const std::size_t at = po.find(entry);
        // Has to stop the test, since replace throws when given npos as its position.
        ASSERT_NE(at, std::string::npos) << po;
        po.replace(at, entry.size(), translated);
    }
    Write("sv-done.po", po);
    ASSERT_EQ(Msgfmt("sv-done.po").ExitCode, 0) << po;

    const TProcessResult imported = Run({"import", "sv-done.po", "--from", "ENG", "--to", "SWE"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    // "Open" already had this Swedish text, so it counts as unchanged; the two filled-in entries
    // are the changed ones.
    EXPECT_EQ(imported.Err, "langtool import: sv-done.po: 3 translations into SWE of STRINGS (2 changed, 0 new rows, 1 "
                            "as they were)\n");
    for (const auto& [text, translation] : {std::pair<std::string, std::string>{"Open", "\xC3\x96ppna"},
                                            {"Close", "St\xC3\xA4ng"},
                                            {"Line\nbreak", "Rad\nbrytning"}}) {
        // The "--" ends the options, so whatever follows is taken as the text to look up. The line
        // break travels inside that single argument.
        const TProcessResult lookup = Run({"lookup", "--from", "ENG", "--to", "SWE", "--", text});
        EXPECT_EQ(lookup.ExitCode, 0) << lookup.Err;
        EXPECT_EQ(lookup.Out, translation + "\n");
    }
    // The Finnish column is as it was; a second import changes nothing.
    EXPECT_EQ(Rows()[1][2], "Sulje");
    const TProcessResult again = Run({"import", "sv-done.po", "--from", "ENG", "--to", "SWE"});
    EXPECT_EQ(again.ExitCode, 0);
    EXPECT_NE(again.Err.find("(0 changed, 0 new rows, 3 as they were)"), std::string::npos) << again.Err;
}

TEST_F(LangtoolTranslators, ExportAsCsvReadsBackAsATable)
{
    const TProcessResult exported = Run({"export", "--from", "ENG", "--to", "FIN", "--format=csv", "-o", "fi.csv"});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    // Records end in CR LF, while the break inside the last text stays a bare LF, and that field
    // is quoted because of it. An untranslated text leaves its second field empty.
    EXPECT_EQ(Read("fi.csv"), "ENG,FIN\r\nOpen,\r\nClose,Sulje\r\n\"Line\nbreak\",\r\n");
    // The copy starts without rows, so all that is read back below came from the CSV file. The
    // import names no languages; the file's first line, ENG,FIN, carries them.
    MakeTranslationTable(FFolder.Folder(), "COPY", {"ENG", "FIN"}, {});
    const TProcessResult imported = RunProgram(
        kLangtool, {"import", "fi.csv", "--database", FFolder.Path().string(), "--table", "COPY"},
        FFolder.Path().string());
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(ReadTranslationTable(FFolder.Folder(), "COPY"),
              (TRows{{"Open", ""}, {"Close", "Sulje"}, {"Line\nbreak", ""}}));
}

// Hand-written PO files: imported as they say, or refused with the table's
// bytes unchanged.
TEST_F(LangtoolTranslators, PoFilesAreImportedOrRefusedWhole)
{
    struct TCase {
        std::string Name;
        std::string Po;      // after kSwedishHeader unless it starts with "msgid \"\"" or "#"
        int ExitCode;
        std::string Message;  // stderr: the whole report (0), or the start of the refusal
        TRows Rows;           // after a successful import
    };
    // Fills the Rows field of the refused cases, where the loop compares the table file's bytes
    // instead.
    const TRows unchanged = kRows;
    const TCase cases[] = {
        {"wrapped lines and escapes",
         "msgid \"\"\n\"Tab\\there \\\"quoted\\\" \"\n\"and \\\\ back\"\nmsgstr \"Flik\\t\"\n\"h\xC3\xA4r\"\n\n"
         "msgid \"Line\\n\"\n\"break\"\nmsgstr \"Rad\\n\"\n\"brytning\"\n",
         0,
         "langtool import: wrapped.po: 2 translations into SWE of STRINGS (1 changed, 1 new row, 0 as they were)\n",
         {{"Open", "\xC3\x96ppna", ""},
          {"Close", "", "Sulje"},
          {"Line\nbreak", "Rad\nbrytning", ""},
          {"Tab\there \"quoted\" and \\ back", "Flik\th\xC3\xA4r", ""}}},
        {"comments of every kind",
         "# a translator's comment\n#. an extracted comment\n#: form.dfm:3\n#, c-format\n#| msgid \"Shut\"\n"
         "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n",
         0, "langtool import: comments.po: 1 translation into SWE of STRINGS (1 changed, 0 new rows, 0 as they were)\n",
         {{"Open", "\xC3\x96ppna", ""}, {"Close", "St\xC3\xA4ng", "Sulje"}, {"Line\nbreak", "", ""}}},
        {"fuzzy, obsolete and untranslated entries",
         "#, fuzzy\nmsgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\n"
         "#~ msgid \"Line\\nbreak\"\n#~ msgstr \"Gammal\"\n\n"
         "msgid \"Open\"\nmsgstr \"\"\n\n"
         "msgid \"New\"\nmsgstr \"Ny\"\n",
         0,
         "langtool import: kinds.po: 1 translation into SWE of STRINGS (0 changed, 1 new row, 0 as they were); 1 "
         "fuzzy entry not taken; 1 untranslated; 1 obsolete entry ignored\n",
         {{"Open", "\xC3\x96ppna", ""}, {"Close", "", "Sulje"}, {"Line\nbreak", "", ""}, {"New", "Ny", ""}}},
        {"one text in two contexts, translated alike",
         "msgctxt \"menu\"\nmsgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgctxt \"button\"\nmsgid \"Close\"\nmsgstr "
         "\"St\xC3\xA4ng\"\n",
         0, "langtool import: contexts.po: 1 translation into SWE of STRINGS (1 changed, 0 new rows, 0 as they were)\n",
         {{"Open", "\xC3\x96ppna", ""}, {"Close", "St\xC3\xA4ng", "Sulje"}, {"Line\nbreak", "", ""}}},
        {"another charset",
         "msgid \"\"\nmsgstr \"\"\n\"Language: sv_SE\\n\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
         "msgid \"Close\"\nmsgstr \"St\xE4ng\"\n",
         0, "langtool import: latin1.po: 1 translation into SWE of STRINGS (1 changed, 0 new rows, 0 as they were)\n",
         {{"Open", "\xC3\x96ppna", ""}, {"Close", "St\xC3\xA4ng", "Sulje"}, {"Line\nbreak", "", ""}}},

        {"plural forms",
         "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgid \"File\"\nmsgid_plural \"Files\"\nmsgstr[0] \"Fil\"\n"
         "msgstr[1] \"Filer\"\n",
         3, "plural.po:9: \"File\" has plural forms (msgid_plural)", unchanged},
        {"one text in two contexts, translated differently",
         "msgctxt \"menu\"\nmsgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgctxt \"button\"\nmsgid \"Close\"\nmsgstr "
         "\"Avsluta\"\n",
         3, "twice.po:11: \"Close\" is translated here as \"Avsluta\" and at line 7 as \"St\xC3\xA4ng\"", unchanged},
        {"a duplicate entry",
         "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n",
         3, "duplicate.po:12: duplicate message definition; the first is at line 6", unchanged},
        {"a syntax error",
         "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgid \"Open\"\nmsgtsr \"\xC3\x96ppna\"\n",
         3, "syntax.po:10: keyword \"msgtsr\" unknown", unchanged},
        {"a bad escape",
         "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\\q\"\n", 3, "escape.po:7: invalid control sequence", unchanged},
        {"not UTF-8",
         "msgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"St\xE4ng\"\n", 3, "notutf8.po:", unchanged},
        {"another language",
         "msgid \"\"\nmsgstr \"\"\n\"Language: fi\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
         "msgid \"Close\"\nmsgstr \"Sulje\"\n",
         3, "finnish.po: the file's language is fi, but --to SWE (svenska) is sv", unchanged},
        {"a text longer than its column",
         "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgid \"Long\"\nmsgstr \"" + std::string(256, 'x') + "\"\n",
         3, "long.po:9: the SWE text has 256 characters; the column holds 255", unchanged},
    };
    // File names go with the cases by position, and each expected message contains its name, so a
    // new case needs its name at the same index.
    const std::string names[] = {"wrapped.po", "comments.po", "kinds.po", "contexts.po", "latin1.po",
                                 "plural.po",  "twice.po",    "duplicate.po", "syntax.po", "escape.po",
                                 "notutf8.po", "finnish.po",  "long.po"};
    // Stops the build when a case is added without a name or the other way round; it cannot notice
    // a wrong order.
    static_assert(std::size(names) == std::size(cases));
    // SetUp has already made this table. Removing it lets each turn of the loop begin without one,
    // as the removal at the loop's end does for the next.
    std::filesystem::remove(FFolder.Path() / "STRINGS.db");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        // The macro is used as a value here, so it must be defined as 0 or 1 in every build. The
        // skip comes before the table is made and so leaves nothing to remove.
        if (!EASIER_QT_LOCALE && c.Name == "another language")
            continue;  // without a locale library a file's language cannot be told from --to's
        MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE", "FIN"}, kRows);
        const std::string before = Read("STRINGS.db");
        // Only a text that opens with a complete header entry keeps its own. The wrapped case also
        // starts with an empty msgid, but more string pieces follow it instead of msgstr, so it
        // gets the Swedish header, as does the one that starts with comments.
        Write(names[i], c.Po.starts_with("msgid \"\"\nmsgstr \"\"\n\"") ? c.Po : kSwedishHeader + c.Po);
        const TProcessResult result = Run({"import", names[i], "--from=ENG", "--to=SWE"});
        EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Err;
        EXPECT_EQ(result.Out, "");
        if (c.ExitCode == 0) {
            EXPECT_EQ(result.Err, c.Message);
            EXPECT_EQ(Rows(), c.Rows);
        } else {
            // rfind from position 0 can match only at the very start, so this tests how the
            // message begins and leaves its later wording free.
            EXPECT_EQ(result.Err.rfind(c.Message, 0), 0u) << result.Err;
            EXPECT_TRUE(result.Err.ends_with("; nothing was imported\n")) << result.Err;
            // Comparing bytes is stricter than comparing rows: it also catches a file that was
            // rewritten with the same contents.
            EXPECT_EQ(Read("STRINGS.db"), before);
        }
        std::filesystem::remove(FFolder.Path() / "STRINGS.db");
    }
}

// Names languages and writes their two-letter codes through the locale
// library, which only a build with Qt has.
#if EASIER_QT_LOCALE
TEST_F(LangtoolTranslators, StatusCountsTranslatedTextsAndListsTheMissing)
{
    // Without --from the texts are counted in ENG, the table's first language. Each of the other
    // two has one of the three texts, and 33.3 is printed as 33%.
    const TProcessResult before = Run({"status"});
    ASSERT_EQ(before.ExitCode, 0) << before.Err;
    EXPECT_EQ(before.Out, "STRINGS: 3 texts in ENG (English)\n"
                          "  SWE (svenska)  1 of 3 translated, 33%\n"
                          "  FIN (suomi)    1 of 3 translated, 33%\n");
    const TProcessResult missing = Run({"status", "--missing", "SWE"});
    // The exit code is 1 while texts are missing and 0 once none are, as the last step shows, so a
    // script can test for it. The texts go to standard output and the summary to standard error.
    EXPECT_EQ(missing.ExitCode, 1);
    // The line break is printed as an escape, which keeps each text on one line.
    EXPECT_EQ(missing.Out, "\"Close\"\n\"Line\\nbreak\"\n");
    EXPECT_EQ(missing.Err, "langtool status: 2 of 3 ENG texts have no SWE translation\n");

    Write("sv.po", kSwedishHeader + "msgid \"Close\"\nmsgstr \"St\xC3\xA4ng\"\n\nmsgid \"Line\\nbreak\"\nmsgstr \"Rad\"\n");
    ASSERT_EQ(Run({"import", "sv.po", "--from", "ENG", "--to", "SWE"}).ExitCode, 0);
    // Only "Close" has a Finnish text, so the total drops to 1. It counts as translated into
    // Swedish only because of the import just before.
    const TProcessResult after = Run({"status", "--from", "FIN"});
    EXPECT_EQ(after.ExitCode, 0);
    EXPECT_EQ(after.Out, "STRINGS: 1 text in FIN (suomi)\n"
                         "  ENG (English)  1 of 1 translated, 100%\n"
                         "  SWE (svenska)  1 of 1 translated, 100%\n");
    // "Open" had its Swedish from the start and the import supplied the other two, so nothing is
    // left to list.
    const TProcessResult none = Run({"status", "--missing", "SWE"});
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_EQ(none.Out, "");
}
#endif

}  // namespace
