// cod_dump_bench: the COD dump of a large program (10,000 line entries over 20 source files,
// with their listing), beside gputils' gpvc -a on the same file.
//
// Build and run (a build folder of its own, optimised):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_BENCH=ON
//   cmake --build build-bench --target cod_dump_bench -j2
//   build-bench/bench/documents/coddump/cod_dump_bench
//
// The files are written by CodWriter into the temporary folder at start-up. The dump reads
// each source and the listing once into lines, so its time grows with the entries, not with
// entries times file length. gpvc runs as a child process with its output sent to /dev/null
// (its time includes its start and its printing); it is skipped when not installed. After the
// benchmarks one line sets the dump's time against its target of well under a second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ide/documents/core/cod/coddump.h"
#include "testing/coff/codwriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSources = 20;
constexpr int kSourceLines = 2000;
constexpr int kEntries = 10000;

struct Files {
    fs::path folder, cod, listing, text;
};

void writeText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

const Files &files()
{
    static const Files made = [] {
        Files f;
        f.folder = fs::temp_directory_path() / "cod_dump_bench";
        fs::create_directories(f.folder);
        f.cod = f.folder / "program.cod";
        f.listing = f.folder / "program.lst";
        f.text = f.folder / "program.cod.txt";
        qvx::test::CodDirectorySpec d;
        d.processor = "18f8722";
        for (int s = 0; s < kSources; ++s) {
            const fs::path source = f.folder / ("unit" + std::to_string(s) + ".c");
            std::string text;
            for (int line = 1; line <= kSourceLines; ++line)
                text += "    value_" + std::to_string(line) + " = compute(" +
                        std::to_string(line) + ");\n";
            writeText(source, text);
            d.fileNames.push_back(source.string());
        }
        std::string listing;
        for (int e = 0; e < kEntries; ++e) {
            const auto address = static_cast<std::uint16_t>(2 * e);
            d.lines.push_back({static_cast<std::uint8_t>(e % kSources), 0x80,
                               static_cast<std::uint16_t>(1 + e % kSourceLines), address});
            listing += "00" + std::to_string(address) + "  0E01  movlw 1\n";
        }
        d.rom.assign(0x8000, 0x12);
        for (int s = 0; s < 500; ++s)
            d.longSymbols.push_back({"symbol_" + std::to_string(s), 5, std::uint32_t(s)});
        const qvx::test::CodImage image = qvx::test::CodWriter().directory(d).build();
        writeText(f.cod, std::string(image.bytes.begin(), image.bytes.end()));
        writeText(f.listing, listing);
        return f;
    }();
    return made;
}

double g_oursMs = 0;
double g_gpvcMs = -1;

void BM_DumpCodFile(benchmark::State &state)
{
    const Files &f = files();
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        qvx::WriteCodDump(f.cod.string(), f.text.string(), f.listing.string(), false);
    g_oursMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
               static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.text));
}
BENCHMARK(BM_DumpCodFile)->Unit(benchmark::kMillisecond);

void BM_GpvcPeer(benchmark::State &state)
{
    if (std::system("command -v gpvc >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpvc is not installed");
        return;
    }
    const std::string command = "gpvc -a '" + files().cod.string() + "' >/dev/null 2>&1";
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    g_gpvcMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
               static_cast<double>(state.iterations());
}
BENCHMARK(BM_GpvcPeer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("cod dump of %d entries over %d sources: ours %.2f ms (target < 1000 ms: %s)",
                kEntries, kSources, g_oursMs, g_oursMs < 1000 ? "met" : "MISSED");
    if (g_gpvcMs >= 0)
        std::printf(", gpvc -a %.2f ms", g_gpvcMs);
    std::printf("\n");
    return 0;
}
