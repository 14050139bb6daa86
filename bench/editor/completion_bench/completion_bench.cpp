// The completion list of the editor widget over 20,000 entries handed over by
// OnGetAutoCompletionList (a large project's symbol list): opening the list, then filtering it
// after each of 10 typed characters, with the windows shown offscreen and the pending paints
// run after each step. Goal: the list opens and each filter step finishes within a few
// milliseconds.
//
// Peer: QCompleter over a QStringListModel of the same texts, its popup shown, the prefix set
// after each character.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/editor/latencytimes.h"
#include "bench/editor/qtbenchmain.h"
#include "ide/editor/memocompletion.h"
#include "ide/editor/memoview.h"
#include "ui/core/shortcut.h"

namespace {

constexpr int kEntries = 20000;
constexpr int kTyped = 10;

// Symbol-like names: a few common stems, so that typed prefixes keep matching for a while.
const std::vector<qvx::CompletionEntry> &symbols()
{
    // Built on the first call and then shared, so both benchmarks list the same entries. In each
    // benchmark that first call falls before the timed loop, which keeps the building out of the
    // figures.
    static const std::vector<qvx::CompletionEntry> entries = [] {
        // The stems start with eight different letters. Under prefix matching the first typed
        // character leaves about 20000 / 8 = 2500 names, the rest of the stem removes none, and
        // each letter after the underscore keeps about one in 26.
        const char *stems[] = {"timer", "uart", "spi", "adc", "port", "int", "eeprom", "lcd"};
        const char *kinds[] = {"var ", "function ", "define ", "type "};
        // A fixed seed, with plain remainders instead of library distributions, gives the same
        // names on every run.
        std::mt19937 random(7);
        std::vector<qvx::CompletionEntry> made;
        made.reserve(kEntries);
        for (int k = 0; k < kEntries; ++k) {
            std::string name = stems[random() % 8];
            name += "_";
            for (int c = 0; c < 8; ++c)
                name += static_cast<char>('a' + random() % 26);
            const int kind = static_cast<int>(random() % 4);
            std::string text = kinds[kind] + name;
            if (kind == 1)
                text += "(int value; char mode)";
            made.push_back({text, kind == 1 ? 5 : 1});
        }
        return made;
    }();
    return entries;
}

// The characters typed: a name that exists, so the list never runs empty.
std::string typedName()
{
    // Drops the kind word and cuts the name: "function uart_abcdefgh(int value; char mode)" gives
    // "uart_abcde". The shortest stem has 3 letters, so a name has at least 3 + 1 + 8 = 12
    // characters and the cut at 10 never reaches the parameter list.
    const std::string &text = symbols()[kEntries / 2].Text;
    const std::string name = text.substr(text.find(' ') + 1);
    return name.substr(0, kTyped);
}

// Ours, the peer's: mean ms of opening and of a filter step.
std::pair<double, double> g_openMeans;
// Both pairs stay 0 for a benchmark that did not run, and main tests for that.
std::pair<double, double> g_means;

double meanMs(const std::vector<double> &ms)
{
    double sum = 0;
    for (const double one : ms)
        sum += one;
    return ms.empty() ? 0 : sum / double(ms.size());
}

// The key that types a character of a name in the open list.
int keyOf(char ch)
{
    // Letter keys carry the code of the capital, so 't' is sent as 'T'.
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 'A';
    return ch == '_' ? qvx::vk::OemMinus : ch;
}

// Runs the events that are waiting, paints included. Inside a timed step it charges the repaint to
// that step; between steps it keeps leftover work out of the next one.
void settle()
{
    QCoreApplication::processEvents();
}

void BM_MemoCompletionList(benchmark::State &state)
{
    // Declared before the view, which is given its address, so it is destroyed after the view.
    qvx::MemoStyler styler;
    styler.AutoCompletion = {{"main()", 0}};
    qvx::MemoView view;
    view.Memo().SetSyntaxStyles(&styler);
    view.Memo().SetUseStyler(true);
    view.Memo().OnGetAutoCompletionList = [](const std::string &,
                                            std::vector<qvx::CompletionEntry> &list) {
        list.insert(list.end(), symbols().begin(), symbols().end());
    };
    view.resize(640, 400);
    view.show();
    settle();
    const std::string name = typedName();
    qvx::bench::Times open;
    qvx::bench::Times filter;
    std::vector<double> opens;
    double filterSum = 0;
    int filterCount = 0;
    for (auto _ : state) {
        // Each round starts from a single empty line, and its repaint is finished before the clock
        // starts.
        view.Memo().Lines().Assign({""});
        view.Memo().RefreshCursor();
        settle();
        // This second clock around the same step feeds the mean for the closing verdict, while
        // Times feeds the reported counters.
        const auto opening = std::chrono::steady_clock::now();
        open.time([&] {
            view.Memo().KeyDown(qvx::vk::Space, qvx::kScCtrl);
            settle();
        });
        opens.push_back(std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - opening)
                            .count());
        for (const char ch : name) {
            const auto started = std::chrono::steady_clock::now();
            filter.time([&] {
                view.Memo().CompletionListKeyDown(keyOf(ch), 0);
                settle();
            });
            filterSum += std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - started)
                             .count();
            ++filterCount;
        }
        // Read while the list is still open, after the last character, so it counts the entries
        // left by the whole typed name.
        state.counters["listed"] = view.Completion().ListBox()->model()->rowCount();
        view.Memo().CloseAutoCompletion();
        settle();
    }
    open.report(state, "open");
    filter.report(state, "filter");
    // The lower bound of 1 avoids a division by zero when no step was run.
    g_means.first = filterSum / std::max(filterCount, 1);
    g_openMeans.first = meanMs(opens);
}

void BM_QCompleterPeer(benchmark::State &state)
{
    QStringList texts;
    // The kind word is removed because QCompleter matches from the start of the text by default,
    // and "var timer_" would never match a typed "timer_".
    for (const qvx::CompletionEntry &entry : symbols())
        texts.append(QString::fromStdString(entry.Text.substr(entry.Text.find(' ') + 1)));
    QLineEdit edit;
    edit.resize(300, 30);
    edit.show();
    QStringListModel model(texts);
    QCompleter completer(&model);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    // Attached with setWidget rather than as the line edit's own completer, so the prefix and the
    // popup are driven only by the calls below.
    completer.setWidget(&edit);
    settle();
    const QString name = QString::fromStdString(typedName());
    qvx::bench::Times open;
    qvx::bench::Times filter;
    std::vector<double> opens;
    double filterSum = 0;
    int filterCount = 0;
    for (auto _ : state) {
        const auto opening = std::chrono::steady_clock::now();
        open.time([&] {
            // An empty prefix matches every entry, so the popup opens on the full list and the
            // last round's prefix is cleared.
            completer.setCompletionPrefix(QString());
            completer.complete();
            settle();
        });
        opens.push_back(std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - opening)
                            .count());
        // Prefixes of 1 to 10 characters stand for the typing; nothing is entered in the line
        // edit.
        for (int k = 1; k <= name.size(); ++k) {
            const auto started = std::chrono::steady_clock::now();
            filter.time([&] {
                completer.setCompletionPrefix(name.left(k));
                completer.complete();
                settle();
            });
            filterSum += std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - started)
                             .count();
            ++filterCount;
        }
        state.counters["listed"] = completer.completionCount();
        // Hidden so that the next round has to open the popup again.
        completer.popup()->hide();
        settle();
    }
    open.report(state, "open");
    filter.report(state, "filter");
    g_means.second = filterSum / std::max(filterCount, 1);
    g_openMeans.second = meanMs(opens);
}

void registerAll()
{
    // Twenty rounds give 20 samples of opening and 20 * 10 = 200 of filtering, the same for the
    // peer below.
    benchmark::RegisterBenchmark("MemoCompletionList", BM_MemoCompletionList)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QCompleterPeer", BM_QCompleterPeer)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll, [] {
        const auto verdict = [](const char *what, std::pair<double, double> means) {
            // Prints nothing unless both sides were measured, for example when a filter selects
            // one benchmark. Equal means count as not slower.
            if (means.first > 0 && means.second > 0)
                std::printf("%s: ours %.3f ms, QCompleter %.3f ms: %s\n", what, means.first,
                            means.second, means.first <= means.second ? "not slower" : "SLOWER");
        };
        verdict("opening 20,000 entries", g_openMeans);
        verdict("a filter step", g_means);
    });
}
