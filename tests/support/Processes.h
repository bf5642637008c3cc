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

// A program running beside the test, spoken to line by line: what is
// sent goes to its standard input, its standard output is read back a
// line at a time. Ending it closes its input and waits for it.
class TChildProcess {
public:
    TChildProcess(const std::string& AProgram, const std::vector<std::string>& AArgs);
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Sends ALine and a line break; answers the next line it writes
    // (empty when it ended).
    std::string Ask(const std::string& ALine);
    // Closes its input and answers its exit status (-1 when it did not exit).
    int End();

private:
    int FPid = -1;
    int FIn = -1;   // its standard input
    int FOut = -1;  // its standard output
    std::string FBuffer;
};

// The built langtool.
inline const std::string kLangtool = EASIER_BINARY_DIR "/bin/langtool";

}  // namespace testing_support
