// The hex dump text of a 4 MiB file of random bytes (read and dumped, as opening a firmware
// image "as hex" does), against the peer `od -A x -t x1z` writing its dump of the same file to
// /dev/null. Target: not slower than the peer.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "ide/shell/core/hexdump.h"
#include "platform/fileio.h"
#include "platform/process.h"

namespace {

// 4 << 20 is 4,194,304 bytes; the summary in main spells the size out as "4 MiB", so the two have
// to change together.
constexpr std::size_t kFileBytes = 4 << 20;

// Owns the file on disk: the one instance is a function static, so the file goes when the program
// exits normally, after both benchmarks have read it.
struct TemporaryFile {
    std::string name;
    ~TemporaryFile() { std::filesystem::remove(name); }
};

// The file is written on the first call only. Both benchmarks call this before their timed loop,
// so making the file is not measured.
const std::string &randomFile()
{
    static const TemporaryFile file{[] {
        // A fixed seed gives the same bytes in each run, which keeps figures comparable between
        // runs.
        std::mt19937 generator(42);
        std::string bytes(kFileBytes, '\0');
        for (char &byte : bytes)
            byte = static_cast<char>(generator() & 0xFF);
        const std::string name =
            (std::filesystem::temp_directory_path() / "hexdump_bench.bin").string();
        (void)qvx::writeFileBytes(name, bytes);
        return name;
    }()};
    return file.name;
}

// Milliseconds per run of each benchmark, for the summary.
std::map<std::string, double> &figures()
{
    static std::map<std::string, double> measured;
    return measured;
}

// Keeps its own clock beside the library's, because main needs the mean for its summary. The
// library may call a benchmark several times with different iteration counts; each call overwrites
// the figure, so the last one stands.
template <class Run>
void timed(benchmark::State &state, const char *name, Run &&run)
{
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count();
        ++runs;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(kFileBytes) * runs);
    if (runs > 0)
        figures()[name] = total / static_cast<double>(runs);
}

void BM_HexDumpOfFile(benchmark::State &state)
{
    const std::string &file = randomFile();
    timed(state, "ours", [&] {
        auto dump = qvx::HexDumpOfFile(file);
        if (!dump)
            state.SkipWithError(dump.error().text().c_str());
        // Without this the compiler could drop a dump whose text nobody reads.
        benchmark::DoNotOptimize(dump);
    });
}
BENCHMARK(BM_HexDumpOfFile)->Unit(benchmark::kMillisecond);

void BM_OdPeer(benchmark::State &state)
{
    const std::string &file = randomFile();
    qvx::StartOptions options;
    // od still formats the whole dump, but no disk write is timed. Its figure does include
    // starting the process and waiting for it.
    options.outputFile = "/dev/null";
    timed(state, "od", [&] {
        qvx::Process od = qvx::Process::start("od", {"-A", "x", "-t", "x1z", file}, options);
        if (!od.started() || od.wait() != 0)
            state.SkipWithError("od did not run");
    });
}
BENCHMARK(BM_OdPeer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ours = figures().find("ours");
    const auto od = figures().find("od");
    // A benchmark filter can leave either figure out, and then there is no comparison to print.
    // Equal times count as "not slower", and a slower result does not change the exit code.
    if (ours != figures().end() && od != figures().end())
        std::printf("\nHex dump of 4 MiB: ours %.2f ms, od %.2f ms: %s\n", ours->second,
                    od->second, ours->second <= od->second ? "not slower" : "SLOWER");
    return 0;
}
