// langtool: create and fill translation tables, look texts up, and read,
// print and translate form descriptions without a screen.
#include <iostream>
#include <string>
#include <vector>

#include "langtool/Commands.h"

namespace {

struct TCommand {
    std::string_view Name;
    int (*Run)(langtool::TArgs);
    std::string_view Usage;
};

constexpr TCommand kCommands[] = {
    {"create", langtool::Create, "create --database DIR --table NAME --languages ENG,SWE,..."},
    {"import", langtool::Import, "import --database DIR --table NAME [--encoding utf-8|cp1252] FILE.csv"},
    {"lookup", langtool::Lookup, "lookup --database DIR --table NAME --from LANG --to LANG TEXT"},
    {"print", langtool::Print, "print FORM"},
    {"translate", langtool::Translate,
     "translate FORM --database DIR --table NAME --run [COMPONENT:]LANG ... [--pick LANG | --cancel]"},
};

void PrintUsage(std::ostream& AOut)
{
    AOut << "usage: langtool COMMAND [ARGS]\n\ncommands:\n";
    for (const TCommand& command : kCommands)
        AOut << "  langtool " << command.Usage << '\n';
    AOut << "\n'langtool COMMAND --help' describes one command.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    for (const TCommand& command : kCommands) {
        if (args[0] != command.Name)
            continue;
        const langtool::TArgs rest(args.data() + 1, args.size() - 1);
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            std::cout << "usage: langtool " << command.Usage << '\n';
            return 0;
        }
        return command.Run(rest);
    }
    std::cerr << "langtool: unknown command '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
