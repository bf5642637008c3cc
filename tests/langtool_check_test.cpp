// `langtool check` through the built binary: each check with a small form
// and table that shows it, warned at the text's place in the file; texts
// measured with Qt's metrics; the demo form in every language; --to, --set,
// exit statuses and bad usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Processes.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"

using namespace testing_support;

namespace {

// One line of the output: a warning or a note.
struct TLine {
    std::string Kind;      // "warning" or "note"
    // Kept as text, 1-based, in the form PlaceOf returns, so that the two compare directly.
    std::string Place;     // "LINE:COL"
    std::string Language;
    // The component names from the form down, then the property, as in "Form1.Button1.Caption"; an
    // item of a list ends in its index, as in "Sections[2]".
    std::string Path;
    std::string Check;     // warnings only
    std::string Message;
    // Message is left out of the comparison, so expected lines can leave it empty and a change of
    // wording does not break them.
    bool operator==(const TLine& AOther) const
    {
        return std::tie(Kind, Place, Language, Path, Check) ==
               std::tie(AOther.Kind, AOther.Place, AOther.Language, AOther.Path, AOther.Check);
    }
};

// GoogleTest finds this function by its argument's type and uses it to print lines when a
// comparison fails.
void PrintTo(const TLine& ALine, std::ostream* AOut)
{
    *AOut << ALine.Place << ": " << ALine.Kind << ": " << ALine.Language << ' ' << ALine.Path << " [" << ALine.Check
          << "] " << ALine.Message;
}

// The lines of AOut for the file AFile, in order, each
//   AFILE:LINE:COL: KIND: LANG PATH: MESSAGE[ [CHECK]]
// A line of another shape or another file fails the test.
std::vector<TLine> Lines(const std::string& AOut, const std::string& AFile)
{
    // For example, "form.dfm:7:15: warning: DEU Form1.Button1.Caption: too wide [fit]" gives the
    // place "7:15", kind "warning", language "DEU", the path, the message "too wide" and the check
    // "fit".
    std::vector<TLine> lines;
    std::istringstream in(AOut);
    for (std::string line; std::getline(in, line);) {
        // A bad line is reported and skipped without ending the test, so the lines after it are
        // still parsed.
        const auto fail = [&] { ADD_FAILURE() << "not a line of " << AFile << ": " << line; };
        if (line.rfind(AFile + ":", 0) != 0) {
            fail();
            continue;
        }
        // The file name goes first, as a whole, because an absolute path may hold a colon of its
        // own that would upset the searches below.
        std::string rest = line.substr(AFile.size() + 1);
        TLine parsed;
        // LINE:COL
        const std::size_t colon = rest.find(':');
        // In "7:15: warning" the first colon splits line from column, so the search for the colon
        // and blank that end the place starts after it. A missing first colon passes npos on to
        // the one test below.
        const std::size_t end = colon == std::string::npos ? colon : rest.find(": ", colon + 1);
        if (end == std::string::npos) {
            fail();
            continue;
        }
        parsed.Place = rest.substr(0, end);
        rest.erase(0, end + 2);
        for (const char* kind : {"warning", "note"})
            if (rest.rfind(std::string(kind) + ": ", 0) == 0) {
                parsed.Kind = kind;
                rest.erase(0, parsed.Kind.size() + 2);
            }
        const std::size_t space = rest.find(' ');
        // Only the first colon and blank after the language end the path; the message may hold
        // more of them.
        const std::size_t pathEnd = space == std::string::npos ? space : rest.find(": ", space + 1);
        if (parsed.Kind.empty() || pathEnd == std::string::npos) {
            fail();
            continue;
        }
        parsed.Language = rest.substr(0, space);
        parsed.Path = rest.substr(space + 1, pathEnd - space - 1);
        parsed.Message = rest.substr(pathEnd + 2);
        if (parsed.Kind == "warning" && !parsed.Message.empty() && parsed.Message.back() == ']') {
            // The last bracket is taken, since the message may quote a text that has brackets too.
            // A warning without one keeps an empty Check and so matches no expected warning.
            const std::size_t open = parsed.Message.rfind(" [");
            if (open != std::string::npos) {
                // The three characters taken off are the blank and the two brackets: in "x [fit]"
                // the size is 7 and open is 1, which gives 3 characters from position 3, "fit".
                parsed.Check = parsed.Message.substr(open + 2, parsed.Message.size() - open - 3);
                parsed.Message.erase(open);
            }
        }
        lines.push_back(parsed);
    }
    return lines;
}

// "LINE:COL" of the first occurrence of ALiteral in AText, 1-based.
std::string PlaceOf(const std::string& AText, const std::string& ALiteral)
{
    // Callers pass the literal with its quotes, so that 'Save' is not found inside an object's
    // name or a longer caption.
    const std::size_t at = AText.find(ALiteral);
    // This text equals no place, so a mistyped literal fails the comparison and shows up in its
    // output.
    if (at == std::string::npos)
        return "missing " + ALiteral;
    const std::size_t lineStart = AText.rfind('\n', at);
    const std::size_t line = static_cast<std::size_t>(std::count(AText.begin(), AText.begin() + static_cast<long>(at), '\n')) + 1;
    const std::size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    return std::to_string(line) + ":" + std::to_string(column);
}

class LangtoolCheck : public ::testing::Test {
protected:
    // Writes "object Form1: TForm" + ABody + "end" as form.dfm and a table
    // CHECK (ENG, DEU) of ARows, and checks the form into DEU.
    TProcessResult Check(const std::string& ABody, const TRows& ARows, std::vector<std::string> AArgs = {"--to", "DEU"})
    {
        FForm = "object Form1: TForm\n  Font.Height = -13\n  Font.Name = 'DejaVu Sans'\n" + ABody + "end\n";
        std::ofstream(FFolder.Path() / "form.dfm") << FForm;
        // A test may call Check several times, each with other rows, so the table of the last call
        // goes first. On the first call there is none, which is no error.
        std::filesystem::remove(FFolder.Path() / "CHECK.db");
        // Columns wider than a text keeps, as a table may have them.
        MakeTranslationTable(FFolder.Folder(), "CHECK", {"ENG", "DEU"}, ARows, {}, 1000);
        std::vector<std::string> args = {"check", "form.dfm", "--database", FFolder.Path().string(), "--table",
                                         "CHECK"};
        // AArgs replaces the default "--to DEU" rather than adding to it; an empty list runs the
        // check without any --to.
        args.insert(args.end(), AArgs.begin(), AArgs.end());
        // Running inside the folder lets the form be named without a path, which is also how the
        // output lines then begin.
        return RunProgram(kLangtool, args, FFolder.Path().string());
    }

    TTempFolder FFolder;
    std::string FForm;
};

// The caption goes between the quotes unescaped, so it must not hold a single quote.
std::string Button(const std::string& AName, int AWidth, const std::string& ACaption)
{
    return "  object " + AName + ": TButton\n    Width = " + std::to_string(AWidth) +
           "\n    Height = 25\n    Caption = '" + ACaption + "'\n  end\n";
}

// No width is set: the 300-letter translation in such a label is expected to give a length warning
// and no fit warning.
std::string Label(const std::string& AName, const std::string& ACaption)
{
    return "  object " + AName + ": TLabel\n    Caption = '" + ACaption + "'\n  end\n";
}

TEST_F(LangtoolCheck, EachCheckWarnsAtTheTextThatShowsIt)
{
    struct TExpected {
        std::string Kind, Literal, Path, Check;  // Literal: where in the form the line points
    };
    struct TCase {
        const char* What;
        std::string Body;
        TRows Rows;
        // In the order of the output: a note follows the warning it belongs to.
        std::vector<TExpected> Expected;
    };
    const std::string longText(300, 'x');
    // Each case must show exactly one warning, so its texts are kept free of the other findings,
    // for instance by buttons wide enough for their translations. In the menu case Datei and Daten
    // clash on D at the top level, while Drucken has the same letter one level down and is not
    // reported.
    const TCase cases[] = {
        {"a translation wider than its button; one that fits is no finding",
         Button("Button1", 60, "Save") + Button("Button2", 200, "Open"),
         {{"Save", "Das Dokument jetzt speichern"}, {"Open", "Offen"}},
         {{"warning", "'Save'", "Form1.Button1.Caption", "fit"}}},
        {"an accelerator lost", Button("Button1", 200, "&Open"), {{"&Open", "Offnen"}},
         {{"warning", "'&Open'", "Form1.Button1.Caption", "accelerator-count"}}},
        {"two buttons of one panel on one letter; a note at the first",
         "  object Panel1: TPanel\n    Width = 400\n" + Button("Button1", 150, "&Save") +
             Button("Button2", 150, "&Find") + "  end\n",
         {{"&Save", "&Speichern"}, {"&Find", "&Suchen"}},
         {{"warning", "'&Find'", "Form1.Panel1.Button2.Caption", "accelerator-clash"},
          {"note", "'&Save'", "Form1.Panel1.Button1.Caption", ""}}},
        {"two items of one menu level on one letter; other levels are apart",
         "  object MainMenu1: TMainMenu\n"
         "    object File1: TMenuItem\n      Caption = '&File'\n"
         "      object Print1: TMenuItem\n        Caption = '&Print'\n      end\n"
         "      object Remove1: TMenuItem\n        Caption = '&Remove'\n      end\n"
         "    end\n"
         "    object Data1: TMenuItem\n      Caption = '&Data'\n    end\n"
         "  end\n",
         {{"&File", "&Datei"}, {"&Print", "&Drucken"}, {"&Remove", "&Entfernen"}, {"&Data", "&Daten"}},
         {{"warning", "'&Data'", "Form1.MainMenu1.Data1.Caption", "accelerator-clash"},
          {"note", "'&File'", "Form1.MainMenu1.File1.Caption", ""}}},
        {"a placeholder changed", Label("Label1", "Copied %d files"), {{"Copied %d files", "%s Dateien kopiert"}},
         {{"warning", "'Copied %d files'", "Form1.Label1.Caption", "placeholders"}}},
        {"a trailing blank lost", Label("Label1", "Name: "), {{"Name: ", "Name:"}},
         {{"warning", "'Name: '", "Form1.Label1.Caption", "blanks"}}},
        {"the ending colon lost", Label("Label1", "Name:"), {{"Name:", "Name"}},
         {{"warning", "'Name:'", "Form1.Label1.Caption", "punctuation"}}},
        {"a translation longer than a text keeps", Label("Label1", "Long"), {{"Long", longText}},
         {{"warning", "'Long'", "Form1.Label1.Caption", "length"}}},
        {"texts differing only in case, translated apart; a note at the first",
         Label("Label1", "open") + Label("Label2", "Open"), {{"open", "offen"}, {"Open", "Schließen"}},
         {{"warning", "'Open'", "Form1.Label2.Caption", "case"}, {"note", "'open'", "Form1.Label1.Caption", ""}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TProcessResult result = Check(c.Body, c.Rows);
        // A warning alone makes the exit status 1; statuses 2 and 3 are for bad usage and for
        // failures.
        EXPECT_EQ(result.ExitCode, 1) << result.Err;
        std::vector<TLine> expected;
        for (const TExpected& e : c.Expected)
            expected.push_back({e.Kind, PlaceOf(FForm, e.Literal), "DEU", e.Path, e.Check, {}});
        EXPECT_EQ(Lines(result.Out, "form.dfm"), expected) << result.Out;
        // Notes are not counted: the clash cases print two lines and still report one warning.
        EXPECT_NE(result.Err.find("langtool check: 1 warning in 1 form, 1 language"), std::string::npos)
            << result.Err;
    }
}

TEST_F(LangtoolCheck, AFitWarningGivesBothWidthsAndAFormThatPassesExitsZero)
{
    TProcessResult result = Check(Button("Button1", 60, "Save"), {{"Save", "Das Dokument jetzt speichern"}});
    const std::vector<TLine> lines = Lines(result.Out, "form.dfm");
    ASSERT_EQ(lines.size(), 1u) << result.Out;
    int width = 0, room = 0;
    // A result of 2 means that the wording matched up to the second number and both numbers were
    // read.
    ASSERT_EQ(std::sscanf(lines[0].Message.c_str(),
                          "text does not fit: \"Das Dokument jetzt speichern\" is %d pixels wide, its room %d", &width,
                          &room),
              2)
        << lines[0].Message;
    EXPECT_GT(width, room);
    // The room is less than the button's 60 pixels, because the caption cannot use the whole
    // width.
    EXPECT_LT(room, 60);

    // Here the accelerator, the colon and the width are all in order. Nothing goes to standard
    // output, and the summary still appears on standard error.
    result = Check(Button("Button1", 200, "&Save") + Label("Label1", "Name:"),
                   {{"&Save", "&Speichern"}, {"Name:", "Name:"}});
    EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find("langtool check: 0 warnings"), std::string::npos) << result.Err;
}

#if EASIER_QT_LOCALE
TEST_F(LangtoolCheck, TextsAreMeasuredWithQtsMetricsNotAFixedPitch)
{
    // Ten narrow letters fit where five wide ones do not; a fixed pitch
    // (8 pixels a letter at 13 pixels) would say the opposite of both.
    const std::string narrow(10, 'i');
    const std::string wide(5, 'W');
    // With AutoSize off the labels keep their 50 pixels. At 8 pixels a letter the ten narrow ones
    // would take 80 and be reported, and the five wide ones 40 and pass. Each text translates to
    // itself, so no other check has anything to find.
    const std::string labels = "  object Label1: TLabel\n    AutoSize = False\n    Width = 50\n    Caption = '" + narrow +
                               "'\n  end\n  object Label2: TLabel\n    AutoSize = False\n    Width = 50\n"
                               "    Caption = '" + wide + "'\n  end\n";
    const TProcessResult result = Check(labels, {{narrow, narrow}, {wide, wide}});
    const std::vector<TLine> lines = Lines(result.Out, "form.dfm");
    ASSERT_EQ(lines.size(), 1u) << result.Out;
    EXPECT_EQ(lines[0].Path, "Form1.Label2.Caption");
    EXPECT_EQ(lines[0].Check, "fit");
}
#endif

TEST_F(LangtoolCheck, EveryColumnByDefaultOrTheLanguagesGiven)
{
    const std::string body = Button("Button1", 200, "&Open");
    const TRows rows = {{"&Open", "Offnen"}};
    // With no --to both columns are checked, which the summary confirms by counting 2 languages
    // although only one of them has a finding.
    TProcessResult result = Check(body, rows, {});
    // ENG into ENG keeps the mark; only DEU loses it.
    std::vector<TLine> lines = Lines(result.Out, "form.dfm");
    ASSERT_EQ(lines.size(), 1u) << result.Out;
    EXPECT_EQ(lines[0].Language, "DEU");
    EXPECT_NE(result.Err.find("in 1 form, 2 languages"), std::string::npos) << result.Err;

    result = Check(body, rows, {"--to", "ENG"});
    EXPECT_EQ(result.ExitCode, 0) << result.Out;
    result = Check(body, rows, {"--to", "ENG,DEU"});
    EXPECT_EQ(Lines(result.Out, "form.dfm").size(), 1u) << result.Out;
    EXPECT_NE(result.Err.find("2 languages"), std::string::npos) << result.Err;
}

TEST_F(LangtoolCheck, SetGivesTheFormWhatTheProgramSetsInCode)
{
    const std::string body = Button("Button1", 200, "Save");
    const TRows rows = {{"Save", "Speichern"}};
    // The form says 200 pixels, which leaves the translation ample room; the warning appears only
    // if --set overrides that width before the texts are measured.
    TProcessResult result = Check(body, rows, {"--to", "DEU", "--set", "Button1.Width=20"});
    std::vector<TLine> lines = Lines(result.Out, "form.dfm");
    ASSERT_EQ(lines.size(), 1u) << result.Out << result.Err;
    EXPECT_EQ(lines[0].Check, "fit");
    // A property of the form itself: its font, which its controls take.
    result = Check(body, rows, {"--to", "DEU", "--set", "Font.Height=-60"});
    // With no component named, the property is the form's. The button has no font of its own, so
    // the larger one reaches it and the warning carries the button's path, not the form's.
    lines = Lines(result.Out, "form.dfm");
    ASSERT_EQ(lines.size(), 1u) << result.Out << result.Err;
    EXPECT_EQ(lines[0].Path, "Form1.Button1.Caption");
}

TEST_F(LangtoolCheck, FailuresAndBadUsage)
{
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Says;
    };
    // Status 3 answers a well-formed request that the table cannot meet, status 2 an argument that
    // is wrong in itself. A value with a line break in it is refused with the same message as an
    // argument without a value.
    const TCase cases[] = {
        {{"--to", "XYZ"}, 3, "the table CHECK has no language XYZ (it has ENG, DEU)"},
        {{"--set", "Button1.Widht=20"}, 2, "--set Button1.Widht=20: unknown property 'Widht'"},
        {{"--set", "Button1.Width"}, 2, "expected COMPONENT.PROPERTY=VALUE"},
        {{"--set", "Button1.Width=1\nend"}, 2, "expected COMPONENT.PROPERTY=VALUE"},
        {{"--to"}, 2, "--to needs a value (CODE)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Says);
        const TProcessResult result = Check(Button("Button1", 200, "Save"), {{"Save", "Speichern"}}, c.Args);
        EXPECT_EQ(result.ExitCode, c.Status) << result.Err;
        EXPECT_NE(result.Err.find(c.Says), std::string::npos) << result.Err;
        // Failures speak on standard error only, so a reader of standard output sees no partial
        // findings.
        EXPECT_EQ(result.Out, "");
    }

    // A table that is not there, a form that cannot be read, a form whose
    // language has no index.
    TProcessResult missing = RunProgram(
        kLangtool, {"check", "form.dfm", "--database", FFolder.Path().string(), "--table", "MISSING"},
        FFolder.Path().string());
    // The form.dfm used here and for NOENG, and the CHECK table used for the broken form, are
    // those the loop's last Check left in the folder.
    EXPECT_EQ(missing.ExitCode, 3);
    EXPECT_NE(missing.Err.find("MISSING"), std::string::npos) << missing.Err;
    // The caption has no value and the object no end. The message must name the file it could not
    // read.
    std::ofstream(FFolder.Path() / "broken.dfm") << "object Form1: TForm\n  Caption = \n";
    TProcessResult result = RunProgram(
        kLangtool, {"check", "broken.dfm", "--database", FFolder.Path().string(), "--table", "CHECK"},
        FFolder.Path().string());
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("broken.dfm:"), std::string::npos) << result.Err;
    // Both columns exist but only DEU gets an index. With no --to, ENG is a target as well, and it
    // is the run from ENG into ENG that the message reports.
    MakeTranslationTable(FFolder.Folder(), "NOENG", {"ENG", "DEU"}, {{"Save", "Speichern"}}, {"DEU"});
    result = RunProgram(kLangtool, {"check", "form.dfm", "--database", FFolder.Path().string(), "--table", "NOENG"},
                        FFolder.Path().string());
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("the run of form.dfm from ENG into ENG failed"), std::string::npos) << result.Err;
}

// Widths as Qt measures them, which only a build with Qt has.
#if EASIER_QT_LOCALE
// The demo form with the demo table, as the program shows it: its header
// sections set to 60 pixels by its creation handler.
TEST(LangtoolCheckDemo, FindsTheCutHeaderSectionAndNoAcceleratorClashInAnyLanguage)
{
    const std::string form = EASIER_SOURCE_DIR "/src/chanlang/forms/Chanlang.dfm";
    // The file is read here as well, so the expected place follows from its present text and
    // survives edits that move the section to another line. If it could not be read, PlaceOf would
    // return its "missing" text and the comparison would fail.
    const std::string text = [&] {
        std::ifstream in(form);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }();
    // Without --to, every language column of the demo table is checked, which is where the 5
    // languages in the summary come from.
    TProcessResult result = RunProgram(kLangtool, {"check", form, "--database", EASIER_BINARY_DIR "/bin", "--table",
                                                   "STRINGS", "--set", "Header1.SectionWidths=(60 60 60 60)"});
    EXPECT_EQ(result.ExitCode, 1) << result.Err;
    const std::vector<TLine> lines = Lines(result.Out, form);
    // "Seems to" shows as "Seems tc" in English; every other text of every
    // language fits, and no two texts of a container or a menu level share
    // an accelerator.
    const std::vector<TLine> expected = {
        {"warning", PlaceOf(text, "'Seems to'"), "ENG", "Form1.Panel2.Header1.Sections[2]", "fit", {}}};
    EXPECT_EQ(lines, expected) << result.Out;
    EXPECT_NE(result.Err.find("1 warning in 1 form, 5 languages"), std::string::npos) << result.Err;

    // With the description's own widths the narrow sections are cut
    // instead, in the languages whose words are longer.
    result = RunProgram(kLangtool, {"check", form, "--database", EASIER_BINARY_DIR "/bin", "--table", "STRINGS",
                                    "--to", "SWE"});
    // One fit warning on the first section is enough. Other findings are allowed, so neither the
    // exact list nor the exit status is compared here.
    bool cutSom = false;
    for (const TLine& line : Lines(result.Out, form))
        cutSom = cutSom || (line.Path == "Form1.Panel2.Header1.Sections[0]" && line.Check == "fit");
    EXPECT_TRUE(cutSom) << result.Out;
}
#endif

}  // namespace
