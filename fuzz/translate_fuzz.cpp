// Fuzzes a form description and a small table (a form feed between them), then translation runs.
#include <cstdio>
#include <cstdlib>

#include "fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* AData, std::size_t ASize)
{
    const std::string problem = fuzz::CheckTranslate({reinterpret_cast<const char*>(AData), ASize});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
