// ComputeFolds on a generated 20,000-line C file with #if blocks (goal: well under 200 ms) and
// on a deliberately unbalanced one, an unclosed "{" and "#if" at the top over deep nesting
// (goal: under 1 s); the worker honouring a stop request in the middle of a long computation
// (goal: within 10 ms). Peer: the editor's own region rescan, which these documents switch
// off, on the same generated text, so that the cost of the three passes is seen beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ide/documents/core/folding/foldcompute.h"
#include "ide/documents/core/folding/foldworker.h"
#include "ide/editor/core/cstyler.h"
#include "platform/textkit.h"
#include "testing/textgen/textgen.h"
#include "tests/ide/editor/support/foldharness.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> generatedLines(int count)
{
    qvx::textgen::Options options;
    options.lines = count;
    options.conditionals = true;
    std::vector<std::string> lines;
    qvx::forEachLine(qvx::textgen::generateC(options),
                     [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

const std::vector<std::string> &generated()
{
    static const std::vector<std::string> lines = generatedLines(20000);
    return lines;
}

// 20,000 lines: "{" and "#if" never closed, then 4,000 blocks each inside the one before,
// generated code in the middle, and the 4,000 closes.
const std::vector<std::string> &unbalanced()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made{"void top(void) {", "#if LIMIT > 1"};
        for (int depth = 0; depth < 4000; ++depth)
            made.push_back(std::string(static_cast<std::size_t>(depth % 40), ' ') + "if (x) {");
        for (const std::string &line : generatedLines(20000 - 2 - 8000))
            made.push_back(line);
        for (int depth = 0; depth < 4000; ++depth)
            made.push_back("}");
        return made;
    }();
    return lines;
}

// Minutes of work: every "} else {" scans to the end of the text for its close.
std::vector<std::string> endless()
{
    return std::vector<std::string>(200000, "} else {");
}

void computeFolds(benchmark::State &state, const std::vector<std::string> &lines)
{
    const std::atomic<bool> stop{false};
    std::size_t folds = 0;
    for (auto _ : state) {
        auto computed = qvx::ComputeFolds(lines, stop);
        folds = computed ? computed->size() : 0;
        benchmark::DoNotOptimize(computed);
    }
    state.counters["folds"] = static_cast<double>(folds);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void BM_ComputeFolds_Generated20000(benchmark::State &state)
{
    computeFolds(state, generated());
}
BENCHMARK(BM_ComputeFolds_Generated20000)->Unit(benchmark::kMillisecond);

void BM_ComputeFolds_Unbalanced20000(benchmark::State &state)
{
    computeFolds(state, unbalanced());
}
BENCHMARK(BM_ComputeFolds_Unbalanced20000)->Unit(benchmark::kMillisecond);

// From the request to the worker's Stopped state, the worker deep in a long computation. The
// worker runs in the idle scheduling class: on a machine whose cores are all busy it waits for
// one, and this row shows that wait as well.
void BM_WorkerStopLatency(benchmark::State &state)
{
    qvx::TupdateCFThread worker;
    const std::vector<std::string> text = endless();
    for (auto _ : state) {
        worker.Compute(text);
        while (worker.GetState() != qvx::TupdateCFThread::Computing)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto asked = Clock::now();
        worker.RequestStop();
        while (worker.GetState() != qvx::TupdateCFThread::Stopped)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
    }
}
BENCHMARK(BM_WorkerStopLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The computation's own share of the stop, on a thread of normal priority: from the request to
// the thread's end.
void BM_ComputeFoldsStopLatency(benchmark::State &state)
{
    const std::vector<std::string> text = endless();
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<bool> started{false};
        std::atomic<bool> done{false};
        std::thread computing([&] {
            started = true;
            benchmark::DoNotOptimize(qvx::ComputeFolds(text, stop));
            done = true;
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto asked = Clock::now();
        stop = true;
        while (!done)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
        computing.join();
    }
}
BENCHMARK(BM_ComputeFoldsStopLatency)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The peer: the rescan from the styler's region definitions over the same generated lines.
void BM_EditorRegionRescan_Generated20000(benchmark::State &state)
{
    qvx::CStyler styler;
    qvx::test::FoldHarness editor(&styler);
    editor.SetText(generated());
    editor.folds.RescanFoldRegions();
    for (auto _ : state) {
        editor.folds.RescanFoldRegions();
        benchmark::DoNotOptimize(editor.folds.FoldRegionCount());
    }
    state.counters["folds"] = editor.folds.FoldRegionCount();
}
BENCHMARK(BM_EditorRegionRescan_Generated20000)->Unit(benchmark::kMillisecond);

// Keeps each row's time per iteration in ms for the summary.
class Collecting : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] =
                    run.GetAdjustedRealTime() *
                    (run.time_unit == benchmark::kMillisecond ? 1.0
                     : run.time_unit == benchmark::kMicrosecond ? 1e-3
                     : run.time_unit == benchmark::kNanosecond  ? 1e-6
                                                                : 1e3);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void verdict(const Collecting &report, const std::string &name, double goalMs,
             const char *goal)
{
    for (const auto &[row, ms] : report.times) {
        if (row.starts_with(name))
            std::printf("  %-52s %9.3f ms [%s]: %s\n", row.c_str(), ms, goal,
                        ms < goalMs ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collecting report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    std::printf("\nSummary (time of one run; goals in brackets)\n");
    verdict(report, "BM_ComputeFolds_Generated20000", 200.0, "well under 200 ms");
    verdict(report, "BM_ComputeFolds_Unbalanced20000", 1000.0, "under 1 s");
    verdict(report, "BM_ComputeFoldsStopLatency", 10.0, "within 10 ms");
    verdict(report, "BM_WorkerStopLatency", 10.0, "within 10 ms, given a free core");
    for (const auto &[row, ms] : report.times) {
        if (row.starts_with("BM_EditorRegionRescan"))
            std::printf("  %-52s %9.3f ms [the editor's own rescan, switched off here]\n",
                        row.c_str(), ms);
    }
    return 0;
}
