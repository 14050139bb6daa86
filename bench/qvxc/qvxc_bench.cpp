// The time from start to exit of "qvxc +FM main.c" with the test engine on the offscreen
// platform, against a bare Qt program that starts offscreen and exits (the floor). The
// difference is what qvxc itself costs: parsing, the engine load, the compile window, the compile.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/fileio.h"
#include "platform/process.h"
#include "tests/support/buildpaths.h"

namespace {

namespace fs = std::filesystem;

// An install tree with the ZKE test engine and a source to compile, removed at the end.
struct InstallTree {
    fs::path root;
    InstallTree()
    {
        root = fs::temp_directory_path() / "qvxc_bench";
        fs::remove_all(root);
        fs::create_directories(root / "dll");
        fs::copy_file(fs::path(QVX_STAGE_DIR) / "dll" / "ZKE.dll", root / "dll" / "ZKE.dll");
        (void)qvx::writeFileBytes((root / "main.c").string(), "int main(void) { return 0; }\n");
        ::setenv("QVX_INSTALL_DIR", (root.string() + "/").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("QVX_ENGINE_LOG");
    }
    ~InstallTree() { fs::remove_all(root); }
};

const InstallTree &tree()
{
    static const InstallTree instance;
    return instance;
}

std::map<std::string, double> &figures()
{
    static std::map<std::string, double> measured;
    return measured;
}

void timedRun(benchmark::State &state, const char *name, const std::string &program,
              const std::vector<std::string> &arguments, int expectedExit)
{
    qvx::StartOptions options;
    options.workingFolder = tree().root.string();
    options.outputFile = "/dev/null";
    options.discardErrors = true;
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        qvx::Process process = qvx::Process::start(program, arguments, options);
        if (!process.started() || process.wait() != expectedExit) {
            state.SkipWithError((std::string(name) + " did not run as expected").c_str());
            break;
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                     .count();
        ++runs;
    }
    if (runs > 0)
        figures()[name] = total / static_cast<double>(runs);
}

void BM_QvxcCompile(benchmark::State &state)
{
    timedRun(state, "qvxc", std::string(QVX_STAGE_DIR) + "/qvxc", {"+FM", "main.c"}, 0);
}
BENCHMARK(BM_QvxcCompile)->Unit(benchmark::kMillisecond);

// The compile window's project label shortens the name to its 342 pixels: a name of 16,000
// characters, and a LINK= text of 130,000, must cost about what main.c costs.
void BM_QvxcLongName(benchmark::State &state)
{
    timedRun(state, "long name", std::string(QVX_STAGE_DIR) + "/qvxc",
             {"+FM", std::string(16000, 'a') + ".c"}, 0);
}
BENCHMARK(BM_QvxcLongName)->Unit(benchmark::kMillisecond);

void BM_QvxcLongLinkText(benchmark::State &state)
{
    timedRun(state, "long link", std::string(QVX_STAGE_DIR) + "/qvxc",
             {"+FM", "LINK=" + std::string(130000, 'b')}, 0);
}
BENCHMARK(BM_QvxcLongLinkText)->Unit(benchmark::kMillisecond);

void BM_BareQtProgram(benchmark::State &state)
{
    timedRun(state, "floor", QVXC_FLOOR, {}, 0);
}
BENCHMARK(BM_BareQtProgram)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ours = figures().find("qvxc");
    const auto floor = figures().find("floor");
    if (ours != figures().end() && floor != figures().end())
        std::printf("\nqvxc +FM main.c: %.2f ms, bare Qt program: %.2f ms, qvxc's own share %.2f ms\n",
                    ours->second, floor->second, ours->second - floor->second);
    for (const char *name : {"long name", "long link"}) {
        const auto measured = figures().find(name);
        if (ours != figures().end() && measured != figures().end())
            std::printf("qvxc +FM with a %s: %.2f ms against %.2f ms for main.c\n", name,
                        measured->second, ours->second);
    }
    return 0;
}
