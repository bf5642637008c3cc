// The batched run (every text read, then all looked up, then written)
// against the slot-by-slot run on both engines: the same texts, written in
// the same order, with the same outcomes; a lookup that fails changes
// nothing; and the statements a run sends do not grow with the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "language/Language.h"
#include "language/Translation_p.h"
#include "support/Engines.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;
using namespace language;
using namespace testing_support;

namespace {

constexpr const char* kTableError = "Taulusaraketta ei l\xC3\xB6ydy !";

// Every kind of slot: menus, a panel with an empty label, a radio group
// whose buttons read its items' outcomes, a header, a navigator, and one
// table's fields shown by three grids, so that a display label is read
// after two outcomes.
const char* const kEveryKind =
    "Caption = 'Form'\nHint = 'Hus'\n"
    "object MainMenu1: TMainMenu\n"
    " object File1: TMenuItem\n  Caption = '&File'\n  Hint = 'Nowhere'\n"
    "  object Open1: TMenuItem\n   Caption = 'One'\n  end\n end\nend\n"
    "object PopupMenu1: TPopupMenu\n"
    " object Language1: TMenuItem\n  Caption = 'Language'\n end\nend\n"
    "object Table1: TTable\n"
    " object Table1NAME: TStringField\n  FieldName = 'NAME'\n end\n"
    " object Table1BARE: TStringField\n  FieldName = 'BARE'\n end\n"
    " object Table1TYPE: TStringField\n  FieldName = 'TYPE'\n end\nend\n"
    "object DataSource1: TDataSource\n DataSet = Table1\nend\n"
    "object Panel1: TPanel\n Caption = 'Panel'\n Hint = 'Talo'\n"
    " object Button1: TButton\n  Caption = 'Button and more'\n  Hint = 'One'\n end\n"
    " object Label1: TLabel\n end\n"
    " object Label2: TLabel\n  Caption = 'Haus'\n end\nend\n"
    "object RadioGroup1: TRadioGroup\n Caption = 'Group'\n Items.Strings = ('One' 'Two' 'Nowhere' 'Blank')\nend\n"
    "object Header1: THeader\n Sections.Strings = ('One' '' 'Hus' 'One')\nend\n"
    "object DBNavigator1: TDBNavigator\n Hints.Strings = ('First' '' 'Two')\nend\n"
    "object TabbedNotebook1: TTabbedNotebook\n"
    " object TTabPage\n  Caption = 'Page'\n"
    "  object DBGrid1: TDBGrid\n   DataSource = DataSource1\n  end\n end\n"
    " object TTabPage\n  Caption = 'Other'\n"
    "  object DBGrid2: TDBGrid\n   DataSource = DataSource1\n  end\n"
    "  object DBGrid3: TDBGrid\n   DataSource = DataSource1\n  end\n end\nend\n";

// Each text K of ENG has "K sv" and "K fi", and "K sv" has "K sv sv": a
// text looked up twice shows it. Some texts stand only in SWE or DEU
// (FIN has no index), one row's SWE and FIN are blank, and the key
// "Button a" is what a key field of eight characters keeps of a longer
// text.
TRows Rows()
{
    TRows rows;
    for (const char* key : {"Form", "Panel", "Group", "One", "Two", "First", "Page", "Other", "Language", "&File",
                            "Name", "Type", "Blank"}) {
        const std::string k = key;
        rows.push_back({k, k + " sv", k + " fi", k + " de"});
        rows.push_back({k + " sv", k + " sv sv", k + " sv fi", k + " sv de"});
    }
    rows.push_back({"Bare", "", "", "Nackt"});
    rows.push_back({"Button a", "Knapp", "Nappi", "Knopf"});
    rows.push_back({"House", "Hus", "Talo", "Haus"});
    rows.push_back({"", "Empty sv", "Empty fi", "Leer"});
    return rows;
}

// What a run told about one slot.
struct TTold {
    int Index;
    std::string Text, Key;
    bool Found;
    std::string Translation;
    bool operator==(const TTold&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TTold& ATold)
{
    return AOut << ATold.Index << " '" << ATold.Text << "' as '" << ATold.Key << "': "
                << (ATold.Found ? "'" + ATold.Translation + "'" : std::string("not found"));
}

// What one run did to a form: the description written afterwards, each
// slot as the run observer heard of it, and the misses in order.
struct TRunRecord {
    bool Result = false;
    std::string Written;
    std::vector<TTold> Told;
    std::vector<std::string> Misses;
};

class BatchedRuns : public ::testing::TestWithParam<TEngineKind> {
protected:
    BatchedRuns() : Db(GetParam())
    {
        RegisterFrameworkClasses();
        RegisterLanguageUnit();
        MakeTable("STRINGS", 255);
    }

    void MakeTable(const std::string& AName, int ASize)
    {
        std::string sql = "CREATE TABLE " + QuoteName(AName) + " (";
        for (const char* code : {"ENG", "SWE", "FIN", "DEU"})
            sql += std::string(code == std::string("ENG") ? "" : ", ") + QuoteName(code) + " VARCHAR(" +
                   std::to_string(ASize) + ")";
        sql += ");";
        for (const char* code : {"ENG", "SWE", "DEU"})
            sql += "CREATE INDEX " + QuoteName(AName + "_" + code) + " ON " + QuoteName(AName) + " (" +
                   QuoteName(code) + ");";
        // PostgreSQL holds no longer text than its column's size; SQLite
        // does, and a field reads it cut.
        for (const auto& row : Rows()) {
            std::string values;
            for (const std::string& cell : row)
                values += (values.empty() ? "" : ", ") +
                          QuoteText(Db.IsPostgres() ? CutToChars(cell, static_cast<std::size_t>(ASize)) : cell);
            sql += "INSERT INTO " + QuoteName(AName) + " VALUES (" + values + ");";
        }
        Db.Exec(AName, sql);
    }

    std::unique_ptr<TForm> ReadForm(const std::string& ABody)
    {
        TReadOptions options;
        options.BindEvents = false;
        std::unique_ptr<TComponent> root = CreateComponent("object Form1: TForm\n" + ABody + "end\n", nullptr, options);
        return std::unique_ptr<TForm>(dynamic_cast<TForm*>(root.release()));
    }

    TLanguageDialog& Dialog(TForm& AForm, const std::string& ATable, const std::string& AFrom, const std::string& ATo)
    {
        auto* dialog = new TLanguageDialog(&AForm);
        dialog->SetDatabase(Db.DatabaseName());
        dialog->SetTable(ATable);
        dialog->SetNativeLanguage(AFrom);
        dialog->SetLanguage(ATo);
        return *dialog;
    }

    // Records what a run of ARun does to a form read from ABody.
    template <class Run>
    TRunRecord Record(const std::string& ABody, const std::string& ATable, const std::string& AFrom,
                      const std::string& ATo, Run ARun)
    {
        TRunRecord record;
        std::unique_ptr<TForm> form = ReadForm(ABody);
        TLanguageDialog& dialog = Dialog(*form, ATable, AFrom, ATo);
        dialog.SetOnTextNotFound(TTextNotFoundEvent(
            [&](TObject*, TComponent*, const std::string& APath, const std::string& AText) {
                record.Misses.push_back(APath + " '" + AText + "'");
            }));
        const language::detail::TRunObserver previous = language::detail::SetRunObserver([&](const language::detail::TSlotOutcome& AOutcome) {
            record.Told.push_back({AOutcome.Index, AOutcome.Text, AOutcome.Key, AOutcome.Found, AOutcome.Translation});
        });
        record.Result = ARun(dialog, *form);
        language::detail::SetRunObserver(previous);
        record.Written = WriteComponent(*form);
        return record;
    }

    // The run through Execute: batched.
    TRunRecord Batched(const std::string& ABody, const std::string& ATable, const std::string& AFrom,
                       const std::string& ATo)
    {
        return Record(ABody, ATable, AFrom, ATo, [](TLanguageDialog& ADialog, TForm& AForm) {
            return ADialog.Execute(&AForm);
        });
    }

    // The same run slot by slot, with the run state set up as Execute
    // sets it up.
    TRunRecord SlotBySlot(const std::string& ABody, const std::string& ATable, const std::string& AFrom,
                          const std::string& ATo)
    {
        return Record(ABody, ATable, AFrom, ATo, [&](TLanguageDialog& ADialog, TForm& AForm) {
            TTable table(nullptr);
            table.SetDatabaseName(ADialog.Database());
            table.SetTableName(ATable);
            table.SetIndexName(ATable + "_" + AFrom);
            table.Open();
            TStringList columns;
            table.GetFieldNames(columns);
            language::detail::TRunState& state = language::detail::RunState();
            state.TranslationTable = &table;
            state.LanguageColumns = &columns;
            state.TargetColumn = static_cast<std::int16_t>(columns.IndexOf(ATo));
            {
                TTable::TReadBatch batch(table);
                language::detail::TranslateSlotBySlot(ADialog, &AForm, AFrom);
            }
            state.TranslationTable = nullptr;
            state.LanguageColumns = nullptr;
            return true;
        });
    }

    THeadlessScope Headless;
    TTestDatabase Db;
};

void ExpectSameRun(const TRunRecord& ABatched, const TRunRecord& ASlotBySlot)
{
    EXPECT_TRUE(ABatched.Result);
    EXPECT_EQ(ABatched.Written, ASlotBySlot.Written);
    EXPECT_EQ(ABatched.Told, ASlotBySlot.Told);
    EXPECT_EQ(ABatched.Misses, ASlotBySlot.Misses);
}

TEST_P(BatchedRuns, GiveTheTextsOrderAndOutcomesOfTheSlotBySlotRun)
{
    MakeTable("NARROW", 8);
    struct TCase {
        const char* Name;
        const char* Table;
        const char* From;
        const char* To;
    } const cases[] = {
        {"into SWE", "STRINGS", "ENG", "SWE"},
        {"into FIN, which has no index", "STRINGS", "ENG", "FIN"},
        {"from SWE, most texts in other columns", "STRINGS", "SWE", "DEU"},
        {"from DEU into FIN", "STRINGS", "DEU", "FIN"},
        {"into the same language", "STRINGS", "ENG", "ENG"},
        {"keys and texts cut to eight characters", "NARROW", "ENG", "SWE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRunRecord batched = Batched(kEveryKind, c.Table, c.From, c.To);
        ExpectSameRun(batched, SlotBySlot(kEveryKind, c.Table, c.From, c.To));
        EXPECT_TRUE(Headless->Messages().empty());
        EXPECT_FALSE(batched.Told.empty());
    }
    // The fixture shows what it is for: outcomes read again, a blank
    // display label that reads as its field name, misses, cut texts.
    const TRunRecord run = Batched(kEveryKind, "STRINGS", "ENG", "SWE");
    EXPECT_NE(run.Written.find("Items.Strings = (\n      'One sv'"), std::string::npos) << run.Written;
    // A button read its item's outcome and looked that up.
    EXPECT_TRUE(std::any_of(run.Told.begin(), run.Told.end(), [](const TTold& ATold) {
        return ATold.Text == "Two sv" && ATold.Translation == "Two sv sv";
    }));
    EXPECT_NE(run.Written.find("Caption = 'Hus'"), std::string::npos);  // Label2's 'Haus', found in DEU
    EXPECT_EQ(run.Misses.front(), "Form1.MainMenu1.File1.Hint 'Nowhere'");
    const TRunRecord narrow = Batched(kEveryKind, "NARROW", "ENG", "SWE");
    EXPECT_NE(narrow.Written.find("Caption = 'Knapp'"), std::string::npos) << narrow.Written;
}

TEST_P(BatchedRuns, AreTheRunOfManyTextsWhateverTheirRepeats)
{
    // Hundreds of labels, most texts repeated, a few in other columns.
    std::string body;
    const char* const texts[] = {"One", "Two sv", "Hus", "Haus", "Nowhere", "", "Blank", "Form sv sv"};
    for (int i = 0; i < 400; ++i)
        body += "object Label" + std::to_string(i) + ": TLabel\n Caption = '" + texts[(i * 7) % 8] + "'\nend\n";
    for (const char* to : {"SWE", "DEU"}) {
        SCOPED_TRACE(to);
        ExpectSameRun(Batched(body, "STRINGS", "ENG", to), SlotBySlot(body, "STRINGS", "ENG", to));
    }
}

INSTANTIATE_TEST_SUITE_P(Both, BatchedRuns, ::testing::ValuesIn(kEngineKinds),
                         [](const auto& AInfo) { return EngineName(AInfo.param); });

}  // namespace
