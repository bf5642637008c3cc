/*
 * Starts programs with fork and execv, either run to their end with the output caught in files, or
 * kept beside the test and spoken to over two pipes. For the second kind one object holds the pid,
 * the two pipe ends and the text read ahead; Ask trades one line for one line, and End releases
 * everything, after which a pid of -1 marks the child as gone.
 */
#include "support/Processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
    // Files take the output, so a program that writes a lot to both streams cannot block on a full
    // pipe while the parent waits.
    const std::string out = (capture.Path() / "out").string();
    const std::string err = (capture.Path() / "err").string();
    const pid_t pid = fork();
    if (pid == 0) {
        // A failed chdir or execv shows up as exit code 127. _exit keeps the child from running
        // the exit handlers and flushing the stream buffers it inherited from the test.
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
    // A program killed by a signal, or never forked, keeps the ExitCode of -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    result.Out = Slurp(out);
    result.Err = Slurp(err);
    return result;
}

TChildProcess::TChildProcess(const std::string& AProgram, const std::vector<std::string>& AArgs)
{
    int in[2], out[2];
    // Close-on-exec, so that no other child keeps this one's input open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes for " + AProgram);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not carry close-on-exec, so 0 and 1 survive execv. Standard
        // error stays that of the test.
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (const int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(AProgram.c_str()));
        for (const std::string& arg : AArgs)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(AProgram.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held the write end of out, a read in Ask would never see the end of the
    // child's output.
    close(in[0]);
    close(out[1]);
    FPid = pid;
    FIn = in[1];
    FOut = out[0];
    if (pid < 0)
        throw std::runtime_error("cannot start " + AProgram);
}

TChildProcess::~TChildProcess() { End(); }

std::string TChildProcess::Ask(const std::string& ALine)
{
    const std::string text = ALine + "\n";
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = write(FIn, text.data() + sent, text.size() - sent);
        if (n <= 0)
            return {};
        sent += static_cast<std::size_t>(n);
    }
    for (;;) {
        // The buffer is searched before reading, because one read can bring several lines: of
        // "a\nb\n" this call answers "a" and the next Ask answers "b".
        if (const std::size_t end = FBuffer.find('\n'); end != std::string::npos) {
            std::string line = FBuffer.substr(0, end);
            FBuffer.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t n = read(FOut, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        FBuffer.append(chunk, static_cast<std::size_t>(n));
    }
}

int TChildProcess::End()
{
    // Makes a second call harmless, such as the destructor's after an explicit End.
    if (FPid < 0)
        return -1;
    // The input must close before the wait, since a child that reads to the end of its input would
    // not finish otherwise.
    close(FIn);
    int status = 0;
    const bool exited = waitpid(FPid, &status, 0) == FPid && WIFEXITED(status);
    close(FOut);
    FPid = -1;
    return exited ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
