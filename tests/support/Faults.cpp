/*
 * Runs test code in forked processes that the parent can watch, release and kill. Two pipes join
 * parent and child: lines go up the report pipe from TChildIo to TChild::ReadLine, and one byte
 * comes down the control pipe to end WaitForRelease. Wait collects the child once and keeps its
 * status, which Kill and the destructor build on. TLockHolder uses all of this to hold an SQLite
 * transaction open in another process until it is released.
 */
#include "support/Faults.h"

#include "support/Sql.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace testing_support {

namespace {

// Waits for AFd to become readable; false on timeout.
bool Readable(int AFd, int ATimeoutMs)
{
    pollfd entry{AFd, POLLIN, 0};
    for (;;) {
        const int rc = ::poll(&entry, 1, ATimeoutMs);
        // 0 is a timeout. A closed far end also counts as readable, since poll reports a hang-up
        // unasked; the read that follows then meets the end of the pipe.
        if (rc >= 0)
            return rc > 0;
        if (errno != EINTR)
            return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TChildIo

void TChildIo::Report(const std::string& ALine) const
{
    const std::string line = ALine + "\n";
    ssize_t written = 0;
    // write may take only part of the line, so the rest is sent from where it stopped.
    while (written < static_cast<ssize_t>(line.size())) {
        const ssize_t n = ::write(FReport, line.data() + written, line.size() - static_cast<std::size_t>(written));
        if (n <= 0)
            return;
        written += n;
    }
}

bool TChildIo::WaitForRelease(int ATimeoutMs) const
{
    if (!Readable(FControl, ATimeoutMs))
        return false;
    char byte;
    // Only a byte means released. When the parent has ended, its end of the pipe is closed and
    // read answers 0, so the result is false, as on a timeout.
    return ::read(FControl, &byte, 1) == 1;
}

// ---------------------------------------------------------------------------
// TChild

TChild::TChild(const std::function<int(const TChildIo&)>& ABody)
{
    int report[2];
    int control[2];
    if (::pipe(report) != 0 || ::pipe(control) != 0)
        throw std::runtime_error("cannot make the pipes for a child process");
    FPid = ::fork();
    if (FPid < 0)
        throw std::runtime_error("cannot fork");
    // Each side closes the two ends it does not use: a child that kept control[1] open would never
    // see the control pipe end with its parent.
    if (FPid == 0) {
        ::close(report[0]);
        ::close(control[1]);
        int status = 99;
        try {
            status = ABody(TChildIo(report[1], control[0]));
        } catch (...) {
            // 98 tells Wait that ABody threw. Ending with _exit also skips static destructors, so
            // a test server inherited from the parent is not stopped by the child.
            status = 98;
        }
        ::_exit(status);
    }
    ::close(report[1]);
    ::close(control[0]);
    FReport = report[0];
    FControl = control[1];
}

TChild::~TChild()
{
    if (!FReaped)
        Kill();
    ::close(FReport);
    if (FControl >= 0)
        ::close(FControl);
}

std::string TChild::ReadLine(int ATimeoutMs)
{
    // One deadline for the whole call, so that pieces without a newline cannot stretch the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    for (;;) {
        const std::size_t newline = FBuffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = FBuffer.substr(0, newline);
            FBuffer.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Readable(FReport, static_cast<int>(left.count())))
            return {};
        char chunk[256];
        const ssize_t n = ::read(FReport, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        // A read may bring several lines or half of one. After "a\nb" the call answers "a", and
        // "b" stays in FBuffer until its newline comes.
        FBuffer.append(chunk, static_cast<std::size_t>(n));
    }
}

void TChild::Release()
{
    if (FControl >= 0) {
        const char byte = 'r';
        [[maybe_unused]] const ssize_t n = ::write(FControl, &byte, 1);
    }
}

void TChild::Kill()
{
    if (FReaped)
        return;
    ::kill(FPid, SIGKILL);
    Wait();
}

int TChild::Wait()
{
    if (!FReaped) {
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FReaped = true;
        // Exit status 3 gives 3; death by SIGKILL gives -9.
        FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    }
    return FStatus;
}

// ---------------------------------------------------------------------------
// TLockHolder

TLockHolder::TLockHolder(const std::string& APath, const std::string& ASql, int AHoldMs)
    : FChild([&](const TChildIo& AIo) {
          sqlite3* db = nullptr;
          if (sqlite3_open_v2(APath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
              AIo.Report("cannot open");
              return 1;
          }
          char* error = nullptr;
          if (sqlite3_exec(db, ASql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
              AIo.Report(std::string("cannot lock: ") + (error ? error : ""));
              return 1;
          }
          AIo.Report("locked");
          AIo.WaitForRelease(AHoldMs);
          sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
          sqlite3_close(db);
          return 0;
      })
{
    // Blocks until the child has its lock or has failed. On a throw FChild is already built, so
    // its destructor ends the child.
    const std::string line = FChild.ReadLine();
    if (line != "locked")
        throw std::runtime_error("the lock holder says: " + line);
}

std::string IntegrityCheck(const std::string& APath) { return QuerySql(APath, "PRAGMA integrity_check"); }

bool BecomeOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    constexpr gid_t kNobodyGroup = 65534;
    constexpr uid_t kNobody = 65534;
    // Groups go first: after setuid the process no longer has the right to change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGroup) == 0 && ::setuid(kNobody) == 0 && ::geteuid() == kNobody;
}

}  // namespace testing_support
