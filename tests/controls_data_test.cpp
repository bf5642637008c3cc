// Data-aware controls over a real table: the grid's columns and what its
// peer hears, the check box and radio group showing and writing a field,
// the navigator's buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/LoggingWidgetSet.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"
#include "vcl/controls/Forms.h"
#include "vcl/db/DbTables.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace {

// Each test starts with a fresh table of three records that is still closed, so a test can check
// its control before and after the opening. The form owns the table and the source, and the raw
// pointers here only borrow them.
class DataControls : public ::testing::Test {
protected:
    DataControls()
    {
        // The rows are chosen for the tests: "Maybe" is neither checked nor unchecked by default,
        // and the kinds B, C, A fall on other item indexes than the record numbers.
        testing_support::MakeTranslationTable(folder.Folder(), "PEOPLE", {"NAME", "FLAG", "KIND"},
                                              {{"Anna", "True", "B"}, {"Bo", "False", "C"}, {"Cy", "Maybe", "A"}});
        form = std::make_unique<TForm>(nullptr);
        table = new TTable(form.get());
        table->SetDatabaseName(folder.Folder());
        table->SetTableName("PEOPLE");
        source = new TDataSource(form.get());
        source->SetDataSet(table);
    }
    // Frees the form, and with it the table, the source and the added controls, while the folder
    // and the logging widget set still exist. Members are destroyed only after this body.
    ~DataControls() override { form.reset(); }
    template <class T>
    T* Add()
    {
        // The form owns the control, so a test keeps a plain pointer and must not delete it.
        auto* control = new T(form.get());
        control->SetParent(form.get());
        control->SetDataSource(source);
        return control;
    }

    testing_support::TLoggingScope peers;  // peers that log what they are told
    testing_support::TTempFolder folder;
    std::unique_ptr<TForm> form;
    TTable* table = nullptr;
    TDataSource* source = nullptr;
};

}  // namespace

TEST_F(DataControls, GridColumnsAreTheOpenTablesFieldsAndItsPeerFollows)
{
    auto* grid = Add<TDBGrid>();
    grid->HandleNeeded();
    EXPECT_EQ(grid->ColumnCount(), 0);  // closed, no persistent fields
    // Empties the log, so that the comparison below sees only what opening the table causes.
    peers->Log.clear();
    table->Open();
    ASSERT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->ColumnField(0)->FieldName(), "NAME");
    EXPECT_EQ(grid->ColumnField(2)->FieldName(), "KIND");
    EXPECT_TRUE(grid->CanEditCells());
    // Opening brings three columns but tells the peer once, not once for each field.
    EXPECT_EQ(peers->Changes(), (std::vector<TChange>{TChange::Layout}));

    peers->Log.clear();
    // Moving the cursor changes only the data shown. A new display label changes a column, so it
    // counts as layout.
    table->Next();
    table->Fields(0)->SetDisplayLabel("Name");
    EXPECT_EQ(peers->Changes(), (std::vector<TChange>{TChange::Data, TChange::Layout}));

    // Set while the table is still open, so the refusal comes from the grid's own switch and not
    // from a closed table.
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->CanEditCells());
    table->Close();
    EXPECT_EQ(grid->ColumnCount(), 0);
}

TEST_F(DataControls, GridAsksBeforeItDeletes)
{
    THeadlessWidgetSet& set = *peers;
    auto* grid = Add<TDBGrid>();
    table->Open();
    set.MessageResponder = [](const THeadlessWidgetSet::TMessageRecord&) { return mrCancel; };
    EXPECT_FALSE(grid->DeleteRecord());
    EXPECT_EQ(table->RecordCount(), 3);
    set.MessageResponder = nullptr;  // OK, the first button
    EXPECT_TRUE(grid->DeleteRecord());
    EXPECT_EQ(table->RecordCount(), 2);
    // The refused deletion asked as well, so both calls have left a message.
    ASSERT_EQ(set.Messages().size(), 2u);
    EXPECT_EQ(set.Messages()[0].Text, "Delete record?");
    EXPECT_EQ(set.Messages()[0].Type, mtConfirmation);
}

TEST_F(DataControls, CheckBoxShowsAndWritesItsField)
{
    auto* box = Add<TDBCheckBox>();
    // With the grayed state allowed, Toggle goes round three states: checked, unchecked, grayed,
    // and checked again.
    box->SetAllowGrayed(true);
    box->Toggle();  // nothing to write to: nothing changes
    EXPECT_EQ(box->State(), cbUnchecked);
    box->SetDataField("FLAG");
    table->Open();
    EXPECT_EQ(box->State(), cbChecked);  // "True"
    table->Next();
    EXPECT_EQ(box->State(), cbUnchecked);  // "False"
    table->Next();
    EXPECT_EQ(box->State(), cbGrayed);  // neither
    // The value is a list parted by semicolons. The third record holds "Maybe", which matches the
    // second entry, so the box turns checked without any move of the cursor.
    box->SetValueChecked("Yes;Maybe");
    EXPECT_EQ(box->State(), cbChecked);

    box->Toggle();  // checked -> unchecked, written through the field
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("FLAG")->AsString(), "False");
    table->Post();
    table->First();
    EXPECT_EQ(box->State(), cbGrayed);  // "True" is no checked value any more
    box->Toggle();
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_EQ(table->FieldByName("FLAG")->AsString(), "Yes");  // the first checked value
    box->Toggle();
    EXPECT_EQ(box->State(), cbUnchecked);
    box->Toggle();
    EXPECT_EQ(box->State(), cbGrayed);
    // The grayed state is written as null, not as a text.
    EXPECT_TRUE(table->FieldByName("FLAG")->IsNull());
    // Ends the edit, so that dsBrowse at the end shows that the read-only Toggle started none.
    table->Cancel();

    box->SetReadOnly(true);
    box->Toggle();
    EXPECT_EQ(table->State(), dsBrowse);
}

TEST_F(DataControls, RadioGroupShowsAndWritesItsField)
{
    auto* group = Add<TDBRadioGroup>();
    group->Items()->SetStrings(std::vector<std::string>{"A", "B", "C"});
    group->SetDataField("KIND");
    group->Buttons(0)->SetChecked(true);  // closed: the click is refused
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons(0)->Checked());

    table->Open();
    EXPECT_EQ(group->ItemIndex(), 1);  // "B"
    EXPECT_EQ(group->Value(), "B");
    table->Next();
    EXPECT_EQ(group->ItemIndex(), 2);
    // Checking a button goes the way of a click: the group puts the table into edit and writes the
    // item's text.
    group->Buttons(0)->SetChecked(true);  // the user picks "A"
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(table->FieldByName("KIND")->AsString(), "A");
    table->Cancel();
    EXPECT_EQ(group->ItemIndex(), 2);

    // With Values, those are what the field holds.
    group->Values()->SetStrings(std::vector<std::string>{"C", "A", "B"});
    // The cursor is still on the second record, whose kind is "C". That is entry 0 of Values, and
    // the caption at the same place in Items is "A".
    EXPECT_EQ(group->ItemIndex(), 0);  // "C" is the first value
    EXPECT_EQ(group->Items()->Get(group->ItemIndex()), "A");
}

TEST_F(DataControls, NavigatorButtonsFollowTheCursor)
{
    auto* navigator = Add<TDBNavigator>();
    EXPECT_FALSE(navigator->Buttons(nbNext)->Enabled());  // closed
    table->Open();
    EXPECT_FALSE(navigator->Buttons(nbFirst)->Enabled());
    EXPECT_TRUE(navigator->Buttons(nbNext)->Enabled());
    EXPECT_FALSE(navigator->Buttons(nbPost)->Enabled());
    navigator->Buttons(nbNext)->Click();
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_TRUE(navigator->Buttons(nbFirst)->Enabled());
    navigator->Buttons(nbEdit)->Click();
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_TRUE(navigator->Buttons(nbPost)->Enabled());
    EXPECT_FALSE(navigator->Buttons(nbEdit)->Enabled());
    // Cancelling first takes the table out of edit, so the move to the last record carries no
    // change with it.
    navigator->Buttons(nbCancel)->Click();
    navigator->Buttons(nbLast)->Click();
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_FALSE(navigator->Buttons(nbNext)->Enabled());

    // Delete asks first; OK (the first button) lets it go.
    navigator->BtnClick(nbDelete);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(peers->Messages().back().Text, "Delete record?");
}
