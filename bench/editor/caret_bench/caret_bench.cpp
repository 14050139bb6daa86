// Caret moves in the editor core on generated C files of 10,000, 100,000 and 1,000,000 lines,
// set up as the IDE's main editor (C styler, folding, trailing blanks trimmed) with 200
// collapsed regions: down line by line through the whole file, jumps of 40 lines, and
// bookmark jumps. Each move is timed alone; the counters give the mean and the 99th
// percentile in microseconds. The goal: a few microseconds a move, and the 1,000,000-line
// figures within twice the 10,000-line ones. Any fold rescan a move runs is counted: there
// must be none, as the text does not change.
//
// Peer: QPlainTextEdit over the same text, moveCursor(Down) and ensureCursorVisible().
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"

namespace {

using qvx::bench::CoreFixture;
using qvx::bench::generatedText;
using qvx::bench::kSizes;

// Released before the application goes: widgets must not outlive it.
std::map<int, std::unique_ptr<CoreFixture>> g_cores;
std::map<int, std::unique_ptr<QPlainTextEdit>> g_edits;

CoreFixture &coreFor(int lines)
{
    auto &fixture = g_cores[lines];
    if (!fixture)
        fixture = std::make_unique<CoreFixture>(lines);
    return *fixture;
}

class MoveTimes {
public:
    template <class Move>
    void time(Move &&move)
    {
        const auto start = std::chrono::steady_clock::now();
        move();
        const auto end = std::chrono::steady_clock::now();
        m_ns.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    void report(benchmark::State &state)
    {
        if (m_ns.empty())
            return;
        double sum = 0;
        for (const double ns : m_ns)
            sum += ns;
        std::sort(m_ns.begin(), m_ns.end());
        state.counters["mean_us"] = sum / double(m_ns.size()) / 1000.0;
        state.counters["p99_us"] = m_ns[m_ns.size() * 99 / 100] / 1000.0;
    }

private:
    std::vector<double> m_ns;
};

int rowsOf(qvx::MemoCore &core)
{
    return core.Folding().LineToVisible(core.LineCount() - 1) + 1;
}

void reportRescans(benchmark::State &state, qvx::MemoCore &core, int before)
{
    state.counters["rescans"] = core.FoldRescans() - before;
}

// Down through every visible row, as the Down key moves.
void BM_CoreCaretDown(benchmark::State &state, int lines)
{
    qvx::MemoCore &core = coreFor(lines).core;
    core.MoveCaret(0, 0, false);
    const int rescans = core.FoldRescans();
    MoveTimes times;
    for (auto _ : state) {
        times.time([&] {
            const auto &folds = core.Folding();
            int next = folds.VisibleToLine(folds.LineToVisible(core.CurY()) + 1);
            if (next >= core.LineCount())
                next = 0;
            core.MoveCaret(core.CurX(), next, false);
        });
    }
    times.report(state);
    reportRescans(state, core, rescans);
}

// Forty lines down until the end, then forty up, and again.
void BM_CoreCaretJump40(benchmark::State &state, int lines)
{
    qvx::MemoCore &core = coreFor(lines).core;
    core.MoveCaret(0, 0, false);
    const int rescans = core.FoldRescans();
    int step = 40;
    MoveTimes times;
    for (auto _ : state) {
        times.time([&] {
            int next = core.CurY() + step;
            if (next >= core.LineCount() || next < 0) {
                step = -step;
                next = core.CurY() + step;
            }
            core.MoveCaret(core.CurX(), next, false);
        });
    }
    times.report(state);
    reportRescans(state, core, rescans);
}

// Ten bookmarks on visible lines spread over the file, visited in turn.
void BM_CoreGotoBookmark(benchmark::State &state, int lines)
{
    qvx::MemoCore &core = coreFor(lines).core;
    const auto &folds = core.Folding();
    for (int index = 0; index < 10; ++index) {
        const int row = rowsOf(core) * index / 10;
        core.SetBookmark(index, folds.VisibleToLine(row));
    }
    const int rescans = core.FoldRescans();
    int index = 0;
    MoveTimes times;
    for (auto _ : state) {
        times.time([&] { core.GotoBookmark(index); });
        index = (index + 1) % 10;
    }
    times.report(state);
    reportRescans(state, core, rescans);
}

QPlainTextEdit &editFor(int lines)
{
    auto &edit = g_edits[lines];
    if (!edit) {
        edit = std::make_unique<QPlainTextEdit>();
        edit->resize(800, 600);
        const std::string &text = generatedText(lines);
        edit->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        edit->show();
        QApplication::processEvents();
    }
    return *edit;
}

void BM_QPlainTextEditCaretDown(benchmark::State &state, int lines)
{
    QPlainTextEdit &edit = editFor(lines);
    edit.moveCursor(QTextCursor::Start);
    const int last = edit.document()->blockCount() - 1;
    MoveTimes times;
    for (auto _ : state) {
        times.time([&] {
            if (edit.textCursor().blockNumber() >= last)
                edit.moveCursor(QTextCursor::Start);
            else
                edit.moveCursor(QTextCursor::Down);
            edit.ensureCursorVisible();
        });
    }
    times.report(state);
}

void registerAll()
{
    for (const int lines : kSizes) {
        const std::string size = std::to_string(lines);
        // A whole pass down the file; the other moves a fixed count.
        benchmark::RegisterBenchmark(("CoreCaretDown/" + size).c_str(), BM_CoreCaretDown, lines)
            ->Iterations(lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("CoreCaretJump40/" + size).c_str(), BM_CoreCaretJump40, lines)
            ->Iterations(20000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("CoreGotoBookmark/" + size).c_str(), BM_CoreGotoBookmark, lines)
            ->Iterations(20000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("QPlainTextEditCaretDown/" + size).c_str(),
                                     BM_QPlainTextEditCaretDown, lines)
            ->Iterations(std::min(lines, 20000))
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll, [] {
        g_edits.clear();
        g_cores.clear();
    }, qvx::bench::kCoreAloneNotice);
}
