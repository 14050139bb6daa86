// The lexer on a generated 100,000-line C file: the first ComputeLineState for the last line
// (a cold Ctrl+End, under about 50 ms), later jumps (under 1 ms), tokenizing a screen of 80
// lines (well under 1 ms), and a bracket search right after an edit, which rebuilds the
// comment table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/editor/core/bracketmatcher.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/lexerstatecache.h"
#include "platform/textkit.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/tokenizer.h"
#include "testing/textgen/textgen.h"

namespace {

constexpr int kLines = 100000;

const std::vector<std::string> &sourceLines()
{
    static const std::vector<std::string> lines = [] {
        qvx::textgen::Options options;
        options.lines = kLines;
        std::vector<std::string> result;
        qvx::forEachLine(qvx::textgen::generateC(options),
                         [&](std::string_view line) { result.emplace_back(line); });
        return result;
    }();
    return lines;
}

struct Editor {
    Editor()
    {
        styler.PrepareKeywords(false);
        lines.AddStrings(sourceLines());
    }
    qvx::CStyler styler;
    qvx::LexerVocabulary vocabulary{&styler, true, false, false};
    qvx::LineStore lines;
    qvx::LexerStateCache cache;
};

// A freshly loaded file: no line has a state or props yet.
void BM_ColdCtrlEnd(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor->cache.ComputeLineState(editor->lines, editor->vocabulary,
                                                                kLines - 1));
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdCtrlEnd)->Unit(benchmark::kMillisecond);

// After the first scan: jumps to lines never asked for before, about the file.
void BM_RepeatedJumps(benchmark::State &state)
{
    Editor editor;
    editor.cache.ComputeLineState(editor.lines, editor.vocabulary, kLines - 1);
    int line = 0;
    for (auto _ : state) {
        line = (line + 7919) % kLines;
        benchmark::DoNotOptimize(editor.cache.ComputeLineState(editor.lines, editor.vocabulary, line));
    }
}
// Each of the first 100,000 steps lands on a line not asked for yet.
BENCHMARK(BM_RepeatedJumps)->Unit(benchmark::kMicrosecond)->Iterations(90000);

// What a paint does: the top line's state, then 80 lines into tokens.
void BM_TokenizeScreen(benchmark::State &state)
{
    Editor editor;
    const qvx::Tokenizer tokenizer(editor.vocabulary);
    std::vector<qvx::Token> tokens;
    const int top = 50000;
    editor.cache.TopLineState(editor.lines, editor.vocabulary, top);
    for (auto _ : state) {
        qvx::LexerState lexer = editor.cache.TopLineState(editor.lines, editor.vocabulary, top);
        tokens.clear();
        for (int line = top; line < top + 80; ++line)
            tokenizer.TokenizeLine(editor.lines.Line(line), lexer, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_TokenizeScreen)->Unit(benchmark::kMicrosecond);

// The bracket timer after a keystroke near the end of the file.
void BM_BracketAfterAnEdit(benchmark::State &state)
{
    Editor editor;
    const int line = kLines - 100;
    editor.lines.Put(line, "f(a, b) {");
    editor.lines.Put(line + 3, "}");
    qvx::BracketMatcher matcher;
    for (auto _ : state) {
        editor.lines.Put(line + 1, "x;");
        benchmark::DoNotOptimize(matcher.FindMatchingBracket(editor.lines, 8, line));
    }
}
BENCHMARK(BM_BracketAfterAnEdit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
