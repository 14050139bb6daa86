// Code-insight data on a large project: loading a 50,000-line ".esym" file, a completion list
// and a hint inside one of its functions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ide/documents/core/esym/esymfiledata.h"

namespace {

constexpr int kFiles = 20;
constexpr int kTypesPerFile = 20;
constexpr int kDefinesPerFile = 30;
constexpr int kGlobalsPerFile = 100;
constexpr int kFunctionsPerFile = 200;
constexpr int kLocalsPerFunction = 10;
constexpr int kBuiltins = 3000;
// Must equal what makeEsymText writes, one entry per line: 3000 built-ins plus 20 files of 20 + 30
// + 100 + 200 * (1 + 10) = 2350 entries, which is 50,000. Change it along with any count above.
constexpr int kLines = 50000;

// A project of kFiles sources in the compiler's file order: built-ins, then each file's types,
// defines, globals and functions with their locals, by line.
std::string makeEsymText()
{
    std::string text;
    const auto add = [&](const std::string &line) { text += line + "\r\n"; };
    // Every third built-in is a V entry with a type, the others are F entries without one: 0 gives
    // sfr_0 and 1 gives builtin_1.
    for (int b = 0; b < kBuiltins; ++b)
        add((b % 3 ? "F B builtin_" : "V B sfr_") + std::to_string(b) + " " + std::to_string(b % 4) +
            " " + std::to_string(b % 2) + (b % 3 ? "" : " \"unsigned int8\""));
    for (int f = 0; f < kFiles; ++f) {
        // Carries its own spaces on both sides, so it can be set straight between a name and a
        // line number.
        const std::string file = " " + std::to_string(f) + " ";
        const std::string suffix = "_" + std::to_string(f) + "_";
        int line = 1;
        for (int t = 0; t < kTypesPerFile; ++t)
            add("T G rec" + suffix + std::to_string(t) + file + std::to_string(line++) +
                " \"{int count, char* name, rec" + suffix + "0* next, long total}\"");
        for (int d = 0; d < kDefinesPerFile; ++d)
            add("D G DEF" + suffix + std::to_string(d) + file + std::to_string(line++) + " " +
                std::to_string(d * 7) + " \"a define\"");
        for (int g = 0; g < kGlobalsPerFile; ++g)
            add("V G global" + suffix + std::to_string(g) + file + std::to_string(line++) +
                (g % 2 ? " int" : " rec" + suffix + "1") + " \"a global\"");
        for (int fn = 0; fn < kFunctionsPerFile; ++fn) {
            add("F G func" + suffix + std::to_string(fn) + file + std::to_string(line) +
                " \"void func(int a, int b)\" \"does things\"");
            // Each function takes 22 source lines: 2 up to its first local, 10 for the locals and
            // 10 after them. kLine relies on this spacing.
            line += 2;
            for (int l = 0; l < kLocalsPerFunction; ++l)
                add("V L local_" + std::to_string(l) + file + std::to_string(line++) +
                    (l % 2 ? " int" : " rec" + suffix + "2*"));
            line += 10;
        }
    }
    return text;
}

const std::string &esymFile()
{
    static const std::string name = [] {
        const std::string text = makeEsymText();
        const auto path = std::filesystem::temp_directory_path() / "esym_bench_50000.esym";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its name is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }();
    return name;
}

// A position in the middle of file 10, inside its hundredth function.
constexpr int kFileNo = 10;
const int kLine = 1 + kTypesPerFile + kDefinesPerFile + kGlobalsPerFile +
                  100 * (2 + kLocalsPerFunction + 10) + 5;

const qvx::TesymFileData &loaded()
{
    static qvx::TesymFileData data;
    // Initialising this flag runs the load just once, for whichever benchmark asks first. A wrong
    // entry count is only reported on stderr; the benchmarks still run.
    static const bool once = [] {
        if (!data.LoadSymbolFile(esymFile()) || data.All().size() != kLines)
            std::fprintf(stderr, "the generated file did not load as %d entries\n", kLines);
        return true;
    }();
    (void)once;
    return data;
}

void BM_LoadSymbolFile(benchmark::State &state)
{
    const std::string &file = esymFile();
    // A separate object, so repeated loading leaves the data shared through loaded() alone.
    qvx::TesymFileData data;
    for (auto _ : state) {
        const auto result = data.LoadSymbolFile(file);
        benchmark::DoNotOptimize(result.ok());
    }
    state.counters["entries"] = static_cast<double>(data.All().size());
}
BENCHMARK(BM_LoadSymbolFile)->Unit(benchmark::kMillisecond);

void BM_CompletionList(benchmark::State &state)
{
    const qvx::TesymFileData &data = loaded();
    std::vector<qvx::CompletionItem> list;
    for (auto _ : state) {
        data.GetCompletionList(list, "", kFileNo, 4, kLine);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CompletionList)->Unit(benchmark::kMillisecond);

void BM_MemberCompletion(benchmark::State &state)
{
    const qvx::TesymFileData &data = loaded();
    std::vector<qvx::CompletionItem> list;
    for (auto _ : state) {
        // In file 10, local_0 points to rec_10_2, whose next leads to rec_10_0, and the second
        // next stays there. The look-up therefore has to resolve a local and two members before it
        // can list anything.
        data.GetCompletionList(list, "local_0->next->next->", kFileNo, 4, kLine);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_MemberCompletion)->Unit(benchmark::kMicrosecond);

void BM_SymbolHint(benchmark::State &state)
{
    const qvx::TesymFileData &data = loaded();
    std::string hint;
    for (auto _ : state) {
        // The name local_0 occurs once in each of the 4,000 functions, so the file and line are
        // what single out one entry.
        const bool found = data.GetSymbolHint("local_0", 0, kFileNo, hint, {4, kLine});
        benchmark::DoNotOptimize(found);
    }
    state.counters["hint bytes"] = static_cast<double>(hint.size());
}
BENCHMARK(BM_SymbolHint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
