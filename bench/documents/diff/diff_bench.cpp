// The difference engine and file compare on large inputs:
//   OnePercent: two 100,000-line files, 1 % of the lines changed (goal: well under 0.5 s);
//   Unrelated:  two unrelated 100,000-line files sharing only a few common lines such as "}"
//               (the O((N + M) D) worst case; goal: no slower than diff --minimal).
// Peers: GNU diff and diff --minimal on the same files. The engine also runs without the cuts
// before its search, as the reference for what they save. At the end the engine's time over
// diff --minimal's is printed for both cases side by side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "ide/documents/core/compare/diffengine.h"
#include "ide/documents/core/compare/filecompare.h"

namespace {

using Lines = std::vector<std::string>;

// Gives a line of 20 to 59 characters. Since the longest common line has 9, a random line can
// never equal one of those.
std::string randomLine(std::mt19937 &random)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789 _=;()+";
    std::string line(20 + random() % 40, ' ');
    // The subtraction leaves out the string's terminating null, which sizeof counts.
    for (char &c : line)
        c = kChars[random() % (sizeof kChars - 1)];
    line.front() = 'x';
    line.back() = ';';
    return line;
}

// Lines that any two sources share.
std::string commonLine(std::mt19937 &random)
{
    // The modulo below must match the number of entries here.
    static const char *kCommon[] = {"{", "}", "", "return 0;", "else", "break;", "#endif", "i++;"};
    return kCommon[random() % 8];
}

// The same count and seed give the same lines in every run. About 15 lines in 100 are common ones,
// so 100,000 lines hold about 15,000 of them, each of the eight texts some 1,900 times.
Lines unrelatedLines(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Lines lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(random() % 100 < 15 ? commonLine(random) : randomLine(random));
    return lines;
}

// Works on its own copy, so the caller's lines stay as they were. Positions are drawn with
// replacement: one line may be hit twice, so slightly fewer than the requested number of lines can
// differ. The input must not be empty, because its size is the divisor.
Lines withChangedLines(Lines lines, std::size_t changes, std::uint32_t seed)
{
    std::mt19937 random(seed);
    // Since C++17 the right side of an assignment is evaluated first, so the new text is drawn
    // before the position. Splitting the statement the other way round would change the data for a
    // given seed.
    for (std::size_t i = 0; i < changes; ++i)
        lines[random() % lines.size()] = randomLine(random);
    return lines;
}

// One input in three forms: the lines, the files holding them for the file compare and for diff,
// and one number per line for the engine.
struct Pair {
    Lines a;
    Lines b;
    std::string fileA;
    std::string fileB;
    std::vector<int> idsA;
    std::vector<int> idsB;
};

// The stream closes on return, so the file is complete before another process reads it.
void writeLines(const std::string &name, const Lines &lines)
{
    std::ofstream out(name, std::ios::binary);
    for (const std::string &line : lines)
        out << line << '\n';
}

Pair makePair(Lines a, Lines b, const std::string &stem)
{
    // The parameters are moved from here, so everything below reads pair.a and pair.b.
    Pair pair{std::move(a), std::move(b), {}, {}, {}, {}};
    const auto folder = std::filesystem::temp_directory_path() / "qvx-diff-bench";
    std::filesystem::create_directories(folder);
    pair.fileA = (folder / (stem + "1.txt")).string();
    pair.fileB = (folder / (stem + "2.txt")).string();
    writeLines(pair.fileA, pair.a);
    writeLines(pair.fileB, pair.b);
    // One map serves both sides, so two lines have equal numbers exactly when their texts are
    // equal. The map's size is the next free number, and try_emplace keeps the number of a text
    // already seen. For example, a = {p, q, p} and b = {q, r} become {0, 1, 0} and {1, 2}.
    std::unordered_map<std::string, int> ids;
    for (const std::string &line : pair.a)
        pair.idsA.push_back(ids.try_emplace(line, static_cast<int>(ids.size())).first->second);
    for (const std::string &line : pair.b)
        pair.idsB.push_back(ids.try_emplace(line, static_cast<int>(ids.size())).first->second);
    return pair;
}

const Pair &onePercent()
{
    static const Pair pair = [] {
        Lines a = unrelatedLines(100000, 1);
        // Passes a copy of a, which is still needed whole for the pair.
        Lines b = withChangedLines(a, 1000, 2);
        return makePair(std::move(a), std::move(b), "onepercent");
    }();
    return pair;
}

// Different seeds for the two sides leave the common lines as practically their only shared text.
const Pair &unrelated()
{
    static const Pair pair =
        makePair(unrelatedLines(100000, 3), unrelatedLines(100000, 4), "unrelated");
    return pair;
}

// Times the search on the ready numbers only; reading files and numbering lines is not part of it,
// unlike in compareFiles and peer.
void engine(benchmark::State &state, const Pair &pair, unsigned cuts = qvx::kCutAll)
{
    for (auto _ : state) {
        qvx::CIntArrayDiff diff(pair.idsA, pair.idsB, cuts);
        benchmark::DoNotOptimize(diff.editScript().count());
    }
    // The loop's object is gone after each pass, so the edit count comes from one more, untimed
    // run.
    qvx::CIntArrayDiff diff(pair.idsA, pair.idsB, cuts);
    state.counters["edits"] = diff.editScript().count();
}

void compareFiles(benchmark::State &state, const Pair &pair, bool ignoreCase = false)
{
    // The folder exists already: makePair created it while building the pair passed in.
    const std::string result = (std::filesystem::temp_directory_path() / "qvx-diff-bench" / "compare.$$$").string();
    for (auto _ : state) {
        const auto report = qvx::CompareFiles(pair.fileA, pair.fileB, result, ignoreCase, false, false, false, false);
        if (report.outcome != qvx::CompareOutcome::Done)
            state.SkipWithError(report.message.c_str());
    }
}

// The time includes starting a shell and diff, and diff's reading of both files.
void peer(benchmark::State &state, const Pair &pair, const char *options)
{
    const std::string command = std::string("diff ") + options + " '" + pair.fileA + "' '" + pair.fileB + "' >/dev/null";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        // diff exits with 0 for equal files, 1 for different ones and 2 for trouble, so 1 is the
        // normal result here. A shell that cannot find diff exits with 127 and is caught too.
        if (status == -1 || WEXITSTATUS(status) > 1)
            state.SkipWithError("diff failed");
    }
}

// The closing table finds its figures by these function names, put together as BM_, the kind of
// run and OnePercent or Unrelated. Renaming one turns its ratio into a dash unless printRatios is
// changed as well.
void BM_EngineOnePercent(benchmark::State &state) { engine(state, onePercent()); }
void BM_EngineUncutOnePercent(benchmark::State &state)
{
    engine(state, onePercent(), qvx::kCutNone);
}
void BM_CompareFilesOnePercent(benchmark::State &state) { compareFiles(state, onePercent()); }
void BM_CompareFilesOnePercentIgnoreCase(benchmark::State &state) { compareFiles(state, onePercent(), true); }
void BM_PeerDiffOnePercent(benchmark::State &state) { peer(state, onePercent(), ""); }
void BM_PeerDiffMinimalOnePercent(benchmark::State &state) { peer(state, onePercent(), "--minimal"); }
void BM_EngineUnrelated(benchmark::State &state) { engine(state, unrelated()); }
void BM_EngineUncutUnrelated(benchmark::State &state) { engine(state, unrelated(), qvx::kCutNone); }
void BM_CompareFilesUnrelated(benchmark::State &state) { compareFiles(state, unrelated()); }
void BM_PeerDiffUnrelated(benchmark::State &state) { peer(state, unrelated(), ""); }
void BM_PeerDiffMinimalUnrelated(benchmark::State &state) { peer(state, unrelated(), "--minimal"); }

// Reported times are in the registered unit, so a run and its peer need the same one for their
// ratio to hold.
BENCHMARK(BM_EngineOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineUncutOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareFilesOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareFilesOnePercentIgnoreCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDiffOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDiffMinimalOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineUnrelated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineUncutUnrelated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareFilesUnrelated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDiffUnrelated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDiffMinimalUnrelated)->Unit(benchmark::kMillisecond);

// Keeps each run's real time per iteration, in ms, for the closing table.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Aggregates such as mean and median are left out, as are failed runs. With repetitions
        // the last one wins, since each overwrites the entry of the same name.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Needs the finished runs, as it reads only what ReportRuns has stored.
    void printRatios() const
    {
        std::printf("\n%-12s %14s %14s %18s\n", "engine over", "one percent", "unrelated", "");
        printRow("diff --min", "Engine", "PeerDiffMinimal");
        printRow("(uncut)", "EngineUncut", "PeerDiffMinimal");
        printRow("files/min", "CompareFiles", "PeerDiffMinimal");
    }

private:
    void printRow(const char *label, const char *ours, const char *peer) const
    {
        std::printf("%-12s %14s %14s\n", label, ratio(ours, peer, "OnePercent").c_str(),
                    ratio(ours, peer, "Unrelated").c_str());
    }

    // Divides our time by the peer's, so below 1 means faster: 120 ms against 400 ms gives 0.30. A
    // dash stands for a benchmark that was filtered out or failed, and the check on the divisor
    // prevents a division by zero.
    std::string ratio(const char *ours, const char *peer, const char *which) const
    {
        const auto a = m_ms.find(std::string("BM_") + ours + which);
        const auto b = m_ms.find(std::string("BM_") + peer + which);
        if (a == m_ms.end() || b == m_ms.end() || b->second <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
        return text;
    }

    // Keyed by the full benchmark name; options that add a suffix to it, such as UseRealTime,
    // would make the look-up in ratio miss.
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left is a mistyped or
    // foreign argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
