// Translation_p.h: not interface. The run state shared by every
// TLanguageDialog and the lookups of a run; used by the run (Execute.cpp),
// by the checks and by the tests. The relabelling walk is TextSlots.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/Language.h"
#include "language/TextSlots.h"
#include "vcl/core/KeyTable.h"

namespace vcl {
class TTable;
class TStringList;
}  // namespace vcl

namespace language::detail {

// The state of the one translation run in progress. It exists once for the
// whole program and means something only while Running.
struct TRunState {
    vcl::TTable* TranslationTable = nullptr;    // open on the current language's index
    vcl::TStringList* LanguageColumns = nullptr;  // the table's column names, in table order
    std::int16_t TargetColumn = 0;              // number of the column named Language
    std::string LookupKey;                      // the text to look up (a short string)
    bool KeyFound = false;                      // whether the last lookup found a row
    bool Running = false;
};

TRunState& RunState();

// Looks RunState().LookupKey up among the texts of the current language and
// sets KeyFound. When found, ATranslation receives the same row's text in
// column TargetColumn (empty for a blank cell). Errors of the table layer
// other than a failed search propagate.
bool LookUp(std::string& ATranslation);

// Looks AKey up as the run does: LookUp among the texts of the current
// language; a non-empty key not found there is looked for among the texts
// of each other column that has an index <Table>_<code>, in table order,
// and takes the target text of the row where it is found. Sets LookupKey
// and KeyFound. A column whose index cannot be opened is passed over.
bool LookUpText(const std::string& AKey, std::string& ATranslation);
// Closes the other languages' tables that LookUpText opened; the next
// lookup that needs them opens them again. The picker closes them before
// it waits for the user, so that no read transaction stays open meanwhile.
void CloseFallbacks();

// Relabels ARoot by the rules of the dialog's Options (CollectTextSlots),
// slot by slot: each text is read, looked up (LookUpText, the other
// columns' indexes opened at the first need) and, when found, written
// before the next is read. A text not found goes to the dialog's
// OnTextNotFound, and every slot looked up to the run observer. Needs an
// open table and TargetColumn; ASourceLanguage is the current language.
// The batched run (TBatchedRun) gives the same texts in the same order.
void TranslateSlotBySlot(const TLanguageDialog& ADialog, vcl::TComponent* ARoot, const std::string& ASourceLanguage);

// Outcomes of lookups by key, for one source language and target column:
// each key once, numbered from 0 in the order first met, with the target
// text found, or nothing when no column searched holds it. The keys are
// copied into blocks that never move: a key's view lives as long as the
// outcomes.
class TOutcomes {
public:
    static constexpr std::uint32_t kNone = vcl::TKeyTable::kNone;
    // The number of AKey, or kNone.
    std::uint32_t Find(std::string_view AKey) const { return FKeys.Find(AKey); }
    // The number of AKey, added (copied, with no outcome yet) when new;
    // AIsNew tells which.
    std::uint32_t Add(std::string_view AKey, bool& AIsNew)
    {
        const std::size_t known = FKeys.Size();
        const std::uint32_t id = FKeys.Add(AKey, FStore);
        AIsNew = FKeys.Size() > known;
        if (AIsNew)
            FOutcomes.emplace_back();
        return id;
    }
    // Room for AMore keys besides those known.
    void Reserve(std::size_t AMore)
    {
        FKeys.Reserve(FKeys.Size() + AMore);
        FOutcomes.reserve(FOutcomes.size() + AMore);
    }
    std::string_view Key(std::uint32_t AId) const { return FKeys.Key(AId); }
    // Every key known, numbered as here.
    const vcl::TKeyTable& Keys() const { return FKeys; }
    const std::optional<std::string>& Outcome(std::uint32_t AId) const { return FOutcomes[AId]; }
    std::optional<std::string>& Outcome(std::uint32_t AId) { return FOutcomes[AId]; }
    std::size_t Size() const { return FOutcomes.size(); }

private:
    vcl::TTextStore FStore;
    vcl::TKeyTable FKeys;
    std::vector<std::optional<std::string>> FOutcomes;
};

// What a component's earlier run looked up for the slot of the same place
// in its walk: the number of its key in the outcomes, or kNone. A run
// whose slot has the same key again takes the outcome from there without
// a search of the outcomes: the slots are visited in order, so these are
// read in order too.
using TSlotMemory = std::vector<std::uint32_t>;

// Raised by TBatchedRun::LookUp when the table fails; nothing has been
// written then. Not an Exception, so that only the run catches it.
struct ELookupFailed {};

// A run over the slots of a root, batched: LookUp reads every slot's text
// and looks all of them up (each key once, the keys of AOutcomes not
// again), then Apply writes the texts found in walk order, telling the run
// observer and OnTextNotFound as the slot-by-slot run does. A text that
// ATable's index does not hold (the index the table is open on, the
// source language's) is looked for through the index <Table>_<code> of
// each other column of AColumns that has a usable one, in table order
// (TTable::LookUpTexts through them all). A slot that reads an earlier slot's
// outcome (ReadsResultOf) is looked up one round later, from the text
// that outcome leaves (ReadAfter). ARemembered holds, by slot, the keys
// of an earlier run with the same AOutcomes; a slot whose key is the one
// remembered for its place is answered from there, and the run leaves its
// own keys in it.
class TBatchedRun {
public:
    struct TRead {
        // The text as read, when it is not the key as the outcomes hold it
        // (a grid title, a long text, a later round's text, a text read
        // through Get); else empty, and the key is the text.
        std::string Text;
        std::uint32_t Key = TOutcomes::kNone;  // in the outcomes, when LookedUp
        bool TextHeld = false;
        bool LookedUp = false;
        int Round = 0;  // 0, or one more than the round of the slot it reads the outcome of
    };
    // The run's lists: its slots and what it read of each. Left empty by
    // the run, with their room kept for the next.
    struct TBuffers {
        std::vector<TTextSlot> Slots;
        std::vector<TRead> Reads;
    };

    TBatchedRun(const TLanguageDialog& ADialog, vcl::TTable& ATable, const vcl::TStrings& AColumns,
                std::string ASourceLanguage, int ATargetColumn, TOutcomes& AOutcomes, TSlotMemory& ARemembered,
                TBuffers& ABuffers);
    ~TBatchedRun();
    TBatchedRun(const TBatchedRun&) = delete;
    TBatchedRun& operator=(const TBatchedRun&) = delete;
    // Raises ELookupFailed when the table fails; errors reading the texts
    // propagate.
    void LookUp(vcl::TComponent* ARoot);
    void Apply() const;

private:
    // The text slot ASlot reads once the slot whose outcome it reads is done.
    std::string TextAfter(std::size_t ASlot) const;
    // The text of read ARead, and its key.
    std::string_view TextOf(const TRead& ARead) const;
    std::string_view KeyOf(const TRead& ARead) const;
    // Looks the keys AKeys of the outcomes (distinct, not known yet) up and
    // records their outcomes.
    void Resolve(const std::vector<std::uint32_t>& AKeys);

    const TLanguageDialog& FDialog;
    vcl::TTable& FTable;
    const vcl::TStrings& FColumns;
    std::string FSourceLanguage;
    int FTargetColumn;
    TOutcomes& FOutcomes;
    TSlotMemory& FRemembered;
    std::vector<TTextSlot>& FSlots;
    std::vector<TRead>& FReads;
    bool FFallbacksKnown = false;
    std::vector<std::string> FIndexes;  // the source language's index, then the others' in table order
};

// What a run did with one slot it looked up, told right after the slot
// was written (when its text was found).
struct TSlotOutcome {
    const TTextSlot& Slot;
    int Index;                       // the slot's place among the run's slots
    const std::string& Text;         // the slot's text when it was read
    const std::string& Key;          // as it was looked up
    bool Found;
    const std::string& Translation;  // as the table holds it; empty when not found
};
using TRunObserver = std::function<void(const TSlotOutcome&)>;
// Installs AObserver for the runs to come (nullptr: none); returns the
// one installed before. The checks of translations watch runs this way.
TRunObserver SetRunObserver(TRunObserver AObserver);

}  // namespace language::detail
