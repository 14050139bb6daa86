// One idle pass of the main window's action list: every action's real update handler, on a main
// window with ten memo text documents open, the last one active. The peer is the same pass with
// empty handlers: the action layer's own cost. Timers (the animated icons tick every 20 ms) wake
// the event loop often, so a pass should stay well under a millisecond, also with a large
// document's whole text selected.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/documentclasses.h"
#include "ide/editor/memoview.h"
#include "ide/shell/zdwmain.h"
#include "platform/fileio.h"
#include "ui/actionbinding.h"

namespace {

using namespace qvx;

struct BenchWindow {
    BenchWindow()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("action_idle_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        RegisterDocumentClasses();
        main = std::make_unique<Tfzdwmain>(DefaultMainWindowParts());
        for (int n = 0; n < 10; ++n) {
            const std::string name = (folder / ("file" + std::to_string(n) + ".c")).string();
            if (!writeFileBytes(name, "int x" + std::to_string(n) + ";\n"))
                std::abort();
            main->OpenFileByExt(name, false);
        }
    }
    ~BenchWindow()
    {
        main.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<Tfzdwmain> main;
};

BenchWindow &window()
{
    static BenchWindow instance;
    return instance;
}

void IdlePass(benchmark::State &state)
{
    ActionListBinding &binding = window().main->ActionBinding();
    for (auto _ : state)
        binding.runIdle();
    state.counters["actions"] = static_cast<double>(window().main->Actions().Count());
}
BENCHMARK(IdlePass)->Unit(benchmark::kMicrosecond);

// The same pass with a 200 000-line document active and all of it selected: the edit actions
// ask whether there is a selection, which must not cost the selection's length.
void IdlePassLargeSelection(benchmark::State &state)
{
    BenchWindow &bench = window();
    static TeditorfileBase *const large = [&bench] {
        std::string text;
        for (int line = 0; line < 200000; ++line)
            text += "    PORTB = " + std::to_string(line) + "; /* a line of ordinary length */\n";
        const std::string name = (bench.folder / "large.c").string();
        if (!writeFileBytes(name, text))
            std::abort();
        TeditorfileBase *document =
            bench.main->EditorFiles().GetFile(bench.main->OpenFileByExt(name, false));
        if (!document)
            std::abort();
        Supports<IEditorSelection>(document)->SelectAll();
        return document;
    }();
    if (bench.main->ActiveEditorFile() != large)
        large->ActivateLocked();
    ActionListBinding &binding = bench.main->ActionBinding();
    for (auto _ : state)
        binding.runIdle();
    state.counters["selected"] = static_cast<double>(
        bench.main->MainEditor().Memo().GetSelText().size());
}
BENCHMARK(IdlePassLargeSelection)->Unit(benchmark::kMicrosecond);

void IdlePassEmptyHandlers(benchmark::State &state)
{
    TActionList &actions = window().main->Actions();
    for (std::size_t i = 0; i < actions.Count(); ++i)
        actions.At(i).OnUpdate = [](TAction &) {};
    ActionListBinding &binding = window().main->ActionBinding();
    binding.setIdleHandler({});
    for (auto _ : state)
        binding.runIdle();
}
BENCHMARK(IdlePassEmptyHandlers)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window().main.reset();
    return 0;
}
