// watch_bench: load, lookup and evaluation times of the watch library, beside gputils' gpvo and
// gpvc on the same files.
//
// Build and run (a build folder of its own, optimised):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_BENCH=ON
//   cmake --build build-bench --target watch_bench -j4
//   build-bench/bench/watch/watch_bench            (add --benchmark_filter=Load to narrow it)
//
// The files:
// - program.cof / program.cod: genprogram.py's PIC18F8722 program of 60,000 instructions over
//   nine source files, assembled and linked by gpasm -c -C and gplink -c at build time (the old
//   COFF format). gplink writes no maker's header into the COD file, so QVXWATCH_LOAD_COD reads
//   the whole file and answers 2 (signature wrong); the benchmark checks that it read the
//   file to its end.
// - big.cof / big.cod: the maker's files at the size of a large program (bigfiles.h), written
//   into the temporary folder at start-up.
// The peers run as child processes with their output sent to /dev/null, so their times include
// their start and their printing: the full dump a load must not be slower than. They are skipped
// when not installed. After the benchmarks a summary sets each figure against its target.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/watch/bigfiles.h"
#include "common/coff/coff_dump.h"
#include "common/coff/coff_error.h"
#include "platform/process.h"
#include "testing/coff/ramimage.h"
#include "watch/library/watchlibrary.h"

namespace {

using qvx::watch::WatchLibrary;
using Clock = std::chrono::steady_clock;

// ---- Figures: each benchmark leaves its time per iteration (or per call) here by name. ----

std::map<std::string, double> &figures()
{
    static std::map<std::string, double> table;
    return table;
}

// Runs body once per iteration and keeps the mean wall time of one iteration in ms.
template <class Body>
void timed(benchmark::State &state, const std::string &figure, Body &&body)
{
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double, std::milli> total = Clock::now() - start;
    if (state.iterations() > 0)
        figures()[figure] = total.count() / static_cast<double>(state.iterations());
}

// ---- Files ----

struct TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
};

void writeBytes(const std::filesystem::path &file, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

const std::filesystem::path &bigFolder()
{
    static const TemporaryFolder folder{[] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("watch_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        writeBytes(path / "big.cof", qvx::bench::bigCoff());
        writeBytes(path / "big.cod", qvx::bench::bigCod());
        return path;
    }()};
    return folder.path;
}

struct BenchFile {
    const char *label; // as the summary prints it
    std::function<std::string()> path;
};

const BenchFile kProgramCof{"program.cof", [] { return std::string(QVX_WATCH_BENCH_PROGRAM ".cof"); }};
const BenchFile kProgramCod{"program.cod", [] { return std::string(QVX_WATCH_BENCH_PROGRAM ".cod"); }};
const BenchFile kBigCof{"big.cof", [] { return (bigFolder() / "big.cof").string(); }};
const BenchFile kBigCod{"big.cod", [] { return (bigFolder() / "big.cod").string(); }};

// ---- Target memory through the callback ----

// The large files' target RAM.
struct Ram : qvx::test::RamImage {
    Ram() : RamImage{qvx::bench::bigRam()} {}
};

// ---- Loads ----

void loadCoff(benchmark::State &state, const BenchFile &file)
{
    const std::string path = file.path();
    WatchLibrary library;
    std::uint16_t result = 0;
    timed(state, std::string(file.label) + ": QVXWATCH_LOAD_COFF",
          [&] { result = library.loadCoff(path.c_str()); });
    if (result != QVXWATCH_DONE)
        state.SkipWithError(("QVXWATCH_LOAD_COFF answered " + std::to_string(result)).c_str());
    state.counters["functions"] = double(library.coffSide().functions().size());
}

// expected: 1 for the maker's files, 2 for gplink's, which have no maker's header.
void loadCod(benchmark::State &state, const BenchFile &file, std::uint16_t expected)
{
    const std::string path = file.path();
    WatchLibrary library;
    std::uint16_t result = 0;
    timed(state, std::string(file.label) + ": QVXWATCH_LOAD_COD",
          [&] { result = library.loadCod(2, path.c_str()); });
    if (result != expected || !library.cod().readComplete)
        state.SkipWithError(("QVXWATCH_LOAD_COD answered " + std::to_string(result) +
                             (library.cod().readComplete ? "" : ", file not read to its end"))
                                .c_str());
    state.counters["source lines"] = double(library.cod().sourceLines.size());
    state.counters["list lines"] = double(library.cod().listIndex.size());
}

void openAndDump(benchmark::State &state, const BenchFile &file)
{
    const std::string path = file.path();
    qvx::test::NullStreamBuffer sink;
    std::ostream out(&sink);
    auto openAndDumpOnce = [&] {
        qvx::TCoff coff;
        coff.Open(path);
        coff.Dump(out);
    };
    try {
        openAndDumpOnce();
    } catch (const qvx::TCoffError &error) {
        state.SkipWithError(error.what());
        return;
    }
    timed(state, std::string(file.label) + ": TCoff Open + Dump", openAndDumpOnce);
}

// A gputils program on the file, its output to /dev/null.
void peer(benchmark::State &state, const BenchFile &file, const std::string &program,
          std::vector<std::string> options)
{
    options.push_back(file.path());
    qvx::StartOptions start;
    start.outputFile = "/dev/null";
    std::string figure = std::string(file.label) + ": " + program;
    for (const std::string &option : options)
        if (option.starts_with('-'))
            figure += " " + option;
    // Empty when the program ran and ended well.
    auto run = [&]() -> std::string {
        qvx::Process process = qvx::Process::start(program, options, start);
        if (!process.started())
            return process.startError();
        if (const int code = process.wait(); code != 0)
            return program + " exited with " + std::to_string(code);
        return {};
    };
    if (const std::string failure = run(); !failure.empty()) {
        state.SkipWithError(failure.c_str()); // not installed, or not for this file
        return;
    }
    timed(state, figure, [&] { benchmark::DoNotOptimize(run()); });
}

// ---- Lookups on the big files ----

struct LookupInput {
    std::uint32_t file, line, listLine, address;
};

std::vector<LookupInput> randomInputs(std::uint32_t listLines, std::uint32_t codeEnd)
{
    std::mt19937 random(4711);
    const std::uint32_t lines = qvx::bench::kFunctionsPerFile * qvx::bench::kLinesPerFunction;
    std::vector<LookupInput> inputs(10000);
    for (LookupInput &in : inputs)
        in = {static_cast<std::uint32_t>(random() % qvx::bench::kFiles),
              static_cast<std::uint32_t>(1 + random() % lines),
              static_cast<std::uint32_t>(1 + random() % listLines),
              static_cast<std::uint32_t>(random() % codeEnd)};
    return inputs;
}

bool loaded(benchmark::State &state, WatchLibrary &library, const BenchFile &file, bool coff)
{
    const std::string path = file.path();
    const std::uint16_t result = coff ? library.loadCoff(path.c_str()) : library.loadCod(2, path.c_str());
    if (result != QVXWATCH_DONE)
        state.SkipWithError(("load answered " + std::to_string(result)).c_str());
    return result == QVXWATCH_DONE;
}

std::uint32_t codeEnd(bool coff)
{
    return coff ? qvx::bench::kCoffCodeBytes : qvx::bench::kCodCodeWords;
}

// Calls call(input) for each input, once per iteration; call says whether it found something.
template <class Call>
void timeEachInput(benchmark::State &state, const std::string &figure,
                   const std::vector<LookupInput> &inputs, Call &&call)
{
    std::size_t found = 0;
    timed(state, figure, [&] {
        found = 0;
        for (const LookupInput &in : inputs)
            found += call(in) ? 1 : 0;
    });
    state.counters["found"] = double(found);
    state.SetItemsProcessed(std::int64_t(state.iterations() * inputs.size()));
}

void findLine(benchmark::State &state, const BenchFile &file, bool coff, std::uint8_t kind)
{
    WatchLibrary library;
    if (!loaded(state, library, file, coff))
        return;
    const std::vector<LookupInput> inputs =
        randomInputs(coff ? qvx::bench::kCoffListLines : qvx::bench::kCodListLines, codeEnd(coff));
    timeEachInput(state, std::string(file.label) + ": QVXWATCH_FIND_LINE kind " + std::to_string(kind),
                  inputs, [&](const LookupInput &in) {
                      std::uint32_t fileIndex = in.file, line = in.line, listLine = in.listLine,
                                    address = in.address;
                      std::uint8_t exact = 0;
                      return library.findLine(kind, &fileIndex, &line, &listLine, &address,
                                              &exact) == QVXWATCH_DONE;
                  });
}

void findFunction(benchmark::State &state, const BenchFile &file, bool coff)
{
    WatchLibrary library;
    if (!loaded(state, library, file, coff))
        return;
    char name[QVXWATCH_NAME_SIZE];
    char returnWatch[QVXWATCH_RETURN_WATCH_SIZE];
    timeEachInput(state, std::string(file.label) + ": QVXWATCH_FIND_FUNCTION",
                  randomInputs(1, codeEnd(coff)), [&](const LookupInput &in) {
                      std::uint32_t end = 0;
                      library.findFunction(in.address, &end, name, returnWatch);
                      return end != 0;
                  });
}

// ---- Evaluations and call stacks ----

void evaluate(benchmark::State &state, const BenchFile &file, bool coff)
{
    WatchLibrary library;
    if (!loaded(state, library, file, coff))
        return;
    Ram ram;
    char buffer[256];
    // A line inside a function of file 3: its locals are in scope, as when stopped there.
    const std::uint16_t fileIndex = 3, line = 1234;
    library.evaluate2(fileIndex, line, qvx::bench::kWatchText, buffer, sizeof buffer, 0, Ram::read,
                      ram.context());
    if (std::string(buffer) != qvx::bench::kWatchValue) {
        state.SkipWithError(("the watch printed " + std::string(buffer)).c_str());
        return;
    }
    timed(state, std::string(file.label) + ": 1,000 QVXWATCH_EVALUATE2", [&] {
        for (int n = 0; n < 1000; ++n)
            library.evaluate2(fileIndex, line, qvx::bench::kWatchText, buffer, sizeof buffer, 0,
                              Ram::read, ram.context());
    });
    state.SetItemsProcessed(std::int64_t(state.iterations() * 1000));
}

void interpretStack(benchmark::State &state, const BenchFile &file, bool coff)
{
    WatchLibrary library;
    if (!loaded(state, library, file, coff))
        return;
    Ram ram;
    auto inside = [&](std::uint32_t function) {
        return (coff ? qvx::bench::coffFunctionStart(function)
                     : qvx::bench::codFunctionStart(function)) + 4;
    };
    // The PC and seven return addresses in functions all over the program: eight frames.
    const std::uint32_t pc = inside(999);
    std::vector<std::uint32_t> stack;
    for (std::uint32_t k = 0; k < 7; ++k)
        stack.push_back(inside(k * 137 % qvx::bench::kFunctions));
    std::vector<char> buffer(4096);
    auto call = [&] {
        return library.interpretStack2(pc, static_cast<std::uint8_t>(stack.size()), stack.data(),
                                       buffer.data(), static_cast<std::uint16_t>(buffer.size()),
                                       Ram::read, ram.context());
    };
    const std::uint16_t result = call();
    const std::string text = buffer.data();
    std::size_t frames = 0;
    for (std::size_t at = 0; (at = text.find("(1,2,3)", at)) != std::string::npos; ++at)
        ++frames;
    if (result != QVXWATCH_DONE || frames != 8) {
        state.SkipWithError(("the call stack printed " + text).c_str());
        return;
    }
    timed(state, std::string(file.label) + ": 100 QVXWATCH_INTERPRET_STACK2", [&] {
        for (int n = 0; n < 100; ++n)
            call();
    });
    state.SetItemsProcessed(std::int64_t(state.iterations() * 100));
}

// ---- Registration ----

void registerAll()
{
    auto ms = [](benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond); };
    // gplink's COD file has no maker's header: its load answers 2 once it has read the file.
    struct Pair {
        const BenchFile *cof;
        const BenchFile *cod;
        std::uint16_t codResult;
    };
    for (const Pair &pair : {Pair{&kProgramCof, &kProgramCod, QVXWATCH_BAD_SIGNATURE},
                             Pair{&kBigCof, &kBigCod, QVXWATCH_DONE}}) {
        const std::string cof = std::string("Load/") + pair.cof->label + "/";
        const std::string cod = std::string("Load/") + pair.cod->label + "/";
        ms(benchmark::RegisterBenchmark((cof + "QVXWATCH_LOAD_COFF").c_str(), loadCoff, *pair.cof));
        ms(benchmark::RegisterBenchmark((cof + "TCoff_Open_Dump").c_str(), openAndDump, *pair.cof));
        ms(benchmark::RegisterBenchmark((cof + "gpvo").c_str(), peer, *pair.cof, "gpvo",
                                        std::vector<std::string>{}));
        ms(benchmark::RegisterBenchmark((cod + "QVXWATCH_LOAD_COD").c_str(), loadCod, *pair.cod,
                                        pair.codResult));
        ms(benchmark::RegisterBenchmark((cod + "gpvc_-a").c_str(), peer, *pair.cod, "gpvc",
                                        std::vector<std::string>{"-a"}));
    }

    for (const auto &[file, coff] : {std::pair{&kBigCof, true}, std::pair{&kBigCod, false}}) {
        const std::string prefix = std::string(file->label) + "/";
        for (std::uint8_t kind = 0; kind <= 4; ++kind)
            ms(benchmark::RegisterBenchmark(
                ("FindLine/" + prefix + "10000_kind_" + std::to_string(kind)).c_str(), findLine,
                *file, coff, kind));
        ms(benchmark::RegisterBenchmark(("FindFunction/" + prefix + "10000").c_str(),
                                        findFunction, *file, coff));
        ms(benchmark::RegisterBenchmark(("Evaluate2/" + prefix + "1000").c_str(), evaluate,
                                        *file, coff));
        ms(benchmark::RegisterBenchmark(("InterpretStack2/" + prefix + "100x8_frames").c_str(),
                                        interpretStack, *file, coff));
    }
}

// ---- Summary ----

const double *figure(const std::string &name)
{
    const auto at = figures().find(name);
    return at == figures().end() ? nullptr : &at->second;
}

void compareWithPeer(const std::string &ours, const std::string &peerName)
{
    const double *o = figure(ours);
    if (!o)
        return;
    const std::string tool = peerName.substr(peerName.find(": ") + 2);
    const double *p = figure(peerName);
    if (!p) {
        std::printf("  %-40s ours %8.2f ms; %s not run\n", ours.c_str(), *o, tool.c_str());
        return;
    }
    std::printf("  %-40s ours %8.2f ms, %-7s %8.2f ms: %s\n", ours.c_str(), *o, tool.c_str(), *p,
                *o <= *p ? "not slower" : "SLOWER");
}

void printSummary()
{
    std::printf("\nSummary (time of one run; targets in brackets)\n");
    std::printf("Loads against the peer's full dump of the same file [not slower]:\n");
    for (const char *file : {"program", "big"}) {
        const std::string cof = std::string(file) + ".cof: ";
        const std::string cod = std::string(file) + ".cod: ";
        compareWithPeer(cof + "QVXWATCH_LOAD_COFF", cof + "gpvo");
        compareWithPeer(cof + "TCoff Open + Dump", cof + "gpvo");
        compareWithPeer(cod + "QVXWATCH_LOAD_COD", cod + "gpvc -a");
    }
    std::printf("Lookups, per call [FIND_LINE: a few microseconds, at most 5]:\n");
    for (const char *file : {"big.cof", "big.cod"}) {
        for (int kind = 0; kind <= 4; ++kind) {
            const std::string name =
                std::string(file) + ": QVXWATCH_FIND_LINE kind " + std::to_string(kind);
            if (const double *f = figure(name)) {
                const double us = *f * 1000.0 / 10000.0;
                std::printf("  %-40s %8.3f us: %s\n", name.c_str(), us,
                            us <= 5.0 ? "met" : "MISSED");
            }
        }
        const std::string name = std::string(file) + ": QVXWATCH_FIND_FUNCTION";
        if (const double *f = figure(name))
            std::printf("  %-40s %8.3f us\n", name.c_str(), *f * 1000.0 / 10000.0);
    }
    std::printf("Watch evaluations of \"%s\" through the callback [200 in under 10 ms]:\n",
                qvx::bench::kWatchText);
    for (const char *file : {"big.cof", "big.cod"}) {
        const std::string name = std::string(file) + ": 1,000 QVXWATCH_EVALUATE2";
        if (const double *f = figure(name)) {
            const double per200 = *f / 5.0;
            std::printf("  %-40s %8.3f ms for 200: %s\n", name.c_str(), per200,
                        per200 < 10.0 ? "met" : "MISSED");
        }
    }
    std::printf("Call stacks of eight frames with three parameters each:\n");
    for (const char *file : {"big.cof", "big.cod"}) {
        const std::string name = std::string(file) + ": 100 QVXWATCH_INTERPRET_STACK2";
        if (const double *f = figure(name))
            std::printf("  %-40s %8.3f ms for 100, %6.1f us a call\n", name.c_str(), *f,
                        *f * 10.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
