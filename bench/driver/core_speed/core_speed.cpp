// Instructions per host second of the simulated unit's processor core, as a debugging run uses
// it: runs of a million instructions with one break address that the program never reaches.
// The programs loop over an array with indirect reads, additions with carries, skips and jumps.
//
//   core_speed [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/unit/simcore.h"

namespace {

using qvx::sim::SimCore;
using qvx::sim::wordBytes;

void run(benchmark::State &state, SimCore core, std::uint32_t unreached)
{
    constexpr std::uint64_t kRun = 1000000;
    const std::vector<std::uint32_t> breaks{unreached};
    for (auto _ : state) {
        std::uint64_t ran = 0;
        core.run(kRun, breaks, false, ran);
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRun));
    state.counters["Minstr/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kRun) / 1e6, benchmark::Counter::kIsRate);
}

void Mid14(benchmark::State &state)
{
    SimCore core(qvx::sim::pic16f877aShape());
    core.loadProgram(wordBytes({
        0x3040, // 0 MOVLW 0x40
        0x0084, // 1 MOVWF FSR
        0x0800, // 2 MOVF INDF, w
        0x07B1, // 3 ADDWF 0x31, f
        0x1803, // 4 BTFSC STATUS, C
        0x0AB2, // 5 INCF 0x32, f
        0x0A84, // 6 INCF FSR, f
        0x0BB3, // 7 DECFSZ 0x33, f
        0x2802, // 8 GOTO 2
        0x2800, // 9 GOTO 0
    }));
    run(state, std::move(core), 0x1F00);
}
BENCHMARK(Mid14)->Unit(benchmark::kMillisecond);

void Pic18(benchmark::State &state)
{
    SimCore core(qvx::sim::pic18f4520Shape());
    core.loadProgram(wordBytes({
        0xEE00, 0xF080, // 0x00 LFSR 0, 0x80
        0x50EE,         // 0x04 MOVF POSTINC0, w
        0x2620,         // 0x06 ADDWF 0x20, f
        0x0E00,         // 0x08 MOVLW 0
        0x2221,         // 0x0A ADDWFC 0x21, f
        0x2E22,         // 0x0C DECFSZ 0x22, f
        0xD7FA,         // 0x0E BRA 0x04
        0xD7F7,         // 0x10 BRA 0x00
    }));
    run(state, std::move(core), 0x7DC0);
}
BENCHMARK(Pic18)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
