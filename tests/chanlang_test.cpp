// The demo main form "Easier", headless: its description's content, its
// creation handler, and its translation wiring against the demo tables
// built beside the test programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "chanlang/forms/Chanlang.h"
#include "language/FormLanguage.h"
#include "language/TextSlots.h"
#include "language/Translation_p.h"
#include "vcl/Framework.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"
#include "support/DemoFolder.h"
#include "support/Picker.h"
#include "support/Sql.h"
#include "support/TempFolder.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using namespace language;
using chanlang::TForm1;

namespace {

// Runs a test against a form built by CreateForm under a fresh headless set. FHeadless is a
// member, so it is installed before SetUp and removed after TearDown, and the form lives entirely
// within it.
class DemoFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
        chanlang::RegisterChanlangUnit();
        Application->CreateForm(FForm);
    }
    // A test that deletes the form itself must set FForm to nullptr, which makes this delete do
    // nothing.
    void TearDown() override { delete FForm; }

    THeadlessScope FHeadless;
    TForm1* FForm = nullptr;
};

// One expected control: its parent by name, its designed bounds and caption, and whether it has
// the form's pop-up menu as its own.
struct TControlRow {
    const char* Name;
    const char* Parent;  // "" for the form
    int Left, Top, Width, Height;
    const char* Caption;
    bool HasPopup;
};

TEST_F(DemoFormTest, ControlsAreAsDesigned)
{
    const TControlRow rows[] = {
        {"Panel2", "", 8, 0, 505, 257, "", true},
        {"Label1", "Panel2", 8, 16, 28, 16, "This", true},
        {"Panel1", "Panel2", 80, 8, 89, 33, "Is not", true},
        {"RadioButton1", "Panel2", 192, 16, 121, 17, "At all", true},
        {"CheckBox1", "Panel2", 336, 16, 129, 17, "As difficult", true},
        {"Header1", "Panel2", 16, 56, 465, 33, "", false},
        {"GroupBox1", "Panel2", 16, 96, 465, 153, "In fact", true},
        {"Label2", "GroupBox1", 8, 24, 8, 16, "It", true},
        {"RadioButton2", "GroupBox1", 8, 48, 113, 17, "Is", true},
        {"DBCheckBox1", "GroupBox1", 8, 120, 97, 17, "Easier", true},
        {"BitBtn1", "GroupBox1", 8, 72, 89, 33, "Much", true},
        {"TabbedNotebook1", "", 8, 264, 505, 169, "", false},
    };
    for (const TControlRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The cast gives nullptr both for a missing component and for one that is not a control;
        // the assertion ends the test before it is dereferenced.
        auto* control = dynamic_cast<TControl*>(FForm->FindComponent(row.Name));
        ASSERT_NE(control, nullptr);
        // An empty parent name starts with the terminating zero, so the condition is false and the
        // form itself is expected.
        EXPECT_EQ(control->Parent(), *row.Parent ? FForm->FindComponent(row.Parent) : FForm);
        EXPECT_EQ(control->BoundsRect(), Bounds(row.Left, row.Top, row.Width, row.Height));
        EXPECT_EQ(control->Caption(), row.Caption);
        // Header1 and TabbedNotebook1 must have no menu of their own: the pop-up tests right-click
        // them to get their parent recorded.
        EXPECT_EQ(control->PopupMenu(), row.HasPopup ? FForm->PopupMenu1 : nullptr);
    }
    // Non-windowed first: Panel2 lists Label1, then its windowed controls.
    EXPECT_EQ(FForm->Panel2->Controls(0), FForm->Label1);
    EXPECT_EQ(FForm->Panel2->Controls(1), FForm->Panel1);
    EXPECT_FALSE(FForm->RadioButton1->Checked());
    EXPECT_FALSE(FForm->CheckBox1->Checked());

    // The notebook's three unnamed pages; the grid on the first.
    TTabbedNotebook& notebook = *FForm->TabbedNotebook1;
    // An assertion rather than an expectation, because Controls(0) below needs the page to exist.
    ASSERT_EQ(notebook.ControlCount(), 3);
    EXPECT_EQ(notebook.Pages()->ToVector(), (std::vector<std::string>{"This", "Is", "It"}));
    EXPECT_EQ(notebook.PageIndex(), 0);
    EXPECT_EQ(FForm->DBGrid1->Parent(), notebook.Controls(0));
    EXPECT_EQ(FForm->DBGrid1->PopupMenu(), FForm->PopupMenu1);
    EXPECT_EQ(FForm->DBGrid1->DataSource(), FForm->DataSource1);
    EXPECT_EQ(notebook.TabFont()->Name(), "MS Sans Serif");
    EXPECT_EQ(notebook.TabFont()->Height(), -11);
}

TEST_F(DemoFormTest, FormMenusAndDataAreAsDesigned)
{
    EXPECT_EQ(FForm->Name(), "Form1");
    EXPECT_EQ(FForm->Caption(), "Easier");
    EXPECT_EQ(FForm->BoundsRect(), Bounds(231, 103, 549, 495));
    EXPECT_EQ(FForm->Font()->Name(), "System");
    EXPECT_EQ(FForm->Font()->Height(), -13);
    EXPECT_EQ(FForm->Menu(), FForm->MainMenu1);
    EXPECT_EQ(FForm->PopupMenu(), FForm->PopupMenu1);

    // Lists the direct sub-items only, in menu order; deeper levels need a call of their own, as
    // for Customer1 and Help1.
    const auto captions = [](TMenuItem& AItem) {
        std::vector<std::string> result;
        for (int i = 0; i < AItem.Count(); ++i)
            result.push_back(AItem.Items(i)->Caption());
        return result;
    };
    EXPECT_EQ(captions(*FForm->MainMenu1->Items()),
              (std::vector<std::string>{"In fact", "I came, saw and won !", std::string(62, ' '), "&Help"}));
    EXPECT_EQ(captions(*FForm->Customer1), (std::vector<std::string>{"It", "Is", "Much", "Easier"}));
    EXPECT_EQ(captions(*FForm->Help1), (std::vector<std::string>{"&Contents"}));
    EXPECT_EQ(FForm->Contents1->HelpContext(), 1);
    EXPECT_EQ(captions(*FForm->PopupMenu1->Items()), (std::vector<std::string>{"Language"}));
    EXPECT_TRUE(FForm->PopupMenu1->AutoPopup());

    EXPECT_EQ(FForm->DataSource1->DataSet(), FForm->Table1);
    EXPECT_TRUE(FForm->DataSource1->AutoEdit());
    // The sizes match the CHAR widths 20, 50 and 1 with which the folder test below creates an
    // ACCESSOR table that opens.
    const std::tuple<TStringField*, const char*, int> fields[] = {
        {FForm->Table1ID, "ID", 20}, {FForm->Table1NAME, "NAME", 50}, {FForm->Table1TYPE, "TYPE", 1}};
    for (const auto& [field, name, size] : fields) {
        EXPECT_EQ(field->FieldName(), name);
        EXPECT_EQ(field->Size(), size);
        EXPECT_EQ(field->DataSet(), FForm->Table1);
    }
    EXPECT_EQ(FForm->DBCheckBox1->ValueChecked(), "True");
    EXPECT_EQ(FForm->DBCheckBox1->ValueUnchecked(), "False");
}

TEST_F(DemoFormTest, CreationHandlerConfiguresTableDialogAndHeader)
{
    // The handler takes the folder from the running executable, so the expected value is worked
    // out the same way and not written down.
    const std::string folder = ExtractFilePath(ExecutablePath());
    EXPECT_EQ(FForm->Table1->DatabaseName(), folder);
    EXPECT_EQ(FForm->Table1->TableName(), "ACCESSOR");
    EXPECT_TRUE(FForm->Table1->Active());
    TLanguageDialog& dialog = *FForm->LanguageDialog1;
    EXPECT_EQ(dialog.Database(), folder);
    EXPECT_EQ(dialog.Table(), "STRINGS");
    // With ShowDialog false, showing the form translates it without a picker; the Language command
    // later turns it on.
    EXPECT_FALSE(dialog.ShowDialog());
    EXPECT_EQ(dialog.NativeLanguage(), "ENG");
    EXPECT_EQ(dialog.Language(), "SWE");
    EXPECT_EQ(dialog.Options(), AllControlTypeOptions);
    // Language is the one asked for, CurrentLanguage the one reached: it stays empty until the
    // form is shown and then becomes "SWE".
    EXPECT_EQ(dialog.CurrentLanguage(), "");
    // The description holds the widths 24, 16, 69 and 26, so four times 60 shows that the handler
    // ran past the table's opening.
    EXPECT_EQ(FForm->Header1->SectionWidths(), (std::vector<std::int64_t>{60, 60, 60, 60}));
    EXPECT_EQ(chanlang::HeaderSectionIndex, 3);
    EXPECT_TRUE(FHeadless->Messages().empty());
}

// Show alone sets off the translation. The checks cover plain captions, string lists, menu items
// and field labels, since the run has to reach each of these kinds of text.
TEST_F(DemoFormTest, ShowTranslatesTheWholeFormIntoSwedish)
{
    FForm->Show();
    EXPECT_EQ(FForm->Caption(), "Enklare");
    EXPECT_EQ(FForm->Label1->Caption(), "Detta");
    // The texts are UTF-8 bytes. A hex escape runs on over following hex digits, so it can stand
    // before "r" but would swallow a letter from a to f.
    EXPECT_EQ(FForm->Panel1->Caption(), "\xC3\x84r inte");
    EXPECT_EQ(FForm->GroupBox1->Caption(), "Faktiskt");
    EXPECT_EQ(FForm->Header1->Sections()->ToVector(),
              (std::vector<std::string>{"Som", "Det", "Verkar", "Vara"}));
    EXPECT_EQ(FForm->TabbedNotebook1->Pages()->ToVector(), (std::vector<std::string>{"Detta", "\xC3\x84r", "Det"}));
    EXPECT_EQ(FForm->Customer2->Caption(), "Jag kom, s\xC3\xA5g och segrade !");
    EXPECT_EQ(FForm->Help1->Caption(), "&Hj\xC3\xA4lp");
    EXPECT_EQ(FForm->Language1->Caption(), "Spr\xC3\xA5k");
    EXPECT_EQ(FForm->N1->Caption(), std::string(62, ' '));  // not in the table
    EXPECT_EQ(FForm->Table1NAME->DisplayLabel(), "Namn");
    EXPECT_EQ(FForm->Table1TYPE->DisplayLabel(), "Typ");
    EXPECT_EQ(FForm->LanguageDialog1->CurrentLanguage(), "SWE");
    EXPECT_TRUE(FHeadless->ModalForms().empty());  // no picker at start-up
}

TEST_F(DemoFormTest, PopupLanguageTranslatesTheRecordedControl)
{
    // Puts the form in Swedish first, so that the later checks can tell the translated panel from
    // the untouched rest.
    FForm->Show();
    // A right click on the header: it has no menu, so its panel is recorded.
    ASSERT_TRUE(FForm->Header1->ContextPopup(100, 100));
    EXPECT_EQ(chanlang::SelectedComponent, FForm->Panel2);

    std::string strip;
    // The responder holds references to this test's locals, so it must not be called after the
    // test body ends.
    FHeadless->ModalResponder = [&](TCustomForm& AForm) {
        // A cast to a reference throws std::bad_cast if some other form is shown modally, so the
        // test cannot go on with the wrong one.
        auto& picker = dynamic_cast<TFormLanguage&>(AForm);
        strip = picker.Panel2->Caption();
        testing_support::CheckLanguage(picker, "FIN");
        return mrOk;
    };
    FForm->Language1->Click();
    // The picker showed the class name of the recorded control, the panel, and not that of the
    // header that was clicked.
    EXPECT_EQ(strip, "TPanel");
    EXPECT_TRUE(FForm->LanguageDialog1->ShowDialog());
    EXPECT_EQ(FForm->Label1->Caption(), "T\xC3\xA4m\xC3\xA4");
    // Header1 and, through GroupBox1, Label2 lie inside Panel2, so the run over the panel takes
    // them along.
    EXPECT_EQ(FForm->Header1->Sections()->Get(0), "Kuten");
    EXPECT_EQ(FForm->Label2->Caption(), "Se");
    EXPECT_EQ(FForm->Caption(), "Enklare");  // outside the panel
    EXPECT_EQ(FForm->LanguageDialog1->CurrentLanguage(), "FIN");

    // Panel2 is Finnish now, the rest still Swedish. A run of the whole form
    // from FIN finds the Swedish texts among the other languages' and turns
    // them Finnish too: no language is left mixed in.
    ASSERT_TRUE(FForm->TabbedNotebook1->ContextPopup(10, 10));
    // The notebook has no menu either and its parent is the form, so the form is recorded and the
    // next run covers everything in it.
    EXPECT_EQ(chanlang::SelectedComponent, FForm);
    // The responder is still installed and picks "FIN" a second time.
    FForm->Language1->Click();
    EXPECT_EQ(FForm->Language1->Caption(), "Kieli");
    EXPECT_EQ(FForm->Caption(), "Helpompi");
    EXPECT_EQ(FForm->Label1->Caption(), "T\xC3\xA4m\xC3\xA4");
}

TEST_F(DemoFormTest, TheRecordedControlIsForgottenWhenItGoes)
{
    FForm->Show();
    // Counts the modal forms shown, so zero proves that the command stopped before opening a
    // picker.
    int pickers = 0;
    FHeadless->ModalResponder = [&](TCustomForm&) {
        ++pickers;
        return mrCancel;
    };
    // Freed between the pop-up and the click: the command finds nothing.
    ASSERT_TRUE(FForm->Label1->ContextPopup(1, 1));
    ASSERT_EQ(chanlang::SelectedComponent, FForm->Label1);
    // Deleting the recorded control must clear SelectedComponent, or the click below would use a
    // dangling pointer.
    delete FForm->Label1;
    EXPECT_EQ(chanlang::SelectedComponent, nullptr);
    FForm->Language1->Click();
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(FForm->Caption(), "Enklare");

    // A control recorded before is no longer the selection when it goes.
    ASSERT_TRUE(FForm->BitBtn1->ContextPopup(1, 1));
    ASSERT_EQ(chanlang::SelectedComponent, FForm->BitBtn1);
    ASSERT_TRUE(FForm->TabbedNotebook1->ContextPopup(10, 10));
    ASSERT_EQ(chanlang::SelectedComponent, FForm);
    // The button was recorded once but the form has replaced it. Its deletion must leave the newer
    // selection alone.
    delete FForm->BitBtn1;
    EXPECT_EQ(chanlang::SelectedComponent, FForm);

    // The form itself.
    delete FForm;
    // Keeps TearDown from deleting the form a second time.
    FForm = nullptr;
    EXPECT_EQ(chanlang::SelectedComponent, nullptr);
}

// The demo table's cells, by column: ENG, SWE, FIN, DEU, FRA.
std::vector<std::set<std::string>> DemoTableColumns()
{
    // The table has no owner and is closed with this function. Its folder and name are set before
    // SetActive opens it, and the field count is read only after that.
    TTable table(nullptr);
    table.SetDatabaseName(EASIER_BINARY_DIR "/bin/");
    table.SetTableName("STRINGS");
    table.SetReadOnly(true);
    table.SetActive(true);
    // One set per column: repeated cells collapse, and a lookup by text gives a count of 0 or 1.
    std::vector<std::set<std::string>> columns(std::size_t(table.FieldCount()));
    for (table.First(); !table.Eof(); table.Next())
        for (int i = 0; i < table.FieldCount(); ++i)
            columns[std::size_t(i)].insert(table.Fields(i)->AsString());
    return columns;
}

// Every non-empty text that a run over ARoot would look up, each either a
// text of column ALanguage or one the table does not know.
void ExpectAllIn(TComponent* ARoot, const std::string& ALanguage)
{
    const auto columns = DemoTableColumns();
    const std::vector<std::string> names = {"ENG", "SWE", "FIN", "DEU", "FRA"};
    // Turns the language into a column index, "SWE" into 1. The names must stand in the table's
    // column order, and ALanguage must be one of them, because the index is used unchecked.
    const std::size_t target = std::size_t(std::find(names.begin(), names.end(), ALanguage) - names.begin());
    for (const TTextSlot& slot : CollectTextSlots(ARoot, AllControlTypeOptions)) {
        const std::string text = slot.Get();
        // The target column is tried first because languages share words: "Typ" is both the
        // Swedish and the German label, and must pass in a German run.
        if (text.empty() || columns[target].count(text))
            continue;
        // Here the target column is known not to hold the text, so a hit means a text left over
        // from another language, which the message names.
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_EQ(columns[i].count(text), 0u) << slot.Path << " = '" << text << "' is " << names[i];
    }
}

// Three runs in a row over different parts of the form: the panel to Finnish, the whole form to
// German, then the grid to French. Each starts from what the run before it left.
TEST_F(DemoFormTest, TheTourEndsInOneLanguage)
{
    FForm->Show();
    std::string pick;
    // Reads pick by reference when the picker opens, so one responder serves the three languages.
    FHeadless->ModalResponder = [&](TCustomForm& AForm) {
        testing_support::CheckLanguage(AForm, pick);
        return mrOk;
    };
    // The language is stored before the click, because the click opens the picker and gets its
    // answer at once. ASSERT_TRUE needs a function returning void and leaves only this lambda when
    // it fails.
    const auto popup = [&](TControl* AControl, const std::string& ALanguage) {
        pick = ALanguage;
        ASSERT_TRUE(AControl->ContextPopup(10, 10));
        FForm->Language1->Click();
        EXPECT_EQ(FForm->LanguageDialog1->CurrentLanguage(), ALanguage);
    };
    popup(FForm->Header1, "FIN");
    ExpectAllIn(FForm->Panel2, "FIN");
    // The form is mixed at this point, Finnish in the panel and Swedish elsewhere; neither may
    // remain afterwards.
    popup(FForm->TabbedNotebook1, "DEU");
    ExpectAllIn(FForm, "DEU");
    EXPECT_EQ(FForm->Caption(), "Einfacher");
    EXPECT_EQ(FForm->Label1->Caption(), "Dies");
    EXPECT_EQ(FForm->Table1TYPE->DisplayLabel(), "Typ");
    // The grid has its own pop-up menu, so it is recorded itself. The field label checked below
    // shows that its run reaches the table's fields too.
    popup(FForm->DBGrid1, "FRA");
    ExpectAllIn(FForm->DBGrid1, "FRA");
    EXPECT_EQ(FForm->Table1NAME->DisplayLabel(), "Nom");
    EXPECT_TRUE(FHeadless->Messages().empty());
}

TEST_F(DemoFormTest, LanguageCommandWithoutRecordedControlDoesNothing)
{
    FForm->Show();
    FForm->Language1->Click();
    // The command turns ShowDialog on when it has a control to work with, so false shows that it
    // returned before that step.
    EXPECT_FALSE(FForm->LanguageDialog1->ShowDialog());
    EXPECT_TRUE(FHeadless->ModalForms().empty());
}

TEST_F(DemoFormTest, ContentsAsksForTheHelpContents)
{
    // The help file belongs to the global Application and outlives this form, so it is emptied
    // again at the end for later tests.
    Application->SetHelpFile("Lumera.hlp");
    FForm->Contents1->Click();
    ASSERT_EQ(FHeadless->HelpRequests().size(), 1u);
    EXPECT_EQ(FHeadless->HelpRequests()[0].File, "Lumera.hlp");
    EXPECT_EQ(FHeadless->HelpRequests()[0].Command, HELP_CONTENTS);
    EXPECT_EQ(FHeadless->HelpRequests()[0].Data, 0);
    Application->SetHelpFile("");
}

// The program as if it lay in another folder, with what that folder holds.
class DemoFolderTest : public ::testing::Test {
protected:
    void CreateForm(const std::string& AExeName) { FDemo.CreateForm(AExeName); }
    void MakeAccessor(const char* ASchema) { testing_support::ExecSql(FDemo.File("ACCESSOR.db"), ASchema); }

    // Order matters: the headless set comes first, so it is destroyed after FDemo, and the two
    // references must follow the FDemo they point into. FForm is FDemo's own pointer, so assigning
    // to it changes FDemo.Form.
    THeadlessScope FHeadless;
    testing_support::TDemoFolder FDemo{"STRINGS.db"};
    const testing_support::TTempFolder& FFolder = FDemo.Folder;
    TForm1*& FForm = FDemo.Form;
};

TEST_F(DemoFolderTest, TablesAreLookedForInTheProgramsFolder)
{
    MakeAccessor("CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(50), TYPE CHAR(1))");
    // Folder() already ends in a separator, so the program's name is simply appended.
    CreateForm(FFolder.Folder() + "chanlang");
    EXPECT_EQ(FForm->Table1->DatabaseName(), FFolder.Folder());
    EXPECT_TRUE(FForm->Table1->Active());
    FForm->Show();
    EXPECT_EQ(FForm->Caption(), "Enklare");
    EXPECT_TRUE(FHeadless->Messages().empty());
}

// An error while opening the table must be reported once and end the handler early, yet leave a
// usable form. One case has no table, the other a NAME column of 40 where the form's field has 50.
TEST_F(DemoFolderTest, DemoTableThatCannotOpenStopsTheCreationHandler)
{
    struct TCase {
        const char* Name;
        const char* Schema;  // nullptr: no ACCESSOR at all
        const char* MessagePart;
    };
    const TCase cases[] = {
        {"missing", nullptr, "ACCESSOR"},
        {"NAME 40 wide", "CREATE TABLE ACCESSOR (ID CHAR(20), NAME CHAR(40), TYPE CHAR(1))", "NAME"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without the table; remove simply returns false when there is none.
        std::filesystem::remove(FFolder.Path() / "ACCESSOR.db");
        if (c.Schema)
            MakeAccessor(c.Schema);
        // Cleared before the form is created, so that the single message counted next comes from
        // this creation alone.
        FHeadless->ClearRecords();
        CreateForm(FFolder.Folder() + "chanlang");

        // The error's text is shown and the form is still created...
        ASSERT_EQ(FHeadless->Messages().size(), 1u);
        EXPECT_EQ(FHeadless->Messages()[0].Type, mtError);
        // Looks for a part of the text only, the table or the field at fault, so the rest of the
        // wording may change.
        EXPECT_NE(FHeadless->Messages()[0].Text.find(c.MessagePart), std::string::npos) << FHeadless->Messages()[0].Text;
        EXPECT_FALSE(FForm->Table1->Active());
        // ... with the steps after the table's not made.
        EXPECT_EQ(FForm->Header1->SectionWidths(), (std::vector<std::int64_t>{24, 16, 69, 26}));
        // The dialog's folder is set before the table is opened and so survives the failure; its
        // table and language come later and stay empty.
        EXPECT_EQ(FForm->LanguageDialog1->Database(), FFolder.Folder());
        EXPECT_EQ(FForm->LanguageDialog1->Table(), "");
        EXPECT_EQ(FForm->LanguageDialog1->Language(), "");

        // The run at show time cannot open a table and says so; the form
        // shows as designed.
        FHeadless->ClearRecords();
        FForm->Show();
        ASSERT_EQ(FHeadless->Messages().size(), 1u);
        EXPECT_EQ(FHeadless->Messages()[0].Text, "Taulusaraketta ei l\xC3\xB6ydy !");
        EXPECT_EQ(FForm->Caption(), "Easier");
        // The form goes before the next turn removes the table file and creates another form; the
        // null leaves no dangling pointer in FDemo.
        delete FForm;
        FForm = nullptr;
    }
}

// The folder part of "/chanlang" is the separator alone. It must be kept, since an empty string
// would no longer name the root.
TEST_F(DemoFolderTest, ProgramInTheRootFolder)
{
    CreateForm("/chanlang");
    EXPECT_EQ(FForm->Table1->DatabaseName(), "/");
    EXPECT_EQ(FForm->LanguageDialog1->Database(), "/");
}

}  // namespace
