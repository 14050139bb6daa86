// The main of the editor benchmarks that time a Qt peer: an offscreen QApplication around the
// registered benchmarks; afterRun (when given) reports or frees what the runs kept while the
// application still exists.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

namespace qvx::bench {

// Printed first by the benchmarks that time the editor core on a canvas that draws nothing
// against a Qt peer drawing pixels: their ratios compare unlike work.
inline constexpr const char *kCoreAloneNotice =
    "Note: this benchmark times the editor core alone (no pixels drawn) against a Qt peer that "
    "draws; its figures are the core's share, not a like-for-like comparison. view_bench "
    "compares the widgets, each painting real pixels.\n";

inline int runWithQt(int argc, char **argv, void (*registerAll)(), void (*afterRun)() = nullptr,
                     const char *notice = nullptr)
{
    if (notice)
        std::fputs(notice, stdout);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}

} // namespace qvx::bench
