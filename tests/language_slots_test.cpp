// The relabelling walk as text slots, and the lookups of a run: a text
// that the current language lacks is found among the other languages'.
#include <gtest/gtest.h>

#include "language/TextSlots.h"
#include "support/LanguageFixture.h"
#include "support/TranslationTables.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"

using namespace vcl;
using namespace language;
using testing_support::TLanguageFixture;

namespace {

// One form with every kind of slot: menus, containers, a label, a radio
// group with its buttons, lists, a navigator, and one table's fields shown
// by two grids.
const char* const kEveryKind =
    "object MainMenu1: TMainMenu\n"
    " object File1: TMenuItem\n  Caption = '&File'\n  Hint = 'Files'\n"
    "  object Open1: TMenuItem\n   Caption = '&Open'\n  end\n end\nend\n"
    "object PopupMenu1: TPopupMenu\n"
    " object Language1: TMenuItem\n  Caption = 'Language'\n end\nend\n"
    "object Table1: TTable\n"
    " object Table1NAME: TStringField\n  FieldName = 'NAME'\n end\nend\n"
    "object DataSource1: TDataSource\n DataSet = Table1\nend\n"
    "object Panel1: TPanel\n Caption = 'Panel'\n"
    " object Button1: TButton\n  Caption = 'Button'\n end\n"
    " object Label1: TLabel\n end\nend\n"
    "object RadioGroup1: TRadioGroup\n Caption = 'Group'\n Items.Strings = ('One' 'Two')\nend\n"
    "object Header1: THeader\n Sections.Strings = ('As' '')\nend\n"
    "object DBNavigator1: TDBNavigator\n Hints.Strings = ('First')\nend\n"
    "object TabbedNotebook1: TTabbedNotebook\n"
    " object TTabPage\n  Caption = 'Page'\n"
    "  object DBGrid1: TDBGrid\n   DataSource = DataSource1\n  end\n end\n"
    " object TTabPage\n  Caption = 'Other'\n"
    "  object DBGrid2: TDBGrid\n   DataSource = DataSource1\n  end\n end\nend\n";

// One row per slot, in the order of the walk. ReadsResultOf is an index into this same list, or -1
// when the slot reads no other one: row 17, the first radio button's caption, names row 15, the
// item "One". A row inserted near the top therefore shifts the 15, 16 and 29 written further down.
struct TExpectedSlot {
    const char* Path;
    const char* Key;
    bool LookedUp;
    int ReadsResultOf;
};

class TextSlotsTest : public TLanguageFixture {};

// Walks one form twice, first for a returned list and then through the overload with a callback,
// and holds both against the same table. Menu texts come before the form's own, and the grid
// titles come last although the grids sit inside the notebook's pages.
TEST_F(TextSlotsTest, AFormsSlotsInTheOrderTheRunAppliesThem)
{
    auto form = ReadForm(kEveryKind, "Caption = 'Form'\n");
    // An empty key does not settle LookedUp by itself: the empty label caption is still looked up,
    // while empty hints and the empty header section are not.
    const TExpectedSlot expected[] = {
        {"Form1.MainMenu1.File1.Caption", "&File", true, -1},
        {"Form1.MainMenu1.File1.Hint", "Files", true, -1},
        {"Form1.MainMenu1.File1.Open1.Caption", "&Open", true, -1},
        {"Form1.MainMenu1.File1.Open1.Hint", "", false, -1},
        {"Form1.PopupMenu1.Language1.Caption", "Language", true, -1},
        {"Form1.PopupMenu1.Language1.Hint", "", false, -1},
        {"Form1.Caption", "Form", true, -1},
        {"Form1.Hint", "", false, -1},
        {"Form1.Panel1.Caption", "Panel", true, -1},
        {"Form1.Panel1.Hint", "", false, -1},
        {"Form1.Panel1.Label1.Caption", "", true, -1},  // labels before windowed siblings
        {"Form1.Panel1.Button1.Caption", "Button", true, -1},
        {"Form1.Panel1.Button1.Hint", "", false, -1},
        {"Form1.RadioGroup1.Caption", "Group", true, -1},
        {"Form1.RadioGroup1.Hint", "", false, -1},
        {"Form1.RadioGroup1.Items[0]", "One", true, -1},
        {"Form1.RadioGroup1.Items[1]", "Two", true, -1},
        {"Form1.RadioGroup1.Controls[0].Caption", "One", true, 15},
        {"Form1.RadioGroup1.Controls[0].Hint", "", false, -1},
        {"Form1.RadioGroup1.Controls[1].Caption", "Two", true, 16},
        {"Form1.RadioGroup1.Controls[1].Hint", "", false, -1},
        {"Form1.Header1.Hint", "", false, -1},
        {"Form1.Header1.Sections[0]", "As", true, -1},
        {"Form1.Header1.Sections[1]", "", false, -1},
        {"Form1.DBNavigator1.Hint", "", false, -1},
        {"Form1.DBNavigator1.Hints[0]", "First", true, -1},
        {"Form1.TabbedNotebook1.Hint", "", false, -1},
        {"Form1.TabbedNotebook1.Pages[0]", "Page", true, -1},
        {"Form1.TabbedNotebook1.Pages[1]", "Other", true, -1},
        {"Form1.Table1.Table1NAME.DisplayLabel", "Name", true, -1},  // a grid title's key
        {"Form1.Table1.Table1NAME.DisplayLabel", "Name", true, 29},  // the second grid reads the first's outcome
    };
    const std::vector<TTextSlot> slots = CollectTextSlots(form.get(), AllControlTypeOptions);
    // Fatal, because the loop below indexes expected by the number of slots found; a longer list
    // would run past the end of the array.
    ASSERT_EQ(slots.size(), std::size(expected));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(expected[i].Path);
        const TTextSlot& slot = slots[i];
        EXPECT_EQ(slot.Path, expected[i].Path);
        // Property carries the index of a list entry, as in "Items[0]". The component of a grid
        // title is the field and not the grid, so its path runs through Table1.
        EXPECT_EQ(slot.Path, DescriptionPath(*slot.Component) + "." + slot.Property);
        // The key can differ from the text shown: both grid titles read "NAME" from the field and
        // give the key "Name".
        const std::string key = SlotKey(slot, slot.Get());
        EXPECT_EQ(key, expected[i].Key);
        EXPECT_EQ(IsLookedUp(slot, key), expected[i].LookedUp);
        EXPECT_EQ(slot.ReadsResultOf, expected[i].ReadsResultOf);
    }

    // Into a list given, emptied first, each slot told as soon as it is
    // complete: its path and text and the slot it reads are known then.
    std::vector<TTextSlot> into(3);
    std::vector<std::string> told;
    CollectTextSlots(form.get(), AllControlTypeOptions, true, into, [&](std::size_t AIndex) {
        // Indexes must arrive from 0 upwards without gaps. A failed ASSERT leaves just this lambda
        // and the walk goes on, but told then stays short and the size check after the walk ends
        // the test.
        ASSERT_EQ(AIndex, told.size());
        // The slot reported must be the last one in the list so far. Had the three entries put in
        // beforehand been kept, the size would be 4 at the first call instead of 1.
        ASSERT_EQ(AIndex + 1, into.size());
        const TTextSlot& slot = into[AIndex];
        // Built during the call and not afterwards, so a path, key or link that the walk filled in
        // later would show up as a difference.
        told.push_back(slot.Path + "=" + SlotKey(slot, slot.Get()) + "@" + std::to_string(slot.ReadsResultOf));
    });
    ASSERT_EQ(told.size(), std::size(expected));
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], std::string(expected[i].Path) + "=" + expected[i].Key + "@" +
                               std::to_string(expected[i].ReadsResultOf));
}

TEST_F(TextSlotsTest, SettersWriteWhereTheTextsAreReadAndTheGridTitleStaysUnnormalised)
{
    auto form = ReadForm(kEveryKind);
    std::vector<TTextSlot> slots = CollectTextSlots(form.get(), AllControlTypeOptions);
    // The slots are written in walk order and Get reads the control anew, so a slot sees what
    // earlier ones wrote. Empty texts are skipped, which is why the second header section is still
    // empty after the bar below.
    for (TTextSlot& slot : slots)
        if (!slot.Get().empty())
            slot.Set("<" + slot.Get() + ">");
    EXPECT_EQ(Text(*form, "File1.Caption"), "<&File>");
    // Text joins the entries with a bar. The items carry one pair of brackets although the buttons
    // are written after them: a button's caption does not flow back into its group's items.
    EXPECT_EQ(Text(*form, "RadioGroup1.Items"), "<One>|<Two>");
    EXPECT_EQ(Text(*form, "Header1.Sections"), "<As>|");
    EXPECT_EQ(Text(*form, "DBNavigator1.Hints"), "<First>");
    EXPECT_EQ(Text(*form, "TabbedNotebook1.Pages"), "<Page>|<Other>");
    // The buttons were given their items' texts, then their own.
    auto* group = dynamic_cast<TRadioGroup*>(form->FindComponent("RadioGroup1"));
    EXPECT_EQ(dynamic_cast<TRadioButton*>(group->Controls(1))->Caption(), "<<Two>>");
    // Both grids show the same field, so two slots write one label: the first turns "NAME" into
    // "<NAME>", the second wraps that again. The capitals show that Get and Set handle the raw
    // text, while "Name" exists just as a lookup key.
    EXPECT_EQ(Text(*form, "Table1NAME.DisplayLabel"), "<<NAME>>");
}

TEST_F(TextSlotsTest, OptionsAndRootsChooseTheSlots)
{
    auto form = ReadForm(kEveryKind, "Caption = 'Form'\n");
    const auto paths = [](TComponent* ARoot, TControlTypeOptions AOptions) {
        std::vector<std::string> result;
        for (const TTextSlot& slot : CollectTextSlots(ARoot, AOptions))
            result.push_back(slot.Path);
        return result;
    };
    // With no option set the form's own caption and hint remain, so they depend on no control
    // type.
    EXPECT_EQ(paths(form.get(), TControlTypeOptions{}), (std::vector<std::string>{"Form1.Caption", "Form1.Hint"}));
    // The panel's own texts are left out without its option, yet the walk still goes down into it
    // and finds the label.
    EXPECT_EQ(paths(form->FindComponent("Panel1"), {acceptTLabel}),
              (std::vector<std::string>{"Form1.Panel1.Label1.Caption"}));
    // A root may be a single control without children. Its path still starts at the form, so paths
    // do not depend on where the walk began.
    EXPECT_EQ(paths(form->FindComponent("Label1"), {acceptTLabel}),
              (std::vector<std::string>{"Form1.Panel1.Label1.Caption"}));
    EXPECT_TRUE(paths(form->FindComponent("Label1"), {acceptTPanel}).empty());
    // A table gives no slots as a root: its field titles are reached through the grids that show
    // them, and no grid lies below it.
    EXPECT_TRUE(paths(form->FindComponent("Table1"), AllControlTypeOptions).empty());
    EXPECT_TRUE(paths(nullptr, AllControlTypeOptions).empty());
    // Without the radio group's option its buttons read no item's outcome.
    for (const TTextSlot& slot : CollectTextSlots(form.get(), AllControlTypeOptions - TControlTypeOptions{acceptTRadioGroup}))
        EXPECT_EQ(slot.ReadsResultOf, slot.GridTitle ? slot.ReadsResultOf : -1) << slot.Path;
}

TEST_F(TextSlotsTest, AWalkOverManyRadioGroupsMakesItsListOnce)
{
    // The buttons are owned by their groups, not by the form, and each
    // gives two slots beside its group's item.
    std::string body;
    // Going by the slot kinds in the first test, a group gives 17 slots: caption, hint, five
    // items, and a caption and hint for each of five buttons. Forty groups make 680, beside the
    // form's own two.
    for (int i = 0; i < 40; ++i)
        body += "object RadioGroup" + std::to_string(i) + ": TRadioGroup\n Items.Strings = ('A' 'B' 'C' 'D' 'E')\nend\n";
    auto form = ReadForm(body);
    std::vector<TTextSlot> slots;
    const TTextSlot* first = nullptr;
    bool moved = false;
    CollectTextSlots(form.get(), AllControlTypeOptions, false, slots, [&](std::size_t) {
        // The address is taken at the first report, so whatever the walk reserves before that is
        // allowed; a later change of address means that the vector grew and moved its slots.
        if (!first)
            first = slots.data();
        moved = moved || slots.data() != first;
    });
    // Guards the test's own premise. The form owns 40 groups, so two slots per component would
    // come to 82; the walk has to pass that figure, or a list sized from the component count would
    // do as well.
    ASSERT_GT(slots.size(), 2 * static_cast<std::size_t>(form->ComponentCount() + 1));
    EXPECT_FALSE(moved);
}

// A table whose texts stand in several languages' columns. FIN has no
// index, so it is never searched; columns are searched in table order.
class FallbackTest : public TLanguageFixture {
protected:
    FallbackTest()
    {
        // The last list names the indexed columns. Some words stand in two rows on purpose: "Fast"
        // is in ENG for one and in SWE for another, "Gift" in SWE and in DEU, so a result shows
        // which column was searched first.
        testing_support::MakeTranslationTable(FFolder.Folder(), "WORDS", {"ENG", "SWE", "FIN", "DEU"},
                                              {
                                                  {"Fast", "Snabb", "Nopea", "Schnell"},
                                                  {"Firm", "Fast", "Kiintea", "Fest"},
                                                  {"Married", "Gift", "Naimisissa", "Verheiratet"},
                                                  {"Poison", "Giftet", "Myrkky", "Gift"},
                                                  {"House", "Hus", "Talo", "Haus"},
                                                  {"Blank", "", "Tyhja", "Leer"},
                                              },
                                              {"ENG", "SWE", "DEU"});
    }

    // Translates a form of labels captioned ATexts from AFrom into ATo;
    // returns their captions afterwards.
    std::vector<std::string> Run(const std::string& AFrom, const std::string& ATo,
                                 const std::vector<std::string>& ATexts)
    {
        std::string body;
        // The texts go into the description between quotes as they are, so a text with an
        // apostrophe would end its string early. The label's number ties each caption to its place
        // in ATexts when the results are collected.
        for (std::size_t i = 0; i < ATexts.size(); ++i)
            body += "object Label" + std::to_string(i) + ": TLabel\n Caption = '" + ATexts[i] + "'\nend\n";
        auto form = ReadForm(body);
        TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
        dialog.SetTable("WORDS");
        dialog.SetNativeLanguage(AFrom);
        dialog.SetLanguage(ATo);
        // Execute has to succeed even when a text is found nowhere: the run leaves that caption as
        // it was and shows no message.
        EXPECT_TRUE(dialog.Execute(form.get()));
        EXPECT_TRUE(FHeadless->Messages().empty());
        ExpectRunReleased(*form);
        std::vector<std::string> result;
        for (std::size_t i = 0; i < ATexts.size(); ++i)
            result.push_back(Text(*form, "Label" + std::to_string(i) + ".Caption"));
        return result;
    }
};

TEST_F(FallbackTest, ATextTheCurrentLanguageLacksIsFoundInTheOtherColumns)
{
    // In the "Gift" case ENG lacks the word, SWE has it in the "Married" row and DEU in the
    // "Poison" row. SWE stands first in the table, so the result is "Naimisissa" and not "Myrkky".
    // The empty caption would turn into "Leer" if it matched the blank SWE cell.
    struct TCase {
        const char* Name;
        const char* From;
        const char* To;
        const char* Text;
        const char* Expected;
    } const cases[] = {
        {"held by the current language", "ENG", "DEU", "House", "Haus"},
        {"the current language wins over another column", "ENG", "FIN", "Fast", "Nopea"},
        {"found in another column", "ENG", "DEU", "Hus", "Haus"},
        {"the first column in table order wins", "ENG", "FIN", "Gift", "Naimisissa"},
        {"a later column when the earlier lack it", "ENG", "FIN", "Verheiratet", "Naimisissa"},
        {"a column without an index is not searched", "ENG", "DEU", "Talo", "Talo"},
        {"into the column it is found in", "ENG", "SWE", "Haus", "Hus"},
        {"missing everywhere", "ENG", "DEU", "Nowhere", "Nowhere"},
        {"an empty caption is not matched to a blank cell", "ENG", "DEU", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Run(c.From, c.To, {c.Text}), std::vector<std::string>{c.Expected});
    }
}

TEST_F(FallbackTest, AFormInSeveralLanguagesComesOutInOne)
{
    // "Fast" is looked up in SWE first, where it belongs to the "Firm" row, and so gives "Fest"
    // and not "Schnell". "House" is missing from SWE and found in ENG. "Verheiratet" is found in
    // DEU, the target itself, and comes out unchanged.
    EXPECT_EQ(Run("SWE", "DEU", {"Snabb", "Fast", "House", "Verheiratet"}),
              (std::vector<std::string>{"Schnell", "Fest", "Haus", "Verheiratet"}));
}

}  // namespace
