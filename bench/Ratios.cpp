/*
 * Gathers the time and counters of benchmark runs while Google Benchmark prints its table, then
 * prints quotients of those figures. ReportRuns fills FRuns, keyed by the run's reported name, and
 * Finalize looks up both sides of a ratio there through Value. Because the division waits for
 * Finalize, a ratio may name runs in any order.
 */
#include "Ratios.h"

#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <utility>

namespace bench {

namespace {

// Times arrive in the run's own unit, so runs of different units compare only after this scaling:
// 2.5 ms becomes 2,500,000.
double Nanoseconds(benchmark::TimeUnit AUnit)
{
    switch (AUnit) {
    case benchmark::kSecond: return 1e9;
    case benchmark::kMillisecond: return 1e6;
    case benchmark::kMicrosecond: return 1e3;
    default: return 1;
    }
}

}  // namespace

TRatioReporter::TRatioReporter(std::vector<TRatio> ARatios)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), FRatios(std::move(ARatios))
{
}

void TRatioReporter::ReportRuns(const std::vector<Run>& ARuns)
{
    ConsoleReporter::ReportRuns(ARuns);
    for (const Run& run : ARuns) {
        // Aggregates of repetitions, such as the mean, arrive here too and must not compete for
        // the fastest.
        if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
            continue;
        // Of repeated runs (--benchmark_repetitions), the fastest: the one a
        // busy machine disturbed least.
        const double nanoseconds = run.GetAdjustedRealTime() * Nanoseconds(run.time_unit);
        const auto [found, isNew] = FRuns.try_emplace(run.benchmark_name());
        // A new entry starts at 0 nanoseconds, which no time could beat, so isNew lets the first
        // one in.
        if (!isNew && nanoseconds >= found->second.Nanoseconds)
            continue;
        TRunFigures& figures = found->second;
        figures.Nanoseconds = nanoseconds;
        for (const auto& [name, counter] : run.counters)
            figures.Counters[name] = counter.value;
    }
}

bool TRatioReporter::Value(const TFigure& AFigure, double& AValue) const
{
    const auto run = FRuns.find(AFigure.Run);
    if (run == FRuns.end())
        return false;
    const auto counter = [&](const std::string& AName, double& ACounter) {
        const auto found = run->second.Counters.find(AName);
        if (found == run->second.Counters.end())
            return false;
        ACounter = found->second;
        return true;
    };
    AValue = run->second.Nanoseconds;
    if (!AFigure.Counter.empty() && !counter(AFigure.Counter, AValue))
        return false;
    double per = 1;
    // 2,000,000 ns with a Per counter of 1,000 gives 2,000; a zero divisor counts as no figure.
    if (!AFigure.Per.empty() && (!counter(AFigure.Per, per) || per == 0))
        return false;
    AValue /= per;
    return true;
}

void TRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    bool header = false;
    for (const TRatio& ratio : FRatios) {
        double top = 0, bottom = 0;
        if (!Value(ratio.Top, top) || !Value(ratio.Bottom, bottom) || bottom == 0)
            continue;
        if (!header)
            out << "\nratios [target]:\n";
        header = true;
        const double value = top / bottom;
        char line[256];
        // The verdict uses the unrounded value: 3.604 against 3.6 prints as 3.60 and is still
        // MISSED.
        if (ratio.Target > 0)
            std::snprintf(line, sizeof line, "  %-52s %8.2f  [<= %.1f] %s\n", ratio.Label.c_str(), value,
                          ratio.Target, value <= ratio.Target ? "met" : "MISSED");
        else
            std::snprintf(line, sizeof line, "  %-52s %8.2f\n", ratio.Label.c_str(), value);
        out << line;
    }
}

int RunBenchmarks(int argc, char** argv, std::vector<TRatio> ARatios)
{
    // Removes the flags it knows from argv, so whatever remains is unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter(std::move(ARatios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
