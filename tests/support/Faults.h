// Faults from outside, for the engine fault tests: other processes that
// lock or edit a table, a process killed while it writes, a user who may
// not write, and the checks afterwards.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace testing_support {

// What a child process gets: a line to its parent, and a wait for the
// parent's word.
class TChildIo {
public:
    TChildIo(int AReport, int AControl) : FReport(AReport), FControl(AControl) {}
    // Sends ALine (without a line break) to the parent.
    void Report(const std::string& ALine) const;
    // Waits until the parent calls TChild::Release or ends, at most
    // ATimeoutMs; true when the parent released it.
    bool WaitForRelease(int ATimeoutMs) const;

private:
    int FReport;
    int FControl;
};

// A forked child process running ABody, which answers the child's exit
// status. The child never returns into the test: it ends with _exit.
// NOTE: the child must open its own connections; none survive a fork.
class TChild {
public:
    explicit TChild(const std::function<int(const TChildIo&)>& ABody);
    ~TChild();  // kills a child that still runs
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // The child's next line, or empty when it ended or ATimeoutMs passed.
    std::string ReadLine(int ATimeoutMs = 20000);
    // Lets the child's WaitForRelease return.
    void Release();
    // Ends the child with SIGKILL.
    void Kill();
    // Waits for the end: the exit status, or -signal.
    int Wait();
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
    int FReport = -1;
    int FControl = -1;
    std::string FBuffer;
    bool FReaped = false;
    int FStatus = 0;
};

// A child that runs ASql (e.g. "BEGIN EXCLUSIVE") on the file APath through
// its own connection, reports "locked", keeps its transaction until
// released (or AHoldMs passed), then rolls back. The constructor returns
// once the lock is held; it raises std::runtime_error when it could not be
// taken.
class TLockHolder {
public:
    TLockHolder(const std::string& APath, const std::string& ASql, int AHoldMs = 60000);
    void Release() { FChild.Release(); }
    int Wait() { return FChild.Wait(); }

private:
    TChild FChild;
};

// PRAGMA integrity_check on APath: "ok" for a sound file.
std::string IntegrityCheck(const std::string& APath);


// In a child: gives up root for an ordinary user (nobody), so that file
// permissions hold. False when that failed; true also when not root.
bool BecomeOrdinaryUser();

}  // namespace testing_support
