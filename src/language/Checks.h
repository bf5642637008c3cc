// Checks: what can go wrong between a form's texts and their translations.
//
//   TCheckedText    one text of one run: where it is, what it was, what the
//                   table gave and what the control shows now
//   RecordRun       runs a dialog over a root and records each text
//   TCheck          the kinds of finding
//   TCheckWarning   one finding, at one text (and the other text involved)
//   CheckTexts      the checks over the texts of one run
//   CheckCase       over the texts of several runs into one language
//
// The texts come from the run itself (the run observer), so the checks see
// exactly the texts a run relabels, in its order, with its lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/Language.h"
#include "vcl/controls/TextFit.h"

namespace language {

struct TCheckedText {
    vcl::TComponent* Component = nullptr;  // whose property holds the text
    std::string Property;                  // "Caption", "Items[2]", ...
    std::string Path;                      // "Form1.Panel1.Button1.Caption"
    // The text of an earlier entry of the same run that became this text
    // (a radio group's button after its Items[i]): its index, or -1.
    int ReadsResultOf = -1;
    std::string Source;       // the text before the run
    std::string Key;          // as it was looked up
    bool Found = false;       // whether the table holds it
    std::string Translation;  // as the table holds it (not cut); empty when not found
    std::string Shown;        // the text after the run
};

// Runs ADialog.Execute(ARoot) and records each text the run looked up, in
// the run's order. AExecuted, when given, receives Execute's result (a run
// that failed records nothing).
std::vector<TCheckedText> RecordRun(TLanguageDialog& ADialog, vcl::TComponent* ARoot, bool* AExecuted = nullptr);

enum class TCheck : std::uint8_t {
    Fit,               // the text is wider than the room its control leaves it
    AcceleratorCount,  // the number of accelerator marks differs
    AcceleratorClash,  // two texts of one container or menu level, one letter
    Placeholders,      // %s, %d, %1, %0:s ... differ
    Blanks,            // leading or trailing blanks differ
    Punctuation,       // the ending ':', '...', '!', '?' differs
    Length,            // the translation is longer than a text keeps
    Case,              // texts differing only in case are translated differently
};

struct TCheckWarning {
    TCheck Check = TCheck::Fit;
    const TCheckedText* Text = nullptr;   // where the finding is
    const TCheckedText* Other = nullptr;  // the other text of a clash or a case difference
    std::string Message;                  // one line, without place or language
};

// How wide a text is where a control shows it (vcl::MeasureTextFit: with
// the widget set in use).
using TTextMeasure =
    std::function<std::optional<vcl::TTextFit>(const vcl::TComponent&, std::string_view, std::string_view)>;

// The checks of one run's texts, in the order of ATexts (a clash at the
// second text of the pair). A text the table does not hold is compared
// with nothing, but it is measured and takes part in accelerator clashes
// as it stands. The warnings point into ATexts.
std::vector<TCheckWarning> CheckTexts(const std::vector<TCheckedText>& ATexts,
                                      const TTextMeasure& AMeasure = vcl::MeasureTextFit);

// Over the texts of any number of runs into one language: a text found in
// the table whose key differs only in case from an earlier one's, and whose
// translation differs from that one's by more than case. The warnings
// point into ATexts' texts.
std::vector<TCheckWarning> CheckCase(const std::vector<const TCheckedText*>& ATexts);

// The accelerator marks of AText: each '&' before a character other than
// '&' ("&&" draws an '&' and marks nothing).
int AcceleratorCount(std::string_view AText);
// The character the first mark marks, in lower case; empty when none.
std::string AcceleratorKey(std::string_view AText);
// The placeholders of AText, as written: printf's ("%s", "%-5.2f",
// "%1$s"), the indexed ones of Format ("%0:s") and Qt's ("%1", "%L2").
// "%%" is none.
std::vector<std::string> Placeholders(std::string_view AText);

}  // namespace language
