// langtool check: translates forms into languages and reports, in the
// compiler's style, what goes wrong between their texts and the
// translations (language/Checks.h): texts that do not fit, accelerators,
// placeholders, blanks, endings, lengths and case.
//
//   the measuring widget set  the metrics of langtool/Metrics.h
//   one run                   a form read afresh, translated, checked
//   RunCheck                  every form into every language
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "langtool/Commands.h"
#include "langtool/FormFiles.h"
#include "langtool/Metrics.h"
#include "language/Checks.h"
#include "language/Language.h"
#include "language/TextSlots.h"
#include "vcl/db/DbTables.h"
#include "vcl/stream/Stream.h"
#include "vcl/widgetset/Headless.h"

namespace langtool {

namespace {

// ---------------------------------------------------------------------------
// The measuring widget set

// Headless in everything (a run's message is recorded, not shown) but
// text measuring, which goes to AMetrics.
class TMeasuringWidgetSet : public vcl::THeadlessWidgetSet {
public:
    explicit TMeasuringWidgetSet(std::unique_ptr<vcl::TWidgetSet> AMetrics) : FMetrics(std::move(AMetrics)) {}

    int TextWidth(const vcl::TFont& AFont, std::string_view AText) const override
    {
        return FMetrics ? FMetrics->TextWidth(AFont, AText) : THeadlessWidgetSet::TextWidth(AFont, AText);
    }
    int FrameWidth(vcl::TTextFrame AFrame, const vcl::TFont& AFont) const override
    {
        return FMetrics ? FMetrics->FrameWidth(AFrame, AFont) : THeadlessWidgetSet::FrameWidth(AFrame, AFont);
    }

private:
    std::unique_ptr<vcl::TWidgetSet> FMetrics;
};

// Installs the measuring widget set while it lives: Qt's font metrics and
// style on the offscreen platform (no display needed, none used), or the
// headless estimate in a build without Qt.
class TMeasuringScope {
public:
    TMeasuringScope()
    {
        auto set = std::make_unique<TMeasuringWidgetSet>(MakeTextMetrics());
        FSet = set.get();
        FPrevious = vcl::SetWidgetSet(std::move(set));
    }
    ~TMeasuringScope() { vcl::SetWidgetSet(std::move(FPrevious)); }
    TMeasuringScope(const TMeasuringScope&) = delete;
    TMeasuringScope& operator=(const TMeasuringScope&) = delete;

    TMeasuringWidgetSet& Set() const { return *FSet; }

private:
    TMeasuringWidgetSet* FSet;
    std::unique_ptr<vcl::TWidgetSet> FPrevious;
};

// ---------------------------------------------------------------------------
// One run

struct TCheckOptions {
    std::vector<std::string> Forms;
    TTableOptions Table;
    std::vector<std::string> Languages;
    std::vector<std::string> Settings;  // --set values
    TFormReading Reading;
};

// ---------------------------------------------------------------------------
// --set: values a program sets in code before its first run

struct TSetting {
    std::string Given;     // "Header1.SectionWidths=(60 60 60 60)"
    std::string Name;      // "Header1.SectionWidths"
    std::string Value;     // "(60 60 60 60)", as a description writes it
};

bool IsIdentifier(std::string_view AName)
{
    if (AName.empty() || std::isdigit(static_cast<unsigned char>(AName[0])))
        return false;
    for (char c : AName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Raises EUsage unless AGiven is NAME=VALUE with NAME dotted identifiers
// and VALUE on one line.
TSetting ParseSetting(const std::string& AGiven)
{
    const std::size_t equals = AGiven.find('=');
    TSetting setting{AGiven, AGiven.substr(0, equals), equals == std::string::npos ? "" : AGiven.substr(equals + 1)};
    const auto trim = [](std::string& AText) {
        AText.erase(0, AText.find_first_not_of(' '));
        AText.erase(AText.find_last_not_of(' ') + 1);
    };
    trim(setting.Name);
    trim(setting.Value);
    bool named = !setting.Name.empty();
    for (std::size_t from = 0; named && from <= setting.Name.size();) {
        const std::size_t dot = std::min(setting.Name.find('.', from), setting.Name.size());
        named = IsIdentifier(std::string_view(setting.Name).substr(from, dot - from));
        from = dot + 1;
    }
    if (equals == std::string::npos || !named || setting.Value.empty() ||
        setting.Value.find_first_of("\r\n") != std::string::npos)
        throw EUsage("--set " + AGiven + ": expected COMPONENT.PROPERTY=VALUE (or PROPERTY=VALUE for the form), "
                     "VALUE as a form description writes it: 60, 'text', (60 60), [a, b]");
    return setting;
}

// Applies ASetting to ARoot as a description read into it would: the
// value of a property of the form, or of its component named first.
void ApplySetting(vcl::TComponent& ARoot, const TSetting& ASetting)
{
    const std::size_t dot = ASetting.Name.find('.');
    vcl::TComponent* component =
        dot == std::string::npos ? nullptr : ARoot.FindComponent(ASetting.Name.substr(0, dot));
    const std::string property = component ? ASetting.Name.substr(dot + 1) : ASetting.Name;
    std::string text = "inherited " + ARoot.Name() + ": " + ARoot.ClassName() + "\n";
    if (component)
        text += "  inherited " + component->Name() + ": " + component->ClassName() + "\n    " + property + " = " +
                ASetting.Value + "\n  end\n";
    else
        text += "  " + property + " = " + ASetting.Value + "\n";
    text += "end\n";
    vcl::TReadOptions options;
    options.FileName = "--set";
    options.BindEvents = false;
    try {
        vcl::ReadComponent(text, ARoot, options);
    } catch (const vcl::EReadError& e) {
        throw EUsage("--set " + ASetting.Given + ": " + e.Text());
    }
}

// What each check is called in a warning's last bracket.
const char* CheckName(language::TCheck ACheck)
{
    switch (ACheck) {
    case language::TCheck::Fit: return "fit";
    case language::TCheck::AcceleratorCount: return "accelerator-count";
    case language::TCheck::AcceleratorClash: return "accelerator-clash";
    case language::TCheck::Placeholders: return "placeholders";
    case language::TCheck::Blanks: return "blanks";
    case language::TCheck::Punctuation: return "punctuation";
    case language::TCheck::Length: return "length";
    case language::TCheck::Case: return "case";
    }
    return "";
}

// One form translated into one language: the form as read for the run,
// the texts the run relabelled and where each stands in the file.
struct TCheckedRun {
    TFormFile File;
    std::vector<language::TCheckedText> Texts;
    std::vector<vcl::TSourceLocation> Locations;  // one per text
};

// Reads APath afresh and translates it with its own dialog (or a new one,
// with every rule) from its NativeLanguage into ALanguage. Raises EFailed
// when the run fails, with the message it showed.
std::unique_ptr<TCheckedRun> CheckedRun(const std::string& APath, const TCheckOptions& AOptions,
                                        const std::string& ADatabase, const std::string& ALanguage,
                                        TMeasuringWidgetSet& AWidgetSet)
{
    auto run = std::make_unique<TCheckedRun>();
    run->File = ReadForm(APath, AOptions.Reading);
    vcl::TComponent& root = *run->File.Root;
    for (const std::string& given : AOptions.Settings)
        ApplySetting(root, ParseSetting(given));
    language::TLanguageDialog* dialog = FormDialog(root);
    std::unique_ptr<language::TLanguageDialog> ownDialog;
    if (!dialog) {
        ownDialog = std::make_unique<language::TLanguageDialog>(nullptr);
        dialog = ownDialog.get();
    }
    dialog->SetDatabase(ADatabase);
    dialog->SetTable(AOptions.Table.Table);
    dialog->SetShowDialog(false);
    dialog->SetLanguage(ALanguage);

    // The walk the run makes, for the texts' places in the file.
    const std::vector<language::TTextSlot> slots = language::CollectTextSlots(&root, dialog->Options());
    std::map<std::pair<const vcl::TComponent*, std::string>, std::size_t> slotOf;
    for (std::size_t i = 0; i < slots.size(); ++i)
        slotOf.emplace(std::make_pair(slots[i].Component, slots[i].Property), i);

    AWidgetSet.ClearRecords();
    bool executed = false;
    run->Texts = language::RecordRun(*dialog, &root, &executed);
    if (!executed) {
        std::string messages;
        for (const auto& message : AWidgetSet.Messages())
            messages += (messages.empty() ? "" : "; ") + message.Text;
        throw EFailed("the run of " + APath + " from " + dialog->NativeLanguage() + " into " + ALanguage +
                      " failed" + (messages.empty() ? std::string() : ": " + messages));
    }
    for (const language::TCheckedText& text : run->Texts) {
        const auto slot = slotOf.find(std::make_pair(static_cast<const vcl::TComponent*>(text.Component), text.Property));
        run->Locations.push_back(slot != slotOf.end() ? SlotLocation(run->File, slots, slot->second)
                                                      : vcl::TSourceLocation{APath, 0, 0, false});
    }
    return run;
}

// Where ATexts[i] of ARun stands.
const vcl::TSourceLocation& LocationOf(const TCheckedRun& ARun, const language::TCheckedText* AText)
{
    return ARun.Locations[static_cast<std::size_t>(AText - ARun.Texts.data())];
}

// The run whose texts hold AText.
const TCheckedRun& RunOf(const std::vector<std::unique_ptr<TCheckedRun>>& ARuns, const language::TCheckedText* AText)
{
    for (const auto& run : ARuns)
        if (!run->Texts.empty() && AText >= run->Texts.data() && AText < run->Texts.data() + run->Texts.size())
            return *run;
    return *ARuns.front();
}

// FILE:LINE:COL: warning: LANG PATH: MESSAGE [CHECK], and for a finding
// between two texts a note at the other one.
void PrintWarning(std::ostream& AOut, const std::vector<std::unique_ptr<TCheckedRun>>& ARuns,
                  const std::string& ALanguage, const language::TCheckWarning& AWarning)
{
    AOut << LocationOf(RunOf(ARuns, AWarning.Text), AWarning.Text).ToString() << ": warning: " << ALanguage << ' '
         << AWarning.Text->Path << ": " << AWarning.Message << " [" << CheckName(AWarning.Check) << "]\n";
    if (AWarning.Other)
        AOut << LocationOf(RunOf(ARuns, AWarning.Other), AWarning.Other).ToString() << ": note: " << ALanguage
             << ' ' << AWarning.Other->Path << ": the other text, shown as \"" << AWarning.Other->Shown << "\"\n";
}

// ---------------------------------------------------------------------------
// RunCheck

int RunCheck(const TCheckOptions& AOptions)
{
    vcl::TTable table(nullptr);
    SetTable(table, AOptions.Table);
    const std::vector<std::string> columns = TableLanguages(table);
    std::vector<std::string> languages;
    for (const std::string& value : AOptions.Languages) {
        CheckLanguage(table, columns, value);
        languages.push_back(value);
    }
    if (languages.empty())
        languages = columns;
    const std::string database = DatabaseName(AOptions.Table.Database);

    TMeasuringScope measuring;
    // Every form must read before anything is checked.
    for (const std::string& form : AOptions.Forms)
        ReportKept(std::cerr, ReadForm(form, AOptions.Reading));

    std::size_t warnings = 0;
    for (const std::string& language : languages) {
        std::vector<std::unique_ptr<TCheckedRun>> runs;
        for (const std::string& form : AOptions.Forms) {
            runs.push_back(CheckedRun(form, AOptions, database, language, measuring.Set()));
            for (const language::TCheckWarning& warning : language::CheckTexts(runs.back()->Texts)) {
                PrintWarning(std::cout, runs, language, warning);
                ++warnings;
            }
        }
        // Case across all the forms.
        std::vector<const language::TCheckedText*> all;
        for (const auto& run : runs)
            for (const language::TCheckedText& text : run->Texts)
                all.push_back(&text);
        for (const language::TCheckWarning& warning : language::CheckCase(all)) {
            PrintWarning(std::cout, runs, language, warning);
            ++warnings;
        }
    }
    std::cout.flush();
    if (!std::cout)
        throw EFailed("cannot write the warnings to standard output");
    std::cerr << "langtool check: " << warnings << (warnings == 1 ? " warning" : " warnings") << " in "
              << AOptions.Forms.size() << (AOptions.Forms.size() == 1 ? " form" : " forms") << ", "
              << languages.size() << (languages.size() == 1 ? " language" : " languages") << '\n';
    return warnings == 0 ? esSuccess : esNo;
}

TRun DefineCheck(CLI::App& ACommand)
{
    auto options = std::make_shared<TCheckOptions>();
    ACommand.add_option("FORM", options->Forms, "the form descriptions, one or more")->required();
    AddTableOptions(ACommand, options->Table);
    ACommand.add_option("--to", options->Languages,
                        "check the translation into CODE only; repeatable,\nor CODE,CODE (default: every column of the table)")
        ->type_name("CODE")
        ->expected(1)
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    ACommand.add_option("--set", options->Settings,
                        "set a value before the runs, as the program's code\ndoes: COMPONENT.PROPERTY=VALUE or "
                        "PROPERTY=VALUE\n(the form's), VALUE as a description writes it;\nrepeatable")
        ->type_name("NAME=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    AddFormReadingOptions(ACommand, options->Reading);
    return [options] { return RunCheck(*options); };
}

}  // namespace

const TCommand kCheck = {
    "check",
    "check FORM... --database DIR|URI --table NAME [--to CODE ...] [--set NAME=VALUE ...]\n"
    "                     [--strict] [--encoding NAME] [--class NAME=KNOWN ...]",
    "translate forms into each language and warn where a translation goes wrong",
    "Translates each FORM from its NativeLanguage into each language of table\n"
    "NAME in folder DIR (every column, or each --to CODE), with the form's own\n"
    "TLanguageDialog (every rule when it has none), and prints one warning per\n"
    "finding on standard output, as compilers do:\n"
    "\n"
    "  FILE:LINE:COL: warning: LANG PATH: what is wrong [CHECK]\n"
    "\n"
    "at the text's literal in FORM (its object where FORM stores none), with\n"
    "the language, the property's path and the check:\n"
    "\n"
    "  fit                the text is wider than the room its control gives it\n"
    "                     (both widths in pixels, in the control's font, measured\n"
    "                     with Qt's metrics on the offscreen platform)\n"
    "  accelerator-count  the text and its translation mark a different number\n"
    "                     of accelerators ('&'; '&&' is none)\n"
    "  accelerator-clash  two controls of one container, or two items of one\n"
    "                     menu level, take the same accelerator letter; a note\n"
    "                     points at the other\n"
    "  placeholders       %s, %d, %1, ... differ between text and translation\n"
    "  blanks             leading or trailing blanks differ\n"
    "  punctuation        the ending ':', '...', '!' or '?' differs\n"
    "  length             the translation is longer than the 255 characters a\n"
    "                     text keeps\n"
    "  case               two texts that differ only in case are translated\n"
    "                     differently (across all the forms); a note points at\n"
    "                     the first\n"
    "\n"
    "A program may set values in code before its first run that its form\n"
    "description does not hold (header widths, captions); --set gives them\n"
    "to each FORM before its runs, so that the check sees what the program\n"
    "shows: --set \"Header1.SectionWidths=(60 60 60 60)\". A NAME whose first\n"
    "part names no component of the form is a property of the form itself.\n"
    "\n"
    "Standard error gets the number of warnings. The forms are read as\n"
    "translate reads them: tolerantly, unless --strict.\n",
    "it warned",
    DefineCheck,
};

}  // namespace langtool
