// The editor widget as a person uses it, offscreen, on generated C files of 10,000, 100,000
// and 1,000,000 lines, set up as the IDE's main editor (C styler, folding on). Every step goes
// through the widget's own event handlers and is followed by the paint it asked for, as the
// event loop would run it: the queued work the step left, then every pending update request
// (each editor paints what it invalidated, moved pixels by scrolling included):
// - open the file (read from disk, lines loaded, first paint);
// - type 1,000 characters at the end and 1,000 in the middle (every 20th an Enter);
// - page through the file with Page Down, scroll through it by wheel notches, and drag the
//   vertical thumb through it;
// - undo what the undo list holds (at most kMaxUndoSteps steps); find a word that only the last line holds.
// Measures: wall time of each step (counters *_ms), time per keystroke and per scroll step
// (mean and 99th percentile in microseconds), heap memory taken by loading against the file
// size (and, for our editor, the peak of its operator new heap during the load against what it
// keeps). A scroll that would take more than kMaxScrollSteps steps visits that many steps in
// evenly spaced stretches of the file (the jump between stretches is not timed), so that the
// largest file's figures stay comparable without hours of repaints. An editor whose steps are
// so slow that a run of them passes kStepBudget stops that run there: its mean is taken over
// the steps it did (the *_count counters say how many).
//
// QVX_VIEW_STEPS (a comma-separated subset of type,page,wheel,thumb,undo) runs only those steps,
// for a profile of one path; the open and the find always run.
//
// Peers: QPlainTextEdit and QScintilla (C lexer, folding margin, line numbers) driven through
// the same steps by the same events, showing the text in our editor's face and size (the glyphs
// drawn per row are most of a repaint's cost).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor/latencytimes.h"
#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/memoview.h"
#include "ide/editor/qpaintercanvas.h"

// The operator new heap: what the editor core allocates (Qt's own buffers go to malloc). Its
// peak over a load against what the load keeps shows the load's temporary copies.
std::atomic<long long> g_newBytes{0};
std::atomic<long long> g_newPeak{0};

void *operator new(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    const long long now = g_newBytes += static_cast<long long>(malloc_usable_size(block));
    long long peak = g_newPeak.load();
    while (now > peak && !g_newPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void operator delete(void *block) noexcept
{
    if (!block)
        return;
    g_newBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

using qvx::bench::generatedText;
using qvx::bench::kSizes;
using qvx::bench::Times;

constexpr int kTyped = 1000;
constexpr int kEnterEvery = 20;
constexpr int kMaxScrollSteps = 4000;
constexpr int kStretch = 200; // steps per stretch when a scroll is sampled
const char *const kLastWord = "zqlastlineword";
constexpr std::chrono::seconds kStepBudget{60};
// QScintilla keeps each keystroke as a step and undoes each slowly: the undo stops there.
constexpr int kMaxUndoSteps = 200;

// Whether QVX_VIEW_STEPS leaves the step in.
bool stepWanted(const char *step)
{
    const QByteArray steps = qgetenv("QVX_VIEW_STEPS");
    return steps.isEmpty() || steps.split(',').contains(QByteArray(step));
}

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

// The file every editor opens, written once per size.
std::string fileOnDisk(int lines, const std::string &text)
{
    const std::string name = QDir::tempPath().toStdString() + "/qvx-view-bench-" +
                             std::to_string(lines) + ".c";
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

QByteArray readAll(const std::string &fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The face and size our editor shows its text in, for the peers.
QFont editorFont()
{
    const qvx::MemoFont font;
    return qvx::qFontFor(font.Name, font.Height);
}

// One editor under the steps: the widget, how it is loaded, and what only it can do.
class Editor {
public:
    virtual ~Editor() = default;
    virtual QWidget &widget() = 0;
    virtual QWidget &paintTarget() { return widget(); }
    virtual QScrollBar &verticalBar() = 0;
    virtual void load(const std::string &fileName) = 0;
    virtual void caretToEnd() = 0;
    virtual void caretToMiddleLine() = 0;
    virtual void caretToTop() = 0;
    virtual bool undo() = 0; // false when nothing was left
    virtual bool findLastWord() = 0;
    // What the step left, as the event loop runs it: queued calls (our caret update) and then
    // the update requests, in which each widget paints the region it invalidated. All posted
    // events go, so that none piles up; twice, for what a queued call asks in turn.
    void repaint()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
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
    void load(const std::string &fileName) override
    {
        // What opening a document does: the store reads the file itself.
        if (!m_view.Memo().Lines().LoadFromFile(fileName))
            std::fprintf(stderr, "cannot load %s\n", fileName.c_str());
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

private:
    qvx::CStyler m_styler;
    qvx::MemoView m_view;
};

class PlainEditor final : public Editor {
public:
    PlainEditor()
    {
        m_edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        m_edit.setFont(editorFont());
    }
    QWidget &widget() override { return m_edit; }
    QWidget &paintTarget() override { return *m_edit.viewport(); }
    QScrollBar &verticalBar() override { return *m_edit.verticalScrollBar(); }
    void load(const std::string &fileName) override
    {
        m_edit.setPlainText(QString::fromUtf8(readAll(fileName)));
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

// Set up as a code editor: the C lexer, line numbers and a fold margin.
class ScintillaEditor final : public Editor {
public:
    ScintillaEditor()
    {
        m_lexer.setFont(editorFont(), -1);
        m_edit.setLexer(&m_lexer);
        m_edit.setMarginType(0, QsciScintilla::NumberMargin);
        m_edit.setMarginWidth(0, QStringLiteral("0000000"));
        m_edit.setMarginLineNumbers(0, true);
        m_edit.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        m_edit.setWrapMode(QsciScintilla::WrapNone);
    }
    QWidget &widget() override { return m_edit; }
    QWidget &paintTarget() override { return *m_edit.viewport(); }
    QScrollBar &verticalBar() override { return *m_edit.verticalScrollBar(); }
    void load(const std::string &fileName) override
    {
        const QByteArray bytes = readAll(fileName);
        m_edit.SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
        m_edit.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
    void caretToEnd() override { m_edit.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); }
    void caretToMiddleLine() override
    {
        const int middle = m_edit.lines() / 2;
        m_edit.setCursorPosition(middle, m_edit.lineLength(middle) - 1);
    }
    void caretToTop() override { m_edit.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART); }
    bool undo() override
    {
        if (!m_edit.isUndoAvailable())
            return false;
        m_edit.undo();
        return true;
    }
    bool findLastWord() override
    {
        return m_edit.findFirst(QString::fromLatin1(kLastWord), false, true, false, false);
    }

private:
    QsciScintilla m_edit;
    QsciLexerCPP m_lexer;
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
    const auto until = std::chrono::steady_clock::now() + kStepBudget;
    int done = 0;
    for (int k = 0; done < kMaxScrollSteps && std::chrono::steady_clock::now() < until; ++k) {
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
    const auto until = std::chrono::steady_clock::now() + kStepBudget;
    for (int k = 0; k < kTyped && std::chrono::steady_clock::now() < until; ++k) {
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
    const std::string fileName = fileOnDisk(lines, text);
    QWidget &widget = editor.widget();
    widget.resize(900, 700);
    widget.show();
    widget.setFocus();
    QCoreApplication::processEvents();

    const double before = heapInUseMb();
    const long long newBefore = g_newBytes.load();
    g_newPeak = newBefore;
    state.counters["open_ms"] = wallMs([&] {
        editor.load(fileName);
        editor.repaint();
    });
    const double fileMb = double(text.size()) / (1024.0 * 1024.0);
    state.counters["file_mb"] = fileMb;
    const double loaded = heapInUseMb() - before;
    state.counters["heap_load_mb"] = loaded;
    state.counters["heap_per_file"] = loaded / fileMb;
    const double kept = double(g_newBytes.load() - newBefore);
    if (kept > 0.1 * double(text.size()))
        state.counters["new_peak_per_kept"] = double(g_newPeak.load() - newBefore) / kept;

    Times typeEnd;
    Times typeMiddle;
    if (stepWanted("type")) {
        state.counters["type_end_ms"] = wallMs([&] {
            editor.caretToEnd();
            typeRun(editor, typeEnd, false);
        });
        state.counters["type_middle_ms"] = wallMs([&] {
            editor.caretToMiddleLine();
            typeRun(editor, typeMiddle, true);
        });
    }

    Times page;
    Times wheel;
    Times thumb;
    if (stepWanted("page")) {
        state.counters["page_ms"] = wallMs([&] {
            editor.caretToTop();
            scrollThrough(editor, page, [&] { editor.key(Qt::Key_PageDown); });
        });
    }
    if (stepWanted("wheel")) {
        state.counters["wheel_ms"] =
            wallMs([&] { scrollThrough(editor, wheel, [&] { editor.wheelDown(); }); });
    }
    if (stepWanted("thumb")) {
        state.counters["thumb_ms"] = wallMs([&] {
            QScrollBar &bar = editor.verticalBar();
            bar.setSliderDown(true);
            const int step = std::max(bar.maximum() / kMaxScrollSteps, 1);
            scrollThrough(editor, thumb, [&] {
                bar.setSliderPosition(std::min(bar.value() + step, bar.maximum()));
            });
            bar.setSliderDown(false);
        });
    }

    if (stepWanted("undo")) {
        int undone = 0;
        state.counters["undo_ms"] = wallMs([&] {
            while (undone < kMaxUndoSteps && editor.undo())
                ++undone;
            editor.repaint();
        });
        state.counters["undo_steps"] = undone;
    }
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

void BM_QScintilla(benchmark::State &state, int lines)
{
    for (auto _ : state) {
        ScintillaEditor editor;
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
        add("QScintilla", BM_QScintilla);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll);
}
