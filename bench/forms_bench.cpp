// Users' forms through langtool translate: a description read tolerantly,
// one translation run over it, and the file written back in place.
//
//   forms        generated descriptions of 100 KB, 1 MB and 10 MB, written
//                as the classic designer writes them: panels (some of a
//                class the tool does not know) holding labels, buttons,
//                check boxes, radio groups with their items, edits, images
//                with their picture data and grids with columns; fonts,
//                handlers and properties the tool does not apply; 90% of
//                the texts in a 20,000-row table
//   translate/*  one read + run + write per iteration (langtool's ReadForm,
//                TLanguageDialog::Execute, TTextChanges::Edit); MB/s counts
//                the description's bytes (10^6)
//   ratios       10 MB / 1 MB against its target: at most 11 (linear)
//
// Run: make bench (JSON in build/bench/forms_bench.json), or
//      build/bin/forms_bench [--benchmark_repetitions=5] (the fastest of
//      five of each: on a busy machine)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "Ratios.h"
#include "langtool/FormFiles.h"
#include "language/Language.h"
#include "vcl/widgetset/Headless.h"

namespace {

constexpr int kRows = 20'000;
constexpr long kSizes[] = {100'000, 1'000'000, 10'000'000};

std::string English(int i) { return "phrase " + std::to_string(i); }

// The table and the generated forms, made once per process in a
// temporary folder.
class TFiles {
public:
    TFiles()
    {
        char pattern[] = "/tmp/easier-bench-forms-XXXXXX";
        FFolder = mkdtemp(pattern);
        sqlite3* db = nullptr;
        sqlite3_open((FFolder / "STRINGS.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE STRINGS (ENG CHAR(255), SWE CHAR(255)); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO STRINGS VALUES (?1, ?2)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string eng = English(i), swe = "fras " + std::to_string(i) + " \xC3\xA5\xC3\xA4\xC3\xB6";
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
    ~TFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(FFolder, error);
    }

    std::string Database() const { return FFolder.string() + "/"; }

    // The description of about ABytes bytes, made on first use.
    const std::string& Form(long ABytes)
    {
        std::string& path = FForms[ABytes];
        if (path.empty()) {
            path = (FFolder / ("form" + std::to_string(ABytes) + ".dfm")).string();
            std::ofstream(path, std::ios::binary) << Generate(ABytes);
        }
        return path;
    }

private:
    // A form as the classic designer writes it, of at least ABytes bytes.
    static std::string Generate(long ABytes)
    {
        std::mt19937 random(42);
        const auto phrase = [&] {
            const int n = static_cast<int>(random() % 10 == 0 ? kRows + random() % kRows : random() % kRows);
            return "'" + English(n) + "'";
        };
        std::ostringstream out;
        out << "object frmMain: TfrmMain\n"
               "  Left = 192\n  Top = 114\n  Width = 800\n  Height = 600\n"
               "  Caption = "
            << phrase()
            << "\n"
               "  Color = clBtnFace\n"
               "  Font.Charset = DEFAULT_CHARSET\n  Font.Color = clWindowText\n  Font.Height = -11\n"
               "  Font.Name = 'MS Sans Serif'\n  Font.Style = []\n"
               "  OldCreateOrder = False\n  Position = poScreenCenter\n  OnCreate = FormCreate\n"
               "  PixelsPerInch = 96\n  TextHeight = 13\n";
        for (int n = 0; static_cast<long>(out.tellp()) < ABytes; ++n) {
            // Every third panel is of a class the tool does not have: a
            // container it walks without knowing it.
            out << "  object Panel" << n << ": " << (n % 3 == 2 ? "TRzPanel" : "TPanel") << "\n"
                << "    Left = 8\n    Top = " << 8 + n % 50 * 10 << "\n    Width = 761\n    Height = 121\n"
                << "    BevelOuter = bvNone\n    Caption = " << phrase() << "\n"
                << "    Font.Charset = DEFAULT_CHARSET\n    Font.Color = clNavy\n    Font.Height = -11\n"
                << "    Font.Name = 'Tahoma'\n    Font.Style = [fsBold]\n    ParentFont = False\n"
                << "    TabOrder = " << n << "\n"
                << "    object Label" << n << ": TLabel\n"
                << "      Left = 8\n      Top = 8\n      Width = 64\n      Height = 13\n"
                << "      Caption = " << phrase() << "\n    end\n"
                << "    object Button" << n << ": TButton\n"
                << "      Left = 8\n      Top = 32\n      Width = 75\n      Height = 25\n"
                << "      Hint = " << phrase() << "\n      Caption = " << phrase() << "\n"
                << "      TabOrder = 0\n      OnClick = Button" << n << "Click\n    end\n"
                << "    object CheckBox" << n << ": TCheckBox\n"
                << "      Left = 96\n      Top = 32\n      Width = 97\n      Height = 17\n"
                << "      Caption = " << phrase() << "\n      TabOrder = 1\n    end\n"
                << "    object RadioGroup" << n << ": TRadioGroup\n"
                << "      Left = 200\n      Top = 8\n      Width = 185\n      Height = 105\n"
                << "      Caption = " << phrase() << "\n      Items.Strings = (\n        " << phrase() << "\n        "
                << phrase() << "\n        " << phrase() << ")\n      TabOrder = 2\n    end\n"
                << "    object Edit" << n << ": TEdit\n"
                << "      Left = 96\n      Top = 56\n      Width = 97\n      Height = 21\n"
                << "      TabOrder = 3\n      Text = 'Edit" << n << "'\n    end\n"
                << "    object Image" << n << ": TImage\n"
                << "      Left = 392\n      Top = 8\n      Width = 32\n      Height = 32\n"
                << "      Picture.Data = {\n"
                << "        07544269746D6170F6000000424DF600000000000000760000002800000010000000\n"
                << "        1000000001000400000000008000000000000000000000000000000000000000\n"
                << "        0000000000008000008000000080800080000000800080008080000080808000}\n"
                << "    end\n"
                << "    object Grid" << n << ": TDBGrid\n"
                << "      Left = 432\n      Top = 8\n      Width = 320\n      Height = 105\n"
                << "      TabOrder = 4\n      TitleFont.Charset = DEFAULT_CHARSET\n"
                << "      Columns = <\n"
                << "        item\n          Expanded = False\n          FieldName = 'NAME'\n"
                << "          Title.Caption = " << phrase() << "\n          Width = 120\n          Visible = True\n"
                << "        end\n"
                << "        item\n          Expanded = False\n          FieldName = 'CODE'\n"
                << "          Width = 64\n          Visible = True\n        end>\n"
                << "    end\n"
                << "  end\n";
        }
        out << "end\n";
        return out.str();
    }

    std::filesystem::path FFolder;
    std::map<long, std::string> FForms;
};

TFiles& Files()
{
    static TFiles files;
    return files;
}

// One translate as the tool makes it: the size of the file, and by how
// many bytes the result differs in length (0: nothing was translated).
std::pair<std::size_t, std::ptrdiff_t> TranslateOnce(const std::string& APath)
{
    const langtool::TFormReading reading;  // tolerant, cp1252 for what is not UTF-8
    const langtool::TFormFile file = langtool::ReadForm(APath, reading);
    language::TLanguageDialog dialog(nullptr);
    dialog.SetDatabase(Files().Database());
    dialog.SetTable("STRINGS");
    dialog.SetLanguage("SWE");
    const langtool::TTextChanges changes(*file.Root);
    if (!dialog.Execute(file.Root.get()))
        return {file.Source->Bytes().size(), 0};
    std::ostringstream problems;
    const std::string edited = changes.Edit(file, problems);
    benchmark::DoNotOptimize(edited.data());
    return {file.Source->Bytes().size(),
            static_cast<std::ptrdiff_t>(edited.size()) - static_cast<std::ptrdiff_t>(file.Source->Bytes().size())};
}

void Translate(benchmark::State& AState)
{
    vcl::THeadlessScope headless;
    const std::string& path = Files().Form(AState.range(0));
    std::pair<std::size_t, std::ptrdiff_t> outcome;
    for (auto _ : AState) {
        outcome = TranslateOnce(path);
        // Each translate starts with the memory of the last one given back,
        // as a new langtool process does: a small form must not find its
        // pages already mapped where a large one maps them afresh.
        AState.PauseTiming();
        ::malloc_trim(0);
        AState.ResumeTiming();
    }
    if (outcome.second == 0)
        AState.SkipWithError("the run changed no text");
    AState.counters["bytes"] = static_cast<double>(outcome.first);
    AState.counters["MB/s"] = benchmark::Counter(static_cast<double>(AState.iterations() * outcome.first) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    auto* b = benchmark::RegisterBenchmark("translate", Translate);
    for (long size : kSizes)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond);
    return bench::RunBenchmarks(
        argc, argv, {{"translate/10000000 / translate/1000000 (time)", {"translate/10000000"}, {"translate/1000000"}, 11}});
}
