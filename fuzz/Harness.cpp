// The fuzz targets' checks.
//
//   reading and writing   descriptions the way langtool reads them
//   CheckForm             read, write, read, write: a fixed point
//   CheckCsv              decoding and parsing, with a quoting round trip
//   CheckTranslate        a fuzzed table and a fuzzed form, two runs
#include "fuzz/Harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "langtool/Csv.h"
#include "language/FormLanguage.h"
#include "language/Translation_p.h"
#include "support/TranslationTables.h"
#include "vcl/Framework.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

namespace fuzz {

namespace {

using vcl::TComponent;

// ---------------------------------------------------------------------------
// Reading and writing

const vcl::TClassInfo* PlainForms(const vcl::TClassInfo* AKnown)
{
    // A class that is not registered arrives as null and becomes a plain TForm, as does any form
    // class, TFormLanguage included. Only a known class that is not a form is kept.
    if (!AKnown || AKnown->InheritsFrom(vcl::TCustomForm::StaticClass()))
        return &vcl::TForm::StaticClass();
    return AKnown;
}

// Root may be a plain TForm standing in for the class the description named, so ClassName keeps
// that name for Write.
struct TForm {
    std::unique_ptr<TComponent> Root;
    std::string ClassName;
};

// The description read as langtool reads it; nothing when it is refused.
std::optional<TForm> Read(std::string_view AText)
{
    vcl::RegisterFrameworkClasses();
    language::RegisterLanguageUnit();
    vcl::TReadOptions options;
    options.FileName = "fuzz.dfm";
    // A plain TForm has no methods such as FormCreate to bind to, so handlers must stay names.
    options.BindEvents = false;
    options.FallbackRootClass = &vcl::TForm::StaticClass();
    options.RootClass = PlainForms;
    TForm form;
    try {
        form.Root = vcl::CreateComponent(AText, nullptr, options, &form.ClassName);
    } catch (const vcl::EReadError&) {
        // Only EReadError counts as a refusal. Any other exception passes through to the caller,
        // so that a fuzz run stops on it.
        return std::nullopt;
    }
    return form;
}

// The form written in normal form; nothing when it holds a value the
// writer refuses.
std::optional<std::string> Write(const TForm& AForm)
{
    try {
        // The class name is passed only when it differs from the root's own. A description of
        // TForm1 read into a TForm is thus written as TForm1 again.
        return vcl::WriteComponent(*AForm.Root,
                                   AForm.Root->ClassName() == AForm.ClassName ? std::string() : AForm.ClassName);
    } catch (const vcl::EWriteError&) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// CSV

std::string QuotedCsv(const std::vector<langtool::TCsvRecord>& ARecords)
{
    std::string text;
    for (const langtool::TCsvRecord& record : ARecords) {
        for (std::size_t i = 0; i < record.Fields.size(); ++i) {
            // A field is always quoted and its inner quotes doubled: the fields a and b"c become
            // "a","b""c". Commas and line breaks inside a field then need no special case.
            text += i ? ",\"" : "\"";
            for (char c : record.Fields[i])
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

// ---------------------------------------------------------------------------
// Translation

// A folder for the fuzzed tables, made once, removed at exit.
const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/easier-fuzz-XXXXXX";
        // mkdtemp replaces the six X in place, so pattern holds the real folder name from here on.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        // The exit handler is a plain function pointer and can capture nothing, so the path has to
        // be static. It is constructed before the handler is registered, and is therefore still
        // alive when the handler runs.
        static const std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        // The trailing slash lets callers append a file name directly.
        return pattern + "/";
    }();
    return folder;
}

// Few columns and rows keep one input fast; the rest is left out.
constexpr std::size_t kMaxColumns = 6;
constexpr std::size_t kMaxRows = 48;

// Makes STRINGS.db from the CSV text: the header's fields are the
// languages, each indexed. False when the text or the header is refused.
bool MakeStrings(std::string_view ACsv)
{
    // The folder is shared by all inputs of the process, so the table of the previous input has to
    // go before a new one is made.
    const std::string path = ScratchFolder() + "STRINGS.db";
    ::unlink(path.c_str());
    std::vector<langtool::TCsvRecord> records;
    try {
        records = langtool::ParseCsv(langtool::CsvToUtf8(ACsv, langtool::TCsvEncoding::Utf8));
    } catch (const langtool::ECsvError&) {
        return false;
    }
    if (records.empty())
        return false;
    std::vector<std::string> languages = records[0].Fields;
    // Every row is later fitted to this width: a header of 8 fields keeps its first 6.
    languages.resize(std::min(languages.size(), kMaxColumns));
    testing_support::TRows rows;
    // Record 0 is the header, so the rows come from records 1 to 48 at most.
    for (std::size_t r = 1; r < records.size() && rows.size() < kMaxRows; ++r) {
        rows.push_back(records[r].Fields);
        // This pads as well as cuts. With 3 languages, a row of 2 fields gains an empty third, and
        // a row of 5 loses its last two.
        rows.back().resize(languages.size());
    }
    try {
        testing_support::MakeTranslationTable(ScratchFolder(), "STRINGS", languages, rows);
    } catch (const std::runtime_error&) {
        return false;  // names SQLite refuses, twice the same column
    }
    return true;
}

// Looks only at the components the root lists itself, in their order, and returns the first
// dialog, or null when there is none. The root keeps ownership.
language::TLanguageDialog* FindDialog(TComponent& ARoot)
{
    for (int i = 0; i < ARoot.ComponentCount(); ++i)
        if (auto* dialog = dynamic_cast<language::TLanguageDialog*>(ARoot.Components(i)))
            return dialog;
    return nullptr;
}

// The picker answered by checking its last language and accepting.
vcl::TModalResult AnswerPicker(vcl::TCustomForm& AForm)
{
    // Any other modal form is cancelled, so a run never waits for a user.
    auto* picker = dynamic_cast<language::TFormLanguage*>(&AForm);
    if (!picker)
        return vcl::mrCancel;
    vcl::TScrollBox& box = *picker->ScrollBoxLanguages;
    // Searching from the end finds the last radio button first. With no radio button at all the
    // picker is still accepted, with nothing newly checked.
    for (int i = box.ControlCount() - 1; i >= 0; --i)
        if (auto* button = dynamic_cast<vcl::TRadioButton*>(box.Controls(i))) {
            button->SetChecked(true);
            break;
        }
    return vcl::mrOk;
}

// One run on ATarget: what went wrong, or empty.
std::string Run(language::TLanguageDialog& ADialog, TComponent* ATarget, const TForm& AForm,
                vcl::THeadlessWidgetSet& AHeadless)
{
    // Empty when the form cannot be written even now; the comparisons below are then skipped, as
    // there is nothing to compare with.
    const std::optional<std::string> before = Write(AForm);
    const std::string language = ADialog.Language();
    AHeadless.ClearRecords();
    // The count before the run; a larger one afterwards means that a modal form was opened.
    const std::size_t modals = AHeadless.ModalForms().size();
    bool result = false;
    try {
        result = ADialog.Execute(ATarget);
    } catch (const vcl::Exception&) {
        // An error of the relabelling reaches the caller; the run is over.
        const language::detail::TRunState& state = language::detail::RunState();
        // The run state is shared between runs, so an error is acceptable only if it left no
        // running flag, table or language columns for the next run to trip over.
        if (state.Running || state.TranslationTable || state.LanguageColumns)
            return "a run that raised left its table behind";
        return {};
    }
    const auto& messages = AHeadless.Messages();
    const bool picked = AHeadless.ModalForms().size() > modals;
    if (result && !messages.empty())
        return "a run that succeeded showed the message '" + messages[0].Text + "'";
    if (!result) {
        if (messages.size() > 1)
            return "a failed run showed " + std::to_string(messages.size()) + " messages";
        // A failure may be silent only when a modal form was shown, as when the picker ends
        // without a usable choice.
        if (messages.empty() && !picked)
            return "a run failed without a message or a picker";
        if (messages.size() == 1 && messages[0].Text != "Taulusaraketta ei l\xC3\xB6ydy !")
            return "a failed run showed '" + messages[0].Text + "'";
        // Language may have been upper-cased or picked; the texts must
        // be as they were.
        const std::string after = ADialog.Language();
        // The dialog may be a component of the form itself, and its Language would then be part of
        // the written text. The old value is put back for the comparison only, and the new one
        // restored after it.
        ADialog.SetLanguage(language);
        // A form that no longer writes gives an empty result, which differs from before and so
        // counts as changed too.
        const bool changed = before && Write(AForm) != before;
        ADialog.SetLanguage(after);
        if (changed)
            return "a failed run changed the form";
    }
    // After a success the texts may differ, so only the ability to write is checked.
    if (before && !Write(AForm))
        return "the form could be written before the run, not after it";
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------

std::string CheckForm(std::string_view AInput)
{
    // Declared before the forms, so it is destroyed after them.
    vcl::THeadlessScope headless;
    const std::optional<TForm> form = Read(AInput);
    if (!form)
        return {};
    const std::optional<std::string> first = Write(*form);
    if (!first)
        return {};
    std::optional<TForm> again;
    try {
        // Read turns EReadError into an empty result, so what is caught here is some other
        // framework error. Neither outcome is acceptable for text the writer produced.
        again = Read(*first);
    } catch (const vcl::Exception& e) {
        return "the written form raised while read back: " + e.Message() + "\n" + *first;
    }
    if (!again)
        return "the written form does not read back:\n" + *first;
    const std::optional<std::string> second = Write(*again);
    // The input itself is not compared, since it need not be in normal form. A second writing that
    // is refused also differs from the first, and is reported as (none).
    if (second != first)
        return "writing the form read back gives another text:\n" + *first + "----\n" + second.value_or("(none)");
    return {};
}

std::string CheckCsv(std::string_view AInput)
{
    for (const auto encoding : {langtool::TCsvEncoding::Utf8, langtool::TCsvEncoding::Cp1252}) {
        std::string utf8;
        try {
            utf8 = langtool::CsvToUtf8(AInput, encoding);
        } catch (const langtool::ECsvError&) {
            // Being refused in one encoding says nothing about the other, so the loop goes on.
            continue;
        }
        try {
            // Decoding drops one leading byte order mark. Input that began with two still has one
            // here and would lose it in this second pass, so such text is exempt from the
            // comparison.
            if (langtool::CsvToUtf8(utf8, langtool::TCsvEncoding::Utf8) != utf8 && utf8.rfind("\xEF\xBB\xBF", 0) != 0)
                return "the decoded text is not UTF-8";
        } catch (const langtool::ECsvError& e) {
            return "the decoded text is not UTF-8: " + e.Message();
        }
        // The only change allowed to UTF-8 input is the loss of one leading byte order mark.
        if (encoding == langtool::TCsvEncoding::Utf8 && utf8 != AInput && "\xEF\xBB\xBF" + utf8 != AInput)
            return "UTF-8 came out changed";
        std::vector<langtool::TCsvRecord> records;
        try {
            records = langtool::ParseCsv(utf8);
        } catch (const langtool::ECsvError&) {
            continue;
        }
        // This parse stands outside any try on purpose of the check: quoted records must parse, so
        // an ECsvError here leaves the function as a failure.
        const std::vector<langtool::TCsvRecord> again = langtool::ParseCsv(QuotedCsv(records));
        if (again.size() != records.size())
            return "quoted records parse to " + std::to_string(again.size()) + " records, not " +
                   std::to_string(records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            if (again[i].Fields != records[i].Fields)
                return "record " + std::to_string(i + 1) + " parses otherwise once quoted";
    }
    return {};
}

std::string CheckTranslate(std::string_view AInput)
{
    // The first form feed is the divider; later ones belong to the CSV part.
    const std::size_t page = AInput.find('\f');
    if (page == std::string_view::npos || !MakeStrings(AInput.substr(page + 1)))
        return {};
    vcl::THeadlessScope headless;
    const std::optional<TForm> form = Read(AInput.substr(0, page));
    if (!form)
        return {};
    language::TLanguageDialog* dialog = FindDialog(*form->Root);
    std::unique_ptr<language::TLanguageDialog> own;
    if (!dialog) {
        // Without an owner the new dialog is not among the form's components, so it never appears
        // in the written text. A dialog found in the form keeps the language its description gave
        // it.
        own = std::make_unique<language::TLanguageDialog>(nullptr);
        dialog = own.get();
        dialog->SetLanguage("SWE");
    }
    dialog->SetDatabase(ScratchFolder());
    dialog->SetTable("STRINGS");
    headless->ModalResponder = AnswerPicker;

    std::string problem = Run(*dialog, form->Root.get(), *form, headless.Headless());
    if (problem.empty()) {
        TComponent* first = nullptr;
        // The second run happens only after a clean first one, and works on the form as that run
        // left it, with the same dialog settings.
        for (int i = 0; i < form->Root->ComponentCount() && !first; ++i)
            if (!form->Root->Components(i)->Name().empty())
                first = form->Root->Components(i);
        if (first)
            problem = Run(*dialog, first, *form, headless.Headless());
    }
    return problem;
}

}  // namespace fuzz
