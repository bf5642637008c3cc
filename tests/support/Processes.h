// Running the project's programs from tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct TProcessResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs AProgram with AArgs in folder AFolder and collects its exit code and
// output; nothing goes through a shell's word splitting.
TProcessResult RunProgram(const std::string& AProgram, const std::vector<std::string>& AArgs,
                          const std::string& AFolder = ".");

// The built langtool.
inline const std::string kLangtool = EASIER_BINARY_DIR "/bin/langtool";

}  // namespace testing_support
