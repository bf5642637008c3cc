#include <iostream>

#include "langtool/Commands.h"

namespace langtool {

// FIXME: not built yet.
int Create(TArgs)
{
    std::cerr << "langtool: this command is not available yet\n";
    return 2;
}

// FIXME: not built yet.
int Import(TArgs)
{
    std::cerr << "langtool: this command is not available yet\n";
    return 2;
}

// FIXME: not built yet.
int Lookup(TArgs)
{
    std::cerr << "langtool: this command is not available yet\n";
    return 2;
}

}  // namespace langtool
