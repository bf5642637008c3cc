// `langtool translate` through the built binary: runs in order with one
// dialog, the picker answered or cancelled, failures and bad usage.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/Processes.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"

using namespace testing_support;

namespace {

// The three captions are keys of the table made in SetUp. Label1 sits inside Panel1, so a run
// limited to the panel must reach it too, while the form's own caption stays out of that run.
// OnShow names a handler that no code supplies and must come through as text.
constexpr const char* kForm =
    "object Form1: TForm1\n"
    "  Caption = 'Form'\n"
    "  OnShow = FormShow\n"
    "  object Panel1: TPanel\n"
    "    Caption = 'Panel'\n"
    "    object Label1: TLabel\n"
    "      Caption = 'Label'\n"
    "    end\n"
    "  end\n"
    "end\n";

// A test starts with a filled table and a form on disk, runs the built tool once or more, and
// compares the form on standard output and the run log on standard error. Tests that need other
// texts add their own table and form to the same folder under different names and call RunProgram
// directly.
class LangtoolTranslate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first list names the columns and each row gives one text in that order, so a row can
        // be looked up from any of the three languages.
        MakeTranslationTable(FFolder.Folder(), "STRINGS", {"ENG", "SWE", "FIN"},
                             {{"Form", "Formul\xC3\xA4r", "Lomake"},
                              {"Panel", "Panel sv", "Paneeli"},
                              {"Label", "Etikett", "Nimi\xC3\xB6"}});
        // The temporary stream closes at the end of the statement, so the form is complete on disk
        // before a test starts the tool.
        std::ofstream(FFolder.Path() / "form.dfm") << kForm;
    }

    // Takes the list by value because the fixed arguments are inserted in front of it; callers
    // pass only the options that differ, and their order is kept, which matters for repeated
    // --run.
    TProcessResult Translate(std::vector<std::string> AArgs)
    {
        AArgs.insert(AArgs.begin(), {"translate", "form.dfm", "--database", FFolder.Path().string(), "--table",
                                     "STRINGS"});
        return RunProgram(kLangtool, AArgs, FFolder.Path().string());
    }

    TTempFolder FFolder;
};

TEST_F(LangtoolTranslate, RunsInOrderFromTheLanguageTheLastOneLeft)
{
    // The first run turns the panel into "Panel sv" and the label into "Etikett". The second
    // therefore has to search the SWE column to reach "Paneeli" and "Nimiö"; searching ENG would
    // find neither.
    const TProcessResult result = Translate({"--run", "SWE", "--run", "Panel1:FIN"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The file as it was with its texts rewritten in place: the form is
    // Swedish, the panel and its label Finnish (looked up among the Swedish
    // texts). An ASCII file gets its other characters as codes.
    EXPECT_EQ(result.Out,
              "object Form1: TForm1\n"
              "  Caption = 'Formul'#228'r'\n"
              "  OnShow = FormShow\n"
              "  object Panel1: TPanel\n"
              "    Caption = 'Paneeli'\n"
              "    object Label1: TLabel\n"
              "      Caption = 'Nimi'#246\n"
              "    end\n"
              "  end\n"
              "end\n");
    // The log goes to standard error, which leaves standard output with nothing but the form. A
    // run without a component name is reported under the root's name, and runs are numbered from
    // 1.
    EXPECT_EQ(result.Err, "run 1: Form1 -> SWE: translated\nrun 2: Panel1 -> FIN: translated\n");
}

TEST_F(LangtoolTranslate, PickerAnsweredOrCancelled)
{
    // The picker's answer decides over the language given with --run: the caption comes out
    // Finnish, and the log names FIN.
    TProcessResult result = Translate({"--run", "SWE", "--pick", "FIN"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("Caption = 'Lomake'"), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find("-> FIN: translated"), std::string::npos) << result.Err;

    // Cancelling does not fall back to SWE. The run counts as failed, the status is 1, and the
    // form is still printed, with its first caption unchanged.
    result = Translate({"--run", "SWE", "--cancel"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Out.find("Caption = 'Form'"), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find("failed"), std::string::npos) << result.Err;
}

TEST_F(LangtoolTranslate, FailedRunsAreReportedWithTheirMessage)
{
    // The table has no DEU column, so the first run fails. The second must still be tried, and
    // must still look up from ENG, because a failed run leaves the current language as it was.
    const TProcessResult result = Translate({"--run", "DEU", "--run", "SWE"});
    // One failed run is enough for status 1, even though the last run succeeded.
    EXPECT_EQ(result.ExitCode, 1);
    // The message has an indented line of its own under its run. It is written as UTF-8 here,
    // whereas the same kind of character in the form becomes a code.
    EXPECT_EQ(result.Err,
              "run 1: Form1 -> DEU: failed\n"
              "  message: Taulusaraketta ei l\xC3\xB6ydy !\n"
              "run 2: Form1 -> SWE: translated\n");
    EXPECT_NE(result.Out.find("Caption = 'Formul'#228'r'"), std::string::npos) << result.Out;
}

// A tool bar is walked as any windowed container: a button in it is
// relabelled by its rule. A tool button is a control without a window and
// not a label, which no rule relabels: its caption and hint stay as they
// are even when the table knows them.
TEST_F(LangtoolTranslate, ToolBarChildrenFollowTheirOwnRules)
{
    // The table knows every caption and hint in the form below, so a text that stays the same does
    // so by rule and not for want of a translation.
    MakeTranslationTable(FFolder.Folder(), "TOOLS", {"ENG", "SWE"},
                         {{"Tools", "Verktyg"},
                          {"Open", "\xC3\x96ppna"},
                          {"Open a file", "\xC3\x96ppna en fil"},
                          {"Go", "K\xC3\xB6r"},
                          {"Go on", "K\xC3\xB6r vidare"}});
    // "Tools" is the caption of both the form and the tool bar. Only the form's may change, which
    // shows that the choice depends on the component and not on the text.
    const std::string form = "object Form1: TForm\n"
                             "  Caption = 'Tools'\n"
                             "  object ToolBar1: TToolBar\n"
                             "    Caption = 'Tools'\n"
                             "    ShowCaptions = True\n"
                             "    object ToolButton1: TToolButton\n"
                             "      Left = 0\n"
                             "      Top = 0\n"
                             "      Hint = 'Open a file'\n"
                             "      Caption = 'Open'\n"
                             "    end\n"
                             "    object Button1: TButton\n"
                             "      Left = 31\n"
                             "      Top = 0\n"
                             "      Hint = 'Go on'\n"
                             "      Caption = 'Go'\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    std::ofstream(FFolder.Path() / "tools.dfm") << form;
    // Translate() is bound to form.dfm and STRINGS, so the whole command line is spelled out here.
    const TProcessResult result =
        RunProgram(kLangtool, {"translate", "tools.dfm", "--database", FFolder.Path().string(), "--table", "TOOLS",
                               "--run", "SWE"},
                   FFolder.Path().string());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Button1 gets both its hint and its caption translated. The characters outside ASCII split
    // the literal: "Kör" is written as 'K'#246'r', 246 being the code of ö.
    EXPECT_EQ(result.Out,
              "object Form1: TForm\n"
              "  Caption = 'Verktyg'\n"
              "  object ToolBar1: TToolBar\n"
              "    Caption = 'Tools'\n"
              "    ShowCaptions = True\n"
              "    object ToolButton1: TToolButton\n"
              "      Left = 0\n"
              "      Top = 0\n"
              "      Hint = 'Open a file'\n"
              "      Caption = 'Open'\n"
              "    end\n"
              "    object Button1: TButton\n"
              "      Left = 31\n"
              "      Top = 0\n"
              "      Hint = 'K'#246'r vidare'\n"
              "      Caption = 'K'#246'r'\n"
              "    end\n"
              "  end\n"
              "end\n");

    // Strictly read, the tool bar and its buttons are known classes.
    const TProcessResult strict =
        RunProgram(kLangtool, {"translate", "tools.dfm", "--database", FFolder.Path().string(), "--table", "TOOLS",
                               "--run", "SWE", "--strict"},
                   FFolder.Path().string());
    EXPECT_EQ(strict.ExitCode, 0) << strict.Err;
    // Strict reading decides only which classes and properties are accepted; for a form it
    // accepts, the output must be the same.
    EXPECT_EQ(strict.Out, result.Out);
}

// Tool buttons that stand for menu items, a bar made from a main menu:
// read strictly and tolerantly, the menu's texts are translated where they
// stand and nothing else changes. The buttons show the items' texts on
// screen; the file keeps what it stores for them, and the buttons the bar
// makes for its menu are never written.
TEST_F(LangtoolTranslate, MenuBarsOfToolButtonsChangeOnlyTheMenusTexts)
{
    MakeTranslationTable(FFolder.Folder(), "MENUS", {"ENG", "SWE"},
                         {{"File", "Arkiv"}, {"Open", "\xC3\x96ppna"}, {"Tools", "Verktyg"}});
    // 'File' is stored twice, once in the tool button linked to File1 and once in the menu item
    // itself. Only the menu item's copy may change. ToolBar1 names MainMenu1 before that object
    // appears, so the reference points forward in the file.
    const std::string form = "object Form1: TForm\n"
                             "  Caption = 'Tools'\n"
                             "  object ToolBar1: TToolBar\n"
                             "    Menu = MainMenu1\n"
                             "  end\n"
                             "  object ToolBar2: TToolBar\n"
                             "    ShowCaptions = True\n"
                             "    object FileButton: TToolButton\n"
                             "      Left = 0\n"
                             "      Top = 0\n"
                             "      Caption = 'File'\n"
                             "      MenuItem = File1\n"
                             "    end\n"
                             "  end\n"
                             "  object MainMenu1: TMainMenu\n"
                             "    object File1: TMenuItem\n"
                             "      Caption = 'File'\n"
                             "      object Open1: TMenuItem\n"
                             "        Caption = 'Open'\n"
                             "      end\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    std::ofstream(FFolder.Path() / "menus.dfm") << form;
    std::string expected = form;
    // Each pair replaces the first match only. For 'File' the search text runs on into the next
    // line: the menu item's caption is followed by a nested object, the button's by its MenuItem
    // line, so the button's copy is passed over. A search text that no longer occurs in the form
    // makes replace throw, because find then returns npos.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"  Caption = 'Tools'", "  Caption = 'Verktyg'"},
                                   {"      Caption = 'File'\n      object", "      Caption = 'Arkiv'\n      object"},
                                   {"Caption = 'Open'", "Caption = #214'ppna'"}})
        expected.replace(expected.find(from), from.size(), to);
    // One expected text serves both modes, so a difference between them shows up as a failure of
    // one.
    for (const bool strict : {true, false}) {
        std::vector<std::string> args = {"translate", "menus.dfm", "--database", FFolder.Path().string(),
                                         "--table",   "MENUS",     "--run",      "SWE"};
        if (strict)
            args.push_back("--strict");
        const TProcessResult result = RunProgram(kLangtool, args, FFolder.Path().string());
        EXPECT_EQ(result.ExitCode, 0) << (strict ? "strict: " : "tolerant: ") << result.Err;
        EXPECT_EQ(result.Out, expected) << (strict ? "strict" : "tolerant");
    }
}

// The file, colour and grid classes, progress and track bars as the
// classic designers write them: read strictly, they are known; translated,
// only the button's texts change, every other byte stays (lists, sets,
// designer positions of the dialogs). Their own texts (a dialog's title
// and filter, a grid's hint and cells) are not relabelled though the table
// has them.
TEST_F(LangtoolTranslate, DialogsGridsAndBarsKeepTheirBytes)
{
    // "Pictures" and "Cells" are in the table only to show that they are left alone in the filter
    // and the grid.
    MakeTranslationTable(FFolder.Folder(), "MORE", {"ENG", "SWE"},
                         {{"Open", "\xC3\x96ppna"}, {"Pictures", "Bilder"}, {"Cells", "Celler"}});
    // The lines hold spellings that printing from parsed values could change: $80 beside decimal
    // widths, sets and lists broken over lines, CRLF ends. They must come back exactly as they
    // stand here.
    const std::string form = "object Form1: TForm\r\n"
                             "  object Button1: TButton\r\n"
                             "    Caption = 'Open'\r\n"
                             "  end\r\n"
                             "  object StringGrid1: TStringGrid\r\n"
                             "    ColCount = 3\r\n"
                             "    Hint = 'Cells'\r\n"
                             "    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing,"
                             " goRowHighlight]\r\n"
                             "    ColWidths = (\r\n"
                             "      64\r\n"
                             "      $80\r\n"
                             "      64)\r\n"
                             "    Cells = (\r\n"
                             "      1\r\n"
                             "      1\r\n"
                             "      0\r\n"
                             "      'Cells')\r\n"
                             "  end\r\n"
                             "  object TrackBar1: TTrackBar\r\n"
                             "    Max = 20\r\n"
                             "    Position = 5\r\n"
                             "    TickStyle = tsManual\r\n"
                             "  end\r\n"
                             "  object ProgressBar1: TProgressBar\r\n"
                             "    Step = 1\r\n"
                             "  end\r\n"
                             "  object OpenDialog1: TOpenDialog\r\n"
                             "    Filter = 'Pictures|*.png'\r\n"
                             "    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]\r\n"
                             "    Title = 'Open'\r\n"
                             "    Left = 24\r\n"
                             "    Top = 8\r\n"
                             "  end\r\n"
                             "  object ColorDialog1: TColorDialog\r\n"
                             "    Ctl3D = True\r\n"
                             "    CustomColors.Strings = (\r\n"
                             "      'ColorA=FFFFFF')\r\n"
                             "  end\r\n"
                             "end\r\n";
    // Binary mode, so that the CRLF ends reach the tool unchanged and can be compared byte by
    // byte.
    std::ofstream(FFolder.Path() / "more.dfm", std::ios::binary) << form;
    std::string expected = form;
    // The first 'Open' is the button's caption, and 6 is its length with both quotes. The dialog's
    // title, also 'Open', comes later and stays. The new text begins with the code 214 for Ö, so
    // no quote opens before it.
    expected.replace(expected.find("'Open'"), 6, "#214'ppna'");
    for (const char* mode : {"--strict", "--tolerant"}) {
        std::vector<std::string> args = {"translate", "more.dfm", "--database", FFolder.Path().string(),
                                         "--table",   "MORE",     "--run",      "SWE"};
        // Only --strict is passed on. The other entry runs without a mode option, and its name
        // serves as a label in the failure messages.
        if (std::string(mode) == "--strict")
            args.push_back(mode);
        const TProcessResult result = RunProgram(kLangtool, args, FFolder.Path().string());
        EXPECT_EQ(result.ExitCode, 0) << mode << ": " << result.Err;
        EXPECT_EQ(result.Out, expected) << mode;
    }
}

TEST_F(LangtoolTranslate, BadUsageAndUnreadableForms)
{
    struct TCase {
        std::vector<std::string> Args;
        int ExitCode;
        // A part of the message is enough here. For --help it is empty, which find matches in any
        // text, so that case checks only the status.
        std::string ErrPart;
    };
    // The database "." is the temporary folder, since the tool runs there. Status 2 covers what
    // the arguments alone reveal; "Nobody:SWE" is well formed, and only the form can show that no
    // such component exists, hence 3.
    const TCase cases[] = {
        {{"translate", "form.dfm", "--database", ".", "--table", "STRINGS"}, 2, "the option --run [C:]LANG is missing"},
        {{"translate", "form.dfm", "--table", "STRINGS", "--run", "SWE"}, 2, "the option --database DIR|URI is missing"},
        {{"translate", "--database", ".", "--table", "STRINGS", "--run", "SWE"}, 2, "the argument FORM is missing"},
        {{"translate", "form.dfm", "--database", ".", "--table", "STRINGS", "--run", "Nobody:SWE"}, 3,
         "no component named Nobody"},
        {{"translate", "form.dfm", "--database", ".", "--table", "STRINGS", "--run", "SWE", "--pick", "FIN",
          "--cancel"},
         2, "exclude each other"},
        {{"translate", "missing.dfm", "--database", ".", "--table", "STRINGS", "--run", "SWE"}, 3, "missing.dfm"},
        {{"translate", "--help"}, 0, ""},
    };
    for (const TCase& c : cases) {
        // Runs the tool directly, because Translate() would supply the very arguments that some
        // cases leave out.
        const TProcessResult result = RunProgram(kLangtool, c.Args, FFolder.Path().string());
        EXPECT_EQ(result.ExitCode, c.ExitCode) << c.ErrPart << ": " << result.Err;
        EXPECT_NE(result.Err.find(c.ErrPart), std::string::npos) << result.Err;
    }
    std::ofstream(FFolder.Path() / "bad.dfm") << "object Form1: TForm\n  Caption = 'open\nend\n";
    const TProcessResult result =
        RunProgram(kLangtool, {"translate", "bad.dfm", "--database", ".", "--table", "STRINGS", "--run", "SWE"},
                   FFolder.Path().string());
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Err.rfind("bad.dfm:2:", 0), 0u) << result.Err;
}

}  // namespace
