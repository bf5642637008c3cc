#include <iostream>

#include "langtool/Commands.h"

namespace langtool {

// FIXME: not built yet.
int Print(TArgs)
{
    std::cerr << "langtool: this command is not available yet\n";
    return 2;
}

}  // namespace langtool
