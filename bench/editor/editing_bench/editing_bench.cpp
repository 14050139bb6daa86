// Editing in the editor core on generated C files of 10,000, 100,000 and 1,000,000 lines, set
// up as the IDE's main editor (C styler, folding, trailing blanks trimmed) with 200 collapsed
// regions: 1,000 keystrokes (every twentieth an Enter, followed by the pending fold rescan) at
// the end of the file and again in its middle, each timed alone (mean and 99th percentile in
// microseconds); then undoing everything; then deleting a 10,000-line selection and undoing
// that (milliseconds; the _edit figures without the fold rescan that follows). The goals: a keystroke a small fraction of a millisecond, the
// 1,000,000-line figures within twice the 10,000-line ones, undo-all and the large deletion
// well under 100 ms at 100,000 lines. Only the core is timed; the view's repaint is not.
// Beside them, in the 100,000-line file, a 10,000-line block dropped further down within the
// same editor through the drop target (one removal and one insertion; goal well under 100 ms).
//
// Peer: QPlainTextEdit over the same text, with the same inserts, undo and deletion through
// QTextCursor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor/latencytimes.h"
#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"
#include "ide/editor/core/memodrop.h"

namespace {

using qvx::bench::CoreFixture;
using qvx::bench::generatedText;
using qvx::bench::kSizes;

constexpr int kKeystrokes = 1000;
constexpr int kEnterEvery = 20;
constexpr int kDeletedLines = 10000;
constexpr int kMoveFileLines = 100000;
constexpr int kMovedLines = 10000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using qvx::bench::Times;

char keyAt(int k)
{
    static const char keys[] = "int value = compute(a, b); ";
    return keys[k % (sizeof keys - 1)];
}

void typeInCore(qvx::MemoCore &core, Times &times)
{
    for (int k = 0; k < kKeystrokes; ++k) {
        times.time([&] {
            if (k % kEnterEvery == kEnterEvery - 1) {
                core.NewLine();
                core.RunPendingRescan();
            } else {
                core.InsertChar(std::string(1, keyAt(k)));
            }
        });
    }
}

void BM_CoreEditing(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        CoreFixture fixture(lines);
        qvx::MemoCore &core = fixture.core;
        state.ResumeTiming();

        const int last = core.LineCount() - 1;
        core.MoveCaret(core.ActiveLines().LineLength(last), last, false);
        Times atEnd;
        typeInCore(core, atEnd);
        core.MoveCaret(0, core.LineCount() / 2, false);
        Times inMiddle;
        typeInCore(core, inMiddle);

        auto start = Clock::now();
        while (core.CanUndo())
            core.Undo();
        core.RunPendingRescan();
        state.counters["undo_all_ms"] = msSince(start);

        const int first = core.LineCount() / 3;
        core.MoveCaret(0, first, false);
        core.MoveCaret(0, first + kDeletedLines, true);
        start = Clock::now();
        core.ClearSelection();
        state.counters["delete_edit_ms"] = msSince(start);
        core.RunPendingRescan();
        state.counters["delete_ms"] = msSince(start);
        start = Clock::now();
        core.Undo();
        state.counters["undo_delete_edit_ms"] = msSince(start);
        core.RunPendingRescan();
        state.counters["undo_delete_ms"] = msSince(start);

        atEnd.report(state, "end");
        inMiddle.report(state, "middle");
        state.counters["rescans"] = core.FoldRescans();
    }
}

void typeInEdit(QPlainTextEdit &edit, Times &times)
{
    for (int k = 0; k < kKeystrokes; ++k) {
        times.time([&] {
            QTextCursor cursor = edit.textCursor();
            if (k % kEnterEvery == kEnterEvery - 1)
                cursor.insertBlock();
            else
                cursor.insertText(QString(QChar(keyAt(k))));
            edit.setTextCursor(cursor);
        });
    }
}

void BM_QPlainTextEditEditing(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.resize(800, 600);
        const std::string &text = generatedText(lines);
        edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        edit.show();
        QApplication::processEvents();
        state.ResumeTiming();

        edit.moveCursor(QTextCursor::End);
        Times atEnd;
        typeInEdit(edit, atEnd);
        QTextCursor middle(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
        edit.setTextCursor(middle);
        Times inMiddle;
        typeInEdit(edit, inMiddle);

        auto start = Clock::now();
        while (edit.document()->isUndoAvailable())
            edit.undo();
        state.counters["undo_all_ms"] = msSince(start);

        QTextCursor cursor(edit.document()->findBlockByNumber(edit.document()->blockCount() / 3));
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, kDeletedLines);
        start = Clock::now();
        cursor.removeSelectedText();
        state.counters["delete_ms"] = msSince(start);
        start = Clock::now();
        edit.undo();
        state.counters["undo_delete_ms"] = msSince(start);

        atEnd.report(state, "end");
        inMiddle.report(state, "middle");
    }
}

// The block from a quarter of the file dropped at three quarters, as a same-editor move.
void BM_CoreDropMove(benchmark::State &state)
{
    const qvx::DragSourceId self{1, 1};
    for (auto _ : state) {
        state.PauseTiming();
        CoreFixture fixture(kMoveFileLines);
        qvx::MemoCore &core = fixture.core;
        const int first = core.LineCount() / 4;
        core.MoveCaret(0, first, false);
        core.MoveCaret(0, first + kMovedLines, true);
        const qvx::DragPayload payload(core.GetSelText(), self);
        qvx::MemoDropTarget target(core, self);
        core.SetTopLine(core.LineCount() * 3 / 4);
        const qvx::Rect cell = core.CellRect(0, 0);
        const int count = core.LineCount();
        state.ResumeTiming();

        const auto start = Clock::now();
        const bool moved = target.Drop(payload, false, cell.left + 1, cell.top + 1);
        state.counters["move_edit_ms"] = msSince(start);
        core.RunPendingRescan();
        state.counters["move_ms"] = msSince(start);
        if (!moved || core.LineCount() != count)
            state.SkipWithError("the block did not move");
    }
}

void BM_QPlainTextEditDropMove(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.resize(800, 600);
        const std::string &text = generatedText(kMoveFileLines);
        edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        edit.show();
        QApplication::processEvents();
        QTextDocument &document = *edit.document();
        const int count = document.blockCount();
        state.ResumeTiming();

        const auto start = Clock::now();
        QTextCursor cursor(document.findBlockByNumber(count / 4));
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, kMovedLines);
        const QString block = cursor.selectedText().replace(QChar::ParagraphSeparator, '\n');
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.setPosition(document.findBlockByNumber(count * 3 / 4 - kMovedLines).position());
        cursor.insertText(block);
        cursor.endEditBlock();
        state.counters["move_ms"] = msSince(start);
        if (document.blockCount() != count)
            state.SkipWithError("the block did not move");
    }
}

void registerAll()
{
    benchmark::RegisterBenchmark("CoreDropMove/100000", BM_CoreDropMove)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QPlainTextEditDropMove/100000", BM_QPlainTextEditDropMove)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    for (const int lines : kSizes) {
        const std::string size = std::to_string(lines);
        benchmark::RegisterBenchmark(("CoreEditing/" + size).c_str(), BM_CoreEditing, lines)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("QPlainTextEditEditing/" + size).c_str(),
                                     BM_QPlainTextEditEditing, lines)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll);
}
