// langtool's commands, one TCommand each, defined beside their runs.
#pragma once

#include "langtool/Cli.h"

namespace langtool {

extern const TCommand kCreate;     // a translation table and its indexes
extern const TCommand kImport;     // CSV rows or a PO file's translations into it, all or none
extern const TCommand kExport;     // a PO (or CSV) file of its texts for translators
extern const TCommand kStatus;     // how much of each language is translated
extern const TCommand kLookup;     // one text from one language into another
extern const TCommand kPrint;      // a form description in normal form
extern const TCommand kTranslate;  // translation runs over a form description
extern const TCommand kHarvest;    // the texts runs look up in forms, as CSV
extern const TCommand kCheck;      // what goes wrong between forms and their translations

// Whether APath names a PO file (.po, .pot), which import reads as such.
bool IsPoFileName(const std::string& APath);

// import of a PO file: each entry's msgstr into the ATo column of the row
// whose AFrom text is its msgid (a new row when none), all or nothing.
int ImportPoFile(const std::string& APath, const TTableOptions& ATable, const std::string& AFrom,
                 const std::string& ATo);

}  // namespace langtool
