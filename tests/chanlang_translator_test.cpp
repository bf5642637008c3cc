// The demo's translator's mode, headless: the table work (a control's
// entries, saving them in one transaction, misses as new source rows) over
// small tables, and the mode on the demo form over a copy of the demo
// tables: the pop-up item, the misses recorded, the texts that do not fit
// outlined (the headless set's fixed pitch: 8 pixels a letter at 13).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "chanlang/forms/Chanlang.h"
#include "chanlang/forms/Translator.h"
#include "support/DemoFolder.h"
#include "support/LanguageFixture.h"
#include "support/Picker.h"
#include "support/Sql.h"
#include "support/TempFolder.h"
#include "support/TranslationTables.h"
#include "vcl/Framework.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using namespace language;
using chanlang::TTranslationEntry;
using chanlang::TTranslationStore;
using testing_support::TRows;

namespace {

// The rows of <AFolder><ATable>.db (columns ENG, SWE, FIN and maybe DEU,
// FRA) as "ENG;SWE;FIN", in rowid order.
std::vector<std::string> Rows(const std::string& AFolder, const std::string& ATable, bool AFive = false)
{
    std::string cells = "coalesce(ENG, '<null>') || ';' || coalesce(SWE, '<null>') || ';' || coalesce(FIN, '<null>')";
    if (AFive)
        cells += " || ';' || coalesce(DEU, '<null>') || ';' || coalesce(FRA, '<null>')";
    const std::string all =
        testing_support::QuerySql(AFolder + ATable + ".db", "SELECT " + cells + " FROM \"" + ATable + "\" ORDER BY rowid");
    std::vector<std::string> rows;
    for (std::size_t from = 0; from <= all.size() && !all.empty();) {
        const std::size_t bar = std::min(all.find('|', from), all.size());
        rows.push_back(all.substr(from, bar - from));
        from = bar + 1;
    }
    return rows;
}

class TranslationStoreTest : public testing_support::TLanguageFixture {
protected:
    // The fixture's form of ABody, translated from ENG into SWE through a
    // table of ARows (ENG, SWE, FIN).
    void Translate(const std::string& ABody, const TRows& ARows)
    {
        testing_support::MakeTranslationTable(FFolder.Folder(), "T", {"ENG", "SWE", "FIN"}, ARows);
        FForm = ReadForm(ABody);
        FDialog = &Dialog(*FForm, AllControlTypeOptions);
        FDialog->SetTable("T");
        ASSERT_TRUE(FDialog->Execute(FForm.get()));
    }
    std::vector<std::string> TableRows() const { return Rows(FFolder.Folder(), "T"); }

    std::unique_ptr<TForm> FForm;
    TLanguageDialog* FDialog = nullptr;
};

std::string Label(const std::string& AName, const std::string& ACaption)
{
    return "object " + AName + ": TLabel\n  Caption = '" + ACaption + "'\nend\n";
}

TEST_F(TranslationStoreTest, EntriesAreTheTextsOnceEachWithTheirRows)
{
    Translate(Label("Label1", "It") + Label("Label2", "Missing") + Label("Label3", "It") + Label("Label4", "Open"),
              {{"It", "Det", "Se"}, {"Open", "", "Avaa"}});
    // A text in another language than the current one: found in its column.
    dynamic_cast<TControl&>(*FForm->FindComponent("Label4")).SetCaption("Avaa");
    const std::vector<TTranslationEntry> entries = TTranslationStore(*FDialog).Entries(FForm.get());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Key, "Det");
    EXPECT_EQ(entries[0].Paths, (std::vector<std::string>{"Label1.Caption", "Label3.Caption"}));
    EXPECT_TRUE(entries[0].Found);
    EXPECT_EQ(entries[0].Source, "It");
    EXPECT_EQ(entries[0].Translation, "Det");
    EXPECT_EQ(entries[1].Key, "Missing");
    EXPECT_FALSE(entries[1].Found);
    EXPECT_EQ(entries[1].Source, "Missing");
    EXPECT_EQ(entries[1].Translation, "");
    EXPECT_EQ(entries[2].Key, "Avaa");
    EXPECT_TRUE(entries[2].Found);
    EXPECT_EQ(entries[2].Source, "Open");
    EXPECT_EQ(entries[2].Translation, "");
}

TEST_F(TranslationStoreTest, SaveWritesTheRowsShownAndNewOnesInOneTransaction)
{
    // Two rows with one source text: the one whose translation the control
    // showed is the one written.
    Translate(Label("Label1", "Den") + Label("Label2", "Missing") + Label("Label3", "Avaa"),
              {{"It", "Det", "Se"}, {"It", "Den", "Se"}, {"Open", "", "Avaa"}});
    // Its row has no Swedish: the run blanked it; as a Finnish text it is
    // found in the Finnish column.
    const auto caption = [&](const char* AName, const std::string& AText) {
        dynamic_cast<TControl&>(*FForm->FindComponent(AName)).SetCaption(AText);
    };
    caption("Label3", "Avaa");
    const TTranslationStore store(*FDialog);
    const std::vector<TTranslationEntry> entries = store.Entries(FForm.get());
    ASSERT_EQ(entries.size(), 3u);
    store.Save(entries, {"Den d\xC3\xA4r", "Saknas", "\xC3\x96ppna"});
    EXPECT_EQ(TableRows(), (std::vector<std::string>{"It;Det;Se", "It;Den d\xC3\xA4r;Se", "Open;\xC3\x96ppna;Avaa",
                                                     "Missing;Saknas;"}));
    // Entries saved as they are write nothing.
    caption("Label1", "Den d\xC3\xA4r");
    caption("Label2", "Saknas");
    caption("Label3", "\xC3\x96ppna");
    const std::vector<TTranslationEntry> saved = store.Entries(FForm.get());
    store.Save(saved, {"Den d\xC3\xA4r", "Saknas", "\xC3\x96ppna"});
    EXPECT_EQ(TableRows().size(), 4u);
    // Nor does a text no row holds left empty.
    caption("Label2", "Unknown");
    store.Save(store.Entries(FForm.get()), {"Den d\xC3\xA4r", "", "\xC3\x96ppna"});
    EXPECT_EQ(TableRows().size(), 4u);
}

TEST_F(TranslationStoreTest, SaveIsAllOrNothing)
{
    Translate(Label("Label1", "It") + Label("Label2", "Open"), {{"It", "Det", "Se"}, {"Open", "\xC3\x96ppna", "Avaa"}});
    const TTranslationStore store(*FDialog);
    const std::vector<TTranslationEntry> entries = store.Entries(FForm.get());
    // The second row goes before the save: the first change must not stay.
    testing_support::ExecSql(FFolder.Folder() + "T.db", "DELETE FROM T WHERE ENG = 'Open'");
    EXPECT_THROW(store.Save(entries, {"Den", "\xC3\x96ppna nu"}), EDatabaseError);
    EXPECT_EQ(TableRows(), (std::vector<std::string>{"It;Det;Se"}));
}

TEST_F(TranslationStoreTest, MissesBecomeSourceRowsOnce)
{
    Translate(Label("Label1", "It"), {{"It", "Det", "Se"}});
    const TTranslationStore store(*FDialog);
    EXPECT_EQ(store.AddSourceRows({"New", "It", "Newer", "New", ""}), 2);
    EXPECT_EQ(TableRows(), (std::vector<std::string>{"It;Det;Se", "New;;", "Newer;;"}));
    EXPECT_EQ(store.AddSourceRows({"New", "Newer"}), 0);
    EXPECT_EQ(TableRows().size(), 3u);
}

// The mode on the demo form, over copies of the demo tables.
class TranslatorModeTest : public ::testing::Test {
protected:
    void Exec(const std::string& ASql) { testing_support::ExecSql(FDemo.File("STRINGS.db"), ASql); }
    // The cells of the rows whose ENG text is AText.
    std::vector<std::string> RowsOf(const std::string& AText)
    {
        std::vector<std::string> found;
        for (const std::string& row : Rows(FFolder.Folder(), "STRINGS", true))
            if (row.rfind(AText + ";", 0) == 0)
                found.push_back(row);
        return found;
    }

    THeadlessScope FHeadless;
    testing_support::TDemoFolder FDemo{"STRINGS.db", "ACCESSOR.db"};
    const testing_support::TTempFolder& FFolder = FDemo.Folder;
    chanlang::TForm1*& FForm = FDemo.Form;
};

TEST_F(TranslatorModeTest, OffByDefaultAndOnItAddsTheItemRecordsMissesAndOutlines)
{
    Exec("DELETE FROM STRINGS WHERE ENG = 'Is not'");
    Application->CreateForm(FForm);
    EXPECT_FALSE(FForm->TranslatorMode());
    EXPECT_EQ(FForm->PopupMenu1->Items()->Count(), 1);
    EXPECT_FALSE(FForm->LanguageDialog1->OnTextNotFound());

    FForm->SetTranslatorMode(true);
    ASSERT_EQ(FForm->PopupMenu1->Items()->Count(), 2);
    EXPECT_EQ(FForm->PopupMenu1->Items()->Items(1), FForm->EditTranslation1);
    FForm->Show();
    // The start-up run did not find "Is not": a new source row.
    EXPECT_EQ(RowsOf("Is not"), (std::vector<std::string>{"Is not;;;;"}));
    EXPECT_EQ(FForm->EditTranslation1->Caption(), "Redigera \xC3\xB6vers\xC3\xA4ttning...");
    // Swedish fits everywhere; English "Seems to" does not in 60 pixels.
    EXPECT_TRUE(FHeadless->Outlined().empty());
    FHeadless->ModalResponder = testing_support::PickLanguage("ENG");
    ASSERT_TRUE(FForm->Header1->ContextPopup(10, 10));
    FForm->Language1->Click();
    EXPECT_EQ(FHeadless->Outlined(), (std::set<const TControl*>{FForm->Header1}));
    // A miss is recorded once, however often a run misses it.
    EXPECT_EQ(RowsOf("Is not").size(), 1u);

    FForm->SetTranslatorMode(false);
    EXPECT_TRUE(FHeadless->Outlined().empty());
    EXPECT_EQ(FForm->PopupMenu1->Items()->Count(), 1);
    EXPECT_EQ(FForm->EditTranslation1, nullptr);
    EXPECT_FALSE(FForm->LanguageDialog1->OnTextNotFound());
}

// An outlined control that is freed is forgotten: leaving the mode later
// does not reach for it (under the sanitizers a use after free).
TEST_F(TranslatorModeTest, AFreedOutlinedControlIsForgotten)
{
    Application->CreateForm(FForm);
    FForm->SetTranslatorMode(true);
    FForm->Show();
    FHeadless->ModalResponder = testing_support::PickLanguage("ENG");
    ASSERT_TRUE(FForm->Header1->ContextPopup(10, 10));
    FForm->Language1->Click();
    ASSERT_EQ(FHeadless->Outlined(), (std::set<const TControl*>{FForm->Header1}));
    const TControl* freed = FForm->Header1;
    delete FForm->Header1;
    FForm->Header1 = nullptr;
    FForm->SetTranslatorMode(false);
    // Nothing told the widget set to take the freed header's outline off.
    EXPECT_EQ(FHeadless->Outlined(), (std::set<const TControl*>{freed}));
}

TEST_F(TranslatorModeTest, EditTranslationSavesAndRelabelsTheControl)
{
    Application->CreateForm(FForm);
    FForm->SetTranslatorMode(true);
    FForm->Show();
    ASSERT_TRUE(FForm->Panel1->ContextPopup(10, 10));
    std::vector<std::string> sources;
    FHeadless->ModalResponder = [&](TCustomForm& AForm) {
        auto& dialog = dynamic_cast<chanlang::TFormEditTranslation&>(AForm);
        for (TLabel* source : dialog.Sources)
            sources.push_back(source->Caption());
        dialog.Edits.at(0)->SetText("Inte alls");
        return mrOk;
    };
    FForm->EditTranslation1->Click();
    EXPECT_EQ(sources, (std::vector<std::string>{"Is not"}));
    EXPECT_EQ(FForm->Panel1->Caption(), "Inte alls");
    EXPECT_EQ(RowsOf("Is not"), (std::vector<std::string>{"Is not;Inte alls;Ei ole;Ist nicht;N'est pas"}));

    // Cancelled: nothing changes.
    FHeadless->ModalResponder = [&](TCustomForm& AForm) {
        dynamic_cast<chanlang::TFormEditTranslation&>(AForm).Edits.at(0)->SetText("Nej");
        return mrCancel;
    };
    FForm->EditTranslation1->Click();
    EXPECT_EQ(FForm->Panel1->Caption(), "Inte alls");
    EXPECT_EQ(RowsOf("Is not"), (std::vector<std::string>{"Is not;Inte alls;Ei ole;Ist nicht;N'est pas"}));
}

}  // namespace
