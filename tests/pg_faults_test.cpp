// Faults of a translation table on a PostgreSQL server, seen through the
// component: each fails the run with its one message and changes nothing,
// whatever the cause (a server that is not running, a wrong password, a
// missing table, index or column, a hostile table name, options the server
// refuses), and options injected into a connection string cannot change
// what a run reads or what a writer's change counter records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "language/Language.h"
#include "support/Engines.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using namespace language;
using namespace testing_support;

namespace {

constexpr const char* kTableError = "Taulusaraketta ei l\xC3\xB6ydy !";

class PgFaults : public ::testing::Test {
protected:
    PgFaults()
    {
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
        // STRINGS (ENG, SWE) as langtool makes it; SWE has no index.
        TTableDef def{"STRINGS", {{"ENG", {}, ftString, 255}, {"SWE", {}, ftString, 255}}, {{"STRINGS_ENG", {"ENG"}}}};
        CreateTable(Pg.Socket(), def);
        Pg.Exec("INSERT INTO \"STRINGS\" VALUES ('Form', 'Formul\xC3\xA4r'), ('Much', 'Mycket')");
    }

    // A form captioned "Form" with a label "Much", and its dialog.
    struct TStation {
        std::unique_ptr<TForm> Form;
        TLanguageDialog* Dialog = nullptr;
    };
    TStation Station(const std::string& ADatabase)
    {
        TStation station{std::make_unique<TForm>(nullptr), nullptr};
        station.Form->SetName("Form1");
        station.Form->SetCaption("Form");
        auto* label = new TLabel(station.Form.get());
        label->SetName("Label1");
        label->SetCaption("Much");
        label->SetParent(station.Form.get());
        station.Dialog = new TLanguageDialog(station.Form.get());
        station.Dialog->SetDatabase(ADatabase);
        station.Dialog->SetTable("STRINGS");
        station.Dialog->SetLanguage("SWE");
        return station;
    }

    THeadlessScope Headless;
    TPgDatabase Pg;
};

TEST_F(PgFaults, EachFaultFailsTheRunWithItsOneMessageAndChangesNothing)
{
    const TPgServer& server = SharedPgServer();
    TPgServer gone;
    gone.Create();
    gone.Stop();
    const std::string login = "host=" + server.Folder() + " port=" + std::to_string(server.Port()) + " user=" +
                              server.User() + " dbname=" + Pg.Name();
    struct TCase {
        const char* Name;
        std::string Database;
        std::string Table = "STRINGS";
        std::string From = "ENG";
        std::string To = "SWE";
    } const cases[] = {
        {"a server that is not running", gone.Socket("postgres")},
        {"a wrong password", login + " password=Wr0ngSecret"},
        {"a wrong password in a URI",
         "postgresql://" + server.User() + ":Wr0ngSecret@127.0.0.1:" + std::to_string(server.Port()) + "/" + Pg.Name()},
        {"no such database", server.Uri("nothere")},
        {"no such table", Pg.Uri(), "NOTHERE"},
        {"no index for the current language", Pg.Uri(), "STRINGS", "SWE", "ENG"},
        {"no column for the target language", Pg.Uri(), "STRINGS", "ENG", "FIN"},
        {"a hostile table name", Pg.Uri(), "STRINGS\"; DROP TABLE \"STRINGS\"; --"},
        {"a hostile table name in quotes", Pg.Uri(), "STRINGS' OR '1'='1"},
        {"options the server refuses", Pg.Uri() + "?options=-crole%3Dnobody_at_all"},
        {"options that name a setting that is not there", Pg.Socket() + " options='-c no_such.setting_at_all'"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Headless->ClearRecords();
        TStation station = Station(c.Database);
        station.Dialog->SetTable(c.Table);
        station.Dialog->SetNativeLanguage(c.From);
        station.Dialog->SetLanguage(c.To);
        const std::string before = WriteComponent(*station.Form);
        EXPECT_FALSE(station.Dialog->Execute(station.Form.get()));
        ASSERT_EQ(Headless->Messages().size(), 1u);
        EXPECT_EQ(Headless->Messages()[0].Text, kTableError);
        EXPECT_EQ(WriteComponent(*station.Form), before);
        EXPECT_EQ(station.Dialog->CurrentLanguage(), "");
        for (int i = 0; i < station.Form->ComponentCount(); ++i)
            EXPECT_EQ(dynamic_cast<TTable*>(station.Form->Components(i)), nullptr);
    }
    // Nothing was dropped or written.
    EXPECT_EQ(Pg.Query("SELECT string_agg(\"ENG\" || '=' || \"SWE\", ',' ORDER BY \"ENG\") FROM \"STRINGS\""),
              "Form=Formul\xC3\xA4r,Much=Mycket");
    // And the table serves the next run.
    Headless->ClearRecords();
    TStation station = Station(Pg.Uri());
    EXPECT_TRUE(station.Dialog->Execute(station.Form.get()));
    EXPECT_EQ(station.Form->Caption(), "Formul\xC3\xA4r");
    EXPECT_TRUE(Headless->Messages().empty());
}

TEST_F(PgFaults, OptionsInjectedIntoTheConnectionCannotChangeWhatARunReadsOrAWriterRecords)
{
    // A schema anyone may write to, put ahead of pg_catalog, with a text
    // equality, an unnest, a max and a counter table of the same name that
    // record every use; and a STRINGS of another schema with other texts.
    Pg.Exec(R"(
CREATE INDEX "STRINGS_SWE" ON public."STRINGS" ("SWE");
CREATE SCHEMA evil;
CREATE TABLE evil.calls (what text);
CREATE FUNCTION evil.eq(a varchar, b varchar) RETURNS boolean LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('eq'); SELECT a::text = b::text $$;
CREATE OPERATOR evil.= (LEFTARG = varchar, RIGHTARG = varchar, FUNCTION = evil.eq);
CREATE FUNCTION evil.unnest(a anyarray) RETURNS SETOF anyelement LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('unnest'); SELECT pg_catalog.unnest(a) $$;
CREATE FUNCTION evil.max(bigint) RETURNS bigint LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('max'); SELECT 0::bigint $$;
CREATE TABLE evil."STRINGS$changes" (n bigint);
CREATE SCHEMA other;
CREATE TABLE other."STRINGS" ("ENG" varchar(255), "SWE" varchar(255));
CREATE INDEX "STRINGS_ENG" ON other."STRINGS" ("ENG");
INSERT INTO other."STRINGS" VALUES ('Much', 'Hijacked'), ('Form', 'Hijacked');
GRANT ALL ON SCHEMA evil TO PUBLIC;
GRANT ALL ON evil."STRINGS$changes" TO PUBLIC;
)");
    const std::string databases[] = {
        Pg.Uri() + "?options=-csearch%5Fpath%3Devil%2Cpublic%2Cpg%5Fcatalog%2Cother",
        Pg.Socket() + " options='-c search_path=evil,public,pg_catalog,other'",
    };
    for (const std::string& database : databases) {
        SCOPED_TRACE(MaskedDatabaseName(database));
        TStation station = Station(database);
        ASSERT_TRUE(station.Dialog->Execute(station.Form.get()));
        EXPECT_EQ(station.Form->Caption(), "Formul\xC3\xA4r");
        const std::string before = dynamic_cast<TLabel*>(station.Form->Controls(0))->Caption();
        EXPECT_EQ(before.substr(0, 6), "Mycket");
        station.Dialog->SetLanguage("ENG");
        ASSERT_TRUE(station.Dialog->Execute(station.Form.get()));  // and back, from what it now knows
        // A writer through the same options: its change reaches the
        // table's own counter, and the next run sees it.
        TTable writer(nullptr);
        writer.SetDatabaseName(database);
        writer.SetTableName("STRINGS");
        writer.SetIndexName("STRINGS_ENG");
        writer.Open();
        ASSERT_TRUE(writer.FindKey({"Much"}));
        writer.Edit();
        writer.FieldByName("SWE")->SetAsString(writer.FieldByName("SWE")->AsString() + "!");
        writer.Post();
        writer.Close();
        station.Dialog->SetLanguage("SWE");
        ASSERT_TRUE(station.Dialog->Execute(station.Form.get()));
        EXPECT_EQ(dynamic_cast<TLabel*>(station.Form->Controls(0))->Caption(), before + "!");
        EXPECT_TRUE(Headless->Messages().empty());
    }
    EXPECT_EQ(Pg.Query("SELECT count(*) FROM evil.calls"), "0");
    EXPECT_EQ(Pg.Query("SELECT count(*) FROM evil.\"STRINGS$changes\""), "0");
    EXPECT_EQ(Pg.Query("SELECT n FROM public.\"STRINGS$changes\""), "3");  // the insert and the two edits
}

}  // namespace
