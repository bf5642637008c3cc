// langtool print: a form description written back in normal form.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "langtool/Commands.h"
#include "langtool/FormFiles.h"

namespace langtool {

namespace {

// Declares the command's arguments on the parser and returns the action that does the work: it
// reads one form description into an object tree and writes that tree to standard output as text.
TRun DefinePrint(CLI::App& ACommand)
{
    struct TPrintOptions {
        std::string Form;
        TFormReading Reading;
    };
    // Shared ownership, because the parser fills these fields by reference only after this
    // function has returned; the returned action's copy keeps them alive until it runs.
    auto options = std::make_shared<TPrintOptions>();
    ACommand.add_option("FORM", options->Form, "the form description")->required();
    AddFormReadingOptions(ACommand, options->Reading, /*AEncodingOnly=*/true);
    return [options] {
        std::string className;
        // The read fills className, which goes back into WriteForm so that a root read as a TForm
        // still prints under its own class. Only Encoding is passed on, matching the encoding-only
        // options declared above.
        const auto root = ReadFormFile(options->Form, className, options->Reading.Encoding);
        std::cout << WriteForm(*root, className);
        return esSuccess;
    };
}

}  // namespace

// Initialised by position, so the entries must follow the member order of TCommand. The usage and
// help texts are written by hand and must change along with the options DefinePrint declares.
const TCommand kPrint = {
    "print",
    "print FORM [--encoding NAME]",
    "write a form description back in normal form",
    "Reads the form description FORM and writes it to standard output in\n"
    "normal form: properties in published order, values at their defaults\n"
    "left out, two spaces of indentation per level.\n"
    "\n"
    "A root class the tool does not know is read as a TForm and keeps its own\n"
    "class name in the output. Event handlers are kept by name, never bound.\n"
    "FORM is read strictly, as the program reads it: an error in FORM, an\n"
    "unknown class or property among them, is reported as FILE:LINE:COLUMN:\n"
    "MESSAGE. FORM is UTF-8, or else in the code page --encoding names; the\n"
    "output is UTF-8.\n",
    {},
    DefinePrint,
};

}  // namespace langtool
