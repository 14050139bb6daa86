// A generated 100,000-line C file with TABs opened through the main window's open path (load,
// TAB expansion, activation, gutter width), a switch to a small document and back, and one
// character typed and saved. Peers in the same run: the line store's own load of the file,
// writing its bytes, and QPlainTextEdit::setPlainText. Goals: the open within about twice the
// store's load, a switch in a few milliseconds whatever the size, the save within about twice
// the write.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/editor/qtbenchmain.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/documentclasses.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/memoview.h"
#include "ide/shell/zdwmain.h"
#include "platform/fileio.h"
#include "testing/textgen/textgen.h"

namespace {

using namespace qvx;

constexpr int kLines = 100000;

const std::filesystem::path &folder()
{
    static const std::filesystem::path path = [] {
        auto made = std::filesystem::temp_directory_path() /
                    ("memo_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return path;
}

const std::string &bigFile()
{
    static const std::string path = [] {
        textgen::Options options;
        options.seed = 100000;
        options.lines = kLines;
        options.lineBreak = "\r\n";
        const std::string name = (folder() / "big.c").string();
        if (!writeFileBytes(name, textgen::generateC(options)))
            std::abort();
        return name;
    }();
    return path;
}

const std::string &smallFile()
{
    static const std::string path = [] {
        const std::string name = (folder() / "small.c").string();
        if (!writeFileBytes(name, "int small;\n"))
            std::abort();
        return name;
    }();
    return path;
}

std::unique_ptr<Tfzdwmain> &window()
{
    static std::unique_ptr<Tfzdwmain> main;
    if (!main) {
        RegisterDocumentClasses();
        main = std::make_unique<Tfzdwmain>(DefaultMainWindowParts());
    }
    return main;
}

TeditorfileBase *openedDocument(int index)
{
    return window()->EditorFiles().GetFile(index);
}

void closeAll()
{
    Tfzdwmain &main = *window();
    while (TeditorfileBase *document = main.EditorFiles().GetFile(0))
        main.CloseDocument(document, true);
}

void BM_LineStoreLoad(benchmark::State &state)
{
    for (auto _ : state) {
        LineStore store;
        if (!store.LoadFromFile(bigFile()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(BM_LineStoreLoad)->Unit(benchmark::kMillisecond);

void BM_OpenThroughMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        if (window()->doopenfile(bigFile()) < 0)
            state.SkipWithError("open failed");
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenThroughMainWindow)->Unit(benchmark::kMillisecond);

// A switch swaps the editor's source: no text is copied, so it costs the same for any size.
void BM_SwitchToSmallAndBack(benchmark::State &state)
{
    const int big = window()->doopenfile(bigFile());
    const int small = window()->doopenfile(smallFile());
    if (big < 0 || small < 0) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        openedDocument(small)->ActivateLocked();
        openedDocument(big)->ActivateLocked();
    }
    closeAll();
}
BENCHMARK(BM_SwitchToSmallAndBack)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_WriteBytes(benchmark::State &state)
{
    const auto bytes = readFileBytes(bigFile());
    const std::string copy = (folder() / "copy.c").string();
    for (auto _ : state) {
        if (!bytes || !writeFileBytes(copy, *bytes))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);

void BM_TypeAndSave(benchmark::State &state)
{
    const int index = window()->doopenfile(bigFile());
    auto *document = dynamic_cast<TeditorFileMemo *>(openedDocument(index));
    if (!document) {
        state.SkipWithError("open failed");
        return;
    }
    document->BackupOnSave = false;
    for (auto _ : state) {
        window()->MainEditor().Memo().InsertText("x");
        document->Save();
    }
    closeAll();
}
BENCHMARK(BM_TypeAndSave)->Unit(benchmark::kMillisecond);

void BM_QPlainTextEditSetPlainText(benchmark::State &state)
{
    const auto bytes = readFileBytes(bigFile());
    if (!bytes) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setPlainText(QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())));
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
}
BENCHMARK(BM_QPlainTextEditSetPlainText)->Unit(benchmark::kMillisecond);

void cleanUp()
{
    window().reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithQt(argc, argv, [] {}, cleanUp);
}
