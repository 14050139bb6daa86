// fuzz_slowest: the slowest inputs of each fuzz target in the optimised build without
// sanitizers, against the rule that no input of up to 64 KiB takes more than 100 ms.
//
//   build/tests/fuzz/fuzz_slowest [--limit MS] <target> <file or folder>...
//   build/tests/fuzz/fuzz_slowest --all <root>      every target over <root>/<target>/
//
// Times are the process's processor time (user and system), so that a busy machine does not
// count; each input runs up to three times and its best time counts. Prints the
// three slowest inputs of each target and every input over the limit; exits 1 when there is one.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const std::uint8_t *, std::size_t);


constexpr std::size_t kMaxInput = 64 * 1024;

double processorMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Timing {
    double ms;
    std::string file;
};

void collect(const fs::path &path, std::vector<fs::path> &files)
{
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        for (const auto &entry : fs::recursive_directory_iterator(path, ignored))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    } else if (fs::is_regular_file(path, ignored)) {
        files.push_back(path);
    }
}

// The slow inputs over the limit; prints the slowest three.
int measure(const char *name, Target target, const std::vector<fs::path> &files, double limit)
{
    std::vector<Timing> timings;
    for (const fs::path &file : files) {
        auto bytes = qvx::readFileBytes(file.string());
        if (!bytes.ok() || bytes.value().size() > kMaxInput)
            continue;
        const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.value().data());
        double best = 1e30;
        for (int run = 0; run < 3; ++run) {
            const double start = processorMs();
            target(data, bytes.value().size());
            best = std::min(best, processorMs() - start);
            if (best < limit / 10)
                break; // far from the limit: once is enough
        }
        timings.push_back({best, file.string()});
    }
    std::sort(timings.begin(), timings.end(),
              [](const Timing &a, const Timing &b) { return a.ms > b.ms; });
    int over = 0;
    std::printf("%s: %zu inputs\n", name, timings.size());
    for (std::size_t i = 0; i < timings.size(); ++i) {
        const bool slow = timings[i].ms > limit;
        over += slow;
        if (i < 3 || slow)
            std::printf("  %9.3f ms %s%s\n", timings[i].ms, timings[i].file.c_str(),
                        slow ? "  OVER THE LIMIT" : "");
    }
    return over;
}

int usage()
{
    std::fprintf(stderr, "usage: fuzz_slowest [--limit MS] <target> <file or folder>...\n"
                         "       fuzz_slowest [--limit MS] --all <root>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    double limit = 100;
    if (args.size() >= 2 && args[0] == "--limit") {
        limit = std::atof(std::string(args[1]).c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2)
        return usage();
    int over = 0;
    if (args[0] == "--all") {
        for (const auto &[name, target] : qvx::fuzz::fuzzTargets()) {
            std::vector<fs::path> files;
            for (std::size_t i = 1; i < args.size(); ++i)
                collect(fs::path(args[i]) / name, files);
            over += measure(name, target, files, limit);
        }
    } else {
        const auto targets = qvx::fuzz::fuzzTargets();
        const auto row = std::find_if(targets.begin(), targets.end(),
                                      [&](const auto &r) { return args[0] == r.name; });
        if (row == targets.end())
            return usage();
        std::vector<fs::path> files;
        for (std::size_t i = 1; i < args.size(); ++i)
            collect(fs::path(args[i]), files);
        over += measure(row->name, row->run, files, limit);
    }
    return over == 0 ? 0 : 1;
}
