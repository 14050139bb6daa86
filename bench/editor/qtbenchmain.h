// The main of the editor benchmarks that time a Qt peer: an offscreen QApplication around the
// registered benchmarks; afterRun (when given) reports or frees what the runs kept while the
// application still exists.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace qvx::bench {

inline int runWithQt(int argc, char **argv, void (*registerAll)(), void (*afterRun)() = nullptr)
{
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
