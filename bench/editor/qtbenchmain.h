// The main of the editor benchmarks that time a Qt peer: an offscreen QApplication around the
// registered benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace qvx::bench {

inline int runWithQt(int argc, char **argv, void (*registerAll)())
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qvx::bench
