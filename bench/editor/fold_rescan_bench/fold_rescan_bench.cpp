// RescanFoldRegions on a generated 100,000-line C file with #region blocks. The rescan runs on
// the next caret line change after any typing, so it has to stay well under a frame or two
// (about 20 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "platform/textkit.h"
#include "testing/textgen/textgen.h"
#include "tests/ide/editor/support/foldharness.h"

namespace {

std::vector<std::string> generatedLines(int count)
{
    qvx::textgen::Options options;
    options.lines = count;
    const std::string text = qvx::textgen::generateC(options);
    std::vector<std::string> lines;
    qvx::forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

const std::vector<std::string> &sourceLines()
{
    static const std::vector<std::string> lines = generatedLines(100000);
    return lines;
}

// The usual case: the regions are there from the rescan before, a few of them collapsed.
void BM_RescanFoldRegions(benchmark::State &state)
{
    qvx::CStyler styler;
    qvx::test::FoldHarness editor(&styler);
    editor.SetText(sourceLines());
    editor.folds.RescanFoldRegions();
    for (int line = 0; line < editor.lines.Count(); line += 500) {
        if (editor.folds.IsFoldStart(line))
            editor.folds.SetLineExpanded(line, false);
    }
    for (auto _ : state) {
        editor.folds.RescanFoldRegions();
        benchmark::DoNotOptimize(editor.folds.FoldRegionCount());
    }
    state.counters["regions"] = editor.folds.FoldRegionCount();
    state.SetItemsProcessed(state.iterations() * editor.lines.Count());
}
BENCHMARK(BM_RescanFoldRegions)->Unit(benchmark::kMillisecond);

// Right after loading: no line has props yet.
void BM_FirstRescanAfterLoading(benchmark::State &state)
{
    qvx::CStyler styler;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<qvx::test::FoldHarness>(&styler);
        editor->SetText(sourceLines());
        state.ResumeTiming();
        editor->folds.RescanFoldRegions();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRescanAfterLoading)->Unit(benchmark::kMillisecond);

// The map rebuilt after a collapse, as the next paint does it.
void BM_FoldMapAfterACollapse(benchmark::State &state)
{
    qvx::CStyler styler;
    qvx::test::FoldHarness editor(&styler);
    editor.SetText(sourceLines());
    editor.folds.RescanFoldRegions();
    int start = 0;
    while (start < editor.lines.Count() && !editor.folds.IsFoldStart(start))
        ++start;
    for (auto _ : state) {
        editor.folds.ToggleFold(start);
        benchmark::DoNotOptimize(editor.folds.LineToVisible(editor.lines.Count() - 1));
    }
}
BENCHMARK(BM_FoldMapAfterACollapse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
