// Forms of many controls, headless: the cost of each step the framework
// takes over all of a form's controls, at 100,000 and at 300,000 controls
// (both far beyond the processor's caches, so that the ratio shows the
// algorithm; below that, a walk is several times faster per control).
//
//   controls/build/<n>     n labels and buttons created on a panel, each
//                          given its parent, pop-up menu and bounds, then
//                          the form torn down
//   controls/walk/<n>      Controls(i) over all of them
//   controls/layout/<n>    the form resized (one layout over its children)
//                          and its font changed (every child follows)
//   controls/peers/<n>     the form's peers created, then the form torn down
//   controls/free/<n>      a form of n buttons whose tab order is not their
//                          creation order (as read from a description)
//                          torn down
//   ratios                 300,000 controls against 100,000: at most 3.6x
//                          (linear cost is 3x)
//
// Run: make bench (JSON in build/bench/controls_bench.json), or
//      build/bin/controls_bench [--benchmark_filter=controls/walk]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Ratios.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/Forms.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/widgetset/Headless.h"

using namespace vcl;

namespace {

constexpr int kSizes[] = {100'000, 300'000};

// A form with a client-aligned panel of ACount labels and buttons, every
// one naming the same pop-up menu, as forms do.
struct TBigForm {
    std::unique_ptr<TForm> Form;
    TPanel* Panel = nullptr;

    explicit TBigForm(int ACount) : Form(std::make_unique<TForm>(nullptr))
    {
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetAlign(alClient);
        auto* menu = new TPopupMenu(Form.get());
        for (int i = 0; i < ACount; ++i) {
            TControl* control = (i % 2 == 0) ? static_cast<TControl*>(new TLabel(Form.get())) : new TButton(Form.get());
            control->SetParent(Panel);
            control->SetPopupMenu(menu);
            control->SetBounds(i % 500, i / 500, 10, 10);
        }
    }
};

void Build(benchmark::State& AState)
{
    THeadlessScope scope;
    for (auto _ : AState) {
        TBigForm form(static_cast<int>(AState.range(0)));
        benchmark::DoNotOptimize(form.Panel->ControlCount());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

void Walk(benchmark::State& AState)
{
    THeadlessScope scope;
    TBigForm form(static_cast<int>(AState.range(0)));
    for (auto _ : AState) {
        int lefts = 0;
        for (int i = 0; i < form.Panel->ControlCount(); ++i)
            lefts += form.Panel->Controls(i)->Left();
        benchmark::DoNotOptimize(lefts);
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

void Layout(benchmark::State& AState)
{
    THeadlessScope scope;
    TBigForm form(static_cast<int>(AState.range(0)));
    int width = 800;
    for (auto _ : AState) {
        width = width == 800 ? 900 : 800;
        form.Form->SetClientWidth(width);
        form.Form->Font()->SetHeight(width == 800 ? -20 : -12);
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

void Peers(benchmark::State& AState)
{
    THeadlessScope scope;
    for (auto _ : AState) {
        AState.PauseTiming();
        auto form = std::make_unique<TBigForm>(static_cast<int>(AState.range(0)));
        AState.ResumeTiming();
        form->Form->HandleNeeded();
        form.reset();
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

// ACount buttons straight on a form, their tab order shuffled the way a
// description's TabOrder values place them once it is read.
std::unique_ptr<TForm> ShuffledTabForm(int ACount)
{
    auto form = std::make_unique<TForm>(nullptr);
    std::vector<int> orders(static_cast<std::size_t>(ACount));
    std::iota(orders.begin(), orders.end(), 0);
    std::shuffle(orders.begin(), orders.end(), std::mt19937(7));
    form->SetLoading(true);
    for (int order : orders) {
        auto* button = new TButton(form.get());
        button->SetLoading(true);
        button->SetParent(form.get());
        button->SetTabOrder(order);
        button->SetLoading(false);
    }
    form->Loaded();
    return form;
}

void Free(benchmark::State& AState)
{
    THeadlessScope scope;
    for (auto _ : AState) {
        AState.PauseTiming();
        auto form = ShuffledTabForm(static_cast<int>(AState.range(0)));
        benchmark::DoNotOptimize(form->ControlCount());
        AState.ResumeTiming();
        form.reset();
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<bench::TRatio> ratios;
    struct TStep {
        const char* Name;
        void (*Function)(benchmark::State&);
    };
    for (const TStep& step : {TStep{"controls/build", Build}, TStep{"controls/walk", Walk},
                              TStep{"controls/layout", Layout}, TStep{"controls/peers", Peers},
                              TStep{"controls/free", Free}}) {
        const std::string name = step.Name;
        auto* registered = benchmark::RegisterBenchmark(name.c_str(), step.Function);
        for (int size : kSizes)
            registered->Arg(size);
        registered->Unit(benchmark::kMillisecond);
        const std::string top = name + "/" + std::to_string(kSizes[1]);
        const std::string bottom = name + "/" + std::to_string(kSizes[0]);
        ratios.push_back({top + " / " + bottom, {top}, {bottom}, 3.6});
    }
    return bench::RunBenchmarks(argc, argv, ratios);
}
