// The table of langtool's commands, in the order the overview lists them:
// the translator's workflow first.
#include "langtool/Commands.h"

namespace langtool {

const std::vector<const TCommand*>& Commands()
{
    static const std::vector<const TCommand*> commands = {
        &kCreate, &kHarvest, &kExport, &kImport, &kStatus, &kCheck, &kLookup, &kPrint, &kTranslate,
    };
    return commands;
}

}  // namespace langtool
