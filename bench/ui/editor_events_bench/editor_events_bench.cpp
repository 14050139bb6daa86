// A keystroke in the main editor: ">" typed after "p-" at the end of a 5,000-line C file, with a
// 50,000-line symbol file loaded, then taken back with Backspace. "Connected" runs the main
// window's editor events (completion prefix and list, fold refresh, status bar, caret step) and
// an idle pass of the actions; the peer is the same keystrokes with the shell's events
// disconnected: the editor's own cost. The shell's part should stay well under a 16 ms frame.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "ide/documents/core/esym/esymfiledata.h"
#include "ide/documents/documentclasses.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/memoview.h"
#include "ide/shell/zdwmain.h"
#include "platform/fileio.h"
#include "ui/actionbinding.h"
#include "ui/core/shortcut.h"

namespace {

using namespace qvx;

constexpr int kSourceLines = 5000;
constexpr int kSymbolLines = 50000;

std::string sourceText()
{
    std::string text = "struct node { int value; struct node *next; };\nstruct node *p;\n";
    text += "void main(void)\n{\n";
    for (int i = 4; i < kSourceLines - 2; ++i)
        text += "    value" + std::to_string(i) + " = p->value + " + std::to_string(i) + ";\n";
    text += "    p-\n}\n";
    return text;
}

std::string symbolText()
{
    std::string text = "T G node 0 1 \"{int value, node* next}\"\r\nV G p 0 2 node*\r\n";
    for (int i = 2; i < kSymbolLines; ++i)
        text += "V G value" + std::to_string(i) + " " + std::to_string(i % 8) + " " +
                std::to_string(i) + " int\r\n";
    return text;
}

struct BenchWindow {
    BenchWindow()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("editor_events_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string source = (folder / "a.c").string();
        const std::string symbols = (folder / "a.esym").string();
        if (!writeFileBytes(source, sourceText()) || !writeFileBytes(symbols, symbolText()))
            std::abort();
        RegisterDocumentClasses();
        main = std::make_unique<Tfzdwmain>(DefaultMainWindowParts());
        main->resize(1000, 700);
        if (main->OpenFileByExt(source, false) < 0 || !main->SymbolData().LoadSymbolFile(symbols))
            std::abort();
        MemoCore &memo = main->MainEditor().Memo();
        memo.Properties.AutoCompletion.Active = true;
        memo.MoveCaret(6, kSourceLines - 2, false); // after "    p-"
    }
    ~BenchWindow()
    {
        main.reset();
        std::filesystem::remove_all(folder);
    }

    // ">" and the list the completion timer would open, then Backspace.
    void keystroke()
    {
        MemoCore &memo = main->MainEditor().Memo();
        memo.KeyDown('>', 0);
        memo.KeyChar(">");
        memo.ShowAutoCompletion();
        memo.CloseAutoCompletion();
        memo.KeyDown(vk::Back, 0);
    }

    std::filesystem::path folder;
    std::unique_ptr<Tfzdwmain> main;
};

BenchWindow &window()
{
    static BenchWindow instance;
    return instance;
}

void KeystrokeConnected(benchmark::State &state)
{
    ActionListBinding &binding = window().main->ActionBinding();
    for (auto _ : state) {
        window().keystroke();
        binding.runIdle();
    }
}
BENCHMARK(KeystrokeConnected)->Unit(benchmark::kMicrosecond);

// Runs last: it takes the shell's handlers away for good.
void KeystrokeEditorAlone(benchmark::State &state)
{
    MemoView &editor = window().main->MainEditor();
    MemoCore &memo = editor.Memo();
    memo.OnKeyDown = nullptr;
    memo.OnKeyPress = nullptr;
    memo.OnGetAutoCompletionList = nullptr;
    memo.OnBeforeAutoCompletion = nullptr;
    QObject::disconnect(&editor, nullptr, window().main.get(), nullptr);
    for (auto _ : state)
        window().keystroke();
}
BENCHMARK(KeystrokeEditorAlone)->Unit(benchmark::kMicrosecond);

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
