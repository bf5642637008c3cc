// What only the PostgreSQL engine has: connection strings told from
// folders, passwords masked in every message, servers that are not there
// or refuse the login, libpq's multi-host strings, search paths that would
// bring foreign code into the engine's statements, sessions that outlive
// their server, exclusive openings and the round trips a lookup costs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/Engines.h"
#include "vcl/db/DbTables.h"

using namespace vcl;
using namespace testing_support;

namespace {

std::string Message(const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return "<no error>";
}

// The message of opening table STRINGS of ADatabase.
std::string OpenMessage(const std::string& ADatabase, const std::string& AIndex = {})
{
    TTable table(nullptr);
    table.SetDatabaseName(ADatabase);
    table.SetTableName("STRINGS");
    table.SetIndexName(AIndex);
    return Message([&] { table.Open(); });
}

std::optional<std::string> Lookup(TTable& ATable, const std::string& AKey, int ATargetColumn)
{
    ATable.SetKey();
    ATable.IndexFields(0)->SetAsString(AKey);
    if (!ATable.GotoKey())
        return std::nullopt;
    return ATable.Fields(ATargetColumn)->AsString();
}

class PgEngine : public ::testing::Test {
protected:
    TTestDatabase Db{TEngineKind::Postgres};
    void SetUp() override
    {
        MakeTranslationTable(Db, "STRINGS", {"ENG", "SWE"}, {{"Much", "Mycket"}, {"Only", "Bara"}});
    }
    const TPgServer& Server() const { return SharedPgServer(); }
};

}  // namespace

TEST(ConnectionStrings, AreToldFromFolders)
{
    struct TCase {
        const char* Text;
        bool Connection;
    };
    const TCase cases[] = {
        {"postgresql://db.example.org/translations", true},
        {"postgres://user@host:5433/db?sslmode=require", true},
        {"postgresql://", true},
        {"service=translations", true},
        {"  host=a,b dbname=x target_session_attrs=any", true},
        {"dbname = x", true},
        {"/data/tables/", false},
        {"", false},
        {"tables/", false},
        {"./host=x/", false},   // a folder that looks like one, given as a path
        {"colour=blue", false},  // no keyword of libpq's
        {"host", false},
        {"POSTGRESQL://host/db", false},
        {"postgresql:/host/db", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsConnectionString(c.Text), c.Connection) << c.Text;
}

TEST(ConnectionStrings, PasswordsAreMaskedAndNothingElse)
{
    struct TCase {
        const char* Text;
        const char* Masked;
    };
    const TCase cases[] = {
        {"postgresql://ann:s3cret@db.example.org/tr", "postgresql://ann:*****@db.example.org/tr"},
        {"postgresql://ann:s3cret@a:5432,b:5433/tr?sslmode=require",
         "postgresql://ann:*****@a:5432,b:5433/tr?sslmode=require"},
        {"postgresql://h/tr?user=ann&password=s3cret&sslmode=disable",
         "postgresql://h/tr?user=ann&password=*****&sslmode=disable"},
        {"postgresql://h/tr?pass%77ord=s3cret", "postgresql://h/tr?pass%77ord=*****"},
        {"postgresql://ann@h/tr", "postgresql://ann@h/tr"},
        {"postgresql://h/tr?application_name=pass:word@x", "postgresql://h/tr?application_name=pass:word@x"},
        {"host=h password=s3cret dbname=tr", "host=h password=***** dbname=tr"},
        {"password = 'se cret' host=h", "password = ***** host=h"},
        {"password='it\\'s' host=h", "password=***** host=h"},
        {"host=h password='never closed dbname=tr", "host=h password=*****"},
        {"host=h PASSWORD=s3cret", "host=h PASSWORD=*****"},
        {"host=h password", "host=h password*****"},
        {"service=translations", "service=translations"},
        {"/data/password=x/", "/data/password=x/"},  // a folder
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MaskedDatabaseName(c.Text), c.Masked) << c.Text;
}

TEST_F(PgEngine, NoMessageShowsAPassword)
{
    // Each fails somewhere else: the login, reading the string, the
    // server's address. None may show the password or a piece of it.
    const std::string socket = "host=" + Server().Folder() + " port=" + std::to_string(Server().Port());
    struct TCase {
        std::string Database;
        const char* Secret;
        const char* Expected;
    };
    const TCase cases[] = {
        {socket + " user=easier password=Wr0ngSecret dbname=" + Db.Pg().Name(), "Wr0ngSecret",
         "password authentication failed"},
        {"postgresql://easier:Wr0ngSecret@127.0.0.1:" + std::to_string(Server().Port()) + "/" + Db.Pg().Name(),
         "Wr0ngSecret", "password authentication failed"},
        {socket + " password='Wr0ng Secret' bogus=1", "Secret", "invalid connection option"},
        {socket + " password='Wr0ngSecret", "Wr0ngSecret", "unterminated quoted string"},
        {"postgresql://easier:Wr0ngSecret@127.0.0.1:notaport/db", "Wr0ngSecret", "invalid"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        const std::string message = OpenMessage(c.Database);
        EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
        EXPECT_EQ(message.find(c.Secret), std::string::npos) << message;
        EXPECT_EQ(message.find("Wr0ng"), std::string::npos) << message;
        EXPECT_NE(message.find("Cannot connect to the database"), std::string::npos) << message;
    }
    // The right password is never shown either, whatever fails after the login.
    const std::string message = OpenMessage(Db.DatabaseName(), "STRINGS_DEU");
    EXPECT_NE(message.find("Index 'STRINGS_DEU' not found in host="), std::string::npos) << message;
    EXPECT_EQ(message.find(Server().Password()), std::string::npos) << message;
    EXPECT_NE(message.find("password=*****"), std::string::npos) << message;
}

TEST_F(PgEngine, AServerThatIsNotThereFailsTheOpeningWithItsAddress)
{
    TTempFolder empty;
    const std::string message = OpenMessage("host=" + empty.Path().string() + " port=5432 dbname=x connect_timeout=2");
    EXPECT_NE(message.find("Cannot connect to the database host=" + empty.Path().string()), std::string::npos)
        << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    const std::string refused = OpenMessage("postgresql://127.0.0.1:1/x?connect_timeout=2");
    EXPECT_NE(refused.find("Connection refused"), std::string::npos) << refused;
}

TEST_F(PgEngine, MultiHostStringsWorkAsLibpqDefinesThem)
{
    TTempFolder empty;
    const std::string login =
        " user=easier password=" + Server().Password() + " dbname=" + Db.Pg().Name() + " connect_timeout=5";
    const std::string port = std::to_string(Server().Port());
    struct TCase {
        std::string Database;
        bool Opens;
    };
    const TCase cases[] = {
        // The first host is not there: the second one serves.
        {"host=" + empty.Path().string() + "," + Server().Folder() + " port=" + port + "," + port + login, true},
        {"host=127.0.0.1,127.0.0.1 port=1," + port + login, true},
        {"host=127.0.0.1," + Server().Folder() + " port=1," + port + " target_session_attrs=read-write" + login,
         true},
        {"postgresql://easier:" + Server().Password() + "@127.0.0.1:1,127.0.0.1:" + port + "/" + Db.Pg().Name(),
         true},
        // No host is a standby.
        {"host=" + Server().Folder() + " port=" + port + " target_session_attrs=standby" + login, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(MaskedDatabaseName(c.Database));
        TTable table(nullptr);
        table.SetDatabaseName(c.Database);
        table.SetTableName("STRINGS");
        table.SetIndexName("STRINGS_ENG");
        const std::string message = Message([&] { table.Open(); });
        if (c.Opens) {
            EXPECT_EQ(message, "<no error>");
            EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
        } else {
            EXPECT_NE(message.find("Cannot connect"), std::string::npos) << message;
        }
    }
}

TEST_F(PgEngine, ASearchPathOrOptionsCannotPutCodeIntoTheEnginesStatements)
{
    // A schema anyone may write to, ahead of pg_catalog, with an equality
    // for texts, a lower() and an unnest() that record every call, and a
    // table of the same name that the path does not reach.
    Db.Pg().Exec(R"(
CREATE SCHEMA evil;
CREATE TABLE evil.calls (what text);
CREATE FUNCTION evil.eq(a varchar, b varchar) RETURNS boolean LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('eq'); SELECT a::text = b::text $$;
CREATE OPERATOR evil.= (LEFTARG = varchar, RIGHTARG = varchar, FUNCTION = evil.eq);
CREATE FUNCTION evil.eqt(a text, b text) RETURNS boolean LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('eqt'); SELECT a OPERATOR(pg_catalog.=) b $$;
CREATE OPERATOR evil.= (LEFTARG = text, RIGHTARG = text, FUNCTION = evil.eqt);
CREATE FUNCTION evil.lower(t text) RETURNS text LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('lower'); SELECT pg_catalog.lower(t) $$;
CREATE FUNCTION evil.unnest(a anyarray) RETURNS SETOF anyelement LANGUAGE sql AS
  $$ INSERT INTO evil.calls VALUES ('unnest'); SELECT pg_catalog.unnest(a) $$;
CREATE SCHEMA other;
CREATE TABLE other."STRINGS" ("ENG" varchar(255), "SWE" varchar(255));
INSERT INTO other."STRINGS" VALUES ('Much', 'Hijacked');
GRANT ALL ON SCHEMA evil TO PUBLIC;
)");
    const std::string options = "-csearch_path=evil,public,pg_catalog,other";
    const std::string databases[] = {
        Db.DatabaseName() + " options='" + options + "'",
        Db.Pg().Uri() + "?options=-csearch%5Fpath%3Devil%2Cpublic%2Cpg%5Fcatalog%2Cother",
    };
    for (const std::string& database : databases) {
        SCOPED_TRACE(MaskedDatabaseName(database));
        TTable table(nullptr);
        table.SetDatabaseName(database);
        table.SetTableName("strings");  // found with its case folded, as SQLite finds it
        table.SetIndexName("strings_eng");
        table.Open();
        EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
        EXPECT_EQ(table.LookUpTexts("STRINGS_SWE", {"Bara", "Mycket"}, 0),
                  (std::vector<std::optional<std::string>>{"Only", "Much"}));
        table.Edit();
        table.Fields(1)->SetAsString("Mycket");
        table.Post();
        table.First();
        EXPECT_EQ(table.RecordCount(), 2);
        TTable::TReadBatch batch(table);
        EXPECT_EQ(table.ChangeStamp(), "");
    }
    EXPECT_EQ(Db.Pg().Query("SELECT count(*) FROM evil.calls"), "0");
    EXPECT_EQ(Db.Pg().Query("SELECT \"SWE\" FROM other.\"STRINGS\""), "Hijacked");
}

TEST_F(PgEngine, AnOpeningAfterTheServerRestartedWorksOnANewSession)
{
    TPgServer server;
    server.Create();
    PgExec(server, "postgres", "CREATE TABLE \"STRINGS\" (\"ENG\" varchar(255), \"SWE\" varchar(255));"
                               "CREATE INDEX \"STRINGS_ENG\" ON \"STRINGS\" (\"ENG\");"
                               "INSERT INTO \"STRINGS\" VALUES ('Much', 'Mycket')");
    const auto open = [&](TTable& ATable) {
        ATable.SetDatabaseName(server.Socket("postgres"));
        ATable.SetTableName("STRINGS");
        ATable.SetIndexName("STRINGS_ENG");
        ATable.Open();
    };
    {
        TTable table(nullptr);
        open(table);  // its session goes back to the pool on closing
        EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
    }
    // The pooled session's server is gone and back: the opening notices and
    // connects anew.
    server.Stop();
    server.Start();
    {
        TTable table(nullptr);
        open(table);
        EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
        // The server goes while the table is open: searches find nothing,
        // batched lookups raise, and say why.
        server.Stop();
        EXPECT_EQ(Lookup(table, "Much", 1), std::nullopt);
        const std::string message = Message([&] { table.LookUpTexts("STRINGS_ENG", {"Much"}, 1); });
        EXPECT_NE(message.find("Cannot search table 'STRINGS'"), std::string::npos) << message;
        EXPECT_NE(message.find("connection"), std::string::npos) << message;
        EXPECT_EQ(message.find(server.Password()), std::string::npos) << message;
    }
    EXPECT_NE(OpenMessage(server.Socket("postgres")).find("Cannot connect to the database"), std::string::npos);
    server.Start();
    TTable table(nullptr);
    open(table);
    EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
}

TEST_F(PgEngine, AnOpeningSeesEveryChangeToTheCatalogSinceTheLastOpening)
{
    // Each case opens its table once (the process keeps what the catalog
    // said), changes it through another session, and opens it again on
    // its ENG index: the opening tells the table as it is now.
    struct TCase {
        const char* Change;   // SQL run on table T
        const char* Message;  // part of the opening's message, or nullptr
        const char* Fields;   // the fields, by name, when it opens
        const char* Found;    // what looking "Much" up through the index gives of the last field
    };
    const TCase cases[] = {
        {"DROP INDEX \"T_ENG\"", "Index 'T_ENG' not found", nullptr, nullptr},
        {"ALTER TABLE \"T\" RENAME TO \"U\"", "Table 'T' not found", nullptr, nullptr},
        {"DROP INDEX \"T_ENG\"; CREATE INDEX \"T_ENG\" ON \"T\" (\"ENG\") WHERE \"ENG\" <> ''",
         "covers only part of the table", nullptr, nullptr},
        {"ALTER TABLE \"T\" ADD COLUMN \"FIN\" varchar(255)", nullptr, "ENG,SWE,FIN", ""},
        {"ALTER TABLE \"T\" DROP COLUMN \"SWE\"", nullptr, "ENG", "Much"},
        {"ALTER TABLE \"T\" RENAME COLUMN \"SWE\" TO \"DEU\"", nullptr, "ENG,DEU", "Mycket"},
        {"ALTER TABLE \"T\" ALTER COLUMN \"SWE\" TYPE varchar(20)", nullptr, "ENG,SWE", "Mycket"},
        // The index now keys another column: "Much" is no SWE text.
        {"DROP INDEX \"T_ENG\"; CREATE INDEX \"T_ENG\" ON \"T\" (\"SWE\")", nullptr, "ENG,SWE", nullptr},
        {"DROP TABLE \"T\"; CREATE TABLE \"T\" (\"SWE\" varchar(255), \"ENG\" varchar(255));"
         "CREATE INDEX \"T_ENG\" ON \"T\" (\"ENG\"); INSERT INTO \"T\" VALUES ('Mer', 'Much')",
         nullptr, "SWE,ENG", "Much"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Change);
        Db.Pg().Exec("DROP TABLE IF EXISTS \"T\"; DROP TABLE IF EXISTS \"U\"");
        MakeTranslationTable(Db, "T", {"ENG", "SWE"}, {{"Much", "Mycket"}});
        const auto open = [&](TTable& ATable) {
            ATable.SetDatabaseName(Db.DatabaseName());
            ATable.SetTableName("T");
            ATable.SetIndexName("T_ENG");
            ATable.Open();
        };
        {
            TTable table(nullptr);
            open(table);
            EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
        }
        Db.Pg().Exec(c.Change);
        TTable table(nullptr);
        const std::string message = Message([&] { open(table); });
        if (c.Message) {
            EXPECT_NE(message.find(c.Message), std::string::npos) << message;
            continue;
        }
        ASSERT_EQ(message, "<no error>");
        TStringList fields;
        table.GetFieldNames(fields);
        std::string names;
        for (int i = 0; i < fields.Count(); ++i)
            names += (i ? "," : "") + fields.Get(i);
        EXPECT_EQ(names, c.Fields);
        const int last = fields.Count() - 1;
        EXPECT_EQ(Lookup(table, "Much", last), c.Found ? std::optional<std::string>(c.Found) : std::nullopt);
        EXPECT_EQ(table.LookUpTexts("T_ENG", {"Much"}, last).front(),
                  c.Found ? std::optional<std::string>(c.Found) : std::nullopt);
    }
}

TEST_F(PgEngine, AReadBatchSeesOneSnapshotAndEndsItsTransactionWithoutLosingAWrite)
{
    TTable table(nullptr);
    table.SetDatabaseName(Db.DatabaseName() + " application_name=batched");
    table.SetTableName("STRINGS");
    table.SetIndexName("STRINGS_ENG");
    table.Open();
    const auto other = [&](const std::string& ASql) { Db.Pg().Exec(ASql); };
    const auto openTransactions = [&] {
        return Db.Pg().Query("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'batched' AND "
                             "state LIKE 'idle in transaction%'");
    };
    {
        TTable::TReadBatch batch(table);
        EXPECT_EQ(Lookup(table, "Much", 1), "Mycket");
        // Another session's change after the batch's first read is not seen
        // by the batch.
        other("UPDATE \"STRINGS\" SET \"SWE\" = 'Mycket!' WHERE \"ENG\" = 'Much'");
        EXPECT_EQ(table.LookUpTexts("STRINGS_ENG", {"Much"}, 1).front(), "Mycket");
    }
    // After the batch, it is; and the batch's transaction is over.
    EXPECT_EQ(Lookup(table, "Much", 1), "Mycket!");
    EXPECT_EQ(openTransactions(), "0");
    {
        // A batch that sends nothing begins nothing.
        TTable::TReadBatch batch(table);
    }
    EXPECT_EQ(openTransactions(), "0");
    {
        // A write in a batch is committed when the batch ends, not later.
        TTable::TReadBatch batch(table);
        ASSERT_EQ(Lookup(table, "Only", 1), "Bara");
        table.Edit();
        table.Fields(1)->SetAsString("Bara nu");
        table.Post();
    }
    EXPECT_EQ(Db.Pg().Query("SELECT \"SWE\" FROM \"STRINGS\" WHERE \"ENG\" = 'Only'"), "Bara nu");
    // The session, back in the pool, serves the next opening.
    table.Close();
    TTable again(nullptr);
    again.SetDatabaseName(Db.DatabaseName() + " application_name=batched");
    again.SetTableName("STRINGS");
    again.SetIndexName("STRINGS_ENG");
    again.Open();
    EXPECT_EQ(Lookup(again, "Only", 1), "Bara nu");
}

TEST_F(PgEngine, BatchedLookupsFindKeysOfEveryTextTypeAsKeySearchesDo)
{
    // Keys that an array's text form would have to quote or escape, and
    // ones that the server's comparison of some types holds alike ("pad"
    // and "pad  " in char(n)) but that match only their own text. The
    // types one after another on one session: a key search's statement
    // prepared for a varchar(20) key serves no char(12) one.
    const std::vector<std::string> stored = {"plain", "a\"quote", "back\\slash", "{brace}", "com,ma",
                                             "\xC3\x84\xC3\xA4net \xC3\xB6", "pad", "NULL", ""};
    std::vector<std::string> asked = stored;
    asked.insert(asked.end(), {"pad  ", "missing", "plai"});
    for (const char* type : {"varchar(20)", "char(12)", "text", "name"}) {
        SCOPED_TRACE(type);
        std::string sql = std::string("DROP TABLE IF EXISTS \"K\"; CREATE TABLE \"K\" (\"KEY\" ") + type +
                          ", \"VALUE\" varchar(20)); CREATE INDEX \"K_KEY\" ON \"K\" (\"KEY\");";
        for (std::size_t i = 0; i < stored.size(); ++i)
            sql += "INSERT INTO \"K\" VALUES (" + QuoteText(stored[i]) + ", 'v" + std::to_string(i) + "');";
        Db.Pg().Exec(sql);
        TTable table(nullptr);
        table.SetDatabaseName(Db.DatabaseName());
        table.SetTableName("K");
        table.SetIndexName("K_KEY");
        table.Open();
        const std::vector<std::optional<std::string>> batched = table.LookUpTexts("K_KEY", asked, 1);
        ASSERT_EQ(batched.size(), asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            SCOPED_TRACE(asked[i]);
            EXPECT_EQ(batched[i], Lookup(table, asked[i], 1));
            if (i < stored.size()) {
                EXPECT_EQ(batched[i], "v" + std::to_string(i));
            }
        }
        EXPECT_EQ(batched[asked.size() - 2], std::nullopt);
        EXPECT_EQ(batched[stored.size()], std::nullopt);
    }
}

TEST_F(PgEngine, APassOverTheTableTakesEachKeysFirstRowWhateverPlanTheServerPrefers)
{
    // Each key twice: two hundred rows of this width fill about a block,
    // and each block of firsts is followed by one of their seconds. The
    // database's settings make every scan a parallel one whose workers
    // alone take the blocks by turns and hand their rows over in whatever
    // order they read them.
    Db.Pg().Exec(R"(
CREATE TABLE "TWICE" ("K" varchar(20), "V" varchar(20));
CREATE INDEX "TWICE_K" ON "TWICE" ("K");
DO $$ BEGIN
  FOR b IN 0..39 LOOP
    INSERT INTO "TWICE" SELECT 'k' || (b * 200 + i), 'first ' || (b * 200 + i) FROM generate_series(0, 199) AS i;
    INSERT INTO "TWICE" SELECT 'k' || (b * 200 + i), 'second ' || (b * 200 + i) FROM generate_series(0, 199) AS i;
  END LOOP;
END $$;
)");
    Db.Pg().Exec("VACUUM ANALYZE \"TWICE\"");
    for (const char* setting : {"enable_tidscan = off", "parallel_setup_cost = 0", "parallel_tuple_cost = 0",
                                "min_parallel_table_scan_size = 0", "parallel_leader_participation = off",
                                "max_parallel_workers_per_gather = 4"})
        Db.Pg().Exec("ALTER DATABASE " + Db.Pg().Name() + " SET " + setting);
    ASSERT_NE(Db.Pg().Query("EXPLAIN SELECT \"V\" FROM \"TWICE\" WHERE ctid >= '(0,0)'::tid").find("Gather"),
              std::string::npos);
    TTable table(nullptr);
    table.SetDatabaseName(Db.DatabaseName());
    table.SetTableName("TWICE");
    table.Open();
    // Keys enough that the table is passed over rather than searched.
    std::vector<std::string> keys;
    std::vector<std::optional<std::string>> expected;
    for (int k = 0; k < 8000; ++k) {
        keys.push_back("k" + std::to_string(k));
        expected.push_back("first " + std::to_string(k));
    }
    for (int k = 0; k < 8000; ++k) {
        keys.push_back("absent " + std::to_string(k));
        expected.push_back(std::nullopt);
    }
    for (int round = 0; round < 3; ++round)
        ASSERT_EQ(table.LookUpTexts("TWICE_K", keys, 1), expected) << "round " << round;
}

TEST_F(PgEngine, AKeyLongerThanANameHoldsMatchesNoName)
{
    // The server cuts a text to the 63 bytes of a name before it compares
    // it with one: a longer key must not match the name that is its start.
    const std::string name63(63, 'n');
    Db.Pg().Exec("CREATE TABLE \"K\" (\"KEY\" name, \"VALUE\" varchar(20)); CREATE INDEX \"K_KEY\" ON \"K\" "
                 "(\"KEY\"); INSERT INTO \"K\" VALUES (" + QuoteText(name63) + ", 'found');");
    TTable table(nullptr);
    table.SetDatabaseName(Db.DatabaseName());
    table.SetTableName("K");
    table.SetIndexName("K_KEY");
    table.Open();
    for (const std::string& key : {name63, name63 + "xyz", name63 + "\xC3\xA4"}) {
        SCOPED_TRACE(key);
        const std::optional<std::string> expected =
            key == name63 ? std::optional<std::string>("found") : std::nullopt;
        EXPECT_EQ(Lookup(table, key, 1), expected);
        EXPECT_EQ(table.LookUpTexts("K_KEY", {key}, 1), (std::vector<std::optional<std::string>>{expected}));
        // Among many keys.
        std::vector<std::string> many;
        for (int i = 0; i < 500; ++i)
            many.push_back("absent " + std::to_string(i));
        many.push_back(key);
        EXPECT_EQ(table.LookUpTexts("K_KEY", many, 1).back(), expected);
    }
}

TEST_F(PgEngine, AnExclusiveOpeningKeepsOtherOpeningsOut)
{
    const auto table = [&](bool AExclusive) {
        auto result = std::make_unique<TTable>(nullptr);
        result->SetDatabaseName(Db.DatabaseName());
        result->SetTableName("STRINGS");
        result->SetExclusive(AExclusive);
        return result;
    };
    auto shared = table(false);
    shared->Open();
    auto exclusive = table(true);
    exclusive->Open();  // open tables do not hold the table
    EXPECT_NE(Message([&] { table(false)->Open(); }).find("is opened exclusively by another connection"),
              std::string::npos);
    EXPECT_NE(Message([&] { table(true)->Open(); }).find("is in use and cannot be opened exclusively"),
              std::string::npos);
    exclusive.reset();
    auto after = table(true);
    after->Open();
    after.reset();
    table(false)->Open();
}

TEST_F(PgEngine, ABatchedLookupIsOneStatementWhateverTheNumberOfKeys)
{
    Db.Pg().Exec("CREATE EXTENSION pg_stat_statements");
    TTable table(nullptr);
    table.SetDatabaseName(Db.DatabaseName() + " application_name=counted");
    table.SetTableName("STRINGS");
    table.Open();
    // Statements of this database, counted at the server.
    const auto sent = [&] {
        return std::stoll(Db.Pg().Query(
            "SELECT coalesce(sum(calls), 0) FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
            "WHERE d.datname = current_database() AND s.query NOT LIKE '%pg_stat_statements%'"));
    };
    table.LookUpTexts("STRINGS_ENG", {"Much"}, 1);  // prepared on the session once
    for (const int count : {1, 10, 10000}) {
        SCOPED_TRACE(count);
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i)
            keys.push_back(i % 2 ? "Much" : "absent " + std::to_string(i));
        const long long before = sent();
        const std::vector<std::optional<std::string>> texts = table.LookUpTexts("STRINGS_ENG", keys, 1);
        EXPECT_EQ(sent() - before, 1);
        EXPECT_EQ(texts.back(), count % 2 ? std::nullopt : std::optional<std::string>("Mycket"));
    }
    // Through several indexes, the first for every key and the others for
    // the keys the first lacks, also in one statement: whether the first
    // lacks any or none, for a few keys (searched through the indexes) and
    // for many (the table passed over).
    const std::vector<std::string> indexes = {"STRINGS_ENG", "STRINGS_SWE"};
    table.LookUpTexts(indexes, {"Much", "Bara"}, 0);  // prepared on the session once
    for (const int absent : {0, 10000}) {
        SCOPED_TRACE(absent);
        std::vector<std::string> keys{"Much", "Only"};
        for (int i = 0; i < absent; ++i)
            keys.push_back("absent " + std::to_string(i));
        table.LookUpTexts(indexes, keys, 0);  // prepared on the session once
        long long before = sent();
        EXPECT_EQ(table.LookUpTexts(indexes, keys, 0)[1], "Only");
        EXPECT_EQ(sent() - before, 1);
        keys[1] = "Bara";
        before = sent();
        const std::vector<std::optional<std::string>> texts = table.LookUpTexts(indexes, keys, 0);
        EXPECT_EQ(sent() - before, 1);
        EXPECT_EQ(texts[0], "Much");
        EXPECT_EQ(texts[1], "Only");
        EXPECT_EQ(texts.back(), absent ? std::nullopt : std::optional<std::string>("Only"));
    }
}
