// The translation run: one call of Execute.
//
//   run state      RunState; LookUp and LookUpText, one text at a time
//                  through key searches
//   slot by slot   TranslateSlotBySlot: each text read, looked up and
//                  written in turn
//   batched        TBatchedRun: every text read first, then looked up in
//                  one statement per language searched, then written; the
//                  run Execute makes, with the same texts, order and
//                  results as slot by slot
//   lookup cache   the outcomes of a component's earlier runs, reused while
//                  the table's change stamp stays the same
//   Execute        the run itself
//
// The table and the column list live from the opening to the tear-down of
// one run; the picker only while the user chooses. Lookups run inside one
// read transaction, taken after the picker has closed and ended before the
// first text is written. A text that the current language lacks is looked
// for in the other languages' columns, through their indexes, in table
// order.
#include <cstring>
#include <map>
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

void TranslateSlotBySlot(const TLanguageDialog& ADialog, TComponent* ARoot, const std::string& ASourceLanguage)
{
    TFallbacks& fallbacks = Fallbacks();
    fallbacks.Clear();
    struct TClear {
        ~TClear() { Fallbacks().Clear(); }
    } clear;
    fallbacks.Database = ADialog.Database();
    fallbacks.Table = ADialog.Table();
    fallbacks.SourceLanguage = ASourceLanguage;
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

// ---------------------------------------------------------------------------
// The lookup cache

// Keys remembered per component before the cache starts afresh.
constexpr std::size_t kMaxCachedKeys = 1'000'000;

struct TLookupCache {
    std::string Database;
    std::string Table;
    std::string Stamp;  // the table's change stamp when these were read
    // By source language and target column, then by key: the text found,
    // or nothing when no searched column holds the key; and by slot, what
    // the last run of that pair looked up.
    struct TPair {
        TOutcomes Outcomes;
        TSlotMemory Remembered;
    };
    std::map<std::pair<std::string, int>, TPair> Pairs;
    std::size_t Keys = 0;
    // The lists a run fills, kept at their size for the next run: a large
    // form's run then neither grows them nor has fresh memory mapped for
    // them. Empty between runs.
    TBatchedRun::TBuffers Buffers;

    // Forgets every lookup, for a table known as ADatabase and ATable with
    // the change stamp AStamp.
    void Reset(const std::string& ADatabase, const std::string& ATable, const std::string& AStamp)
    {
        Database = ADatabase;
        Table = ATable;
        Stamp = AStamp;
        Pairs.clear();
        Keys = 0;
    }
};

// ---------------------------------------------------------------------------
// The batched run

TBatchedRun::TBatchedRun(const TLanguageDialog& ADialog, TTable& ATable, const TStrings& AColumns,
                         std::string ASourceLanguage, int ATargetColumn, TOutcomes& AOutcomes,
                         TSlotMemory& ARemembered, TBuffers& ABuffers)
    : FDialog(ADialog),
      FTable(ATable),
      FColumns(AColumns),
      FSourceLanguage(std::move(ASourceLanguage)),
      FTargetColumn(ATargetColumn),
      FOutcomes(AOutcomes),
      FRemembered(ARemembered),
      FSlots(ABuffers.Slots),
      FReads(ABuffers.Reads)
{
}

TBatchedRun::~TBatchedRun()
{
    FSlots.clear();
    FReads.clear();
}

void TBatchedRun::LookUp(TComponent* ARoot)
{
    FReads.clear();
    std::vector<std::size_t> searched;  // the slots of a round answered from the outcomes
    std::vector<std::uint32_t> keys;    // the keys of a round not known yet
    std::string held;                   // a text read through Get
    // Reads slot i's text in round ARound and finds its key in the
    // outcomes: the one remembered for its place, or one known from before
    // (a key not known yet goes to keys).
    const auto readSlot = [&](std::size_t i, std::size_t ARound) {
        const TTextSlot& slot = FSlots[i];
        TRead& read = FReads[i];
        std::string_view text;
        if (ARound > 0) {
            read.Text = TextAfter(i);
            read.TextHeld = true;
            text = read.Text;
        } else if (const std::string* view = slot.View()) {
            text = *view;
        } else {
            read.Text = slot.Get();
            read.TextHeld = true;
            text = read.Text;
        }
        // Mostly the key is the text itself (SlotKey).
        std::string otherKey;
        std::string_view key = text;
        if (slot.GridTitle || text.size() > ShortStringMax) {
            otherKey = SlotKey(slot, text);
            key = otherKey;
            if (!read.TextHeld) {
                read.Text = text;
                read.TextHeld = true;
            }
        }
        read.LookedUp = IsLookedUp(slot, key);
        if (!read.LookedUp)
            return;
        if (i < FRemembered.size())
            if (const std::uint32_t remembered = FRemembered[i];
                remembered != TOutcomes::kNone && FOutcomes.Key(remembered) == key) {
                read.Key = remembered;
                return;
            }
        // Each key once: its number in the outcomes now, its text when it
        // is resolved.
        bool isNew = false;
        read.Key = FOutcomes.Add(key, isNew);
        searched.push_back(i);
        if (isNew)
            keys.push_back(read.Key);
    };
    // A slot that reads an earlier slot's outcome is read one round after
    // it: its text is known once that slot's lookup is.
    // A chain of them (a field that many grids show) takes as many rounds;
    // a round whose keys are all known sends nothing. The first round's
    // texts are read as the walk makes their slots.
    std::vector<std::vector<std::size_t>> laterRounds;  // the slots of rounds 1, 2, ...
    // Paths cost a walk up the tree for each component: made here only for
    // an observer, else for the texts not found (SlotPath).
    CollectTextSlots(ARoot, FDialog.Options(), static_cast<bool>(RunObserver()), FSlots, [&](std::size_t i) {
        if (FReads.capacity() < FSlots.capacity()) {
            FReads.reserve(FSlots.capacity());
            // The walk makes room for three slots a component; mostly one
            // is looked up, and its key is new to a first run.
            if (FOutcomes.Size() == 0)
                FOutcomes.Reserve(FSlots.capacity() / 3);
        }
        TRead& read = FReads.emplace_back();
        if (const int earlier = FSlots[i].ReadsResultOf; earlier >= 0 && static_cast<std::size_t>(earlier) < i) {
            const int round = read.Round = FReads[static_cast<std::size_t>(earlier)].Round + 1;
            if (laterRounds.size() < static_cast<std::size_t>(round))
                laterRounds.resize(static_cast<std::size_t>(round));
            laterRounds[static_cast<std::size_t>(round - 1)].push_back(i);
        } else {
            readSlot(i, 0);
        }
    });
    if (FRemembered.size() < FSlots.size())
        FRemembered.resize(FSlots.size(), TOutcomes::kNone);
    for (std::size_t round = 0; round <= laterRounds.size(); ++round) {
        if (round > 0) {
            keys.clear();
            searched.clear();
            for (const std::size_t i : laterRounds[round - 1])
                readSlot(i, round);
        }
        // The last round's lookup is the run's last read: a server may end
        // the read transaction in its round trip.
        if (round == laterRounds.size())
            FTable.WillEndRead();
        Resolve(keys);
        for (const std::size_t i : searched)
            FRemembered[i] = FReads[i].Key;
    }
}

std::string_view TBatchedRun::TextOf(const TRead& ARead) const
{
    if (ARead.TextHeld)
        return ARead.Text;
    return ARead.LookedUp ? FOutcomes.Key(ARead.Key) : std::string_view();
}

std::string_view TBatchedRun::KeyOf(const TRead& ARead) const
{
    return ARead.LookedUp ? FOutcomes.Key(ARead.Key) : std::string_view();
}

std::string TBatchedRun::TextAfter(std::size_t ASlot) const
{
    const TTextSlot& slot = FSlots[ASlot];
    const auto earlier = static_cast<std::size_t>(slot.ReadsResultOf);
    const TRead& read = FReads[earlier];
    if (read.LookedUp)
        if (const std::optional<std::string>& outcome = FOutcomes.Outcome(read.Key))
            return slot.ReadAfter(*outcome);
    // Not written: the storage holds what it held, which the earlier slot
    // read when it shares it.
    const TTextSlot& writer = FSlots[earlier];
    if (writer.Component == slot.Component && writer.Property == slot.Property)
        return std::string(TextOf(read));
    return slot.Get();
}

void TBatchedRun::Resolve(const std::vector<std::uint32_t>& AKeys)
{
    if (AKeys.empty())
        return;
    const int target = FTargetColumn;
    try {
        if (!FFallbacksKnown) {
            FFallbacksKnown = true;
            FIndexes.push_back(FTable.IndexName());
            for (int i = 0, n = FColumns.Count(); i < n; ++i) {
                const std::string code = FColumns.Get(i);
                const std::string index = FDialog.Table() + "_" + code;
                if (code != FSourceLanguage && FTable.CanLookUpBy(index))
                    FIndexes.push_back(index);
            }
        }
        // Through the source language's index, and for the texts it does
        // not hold through the other columns' in table order, in one call:
        // one statement on a server; on SQLite the first index by a pass
        // or searches, then the others for the texts left. An empty text
        // is no other language's text: a blank cell of any untranslated
        // row would match it.
        std::vector<std::string_view> keys;
        keys.reserve(AKeys.size());
        // The keys are distinct; when they are every key of the outcomes
        // in order (a first run's first round), the table matches texts
        // against the outcomes' own numbering of them.
        bool all = AKeys.size() == FOutcomes.Size();
        for (std::size_t i = 0; i < AKeys.size(); ++i) {
            keys.push_back(FOutcomes.Key(AKeys[i]));
            all = all && AKeys[i] == i;
        }
        std::vector<std::optional<std::string>> found =
            FTable.LookUpViews(FIndexes, keys, target, true, all ? &FOutcomes.Keys() : nullptr);
        for (std::size_t i = 0; i < AKeys.size(); ++i)
            if (found[i])
                FOutcomes.Outcome(AKeys[i]) = std::move(found[i]);
    } catch (const Exception&) {
        throw ELookupFailed();
    }
}

void TBatchedRun::Apply() const
{
    const TRunObserver& observer = RunObserver();
    static const std::string kNone;
    for (std::size_t i = 0; i < FSlots.size(); ++i) {
        const TRead& read = FReads[i];
        if (!read.LookedUp)
            continue;
        const TTextSlot& slot = FSlots[i];
        const std::optional<std::string>& outcome = FOutcomes.Outcome(read.Key);
        const bool found = outcome.has_value();
        if (found)
            slot.Set(*outcome);
        if (observer)
            observer({slot, static_cast<int>(i), std::string(TextOf(read)), std::string(KeyOf(read)), found,
                      found ? *outcome : kNone});
        if (!found && FDialog.OnTextNotFound().Assigned())
            FDialog.OnTextNotFound()(const_cast<TLanguageDialog*>(&FDialog), slot.Component, SlotPath(slot),
                                     std::string(KeyOf(read)));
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

// The run's table belongs to the dialog's owner: it is one of the owner's
// components while the run lasts, and the run frees it at its end. Should
// the table go first (its owner freed it), the watch hears of it and
// RunState().TranslationTable forgets it, so the run neither reads nor
// frees it again.
class TTableWatch final : public TComponent {
public:
    TTableWatch() : TComponent(nullptr) {}

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        TComponent::Notification(AComponent, AOperation);
        detail::TRunState& state = detail::RunState();
        if (AOperation == TOperation::opRemove && AComponent == state.TranslationTable)
            state.TranslationTable = nullptr;
    }
};

// Releases what one run created and clears the shared references, however
// the run ends: the column list it owns, the table unless its owner freed
// it first.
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

    TTableWatch Watch;
};

// Opens the translation table on the index of ASourceLanguage, owned by the
// dialog's owner and watched by AGuard, and lists its columns.
void OpenTable(const TLanguageDialog& ADialog, const std::string& ASourceLanguage, TRunGuard& AGuard)
{
    detail::TRunState& state = detail::RunState();
    state.TranslationTable = new TTable(ADialog.Owner());
    TTable& table = *state.TranslationTable;
    table.FreeNotification(&AGuard.Watch);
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

    if (!FLookupCache)
        FLookupCache = std::make_shared<detail::TLookupCache>();
    detail::TLookupCache& cache = *FLookupCache;
    bool accepted = true;
    std::optional<TTable::TReadBatch> batch;
    std::string stamp;
    // With no earlier lookups to check it against, the stamp is read with
    // the lookups (one round trip less on a server) and kept for the next
    // run.
    const bool stampLater = cache.Pairs.empty();
    try {
        OpenTable(*this, sourceLanguage, guard);
        if (FShowDialog)
            accepted = detail::PickLanguage(*this, AComponent, *state.LanguageColumns, sourceLanguage, FLanguage);
        // The table's owner may have freed it while the picker waited: a
        // table failure like any other.
        if (!state.TranslationTable)
            throw EDatabaseError("The translation table was freed during the run");
        // The lookups' read transaction, taken once the picker is closed: a
        // table that another process keeps locked fails the run here. The
        // stamp is that of the snapshot the lookups read.
        if (accepted) {
            batch.emplace(*state.TranslationTable);
            if (stampLater)
                state.TranslationTable->WantChangeStamp();
            else
                stamp = state.TranslationTable->ChangeStamp();
        }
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

    // Earlier runs' lookups count while the table is the same and has not
    // changed since; a table whose changes cannot be told keeps none.
    if (stampLater || stamp.empty() || stamp != cache.Stamp || cache.Database != FDatabase ||
        cache.Table != FTable || cache.Keys > detail::kMaxCachedKeys)
        cache.Reset(FDatabase, FTable, stamp);
    detail::TLookupCache::TPair uncached;
    detail::TLookupCache::TPair& pair =
        !stampLater && stamp.empty() ? uncached : cache.Pairs[{sourceLanguage, column}];
    detail::TOutcomes& outcomes = pair.Outcomes;
    const std::size_t known = outcomes.Size();

    detail::TBatchedRun run(*this, *state.TranslationTable, *state.LanguageColumns, sourceLanguage, column, outcomes,
                            pair.Remembered, cache.Buffers);
    try {
        run.LookUp(AComponent);
    } catch (const detail::ELookupFailed&) {
        cache.Reset({}, {}, {});
        MessageDlg(kTableErrorMessage, mtError, {mbOK}, 0);
        return false;
    }
    if (stampLater) {
        try {
            cache.Stamp = stamp = state.TranslationTable->ChangeStamp();
        } catch (const Exception&) {
            cache.Reset({}, {}, {});
            MessageDlg(kTableErrorMessage, mtError, {mbOK}, 0);
            return false;
        }
    }
    batch.reset();
    if (!stamp.empty())
        cache.Keys += outcomes.Size() - known;
    run.Apply();
    // Looked up before the stamp was known: kept only when the table's
    // changes can be told.
    if (stampLater && stamp.empty())
        cache.Reset({}, {}, {});
    FCurrentLanguage = FLanguage;
    return true;
}

}  // namespace language
