// Fuzzes a form description: read, write, read, write.
#include <cstdio>
#include <cstdlib>

#include "fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* AData, std::size_t ASize)
{
    const std::string problem = fuzz::CheckForm({reinterpret_cast<const char*>(AData), ASize});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
