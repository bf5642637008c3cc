// The checks of translations, each kind with a form and a table that show
// it, and one that must pass them: a text that does not fit, accelerators
// lost or clashing, placeholders, blanks and endings changed, translations
// too long, and texts that differ only in case translated differently.
// Headless: 8 pixels a character at 13 pixels (HeadlessCharWidth).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language/Checks.h"
#include "support/LanguageFixture.h"
#include "support/TranslationTables.h"

using namespace vcl;
using namespace language;
using testing_support::TLanguageFixture;
using testing_support::TRows;

namespace {

// One warning reduced to its kind and the path of the text it names. The message is left out of
// the comparison, so rewording a warning does not disturb the expected findings.
struct TFinding {
    TCheck Check;
    std::string Path;
    bool operator==(const TFinding&) const = default;
    // std::sort in Check and in the first test needs this order. It looks at the same two members
    // as the equality, so two equal lists of findings sort into the same sequence.
    bool operator<(const TFinding& AOther) const
    {
        return std::tie(Check, Path) < std::tie(AOther.Check, AOther.Path);
    }
};

// GoogleTest prints a finding through this when a comparison fails. The kind appears as its number
// in TCheck, so read that enumeration to decode a failure.
std::ostream& operator<<(std::ostream& AOut, const TFinding& AFinding)
{
    return AOut << static_cast<int>(AFinding.Check) << " at " << AFinding.Path;
}

// Check takes a form from its description to a sorted list of findings: fill a table, read the
// form, run the dialog, then check the recorded texts.
class ChecksTest : public TLanguageFixture {
protected:
    // Translates the form "object Form1: TForm" + ABody from ENG into DEU
    // through a table of ARows (ENG, DEU) and checks it. AMessages receives
    // the warnings' messages.
    std::vector<TFinding> Check(const std::string& ABody, const TRows& ARows,
                                std::vector<std::string>* AMessages = nullptr)
    {
        // A fresh name for each call, CHECK1, CHECK2 and so on, because one test calls Check many
        // times over the same folder and no call may meet the rows of an earlier one.
        const std::string table = "CHECK" + std::to_string(++FTables);
        // Columns wider than a text keeps, as a table may have them.
        testing_support::MakeTranslationTable(FFolder.Folder(), table, {"ENG", "DEU"}, ARows, {}, 1000);
        // The font height fixes the character width that the expected Fit findings are reckoned
        // with; another height would shift which texts fit.
        std::unique_ptr<TForm> form = ReadForm(ABody, "Font.Height = -13\n");
        TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
        dialog.SetTable(table);
        dialog.SetLanguage("DEU");
        bool executed = false;
        const std::vector<TCheckedText> texts = RecordRun(dialog, form.get(), &executed);
        // An ASSERT would not compile here, since it returns without a value and Check returns a
        // vector. After a failed run the checks therefore still go on.
        EXPECT_TRUE(executed);
        // CheckCase takes pointers, so these point into texts, which must neither grow nor go away
        // while they or the warnings are in use.
        std::vector<const TCheckedText*> all;
        for (const TCheckedText& text : texts)
            all.push_back(&text);
        std::vector<TCheckWarning> warnings = CheckTexts(texts);
        // Case warnings compare texts with each other and are appended after those of CheckTexts,
        // so they come last in AMessages.
        for (TCheckWarning& warning : CheckCase(all))
            warnings.push_back(warning);
        std::vector<TFinding> findings;
        for (const TCheckWarning& warning : warnings) {
            findings.push_back({warning.Check, warning.Text->Path});
            // Messages are collected before the findings are sorted, so they keep the order of the
            // warnings, and their indexes do not match those of the returned findings.
            if (AMessages)
                AMessages->push_back(warning.Message);
        }
        std::sort(findings.begin(), findings.end());
        return findings;
    }

    // GoogleTest builds a new fixture for each test, so the count starts again at zero there.
    int FTables = 0;
};

// The whole list is compared for each case, so a finding too many fails as surely as one missing.
// That is why most cases also hold a text that must pass.
TEST_F(ChecksTest, EachKindOfFindingAtTheTextThatShowsIt)
{
    struct TCase {
        const char* What;
        std::string Body;
        TRows Rows;
        std::vector<TFinding> Expected;
    };
    // At 300 characters this must be reported, while the 255 of its neighbour in the same case
    // must not. The table's columns are wide enough to hold both.
    const std::string longText(300, 'x');
    // Widths follow from 8 pixels a character: "Scheint zu sein" has 15, so 120 pixels against a
    // section of 60, while "Wie" needs 24. A clash is expected at the later of the two texts:
    // "&Datei" and "&Datei bearbeiten" share d, and Edit1 is named, not File1.
    const TCase cases[] = {
        {"a text wider than its section; one that fits",
         "object Header1: THeader\n Width = 300\n Sections.Strings = ('As' 'Seems to')\n SectionWidths = (60 60)\n"
         "end\n",
         {{"As", "Wie"}, {"Seems to", "Scheint zu sein"}},
         {{TCheck::Fit, "Form1.Header1.Sections[1]"}}},
        {"an untranslated text is measured as it stands",
         "object Button1: TButton\n Width = 60\n Caption = 'Much too long'\nend\n",
         {},
         {{TCheck::Fit, "Form1.Button1.Caption"}}},
        {"an accelerator lost; one kept",
         "object MainMenu1: TMainMenu\n object Help1: TMenuItem\n  Caption = '&Help'\n"
         "  object Contents1: TMenuItem\n   Caption = '&Contents'\n  end\n end\nend\n",
         {{"&Help", "Hilfe"}, {"&Contents", "&Inhalt"}},
         {{TCheck::AcceleratorCount, "Form1.MainMenu1.Help1.Caption"}}},
        {"two items of one menu level with one letter; other levels may share it",
         "object MainMenu1: TMainMenu\n object File1: TMenuItem\n  Caption = '&File'\n"
         "  object Print1: TMenuItem\n   Caption = '&Print'\n  end\n end\n"
         " object Edit1: TMenuItem\n  Caption = '&Edit'\n end\nend\n",
         {{"&File", "&Datei"}, {"&Print", "&Drucken"}, {"&Edit", "&Datei bearbeiten"}},
         {{TCheck::AcceleratorClash, "Form1.MainMenu1.Edit1.Caption"}}},
        {"two controls of one container; controls of different containers may share a letter",
         "object Panel1: TPanel\n object Button1: TButton\n  Width = 150\n  Caption = '&Open'\n end\n"
         " object CheckBox1: TCheckBox\n  Width = 200\n  Caption = '&Save'\n end\nend\n"
         "object Button2: TButton\n Width = 150\n Caption = '&Save as'\nend\n",
         {{"&Open", "&Oeffnen"}, {"&Save", "&Oft sichern"}, {"&Save as", "&Oeffnen als"}},
         {{TCheck::AcceleratorClash, "Form1.Panel1.CheckBox1.Caption"}}},
        {"entries of one radio group",
         "object RadioGroup1: TRadioGroup\n Width = 300\n Height = 90\n Items.Strings = ('&One' '&Two')\nend\n",
         {{"&One", "&Eins"}, {"&Two", "&Einige"}},
         {{TCheck::AcceleratorClash, "Form1.RadioGroup1.Items[1]"}}},
        {"placeholders of another kind, in another order; named ones may move",
         "object Label1: TLabel\n Caption = '%s files'\nend\nobject Label2: TLabel\n Caption = '%s of %d'\nend\n"
         "object Label3: TLabel\n Caption = '%1 of %2'\nend\nobject Label4: TLabel\n Caption = '%0:s at 100%'\nend\n"
         "object Label5: TLabel\n Caption = 'Done: 100%%'\nend\n",
         {{"%s files", "%d Dateien"},
          {"%s of %d", "%d von %s"},
          {"%1 of %2", "%2 von %1"},
          {"%0:s at 100%", "%0:s bei 100 %"},
          {"Done: 100%%", "Fertig: 100%%"}},
         {{TCheck::Placeholders, "Form1.Label1.Caption"}, {TCheck::Placeholders, "Form1.Label2.Caption"}}},
        {"leading and trailing blanks",
         "object Label1: TLabel\n Caption = ' Name'\nend\nobject Label2: TLabel\n Caption = 'Type  '\nend\n"
         "object Label3: TLabel\n Caption = ' Kept '\nend\n",
         {{" Name", "Name"}, {"Type  ", "Typ "}, {" Kept ", " Behalten "}},
         {{TCheck::Blanks, "Form1.Label1.Caption"}, {TCheck::Blanks, "Form1.Label2.Caption"}}},
        {"ending punctuation; the ellipsis character is three dots",
         "object Label1: TLabel\n Caption = 'Name:'\nend\nobject Label2: TLabel\n Caption = 'Stop!'\nend\n"
         "object Label3: TLabel\n Caption = 'Wait...'\nend\nobject Label4: TLabel\n Caption = 'Sure ?'\nend\n",
         {{"Name:", "Name"}, {"Stop!", "Halt."}, {"Wait...", "Warten\xE2\x80\xA6"}, {"Sure ?", "Sicher ?"}},
         {{TCheck::Punctuation, "Form1.Label1.Caption"}, {TCheck::Punctuation, "Form1.Label2.Caption"}}},
        {"a translation longer than a text keeps",
         "object Label1: TLabel\n Caption = 'Long'\nend\nobject Label2: TLabel\n Caption = 'Short'\nend\n",
         {{"Long", longText}, {"Short", std::string(255, 'y')}},
         {{TCheck::Length, "Form1.Label1.Caption"}}},
        {"texts that differ only in case, translated differently; and consistently",
         "object Label1: TLabel\n Caption = 'Name'\nend\nobject Label2: TLabel\n Caption = 'NAME'\nend\n"
         "object Label3: TLabel\n Caption = 'Save'\nend\nobject Label4: TLabel\n Caption = 'SAVE'\nend\n",
         {{"Name", "Name"}, {"NAME", "Bezeichnung"}, {"Save", "Sichern"}, {"SAVE", "SICHERN"}},
         {{TCheck::Case, "Form1.Label2.Caption"}}},
        {"a form that passes every check",
         "object Panel1: TPanel\n Width = 200\n Caption = 'Is not'\n"
         " object Button1: TButton\n  Width = 120\n  Caption = '&Much'\n end\nend\n",
         {{"Is not", "Ist nicht"}, {"&Much", "&Viel"}},
         {}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> messages;
        // The cases are const, so a copy is sorted; a case may list its findings in any order.
        std::vector<TFinding> expected = c.Expected;
        std::sort(expected.begin(), expected.end());
        const std::vector<TFinding> found = Check(c.Body, c.Rows, &messages);
        // Shown only when the comparison fails, to tell what each unexpected finding was about.
        std::string said;
        for (const std::string& message : messages)
            said += "\n  " + message;
        EXPECT_EQ(found, expected) << c.What << said;
    }
}

// Pins the exact wording and order, which the findings leave out.
TEST_F(ChecksTest, MessagesNameBothWidthsAndBothTexts)
{
    std::vector<std::string> messages;
    // Only the messages matter here, so the returned findings are dropped.
    Check("object Header1: THeader\n Width = 300\n Sections.Strings = ('Seems to')\n SectionWidths = (60)\nend\n"
          "object Label1: TLabel\n Caption = '&Help:'\nend\n",
          {{"Seems to", "Scheint"}, {"&Help:", "Hilfe"}}, &messages);
    // In the run's order: the label before the windowed header.
    ASSERT_EQ(messages.size(), 3u);
    // The one label yields two warnings, its lost accelerator ahead of its lost colon.
    EXPECT_EQ(messages[0], "accelerators differ: \"&Help:\" marks 1, its translation \"Hilfe\" 0");
    EXPECT_EQ(messages[1], "ending punctuation differs: \"&Help:\" ends with ':', its translation \"Hilfe\" with none");
    // "Scheint" has 7 characters, so 56 pixels. The section is 60 wide but offers 52 to its text,
    // so a text narrower than its section can still fail to fit.
    EXPECT_EQ(messages[2], "text does not fit: \"Scheint\" is 56 pixels wide, its room 52");
}

// Calls the text functions directly, with no form or table.
TEST(TextMarks, AcceleratorsAndPlaceholdersAsTheyAreWritten)
{
    // Key is the first marked character in lower case, so "&One &Two" counts 2 but answers "o",
    // and it is empty when nothing is marked. A doubled ampersand or one at the end marks nothing.
    struct TCase {
        const char* Text;
        int Accelerators;
        const char* Key;
        std::vector<std::string> Placeholders;
    };
    // Numbered placeholders come back ordered by number, not by place: "%2 of %1, %L3" gives %1,
    // %2, %L3. Unnumbered ones keep the order of the text. A doubled percent sign, or one followed
    // by a blank or the end, gives none.
    const TCase cases[] = {
        {"&Help", 1, "h", {}},
        {"Salt && &Pepper", 1, "p", {}},
        {"&&Both", 0, "", {}},
        {"Trailing &", 0, "", {}},
        {"&\xC3\x84nderung", 1, "\xC3\xA4", {}},  // "Änderung": the key lower-cased
        {"&One &Two", 2, "o", {}},
        {"%s of %d", 0, "", {"%s", "%d"}},
        {"%-5.2f%%", 0, "", {"%-5.2f"}},
        {"%1$s and %2$ld", 0, "", {"%1$s", "%2$ld"}},
        {"%0:s, %1:d", 0, "", {"%0:s", "%1:d"}},
        {"%2 of %1, %L3", 0, "", {"%1", "%2", "%L3"}},
        {"100% sure", 0, "", {}},
        {"50 %", 0, "", {}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(AcceleratorCount(c.Text), c.Accelerators) << c.Text;
        // The key is a whole UTF-8 character, not a byte: the two bytes of the capital umlaut
        // become the two of the small one.
        EXPECT_EQ(AcceleratorKey(c.Text), c.Key) << c.Text;
        EXPECT_EQ(Placeholders(c.Text), c.Placeholders) << c.Text;
    }
}

}  // namespace
