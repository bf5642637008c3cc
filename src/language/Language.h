// Language: run-time translation of a form's texts.
//
//   TControlTypeOption(s)  which kinds of control, menu and grid a run relabels
//   TLanguageDialog        the component: where the table is, which language
//                          the owner's texts are in and which to show; Execute
//   TFormLanguage          the language picker Execute shows when ShowDialog
//   RegisterLanguageUnit   the unit's start-up registration
//
// A translation table is a table whose columns are languages ("ENG", "SWE",
// ...), one phrase per row, with one index per language named
// <Table>_<code>. Execute finds each text among the texts of the current
// language and replaces it with the same row's text in the target language.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "vcl/core/Classes.h"

namespace language {

namespace detail {
struct TLookupCache;
}

enum TControlTypeOption : std::uint8_t {
    acceptTLabel,
    acceptTPanel,
    acceptTButton,
    acceptTRadioButton,
    acceptTCheckBox,
    acceptTDBRadioGroup,
    acceptTTabSet,
    acceptTGroupBox,
    acceptTRadioGroup,
    acceptTDBCheckBox,
    acceptTDBNavigator,
    acceptTHeader,
    acceptTMainMenu,
    acceptTPopupMenu,
    acceptTDBGrid,
    acceptTTabbedNotebook,
};

// Member n is bit n of one 16-bit word.
using TControlTypeOptions = vcl::TSet<TControlTypeOption, std::uint16_t>;
inline constexpr TControlTypeOptions AllControlTypeOptions = TControlTypeOptions::FromBits(0xFFFF);

VCL_ENUM_INFO(ControlTypeOptionInfo, "TControlTypeOption",
              {acceptTLabel, "acceptTLabel"},
              {acceptTPanel, "acceptTPanel"},
              {acceptTButton, "acceptTButton"},
              {acceptTRadioButton, "acceptTRadioButton"},
              {acceptTCheckBox, "acceptTCheckBox"},
              {acceptTDBRadioGroup, "acceptTDBRadioGroup"},
              {acceptTTabSet, "acceptTTabSet"},
              {acceptTGroupBox, "acceptTGroupBox"},
              {acceptTRadioGroup, "acceptTRadioGroup"},
              {acceptTDBCheckBox, "acceptTDBCheckBox"},
              {acceptTDBNavigator, "acceptTDBNavigator"},
              {acceptTHeader, "acceptTHeader"},
              {acceptTMainMenu, "acceptTMainMenu"},
              {acceptTPopupMenu, "acceptTPopupMenu"},
              {acceptTDBGrid, "acceptTDBGrid"},
              {acceptTTabbedNotebook, "acceptTTabbedNotebook"});
static_assert(std::size(ControlTypeOptionInfoIdents_) == 16, "one name per option");

// A text a run did not find in the table: the component whose property
// holds it, the property's description path ("Form1.Panel1.Button1.Caption")
// and the text as it was looked up (a grid title in its normalised form).
using TTextNotFoundEvent = vcl::TEvent<vcl::TComponent*, const std::string&, const std::string&>;

class TLanguageDialog : public vcl::TComponent {
    VCL_CLASS(TLanguageDialog, vcl::TComponent)

    // Options := all sixteen members, NativeLanguage := "ENG"; everything
    // else starts empty or False. A description's stored values follow.
    explicit TLanguageDialog(vcl::TComponent* AOwner);

    // The folder (or alias) that holds the translation table.
    const std::string& Database() const { return FDatabase; }
    void SetDatabase(const std::string& AValue) { FDatabase = vcl::ShortString(AValue); }
    // The table's name, also the stem of its index names.
    const std::string& Table() const { return FTable; }
    void SetTable(const std::string& AValue) { FTable = vcl::ShortString(AValue); }
    // The language the owner's texts were designed in; used while the
    // current language is still unknown.
    const std::string& NativeLanguage() const { return FNativeLanguage; }
    void SetNativeLanguage(const std::string& AValue) { FNativeLanguage = vcl::ShortString(AValue); }
    // The language to translate into.
    const std::string& Language() const { return FLanguage; }
    void SetLanguage(const std::string& AValue) { FLanguage = vcl::ShortString(AValue); }
    // When True, Execute lets the user choose Language first.
    bool ShowDialog() const { return FShowDialog; }
    void SetShowDialog(bool AValue) { FShowDialog = AValue; }
    TControlTypeOptions Options() const { return FOptions; }
    // Stores the set when it differs from the one held; nothing else.
    void SetOptions(TControlTypeOptions AValue);

    // Runs for every text a run looks up and does not find, in the order
    // of the run; the text stays as it is. Unassigned by default. During
    // the run the table is read: record the misses, and write them to the
    // table after Execute has returned.
    const TTextNotFoundEvent& OnTextNotFound() const { return FOnTextNotFound; }
    void SetOnTextNotFound(const TTextNotFoundEvent& AEvent) { FOnTextNotFound = AEvent; }

    // The language the owner's texts are in now: the column the next run
    // translates from. Empty until a run has set it.
    const std::string& CurrentLanguage() const { return FCurrentLanguage; }

    // Relabels AComponent (a form with its menus and controls, a windowed
    // control with everything inside it, or a label) from the current
    // language into Language. Every text is read and looked up before any
    // is written. True when the relabelling ran; False, with nothing
    // changed, when the table could not be set up or read (after one error
    // message), the picker was cancelled, Language names no column, or
    // another run is in progress. What earlier runs looked up is reused
    // while the table has not changed since.
    bool Execute(vcl::TComponent* AComponent);

private:
    friend class TTranslationRun;

    std::string FDatabase;
    std::string FTable;
    std::string FNativeLanguage;
    std::string FLanguage;
    std::string FCurrentLanguage;
    bool FShowDialog = false;
    TControlTypeOptions FOptions;
    TTextNotFoundEvent FOnTextNotFound;
    // The lookups of earlier runs, for the table they read.
    std::shared_ptr<detail::TLookupCache> FLookupCache;
};

// Registers TFormLanguage and the control classes the picker creates.
// Safe to call more than once.
void RegisterLanguageUnit();

}  // namespace language
