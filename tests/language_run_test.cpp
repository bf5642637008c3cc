// One translation run: its languages, its failures, the picker, and what a
// run leaves behind.
#include <gtest/gtest.h>

#include "language/FormLanguage.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"
#include "support/LanguageFixture.h"
#include "support/Picker.h"
#include "support/Sql.h"
#include "support/TranslationTables.h"

using namespace vcl;
using namespace language;
using testing_support::TLanguageFixture;

namespace {

// The one message for every set-up failure tested here, whether the folder, the table, the index
// or the column is at fault. The escapes are UTF-8 bytes.
constexpr const char* kTableError = "Taulusaraketta ei l\xC3\xB6ydy !";

class RunTest : public TLanguageFixture {
protected:
    // A form with a panel "Panel" and its dialog, from ENG into SWE.
    void SetUp() override
    {
        // Some tests call SetUp again or read another form to start over. FForm frees the form it
        // held, so FDialog has to be fetched anew straight afterwards.
        FForm = ReadForm("object Panel1: TPanel\n Caption = 'Panel'\nend\n", "Caption = 'Form'\n");
        FDialog = &Dialog(*FForm, AllControlTypeOptions);
    }

    std::string PanelCaption() { return Text(*FForm, "Panel1.Caption"); }

    // Answers the picker: AChoose checks that language (empty: none) and
    // AResult ends it. Records what the picker offered.
    void AnswerPicker(std::string AChoose, TModalResult AResult)
    {
        // The responder runs later, inside Execute, so it keeps its own copies of the arguments.
        // It stays in place until a test sets another, and each call replaces what the last one
        // recorded.
        FHeadless->ModalResponder = [this, AChoose, AResult](TCustomForm& AForm) {
            // A cast to a reference throws if the modal form is not the picker, so a wrong form
            // cannot pass unnoticed.
            auto& picker = dynamic_cast<TFormLanguage&>(AForm);
            FPickerStrip = picker.Panel2->Caption();
            FOffered.clear();
            TScrollBox& box = *picker.ScrollBoxLanguages;
            // The radio buttons; the labels beside them name the languages.
            for (int i = 0; i < box.ControlCount(); ++i)
                if (auto* button = dynamic_cast<TRadioButton*>(box.Controls(i)))
                    FOffered.push_back(
                        {button->Caption(), button->Left(), button->Top(), button->Width(), button->Checked()});
            // Comes after the recording, so that Checked shows the button the picker had chosen by
            // itself.
            testing_support::CheckLanguage(picker, AChoose);
            return AResult;
        };
    }

    struct TOffer {
        std::string Caption;
        int Left, Top, Width;
        bool Checked;
        // Compares every field, so a whole list of offers can be checked in one expectation.
        bool operator==(const TOffer&) const = default;
    };

    std::unique_ptr<TForm> FForm;
    // Not owned here: the dialog is one of the form's components and goes with the form.
    TLanguageDialog* FDialog = nullptr;
    std::string FPickerStrip;
    std::vector<TOffer> FOffered;
};

TEST_F(RunTest, ConstructedDefaults)
{
    TLanguageDialog dialog(nullptr);
    EXPECT_EQ(dialog.NativeLanguage(), "ENG");
    EXPECT_EQ(dialog.Options().Bits(), 0xFFFF);
    EXPECT_EQ(dialog.Database(), "");
    EXPECT_EQ(dialog.Table(), "");
    EXPECT_EQ(dialog.Language(), "");
    EXPECT_FALSE(dialog.ShowDialog());
    EXPECT_EQ(dialog.CurrentLanguage(), "");
}

// With no current language the first run searches the native texts, ENG. Afterwards the language
// reached is the one searched, so the third run goes from 'Panel sv' to 'Panel fi' without passing
// through ENG.
TEST_F(RunTest, FirstRunFromNativeLanguageThenFromTheNewCurrentOne)
{
    FDialog->SetLanguage("swe");
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_EQ(FDialog->Language(), "SWE");
    EXPECT_EQ(FDialog->CurrentLanguage(), "SWE");
    EXPECT_EQ(PanelCaption(), "Panel sv");
    EXPECT_EQ(Text(*FForm, "Caption"), "Form sv");

    // From SWE into SWE: each text to itself, through the SWE index.
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_EQ(PanelCaption(), "Panel sv");
    FDialog->SetLanguage("FIN");
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_EQ(PanelCaption(), "Panel fi");
    EXPECT_TRUE(FHeadless->Messages().empty());
    ExpectRunReleased(*FForm);
}

TEST_F(RunTest, NativeLanguageChangesNothingOnceACurrentLanguageIsKnown)
{
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    FDialog->SetNativeLanguage("FIN");
    FDialog->SetLanguage("FIN");
    // Searching the Finnish texts would not find 'Panel sv' and would leave it standing, so 'Panel
    // fi' shows which language was searched.
    ASSERT_TRUE(FDialog->Execute(FForm.get()));  // from SWE, not FIN
    EXPECT_EQ(PanelCaption(), "Panel fi");
}

TEST_F(RunTest, SetUpFailuresShowOneMessageAndChangeNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TLanguageDialog&)> Break;
    };
    // Each case spoils one setting of a dialog that otherwise works. The language translated from
    // needs an index, the one translated into needs a column, so 'DEU' fails in either place. The
    // fourth name contains quotes and a second statement, and must be treated as the name of a
    // table that does not exist.
    const TCase cases[] = {
        {"no folder", [&](TLanguageDialog& d) { d.SetDatabase(FFolder.Folder() + "missing/"); }},
        {"no table", [](TLanguageDialog& d) { d.SetTable("NOSUCH"); }},
        {"no index", [](TLanguageDialog& d) { d.SetNativeLanguage("DEU"); }},
        {"hostile table name", [](TLanguageDialog& d) { d.SetTable("STRINGS\"; DROP TABLE \"STRINGS"); }},
        {"language names no column", [](TLanguageDialog& d) { d.SetLanguage("DEU"); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Called by hand for a fresh form and dialog, so that one case's broken setting does not
        // carry over. The records are cleared for the same reason, as exactly one message is
        // expected.
        SetUp();
        FHeadless->ClearRecords();
        c.Break(*FDialog);
        EXPECT_FALSE(FDialog->Execute(FForm.get()));
        ASSERT_EQ(FHeadless->Messages().size(), 1u);
        const auto& message = FHeadless->Messages()[0];
        EXPECT_EQ(message.Text, kTableError);
        EXPECT_EQ(message.Type, mtError);
        EXPECT_EQ(message.Buttons, TMsgDlgButtons{mbOK});
        EXPECT_EQ(message.HelpContext, 0);
        EXPECT_EQ(PanelCaption(), "Panel");
        EXPECT_EQ(FDialog->CurrentLanguage(), "");  // nothing moved, so nothing is recorded
        ExpectRunReleased(*FForm);
    }
    // The table itself is untouched by the hostile name.
    SetUp();
    // Succeeds only if STRINGS is still there with its rows and indexes.
    EXPECT_TRUE(FDialog->Execute(FForm.get()));
}

TEST_F(RunTest, PickerOffersTheColumnsAndTheChoiceIsTranslatedInto)
{
    FDialog->SetShowDialog(true);
    AnswerPicker("FIN", mrOk);
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_EQ(FPickerStrip, "TForm");
    // One button for each language column, in column order and 30 apart: 10, 40, 70. ENG is
    // checked because there is no current language yet and it is the native one.
    EXPECT_EQ(FOffered, (std::vector<TOffer>{{"ENG", 10, 10, 80, true}, {"SWE", 10, 40, 80, false},
                                              {"FIN", 10, 70, 80, false}}));
    EXPECT_EQ(FDialog->Language(), "FIN");
    EXPECT_EQ(FDialog->CurrentLanguage(), "FIN");
    EXPECT_EQ(PanelCaption(), "Panel fi");

    // A single control: its class in the strip, the current language checked.
    AnswerPicker("SWE", mrOk);
    // Starting from the panel alone, only its caption goes back to Swedish; the form's stays
    // Finnish.
    ASSERT_TRUE(FDialog->Execute(FForm->FindComponent("Panel1")));
    EXPECT_EQ(FPickerStrip, "TPanel");
    EXPECT_TRUE(FOffered[2].Checked);
    EXPECT_EQ(PanelCaption(), "Panel sv");  // "Panel fi" found among the Finnish texts
    EXPECT_EQ(Text(*FForm, "Caption"), "Form fi");
}

TEST_F(RunTest, PickerAcceptedWithNothingCheckedKeepsLanguage)
{
    // The index of the native texts exists only under the lower-case code,
    // which no column carries, so no button is checked; the code is used as
    // given. (SQLite's index names ignore case: the table must not have
    // LOWER_ENG as well, or this index could not be made.)
    testing_support::MakeTranslationTable(FFolder.Folder(), "LOWER", {"ENG", "SWE"},
                                          {{"Panel", "Panel sv"}}, {"SWE"});
    // Made by hand because the table above was given an index for SWE only. Without this one the
    // run would end as a set-up failure before the picker.
    testing_support::ExecSql(FFolder.Folder() + "LOWER.db", "CREATE INDEX \"LOWER_eng\" ON \"LOWER\" (\"ENG\")");
    ASSERT_EQ(testing_support::QuerySql(FFolder.Folder() + "LOWER.db",
                                        "SELECT name FROM sqlite_schema WHERE type = 'index' ORDER BY name"),
              "LOWER_SWE|LOWER_eng");
    FDialog->SetTable("LOWER");
    FDialog->SetNativeLanguage("eng");
    FDialog->SetShowDialog(true);
    AnswerPicker("", mrOk);
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_FALSE(FOffered[0].Checked);
    EXPECT_FALSE(FOffered[1].Checked);
    // With nothing checked the picker has no choice to hand over, so the language set beforehand
    // is translated into.
    EXPECT_EQ(FDialog->Language(), "SWE");
    EXPECT_EQ(PanelCaption(), "Panel sv");
}

// Cancelling returns false just as a failure does, but without a message. The checked FIN is
// dropped, so Language keeps its earlier value.
TEST_F(RunTest, PickerCancelledChangesNothing)
{
    FDialog->SetShowDialog(true);
    AnswerPicker("FIN", mrCancel);
    EXPECT_FALSE(FDialog->Execute(FForm.get()));
    EXPECT_TRUE(FHeadless->Messages().empty());
    EXPECT_EQ(PanelCaption(), "Panel");
    EXPECT_EQ(FDialog->Language(), "SWE");
    EXPECT_EQ(FDialog->CurrentLanguage(), "");
    ExpectRunReleased(*FForm);
}

TEST_F(RunTest, ATableItsOwnerFreesDuringTheRunIsNotFreedAgain)
{
    // The run's table is one of the owner's components while the picker
    // waits; the owner frees it there.
    FDialog->SetShowDialog(true);
    TComponent* owner = FDialog->Owner();
    ASSERT_NE(owner, nullptr);
    bool freed = false;
    FHeadless->ModalResponder = [&](TCustomForm&) {
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* table = dynamic_cast<TTable*>(owner->Components(i))) {
                delete table;
                freed = true;
                // The deletion has changed the owner's list and its count, so the loop must not go
                // on.
                break;
            }
        // Accepting lets the run continue and find its table gone; cancelling would end it before
        // that point.
        return mrOk;
    };
    EXPECT_FALSE(FDialog->Execute(FForm.get()));
    EXPECT_TRUE(freed);
    ASSERT_EQ(FHeadless->Messages().size(), 1u);
    EXPECT_EQ(FHeadless->Messages()[0].Text, kTableError);
    EXPECT_EQ(PanelCaption(), "Panel");
    ExpectRunReleased(*FForm);

    // The next run is whole.
    FDialog->SetShowDialog(false);
    // Set again, so that the result does not depend on what the accepted picker left in Language.
    FDialog->SetLanguage("SWE");
    EXPECT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_EQ(PanelCaption(), "Panel sv");
}

// The second dialog has a valid folder, table and language, so its refusal can come only from the
// run already under way. The rule therefore holds across dialogs, not just for one.
TEST_F(RunTest, NoRunWhileAnotherIsInProgress)
{
    FDialog->SetShowDialog(true);
    // Starts as true, so the check below fails if the nested run was not even tried.
    bool nested = true;
    FHeadless->ModalResponder = [&](TCustomForm&) {
        TLanguageDialog other(nullptr);
        other.SetDatabase(FFolder.Folder());
        other.SetTable("STRINGS");
        other.SetLanguage("SWE");
        nested = other.Execute(FForm.get());
        return mrCancel;
    };
    EXPECT_FALSE(FDialog->Execute(FForm.get()));
    EXPECT_FALSE(nested);
    EXPECT_EQ(PanelCaption(), "Panel");
}

TEST_F(RunTest, NoLockIsHeldWhileThePickerWaits)
{
    FDialog->SetShowDialog(true);
    // Not empty at first, so a responder that is not called also fails the test. Only a completed
    // insert clears it.
    std::string writeError = "<not written>";
    FHeadless->ModalResponder = [&](TCustomForm&) {
        try {
            // Writes to the table's file while the run is waiting. A read lock still held by the
            // run would make SQLite refuse the write.
            testing_support::ExecSql(FFolder.Folder() + "STRINGS.db",
                                     "INSERT INTO STRINGS VALUES ('Late', 'Sen', 'Myöhään')");
            writeError.clear();
        } catch (const std::runtime_error& e) {
            // Caught here so that the error shows up in the final check instead of passing through
            // Execute.
            writeError = e.what();
        }
        return mrOk;
    };
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    EXPECT_EQ(writeError, "");
}

TEST_F(RunTest, NoComponentWithoutPickerRelabelsNothing)
{
    // No component means nothing to walk through, which counts as success.
    EXPECT_TRUE(FDialog->Execute(nullptr));
    EXPECT_EQ(PanelCaption(), "Panel");
}

TEST_F(RunTest, LanguageIsUpperCasedInPlaceUpToANul)
{
    struct TCase {
        std::string Given;
        std::string Kept;
    };
    // The third text needs its length, four, since a plain literal would end at the NUL; what
    // follows the NUL is dropped. The last one is a letter outside ASCII, which stays as it is.
    const TCase cases[] = {{"swe", "SWE"}, {"Swe", "SWE"}, {std::string("sw\0x", 4), "SW"}, {"\xC3\xA5", "\xC3\xA5"}};
    for (const TCase& c : cases) {
        FDialog->SetLanguage(c.Given);
        // The result is left unchecked: 'SW' names no column, so that run fails, yet Language has
        // been rewritten by then.
        FDialog->Execute(FForm.get());
        EXPECT_EQ(FDialog->Language(), c.Kept);
    }
}

// A miss is reported only for a text that was searched for. Empty hints and captions other than a
// label's are skipped, so they do not appear in the list.
TEST_F(RunTest, TextsNotFoundGoToOnTextNotFoundInTheOrderOfTheRun)
{
    // "Panel" and "Hint" are in the table; the rest are not, in no column.
    FForm = ReadForm("object Panel1: TPanel\n Caption = 'Panel'\n Hint = 'Unknown hint'\n"
                     " object Label1: TLabel\n  Caption = 'Nowhere'\n end\n"
                     " object Button1: TButton\n  Caption = 'Hint'\n end\n"
                     " object Label2: TLabel\n end\n"
                     "end\n",
                     "Caption = 'Unknown form'\n");
    FDialog = &Dialog(*FForm, AllControlTypeOptions);
    struct TMiss {
        TComponent* Component;
        std::string Path;
        std::string Text;
        bool operator==(const TMiss&) const = default;
    };
    std::vector<TMiss> misses;
    TObject* sender = nullptr;
    FDialog->SetOnTextNotFound(TTextNotFoundEvent([&](TObject* ASender, TComponent* AComponent, const std::string& APath,
                                                      const std::string& AText) {
        sender = ASender;
        misses.push_back({AComponent, APath, AText});
    }));
    ASSERT_TRUE(FDialog->Execute(FForm.get()));
    TComponent* panel = FForm->FindComponent("Panel1");
    // The order is that of the walk: the form, the panel, then the label inside it. The path
    // starts with the form's name and follows the nesting of the controls, hence Panel1 before
    // Label1.
    const std::vector<TMiss> expected = {
        {FForm.get(), "Form1.Caption", "Unknown form"},
        {panel, "Form1.Panel1.Hint", "Unknown hint"},
        {FForm->FindComponent("Label1"), "Form1.Panel1.Label1.Caption", "Nowhere"},
    };
    EXPECT_EQ(misses, expected);
    EXPECT_EQ(sender, FDialog);
    EXPECT_EQ(Text(*FForm, "Panel1.Caption"), "Panel sv");
    EXPECT_EQ(Text(*FForm, "Label1.Caption"), "Nowhere");
    // A label's empty caption is looked up, and the table has it.
    EXPECT_EQ(Text(*FForm, "Label2.Caption"), "Empty sv");
}

TEST_F(RunTest, OnTextNotFoundIsUnassignedByDefaultAndNeverStored)
{
    TLanguageDialog dialog(nullptr);
    EXPECT_FALSE(dialog.OnTextNotFound().Assigned());
    // A handler given by code is not written with the component.
    FDialog->SetOnTextNotFound(TTextNotFoundEvent([](TObject*, TComponent*, const std::string&, const std::string&) {}));
    const std::string written = WriteComponent(*FForm);
    EXPECT_EQ(written.find("OnTextNotFound"), std::string::npos) << written;
    // Makes sure that the dialog was written at all; otherwise the missing event name would prove
    // nothing.
    EXPECT_NE(written.find("LanguageDialog"), std::string::npos) << written;
}

}  // namespace
