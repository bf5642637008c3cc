// langtool harvest: the texts a translation run would look up in forms,
// as CSV, with where each stands and its property path.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "langtool/Commands.h"
#include "langtool/Csv.h"
#include "langtool/FormFiles.h"
#include "language/Language.h"
#include "language/TextSlots.h"
#include "vcl/widgetset/Headless.h"

namespace langtool {

namespace {

struct THarvestOptions {
    std::vector<std::string> Forms;
    TFormReading Reading;
};

// The rows of one form: its slots in walk order, each text that a run
// looks up once per slot, by the rules of the form's own dialog (or of a
// new one, which applies every rule).
void HarvestForm(const TFormFile& AFile, std::string& AOut)
{
    language::TControlTypeOptions options = language::AllControlTypeOptions;
    if (const language::TLanguageDialog* dialog = FormDialog(*AFile.Root))
        options = dialog->Options();
    const std::vector<language::TTextSlot> slots = language::CollectTextSlots(AFile.Root.get(), options);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string key = language::SlotKey(slots[i], slots[i].Get());
        if (!language::IsLookedUp(slots[i], key))
            continue;
        AOut += CsvRecord({key, SlotLocation(AFile, slots, i).ToString(), slots[i].Path});
    }
}

int RunHarvest(const THarvestOptions& AOptions)
{
    vcl::THeadlessScope headless;
    // Every form is read before anything is printed: a form that cannot be
    // read gives no half list.
    std::vector<TFormFile> files;
    for (const std::string& form : AOptions.Forms) {
        files.push_back(ReadForm(form, AOptions.Reading));
        ReportKept(std::cerr, files.back());
    }
    std::string out = CsvRecord({"text", "location", "path"});
    for (const TFormFile& file : files)
        HarvestForm(file, out);
    std::cout << out;
    std::cout.flush();
    if (!std::cout)
        throw EFailed("cannot write the list to standard output");
    return esSuccess;
}

TRun DefineHarvest(CLI::App& ACommand)
{
    auto options = std::make_shared<THarvestOptions>();
    ACommand.add_option("FORM", options->Forms, "the form descriptions, one or more")->required();
    AddFormReadingOptions(ACommand, options->Reading);
    return [options] { return RunHarvest(*options); };
}

}  // namespace

const TCommand kHarvest = {
    "harvest",
    "harvest FORM... [--strict] [--encoding NAME] [--class NAME=KNOWN ...]",
    "list the texts a translation run looks up in forms, as CSV",
    "Lists every text a translation run of each FORM would look up, as CSV on\n"
    "standard output (RFC 4180, UTF-8, CRLF) with the header text,location,path:\n"
    "the text as the run looks it up (a grid's column title in its normalised\n"
    "form), FILE:LINE:COL of its literal in FORM (of its object when FORM stores\n"
    "none, as for an empty label caption), and the property's path\n"
    "(Form1.Panel1.Button1.Caption, Form1.RadioGroup1.Items[2]). Each text once\n"
    "per property, in the order the run looks them up, by the rules of the\n"
    "form's own TLanguageDialog (every rule when it has none).\n"
    "\n"
    "The forms are read as translate reads them: tolerantly, unless --strict.\n"
    "Standard error names what was kept as written.\n",
    {},
    DefineHarvest,
};

}  // namespace langtool
