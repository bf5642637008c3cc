// Translator: the demo's translator's mode (chanlang --translator), the
// table work it does and its dialog.
//
//   TTranslationEntry     one text of a control, with its row's source text
//                         and its translation into the current language
//   TTranslationStore     the dialog's translation table, read and written
//                         apart from the runs: entries, saving, new rows
//   TFormEditTranslation  "Edit translation": the texts of one control, each
//                         translation editable
//
// The mode itself (the pop-up item, the misses, the outlines) is TForm1's:
// Chanlang.h.
#pragma once

#include <string>
#include <vector>

#include "language/Language.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"

namespace chanlang {

struct TTranslationEntry {
    // The text as the control shows it and a run looks it up (a grid
    // title in its normalised form).
    std::string Key;
    // Where the control shows it: "Panel2.Label1.Caption", ...
    std::vector<std::string> Paths;
    // A row of the table holds Key, in the current language's column or,
    // failing that, in another column with an index (as a run finds it).
    bool Found = false;
    // The row's text in the native language; Key when no row holds it.
    std::string Source;
    // The row's text in the current language (empty when no row holds Key).
    std::string Translation;
};

class TTranslationStore {
public:
    // The table ADialog names (Database, Table), its source column
    // NativeLanguage and its current column CurrentLanguage (NativeLanguage
    // before any run). Nothing is opened yet.
    explicit TTranslationStore(const language::TLanguageDialog& ADialog);

    const std::string& SourceLanguage() const { return FSource; }
    const std::string& TargetLanguage() const { return FTarget; }

    // AComponent's texts, one entry per distinct text in the order a run
    // over it meets them (the dialog's rules), each looked up as the run
    // looks it up. Raises EDatabaseError when the table cannot be read.
    std::vector<TTranslationEntry> Entries(vcl::TComponent* AComponent) const;

    // Writes ATranslations[i] as AEntries[i]'s translation where it
    // differs, in one transaction: into the row that holds the entry, or a
    // new row (source and translation) for an entry no row holds. All or
    // nothing: raises EDatabaseError after rolling back.
    void Save(const std::vector<TTranslationEntry>& AEntries, const std::vector<std::string>& ATranslations) const;

    // Adds each text of ATexts that the source column does not hold as a
    // new row, the text in the source column and the other columns empty,
    // in one transaction; a text given twice is added once. Answers how
    // many rows it added. Raises EDatabaseError after rolling back.
    int AddSourceRows(const std::vector<std::string>& ATexts) const;

private:
    std::string FDatabase;
    std::string FTable;
    std::string FSource;
    std::string FTarget;
    language::TControlTypeOptions FOptions;
};

// "Edit translation": one row per entry, its place, its source text and an
// edit that holds its translation; Save (mrOk) and Cancel. Built in code,
// sized to its texts.
class TFormEditTranslation : public vcl::TForm {
public:
    TFormEditTranslation(vcl::TComponent* AOwner, const std::vector<TTranslationEntry>& AEntries,
                         const std::string& ASourceLanguage, const std::string& ATargetLanguage);

    // The translations as the edits hold them now, one per entry.
    std::vector<std::string> Translations() const;

    vcl::TScrollBox* Rows = nullptr;
    std::vector<vcl::TLabel*> Places;
    std::vector<vcl::TLabel*> Sources;
    std::vector<vcl::TEdit*> Edits;
    vcl::TBitBtn* SaveButton = nullptr;
    vcl::TBitBtn* CancelButton = nullptr;
};

}  // namespace chanlang
