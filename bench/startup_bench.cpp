// Start-up: the whole demo process, from its start to the first painted
// frame of its translated main window (chanlang --first-frame), against a
// bare Qt window with as many widgets of the same kinds (bare_window).
// Both run on the offscreen platform; each iteration is one process, whose
// wall time is measured and whose peak memory (maximum resident set) is
// reported as the counter peak_kib.
//
// Run: make bench, or build/bin/startup_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "Ratios.h"

extern char** environ;

namespace {

// Runs AProgram with AArgs in ABin, its output dropped; returns its peak
// resident set in KiB, or -1 when it failed.
long RunOnce(const std::string& AProgram, std::vector<std::string> AArgs)
{
    std::vector<char*> argv{const_cast<char*>(AProgram.c_str())};
    for (std::string& arg : AArgs)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, AProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void Process(benchmark::State& AState, const std::string& AProgram, const std::vector<std::string>& AArgs)
{
    long peak = 0;
    for (auto _ : AState) {
        const long kib = RunOnce(AProgram, AArgs);
        if (kib < 0) {
            AState.SkipWithError(("cannot run " + AProgram).c_str());
            return;
        }
        peak = std::max(peak, kib);
    }
    AState.counters["peak_kib"] = static_cast<double>(peak);
}

const std::string kBin = EASIER_BINARY_DIR "/bin/";

void Demo(benchmark::State& AState) { Process(AState, kBin + "chanlang", {"--first-frame"}); }
void Bare(benchmark::State& AState) { Process(AState, kBin + "bare_window", {}); }

BENCHMARK(Bare)->Name("startup/bare_window")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Demo)->Name("startup/demo")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string demo = "startup/demo/min_time:2.000/real_time";
    const std::string bare = "startup/bare_window/min_time:2.000/real_time";
    return bench::RunBenchmarks(argc, argv,
                                {{"wall time, demo / bare window", {demo}, {bare}, 1.3},
                                 {"peak memory, demo / bare window", {demo, "peak_kib"}, {bare, "peak_kib"}, 1.2}});
}
