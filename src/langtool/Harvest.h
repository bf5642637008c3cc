// The texts translation runs look up in users' forms, as the commands see
// them: the one producer that harvest, status and export consume, over the
// relabelling walk's text slots (language/TextSlots.h).
//
//   TFormText      one text of one slot: the key, where it stands, its path
//   TFormTexts     forms read for their texts, and their language
//   AddFormsArgument  FORM... and the options that read forms
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "langtool/FormFiles.h"
#include "vcl/stream/Source.h"
#include "vcl/widgetset/Headless.h"

namespace CLI {
class App;
}

namespace langtool {

struct TFormText {
    // The text as a run looks it up (a grid title normalised); empty for an
    // empty label caption, which runs look up too.
    std::string Text;
    // FILE:LINE:COL of its literal, or of the object that would hold it.
    vcl::TSourceLocation Location;
    // The property path: "Form1.Panel1.Button1.Caption".
    std::string Path;
};

// Forms read for their texts, headless, each through ReadForm.
class TFormTexts {
public:
    // Reads every form of AForms before any text is taken, so that a form
    // that cannot be read gives no partial result; tells AKept what the
    // reads kept as written. Raises as ReadForm.
    TFormTexts(const std::vector<std::string>& AForms, const TFormReading& AReading, std::ostream& AKept);

    // Every form's texts, the forms in the order given, each in the order
    // its run looks them up, by the rules of the form's own TLanguageDialog
    // (every rule when it has none): one per slot, so a text that several
    // properties hold comes once for each.
    const std::vector<TFormText>& Texts() const { return FTexts; }

    // The texts once each, in the order they first come, empty ones left
    // out: what a table needs rows for.
    std::vector<std::string> Distinct() const;

    // The language the forms' texts are in: their dialogs' NativeLanguage
    // (a new dialog's for a form that has none). Raises EFailed, asking for
    // AOption, when the forms name different languages.
    std::string NativeLanguage(const std::string& AOption) const;

private:
    vcl::THeadlessScope FHeadless;  // first: the forms go before it
    std::vector<TFormFile> FFiles;
    std::vector<TFormText> FTexts;
};

// Declares the argument FORM... (required with ARequired) and the options
// that read forms (--strict, --encoding, --class).
void AddFormsArgument(CLI::App& ACommand, std::vector<std::string>& AForms, TFormReading& AReading, bool ARequired);

}  // namespace langtool
