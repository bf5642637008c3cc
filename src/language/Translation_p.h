// Translation_p.h: not interface. The run state shared by every
// TLanguageDialog and the lookups of a run; used by the run (Execute.cpp),
// by the checks and by the tests. The relabelling walk is TextSlots.h.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/Language.h"
#include "language/TextSlots.h"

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

// Outcomes of lookups by key: the target text, or nothing when no column
// searched holds the key.
using TOutcomes = std::unordered_map<std::string, std::optional<std::string>>;

// What a component's earlier run looked up for the slot of the same place
// in its walk: the key and its outcome, copied out of the outcomes. A run
// whose slot has the same key again takes the outcome from here, without a
// search of the outcomes: the slots are visited in order, so these are
// read in order too. Valid while the outcomes they were copied from are.
struct TRemembered {
    std::string Key;
    std::optional<std::string> Outcome;
    bool Known = false;
};
// A deque: it grows without moving what a run points into.
using TSlotMemory = std::deque<TRemembered>;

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
// and outcomes of an earlier run with the same AOutcomes; a slot whose key
// is the one remembered for its place is answered from there, and the
// run leaves its own keys and outcomes in it.
class TBatchedRun {
public:
    struct TRead {
        std::string Text;
        std::string OtherKey;  // the key, when it is not the text
        bool KeyIsText = true;
        bool LookedUp = false;
        int Round = 0;  // 0, or one more than the round of the slot it reads the outcome of
        const std::optional<std::string>* Outcome = nullptr;  // into the outcomes or ARemembered
        const std::string& Key() const { return KeyIsText ? Text : OtherKey; }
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
    // Looks AKeys (distinct, not known yet) up and records their outcomes
    // in AOutcomes (one place in the outcomes for each key).
    void Resolve(const std::vector<std::string>& AKeys, const std::vector<std::optional<std::string>*>& AOutcomes);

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
