#include "support/Processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace testing_support {

namespace {

std::string Slurp(const std::filesystem::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

TProcessResult RunProgram(const std::string& AProgram, const std::vector<std::string>& AArgs,
                          const std::string& AFolder)
{
    TTempFolder capture;
    const std::string out = (capture.Path() / "out").string();
    const std::string err = (capture.Path() / "err").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(AFolder.c_str()) != 0)
            _exit(127);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(outFd, 1);
        dup2(errFd, 2);
        dup2(nullFd, 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(AProgram.c_str()));
        for (const std::string& arg : AArgs)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(AProgram.c_str(), argv.data());
        _exit(127);
    }
    TProcessResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    result.Out = Slurp(out);
    result.Err = Slurp(err);
    return result;
}

}  // namespace testing_support
