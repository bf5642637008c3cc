// The benchmarks' summary: ratios between the runs' own figures, printed
// after the table with their targets, so that a run says at once whether
// it met them.
//
//   TFigure   one figure of one run: its real time, or one of its counters,
//             either of them per item of another counter
//   TRatio    a figure over another, with its target (at most), or 0 for
//             one printed for information
//   RunBenchmarks  what a benchmark program's main does: Google
//             Benchmark's command line, every registered benchmark, the
//             table, then the ratios
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct TFigure {
    // ARun: the run's name as Google Benchmark reports it ("execute/1000").
    // ACounter empty: the run's real time per iteration, in nanoseconds;
    // else the counter of that name. APer not empty: the figure divided by
    // this counter of the same run.
    TFigure(std::string ARun, std::string ACounter = {}, std::string APer = {})
        : Run(std::move(ARun)), Counter(std::move(ACounter)), Per(std::move(APer))
    {
    }
    std::string Run;
    std::string Counter;
    std::string Per;
};

struct TRatio {
    std::string Label;
    TFigure Top;
    TFigure Bottom;
    double Target = 0;  // the ratio must be at most this; 0: no target
};

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit TRatioReporter(std::vector<TRatio> ARatios);

    // Takes each run's figures; of a run repeated (--benchmark_repetitions),
    // those of its fastest repetition.
    void ReportRuns(const std::vector<Run>& ARuns) override;
    // Prints the table's end, then each ratio whose runs both ran: its
    // value, its target and "met" or "MISSED".
    void Finalize() override;

private:
    struct TRunFigures {
        double Nanoseconds = 0;
        std::map<std::string, double> Counters;
    };
    // False when the run did not run or lacks a counter the figure needs.
    bool Value(const TFigure& AFigure, double& AValue) const;

    std::vector<TRatio> FRatios;
    std::map<std::string, TRunFigures> FRuns;
};

// Initialises Google Benchmark from the command line, runs the registered
// benchmarks through a TRatioReporter of ARatios and shuts down; answers
// main's exit status (1 for an argument Google Benchmark does not know).
int RunBenchmarks(int argc, char** argv, std::vector<TRatio> ARatios);

}  // namespace bench
