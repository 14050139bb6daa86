// Find in files over a generated tree of 10,000 files in 100 folders (about 200 MB), one line in
// a hundred holding the searched word, with and without ignoring case. The search runs as the
// dialog runs it (the folder walk, each file read in blocks, every result line composed); the
// peer is `grep -rnF -a` / `grep -rniF -a` on the same tree, its output thrown away. Both are
// timed warm, best of three. Goals: within about 3x grep's wall time, and never more than about
// 600 ms between two points where the dialog lets the IDE's events run (it does so at each file
// and after each block read, when half a second has passed).
//
//     find_in_files_bench [folder]   (default: a folder under $TMPDIR, made once and kept)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ide/documents/core/search/findinfiles.h"

namespace {

using namespace qvx;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kLinesPerFile = 500; // about 40 bytes each: 20 kB a file
constexpr const char *kWord = "PORTB_LATCH";

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void makeTree(const fs::path &root)
{
    if (fs::exists(root / "complete"))
        return;
    std::printf("generating %s ...\n", root.c_str());
    unsigned seed = 1;
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path dir = root / ("f" + std::to_string(folder)) / "src";
        fs::create_directories(dir);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::string text;
            for (int line = 0; line < kLinesPerFile; ++line) {
                seed = seed * 1103515245u + 12345u;
                text += "    value_" + std::to_string(seed % 977) + " = read_sensor(ch, " +
                        std::to_string(line) + ");";
                if (seed % 100 == 7)
                    text += (seed & 0x100) ? " portb_latch |= 1;" : " PORTB_LATCH |= 1;";
                text += "\n";
            }
            std::ofstream(dir / ("unit" + std::to_string(file) + ".c"), std::ios::binary) << text;
        }
    }
    std::ofstream(root / "complete") << "done\n";
}

struct Run {
    double ms = 0;
    long lines = 0;
    double longestGapMs = 0;
};

Run ours(const std::string &root, bool ignoreCase)
{
    Run run;
    const LineSearcher searcher(kWord, ignoreCase);
    auto last = Clock::now();
    const auto poll = [&] {
        run.longestGapMs = std::max(run.longestGapMs, msSince(last));
        last = Clock::now();
    };
    const FindResultSink sink = [&](const std::string &line, const std::string &) {
        run.lines += line.empty() ? 0 : 1;
    };
    const auto start = Clock::now();
    WalkFolder(root, true, [&](const std::string &file) {
        poll();
        SearchFileOrDocument(searcher, file, nullptr, sink, poll);
        return true;
    });
    run.ms = msSince(start);
    return run;
}

double grep(const std::string &root, bool ignoreCase)
{
    const std::string command = std::string("LC_ALL=C grep -rnF -a ") + (ignoreCase ? "-i " : "") +
                                "-e " + kWord + " '" + root + "' > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) == -1) {
        std::fprintf(stderr, "grep did not run\n");
        std::exit(1);
    }
    return msSince(start);
}

} // namespace

int main(int argc, char **argv)
{
    const fs::path root = argc > 1 ? fs::path(argv[1])
                                   : fs::temp_directory_path() / "find_in_files_bench_tree";
    makeTree(root);
    const std::string folder = root.string();
    grep(folder, false); // the page cache warm for both
    int failures = 0;
    for (const bool ignoreCase : {false, true}) {
        Run best;
        double peer = 1e300;
        for (int i = 0; i < 3; ++i) {
            const Run run = ours(folder, ignoreCase);
            if (i == 0 || run.ms < best.ms)
                best = run;
            best.longestGapMs = std::max(best.longestGapMs, run.longestGapMs);
            peer = std::min(peer, grep(folder, ignoreCase));
        }
        const double ratio = best.ms / peer;
        const bool fast = ratio <= 3.0 && best.longestGapMs <= 600.0;
        failures += fast ? 0 : 1;
        std::printf("%-12s ours %8.1f ms (%ld lines, longest stretch without events %.1f ms), "
                    "grep %8.1f ms: %.2fx, %s\n",
                    ignoreCase ? "ignore case" : "match case", best.ms, best.lines,
                    best.longestGapMs, peer, ratio, fast ? "within the goal" : "OVER THE GOAL");
    }
    return failures == 0 ? 0 : 1;
}
