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
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override
    {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run& run : ARuns) {
            if (run.error_occurred)
                continue;
            FWall[run.benchmark_name()] = run.GetAdjustedRealTime();
            FPeak[run.benchmark_name()] = run.counters.at("peak_kib");
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char* demo = "startup/demo/min_time:2.000/real_time";
        const char* bare = "startup/bare_window/min_time:2.000/real_time";
        if (FWall.count(demo) && FWall.count(bare))
            std::printf("\nratios (target)\n  wall time demo / bare window:   %.2f (<= 1.3)\n"
                        "  peak memory demo / bare window: %.2f (<= 1.2)\n",
                        FWall[demo] / FWall[bare], FPeak[demo] / FPeak[bare]);
    }

private:
    std::map<std::string, double> FWall;
    std::map<std::string, double> FPeak;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
