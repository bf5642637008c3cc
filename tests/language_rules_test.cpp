// Which texts a translation run relabels, control kind by control kind,
// through forms read from small descriptions and a real translation table.
#include <gtest/gtest.h>

#include "language/Language.h"
#include "support/LanguageFixture.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/dbctrls/DBCtrls.h"

using namespace vcl;
using namespace language;
using testing_support::TLanguageFixture;

namespace {

// A panel and a label that log every caption they are given, so that a
// test can see the order in which the walk reaches them.
std::vector<std::string> gCaptionLog;

class TLogPanel : public TPanel {
    VCL_CLASS(TLogPanel, TPanel)
    using TPanel::TPanel;

protected:
    // The base class handles the change first, then the name is logged. Captions set while the
    // form is being read are skipped through Loading(), so the log holds only later changes.
    void CaptionChanged() override
    {
        TPanel::CaptionChanged();
        if (!Loading())
            gCaptionLog.push_back(Name());
    }
};

class TLogLabel : public TLabel {
    VCL_CLASS(TLogLabel, TLabel)
    using TLabel::TLabel;

protected:
    void CaptionChanged() override
    {
        TLabel::CaptionChanged();
        if (!Loading())
            gCaptionLog.push_back(Name());
    }
};

// A panel whose caption cannot be written: an error in the middle of the
// relabelling.
class TBrokenPanel : public TPanel {
    VCL_CLASS(TBrokenPanel, TPanel)
    using TPanel::TPanel;

protected:
    // Loading is let through so that ReadForm can still give the panel its designed caption; the
    // exception then comes at the first write after that, which is the one made by the
    // translation.
    void CaptionChanged() override
    {
        if (!Loading())
            throw EInvalidOperation("the caption cannot change");
    }
};

}  // namespace

// The descriptions below name these test classes as text, so they must be registered before a form
// that uses them can be read.
VCL_BEGIN_CLASS(TLogPanel)
VCL_END_CLASS()
VCL_REGISTER(TLogPanel);
VCL_BEGIN_CLASS(TLogLabel)
VCL_END_CLASS()
VCL_REGISTER(TLogLabel);
VCL_BEGIN_CLASS(TBrokenPanel)
VCL_END_CLASS()
VCL_REGISTER(TBrokenPanel);

namespace {

// The empty set: a run with it relabels no control by option, though the form's own caption and
// hint are still translated.
constexpr TControlTypeOptions kNone;

// One kind of control: its description (inside a form), the option that
// governs it, and each text as designed and as translated.
struct TKindCase {
    const char* Kind;
    // One or more objects in the text form of a component description; ReadForm puts them inside a
    // form. The data grid needs three, since its field labels are reached through a data source
    // and a table.
    const char* Description;
    TControlTypeOption Option;
    // The path is a component's name and a property, as the fixture's Text() takes it. A list of
    // strings is compared as one text joined with '|', so "As|Missing||Be" is four entries, the
    // third one empty.
    std::vector<std::tuple<std::string, std::string, std::string>> Texts;  // path, designed, translated
};

// Where the designed and the translated text are equal, the text must stay even with the option
// on. That holds for the hints of a label and a data grid, for the Values of a data radio group,
// which keep the stored data while its Items change, and for entries such as 'Missing' and 'XYZ',
// which have no translation. Empty list entries stay empty and keep their place. The grid's
// columns are relabelled through DisplayLabel of the fields, which starts out as the field name:
// 'NAME' becomes 'Namn'.
const TKindCase kKindCases[] = {
    {"label",
     "object Label1: TLabel\n Caption = 'Label'\n Hint = 'Hint'\nend\n",
     acceptTLabel,
     {{"Label1.Caption", "Label", "Label sv"}, {"Label1.Hint", "Hint", "Hint"}}},
    {"panel",
     "object Panel1: TPanel\n Caption = 'Panel'\n Hint = 'Hint'\nend\n",
     acceptTPanel,
     {{"Panel1.Caption", "Panel", "Panel sv"}, {"Panel1.Hint", "Hint", "Hint sv"}}},
    {"button",
     "object Button1: TButton\n Caption = 'Button'\n Hint = 'Hint'\nend\n",
     acceptTButton,
     {{"Button1.Caption", "Button", "Button sv"}, {"Button1.Hint", "Hint", "Hint sv"}}},
    {"bitmap button",
     "object BitBtn1: TBitBtn\n Caption = 'Button'\n Hint = 'Hint'\nend\n",
     acceptTButton,
     {{"BitBtn1.Caption", "Button", "Button sv"}, {"BitBtn1.Hint", "Hint", "Hint sv"}}},
    {"radio button",
     "object RadioButton1: TRadioButton\n Caption = 'Radio'\n Hint = 'Hint'\nend\n",
     acceptTRadioButton,
     {{"RadioButton1.Caption", "Radio", "Radio sv"}, {"RadioButton1.Hint", "Hint", "Hint sv"}}},
    {"check box",
     "object CheckBox1: TCheckBox\n Caption = 'Check'\n Hint = 'Hint'\nend\n",
     acceptTCheckBox,
     {{"CheckBox1.Caption", "Check", "Check sv"}, {"CheckBox1.Hint", "Hint", "Hint sv"}}},
    {"data check box",
     "object DBCheckBox1: TDBCheckBox\n Caption = 'Check'\n Hint = 'Hint'\nend\n",
     acceptTDBCheckBox,
     {{"DBCheckBox1.Caption", "Check", "Check sv"}, {"DBCheckBox1.Hint", "Hint", "Hint sv"}}},
    {"group box",
     "object GroupBox1: TGroupBox\n Caption = 'Group'\n Hint = 'Hint'\nend\n",
     acceptTGroupBox,
     {{"GroupBox1.Caption", "Group", "Group sv"}, {"GroupBox1.Hint", "Hint", "Hint sv"}}},
    {"header",
     "object Header1: THeader\n Hint = 'Hint'\n Sections.Strings = ('As' 'Missing' '' 'Be')\nend\n",
     acceptTHeader,
     {{"Header1.Hint", "Hint", "Hint sv"}, {"Header1.Sections", "As|Missing||Be", "As sv|Missing||Be sv"}}},
    {"radio group",
     "object RadioGroup1: TRadioGroup\n Caption = 'Group'\n Hint = 'Hint'\n Items.Strings = ('One' 'Two')\nend\n",
     acceptTRadioGroup,
     {{"RadioGroup1.Caption", "Group", "Group sv"},
      {"RadioGroup1.Hint", "Hint", "Hint sv"},
      {"RadioGroup1.Items", "One|Two", "One sv|Two sv"}}},
    {"data radio group",
     "object DBRadioGroup1: TDBRadioGroup\n Caption = 'Group'\n Hint = 'Hint'\n Items.Strings = ('One' 'Two')\n"
     " Values.Strings = ('One' 'Two')\nend\n",
     acceptTDBRadioGroup,
     {{"DBRadioGroup1.Caption", "Group", "Group sv"},
      {"DBRadioGroup1.Items", "One|Two", "One sv|Two sv"},
      {"DBRadioGroup1.Values", "One|Two", "One|Two"}}},
    {"tab set",
     "object TabSet1: TTabSet\n Hint = 'Hint'\n Tabs.Strings = ('One' 'Two' 'Missing')\nend\n",
     acceptTTabSet,
     {{"TabSet1.Hint", "Hint", "Hint sv"}, {"TabSet1.Tabs", "One|Two|Missing", "One sv|Two sv|Missing"}}},
    {"tabbed notebook",
     "object TabbedNotebook1: TTabbedNotebook\n Hint = 'Hint'\n object TTabPage\n  Caption = 'One'\n end\n"
     " object TTabPage\n  Caption = 'Two'\n end\nend\n",
     acceptTTabbedNotebook,
     {{"TabbedNotebook1.Hint", "Hint", "Hint sv"}, {"TabbedNotebook1.Pages", "One|Two", "One sv|Two sv"}}},
    {"data navigator",
     "object DBNavigator1: TDBNavigator\n Hint = 'Hint'\n"
     " Hints.Strings = ('' 'First' 'Missing')\nend\n",
     acceptTDBNavigator,
     {{"DBNavigator1.Hint", "Hint", "Hint sv"},
      {"DBNavigator1.Hints", "|First|Missing", "|First sv|Missing"}}},
    {"data grid",
     "object Table1: TTable\n object Table1NAME: TStringField\n  FieldName = 'NAME'\n end\n"
     " object Table1AR: TStringField\n  FieldName = '\xC3\x84R'\n end\n"
     " object Table1N: TStringField\n  FieldName = 'N'\n end\n"
     " object Table1XYZ: TStringField\n  FieldName = 'XYZ'\n end\nend\n"
     "object DataSource1: TDataSource\n DataSet = Table1\nend\n"
     "object DBGrid1: TDBGrid\n Hint = 'Hint'\n DataSource = DataSource1\nend\n",
     acceptTDBGrid,
     {{"Table1NAME.DisplayLabel", "NAME", "Namn"},
      {"Table1AR.DisplayLabel", "\xC3\x84R", "\xC3\x84r sv"},
      {"Table1N.DisplayLabel", "N", "N sv"},
      {"Table1XYZ.DisplayLabel", "XYZ", "XYZ"},
      {"DBGrid1.Hint", "Hint", "Hint"}}},
};

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class RulesTest : public TLanguageFixture {};

// Two runs for each kind show both directions: its option alone is enough, and the fifteen others
// together do not touch it. For a label these are the words 0x0001 and 0xFFFE.
TEST_F(RulesTest, EachKindFollowsItsOption)
{
    for (const TKindCase& c : kKindCases) {
        for (bool accepted : {true, false}) {
            SCOPED_TRACE(std::string(c.Kind) + (accepted ? " with its option" : " without its option"));
            // Read anew for both runs, since the first one has already changed the texts.
            auto form = ReadForm(c.Description);
            // A run that finds nothing to relabel still succeeds, so true is expected without the
            // option too.
            ASSERT_TRUE(Translate(*form, accepted ? TControlTypeOptions{c.Option} : AllControlTypeOptions - TControlTypeOptions{c.Option}));
            for (const auto& [path, designed, translated] : c.Texts)
                EXPECT_EQ(Text(*form, path), accepted ? translated : designed) << path;
        }
    }
}

// The form's own two texts have no option bit, so they change even with the empty set, while the
// controls on the form stay as designed.
TEST_F(RulesTest, FormCaptionAndHintWhateverTheOptions)
{
    // The second argument holds the form's own properties, the first the objects inside it.
    auto form = ReadForm("object Panel1: TPanel\n Caption = 'Panel'\nend\n"
                         "object Label1: TLabel\n Caption = 'Label'\nend\n",
                         "Caption = 'Form'\nHint = 'Hint'\n");
    ASSERT_TRUE(Translate(*form, kNone));
    EXPECT_EQ(Text(*form, "Caption"), "Form sv");
    EXPECT_EQ(Text(*form, "Hint"), "Hint sv");
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "Panel");
    EXPECT_EQ(Text(*form, "Label1.Caption"), "Label");
}

// An option decides whether a control's own texts are relabelled, not whether the walk goes into
// it. Skipping the whole panel here would leave its button and label untranslated.
TEST_F(RulesTest, PanelWithoutItsOptionStillHasItsChildrenVisited)
{
    auto form = ReadForm("object Panel1: TPanel\n Caption = 'Panel'\n"
                         " object Button1: TButton\n  Caption = 'Button'\n end\n"
                         " object Label1: TLabel\n  Caption = 'Label'\n end\nend\n");
    ASSERT_TRUE(Translate(*form, {acceptTButton, acceptTLabel}));
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "Panel");
    EXPECT_EQ(Text(*form, "Button1.Caption"), "Button sv");
    EXPECT_EQ(Text(*form, "Label1.Caption"), "Label sv");
}

TEST_F(RulesTest, WalkIsDepthFirstContainersFirstEachOnce)
{
    // Form > (P1 > (L1, P2 > (L2)), P3); labels come before windowed
    // siblings whatever the stored order. Every key also has a row for its
    // translation, so a text translated twice would show it.
    auto form = ReadForm("object P1: TLogPanel\n Caption = 'Panel'\n"
                         " object P2: TLogPanel\n  Caption = 'Panel'\n"
                         "  object L2: TLogLabel\n   Caption = 'Label'\n  end\n end\n"
                         " object L1: TLogLabel\n  Caption = 'Label'\n end\nend\n"
                         "object P3: TLogPanel\n Caption = 'Panel'\nend\n");
    // The log is shared by the whole program, so whatever earlier forms left in it has to go
    // before the run.
    gCaptionLog.clear();
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    // P1 stores P2 before L1, yet L1 is reached first, and P2 is finished with its L2 before P3
    // begins. A name appearing twice would mean that a control was visited twice.
    EXPECT_EQ(gCaptionLog, (std::vector<std::string>{"P1", "L1", "P2", "L2", "P3"}));
    for (const char* name : {"P1", "P2", "P3"})
        EXPECT_EQ(Text(*form, std::string(name) + ".Caption"), "Panel sv") << name;
    EXPECT_EQ(Text(*form, "L2.Caption"), "Label sv");
}

// The label is the exception: its empty caption is searched for like any other text. A form
// caption, a panel's caption and hint and a header section are skipped when empty, although the
// table could answer them.
TEST_F(RulesTest, EmptyTextsAreNotSearchedButEmptyLabelCaptionsAre)
{
    // The table holds the empty text, so a search for it would show.
    auto form = ReadForm("object Panel1: TPanel\nend\n"
                         "object Label1: TLabel\nend\n"
                         "object Header1: THeader\n Sections.Strings = ('')\nend\n",
                         "Caption = ''\n");
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    EXPECT_EQ(Text(*form, "Caption"), "");
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "");
    EXPECT_EQ(Text(*form, "Panel1.Hint"), "");
    EXPECT_EQ(Text(*form, "Header1.Sections"), "");
    // Proves that the table does hold a row for the empty text; without it the empty results above
    // would show nothing.
    EXPECT_EQ(Text(*form, "Label1.Caption"), "Empty sv");
}

// A row that is found decides the text even when its target is blank, so 'Blank' turns into
// nothing. A text without a row is left as it was. The two cases have to be told apart by whether
// a row was found, not by whether the result is empty.
TEST_F(RulesTest, FoundRowWithBlankTargetEmptiesTheTextAndMissingTextsStay)
{
    auto form = ReadForm("object Panel1: TPanel\n Caption = 'Blank'\n Hint = 'Missing'\nend\n"
                         "object Button1: TButton\n Caption = 'Null'\nend\n");
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "");
    EXPECT_EQ(Text(*form, "Panel1.Hint"), "Missing");
    EXPECT_EQ(Text(*form, "Button1.Caption"), "");  // a NULL cell reads as empty
}

// The lookup must not fold case, trim or otherwise tidy the text first. 'Panel' and 'Hint' have
// translations in this table, but 'panel' and ' Hint' do not match them.
TEST_F(RulesTest, TextsAreKeysExactlyAsRead)
{
    auto form = ReadForm("object Panel1: TPanel\n Caption = 'panel'\n Hint = ' Hint'\nend\n"
                         "object Button1: TButton\n Caption = '&Help'\nend\n");
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "panel");  // case matters
    EXPECT_EQ(Text(*form, "Panel1.Hint"), " Hint");     // no trimming
    // The accelerator mark stays part of the text, and the two escaped bytes are the UTF-8 form of
    // a single letter.
    EXPECT_EQ(Text(*form, "Button1.Caption"), "&Hj\xC3\xA4lp");
}

// The items are translated first, which rewrites the captions of the buttons made from them; the
// walk then reaches those buttons as ordinary radio buttons. 'One' thus becomes 'One sv' and then
// 'One sv sv'. Turning the order round would change this result.
TEST_F(RulesTest, RadioGroupButtonsAreVisitedAfterTheirItems)
{
    auto form = ReadForm("object RadioGroup1: TRadioGroup\n Items.Strings = ('One' 'Two')\nend\n");
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    auto* group = dynamic_cast<TRadioGroup*>(form->FindComponent("RadioGroup1"));
    // Stops the test before Controls(0) is read if the group has not made a button for each of its
    // two items.
    ASSERT_EQ(group->ControlCount(), 2);
    // The buttons show the translated items; their second search (of "One
    // sv" among the English texts) finds its chained row.
    EXPECT_EQ(dynamic_cast<TRadioButton*>(group->Controls(0))->Caption(), "One sv sv");
    // The second change stays in the buttons and does not flow back into Items.
    EXPECT_EQ(Text(*form, "RadioGroup1.Items"), "One sv|Two sv");
}

// With no Hints stored, the buttons show hints of their own. These must survive the run, and Hints
// must not be filled with them on the way.
TEST_F(RulesTest, NavigatorWithoutHintsKeepsItsDefaultsAndItsCaption)
{
    auto form = ReadForm("object DBNavigator1: TDBNavigator\nend\n");
    auto* navigator = dynamic_cast<TDBNavigator*>(form->FindComponent("DBNavigator1"));
    // 'Panel' has a translation, so a caption that stays the same shows that the rule for panels
    // was not applied.
    navigator->SetCaption("Panel");  // a panel-like control, but no TPanel
    // Taken before the run, so that the comparison does not depend on the wording of the defaults.
    std::vector<std::string> defaults;
    for (int i = 0; i < navigator->ControlCount(); ++i)
        defaults.push_back(navigator->Controls(i)->Hint());
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    EXPECT_EQ(navigator->Hints()->Count(), 0);
    for (int i = 0; i < navigator->ControlCount(); ++i)
        EXPECT_EQ(navigator->Controls(i)->Hint(), defaults[std::size_t(i)]);
    EXPECT_EQ(navigator->Caption(), "Panel");
}

// The walk follows the controls a page contains, whether or not the page shows. Button1 lies on
// the second page, and the page names are translated along with it.
TEST_F(RulesTest, ControlsOnHiddenNotebookPagesAreTranslated)
{
    auto form = ReadForm("object TabbedNotebook1: TTabbedNotebook\n"
                         " object TTabPage\n  Caption = 'One'\n end\n"
                         " object TTabPage\n  Caption = 'Two'\n"
                         "  object Button1: TButton\n   Caption = 'Button'\n  end\n end\nend\n");
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    EXPECT_EQ(Text(*form, "Button1.Caption"), "Button sv");
    EXPECT_EQ(Text(*form, "TabbedNotebook1.Pages"), "One sv|Two sv");
}

// These kinds have no option, so even the full set leaves their hints, lines, items and titles
// alone. They are still walked through: a tab sheet keeps its caption 'One' while the button on it
// becomes 'Button sv'. Panel1 has an option of its own, so its caption changes too.
TEST_F(RulesTest, ControlsInsideTheStandardClassesAreTranslatedTheirOwnTextsAreNot)
{
    // Every text below has a translation in the table: only those of the
    // button and the label, inside a page control's sheet and a panel
    // beside a splitter, change.
    auto form = ReadForm("object PageControl1: TPageControl\n Hint = 'Hint'\n"
                         " object TabSheet1: TTabSheet\n  Caption = 'One'\n  Hint = 'Hint'\n"
                         "  object Button1: TButton\n   Caption = 'Button'\n  end\n end\n"
                         " object TabSheet2: TTabSheet\n  Caption = 'Two'\n"
                         "  object Label1: TLabel\n   Caption = 'Label'\n  end\n end\nend\n"
                         "object Memo1: TMemo\n Hint = 'Hint'\n Lines.Strings = ('One' 'Two')\nend\n"
                         "object ListBox1: TListBox\n Hint = 'Hint'\n Items.Strings = ('One' 'Two')\nend\n"
                         "object ComboBox1: TComboBox\n Hint = 'Hint'\n Text = 'One'\n Items.Strings = ('One' 'Two')\nend\n"
                         "object StatusBar1: TStatusBar\n Hint = 'Hint'\n SimpleText = 'One'\n"
                         " Panels = <\n  item\n   Text = 'Two'\n  end>\nend\n"
                         "object Splitter1: TSplitter\n Hint = 'Hint'\nend\n"
                         "object Shape1: TShape\n Hint = 'Hint'\nend\n"
                         "object Panel1: TPanel\n Caption = 'Panel'\n"
                         " object Button2: TButton\n  Caption = 'Button'\n end\nend\n"
                         "object Timer1: TTimer\nend\n"
                         "object OpenDialog1: TOpenDialog\n Title = 'One'\n Filter = 'Two|*'\nend\n"
                         "object SaveDialog1: TSaveDialog\n Title = 'Two'\nend\n"
                         "object ColorDialog1: TColorDialog\nend\n"
                         "object StringGrid1: TStringGrid\n Hint = 'Hint'\nend\n"
                         "object DrawGrid1: TDrawGrid\n Hint = 'Hint'\nend\n"
                         "object ProgressBar1: TProgressBar\n Hint = 'Hint'\nend\n"
                         "object TrackBar1: TTrackBar\n Hint = 'Hint'\nend\n");
    ASSERT_TRUE(Translate(*form, AllControlTypeOptions));
    // The dialogs are components without a place on the form; their titles stay although 'One' and
    // 'Two' have translations.
    EXPECT_EQ(Text(*form, "OpenDialog1.Title"), "One");
    EXPECT_EQ(Text(*form, "OpenDialog1.Filter"), "Two|*");
    EXPECT_EQ(Text(*form, "SaveDialog1.Title"), "Two");
    EXPECT_EQ(Text(*form, "Button1.Caption"), "Button sv");
    EXPECT_EQ(Text(*form, "Label1.Caption"), "Label sv") << "a label on a page that does not show";
    EXPECT_EQ(Text(*form, "Button2.Caption"), "Button sv");
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "Panel sv");
    // One list for the hints that must stay, with the path in the message so that a failure names
    // its control.
    for (const char* path : {"PageControl1.Hint", "TabSheet1.Hint", "Memo1.Hint", "ListBox1.Hint", "ComboBox1.Hint",
                             "StatusBar1.Hint", "Splitter1.Hint", "Shape1.Hint", "StringGrid1.Hint",
                             "DrawGrid1.Hint", "ProgressBar1.Hint", "TrackBar1.Hint"})
        EXPECT_EQ(Text(*form, path), "Hint") << path;
    EXPECT_EQ(Text(*form, "TabSheet1.Caption"), "One");
    EXPECT_EQ(Text(*form, "TabSheet2.Caption"), "Two");
    EXPECT_EQ(Text(*form, "Memo1.Lines"), "One|Two");
    EXPECT_EQ(Text(*form, "ListBox1.Items"), "One|Two");
    EXPECT_EQ(Text(*form, "ComboBox1.Items"), "One|Two");
    EXPECT_EQ(Text(*form, "ComboBox1.Text"), "One");
    EXPECT_EQ(Text(*form, "StatusBar1.SimpleText"), "One");
    // A status panel is an item in a collection and has no component name to look it up by, so the
    // test goes through the bar.
    auto* bar = dynamic_cast<TStatusBar*>(form->FindComponent("StatusBar1"));
    EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Two");
}

// The last four fields are the texts expected after the run; the comment beside each gives the
// designed text.
struct TMenuCase {
    const char* Name;
    TControlTypeOptions Options;
    const char* MainTop;    // "In fact"
    const char* MainSub;    // "It"
    const char* PopupTop;   // "Language"
    const char* PopupSub;   // "Panel"
};

// Both levels of a main menu follow acceptTMainMenu. In a pop-up menu only the top level follows
// acceptTPopupMenu; the items below it follow acceptTMainMenu. So with the main menu's option
// alone 'Panel' becomes 'Panel sv' under an unchanged 'Language', and with the pop-up menu's alone
// it is the other way round.
TEST_F(RulesTest, MenusFollowTheirOptions)
{
    const TMenuCase cases[] = {
        {"both", {acceptTMainMenu, acceptTPopupMenu}, "In fact sv", "It sv", "Language sv", "Panel sv"},
        {"main menu only", {acceptTMainMenu}, "In fact sv", "It sv", "Language", "Panel sv"},
        {"pop-up menu only", {acceptTPopupMenu}, "In fact", "It", "Language sv", "Panel"},
        {"neither", kNone, "In fact", "It", "Language", "Panel"},
    };
    for (const TMenuCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = ReadForm("object MainMenu1: TMainMenu\n"
                             " object Customer1: TMenuItem\n  Caption = 'In fact'\n  Hint = 'Hint'\n"
                             "  object Customer3: TMenuItem\n   Caption = 'It'\n  end\n end\nend\n"
                             "object PopupMenu1: TPopupMenu\n"
                             " object Language1: TMenuItem\n  Caption = 'Language'\n"
                             "  object Sub1: TMenuItem\n   Caption = 'Panel'\n  end\n end\nend\n");
        ASSERT_TRUE(Translate(*form, c.Options));
        EXPECT_EQ(Text(*form, "Customer1.Caption"), c.MainTop);
        EXPECT_EQ(Text(*form, "Customer3.Caption"), c.MainSub);
        EXPECT_EQ(Text(*form, "Language1.Caption"), c.PopupTop);
        EXPECT_EQ(Text(*form, "Sub1.Caption"), c.PopupSub);
    }
}

// No rule relabels a tool button; one that stands for a menu item shows
// the item's text, so it follows the menu's option.
TEST_F(RulesTest, ToolButtonsOfMenuItemsShowTheItemsTranslation)
{
    // The tool bar and its button refer to a menu and an item that come later in the text, so
    // these references can be settled only once the whole form has been read.
    const char* description = "object ToolBar1: TToolBar\n Menu = MainMenu1\n"
                              " object ToolButton1: TToolButton\n  MenuItem = Customer3\n end\nend\n"
                              "object MainMenu1: TMainMenu\n object Customer1: TMenuItem\n  Caption = 'In fact'\n"
                              "  object Customer3: TMenuItem\n   Caption = 'It'\n  end\n end\nend\n";
    struct TButtonCase {
        TControlTypeOptions Options;
        const char* Top;  // the bar's button for Customer1
        const char* Sub;  // ToolButton1
    };
    // The second set holds every option but the main menu's, which shows that no other option
    // reaches a tool button.
    const TButtonCase cases[] = {
        {{acceptTMainMenu}, "In fact sv", "It sv"},
        {AllControlTypeOptions - TControlTypeOptions{acceptTMainMenu}, "In fact", "It"},
    };
    for (const TButtonCase& c : cases) {
        SCOPED_TRACE(c.Top);
        auto form = ReadForm(description);
        auto& bar = *dynamic_cast<TToolBar*>(form->FindComponent("ToolBar1"));
        // One button is stored in the description and the bar makes the other for Customer1 from
        // its Menu. The stored one comes first, so the made one is Buttons(1).
        ASSERT_EQ(bar.ButtonCount(), 2);
        ASSERT_TRUE(Translate(*form, c.Options));
        EXPECT_EQ(bar.Buttons(1)->Caption(), c.Top);
        EXPECT_EQ(Text(*form, "ToolButton1.Caption"), c.Sub);
    }
}

// A run covers the component it is given and what lies inside it. Menus and the form's caption are
// reached only when the form itself is the root, so starting at Panel1 leaves Customer1 and
// Button1 as they were.
TEST_F(RulesTest, RootDecidesWhatIsTranslated)
{
    const char* description = "object MainMenu1: TMainMenu\n object Customer1: TMenuItem\n  Caption = 'In fact'\n end\nend\n"
                              "object Panel1: TPanel\n Caption = 'Panel'\n"
                              " object Label1: TLabel\n  Caption = 'Label'\n end\n"
                              " object SpeedButton1: TSpeedButton\n  Caption = 'Button'\n end\nend\n"
                              "object Button1: TButton\n Caption = 'Button'\nend\n";
    struct TRootCase {
        // The name of the component to start from; empty stands for the form.
        const char* Root;
        TControlTypeOptions Options;
        std::vector<std::pair<std::string, std::string>> Expected;
    };
    // A label as root still obeys its option. A speed button has no rule, so neither starting at
    // it nor reaching it from the form changes its caption.
    const TRootCase cases[] = {
        {"Panel1", AllControlTypeOptions,
         {{"Panel1.Caption", "Panel sv"}, {"Label1.Caption", "Label sv"}, {"Customer1.Caption", "In fact"},
          {"Caption", "Form"}, {"Button1.Caption", "Button"}, {"SpeedButton1.Caption", "Button"}}},
        {"Label1", AllControlTypeOptions, {{"Label1.Caption", "Label sv"}, {"Panel1.Caption", "Panel"}}},
        {"Label1", AllControlTypeOptions - TControlTypeOptions{acceptTLabel}, {{"Label1.Caption", "Label"}}},
        {"SpeedButton1", AllControlTypeOptions, {{"SpeedButton1.Caption", "Button"}, {"Panel1.Caption", "Panel"}}},
        {"", AllControlTypeOptions,
         {{"Customer1.Caption", "In fact sv"}, {"Caption", "Form sv"}, {"Button1.Caption", "Button sv"},
          {"SpeedButton1.Caption", "Button"}}},
    };
    for (const TRootCase& c : cases) {
        SCOPED_TRACE(c.Root);
        auto form = ReadForm(description, "Caption = 'Form'\n");
        TComponent* root = *c.Root ? form->FindComponent(c.Root) : form.get();
        // Success is expected in each case, including those where the root has nothing to relabel.
        ASSERT_TRUE(Translate(*form, c.Options, root));
        for (const auto& [path, expected] : c.Expected)
            EXPECT_EQ(Text(*form, path), expected) << path;
    }
}

// There is no rollback: texts changed before the error keep their translation, and the controls
// after it keep their designed text.
TEST_F(RulesTest, AnErrorInTheRelabellingReachesTheCallerAndReleasesTheRun)
{
    auto form = ReadForm("object Panel1: TPanel\n Caption = 'Panel'\nend\n"
                         "object Broken1: TBrokenPanel\n Caption = 'Panel'\nend\n"
                         "object Panel3: TPanel\n Caption = 'Panel'\nend\n");
    TLanguageDialog& dialog = Dialog(*form, AllControlTypeOptions);
    EXPECT_THROW(dialog.Execute(form.get()), EInvalidOperation);
    EXPECT_EQ(Text(*form, "Panel1.Caption"), "Panel sv");  // done before the error
    EXPECT_EQ(Text(*form, "Panel3.Caption"), "Panel");     // not reached
    // Only a completed run records its language. Since this stays empty, the next run searches
    // among the native texts again, which is what lets it find Panel3's 'Panel'.
    EXPECT_EQ(dialog.CurrentLanguage(), "");
    ExpectRunReleased(*form);
    // The next run starts afresh.
    delete form->FindComponent("Broken1");
    EXPECT_TRUE(dialog.Execute(form.get()));
    EXPECT_EQ(Text(*form, "Panel3.Caption"), "Panel sv");
}

}  // namespace
