// langtool translate: translation runs over a form description, without a
// screen. The result is written as a form description to stdout; stderr
// gets one line per run and every message a run showed.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "langtool/Commands.h"
#include "langtool/FormFiles.h"
#include "language/FormLanguage.h"
#include "vcl/widgetset/Headless.h"

namespace langtool {

namespace {

constexpr std::string_view kUsage =
    "usage: langtool translate FORM --database DIR --table NAME --run [COMPONENT:]LANG ... [--pick LANG | --cancel]\n";

constexpr std::string_view kHelp =
    "usage: langtool translate FORM --database DIR --table NAME --run [COMPONENT:]LANG ...\n"
    "                          [--pick LANG | --cancel]\n"
    "\n"
    "Reads the form description FORM, relabels it with one translation run per\n"
    "--run, in order, and writes the resulting description to standard output.\n"
    "The runs use the form's own TLanguageDialog (the first it owns) or a new one,\n"
    "pointed at table NAME in folder DIR. A run translates COMPONENT (by name)\n"
    "with everything inside it, or the whole form, into LANG, from the language\n"
    "the previous run left (the dialog's NativeLanguage at first).\n"
    "\n"
    "  --database DIR   the folder of the translation table, with or without a\n"
    "                   trailing '/'\n"
    "  --table NAME     the translation table (NAME.db in DIR)\n"
    "  --run [C:]LANG   one run into LANG, of component C or the form\n"
    "  --pick LANG      show the language picker in every run and answer it by\n"
    "                   checking LANG and accepting\n"
    "  --cancel         show the language picker in every run and cancel it\n"
    "\n"
    "Standard error gets one line per run (component, language, result) and\n"
    "every message the run showed. Event handlers are kept by name, not bound.\n"
    "\n"
    "Exit status: 0 every run succeeded; 1 a run failed; 2 bad usage, or FORM is\n"
    "unreadable or malformed.\n";

struct TRun {
    std::string Component;  // empty: the form
    std::string Language;
};

struct TOptions {
    std::string Form;
    std::string Database;
    std::string Table;
    std::vector<TRun> Runs;
    std::optional<std::string> Pick;
    bool Cancel = false;
};

int BadUsage(const std::string& AMessage)
{
    std::cerr << "langtool translate: " << AMessage << '\n' << kUsage;
    return 2;
}

// Parses AArgs into AOptions; returns an exit status when the run must end
// here (help, bad usage).
std::optional<int> ParseOptions(TArgs AArgs, TOptions& AOptions)
{
    for (std::size_t i = 0; i < AArgs.size(); ++i) {
        const std::string_view arg = AArgs[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= AArgs.size())
                return std::nullopt;
            return std::string(AArgs[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (arg == "--database" || arg == "--table" || arg == "--run" || arg == "--pick") {
            const std::optional<std::string> v = value();
            if (!v)
                return BadUsage(std::string(arg) + " needs a value");
            if (arg == "--database") {
                AOptions.Database = *v;
            } else if (arg == "--table") {
                AOptions.Table = *v;
            } else if (arg == "--pick") {
                AOptions.Pick = *v;
            } else {
                const std::size_t colon = v->find(':');
                TRun run;
                if (colon != std::string::npos) {
                    run.Component = v->substr(0, colon);
                    run.Language = v->substr(colon + 1);
                    if (run.Component.empty())
                        return BadUsage("--run " + *v + ": the component's name is missing before ':'");
                } else {
                    run.Language = *v;
                }
                AOptions.Runs.push_back(run);
            }
        } else if (arg == "--cancel") {
            AOptions.Cancel = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return BadUsage("unknown option '" + std::string(arg) + "'");
        } else if (!AOptions.Form.empty()) {
            return BadUsage("one FORM only, found also '" + std::string(arg) + "'");
        } else {
            AOptions.Form = arg;
        }
    }
    if (AOptions.Form.empty())
        return BadUsage("missing FORM");
    if (AOptions.Database.empty())
        return BadUsage("missing --database DIR");
    if (AOptions.Table.empty())
        return BadUsage("missing --table NAME");
    if (AOptions.Runs.empty())
        return BadUsage("missing --run [COMPONENT:]LANG");
    if (AOptions.Pick && AOptions.Cancel)
        return BadUsage("--pick and --cancel exclude each other");
    return std::nullopt;
}

// The dialog the runs use: the form's own (the first it owns) or a new one.
language::TLanguageDialog* FindDialog(vcl::TComponent& ARoot)
{
    for (int i = 0; i < ARoot.ComponentCount(); ++i)
        if (auto* dialog = dynamic_cast<language::TLanguageDialog*>(ARoot.Components(i)))
            return dialog;
    return nullptr;
}

// Answers the picker as a user would: checks ALanguage and accepts, or
// cancels when it offers no such language.
vcl::TModalResult Pick(vcl::TCustomForm& AForm, const std::string& ALanguage)
{
    auto* picker = dynamic_cast<language::TFormLanguage*>(&AForm);
    if (!picker)
        return vcl::mrCancel;
    vcl::TScrollBox& box = *picker->ScrollBoxLanguages;
    for (int i = 0; i < box.ControlCount(); ++i)
        if (auto* button = dynamic_cast<vcl::TRadioButton*>(box.Controls(i)); button && button->Caption() == ALanguage) {
            button->SetChecked(true);
            return vcl::mrOk;
        }
    std::cerr << "langtool translate: the picker offers no language " << ALanguage << "; cancelled\n";
    return vcl::mrCancel;
}

}  // namespace

int Translate(TArgs AArgs)
{
    TOptions options;
    if (const std::optional<int> status = ParseOptions(AArgs, options))
        return *status;

    vcl::THeadlessScope headless;
    std::unique_ptr<vcl::TComponent> root;
    std::string className;
    try {
        root = ReadFormFile(options.Form, className);
    } catch (const vcl::Exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }

    for (const TRun& run : options.Runs)
        if (!run.Component.empty() && !root->FindComponent(run.Component))
            return BadUsage("--run " + run.Component + ":" + run.Language + ": the form has no component named " +
                            run.Component);

    language::TLanguageDialog* dialog = FindDialog(*root);
    std::unique_ptr<language::TLanguageDialog> ownDialog;
    if (!dialog) {
        ownDialog = std::make_unique<language::TLanguageDialog>(nullptr);
        dialog = ownDialog.get();
    }
    std::string database = options.Database;
    if (database.back() != '/')
        database += '/';
    dialog->SetDatabase(database);
    dialog->SetTable(options.Table);
    if (options.Pick || options.Cancel)
        dialog->SetShowDialog(true);
    headless->ModalResponder = [&](vcl::TCustomForm& AForm) {
        return options.Pick ? Pick(AForm, *options.Pick) : vcl::mrCancel;
    };

    bool allSucceeded = true;
    for (std::size_t i = 0; i < options.Runs.size(); ++i) {
        const TRun& run = options.Runs[i];
        vcl::TComponent* target = run.Component.empty() ? root.get() : root->FindComponent(run.Component);
        headless->ClearRecords();
        dialog->SetLanguage(run.Language);
        bool result = false;
        try {
            result = dialog->Execute(target);
        } catch (const vcl::Exception& e) {
            std::cerr << "run " << i + 1 << ": " << target->Name() << ": error: " << e.what() << '\n';
        }
        std::cerr << "run " << i + 1 << ": " << (target->Name().empty() ? target->ClassName() : target->Name())
                  << " -> " << dialog->Language() << ": " << (result ? "translated" : "failed") << '\n';
        for (const auto& message : headless->Messages())
            std::cerr << "  message: " << message.Text << '\n';
        allSucceeded = allSucceeded && result;
    }

    try {
        std::cout << WriteForm(*root, className);
    } catch (const vcl::Exception& e) {
        std::cerr << "langtool translate: " << e.what() << '\n';
        return 1;
    }
    std::cout.flush();
    return allSucceeded ? 0 : 1;
}

}  // namespace langtool
