// langtool print: a form description written back in normal form.
#include <iostream>
#include <string>

#include "langtool/Commands.h"
#include "langtool/FormFiles.h"
#include "vcl/core/SysUtils.h"

namespace langtool {

namespace {

constexpr std::string_view kUsage = "usage: langtool print FORM\n";

constexpr std::string_view kHelp =
    "usage: langtool print FORM\n"
    "\n"
    "Reads the form description FORM (UTF-8 text) and writes it to standard\n"
    "output in normal form: properties in published order, values at their\n"
    "defaults left out, two spaces of indentation per level.\n"
    "\n"
    "A root class the tool does not know is read as a TForm and keeps its own\n"
    "class name in the output. Event handlers are kept by name, never bound.\n"
    "\n"
    "Exit status: 0 success; 1 the form could not be written; 2 bad usage, or\n"
    "FORM is unreadable or malformed (FILE:LINE:COLUMN: MESSAGE on stderr).\n";

}  // namespace

int Print(TArgs AArgs)
{
    std::string path;
    bool options = true;
    for (std::string_view arg : AArgs) {
        if (options && (arg == "--help" || arg == "-h")) {
            std::cout << kHelp;
            return 0;
        }
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "langtool print: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        }
        if (!path.empty()) {
            std::cerr << "langtool print: one FORM only, found also '" << arg << "'\n" << kUsage;
            return 2;
        }
        path = arg;
    }
    if (path.empty()) {
        std::cerr << "langtool print: missing FORM\n" << kUsage;
        return 2;
    }

    try {
        std::string className;
        const auto root = ReadFormFile(path, className);
        std::cout << WriteForm(*root, className);
    } catch (const vcl::EReadError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const vcl::Exception& e) {
        std::cerr << path << ": " << e.what() << '\n';
        return 1;
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "langtool print: cannot write the output\n";
        return 1;
    }
    return 0;
}

}  // namespace langtool
