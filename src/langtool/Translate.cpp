// langtool translate: translation runs over a form description, without a
// screen. The result is written as a form description to stdout; stderr
// gets one line per run and every message a run showed.
#include <CLI/CLI.hpp>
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

struct TRunSpec {
    std::string Component;  // empty: the form
    std::string Language;
};

struct TTranslateOptions {
    std::string Form;
    TTableOptions Table;
    std::vector<std::string> Runs;
    std::optional<std::string> Pick;
    bool Cancel = false;
};

TRunSpec ParseRun(const std::string& AValue)
{
    const std::size_t colon = AValue.find(':');
    if (colon == std::string::npos)
        return {{}, AValue};
    if (colon == 0)
        throw EUsage("--run " + AValue + ": the component's name is missing before ':'");
    return {AValue.substr(0, colon), AValue.substr(colon + 1)};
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

int RunTranslate(const TTranslateOptions& AOptions)
{
    if (AOptions.Pick && AOptions.Cancel)
        throw EUsage("--pick and --cancel exclude each other");
    std::vector<TRunSpec> runs;
    for (const std::string& value : AOptions.Runs)
        runs.push_back(ParseRun(value));
    const std::string& tableName = CheckTableName(AOptions.Table.Table);
    const std::string database = DatabaseName(AOptions.Table.Database);

    vcl::THeadlessScope headless;
    std::string className;
    const std::unique_ptr<vcl::TComponent> root = ReadFormFile(AOptions.Form, className);
    for (const TRunSpec& run : runs)
        if (!run.Component.empty() && !root->FindComponent(run.Component))
            throw EFailed("--run " + run.Component + ":" + run.Language + ": the form has no component named " +
                          run.Component);

    language::TLanguageDialog* dialog = FindDialog(*root);
    std::unique_ptr<language::TLanguageDialog> ownDialog;
    if (!dialog) {
        ownDialog = std::make_unique<language::TLanguageDialog>(nullptr);
        dialog = ownDialog.get();
    }
    dialog->SetDatabase(database);
    dialog->SetTable(tableName);
    if (AOptions.Pick || AOptions.Cancel)
        dialog->SetShowDialog(true);
    headless->ModalResponder = [&](vcl::TCustomForm& AForm) {
        return AOptions.Pick ? Pick(AForm, *AOptions.Pick) : vcl::mrCancel;
    };

    bool allSucceeded = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TRunSpec& run = runs[i];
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

    std::cout << WriteForm(*root, className);
    return allSucceeded ? esSuccess : esNo;
}

TRun DefineTranslate(CLI::App& ACommand)
{
    auto options = std::make_shared<TTranslateOptions>();
    ACommand.add_option("FORM", options->Form, "the form description")->required();
    AddTableOptions(ACommand, options->Table);
    ACommand.add_option("--run", options->Runs, "one run into LANG, of component C (by name) or\nthe whole form; repeatable, run in order")
        ->required()
        ->type_name("[C:]LANG");
    ACommand.add_option("--pick", options->Pick, "show the language picker in every run and\nanswer it by checking LANG and accepting")
        ->type_name("LANG");
    ACommand.add_flag("--cancel", options->Cancel, "show the language picker in every run and\ncancel it");
    return [options] { return RunTranslate(*options); };
}

}  // namespace

const TCommand kTranslate = {
    "translate",
    "translate FORM --database DIR --table NAME --run [COMPONENT:]LANG ... [--pick LANG | --cancel]",
    "run translations over a form description and print the result",
    "Reads the form description FORM, relabels it with one translation run per\n"
    "--run, in order, and writes the resulting description to standard output.\n"
    "The runs use the form's own TLanguageDialog (the first it owns) or a new one,\n"
    "pointed at table NAME in folder DIR. A run translates COMPONENT (by name)\n"
    "with everything inside it, or the whole form, into LANG, from the language\n"
    "the previous run left (the dialog's NativeLanguage at first).\n"
    "\n"
    "Standard error gets one line per run (component, language, result) and\n"
    "every message the run showed. Event handlers are kept by name, not bound.\n",
    "a run failed (its message is on standard error)",
    DefineTranslate,
};

}  // namespace langtool
