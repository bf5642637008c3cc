// The table of langtool's commands, in the order the overview lists them.
#include "langtool/Commands.h"

namespace langtool {

const std::vector<const TCommand*>& Commands()
{
    static const std::vector<const TCommand*> commands = {
        &kCreate, &kImport, &kLookup, &kPrint, &kTranslate, &kHarvest, &kCheck,
    };
    return commands;
}

}  // namespace langtool
