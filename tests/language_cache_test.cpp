// Repeated runs from what earlier runs looked up, on both engines: every
// change to the table, by another connection, another component or
// another process, is seen by the next run; a table whose changes cannot
// be told is read afresh by every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "language/Language.h"
#include "support/Engines.h"
#include "support/Processes.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DbTables.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using namespace language;
using namespace testing_support;

namespace {

const std::string kWorkstation = EASIER_BINARY_DIR "/bin/workstation";

class LookupCache : public ::testing::TestWithParam<TEngineKind> {
protected:
    LookupCache() : Db(GetParam())
    {
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
    }

    // STRINGS (ENG, SWE, DEU; ENG and SWE indexed) as CreateTable makes
    // it, with these rows.
    void MakeStrings(const TRows& ARows)
    {
        TTableDef def{"STRINGS", {}, {}};
        for (const char* code : {"ENG", "SWE", "DEU"})
            def.Fields.push_back({code, {}, ftString, 255});
        def.Indexes = {{"STRINGS_ENG", {"ENG"}}, {"STRINGS_SWE", {"SWE"}}};
        CreateTable(Db.DatabaseName(), def);
        for (const auto& row : ARows)
            Exec("INSERT INTO \"STRINGS\" VALUES (" + QuoteText(row[0]) + ", " + QuoteText(row[1]) + ", " +
                 QuoteText(row[2]) + ")");
    }

    void Exec(const std::string& ASql) { Db.Exec("STRINGS", ASql); }
    // Drops STRINGS and what it keeps of its changes, or removes its file.
    void DropStrings()
    {
        if (Db.IsPostgres())
            Exec("DROP TABLE \"STRINGS\"; DROP FUNCTION \"STRINGS$changes\"(); DROP TABLE \"STRINGS$changes\"");
        else
            std::filesystem::remove(Db.Folder().Path() / "STRINGS.db");
    }

    // A form of labels and its dialog over STRINGS.
    struct TWorkstation {
        std::unique_ptr<TForm> Form;
        TLanguageDialog* Dialog = nullptr;

        // Runs into ALanguage; answers the labels' captions joined by '|'.
        std::string Run(const std::string& ALanguage)
        {
            Dialog->SetLanguage(ALanguage);
            EXPECT_TRUE(Dialog->Execute(Form.get())) << ALanguage;
            std::string texts;
            for (int i = 0; i < Form->ControlCount(); ++i)
                texts += (i ? "|" : "") + Form->Controls(i)->Caption();
            return texts;
        }
    };

    TWorkstation Workstation(const std::vector<std::string>& ATexts)
    {
        TWorkstation station;
        station.Form = std::make_unique<TForm>(nullptr);
        for (const std::string& text : ATexts) {
            auto* label = new TLabel(station.Form.get());
            label->SetCaption(text);
            label->SetParent(station.Form.get());
        }
        station.Dialog = new TLanguageDialog(station.Form.get());
        station.Dialog->SetDatabase(Db.DatabaseName());
        station.Dialog->SetTable("STRINGS");
        return station;
    }

    THeadlessScope Headless;
    TTestDatabase Db;
};

TEST_P(LookupCache, EveryChangeToTheTableIsSeenByTheNextRun)
{
    struct TCase {
        const char* Name;
        const char* Change;  // SQL run by another connection
        const char* Swedish;  // the form in SWE after the change
    } const cases[] = {
        {"a translation changed", "UPDATE \"STRINGS\" SET \"SWE\" = 'Ett!' WHERE \"ENG\" = 'One'",
         "Ett!|Tv\xC3\xA5|Cancel|Haus"},
        {"a row added", "INSERT INTO \"STRINGS\" VALUES ('Cancel', 'Avbryt', 'Abbrechen')",
         "Ett|Tv\xC3\xA5|Avbryt|Haus"},
        {"a row deleted", "DELETE FROM \"STRINGS\" WHERE \"ENG\" = 'Two'",
         "Ett|Two|Cancel|Haus"},
        {"an index made for another language",
         "CREATE INDEX \"STRINGS_DEU\" ON \"STRINGS\" (\"DEU\")",
         "Ett|Tv\xC3\xA5|Cancel|Hus"},
        {"every row deleted", "DELETE FROM \"STRINGS\"", "One|Two|Cancel|Haus"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeStrings({{"One", "Ett", "Eins"}, {"Two", "Tv\xC3\xA5", "Zwei"}, {"House", "Hus", "Haus"}});
        TWorkstation station = Workstation({"One", "Two", "Cancel", "Haus"});
        // Both ways twice: the later runs are answered from the earlier.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(station.Run("SWE"), "Ett|Tv\xC3\xA5|Cancel|Haus");
            EXPECT_EQ(station.Run("ENG"), "One|Two|Cancel|Haus");
        }
        Exec(c.Change);
        EXPECT_EQ(station.Run("SWE"), c.Swedish);
        EXPECT_TRUE(Headless->Messages().empty());
        DropStrings();
    }
}

TEST_P(LookupCache, ATextChangedBetweenRunsIsLookedUpForItself)
{
    // Each edit of the form between runs puts another text where an
    // earlier run looked one up; the run after it must answer for the text
    // that stands there now, found or not.
    struct TCase {
        const char* Name;
        void (*Edit)(TForm&);
        const char* Swedish;  // the form in SWE after the edit
        const char* English;  // and back in ENG
    } const cases[] = {
        {"a caption set", [](TForm& AForm) { AForm.Controls(0)->SetCaption("House"); }, "Hus|Tv\xC3\xA5|Cancel",
         "House|Two|Cancel"},
        {"a caption set to a text no row holds", [](TForm& AForm) { AForm.Controls(1)->SetCaption("Three"); },
         "Ett|Three|Cancel", "One|Three|Cancel"},
        {"a label freed, the later ones moved up", [](TForm& AForm) { delete AForm.Controls(1); }, "Ett|Cancel",
         "One|Cancel"},
        {"a caption emptied", [](TForm& AForm) { AForm.Controls(0)->SetCaption(""); }, "|Tv\xC3\xA5|Cancel",
         "|Two|Cancel"},
        {"a label added",
         [](TForm& AForm) {
             auto* label = new TLabel(&AForm);
             label->SetCaption("One");
             label->SetParent(&AForm);
         },
         "Ett|Tv\xC3\xA5|Cancel|Ett", "One|Two|Cancel|One"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeStrings({{"One", "Ett", "Eins"}, {"Two", "Tv\xC3\xA5", "Zwei"}, {"House", "Hus", "Haus"}});
        TWorkstation station = Workstation({"One", "Two", "Cancel"});
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(station.Run("SWE"), "Ett|Tv\xC3\xA5|Cancel");
            EXPECT_EQ(station.Run("ENG"), "One|Two|Cancel");
        }
        c.Edit(*station.Form);
        EXPECT_EQ(station.Run("SWE"), c.Swedish);
        // And the component's other forms: the same places, other texts.
        TWorkstation other = Workstation({"Two", "One", "House", "One"});
        EXPECT_TRUE(station.Dialog->Execute(other.Form.get()));
        EXPECT_EQ(other.Form->Controls(0)->Caption() + "|" + other.Form->Controls(1)->Caption() + "|" +
                      other.Form->Controls(2)->Caption() + "|" + other.Form->Controls(3)->Caption(),
                  "Tv\xC3\xA5|Ett|Hus|Ett");
        EXPECT_EQ(station.Run("ENG"), c.English);
        EXPECT_TRUE(Headless->Messages().empty());
        station = {};
        other = {};
        DropStrings();
    }
}

TEST_P(LookupCache, AnotherComponentsEditIsSeenByTheNextRun)
{
    MakeStrings({{"One", "Ett", "Eins"}, {"Two", "Tv\xC3\xA5", "Zwei"}});
    TWorkstation first = Workstation({"One", "Two"});
    TWorkstation second = Workstation({"Two"});
    EXPECT_EQ(first.Run("SWE"), "Ett|Tv\xC3\xA5");
    EXPECT_EQ(first.Run("ENG"), "One|Two");
    EXPECT_EQ(second.Run("SWE"), "Tv\xC3\xA5");
    EXPECT_EQ(second.Run("ENG"), "Two");
    EXPECT_EQ(second.Run("SWE"), "Tv\xC3\xA5");
    // The second's program edits a row through a table of its own.
    TTable table(nullptr);
    table.SetDatabaseName(Db.DatabaseName());
    table.SetTableName("STRINGS");
    table.SetIndexName("STRINGS_ENG");
    table.Open();
    ASSERT_TRUE(table.FindKey({"Two"}));
    table.Edit();
    table.FieldByName("SWE")->SetAsString("Tv\xC3\xA5!");
    table.Post();
    table.Close();
    EXPECT_EQ(first.Run("SWE"), "Ett|Tv\xC3\xA5!");
    // Its own form still shows the old text, which no row holds now.
    EXPECT_EQ(second.Run("ENG"), "Tv\xC3\xA5");
}

TEST_P(LookupCache, TwoProcessesSeeEachOthersEditsAtTheirNextRun)
{
    MakeStrings({{"One", "Ett", "Eins"}, {"Two", "Tv\xC3\xA5", "Zwei"}});
    const std::vector<std::string> args{"--database", Db.DatabaseName(), "--table", "STRINGS", "One", "Two", "Cancel"};
    TChildProcess first(kWorkstation, args);
    TChildProcess second(kWorkstation, args);
    for (TChildProcess* station : {&first, &second}) {
        EXPECT_EQ(station->Ask("run\tSWE"), "ok\tEtt\tTv\xC3\xA5\tCancel");
        EXPECT_EQ(station->Ask("run\tENG"), "ok\tOne\tTwo\tCancel");
    }
    EXPECT_EQ(first.Ask("set\tENG\tOne\tSWE\tEtt!"), "ok");
    EXPECT_EQ(second.Ask("run\tSWE"), "ok\tEtt!\tTv\xC3\xA5\tCancel");
    EXPECT_EQ(second.Ask("append\tCancel\tAvbryt\tAbbrechen"), "ok");
    EXPECT_EQ(first.Ask("run\tSWE"), "ok\tEtt!\tTv\xC3\xA5\tAvbryt");
    EXPECT_EQ(second.Ask("run\tENG"), "ok\tOne\tTwo\tCancel");
    EXPECT_EQ(first.End(), 0);
    EXPECT_EQ(second.End(), 0);
}

TEST_P(LookupCache, ATableWhoseChangesCannotBeToldIsReadAfreshByEveryRun)
{
    // Made without the change counter (PostgreSQL), or with its commits in
    // a write-ahead log that leaves the file's counter alone (SQLite).
    MakeTranslationTable(Db, "STRINGS", {"ENG", "SWE"}, {{"One", "Ett"}, {"Two", "Tv\xC3\xA5"}});
    if (!Db.IsPostgres())
        Exec("PRAGMA journal_mode = WAL");
    TWorkstation station = Workstation({"One", "Two"});
    EXPECT_EQ(station.Run("SWE"), "Ett|Tv\xC3\xA5");
    EXPECT_EQ(station.Run("ENG"), "One|Two");
    Exec("UPDATE \"STRINGS\" SET \"SWE\" = 'Ett!' WHERE \"ENG\" = 'One'");
    EXPECT_EQ(station.Run("SWE"), "Ett!|Tv\xC3\xA5");
}

TEST_P(LookupCache, AnotherTableIsReadForItself)
{
    MakeStrings({{"One", "Ett", "Eins"}});
    MakeTranslationTable(Db, "OTHER", {"ENG", "SWE"}, {{"One", "En"}});
    TWorkstation station = Workstation({"One"});
    EXPECT_EQ(station.Run("SWE"), "Ett");
    EXPECT_EQ(station.Run("ENG"), "One");
    station.Dialog->SetTable("OTHER");
    EXPECT_EQ(station.Run("SWE"), "En");
    EXPECT_EQ(station.Run("ENG"), "One");
    station.Dialog->SetTable("STRINGS");
    EXPECT_EQ(station.Run("SWE"), "Ett");
}

INSTANTIATE_TEST_SUITE_P(Both, LookupCache, ::testing::ValuesIn(kEngineKinds),
                         [](const auto& AInfo) { return EngineName(AInfo.param); });

}  // namespace
