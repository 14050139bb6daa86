// The editor widget as a person uses it, offscreen, on generated C files of 10,000, 100,000
// and 1,000,000 lines, set up as the IDE's main editor (C styler, folding on). Every step goes
// through the widget's own event handlers and is followed by a synchronous repaint:
// - open the file (lines assigned, first paint);
// - type 1,000 characters at the end and 1,000 in the middle (every 20th an Enter);
// - page through the file with Page Down, scroll through it by wheel notches, and drag the
//   vertical thumb through it;
// - undo everything the undo list holds; find a word that only the last line holds.
// Measures: wall time of each step (counters *_ms), time per keystroke and per scroll step
// (mean and 99th percentile in microseconds), heap memory taken by loading against the file
// size. A scroll that would take more than kMaxScrollSteps steps visits that many steps in
// evenly spaced stretches of the file (the jump between stretches is not timed), so that the
// largest file's figures stay comparable without hours of repaints.
//
// Peer: QPlainTextEdit driven through the same steps by the same events.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor/latencytimes.h"
#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/linebreaks.h"
#include "ide/editor/memoview.h"

namespace {

using qvx::bench::generatedText;
using qvx::bench::kSizes;
using qvx::bench::Times;

constexpr int kTyped = 1000;
constexpr int kEnterEvery = 20;
constexpr int kMaxScrollSteps = 4000;
constexpr int kStretch = 200; // steps per stretch when a scroll is sampled
const char *const kLastWord = "zqlastlineword";

// The heap in use: unlike the resident size it does not hide what a load takes in memory that
// earlier runs freed.
double heapInUseMb()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

template <class Action>
double wallMs(Action &&action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::string fileText(int lines)
{
    std::string text = generatedText(lines);
    // The find target: only on the last line.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    text += std::string(" // ") + kLastWord + "\n";
    return text;
}

// One editor under the steps: the widget, how it is loaded, and what only it can do.
class Editor {
public:
    virtual ~Editor() = default;
    virtual QWidget &widget() = 0;
    virtual QWidget &paintTarget() { return widget(); }
    virtual QScrollBar &verticalBar() = 0;
    virtual void load(const std::string &text) = 0;
    virtual void caretToEnd() = 0;
    virtual void caretToMiddleLine() = 0;
    virtual void caretToTop() = 0;
    virtual bool undo() = 0; // false when nothing was left
    virtual bool findLastWord() = 0;
    // The queued work a step leaves (the editor's coalesced caret update).
    virtual void settle() {}

    // The repaint first, so that the caret update after it finds nothing left to flush.
    void repaint()
    {
        paintNow();
        settle();
    }
    // A synchronous repaint of the text, the scroll bars left to repaint themselves.
    virtual void paintNow() { paintTarget().repaint(); }
    void key(int qtKey, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(&widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(&widget(), &release);
    }
    void wheelDown()
    {
        const QPoint at(widget().width() / 2, widget().height() / 2);
        QWheelEvent event(at, widget().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&paintTarget(), &event);
    }
};

class MemoEditor final : public Editor {
public:
    MemoEditor() { qvx::ApplyMainEditorPreset(m_view.Memo(), &m_styler); }
    QWidget &widget() override { return m_view; }
    QScrollBar &verticalBar() override { return *m_view.VerticalBar(); }
    void load(const std::string &text) override
    {
        std::vector<std::string> lines;
        qvx::forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
        m_view.Memo().Lines().Assign(lines);
        m_view.Memo().RescanFoldRegions();
        m_view.Memo().RefreshCursor();
        m_view.Memo().ClearUndo();
    }
    void caretToEnd() override
    {
        qvx::MemoCore &memo = m_view.Memo();
        const int last = memo.LineCount() - 1;
        memo.MoveCaret(memo.ActiveLines().LineLength(last), last, false);
        memo.MakeCaretVisible();
    }
    void caretToMiddleLine() override
    {
        qvx::MemoCore &memo = m_view.Memo();
        const int middle = memo.LineCount() / 2;
        memo.MoveCaret(memo.ActiveLines().LineLength(middle), middle, false);
        memo.MakeCaretVisible();
    }
    void caretToTop() override
    {
        m_view.Memo().MoveCaret(0, 0, false);
        m_view.Memo().SetTopLine(0);
    }
    bool undo() override
    {
        if (!m_view.Memo().CanUndo())
            return false;
        m_view.Memo().Undo();
        return true;
    }
    bool findLastWord() override { return m_view.Memo().FindText(kLastWord, {}) >= 0; }
    void settle() override { QCoreApplication::sendPostedEvents(&m_view, QEvent::MetaCall); }
    void paintNow() override
    {
        QRegion text(m_view.rect());
        for (const QScrollBar *bar : {m_view.VerticalBar(), m_view.HorizontalBar()}) {
            if (bar->isVisible())
                text -= bar->geometry();
        }
        m_view.repaint(text);
    }

private:
    qvx::CStyler m_styler;
    qvx::MemoView m_view;
};

class PlainEditor final : public Editor {
public:
    PlainEditor() { m_edit.setLineWrapMode(QPlainTextEdit::NoWrap); }
    QWidget &widget() override { return m_edit; }
    QWidget &paintTarget() override { return *m_edit.viewport(); }
    QScrollBar &verticalBar() override { return *m_edit.verticalScrollBar(); }
    void load(const std::string &text) override
    {
        m_edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    void caretToEnd() override { m_edit.moveCursor(QTextCursor::End); }
    void caretToMiddleLine() override
    {
        QTextCursor cursor(m_edit.document()->findBlockByNumber(m_edit.blockCount() / 2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        m_edit.setTextCursor(cursor);
    }
    void caretToTop() override { m_edit.moveCursor(QTextCursor::Start); }
    bool undo() override
    {
        if (!m_edit.document()->isUndoAvailable())
            return false;
        m_edit.undo();
        return true;
    }
    bool findLastWord() override { return m_edit.find(QString::fromLatin1(kLastWord)); }

private:
    QPlainTextEdit m_edit;
};

// Scroll steps from the top to the end, or kMaxScrollSteps of them in evenly spaced
// stretches; step does one step, the bar tells where the view stands.
template <class Step>
void scrollThrough(Editor &editor, Times &times, Step &&step)
{
    QScrollBar &bar = editor.verticalBar();
    bar.setValue(0);
    editor.repaint();
    const int stretches = kMaxScrollSteps / kStretch;
    int done = 0;
    for (int k = 0; done < kMaxScrollSteps; ++k) {
        if (k > 0 && k % kStretch == 0) {
            // A sampled scroll jumps ahead to the next stretch (untimed) when it is behind.
            const int stretch = k / kStretch;
            const int target = int(double(bar.maximum()) * stretch / stretches);
            if (target > bar.value()) {
                bar.setValue(target);
                editor.repaint();
            }
        }
        const int before = bar.value();
        times.time([&] {
            step();
            editor.repaint();
        });
        ++done;
        if (bar.value() == before && before >= bar.maximum())
            break;
    }
}

void typeRun(Editor &editor, Times &times, bool withEnters)
{
    static const char keys[] = "x = f(a[i]) + 1; ";
    for (int k = 0; k < kTyped; ++k) {
        times.time([&] {
            if (withEnters && k % kEnterEvery == kEnterEvery - 1) {
                editor.key(Qt::Key_Return, QStringLiteral("\r"));
            } else {
                const char ch = keys[k % (sizeof keys - 1)];
                editor.key(ch == ' ' ? int(Qt::Key_Space) : int(Qt::Key_unknown),
                           QString(QLatin1Char(ch)));
            }
            editor.repaint();
        });
    }
}

void runSteps(benchmark::State &state, Editor &editor, int lines)
{
    const std::string text = fileText(lines);
    QWidget &widget = editor.widget();
    widget.resize(900, 700);
    widget.show();
    widget.setFocus();
    QCoreApplication::processEvents();

    const double before = heapInUseMb();
    state.counters["open_ms"] = wallMs([&] {
        editor.load(text);
        editor.repaint();
    });
    const double fileMb = double(text.size()) / (1024.0 * 1024.0);
    state.counters["file_mb"] = fileMb;
    const double loaded = heapInUseMb() - before;
    state.counters["heap_load_mb"] = loaded;
    state.counters["heap_per_file"] = loaded / fileMb;

    Times typeEnd;
    Times typeMiddle;
    state.counters["type_end_ms"] = wallMs([&] {
        editor.caretToEnd();
        typeRun(editor, typeEnd, false);
    });
    state.counters["type_middle_ms"] = wallMs([&] {
        editor.caretToMiddleLine();
        typeRun(editor, typeMiddle, true);
    });

    Times page;
    Times wheel;
    Times thumb;
    state.counters["page_ms"] = wallMs([&] {
        editor.caretToTop();
        scrollThrough(editor, page, [&] { editor.key(Qt::Key_PageDown); });
    });
    state.counters["wheel_ms"] =
        wallMs([&] { scrollThrough(editor, wheel, [&] { editor.wheelDown(); }); });
    state.counters["thumb_ms"] = wallMs([&] {
        QScrollBar &bar = editor.verticalBar();
        bar.setSliderDown(true);
        const int step = std::max(bar.maximum() / kMaxScrollSteps, 1);
        scrollThrough(editor, thumb,
                      [&] { bar.setSliderPosition(std::min(bar.value() + step, bar.maximum())); });
        bar.setSliderDown(false);
    });

    int undone = 0;
    state.counters["undo_ms"] = wallMs([&] {
        while (editor.undo())
            ++undone;
        editor.repaint();
    });
    state.counters["undo_steps"] = undone;
    bool found = false;
    state.counters["find_ms"] = wallMs([&] {
        editor.caretToTop();
        found = editor.findLastWord();
        editor.repaint();
    });
    if (!found)
        state.SkipWithError("the last line's word was not found");

    typeEnd.report(state, "key_end");
    typeMiddle.report(state, "key_middle");
    page.report(state, "page");
    wheel.report(state, "wheel");
    thumb.report(state, "thumb");
}

void BM_MemoView(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        MemoEditor editor;
        runSteps(state, editor, lines);
    }
}

void BM_QPlainTextEdit(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        PlainEditor editor;
        runSteps(state, editor, lines);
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
        add("MemoView", BM_MemoView);
        add("QPlainTextEdit", BM_QPlainTextEdit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll);
}
