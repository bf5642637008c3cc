// The translation run: one call of Execute.
//
// The table and the column list live from the opening to the tear-down of
// one run; the picker only while the user chooses. Lookups run inside one
// read transaction, taken after the picker has closed.
#include <cstring>
#include <optional>

#include "language/Language_p.h"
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

    bool accepted = true;
    std::optional<TTable::TReadBatch> batch;
    try {
        OpenTable(*this, sourceLanguage);
        if (FShowDialog)
            accepted = detail::PickLanguage(AComponent, *state.LanguageColumns, sourceLanguage, FLanguage);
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
