// Find and replace and paging in the editor core on a generated C file of 100,000 lines, set up
// as the IDE's main editor (C styler, folding, 200 collapsed regions):
// - FindText from the top for a word that occurs only on the last line (goal: well under 50 ms);
// - Page Down from the top to the end, each page timed (goal: a small fraction of a ms a page);
// - Replace All of the word with about 10,000 occurrences (goal: well under 1 s), in the core
//   and again through the replace dialog over an editor widget (goal: the dialog adds nothing
//   that grows with the file).
// Only the core is timed; the view's repaint is not (the widget is not shown).
//
// Peer: QPlainTextEdit over the same text: QPlainTextEdit::find, Page Down as a QTextCursor
// moved down a page of lines, and a find + insertText loop for the replacements.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/editor/maineditor.h"
#include "bench/editor/qtbenchmain.h"
#include "ide/editor/memofinddialog.h"
#include "ide/editor/memoview.h"
#include "ui/core/shortcut.h"

namespace {

using qvx::bench::CoreFixture;
using qvx::bench::generatedText;

constexpr int kLines = 100000;
constexpr std::string_view kLastLineWord = "zqxlastlineword";
constexpr int kWantedOccurrences = 10000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The generated text with the last line's word appended.
const std::string &benchText()
{
    static const std::string text = [] {
        std::string t = generatedText(kLines);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
            t.pop_back();
        t += " ";
        t += kLastLineWord;
        t += "\n";
        return t;
    }();
    return text;
}

std::size_t substringCount(std::string_view text, std::string_view word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// The identifier whose occurrences (as Replace All finds them: inside other words too) come
// nearest to the wanted number; only identifiers that stand alone 2,500-20,000 times are tried.
const std::string &replacedWord()
{
    static const std::string word = [] {
        const std::string &text = benchText();
        std::map<std::string, std::size_t> counts;
        std::string current;
        for (const char ch : text) {
            if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
                current += ch;
            } else if (!current.empty()) {
                ++counts[current];
                current.clear();
            }
        }
        std::string best;
        long bestDistance = -1;
        for (const auto &[candidate, count] : counts) {
            if (candidate.size() < 3 || std::isdigit(static_cast<unsigned char>(candidate[0])) ||
                count < kWantedOccurrences / 4 || count > kWantedOccurrences * 2)
                continue;
            const long distance =
                std::labs(static_cast<long>(substringCount(text, candidate)) - kWantedOccurrences);
            if (bestDistance < 0 || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        return best;
    }();
    return word;
}

// The main editor over generatedText(lines) with our last line in its place.
void addLastLineWord(qvx::MemoCore &core)
{
    const int last = core.LineCount() - 1;
    core.ActiveLines().Put(last, core.ActiveLines().Get(last) + " " + std::string(kLastLineWord));
    core.RescanFoldRegions();
    core.ClearUndo();
}

std::unique_ptr<CoreFixture> makeCore()
{
    auto fixture = std::make_unique<CoreFixture>(kLines);
    addLastLineWord(fixture->core);
    return fixture;
}

void BM_CoreFindLastLine(benchmark::State &state)
{
    auto fixture = makeCore();
    qvx::MemoCore &core = fixture->core;
    int offset = -1;
    for (auto _ : state) {
        state.PauseTiming();
        core.MoveCaret(0, 0, false);
        state.ResumeTiming();
        offset = core.FindText(kLastLineWord, {});
    }
    state.counters["found_line"] = core.CurY();
    state.counters["offset"] = offset;
}

void BM_CorePageDown(benchmark::State &state)
{
    auto fixture = makeCore();
    qvx::MemoCore &core = fixture->core;
    for (auto _ : state) {
        state.PauseTiming();
        core.MoveCaret(0, 0, false);
        core.SetTopLine(0);
        state.ResumeTiming();
        int pages = 0;
        const auto start = Clock::now();
        while (core.CurY() < core.LineCount() - 1) {
            core.KeyDown(qvx::vk::Next, 0);
            ++pages;
        }
        state.counters["pages"] = pages;
        state.counters["per_page_us"] = msSince(start) * 1000.0 / pages;
    }
}

void BM_CoreReplaceAll(benchmark::State &state)
{
    const std::string &word = replacedWord();
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = makeCore();
        state.ResumeTiming();
        replaced = fixture->core.ReplaceAll(word, word + "_x", {});
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.SetLabel(word);
}

void BM_DialogReplaceAll(benchmark::State &state)
{
    const std::string &word = replacedWord();
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<qvx::MemoView>();
        view->resize(800, 600);
        qvx::CStyler styler;
        qvx::bench::loadMainEditor(view->Memo(), styler, kLines);
        addLastLineWord(view->Memo());
        view->Memo().MoveCaret(0, 0, false);
        qvx::MemoReplaceDialog dialog;
        dialog.SetAdvMemo(view.get());
        dialog.SetFindText(word);
        dialog.SetReplaceText(word + "_x");
        dialog.Execute();
        state.ResumeTiming();
        replaced = dialog.ReplaceAll();
        state.PauseTiming();
        dialog.reject();
        view->Memo().SetSyntaxStyles(nullptr);
        view.reset();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.SetLabel(word);
}

std::unique_ptr<QPlainTextEdit> makeEdit()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(800, 600);
    const std::string &text = benchText();
    edit->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    edit->show();
    QApplication::processEvents();
    return edit;
}

void BM_PeerFindLastLine(benchmark::State &state)
{
    auto edit = makeEdit();
    const QString word = QString::fromUtf8(kLastLineWord.data(), static_cast<qsizetype>(kLastLineWord.size()));
    for (auto _ : state) {
        state.PauseTiming();
        edit->moveCursor(QTextCursor::Start);
        state.ResumeTiming();
        benchmark::DoNotOptimize(edit->find(word));
    }
    state.counters["found_line"] = edit->textCursor().blockNumber();
}

void BM_PeerPageDown(benchmark::State &state)
{
    auto edit = makeEdit();
    const int page = std::max(edit->viewport()->height() / edit->fontMetrics().height() - 1, 1);
    for (auto _ : state) {
        QTextCursor cursor(edit->document());
        int pages = 0;
        const auto start = Clock::now();
        while (cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, page)) {
            edit->setTextCursor(cursor);
            ++pages;
        }
        state.counters["pages"] = pages;
        state.counters["per_page_us"] = msSince(start) * 1000.0 / std::max(pages, 1);
    }
}

void BM_PeerReplaceAll(benchmark::State &state)
{
    const std::string &word = replacedWord();
    const QString find = QString::fromStdString(word);
    const QString replacement = QString::fromStdString(word + "_x");
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = makeEdit();
        edit->moveCursor(QTextCursor::Start);
        state.ResumeTiming();
        replaced = 0;
        while (edit->find(find)) {
            edit->textCursor().insertText(replacement);
            ++replaced;
        }
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
}

void registerAll()
{
    benchmark::RegisterBenchmark("core/find_last_line", BM_CoreFindLastLine)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("core/page_down", BM_CorePageDown)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("core/replace_all", BM_CoreReplaceAll)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dialog/replace_all", BM_DialogReplaceAll)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("peer/find_last_line", BM_PeerFindLastLine)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("peer/page_down", BM_PeerPageDown)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("peer/replace_all", BM_PeerReplaceAll)->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll);
}
