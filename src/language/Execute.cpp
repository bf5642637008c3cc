// The translation run: one call of Execute.
//
// The table and the column list live from the opening to the tear-down of
// one run; the picker only while the user chooses. Lookups run inside one
// read transaction, taken after the picker has closed. A text that the
// current language lacks is looked for in the other languages' columns,
// each through a table of its own opened on its index at the first need.
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "language/Language_p.h"
#include "language/TextSlots.h"
#include "language/Translation_p.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/db/DbTables.h"

namespace language {

using namespace vcl;

namespace detail {

TRunState& RunState()
{
    static TRunState state;
    return state;
}

bool LookUp(std::string& ATranslation)
{
    TRunState& state = RunState();
    TTable& table = *state.TranslationTable;
    table.SetKey();
    table.IndexFields(0)->SetAsString(state.LookupKey);
    state.KeyFound = table.GotoKey();
    if (state.KeyFound)
        ATranslation = table.Fields(state.TargetColumn)->AsString();
    return state.KeyFound;
}

namespace {

// One other language's column, searched through its own index.
struct TFallbackColumn {
    int Column = 0;
    std::unique_ptr<TTable> Table;
    std::optional<TTable::TReadBatch> Batch;  // ends before the table closes
};

// What the fallback search of the run in progress needs: where the table
// is, and the columns, once opened.
struct TFallbacks {
    std::string Database;
    std::string Table;
    std::string SourceLanguage;
    bool Opened = false;
    std::vector<std::unique_ptr<TFallbackColumn>> Columns;

    void Clear() { *this = {}; }
};

TFallbacks& Fallbacks()
{
    static TFallbacks fallbacks;
    return fallbacks;
}

// Opens every column but the source language's that has an index named
// <Table>_<code>, in table order, each in a read transaction. A column
// whose index does not open (none, or any engine error) is left out.
void OpenFallbacks()
{
    TFallbacks& fallbacks = Fallbacks();
    fallbacks.Opened = true;
    const TStrings& columns = *RunState().LanguageColumns;
    for (int i = 0, n = columns.Count(); i < n; ++i) {
        const std::string code = columns.Get(i);
        if (code == fallbacks.SourceLanguage)
            continue;
        auto column = std::make_unique<TFallbackColumn>();
        column->Column = i;
        column->Table = std::make_unique<TTable>(nullptr);
        TTable& table = *column->Table;
        try {
            table.SetDatabaseName(fallbacks.Database);
            table.SetTableName(fallbacks.Table);
            table.SetIndexName(fallbacks.Table + "_" + code);
            table.SetReadOnly(true);
            table.SetActive(true);
            column->Batch.emplace(table);
        } catch (const Exception&) {
            continue;  // no such index: the column is not searched
        }
        fallbacks.Columns.push_back(std::move(column));
    }
}

}  // namespace

void CloseFallbacks()
{
    TFallbacks& fallbacks = Fallbacks();
    fallbacks.Columns.clear();
    fallbacks.Opened = false;
}

bool LookUpText(const std::string& AKey, std::string& ATranslation)
{
    TRunState& state = RunState();
    state.LookupKey = AKey;
    if (LookUp(ATranslation))
        return true;
    // An empty text is no text of another language: a blank cell of any
    // untranslated row would match it.
    if (AKey.empty())
        return false;
    TFallbacks& fallbacks = Fallbacks();
    if (!fallbacks.Opened)
        OpenFallbacks();
    for (const auto& column : fallbacks.Columns) {
        TTable& table = *column->Table;
        table.SetKey();
        table.IndexFields(0)->SetAsString(AKey);
        if (table.GotoKey()) {
            ATranslation = table.Fields(state.TargetColumn)->AsString();
            state.KeyFound = true;
            return true;
        }
    }
    return false;
}

namespace {

TRunObserver& RunObserver()
{
    static TRunObserver observer;
    return observer;
}

}  // namespace

TRunObserver SetRunObserver(TRunObserver AObserver) { return std::exchange(RunObserver(), std::move(AObserver)); }

void TranslateComponent(const TLanguageDialog& ADialog, TComponent* ARoot)
{
    const TRunObserver& observer = RunObserver();
    const std::vector<TTextSlot> slots = CollectTextSlots(ARoot, ADialog.Options());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const TTextSlot& slot = slots[i];
        const std::string text = slot.Get();
        const std::string key = SlotKey(slot, text);
        if (!IsLookedUp(slot, key))
            continue;
        std::string translation;
        const bool found = LookUpText(key, translation);
        if (found)
            slot.Set(translation);
        if (observer)
            observer({slot, static_cast<int>(i), text, key, found, translation});
        if (!found)
            ADialog.OnTextNotFound()(const_cast<TLanguageDialog*>(&ADialog), slot.Component, slot.Path, key);
    }
}

}  // namespace detail

namespace {

// The one message a run shows when its table or picker fails. The causes
// (no folder, table or index, any engine error) are not told apart.
constexpr const char* kTableErrorMessage = "Taulusaraketta ei l\xC3\xB6ydy !";

// Upper-cases the letters a-z of a language code; a NUL ends it.
std::string UpperCaseCode(const std::string& ACode)
{
    return UpperCase(std::string_view(ACode.c_str(), std::strlen(ACode.c_str())));
}

// Releases what one run created and clears the shared references, however
// the run ends.
class TRunGuard {
public:
    TRunGuard() { detail::RunState().Running = true; }
    ~TRunGuard()
    {
        detail::TRunState& state = detail::RunState();
        detail::Fallbacks().Clear();
        FreeAndNil(state.LanguageColumns);
        FreeAndNil(state.TranslationTable);
        state.Running = false;
    }
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;
};

// Opens the translation table on the index of ASourceLanguage, owned by the
// dialog's owner, and lists its columns.
void OpenTable(const TLanguageDialog& ADialog, const std::string& ASourceLanguage)
{
    detail::TRunState& state = detail::RunState();
    state.TranslationTable = new TTable(ADialog.Owner());
    TTable& table = *state.TranslationTable;
    table.SetDatabaseName(ADialog.Database());
    table.SetExclusive(false);
    table.SetReadOnly(false);
    table.SetTableName(ADialog.Table());
    table.SetTableType(ttDefault);
    table.SetIndexName(ADialog.Table() + "_" + ASourceLanguage);
    table.SetActive(true);

    state.LanguageColumns = new TStringList;
    table.GetFieldNames(*state.LanguageColumns);
}

// The number of the column named ALanguage (exactly), or -1. A later match
// wins over an earlier one.
int FindColumn(const TStrings& AColumns, const std::string& ALanguage)
{
    int found = -1;
    for (int i = 0, n = AColumns.Count(); i < n; ++i)
        if (AColumns.Get(i) == ALanguage)
            found = i;
    return found;
}

}  // namespace

bool TLanguageDialog::Execute(TComponent* AComponent)
{
    detail::TRunState& state = detail::RunState();
    if (state.Running)
        return false;  // the run state is shared: one run at a time
    TRunGuard guard;

    FLanguage = UpperCaseCode(FLanguage);
    const std::string sourceLanguage = FCurrentLanguage.empty() ? FNativeLanguage : FCurrentLanguage;

    detail::TFallbacks& fallbacks = detail::Fallbacks();
    fallbacks.Database = Database();
    fallbacks.Table = Table();
    fallbacks.SourceLanguage = sourceLanguage;

    bool accepted = true;
    std::optional<TTable::TReadBatch> batch;
    try {
        OpenTable(*this, sourceLanguage);
        if (FShowDialog)
            accepted = detail::PickLanguage(*this, AComponent, *state.LanguageColumns, sourceLanguage, FLanguage);
        // The lookups' read transaction, taken once the picker is closed: a
        // table that another process keeps locked fails the run here.
        if (accepted)
            batch.emplace(*state.TranslationTable);
    } catch (const Exception&) {
        MessageDlg(kTableErrorMessage, mtError, {mbOK}, 0);
        return false;
    }
    if (!accepted)
        return false;

    const int column = FindColumn(*state.LanguageColumns, FLanguage);
    if (column < 0) {
        MessageDlg(kTableErrorMessage, mtError, {mbOK}, 0);
        return false;
    }
    state.TargetColumn = static_cast<std::int16_t>(column);
    detail::TranslateComponent(*this, AComponent);
    batch.reset();
    FCurrentLanguage = FLanguage;
    return true;
}

}  // namespace language
