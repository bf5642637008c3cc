// langtool's commands, one TCommand each, defined beside their runs.
#pragma once

#include "langtool/Cli.h"

namespace langtool {

extern const TCommand kCreate;     // a translation table and its indexes
extern const TCommand kImport;     // CSV rows into it, all or none
extern const TCommand kLookup;     // one text from one language into another
extern const TCommand kPrint;      // a form description in normal form
extern const TCommand kTranslate;  // translation runs over a form description
extern const TCommand kHarvest;    // the texts runs look up in forms, as CSV
extern const TCommand kCheck;      // what goes wrong between forms and their translations

}  // namespace langtool
