// A developer's forms to a translated table through the built langtool, on
// the demo form and small forms of its own: harvest into an empty table and
// again, status before and after, export with the forms, msgfmt, a
// translator's edited copy imported, lookups and a translation run; and the
// ways harvest into a table is refused without touching it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "langtool/Csv.h"
#include "langtool/Po.h"
#include "support/Processes.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"

using namespace testing_support;

namespace {

const std::string kMsgfmt = "/usr/bin/msgfmt";

// One row of `langtool harvest FORM` (the CSV list).
struct THarvested {
    std::string Text;
    std::string Location;  // FILE:LINE:COL
    std::string Path;
};

class LangtoolWorkflow : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(EASIER_SOURCE_DIR "/src/chanlang/forms/Chanlang.dfm",
                                   FFolder.Path() / "Chanlang.dfm");
    }

    void Write(const std::string& AName, const std::string& AText)
    {
        std::ofstream(FFolder.Path() / AName, std::ios::binary) << AText;
    }

    std::string Read(const std::string& AName) const
    {
        std::ifstream in(FFolder.Path() / AName, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TProcessResult Run(const std::vector<std::string>& AArgs)
    {
        return RunProgram(kLangtool, AArgs, FFolder.Path().string());
    }

    // The CSV list of the forms' texts, the producer every command shares.
    std::vector<THarvested> Listed(const std::vector<std::string>& AForms)
    {
        std::vector<std::string> args = {"harvest"};
        args.insert(args.end(), AForms.begin(), AForms.end());
        const TProcessResult result = Run(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        std::vector<THarvested> rows;
        const std::vector<langtool::TCsvRecord> records = langtool::ParseCsv(result.Out);
        for (std::size_t i = 1; i < records.size(); ++i)
            rows.push_back({records[i].Fields.at(0), records[i].Fields.at(1), records[i].Fields.at(2)});
        return rows;
    }

    // The texts once each, in the order they first come, empty ones left out.
    static std::vector<std::string> Distinct(const std::vector<THarvested>& ARows)
    {
        std::vector<std::string> texts;
        std::set<std::string> seen;
        for (const THarvested& row : ARows)
            if (!row.Text.empty() && seen.insert(row.Text).second)
                texts.push_back(row.Text);
        return texts;
    }

    TTempFolder FFolder;
};

// Names languages and writes their two-letter codes through the locale
// library, which only a build with Qt has.
#if EASIER_QT_LOCALE
TEST_F(LangtoolWorkflow, FromTheDemoFormToATranslatedTable)
{
    const std::vector<THarvested> listed = Listed({"Chanlang.dfm"});
    const std::vector<std::string> texts = Distinct(listed);
    ASSERT_GT(texts.size(), 15u);
    ASSERT_LT(texts.size(), listed.size());  // some texts fill several properties
    std::size_t nonEmpty = 0;
    for (const THarvested& row : listed) {
        nonEmpty += row.Text.empty() ? 0 : 1;
        // The demo's texts need no escapes in the lists below.
        ASSERT_EQ(row.Text.find_first_of("\"\\\n\t"), std::string::npos) << row.Text;
    }
    const std::string count = std::to_string(texts.size());

    // Harvest into an empty table, then again: nothing more.
    ASSERT_EQ(Run({"create", "--database", ".", "--table", "APP", "--languages", "ENG,SWE,FIN"}).ExitCode, 0);
    const TProcessResult first = Run({"harvest", "Chanlang.dfm", "--database", ".", "--table", "APP"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_EQ(first.Out, "");
    EXPECT_EQ(first.Err, "langtool harvest: " + std::to_string(nonEmpty) + " texts in 1 form, " + count +
                             " different; " + count + " rows added to APP (ENG), 0 there already\n");
    TRows expected;
    for (const std::string& text : texts)
        expected.push_back({text, "", ""});
    EXPECT_EQ(ReadTranslationTable(FFolder.Folder(), "APP"), expected);
    const std::string bytes = Read("APP.db");
    const TProcessResult second = Run({"harvest", "Chanlang.dfm", "--database=./", "--table=APP"});
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_NE(second.Err.find("; 0 rows added to APP (ENG), " + count + " there already\n"), std::string::npos)
        << second.Err;
    EXPECT_EQ(Read("APP.db"), bytes);

    // Status before: nothing translated; every place of every text missing.
    const TProcessResult before = Run({"status", "--database", ".", "--table", "APP", "Chanlang.dfm"});
    ASSERT_EQ(before.ExitCode, 0) << before.Err;
    EXPECT_EQ(before.Out, "1 form: " + count + " texts in ENG (English), " + count + " of them in APP\n" +
                              "  SWE (svenska)  0 of " + count + " translated, 0%\n" +
                              "  FIN (suomi)    0 of " + count + " translated, 0%\n");
    const TProcessResult missing =
        Run({"status", "--database", ".", "--table", "APP", "--missing", "SWE", "Chanlang.dfm"});
    EXPECT_EQ(missing.ExitCode, 1);
    std::string places;
    for (const THarvested& row : listed)
        if (!row.Text.empty())
            places += row.Location + ": \"" + row.Text + "\" " + row.Path + "\n";
    EXPECT_EQ(missing.Out, places);
    EXPECT_EQ(missing.Err,
              "langtool status: " + count + " of " + count + " ENG texts of the forms have no SWE translation\n");

    // Export with the form: every place of every text, and msgfmt agrees.
    const TProcessResult exported = Run(
        {"export", "--database", ".", "--table", "APP", "--from", "ENG", "--to", "SWE", "Chanlang.dfm", "-o", "sv.po"});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    const TProcessResult check = RunProgram(kMsgfmt, {"--check", "-o", "/dev/null", "sv.po"}, FFolder.Path().string());
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    langtool::TPoFile po = langtool::ReadPoFile((FFolder.Path() / "sv.po").string());
    ASSERT_EQ(po.Entries.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const langtool::TPoEntry& entry = po.Entries[i];
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(entry.Source, texts[i]);
        EXPECT_EQ(entry.Translation, "");
        std::vector<std::string> paths;
        std::set<std::pair<std::string, int>> references;
        for (const THarvested& row : listed)
            if (row.Text == texts[i]) {
                paths.push_back(row.Path);
                const std::string fileLine = row.Location.substr(0, row.Location.rfind(':'));
                references.emplace(fileLine.substr(0, fileLine.rfind(':')),
                                   std::stoi(fileLine.substr(fileLine.rfind(':') + 1)));
            }
        EXPECT_EQ(entry.Notes, paths);
        const std::set<std::pair<std::string, int>> written(entry.References.begin(), entry.References.end());
        EXPECT_EQ(written, references);
    }

    // A translator's copy: every entry translated, one left fuzzy.
    for (langtool::TPoEntry& entry : po.Entries)
        entry.Translation = "SV " + entry.Source;
    po.Entries.back().Fuzzy = true;
    langtool::WritePoFile(po, (FFolder.Path() / "sv-done.po").string());
    ASSERT_EQ(RunProgram(kMsgfmt, {"--check", "-o", "/dev/null", "sv-done.po"}, FFolder.Path().string()).ExitCode, 0);
    const TProcessResult imported =
        Run({"import", "sv-done.po", "--database", ".", "--table", "APP", "--from", "ENG", "--to", "SWE"});
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    const std::string taken = std::to_string(texts.size() - 1);
    EXPECT_EQ(imported.Err, "langtool import: sv-done.po: " + taken + " translations into SWE of APP (" + taken +
                                " changed, 0 new rows, 0 as they were); 1 fuzzy entry not taken\n");

    // Lookups and a run find the translations; status tells what is left.
    const TProcessResult lookup =
        Run({"lookup", "--database", ".", "--table", "APP", "--from", "ENG", "--to", "SWE", "--", texts.front()});
    EXPECT_EQ(lookup.ExitCode, 0) << lookup.Err;
    EXPECT_EQ(lookup.Out, "SV " + texts.front() + "\n");
    const TProcessResult run =
        Run({"translate", "Chanlang.dfm", "--database", ".", "--table", "APP", "--run", "SWE"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("'SV " + texts.front() + "'"), std::string::npos) << run.Out;

    const TProcessResult after = Run({"status", "--database", ".", "--table", "APP", "Chanlang.dfm"});
    EXPECT_NE(after.Out.find("  SWE (svenska)  " + taken + " of " + count + " translated, "), std::string::npos)
        << after.Out;
    const TProcessResult left =
        Run({"status", "--database", ".", "--table", "APP", "--missing", "SWE", "Chanlang.dfm"});
    EXPECT_EQ(left.ExitCode, 1);
    std::string leftPlaces;
    for (const THarvested& row : listed)
        if (row.Text == texts.back())
            leftPlaces += row.Location + ": \"" + row.Text + "\" " + row.Path + "\n";
    EXPECT_EQ(left.Out, leftPlaces);
}
#endif

// Names languages and writes their two-letter codes through the locale
// library, which only a build with Qt has.
#if EASIER_QT_LOCALE
// Two forms of their own: texts shared between them come once; a form in
// another language, a column the table lacks, a form that cannot be read:
// refused, and the table's bytes stay as they were.
TEST_F(LangtoolWorkflow, HarvestIntoATableAddsWhatItLacksOrNothing)
{
    Write("one.dfm", "object Form1: TForm\n  Caption = 'Orders'\n  object Button1: TButton\n    Caption = '&Open'\n"
                     "  end\n  object Label1: TLabel\n  end\nend\n");
    Write("two.dfm", "object Form2: TForm\n  Caption = 'Customers'\n  object Button1: TButton\n    Caption = '&Open'\n"
                     "    Hint = 'Opens the customer'\n  end\nend\n");
    Write("swedish.dfm", "object Form3: TForm\n  Caption = 'Kunder'\n  object LanguageDialog1: TLanguageDialog\n"
                         "    NativeLanguage = 'SWE'\n  end\nend\n");
    Write("bad.dfm", "object Form4: TForm\n  Caption 'Broken'\nend\n");
    MakeTranslationTable(FFolder.Folder(), "APP", {"ENG", "SWE"}, {{"&Open", "&\xC3\x96ppna"}});
    MakeTranslationTable(FFolder.Folder(), "NOINDEX", {"ENG", "SWE"}, {}, {"SWE"});

    const std::string bytes = Read("APP.db");
    struct TCase {
        std::vector<std::string> Args;
        int ExitCode;
        std::string Message;
    };
    const TCase refusals[] = {
        {{"one.dfm", "swedish.dfm"}, 3,
         "langtool harvest: the forms are in different languages (one.dfm: NativeLanguage ENG, swedish.dfm: SWE); "
         "give the language of their texts with --language\n"},
        {{"one.dfm", "--language", "FIN"}, 3, "langtool harvest: the table APP has no language FIN (it has ENG, SWE)\n"},
        {{"one.dfm", "bad.dfm"}, 3, "bad.dfm:2:11: expected '=' after property name"},
        {{"one.dfm", "--table", "NOINDEX"}, 3, "index 'NOINDEX_ENG' not found"},
        {{"one.dfm", "--database", "missing"}, 3, "the folder 'missing' does not exist"},
    };
    for (const TCase& c : refusals) {
        SCOPED_TRACE(c.Args[1]);
        std::vector<std::string> args = {"harvest"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        if (std::find(c.Args.begin(), c.Args.end(), "--database") == c.Args.end())
            args.insert(args.end(), {"--database", "."});
        if (std::find(c.Args.begin(), c.Args.end(), "--table") == c.Args.end())
            args.insert(args.end(), {"--table", "APP"});
        const TProcessResult result = Run(args);
        EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Err;
        EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(Read("APP.db"), bytes);
    }

    // The two English forms: "&Open" is there already, the empty label
    // caption makes no row, the rest are added once each.
    const TProcessResult added = Run({"harvest", "one.dfm", "two.dfm", "--database", ".", "--table", "APP"});
    ASSERT_EQ(added.ExitCode, 0) << added.Err;
    EXPECT_EQ(added.Err, "langtool harvest: 5 texts in 2 forms, 4 different; 3 rows added to APP (ENG), 1 there "
                         "already\n");
    EXPECT_EQ(ReadTranslationTable(FFolder.Folder(), "APP"),
              (TRows{{"&Open", "&\xC3\x96ppna"}, {"Orders", ""}, {"Customers", ""}, {"Opens the customer", ""}}));
    // The Swedish form into the Swedish column, named or taken from the form.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"harvest", "swedish.dfm", "--database", ".", "--table", "APP", "--language", "SWE"},
          {"harvest", "swedish.dfm", "--database", ".", "--table", "APP"}}) {
        const TProcessResult swedish = Run(args);
        EXPECT_EQ(swedish.ExitCode, 0) << swedish.Err;
    }
    EXPECT_EQ(ReadTranslationTable(FFolder.Folder(), "APP").back(), (std::vector<std::string>{"", "Kunder"}));
    EXPECT_EQ(ReadTranslationTable(FFolder.Folder(), "APP").size(), 5u);

    // Status over those forms only, from the Swedish column too.
    const TProcessResult status = Run({"status", "--database", ".", "--table", "APP", "one.dfm", "two.dfm"});
    EXPECT_EQ(status.ExitCode, 0) << status.Err;
    EXPECT_EQ(status.Out, "2 forms: 4 texts in ENG (English), 4 of them in APP\n"
                          "  SWE (svenska)  1 of 4 translated, 25%\n");
    const TProcessResult fromSwedish = Run({"status", "--database", ".", "--table", "APP", "swedish.dfm"});
    EXPECT_EQ(fromSwedish.Out, "1 form: 1 text in SWE (svenska), 1 of them in APP\n"
                               "  ENG (English)  0 of 1 translated, 0%\n");
}
#endif

}  // namespace
