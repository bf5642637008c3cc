// Translation runs against a PostgreSQL table, counted and cut off at the
// server: the statements a run sends do not grow with its form, and a
// server that goes away while a run looks its texts up fails the run with
// its one message and nothing changed, the next run working once the
// server is back.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "language/Language.h"
#include "support/Engines.h"
#include "support/Picker.h"
#include "vcl/Framework.h"
#include "vcl/controls/ExtCtrls.h"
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

// STRINGS (ENG, SWE, DEU, each indexed) made as langtool makes tables,
// with its change counter: "Text i" is "Text i sv" for i < kRows, and
// "Wort i" stands in DEU only.
constexpr int kRows = 2000;

void MakeStrings(const std::string& ADatabase, const std::function<void(const std::string&)>& AExec)
{
    TTableDef def{"STRINGS", {}, {}};
    for (const char* code : {"ENG", "SWE", "DEU"}) {
        def.Fields.push_back({code, {}, ftString, 255});
        def.Indexes.push_back({std::string("STRINGS_") + code, {code}});
    }
    CreateTable(ADatabase, def);
    AExec("INSERT INTO \"STRINGS\" SELECT 'Text ' || i, 'Text ' || i || ' sv', 'Wort ' || i "
          "FROM generate_series(0, " + std::to_string(kRows - 1) + ") AS i");
}

// A form of ALabels labels and a radio group whose buttons read its items'
// outcomes: of every 20 texts, 18 in ENG, one only in DEU, one nowhere.
std::unique_ptr<TForm> MakeForm(int ALabels)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("Text 1");
    for (int i = 0; i < ALabels; ++i) {
        auto* label = new TLabel(form.get());
        const int n = i % kRows;
        label->SetCaption(i % 20 == 7 ? "Wort " + std::to_string(n) : i % 20 == 13 ? "Missing " + std::to_string(i)
                                                                                   : "Text " + std::to_string(n));
        label->SetParent(form.get());
    }
    auto* group = new TRadioGroup(form.get());
    group->Items()->Add("Text 3");
    group->Items()->Add("Text 4");
    group->SetParent(form.get());
    return form;
}

class PgRuns : public ::testing::Test {
protected:
    PgRuns()
    {
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
    }

    THeadlessScope Headless;
};

TEST_F(PgRuns, TheStatementsARunSendsDoNotGrowWithItsForm)
{
    TTestDatabase db(TEngineKind::Postgres);
    MakeStrings(db.DatabaseName(), [&](const std::string& ASql) { db.Exec("STRINGS", ASql); });
    db.Pg().Exec("CREATE EXTENSION pg_stat_statements");
    // Statements of this database, counted at the server.
    const auto sent = [&] {
        return std::stoll(db.Pg().Query(
            "SELECT coalesce(sum(calls), 0) FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
            "WHERE d.datname = current_database() AND s.query NOT LIKE '%pg_stat_statements%'"));
    };
    // With the picker too: it counts each language's share of the texts.
    bool picker = false;
    Headless->ModalResponder = PickLanguage("SWE");
    const auto run = [&](int ALabels) {
        std::unique_ptr<TForm> form = MakeForm(ALabels);
        auto* dialog = new TLanguageDialog(form.get());  // a component of its own: nothing known yet
        dialog->SetDatabase(db.DatabaseName());
        dialog->SetTable("STRINGS");
        dialog->SetLanguage(picker ? "ENG" : "SWE");
        dialog->SetShowDialog(picker);
        const long long before = sent();
        EXPECT_TRUE(dialog->Execute(form.get()));
        const long long statements = sent() - before;
        // The run did its work: a text of each kind.
        EXPECT_EQ(dynamic_cast<TLabel*>(form->Controls(0))->Caption(), "Text 0 sv");
        EXPECT_EQ(dynamic_cast<TLabel*>(form->Controls(7))->Caption(), "Text 7 sv");  // found in DEU
        EXPECT_EQ(dynamic_cast<TLabel*>(form->Controls(13))->Caption(), "Missing 13");
        return statements;
    };
    for (const bool withPicker : {false, true}) {
        SCOPED_TRACE(withPicker ? "with the picker" : "without");
        picker = withPicker;
        run(20);  // the session's statements are prepared once
        std::vector<long long> counts;
        for (const int labels : {20, 200, 2000, 10000})
            counts.push_back(run(labels));
        EXPECT_EQ(counts, std::vector<long long>(counts.size(), counts.front()));
        // Opening, the read transaction and its stamp, one lookup per
        // language searched (ENG, then SWE and DEU), for the texts and again
        // for the buttons; the picker's shares, one per column, and its own
        // three texts, each other language's column opened for them.
        EXPECT_LE(counts.front(), withPicker ? 40 : 12);
        RecordProperty(withPicker ? "statements_per_run_with_picker" : "statements_per_run",
                       std::to_string(counts.front()));
    }
    EXPECT_TRUE(Headless->Messages().empty());
}

TEST_F(PgRuns, ARepeatedRunOverAnUnchangedTableSendsNoLookup)
{
    TTestDatabase db(TEngineKind::Postgres);
    MakeStrings(db.DatabaseName(), [&](const std::string& ASql) { db.Exec("STRINGS", ASql); });
    db.Pg().Exec("CREATE EXTENSION pg_stat_statements");
    // The statements that read the table's rows, the opening's first row
    // aside: lookups, by searches or by a pass.
    const auto lookups = [&] {
        return std::stoll(db.Pg().Query("SELECT coalesce(sum(calls), 0) FROM pg_stat_statements s "
                                        "JOIN pg_database d ON d.oid = s.dbid WHERE d.datname = current_database() "
                                        "AND s.query LIKE '%.\"STRINGS\"%' AND s.query NOT LIKE '%LIMIT%' "
                                        "AND s.query NOT LIKE '%pg_stat_statements%'"));
    };
    std::unique_ptr<TForm> form = MakeForm(500);
    auto* dialog = new TLanguageDialog(form.get());
    dialog->SetDatabase(db.DatabaseName());
    dialog->SetTable("STRINGS");
    const auto run = [&](const char* ALanguage) {
        dialog->SetLanguage(ALanguage);
        const long long before = lookups();
        EXPECT_TRUE(dialog->Execute(form.get()));
        return lookups() - before;
    };
    // There and back twice: the texts of DEU come back in ENG ("Wort 7",
    // "Text 7 sv", "Text 7"), which the second round trip looks up once.
    EXPECT_GT(run("SWE"), 0);
    EXPECT_GT(run("ENG"), 0);
    EXPECT_EQ(dynamic_cast<TLabel*>(form->Controls(7))->Caption(), "Text 7");
    run("SWE");
    run("ENG");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run("SWE"), 0);
        EXPECT_EQ(run("ENG"), 0);
    }
    // Another session's change: read again, and seen.
    db.Exec("STRINGS", "UPDATE \"STRINGS\" SET \"SWE\" = 'Text 7 sv!' WHERE \"ENG\" = 'Text 7'");
    EXPECT_GT(run("SWE"), 0);
    EXPECT_EQ(dynamic_cast<TLabel*>(form->Controls(7))->Caption(), "Text 7 sv!");
    EXPECT_TRUE(Headless->Messages().empty());
}

// A session of the test's own that keeps STRINGS locked, so that a run's
// lookup waits at the server.
class TLocker {
public:
    explicit TLocker(const std::string& AConnection) : FConn(PQconnectdb(AConnection.c_str()))
    {
        if (PQstatus(FConn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(FConn));
    }
    ~TLocker() { PQfinish(FConn); }
    TLocker(const TLocker&) = delete;
    TLocker& operator=(const TLocker&) = delete;

    void Lock()
    {
        PQclear(PQexec(FConn, "BEGIN"));
        PGresult* result = PQexec(FConn, "LOCK TABLE \"STRINGS\" IN ACCESS EXCLUSIVE MODE");
        const bool locked = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!locked)
            throw std::runtime_error(PQerrorMessage(FConn));
    }

private:
    PGconn* FConn;
};

TEST_F(PgRuns, AServerGoneWhileARunLooksUpChangesNothingAndTheNextRunWorks)
{
    TPgServer server;
    server.Create();
    const std::string database = server.Socket("postgres") + " application_name=cut_off";
    MakeStrings(database, [&](const std::string& ASql) { PgExec(server, "postgres", ASql); });
    std::unique_ptr<TForm> form = MakeForm(40);
    auto* dialog = new TLanguageDialog(form.get());
    dialog->SetDatabase(database);
    dialog->SetTable("STRINGS");
    dialog->SetLanguage("SWE");
    dialog->SetShowDialog(true);
    // While the picker is open another session locks the table; once the
    // run's lookup waits for it, the server stops.
    TLocker locker(server.Socket("postgres"));
    std::thread stopper;
    Headless->ModalResponder = [&](TCustomForm& APicker) {
        CheckLanguage(APicker, "SWE");
        locker.Lock();
        stopper = std::thread([&] {
            for (int i = 0; i < 3000; ++i) {
                const std::string waiting = PgQuery(
                    server, "postgres",
                    "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'cut_off' "
                    "AND wait_event_type = 'Lock'");
                if (waiting != "0")
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            server.Stop();
        });
        return mrOk;
    };
    const std::string before = WriteComponent(*form);
    EXPECT_FALSE(dialog->Execute(form.get()));
    stopper.join();
    ASSERT_EQ(Headless->Messages().size(), 1u);
    EXPECT_EQ(Headless->Messages()[0].Text, kTableError);
    EXPECT_EQ(WriteComponent(*form), before);
    EXPECT_EQ(dialog->CurrentLanguage(), "");  // the texts are still English
    EXPECT_EQ(form->FindComponent("STRINGS"), nullptr);

    // Back again: the next run works, on a new session.
    server.Start();
    Headless->ClearRecords();
    dialog->SetShowDialog(false);
    EXPECT_TRUE(dialog->Execute(form.get()));
    EXPECT_TRUE(Headless->Messages().empty());
    EXPECT_EQ(form->Caption(), "Text 1 sv");
    EXPECT_EQ(dynamic_cast<TLabel*>(form->Controls(7))->Caption(), "Text 7 sv");
    EXPECT_EQ(dialog->CurrentLanguage(), "SWE");
}

}  // namespace
