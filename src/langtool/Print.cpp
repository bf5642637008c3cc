// langtool print: a form description written back in normal form.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "langtool/Commands.h"
#include "langtool/FormFiles.h"

namespace langtool {

namespace {

TRun DefinePrint(CLI::App& ACommand)
{
    auto form = std::make_shared<std::string>();
    ACommand.add_option("FORM", *form, "the form description (UTF-8 text)")->required();
    return [form] {
        std::string className;
        const auto root = ReadFormFile(*form, className);
        std::cout << WriteForm(*root, className);
        return esSuccess;
    };
}

}  // namespace

const TCommand kPrint = {
    "print",
    "print FORM",
    "write a form description back in normal form",
    "Reads the form description FORM and writes it to standard output in\n"
    "normal form: properties in published order, values at their defaults\n"
    "left out, two spaces of indentation per level.\n"
    "\n"
    "A root class the tool does not know is read as a TForm and keeps its own\n"
    "class name in the output. Event handlers are kept by name, never bound.\n"
    "An error in FORM is reported as FILE:LINE:COLUMN: MESSAGE.\n",
    {},
    DefinePrint,
};

}  // namespace langtool
