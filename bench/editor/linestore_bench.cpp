// Loading a generated 100,000-line C file (about 3.5 MB) into the line store, attached (TABs
// expanded) and detached, with the resident memory it grows by; the same file through
// QPlainTextEdit::setPlainText as the peer. Goal: attached load well under 150 ms, memory
// near twice the file size.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include "ide/editor/core/linestore.h"
#include "platform/fileio.h"
#include "testing/textgen/textgen.h"
#include "tests/ide/editor/support/fakeowner.h"

namespace {

// Measures how long a big C file takes to load and how much resident memory the loaded text keeps.
// The benchmarks share one temporary file, written on first use and removed by main after the run.
// The load benchmarks read the resident size before and after each load with the timer paused, add
// up the differences and hand the sum to report(), which averages it.
constexpr int kLines = 100000;

const std::string &benchFile()
{
    // The static runs the lambda once per process, so later calls only return the path. The
    // process id in the name keeps parallel runs apart.
    static const std::string path = [] {
        qvx::textgen::Options options;
        options.seed = 100000;
        options.lines = kLines;
        options.lineBreak = "\r\n";
        const std::string text = qvx::textgen::generateC(options);
        const auto file = std::filesystem::temp_directory_path() /
                          ("linestore_bench_" + std::to_string(::getpid()) + ".c");
        // Without the file there is nothing to load, so a failed write ends the process.
        if (!qvx::writeFileBytes(file.string(), text))
            std::abort();
        return file.string();
    }();
    return path;
}

double fileSize()
{
    return static_cast<double>(std::filesystem::file_size(benchFile()));
}

// Resident bytes, with freed heap handed back first so that growth means kept memory.
double residentBytes()
{
    ::malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        // The second field of statm is the resident size in pages, hence the page size factor
        // below; if it can't be read the result is 0.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// growth is the sum over all iterations. With a 3.5 MB file, 70 MB over 10 iterations gives 7 MB
// per load and 2 bytes per file byte.
void report(benchmark::State &state, double growth)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["file_MB"] = fileSize() / 1e6;
    state.counters["rss_growth_MB"] = growth / iterations / 1e6;
    state.counters["rss_per_file_byte"] = growth / iterations / fileSize();
}

void loadStore(benchmark::State &state, bool attached)
{
    const std::string &file = benchFile();
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<qvx::LineStore>();
        auto owner = std::make_unique<qvx::test::FakeOwner>(attached ? store.get() : nullptr);
        // Read after the empty store and its owner exist, so that only what loading adds is
        // counted.
        const double before = residentBytes();
        state.ResumeTiming();
        if (!store->LoadFromFile(file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store->Count());
        state.PauseTiming();
        // The store must still be alive here, or its memory would already be given back.
        growth += residentBytes() - before;
        // The owner goes first because it may have been given a pointer to the store.
        owner.reset();
        store.reset();
        state.ResumeTiming();
    }
    report(state, growth);
}

void BM_LineStoreLoadAttached(benchmark::State &state)
{
    loadStore(state, true);
}
BENCHMARK(BM_LineStoreLoadAttached)->Unit(benchmark::kMillisecond);

void BM_LineStoreLoadDetached(benchmark::State &state)
{
    loadStore(state, false);
}
BENCHMARK(BM_LineStoreLoadDetached)->Unit(benchmark::kMillisecond);

// Inserting and deleting a line in the middle of the big text: a move of the line index.
void BM_LineStoreInsertDeleteMiddle(benchmark::State &state)
{
    qvx::LineStore store;
    if (!store.LoadFromFile(benchFile()))
        state.SkipWithError("load failed");
    for (auto _ : state) {
        // Each pass deletes the line it inserted at index 50,000, so the text keeps its size
        // however many iterations run.
        store.InsertItem(kLines / 2, "    int inserted = 0;");
        store.Delete(kLines / 2);
    }
}
BENCHMARK(BM_LineStoreInsertDeleteMiddle)->Unit(benchmark::kMicrosecond);

void BM_QPlainTextEditSetPlainText(benchmark::State &state)
{
    // The file is read once outside the loop, so the peer's time covers the UTF-8 conversion and
    // setPlainText but no disk access.
    const auto bytes = qvx::readFileBytes(benchFile());
    if (!bytes) {
        state.SkipWithError("read failed");
        return;
    }
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<QPlainTextEdit>();
        const double before = residentBytes();
        state.ResumeTiming();
        edit->setPlainText(QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())));
        benchmark::DoNotOptimize(edit->document()->blockCount());
        state.PauseTiming();
        growth += residentBytes() - before;
        edit.reset();
        state.ResumeTiming();
    }
    report(state, growth);
}
BENCHMARK(BM_QPlainTextEditSetPlainText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, remove reports failure without throwing, so a leftover file doesn't fail
    // the run.
    std::error_code ignored;
    std::filesystem::remove(benchFile(), ignored);
    return 0;
}
