// langtool's commands. Each takes the arguments after its name and returns
// the process's exit status: 0 success, 1 the run failed, 2 bad usage or
// unreadable input. Messages go to std::cerr, results to std::cout.
#pragma once

#include <span>
#include <string_view>

namespace langtool {

using TArgs = std::span<const std::string_view>;

int Create(TArgs AArgs);     // create a translation table and its indexes
int Import(TArgs AArgs);     // fill it from CSV
int Lookup(TArgs AArgs);     // translate one text
int Print(TArgs AArgs);      // write a form description back in normal form
int Translate(TArgs AArgs);  // run translations over a form description

}  // namespace langtool
