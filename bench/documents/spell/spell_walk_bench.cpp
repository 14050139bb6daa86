// The spelling check of comments over a generated 20,000-line C file whose comments hold only
// correctly spelt words, so that nothing is reported: once with a checker that accepts every
// word (the walker's own cost) and once with hunspell and the system's English dictionary.
// Peer: `hunspell -l` over the same words written to a file, one a line (wall time; skipped
// when hunspell is not installed). Goal: a whole-file check with nothing to report well under
// one second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ide/documents/core/spell/spellcheck.h"
#include "platform/fileio.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace {

using namespace qvx;
using Lines = std::vector<std::string>;

constexpr int kLineCount = 20000;

const char *const kVocabulary[] = {
    "the",     "value",   "of",      "register", "is",      "read",    "before",  "writing",
    "port",    "and",     "then",    "cleared",  "when",    "timer",   "overflows", "interrupt",
    "handler", "saves",   "state",   "buffer",   "holds",   "bytes",   "received", "from",
    "serial",  "line",    "counter", "starts",   "at",      "zero",    "each",    "call",
    "returns", "result",  "checks",  "input",    "output",  "pin",     "level",   "high",
    "low",     "during",  "reset",   "device",   "memory",  "address", "table",   "entry",
    "loop",    "waits",   "until",   "flag",     "set",     "by",      "hardware", "clock",
    "divides", "frequency", "new",   "sample",   "average", "over",    "last",    "eight",
};

// Opens the dictionary on the first call and keeps it for the whole run. The pointer is null when
// it could not be opened, so test it before use.
std::unique_ptr<HunspellChecker> &hunspell()
{
    static std::unique_ptr<HunspellChecker> checker = [] {
        auto opened = HunspellChecker::open("en_US", HunspellChecker::systemFolders());
        return opened ? std::move(*opened) : std::unique_ptr<HunspellChecker>();
    }();
    return checker;
}

// The vocabulary hunspell accepts, so that the whole-file check has nothing to report.
const std::vector<std::string> &words()
{
    static const std::vector<std::string> accepted = [] {
        std::vector<std::string> out;
        for (const char *word : kVocabulary) {
            // With no dictionary the whole vocabulary is kept, so the walker row can still run.
            if (!hunspell() || hunspell()->check(word))
                out.emplace_back(word);
        }
        return out;
    }();
    return accepted;
}

// Joins count words picked by a linear congruential generator. The seed is advanced in place, so
// successive calls continue one sequence and the same starting seed gives the same text. words()
// must not be empty, as its size is the divisor.
std::string sentence(unsigned &seed, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i > 0)
            text += ' ';
        // The low bits of such a generator repeat after short periods, hence the shift. From seed
        // 7 the next seed is 3429651764, the shift gives 52332, and modulo 64 words that is index
        // 44, "memory".
        text += words()[(seed >> 16) % words().size()];
    }
    return text;
}

// Functions with a block comment over them, line comments after statements, own comments and
// strings, blank lines between.
const Lines &document()
{
    static const Lines lines = [] {
        Lines out;
        unsigned seed = 7;
        // Each pass adds 13 lines, so the loop ends after 1,539 passes with 20,007 lines. The
        // resize then drops 7, which cuts the last function after its "//!" line; no block comment
        // is left open there.
        for (int n = 0; static_cast<int>(out.size()) < kLineCount; ++n) {
            const std::string id = std::to_string(n);
            out.push_back("/* " + sentence(seed, 9));
            out.push_back("   " + sentence(seed, 10) + " */");
            out.push_back("int handler_" + id + "(unsigned char cmd, int len)");
            out.push_back("{");
            out.push_back("    int sum = 0; // " + sentence(seed, 6));
            out.push_back("    //! " + sentence(seed, 5));
            out.push_back("    if (cmd == 0x52 && len > 0) {");
            // These words stand in a string, outside the comments. The doubled backslash puts the
            // two characters \n into the generated source, not a line break.
            out.push_back("        puts(\"" + sentence(seed, 4) + "\\n\");");
            out.push_back("        sum += len * " + id + "; /* " + sentence(seed, 5) + " */");
            out.push_back("    }");
            out.push_back("    return sum;");
            out.push_back("}");
            out.push_back("");
        }
        out.resize(kLineCount);
        return out;
    }();
    return lines;
}

// Records the words it is given; accepts them all.
class RecordingChecker final : public SpellChecker {
public:
    bool check(std::string_view word) override
    {
        // Stores a copy, since the view need not outlive the call.
        seen.emplace_back(word);
        return true;
    }
    std::vector<std::string> suggest(std::string_view) override { return {}; }
    std::vector<std::string> seen;
};

// The memo's initialiser uses host and metrics, and members are built in declaration order, so
// both must stay declared above it. The constructor body runs after that and can fill the finished
// memo.
struct Editor {
    Editor() { memo.Lines().Assign(document()); }
    test::FakeMemoHost host;
    test::FixedMetrics metrics;
    MemoCore memo{host, metrics};
};

// The best time of one whole check per row, in ms, for the summary.
std::map<std::string, double> &figures()
{
    static std::map<std::string, double> table;
    return table;
}

void note(const std::string &row, std::chrono::steady_clock::duration took)
{
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    // emplace leaves an existing row as it is, so the minimum is taken by hand: 12, 9 and then 10
    // ms leave 9.
    auto [at, added] = figures().emplace(row, ms);
    if (!added)
        at->second = std::min(at->second, ms);
}

// Times complete checks of one memo, which is filled before the loop. The checker has to accept
// the words in the comments of document(), as any other end than Finished marks the row as failed.
// Here words is the number of words in one check, and hides the function of that name.
void walk(benchmark::State &state, const std::string &row, SpellChecker &checker,
          std::size_t words)
{
    Editor editor;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new parser for each pass starts the walk afresh; building and initialising it count as
        // part of the check.
        TSrcParser parser(TSrcParser::kStopInComments);
        parser.Initialize(editor.memo);
        if (RunSpellCheck(parser, checker, nullptr) != SpellCheckEnd::Finished)
            state.SkipWithError("a word was reported");
        note(row, std::chrono::steady_clock::now() - start);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words));
}

// Takes the word list from one untimed walk with an accepting checker. Repeated words stay in, in
// walking order, so the list serves both as the item count and as the input of the peer.
const std::vector<std::string> &commentWords()
{
    static const std::vector<std::string> seen = [] {
        Editor editor;
        RecordingChecker recorder;
        TSrcParser parser(TSrcParser::kStopInComments);
        parser.Initialize(editor.memo);
        RunSpellCheck(parser, recorder, nullptr);
        return recorder.seen;
    }();
    return seen;
}

void BM_WalkCommentsAcceptingEveryWord(benchmark::State &state)
{
    auto checker = WordListChecker::acceptingAll();
    // The argument commentWords() is evaluated before walk starts, so its recording pass stays out
    // of the timing.
    walk(state, "walker", *checker, commentWords().size());
}
BENCHMARK(BM_WalkCommentsAcceptingEveryWord)->Unit(benchmark::kMillisecond);

void BM_WalkCommentsWithHunspell(benchmark::State &state)
{
    if (!hunspell()) {
        state.SkipWithError("no en_US hunspell dictionary");
        return;
    }
    walk(state, "hunspell", *hunspell(), commentWords().size());
}
BENCHMARK(BM_WalkCommentsWithHunspell)->Unit(benchmark::kMillisecond);

// Each timed run includes starting the process and loading its dictionary, whereas the row with
// the library opens its dictionary once, outside the timing.
void BM_HunspellListPeer(benchmark::State &state)
{
    if (std::system("command -v hunspell >/dev/null 2>&1") != 0) {
        state.SkipWithError("hunspell is not installed");
        return;
    }
    const std::string input =
        (std::filesystem::temp_directory_path() / "spell_walk_bench_words.txt").string();
    std::string text;
    for (const std::string &word : commentWords())
        text += word + "\n";
    if (!writeFileBytes(input, text)) {
        state.SkipWithError("cannot write the word file");
        return;
    }
    const std::string command = "hunspell -d en_US -l '" + input + "' > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("hunspell failed");
        note("peer", std::chrono::steady_clock::now() - start);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(commentWords().size()));
    std::filesystem::remove(input);
}
// Real time, because the CPU time of the child process is not charged to this one.
BENCHMARK(BM_HunspellListPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Null when the row has not run, for instance because a filter left it out. The pointer stays
// valid while other rows are added, as std::map does not move its entries.
const double *figure(const std::string &row)
{
    const auto at = figures().find(row);
    return at == figures().end() ? nullptr : &at->second;
}

void printSummary()
{
    std::printf("\n%d lines, %zu comment words checked (best of the runs)\n", kLineCount,
                commentWords().size());
    // Rows without a figure are left out, so a filtered run prints just what it measured.
    for (const char *row : {"walker", "hunspell"}) {
        if (const double *ms = figure(row))
            std::printf("  %-10s %8.2f ms [under 1000 ms]: %s\n", row, *ms,
                        *ms < 1000 ? "met" : "NOT MET");
    }
    const double *ours = figure("hunspell");
    const double *peer = figure("peer");
    if (ours && peer)
        std::printf("  with hunspell %8.2f ms, hunspell -l %8.2f ms: %s\n", *ours, *peer,
                    *ours <= *peer ? "not slower" : "SLOWER");
    else
        std::printf("  peer comparison not run\n");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever remains is an error and ends the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Has to follow the benchmarks, which fill the table it reads.
    printSummary();
    return 0;
}
