// Reading and writing form descriptions the tool's way: every class of the
// framework and of the translation unit known, event handlers kept by name
// and never bound, every form read as a plain TForm that keeps its class
// name when written back.
//
//   TFormReading   how the commands that read users' forms read them:
//                  tolerantly unless --strict, --encoding, --class
//   TFormFile      a form read for editing: the components, the source,
//                  where each component came from, what was kept
//   ReadForm       the read; ReportKept tells what it kept as written
//   TTextChanges   the texts a run changed, written back into the file
//   ReadFormFile   the strict read `print` makes; WriteForm the normal form
//
// `translate`, `harvest` and every command that looks at a user's forms
// read them through ReadForm, so that they see the same components.
#pragma once

#include <iosfwd>
#include <functional>
#include <unordered_map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/stream/Stream.h"

namespace CLI {
class App;
}

namespace language {
class TLanguageDialog;
struct TTextSlot;
}

namespace langtool {

struct TFormReading {
    // Reads as the program does: an unknown class or property is an error.
    bool Strict = false;
    // The code page of a description that is not UTF-8.
    std::string Encoding = vcl::kDefaultCodePage;
    // --class values, "NAME=KNOWN": a class the tool does not have, read as
    // one it has (TRzButton=TButton), so that it gets that class's rules.
    std::vector<std::string> Classes;
};

// Declares --strict, --encoding NAME and --class NAME=KNOWN on ACommand
// (only --encoding with AEncodingOnly).
void AddFormReadingOptions(CLI::App& ACommand, TFormReading& AReading, bool AEncodingOnly = false);

// The aliases the --class values AValues name. Raises EUsage for a value
// that is not NAME=KNOWN or a KNOWN the tool does not have.
std::vector<vcl::TClassAlias> ClassAliases(const std::vector<std::string>& AValues);

struct TFormFile {
    std::shared_ptr<const vcl::TFormSource> Source;
    std::unique_ptr<vcl::TComponent> Root;
    std::string ClassName;  // the root's class as the description names it
    vcl::TSourceMap Map;
    std::vector<vcl::EReadError> Kept;  // tolerant: what was kept as written
};

// Reads the description in APath as AReading says: tolerantly, an object
// of an unknown class that holds others becomes a plain container for
// them, everything else unknown is kept as written (Kept). Raises
// EReadError (FILE:LINE:COL: message), EUsage for a bad --class.
TFormFile ReadForm(const std::string& APath, const TFormReading& AReading);

// Tells on AOut, briefly, what a tolerant read kept as written: each
// unknown class with the number of its objects and where the first stands,
// then how many other values were kept and the first of them. Nothing
// when nothing was kept.
void ReportKept(std::ostream& AOut, const TFormFile& AFile);

// The form's own TLanguageDialog (the first it owns), or nullptr.
language::TLanguageDialog* FormDialog(vcl::TComponent& ARoot);

// Where ASlots[AIndex] (slots over AFile's root) has its text: its
// literal, or its object's place when the file stores none; for a text the
// file does not hold at all (a radio group's button), where the text it
// takes stands, else the nearest object around it that the file holds. A
// slot's component may come from another file read with AFile, one of
// AAlso (a grid shows the fields of a data module): then in that file.
vcl::TSourceLocation SlotLocation(const TFormFile& AFile, const std::vector<language::TTextSlot>& ASlots,
                                  std::size_t AIndex, const std::vector<TFormFile>& AAlso = {});

// The texts of a form's text slots (every rule on) at one moment, to
// write back those that change after it.
class TTextChanges {
public:
    // Takes the texts ARoot holds now.
    explicit TTextChanges(vcl::TComponent& ARoot);

    // AFile's bytes with each text that changed since rewritten in place
    // (TSourceEdit): the slots of components read from the file whose text
    // differs from the one taken. A text the file cannot take (the object
    // is inherited, or the entry is not stored) is named on AProblems.
    std::string Edit(const TFormFile& AFile, std::ostream& AProblems) const;

private:
    // One slot's storage and its text, in walk order.
    struct TTaken {
        const vcl::TComponent* Component;
        std::string Property;
        std::string Text;
    };
    // The text taken for ASlot's storage, found at AIndex when the walk
    // has kept its shape, else looked for; nullptr when none was taken.
    const std::string* TakenFor(std::size_t AIndex, const language::TTextSlot& ASlot) const;

    std::vector<TTaken> FTaken;
    // Each storage's first place in FTaken, made only when a later walk
    // does not meet the slots in the order taken.
    using TStorage = std::pair<const vcl::TComponent*, std::string>;  // component, property
    struct TStorageHash {
        std::size_t operator()(const TStorage& AKey) const
        {
            return std::hash<const vcl::TComponent*>()(AKey.first) * 31 + std::hash<std::string>()(AKey.second);
        }
    };
    mutable std::unordered_map<TStorage, std::size_t, TStorageHash> FByStorage;
};

// Reads the description in APath strictly (print). AClassName receives the
// root's class as the description names it. Raises EReadError.
std::unique_ptr<vcl::TComponent> ReadFormFile(const std::string& APath, std::string& AClassName,
                                              const std::string& AEncoding = vcl::kDefaultCodePage);

// The description of ARoot in normal form, its root written with AClassName.
std::string WriteForm(vcl::TComponent& ARoot, const std::string& AClassName);

}  // namespace langtool
