// Text lookup: the table layer's key search against its peers.
//
//   data        translation tables of 1,000 / 100,000 / 1,000,000 rows,
//               made once per run in a temporary folder, with a .qm and a .mo
//               of the same phrases; 90% of the queries are present
//   lookup/*    one lookup per iteration: TTable (SetKey, IndexFields(0),
//               GotoKey, Fields(1)), a raw prepared sqlite3 statement in one
//               read transaction (with SQLite's default page cache, and with
//               one as large as the file), std::unordered_map, QTranslator,
//               dgettext
//   open/*      one opening: TTable on its index, and the raw equivalent
//   run/*       translation runs (Execute) over a form of labels captioned
//               with the queries: a component's first run (nothing known
//               yet), and its repeated runs (answered from what earlier runs
//               looked up); against SQLite, and against a PostgreSQL server
//               on the loopback interface that the benchmark starts itself;
//               the statements a run sends, counted at the server
//   ratios      printed at the end against the layer's targets
//
// Run: make bench (JSON in build/bench/lookup_bench.json), or
//      build/bin/lookup_bench [--benchmark_filter=lookup/ttable]
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef EASIER_BENCH_QT
#include <QString>
#include <QTranslator>
#endif

#include "Ratios.h"
#include "language/Language.h"
#include "support/PgServer.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DbTables.h"
#include "vcl/widgetset/Headless.h"

namespace {

constexpr int kSizes[] = {1'000, 100'000, 1'000'000};
constexpr std::size_t kQueries = 4096;  // a power of two
constexpr const char* kLanguages[] = {"ENG", "SWE", "FIN", "DEU", "FRA"};

// ---------------------------------------------------------------------------
// Phrases

const char* const kWords[5][16] = {
    {"quiet", "river", "under", "green", "window", "stone", "letter", "open", "small", "morning", "bright", "house",
     "along", "winter", "table", "voice"},
    {"tyst", "flod", "under", "grön", "fönster", "sten", "brev", "öppen", "liten", "morgon", "ljus", "hus", "längs",
     "vinter", "bord", "röst"},
    {"hiljainen", "joki", "alla", "vihreä", "ikkuna", "kivi", "kirje", "auki", "pieni", "aamu", "kirkas", "talo",
     "pitkin", "talvi", "pöytä", "ääni"},
    {"still", "Fluss", "unter", "grün", "Fenster", "Stein", "Brief", "offen", "klein", "Morgen", "hell", "Haus",
     "entlang", "Winter", "Tisch", "Stimme"},
    {"calme", "rivière", "sous", "vert", "fenêtre", "pierre", "lettre", "ouvert", "petit", "matin", "clair", "maison",
     "le long", "hiver", "table", "voix"},
};

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Phrase ARow in language ALanguage: two to four words and a number that
// makes it unique.
std::string Phrase(int ALanguage, std::uint64_t ARow)
{
    std::uint64_t h = Mix(ARow);
    const int words = 2 + static_cast<int>(h % 3);
    std::string text;
    for (int w = 0; w < words; ++w) {
        h >>= 4;
        if (w)
            text += ' ';
        text += kWords[ALanguage][h & 15];
    }
    text += ' ';
    text += std::to_string(ARow);
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Data, made once per size

namespace {

struct TData {
    std::filesystem::path Dir;  // holds STRINGS.db, strings.qm, <lang>/LC_MESSAGES/<domain>.mo
    std::string Domain;
    std::vector<std::string> Eng, Swe;
    std::vector<std::string> Queries;
};

std::filesystem::path RunFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "easier-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Check(bool AOk, const std::string& AWhat)
{
    if (!AOk) {
        std::fprintf(stderr, "lookup_bench: %s\n", AWhat.c_str());
        std::exit(1);
    }
}

void Exec(sqlite3* ADb, const char* ASql)
{
    char* error = nullptr;
    Check(sqlite3_exec(ADb, ASql, nullptr, nullptr, &error) == SQLITE_OK, error ? error : ASql);
}

void MakeTable(const TData& AData, int ARows)
{
    sqlite3* db = nullptr;
    const std::string path = (AData.Dir / "STRINGS.db").string();
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "cannot create " + path);
    Exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;"
             "CREATE TABLE STRINGS (ENG CHAR(255), SWE CHAR(255), FIN CHAR(255), DEU CHAR(255), FRA CHAR(255))");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO STRINGS VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
    for (int row = 0; row < ARows; ++row) {
        for (int l = 0; l < 5; ++l) {
            const std::string text = l == 0 ? AData.Eng[row] : l == 1 ? AData.Swe[row] : Phrase(l, row);
            sqlite3_bind_text(insert, l + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    for (const char* language : kLanguages)
        Exec(db, ("CREATE INDEX STRINGS_" + std::string(language) + " ON STRINGS (" + language + ")").c_str());
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

std::string Xml(const std::string& AText)
{
    std::string out;
    for (char c : AText) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Po(const std::string& AText)
{
    std::string out = "\"";
    for (char c : AText) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

int Run(const std::string& ACommand)
{
    const int rc = std::system(ACommand.c_str());
    Check(rc == 0, "failed: " + ACommand);
    return rc;
}

void MakeQm(const TData& AData)
{
#ifdef EASIER_BENCH_QT
    const auto ts = AData.Dir / "strings.ts";
    {
        std::ofstream out(ts);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
               "<TS version=\"2.1\" language=\"sv_SE\" sourcelanguage=\"en_GB\">\n<context>\n<name>STRINGS</name>\n";
        for (std::size_t i = 0; i < AData.Eng.size(); ++i)
            out << "<message><source>" << Xml(AData.Eng[i]) << "</source><translation>" << Xml(AData.Swe[i])
                << "</translation></message>\n";
        out << "</context>\n</TS>\n";
    }
    Run(std::string(EASIER_LRELEASE) + " -silent '" + ts.string() + "' -qm '" + (AData.Dir / "strings.qm").string() +
        "'");
#else
    (void)AData;
#endif
}

void MakeMo(const TData& AData)
{
    const auto po = AData.Dir / "strings.po";
    {
        std::ofstream out(po);
        out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        for (std::size_t i = 0; i < AData.Eng.size(); ++i)
            out << "msgid " << Po(AData.Eng[i]) << "\nmsgstr " << Po(AData.Swe[i]) << "\n\n";
    }
    const auto folder = AData.Dir / "sv" / "LC_MESSAGES";
    std::filesystem::create_directories(folder);
    Run(std::string(EASIER_MSGFMT) + " -o '" + (folder / (AData.Domain + ".mo")).string() + "' '" + po.string() + "'");
    bindtextdomain(AData.Domain.c_str(), AData.Dir.c_str());
    bind_textdomain_codeset(AData.Domain.c_str(), "UTF-8");
}

const TData& Data(int ARows)
{
    static std::map<int, std::unique_ptr<TData>> made;
    auto& slot = made[ARows];
    if (slot)
        return *slot;
    slot = std::make_unique<TData>();
    TData& data = *slot;
    data.Dir = RunFolder() / std::to_string(ARows);
    data.Domain = "easier_bench_" + std::to_string(ARows);
    std::filesystem::create_directories(data.Dir);
    data.Eng.reserve(ARows);
    data.Swe.reserve(ARows);
    for (int row = 0; row < ARows; ++row) {
        data.Eng.push_back(Phrase(0, row));
        data.Swe.push_back(Phrase(1, row));
    }
    std::mt19937_64 random(42);
    for (std::size_t q = 0; q < kQueries; ++q) {
        if (random() % 10 == 0)
            data.Queries.push_back(Phrase(0, static_cast<std::uint64_t>(ARows) + q));  // absent
        else
            data.Queries.push_back(data.Eng[random() % static_cast<std::uint64_t>(ARows)]);
    }
    std::fprintf(stderr, "lookup_bench: making the %d-row tables in %s\n", ARows, data.Dir.c_str());
    MakeTable(data, ARows);
    MakeQm(data);
    MakeMo(data);
    return data;
}

void Finish(benchmark::State& AState, std::int64_t AFound)
{
    AState.counters["found"] = benchmark::Counter(static_cast<double>(AFound) / static_cast<double>(AState.iterations()));
}

// ---------------------------------------------------------------------------
// Lookups

void LookupTTable(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    vcl::TTable table(nullptr);
    table.SetDatabaseName(data.Dir.string() + "/");
    table.SetTableName("STRINGS");
    table.SetIndexName("STRINGS_ENG");
    table.Open();
    vcl::TTable::TReadBatch batch(table);
    vcl::TField* key = table.IndexFields(0);
    vcl::TField* target = table.Fields(1);
    std::int64_t found = 0;
    std::size_t i = 0;
    for (auto _ : AState) {
        table.SetKey();
        key->SetAsString(data.Queries[i++ & (kQueries - 1)]);
        if (table.GotoKey()) {
            std::string text = target->AsString();
            benchmark::DoNotOptimize(text);
            ++found;
        }
    }
    Finish(AState, found);
}

// The plain way: one prepared statement, one read transaction. With
// ACacheAll the page cache holds the whole file, as the table layer's does.
void LookupRaw(benchmark::State& AState, bool ACacheAll)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2((data.Dir / "STRINGS.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (ACacheAll) {
        const auto kib = std::filesystem::file_size(data.Dir / "STRINGS.db") / 1024 + 64;
        sqlite3_exec(db, ("PRAGMA cache_size = -" + std::to_string(kib)).c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT SWE FROM STRINGS WHERE ENG = ?1", -1, &stmt, nullptr) == SQLITE_OK,
          sqlite3_errmsg(db));
    std::int64_t found = 0;
    std::size_t i = 0;
    for (auto _ : AState) {
        const std::string& query = data.Queries[i++ & (kQueries - 1)];
        sqlite3_bind_text(stmt, 1, query.data(), static_cast<int>(query.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            benchmark::DoNotOptimize(text);
            ++found;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Finish(AState, found);
}

void LookupRawSqlite(benchmark::State& AState) { LookupRaw(AState, false); }
void LookupRawSqliteCached(benchmark::State& AState) { LookupRaw(AState, true); }

void LookupUnorderedMap(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    std::unordered_map<std::string, std::string> map;
    map.reserve(data.Eng.size());
    for (std::size_t r = 0; r < data.Eng.size(); ++r)
        map.emplace(data.Eng[r], data.Swe[r]);
    std::int64_t found = 0;
    std::size_t i = 0;
    for (auto _ : AState) {
        auto it = map.find(data.Queries[i++ & (kQueries - 1)]);
        if (it != map.end()) {
            std::string text = it->second;
            benchmark::DoNotOptimize(text);
            ++found;
        }
    }
    Finish(AState, found);
}

#ifdef EASIER_BENCH_QT
void LookupQTranslator(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    QTranslator translator;
    Check(translator.load(QString::fromStdString((data.Dir / "strings.qm").string())), "cannot load the .qm");
    std::int64_t found = 0;
    std::size_t i = 0;
    for (auto _ : AState) {
        const QString text = translator.translate("STRINGS", data.Queries[i++ & (kQueries - 1)].c_str());
        if (!text.isEmpty()) {
            std::string utf8 = text.toStdString();
            benchmark::DoNotOptimize(utf8);
            ++found;
        }
    }
    Finish(AState, found);
}
#endif

void LookupGettext(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    std::int64_t found = 0;
    std::size_t i = 0;
    for (auto _ : AState) {
        const char* query = data.Queries[i++ & (kQueries - 1)].c_str();
        const char* text = dgettext(data.Domain.c_str(), query);
        if (text != query) {
            std::string copy(text);
            benchmark::DoNotOptimize(copy);
            ++found;
        }
    }
    Finish(AState, found);
}

// ---------------------------------------------------------------------------
// Openings

void OpenTTable(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    const std::string folder = data.Dir.string() + "/";
    for (auto _ : AState) {
        vcl::TTable table(nullptr);
        table.SetDatabaseName(folder);
        table.SetTableName("STRINGS");
        table.SetIndexName("STRINGS_ENG");
        table.Open();
        benchmark::DoNotOptimize(table.IndexFields(0));
    }
}

void OpenRawSqlite(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    const std::string path = (data.Dir / "STRINGS.db").string();
    for (auto _ : AState) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT SWE FROM STRINGS WHERE ENG = ?1", -1, &stmt, nullptr);
        benchmark::DoNotOptimize(stmt);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}

// ---------------------------------------------------------------------------
// Runs

// The PostgreSQL server of this run, started at the first need, with the
// tables of each size in a database of their own.
class TPgTables {
public:
    static TPgTables& Get()
    {
        static TPgTables tables;
        return tables;
    }
    // The loopback connection string to the table of ARows rows.
    std::string Database(int ARows)
    {
        const std::string name = "bench_" + std::to_string(ARows);
        if (FMade.insert(ARows).second) {
            std::fprintf(stderr, "lookup_bench: copying the %d-row table to the server\n", ARows);
            testing_support::PgExec(FServer, "postgres", "CREATE DATABASE " + name);
            testing_support::PgExec(FServer, name, "CREATE EXTENSION pg_stat_statements");
            vcl::TTableDef def{"STRINGS", {}, {}};
            for (const char* language : kLanguages) {
                def.Fields.push_back({language, {}, vcl::ftString, 255});
                def.Indexes.push_back({std::string("STRINGS_") + language, {language}});
            }
            vcl::CreateTable(FServer.Socket(name), def);
            Copy(FServer.Socket(name), Data(ARows), ARows);
            testing_support::PgExec(FServer, name, "VACUUM ANALYZE \"STRINGS\"");
        }
        return FServer.Tcp(name);
    }
    // The statements sent to the database of ARows rows so far.
    long long Statements(int ARows)
    {
        return std::stoll(testing_support::PgQuery(
            FServer, "bench_" + std::to_string(ARows),
            "SELECT coalesce(sum(calls), 0) FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
            "WHERE d.datname = current_database() AND s.query NOT LIKE '%pg_stat_statements%'"));
    }

private:
    TPgTables() { FServer.Create(); }

    static void Copy(const std::string& AConnection, const TData& AData, int ARows)
    {
        PGconn* conn = PQconnectdb(AConnection.c_str());
        Check(PQstatus(conn) == CONNECTION_OK, PQerrorMessage(conn));
        PQclear(PQexec(conn, "COPY \"STRINGS\" FROM STDIN"));
        std::string chunk;
        for (int row = 0; row < ARows; ++row) {
            for (int l = 0; l < 5; ++l) {
                chunk += l == 0 ? AData.Eng[static_cast<std::size_t>(row)]
                         : l == 1 ? AData.Swe[static_cast<std::size_t>(row)]
                                  : Phrase(l, static_cast<std::uint64_t>(row));
                chunk += l < 4 ? '\t' : '\n';
            }
            if (chunk.size() > 1 << 16 || row == ARows - 1) {
                PQputCopyData(conn, chunk.data(), static_cast<int>(chunk.size()));
                chunk.clear();
            }
        }
        PQputCopyEnd(conn, nullptr);
        PGresult* result = PQgetResult(conn);
        Check(PQresultStatus(result) == PGRES_COMMAND_OK, PQresultErrorMessage(result));
        PQclear(result);
        PQfinish(conn);
    }

    testing_support::TPgServer FServer;
    std::set<int> FMade;
};

// A form of ATexts labels captioned with the queries from the first on:
// nine in ten in the table's ENG column, one in ten in none (AAllPresent:
// every one in ENG).
std::unique_ptr<vcl::TForm> LabelForm(const TData& AData, int ATexts, bool AAllPresent)
{
    auto form = std::make_unique<vcl::TForm>(nullptr);
    for (int i = 0; i < ATexts; ++i) {
        auto* label = new vcl::TLabel(form.get());
        const std::string& query = AData.Queries[static_cast<std::size_t>(i) & (kQueries - 1)];
        label->SetCaption(AAllPresent ? AData.Eng[static_cast<std::size_t>(i) % AData.Eng.size()] : query);
        label->SetParent(form.get());
    }
    return form;
}

// Runs over a form of ATexts labels against ADatabase, into SWE and back
// into ENG by turns. AFirst: each run by a component of its own, which
// knows nothing yet; else by one component, whose runs after the first two
// are answered from what they looked up.
void Runs(benchmark::State& AState, const std::string& ADatabase, const TData& AData, int ATexts, bool AFirst,
          bool AAllPresent = false)
{
    vcl::THeadlessScope headless;
    vcl::RegisterFrameworkClasses();
    const std::unique_ptr<vcl::TForm> form = LabelForm(AData, ATexts, AAllPresent);
    const auto component = [&](const std::string& AFrom) {
        auto dialog = std::make_unique<language::TLanguageDialog>(nullptr);
        dialog->SetDatabase(ADatabase);
        dialog->SetTable("STRINGS");
        dialog->SetNativeLanguage(AFrom);
        return dialog;
    };
    std::unique_ptr<language::TLanguageDialog> dialog = component("ENG");
    bool english = true;
    const auto run = [&] {
        if (AFirst)
            dialog = component(english ? "ENG" : "SWE");
        english = !english;
        dialog->SetLanguage(english ? "ENG" : "SWE");
        return dialog->Execute(form.get());
    };
    if (!AFirst && !(run() && run()))
        AState.SkipWithError("the run failed");
    for (auto _ : AState)
        if (!run()) {
            AState.SkipWithError("the run failed");
            break;
        }
    AState.counters["texts"] = ATexts;
}

constexpr int kRunTexts = 1'000;

void RunFirst(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    Runs(AState, data.Dir.string() + "/", data, kRunTexts, true);
}

void RunFirstAllPresent(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    Runs(AState, data.Dir.string() + "/", data, kRunTexts, true, true);
}

void RunRepeated(benchmark::State& AState)
{
    const TData& data = Data(static_cast<int>(AState.range(0)));
    Runs(AState, data.Dir.string() + "/", data, kRunTexts, false);
}

void RunFirstPg(benchmark::State& AState)
{
    const int rows = static_cast<int>(AState.range(0));
    Runs(AState, TPgTables::Get().Database(rows), Data(rows), kRunTexts, true);
}

void RunRepeatedPg(benchmark::State& AState)
{
    const int rows = static_cast<int>(AState.range(0));
    Runs(AState, TPgTables::Get().Database(rows), Data(rows), kRunTexts, false);
}

// First runs of forms of AState.range(0) texts against the 100,000-row
// table on the server; "statements" counts what each sends.
void RunStatementsPg(benchmark::State& AState)
{
    constexpr int kRows = 100'000;
    TPgTables& tables = TPgTables::Get();
    const std::string database = tables.Database(kRows);
    const long long before = tables.Statements(kRows);
    Runs(AState, database, Data(kRows), static_cast<int>(AState.range(0)), true);
    // The count's own query is one statement.
    AState.counters["statements"] =
        static_cast<double>(tables.Statements(kRows) - before - 1) / static_cast<double>(AState.iterations());
}

}  // namespace

int main(int argc, char** argv)
{
    // gettext translates only outside the C locale; the catalogue is "sv".
    setenv("LANGUAGE", "sv", 1);
    std::setlocale(LC_ALL, "C.UTF-8");

    const auto add = [](const char* AName, void (*AFunction)(benchmark::State&)) {
        auto* b = benchmark::RegisterBenchmark(AName, AFunction);
        for (int rows : kSizes)
            b->Arg(rows);
        b->Unit(benchmark::kNanosecond);
    };
    add("lookup/ttable", LookupTTable);
    add("lookup/raw_sqlite", LookupRawSqlite);
    add("lookup/raw_sqlite_cached", LookupRawSqliteCached);
    add("lookup/unordered_map", LookupUnorderedMap);
#ifdef EASIER_BENCH_QT
    add("lookup/qtranslator", LookupQTranslator);
#endif
    add("lookup/gettext", LookupGettext);
    add("open/ttable", OpenTTable);
    add("open/raw_sqlite", OpenRawSqlite);
    const auto addRuns = [](const char* AName, void (*AFunction)(benchmark::State&), std::vector<int> ASizes) {
        auto* b = benchmark::RegisterBenchmark(AName, AFunction);
        for (int size : ASizes)
            b->Arg(size);
        b->Unit(benchmark::kMicrosecond);
    };
    addRuns("run/first", RunFirst, {1'000, 100'000, 1'000'000});
    addRuns("run/first_all_present", RunFirstAllPresent, {1'000, 100'000, 1'000'000});
    addRuns("run/repeated", RunRepeated, {1'000, 100'000, 1'000'000});
    addRuns("run/pg/first", RunFirstPg, {1'000, 100'000});
    addRuns("run/pg/repeated", RunRepeatedPg, {1'000, 100'000});
    addRuns("run/pg/statements", RunStatementsPg, {10, 100, 1'000, 10'000});

    // Against the layer's targets; against a raw statement with the same
    // page cache for information.
    std::vector<bench::TRatio> ratios;
    const auto ratio = [&](const std::string& ATop, const std::string& ABottom, double ATarget) {
        ratios.push_back({ATop + " / " + ABottom, {ATop}, {ABottom}, ATarget});
    };
    for (int rows : kSizes)
        ratio("lookup/ttable/" + std::to_string(rows), "lookup/raw_sqlite/" + std::to_string(rows), 1.3);
    ratio("lookup/ttable/1000000", "lookup/ttable/1000", 3.0);
    for (int rows : kSizes)
        ratio("lookup/ttable/" + std::to_string(rows), "lookup/raw_sqlite_cached/" + std::to_string(rows), 0);
    // SQLite's own growth from 1,000 to 1,000,000 rows with the page cache
    // the table layer gives it: the deeper trees' pages that miss the CPU's
    // caches. The layer adds about the same time to each search at every
    // size, so its own ratio stays just below this one.
    ratio("lookup/raw_sqlite_cached/1000000", "lookup/raw_sqlite_cached/1000", 0);
    ratio("open/ttable/1000000", "open/ttable/1000", 2.0);
    // Runs, per text, against the peers: a first run at most as dear as
    // QTranslator's lookup at 1,000 rows and 1.5 times a raw lookup in one
    // transaction at 1,000,000; repeated runs at most as dear as
    // QTranslator at every size; a run against the server at most three
    // times one against the file; statements per run the same for 10 texts
    // as for 10,000.
    const auto perText = [&](const std::string& ATop, const std::string& ABottom, double ATarget) {
        ratios.push_back({"per text, " + ATop + " / " + ABottom, {ATop, "", "texts"}, {ABottom}, ATarget});
    };
#ifdef EASIER_BENCH_QT
    perText("run/first/1000", "lookup/qtranslator/1000", 1.0);
#endif
    perText("run/first/1000000", "lookup/raw_sqlite/1000000", 1.5);
#ifdef EASIER_BENCH_QT
    for (int rows : kSizes)
        perText("run/repeated/" + std::to_string(rows), "lookup/qtranslator/" + std::to_string(rows), 1.0);
#endif
    for (int rows : kSizes)
        perText("run/first/" + std::to_string(rows), "lookup/ttable/" + std::to_string(rows), 1.5);
    for (int rows : kSizes)
        ratio("run/first/" + std::to_string(rows), "run/first_all_present/" + std::to_string(rows), 0);
    for (int rows : {1'000, 100'000}) {
        ratio("run/pg/first/" + std::to_string(rows), "run/first/" + std::to_string(rows), 3.0);
        ratio("run/pg/repeated/" + std::to_string(rows), "run/repeated/" + std::to_string(rows), 0);
    }
    ratios.push_back({"statements per run, 10,000 texts / 10 texts", {"run/pg/statements/10000", "statements"},
                      {"run/pg/statements/10", "statements"}, 1.0});
    const int status = bench::RunBenchmarks(argc, argv, ratios);
    std::error_code error;
    std::filesystem::remove_all(RunFolder(), error);
    return status;
}
