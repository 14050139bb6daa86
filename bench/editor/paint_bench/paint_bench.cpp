// The editor core's share of a paint on generated C files of 10,000 and 100,000 lines, set up
// as the IDE's main editor (C styler, folding with 200 collapsed regions), in a 1000 x 800
// client (about 50 rows) on a canvas that only counts calls:
// - paging through the whole file, a paint per page (mean and 99th percentile per page);
// - 500 characters typed in the middle of the file, each followed by a paint;
// - a cold jump to the end (fresh lexer cache) followed by a paint.
// Goals: well under 1 ms per page and per typed-and-painted character, the same at both sizes;
// the cold jump within the lexer's cold Ctrl+End goal (about 50 ms at 100,000 lines).
//
// Peer: QPlainTextEdit of the same size over the same text, each page rendered with
// QWidget::render into a QImage (offscreen). That figure is a full paint with pixels; the
// core's is its share of one (the Qt canvas of the view adds the pixels), so the two are not
// like for like: view_bench compares the widgets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/editor/latencytimes.h"
#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"
#include "ide/editor/core/memocanvas.h"
#include "ide/editor/core/memopaint.h"

namespace {

using qvx::bench::CoreFixture;
using qvx::bench::generatedText;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kTyped = 500;
constexpr int kPaintSizes[] = {10000, 100000};

// Counts the calls; text measures one 8 x 16 cell a byte.
class CountingCanvas : public qvx::MemoCanvas {
public:
    long long calls = 0;
    long long textBytes = 0;

    void FillRect(qvx::Rect) override { ++calls; }
    void TextOut(int, int, std::string_view text) override
    {
        ++calls;
        textBytes += static_cast<long long>(text.size());
    }
    void DrawText(qvx::Rect, std::string_view, qvx::TextAlign) override { ++calls; }
    void Line(qvx::Point, qvx::Point) override { ++calls; }
    void Polyline(std::span<const qvx::Point>) override { ++calls; }
    void Polygon(std::span<const qvx::Point>) override { ++calls; }
    void Ellipse(qvx::Rect) override { ++calls; }
    void Rectangle(qvx::Rect) override { ++calls; }
    void DrawImage(qvx::ImageRef, qvx::Rect) override { ++calls; }
    qvx::TextExtent ImageSize(qvx::ImageRef) const override { return {16, 16}; }
    void DrawListImage(qvx::ImageRef, int, qvx::Point) override { ++calls; }
    qvx::TextExtent TextSize(std::string_view text) override
    {
        return {8 * static_cast<int>(text.size()), 16};
    }
};

// Mean microseconds per page by file size: ours, then the peer's; a verdict line each at the end.
std::map<int, std::pair<double, double>> g_pageMeans;

using qvx::bench::Times;

struct PaintedCore : CoreFixture {
    qvx::MemoPainter painter{core, host};
    CountingCanvas canvas;

    explicit PaintedCore(int lines) : CoreFixture(lines)
    {
        host.width = kWidth;
        host.height = kHeight;
        core.UpdateScrollBars();
    }
    // Page Down: the top line one screen of visible rows further.
    bool pageDown()
    {
        qvx::MemoFolding &folding = core.Folding();
        const int top = core.TopLine();
        const int next = folding.VisibleToLine(folding.LineToVisible(top) + core.VisibleRows());
        if (next >= core.LineCount())
            return false;
        core.SetTopLine(next);
        return core.TopLine() != top;
    }
};

void BM_CorePaging(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        PaintedCore f(lines);
        state.ResumeTiming();
        Times pages;
        do {
            pages.time([&] { f.painter.Paint(f.canvas); });
        } while (f.pageDown());
        pages.report(state, "page");
        g_pageMeans[lines].first = state.counters["page_mean_us"];
        state.counters["rows"] = f.core.VisibleRows();
        state.counters["calls_per_page"] = double(f.canvas.calls) / state.counters["page_count"];
    }
}

void BM_CoreTypeAndPaint(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        PaintedCore f(lines);
        const int middle = f.core.LineCount() / 2;
        f.core.Folding().ExpandToLine(middle);
        f.core.MoveCaret(0, middle, false);
        f.core.SetTopLine(std::max(middle - 20, 0));
        f.painter.Paint(f.canvas);
        const auto scannedBefore = f.core.LexerCache().LinesScanned();
        state.ResumeTiming();
        Times typed;
        for (int k = 0; k < kTyped; ++k) {
            typed.time([&] {
                f.core.InsertChar(std::string(1, "x = a + b; "[k % 11]));
                f.painter.Paint(f.canvas);
            });
        }
        typed.report(state, "typed");
        // Lines the lexer scanned while typing: none from the top of the file.
        state.counters["lines_scanned"] =
            double(f.core.LexerCache().LinesScanned() - scannedBefore);
    }
}

void BM_CoreColdCtrlEnd(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        PaintedCore f(lines);
        f.core.DropLexerCache();
        state.ResumeTiming();
        const auto start = Clock::now();
        const int last = f.core.LineCount() - 1;
        f.core.MoveCaret(0, last, false);
        f.core.MakeCaretVisible();
        f.painter.Paint(f.canvas);
        state.counters["ctrl_end_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.counters["top_line"] = f.core.TopLine();
    }
}

void BM_QPlainTextEditPaging(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit edit;
        edit.resize(kWidth, kHeight);
        const std::string &text = generatedText(lines);
        edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        edit.show();
        QApplication::processEvents();
        QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
        state.ResumeTiming();
        Times pages;
        QScrollBar *bar = edit.verticalScrollBar();
        for (;;) {
            pages.time([&] { edit.render(&image); });
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + bar->pageStep());
        }
        pages.report(state, "page");
        g_pageMeans[lines].second = state.counters["page_mean_us"];
    }
}

void registerAll()
{
    for (const int lines : kPaintSizes) {
        const std::string size = std::to_string(lines);
        const auto add = [&](const std::string &name, void (*function)(benchmark::State &, int)) {
            benchmark::RegisterBenchmark((name + "/" + size).c_str(), function, lines)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        };
        add("CorePaging", BM_CorePaging);
        add("CoreTypeAndPaint", BM_CoreTypeAndPaint);
        add("CoreColdCtrlEnd", BM_CoreColdCtrlEnd);
        add("QPlainTextEditPaging", BM_QPlainTextEditPaging);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll, [] {
        for (const auto &[lines, means] : g_pageMeans) {
            if (means.first > 0 && means.second > 0)
                std::printf("%d lines, a page: core alone (no pixels) %.3f ms, QPlainTextEdit "
                            "render with pixels %.3f ms\n",
                            lines, means.first / 1000, means.second / 1000);
        }
    }, qvx::bench::kCoreAloneNotice);
}
