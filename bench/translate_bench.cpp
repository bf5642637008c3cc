// Translation runs: Execute over generated forms against a 100,000-row
// table, next to the bare lookup it is made of.
//
//   lookup/bare          one lookup through the table layer (SetKey,
//                        IndexFields(0), GotoKey, Fields(1)) in one read
//                        transaction: the floor a run's texts stand on
//   execute/<controls>   one Execute over a form of that many controls of
//                        every kind, by a component whose earlier runs
//                        looked the same texts up (answered from them);
//                        items/s counts the texts looked up
//   execute/first/<controls>  the same run by a component of its own, which
//                        knows nothing yet: every text looked up, the one in
//                        ten that no column holds searched for in the other
//                        language's column too
//   execute/first_all_present/<controls>  the same with every text in the
//                        table: what the missing tenth costs
//   read/<controls>      every control's Caption and Hint read once through
//                        the tree of the same form, nothing looked up or
//                        written: what a walk over a form of that size
//                        costs at least (the 100,000-control form is far
//                        larger than the caches, the 1,000-control one is
//                        not)
//   ratios               printed at the end against the run's targets:
//                        per text at most 1.3x the bare lookup, and a first
//                        run with 10% missing at most 1.5x; 100,000
//                        controls at most 110x the time of 1,000; the same
//                        for the reads alone, for information
//
// Run: make bench (JSON in build/bench/translate_bench.json), or
//      build/bin/translate_bench [--benchmark_filter=execute]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Ratios.h"
#include "language/Language.h"
#include "vcl/Framework.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"
#include "vcl/db/DbTables.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace {

constexpr int kRows = 100'000;

// Phrase i of the table: "phrase i" in English, "fras i" in Swedish. Texts
// with i >= kRows are absent.
std::string English(int i) { return "phrase " + std::to_string(i); }

// The table, made once per process in a temporary folder.
struct TTableFiles {
    std::filesystem::path Folder;

    TTableFiles()
    {
        char pattern[] = "/tmp/easier-bench-XXXXXX";
        Folder = mkdtemp(pattern);
        sqlite3* db = nullptr;
        sqlite3_open((Folder / "STRINGS.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE STRINGS (ENG CHAR(255), SWE CHAR(255)); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO STRINGS VALUES (?1, ?2)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string eng = English(i), swe = "fras " + std::to_string(i);
            sqlite3_bind_text(insert, 1, eng.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, swe.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db,
                     "COMMIT; CREATE INDEX STRINGS_ENG ON STRINGS (ENG); CREATE INDEX STRINGS_SWE ON STRINGS (SWE)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~TTableFiles() { std::filesystem::remove_all(Folder); }

    std::string DatabaseName() const { return Folder.string() + "/"; }
};

const TTableFiles& Files()
{
    static const TTableFiles files;
    return files;
}

// The texts a form uses: 90% present, 10% absent (AAllPresent: none),
// spread over the table.
class TPhrases {
public:
    explicit TPhrases(bool AAllPresent = false) : FRandom(42), FAllPresent(AAllPresent) {}
    std::string Next()
    {
        const bool absent = FRandom() % 10 == 0 && !FAllPresent;
        const int n = static_cast<int>(absent ? kRows + FRandom() % kRows : FRandom() % kRows);
        return English(n);
    }

private:
    std::mt19937 FRandom;
    bool FAllPresent;
};

// A form of AControls controls, cycling through every kind the rules know,
// each with its texts; ATexts receives the number of texts a run looks up.
std::unique_ptr<TForm> MakeForm(int AControls, long& ATexts, bool AAllPresent = false)
{
    auto form = std::make_unique<TForm>(nullptr);
    TPhrases phrases(AAllPresent);
    ATexts = 2;  // the form's caption and hint
    form->SetCaption(phrases.Next());
    form->SetHint(phrases.Next());

    // One data set for the grids: three persistent fields.
    auto* table = new TTable(form.get());
    auto* source = new TDataSource(form.get());
    source->SetDataSet(table);
    for (int i = 0; i < 3; ++i) {
        auto* field = new TStringField(form.get());
        field->SetFieldName("FIELD" + std::to_string(i));
        field->SetDataSet(table);
    }

    TWinControl* parent = form.get();
    const auto captionAndHint = [&](TControl* AControl) {
        AControl->SetCaption(phrases.Next());
        AControl->SetHint(phrases.Next());
        ATexts += 2;
    };
    const auto fill = [&](TStrings& AList, int ACount) {
        for (int i = 0; i < ACount; ++i)
            AList.Add(phrases.Next());
        ATexts += ACount;
    };
    for (int i = 0; i < AControls; ++i) {
        TControl* control = nullptr;
        switch (i % 14) {
        case 0: control = new TLabel(form.get()); control->SetCaption(phrases.Next()); ++ATexts; break;
        case 1: control = new TPanel(form.get()); captionAndHint(control); break;
        case 2: control = new TButton(form.get()); captionAndHint(control); break;
        case 3: control = new TBitBtn(form.get()); captionAndHint(control); break;
        case 4: control = new TRadioButton(form.get()); captionAndHint(control); break;
        case 5: control = new TCheckBox(form.get()); captionAndHint(control); break;
        case 6: control = new TDBCheckBox(form.get()); captionAndHint(control); break;
        case 7: control = new TGroupBox(form.get()); captionAndHint(control); break;
        case 8: {
            auto* header = new THeader(form.get());
            header->SetHint(phrases.Next());
            ++ATexts;
            fill(*header->Sections(), 3);
            control = header;
            break;
        }
        case 9: {
            auto* group = new TRadioGroup(form.get());
            captionAndHint(group);
            fill(*group->Items(), 3);
            ATexts += 3;  // its buttons' captions are looked up again
            control = group;
            break;
        }
        case 10: {
            auto* tabs = new TTabSet(form.get());
            tabs->SetHint(phrases.Next());
            ++ATexts;
            fill(*tabs->Tabs(), 3);
            control = tabs;
            break;
        }
        case 11: {
            auto* notebook = new TTabbedNotebook(form.get());
            notebook->SetHint(phrases.Next());
            ++ATexts;
            fill(*notebook->Pages(), 2);
            control = notebook;
            break;
        }
        case 12: {
            auto* navigator = new TDBNavigator(form.get());
            navigator->SetHint(phrases.Next());
            TStringList hints;
            for (int k = 0; k < 4; ++k)
                hints.Add(phrases.Next());
            navigator->SetHints(&hints);
            ATexts += 5;
            control = navigator;
            break;
        }
        case 13: {
            auto* grid = new TDBGrid(form.get());
            grid->SetDataSource(source);
            ATexts += 3;
            control = grid;
            break;
        }
        }
        control->SetParent(parent);
        // Containers every so often, so the walk goes deep as well as wide.
        if (auto* panel = dynamic_cast<TPanel*>(control); panel && i % 70 == 1)
            parent = panel;
        else if (i % 700 == 0)
            parent = form.get();
    }
    return form;
}

void BareLookup(benchmark::State& AState)
{
    TTable table(nullptr);
    table.SetDatabaseName(Files().DatabaseName());
    table.SetTableName("STRINGS");
    table.SetIndexName("STRINGS_ENG");
    table.SetActive(true);
    std::vector<std::string> keys;
    TPhrases phrases;
    for (int i = 0; i < 4096; ++i)
        keys.push_back(phrases.Next());
    TTable::TReadBatch batch(table);
    std::size_t i = 0;
    std::string text;
    for (auto _ : AState) {
        table.SetKey();
        table.IndexFields(0)->SetAsString(keys[i++ & 4095]);
        if (table.GotoKey())
            text = table.Fields(1)->AsString();
        benchmark::DoNotOptimize(text);
    }
    AState.SetItemsProcessed(AState.iterations());
}

// The sum of the lengths of every Caption and Hint under AControl.
std::size_t ReadTexts(const TWinControl& AControl)
{
    std::size_t length = 0;
    for (int i = 0, n = AControl.ControlCount(); i < n; ++i) {
        const TControl* control = AControl.Controls(i);
        length += control->Caption().size() + control->Hint().size();
        if (const auto* windowed = dynamic_cast<const TWinControl*>(control))
            length += ReadTexts(*windowed);
    }
    return length;
}

void Read(benchmark::State& AState)
{
    THeadlessScope headless;
    RegisterFrameworkClasses();
    long texts = 0;
    auto form = MakeForm(static_cast<int>(AState.range(0)), texts);
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadTexts(*form));
}

void Execute(benchmark::State& AState)
{
    THeadlessScope headless;
    RegisterFrameworkClasses();
    long texts = 0;
    auto form = MakeForm(static_cast<int>(AState.range(0)), texts);
    auto* dialog = new language::TLanguageDialog(form.get());
    dialog->SetDatabase(Files().DatabaseName());
    dialog->SetTable("STRINGS");
    dialog->SetLanguage("SWE");
    // The first run turns the English texts Swedish; every run measured
    // then relabels each Swedish text to itself through the SWE index, with
    // the same texts present and absent, from what the second (the first
    // from SWE) looked up.
    if (!dialog->Execute(form.get()) || !dialog->Execute(form.get()))
        AState.SkipWithError("the run failed");
    for (auto _ : AState)
        benchmark::DoNotOptimize(dialog->Execute(form.get()));
    AState.SetItemsProcessed(AState.iterations() * texts);
    AState.counters["texts"] = static_cast<double>(texts);
}

// Each run by a component of its own, from the language the form is in
// into the other: nothing is known from earlier runs.
void ExecuteFirst(benchmark::State& AState, bool AAllPresent)
{
    THeadlessScope headless;
    RegisterFrameworkClasses();
    long texts = 0;
    auto form = MakeForm(static_cast<int>(AState.range(0)), texts, AAllPresent);
    bool english = true;
    for (auto _ : AState) {
        language::TLanguageDialog dialog(nullptr);
        dialog.SetDatabase(Files().DatabaseName());
        dialog.SetTable("STRINGS");
        dialog.SetNativeLanguage(english ? "ENG" : "SWE");
        english = !english;
        dialog.SetLanguage(english ? "ENG" : "SWE");
        if (!dialog.Execute(form.get())) {
            AState.SkipWithError("the run failed");
            break;
        }
    }
    AState.SetItemsProcessed(AState.iterations() * texts);
    AState.counters["texts"] = static_cast<double>(texts);
}

void ExecuteFirstMissing(benchmark::State& AState) { ExecuteFirst(AState, false); }
void ExecuteFirstAllPresent(benchmark::State& AState) { ExecuteFirst(AState, true); }

BENCHMARK(BareLookup)->Name("lookup/bare");
BENCHMARK(ExecuteFirstMissing)->Name("execute/first")->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExecuteFirstAllPresent)
    ->Name("execute/first_all_present")
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Execute)->Name("execute")->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Name("read")->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<bench::TRatio> ratios;
    for (const char* size : {"1000", "10000", "100000"})
        ratios.push_back({std::string("per text, execute/") + size + " / lookup/bare",
                          {std::string("execute/") + size, "", "texts"}, {"lookup/bare"}, 1.3});
    ratios.push_back({"execute/100000 / execute/1000", {"execute/100000"}, {"execute/1000"}, 110});
    ratios.push_back({"read/100000 / read/1000", {"read/100000"}, {"read/1000"}, 0});
    // A first run, 10% of its texts in no column (each then looked for in
    // the other language's too), against the bare lookup; and what the
    // missing tenth adds to a run that finds every text.
    for (const char* size : {"1000", "10000"}) {
        ratios.push_back({std::string("per text, execute/first/") + size + " / lookup/bare",
                          {std::string("execute/first/") + size, "", "texts"}, {"lookup/bare"}, 1.5});
        ratios.push_back({std::string("execute/first/") + size + " / execute/first_all_present/" + size,
                          {std::string("execute/first/") + size}, {std::string("execute/first_all_present/") + size},
                          0});
    }
    return bench::RunBenchmarks(argc, argv, ratios);
}
