// Scrolling and the per-keystroke work beside it in the editor core on generated C files of
// 10,000, 100,000 and 1,000,000 lines, set up as the IDE's main editor (C styler, folding with
// 200 collapsed regions):
// - wheel steps and scroll-bar page steps from the top through the whole file, each with the
//   bar update and the caret shown or hidden;
// - 200 characters typed inside a block near the end of the file, each followed by the bar
//   update and the fired bracket timer (the bracket search from the caret); the first search
//   after loading, which builds the line starts down to the caret once, apart;
// - 200 characters typed into the middle of the file wrapped at 80 columns (the local
//   re-wrap).
// Each step is timed alone (mean and 99th percentile in microseconds). The goal: a small
// fraction of a millisecond per step, the same at every size. Only the core is timed.
//
// Peer: QPlainTextEdit stepping its vertical scroll bar through the same files by the wheel's
// and the page's steps, taking the same typing, and with WidgetWidth wrapping for the wrapped
// case.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>

#include "bench/editor/latencytimes.h"
#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"

namespace {

using qvx::bench::CoreFixture;
using qvx::bench::generatedText;
using qvx::bench::kSizes;
using qvx::bench::Times;

constexpr int kTyped = 200;
constexpr int kWrapColumns = 80;

char keyAt(int k)
{
    static const char keys[] = "x = f(a[i]) + 1; ";
    return keys[k % (sizeof keys - 1)];
}

// The caret on a new line after the last "{" some lines above the end: inside a block.
void enterBlockNearEnd(qvx::MemoCore &core)
{
    int line = std::max(core.LineCount() - 30, 0);
    while (line > 0 && core.ActiveLines().Line(line).find('{') == std::string_view::npos)
        --line;
    core.MoveCaret(core.ActiveLines().LineLength(line), line, false);
    core.NewLine();
    core.RunPendingRescan();
}

void BM_CoreScroll(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        CoreFixture fixture(lines);
        qvx::MemoCore &core = fixture.core;
        qvx::test::FakeMemoHost &host = fixture.host;
        state.ResumeTiming();

        const auto settle = [&] {
            core.UpdateScrollBars();
            host.drainCaretUpdates(core);
        };
        Times wheel;
        core.SetTopLine(0);
        for (int before = -1; before != core.TopLine();) {
            before = core.TopLine();
            wheel.time([&] {
                core.WheelDown();
                settle();
            });
        }
        Times bar;
        core.SetTopLine(0);
        for (int before = -1; before != core.TopLine();) {
            before = core.TopLine();
            bar.time([&] {
                core.ScrollEvent(qvx::ScrollBarKind::Vertical, qvx::ScrollCode::PageDown, 0);
                settle();
            });
        }

        // The first search after loading builds the line starts from line 0 down to the
        // caret once; it is reported apart.
        enterBlockNearEnd(core);
        Times first;
        first.time([&] {
            qvx::BracketMatcher &brackets = core.Brackets();
            brackets.SetEscapeChar(qvx::BracketEscapeChar(core.ActiveStyler()));
            brackets.IsInString(core.ActiveLines(), 0, core.CurY());
        });
        first.report(state, "bracket_first");
        Times typing;
        for (int k = 0; k < kTyped; ++k) {
            typing.time([&] {
                core.InsertChar(std::string(1, keyAt(k)));
                core.UpdateScrollBars();
                host.fire(qvx::MemoTimer::Bracket);
                core.BracketTimerFired();
            });
        }

        wheel.report(state, "wheel");
        bar.report(state, "bar");
        typing.report(state, "type_block");
    }
}

void BM_CoreWrappedTyping(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        CoreFixture fixture(lines);
        qvx::MemoCore &core = fixture.core;
        core.Properties.RightMargin = kWrapColumns;
        core.SetWordWrap(qvx::WordWrapMode::RightMargin);
        const int middle = core.LineCount() / 2;
        core.MoveCaret(core.ActiveLines().LineLength(middle), middle, false);
        core.InsertChar(" "); // the first edit after the wrap
        state.ResumeTiming();

        Times typing;
        for (int k = 0; k < kTyped; ++k)
            typing.time([&] { core.InsertChar(std::string(1, keyAt(k))); });
        typing.report(state, "type_wrapped");
        state.counters["wrap_width"] = core.WrapWidth();
    }
}

void loadEdit(QPlainTextEdit &edit, int lines)
{
    edit.resize(800, 600);
    const std::string &text = generatedText(lines);
    edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    edit.show();
    QApplication::processEvents();
}

void BM_QPlainTextEditScroll(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        loadEdit(edit, lines);
        state.ResumeTiming();

        QScrollBar &scroll = *edit.verticalScrollBar();
        const auto stepThrough = [&](int step, Times &times) {
            scroll.setValue(0);
            while (scroll.value() < scroll.maximum())
                times.time([&] { scroll.setValue(scroll.value() + step); });
        };
        Times wheel;
        stepThrough(4, wheel);
        Times bar;
        stepThrough(std::max(scroll.pageStep(), 1), bar);

        QTextDocument &document = *edit.document();
        QTextCursor cursor(document.findBlockByNumber(std::max(document.blockCount() - 30, 0)));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock();
        edit.setTextCursor(cursor);
        Times typing;
        for (int k = 0; k < kTyped; ++k) {
            typing.time([&] {
                QTextCursor at = edit.textCursor();
                at.insertText(QString(QChar(keyAt(k))));
                edit.setTextCursor(at);
            });
        }

        wheel.report(state, "wheel");
        bar.report(state, "bar");
        typing.report(state, "type_block");
    }
}

void BM_QPlainTextEditWrappedTyping(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        loadEdit(edit, lines);
        QTextDocument &document = *edit.document();
        QTextCursor cursor(document.findBlockByNumber(document.blockCount() / 2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit.setTextCursor(cursor);
        state.ResumeTiming();

        Times typing;
        for (int k = 0; k < kTyped; ++k) {
            typing.time([&] {
                QTextCursor at = edit.textCursor();
                at.insertText(QString(QChar(keyAt(k))));
                edit.setTextCursor(at);
            });
        }
        typing.report(state, "type_wrapped");
    }
}

void registerAll()
{
    for (const int lines : kSizes) {
        const std::string size = std::to_string(lines);
        const auto add = [&](const std::string &name, void (*run)(benchmark::State &, int)) {
            benchmark::RegisterBenchmark((name + "/" + size).c_str(), run, lines)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        };
        add("CoreScroll", BM_CoreScroll);
        add("CoreWrappedTyping", BM_CoreWrappedTyping);
        add("QPlainTextEditScroll", BM_QPlainTextEditScroll);
        add("QPlainTextEditWrappedTyping", BM_QPlainTextEditWrappedTyping);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll, nullptr, qvx::bench::kCoreAloneNotice);
}
