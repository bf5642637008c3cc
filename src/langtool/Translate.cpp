// langtool translate: translation runs over a form description, without a
// screen. The result is the description as its file holds it with the
// relabelled texts rewritten in place, on stdout or in --output; stderr
// gets one line per run and every message a run showed.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    TFormReading Reading;
    std::string Output;
};

// Splits at the first colon: "Label1:SWE" is the component Label1 into SWE, and "SWE" alone is the
// whole form. Whether the component exists is checked later in RunTranslate, once the form is
// read.
TRunSpec ParseRun(const std::string& AValue)
{
    const std::size_t colon = AValue.find(':');
    if (colon == std::string::npos)
        return {{}, AValue};
    if (colon == 0)
        throw EUsage("--run " + AValue + ": the component's name is missing before ':'");
    return {AValue.substr(0, colon), AValue.substr(colon + 1)};
}

// Answers the picker as a user would: checks ALanguage and accepts, or
// cancels when it offers no such language.
vcl::TModalResult Pick(vcl::TCustomForm& AForm, const std::string& ALanguage)
{
    // Any modal form other than the language picker is cancelled, as the responder is called for
    // whatever form is shown.
    auto* picker = dynamic_cast<language::TFormLanguage*>(&AForm);
    if (!picker)
        return vcl::mrCancel;
    vcl::TScrollBox& box = *picker->ScrollBoxLanguages;
    for (int i = 0; i < box.ControlCount(); ++i)
        if (auto* button = dynamic_cast<vcl::TRadioButton*>(box.Controls(i)); button && button->Caption() == ALanguage) {
            // The caption must equal ALanguage exactly. Returning mrOk closes the picker as its OK
            // button would, with this choice made.
            button->SetChecked(true);
            return vcl::mrOk;
        }
    std::cerr << "langtool translate: the picker offers no language " << ALanguage << "; cancelled\n";
    return vcl::mrCancel;
}

// Writes ABytes to APath through a new file beside it, renamed over it,
// so that a failed write leaves the old file whole (APath may be FORM).
void WriteFileWhole(const std::string& APath, const std::string& ABytes)
{
    const std::filesystem::path path(APath);
    // The new file lies in the same folder so that the rename stays within one file system. For
    // forms/Main.dfm and process 123 it is forms/.Main.dfm.langtool-123; the process number keeps
    // two runs at once from sharing it.
    const std::filesystem::path temporary =
        path.parent_path() / ("." + path.filename().string() + ".langtool-" + std::to_string(::getpid()));
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ABytes;
        // Output is buffered, so a full disk may show only when it is flushed; the state is tested
        // after that.
        out.flush();
        if (!out) {
            std::error_code ignored;
            // The error code overload keeps a failed removal from throwing in place of the error
            // reported next.
            std::filesystem::remove(temporary, ignored);
            throw EFailed("cannot write " + APath + " (through " + temporary.string() + ")");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw EFailed("cannot write " + APath + ": " + error.message());
    }
}

// Everything that can be refused by its options or by the form's components is refused before the
// first run. After that a failing run does not stop the others: the result is still written, and
// esNo tells that at least one run failed.
int RunTranslate(const TTranslateOptions& AOptions)
{
    if (AOptions.Pick && AOptions.Cancel)
        throw EUsage("--pick and --cancel exclude each other");
    // All runs are parsed before the form is read, so a malformed --run is refused at once.
    std::vector<TRunSpec> runs;
    for (const std::string& value : AOptions.Runs)
        runs.push_back(ParseRun(value));
    const std::string& tableName = CheckTableName(AOptions.Table.Table);
    const std::string database = DatabaseName(AOptions.Table.Database);

    // Declared before the form and the dialog, so it is destroyed after them and the headless
    // screen outlasts every control made on it.
    vcl::THeadlessScope headless;
    const TFormFile file = ReadForm(AOptions.Form, AOptions.Reading);
    ReportKept(std::cerr, file);
    vcl::TComponent* root = file.Root.get();
    // Every name is looked up before any run, so a misspelt name in the last --run does not
    // surface after the earlier ones have been carried out.
    for (const TRunSpec& run : runs)
        if (!run.Component.empty() && !root->FindComponent(run.Component))
            throw EFailed("--run " + run.Component + ":" + run.Language + ": the form has no component named " +
                          run.Component);

    language::TLanguageDialog* dialog = FormDialog(*root);
    // Owns the dialog only when the form has none; a dialog found on the form stays the form's. It
    // is declared at this level because the runs use the raw pointer to the end.
    std::unique_ptr<language::TLanguageDialog> ownDialog;
    if (!dialog) {
        ownDialog = std::make_unique<language::TLanguageDialog>(nullptr);
        dialog = ownDialog.get();
    }
    // The run's own settings live on the dialog, which has no texts: they
    // are never written back.
    dialog->SetDatabase(database);
    dialog->SetTable(tableName);
    // The picker is only ever switched on here. Without either option the dialog keeps its own
    // setting, and the responder below cancels a picker it shows.
    if (AOptions.Pick || AOptions.Cancel)
        dialog->SetShowDialog(true);
    headless->ModalResponder = [&](vcl::TCustomForm& AForm) {
        return AOptions.Pick ? Pick(AForm, *AOptions.Pick) : vcl::mrCancel;
    };

    // Must be made before the first run changes any text, because Edit is asked after the last run
    // what differs from the form as it was read.
    const TTextChanges changes(*root);
    bool allSucceeded = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TRunSpec& run = runs[i];
        vcl::TComponent* target = run.Component.empty() ? root : root->FindComponent(run.Component);
        // The records are cleared for each run, so the messages printed below belong to this run
        // alone.
        headless->ClearRecords();
        // Only the target language is set. The same dialog serves all runs, so what one run leaves
        // in it is the starting point of the next.
        dialog->SetLanguage(run.Language);
        bool result = false;
        // A vcl exception fails this run only: result stays false, the error is printed and the
        // loop goes on. Other exceptions leave the command before anything is written.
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

    // The edited description is built completely before any output begins, so an error in Edit
    // leaves stdout empty and the --output file untouched.
    const std::string edited = changes.Edit(file, std::cerr);
    if (AOptions.Output.empty()) {
        std::cout << edited;
        std::cout.flush();
        // The flush comes first so that a closed pipe or a full disk shows in the stream's state
        // and is not lost at exit.
        if (!std::cout)
            throw EFailed("cannot write the result to standard output");
    } else {
        WriteFileWhole(AOptions.Output, edited);
    }
    return allSucceeded ? esSuccess : esNo;
}

TRun DefineTranslate(CLI::App& ACommand)
{
    auto options = std::make_shared<TTranslateOptions>();
    ACommand.add_option("FORM", options->Form, "the form description")->required();
    AddTableOptions(ACommand, options->Table);
    // A vector option collects each --run in the order given, and RunTranslate keeps that order.
    ACommand.add_option("--run", options->Runs, "one run into LANG, of component C (by name) or\nthe whole form; repeatable, run in order")
        ->required()
        ->type_name("[C:]LANG");
    // The optional stays unset unless --pick is given, which is how RunTranslate tells that there
    // is nothing to pick.
    ACommand.add_option("--pick", options->Pick, "show the language picker in every run and\nanswer it by checking LANG and accepting")
        ->type_name("LANG");
    ACommand.add_flag("--cancel", options->Cancel, "show the language picker in every run and\ncancel it");
    ACommand.add_option("-o,--output", options->Output,
                        "write the result to FILE (which may be FORM) instead of\nstandard output; FILE is "
                        "replaced whole or not at all")
        ->type_name("FILE");
    AddFormReadingOptions(ACommand, options->Reading);
    return [options] { return RunTranslate(*options); };
}

}  // namespace

const TCommand kTranslate = {
    "translate",
    "translate FORM --database DIR|URI --table NAME --run [COMPONENT:]LANG ... [--pick LANG | --cancel]\n"
    "                         [--output FILE] [--strict] [--encoding NAME] [--class NAME=KNOWN ...]",
    "run translations over a form description and print it with its texts changed",
    "Reads the form description FORM, relabels it with one translation run per\n"
    "--run, in order, and writes FORM as it is with each relabelled text\n"
    "rewritten where it stands: every other byte stays as it was (order,\n"
    "indentation, line breaks, the file's encoding and its way of writing\n"
    "characters). A text the runs set where FORM stores none (an empty label\n"
    "caption the table knows) becomes a new line in its object. A table that\n"
    "knows none of the texts gives FORM back byte for byte.\n"
    "\n"
    "The runs use the form's own TLanguageDialog (the first it owns) or a new one,\n"
    "pointed at table NAME in folder DIR; its settings are not written. A run\n"
    "translates COMPONENT (by name) with everything inside it, or the whole\n"
    "form, into LANG, from the language the previous run left (the dialog's\n"
    "NativeLanguage at first).\n"
    "\n"
    "FORM is read tolerantly: an object of a class the tool does not know is\n"
    "kept as written, and the controls inside it are translated by their own\n"
    "rules; a property or value the tool cannot apply is kept as written.\n"
    "Standard error names what was kept. FORM is UTF-8 (with or without a byte\n"
    "order mark), or else in the code page --encoding names.\n"
    "\n"
    "Standard error gets one line per run (component, language, result) and\n"
    "every message the run showed. Event handlers are kept by name, not bound.\n",
    "a run failed (its message is on standard error)",
    DefineTranslate,
};

}  // namespace langtool
