// SearchAll over a generated 100,000-line document into a counting callback, for a word on
// 1 % of the lines and for one that never occurs, with and without match case. The peer is
// `grep -nF` / `grep -niF` on the same file (its output thrown away), timed in the same run.
// Goal: each case within about twice its grep.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memotextwork.h"
#include "platform/fileio.h"

namespace {

using namespace qvx;

constexpr int kLines = 100000;
constexpr const char *kRare = "PORTB_LATCH"; // on every hundredth line
constexpr const char *kAbsent = "NEVER_THERE";

// Writes the file on the first call and hands out its path from then on, so both sides search the
// same bytes. The process id in the folder name keeps simultaneous runs apart.
const std::string &file()
{
    static const std::string name = [] {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("searchall_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::string text;
        for (int i = 0; i < kLines; ++i) {
            text += "    value_" + std::to_string(i % 977) + " = read_sensor(channel, " +
                    std::to_string(i) + ");";
            // True for i = 7, 107 and so on to 99907, which makes 1,000 of the 100,000 lines.
            // Match case has to pass over the lower-case copy, while a search without it can match
            // twice on the line.
            if (i % 100 == 7)
                text += " /* portb_latch */ PORTB_LATCH |= 0x01;";
            text += "\r\n";
        }
        const std::string path = (folder / "big.c").string();
        if (!writeFileBytes(path, text))
            std::abort();
        return path;
    }();
    return name;
}

// Loads the file once for the SearchAll rows. They call this ahead of their timing loop, so the
// load is not measured.
TEditorFileMemoText &document()
{
    static const std::unique_ptr<TEditorFileMemoText> made = [] {
        auto loaded = std::make_unique<TEditorFileMemoText>(TCompilerIdEvent{});
        loaded->LoadFromFile(file());
        return loaded;
    }();
    return *made;
}

void count(void *data, const std::string &, const std::string &)
{
    ++*static_cast<int *>(data);
}

void SearchAll(benchmark::State &state, const char *word, int options)
{
    TEditorFileMemoText &doc = document();
    int found = 0;
    for (auto _ : state) {
        // Reset on each pass, or the counter would add up over the iterations instead of showing
        // one search.
        found = 0;
        doc.SearchAll(word, options | kFindOptionDown, false, count, &found);
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines"] = found;
}

void Grep(benchmark::State &state, const char *word, const char *flags)
{
    const std::string command =
        std::string("grep ") + flags + " '" + word + "' '" + file() + "' > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto took = std::chrono::steady_clock::now() - start;
        // grep exits with 1 when nothing matches, the normal result for kAbsent, so a nonzero
        // status alone is no failure here.
        if (status == -1) {
            state.SkipWithError("grep did not run");
            return;
        }
        // Wall time in seconds, as UseManualTime expects. The work runs in a child process, which
        // the benchmark's own CPU clock does not cover.
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
}

// Each SearchAll row is followed by its grep with the same word and case rule:
// kFindOptionMatchCase pairs with -nF, 0 with -niF.
BENCHMARK_CAPTURE(SearchAll, rare_case, kRare, kFindOptionMatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grep, rare_case, kRare, "-nF")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchAll, rare_nocase, kRare, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grep, rare_nocase, kRare, "-niF")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchAll, absent_case, kAbsent, kFindOptionMatchCase)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grep, absent_case, kAbsent, "-nF")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchAll, absent_nocase, kAbsent, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Grep, absent_nocase, kAbsent, "-niF")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
