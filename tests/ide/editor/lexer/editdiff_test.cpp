// Seeded random edits through a line store attached to a control with folding and through a
// hidden document's source; after each one every cache built on the text (the scanner states
// stored with the lines, the top line's state, the bracket table, the fold regions) answers
// what a fresh computation over the same text answers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ide/editor/core/bracketmatcher.h"
#include "ide/editor/core/lexerstatecache.h"
#include "ide/editor/core/memosource.h"
#include "tests/ide/editor/lexer/lexerfixtures.h"
#include "tests/ide/editor/support/foldharness.h"

namespace qvx::test {
namespace {

// Each seed drives two texts through 150 steps, one in a FoldHarness and one in a MemoSource. A
// step asks the caches so that they hold something, changes each text once, compares the cached
// answers with ones worked out from nothing, and last compares the fold regions with those of a
// newly filled harness. The caches live through the whole run, since only a cache that saw the
// earlier text can be stale. All choices come from this generator, so a seed repeats its run
// exactly; adding, dropping or moving a draw changes everything drawn after it.
class Random {
public:
    // A state of 0 would stay 0 under the shifts and xors in below(), so seed 0 becomes 1.
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    // Gives 0 to n - 1, and 0 when n is 0 or less; the state moves on in either case.
    int below(int n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return n > 0 ? static_cast<int>(m_state % static_cast<std::uint32_t>(n)) : 0;
    }

private:
    std::uint32_t m_state;
};

// Lines that open and close comments, strings, brackets and fold regions.
constexpr std::array<const char *, 18> kLines = {
    "namespace n", "{",         "}",           "/* open",     "close */", "x = f(a[1]);",
    "// { (",      "s = \"/*\";", "t = \"a\\", "b */ \";", "#region r", "#endregion",
    "public {",    "} private {", "if (x) {",  "", "c = ')';", "*/ { /*"};

std::vector<std::string> randomText(Random &random, int count)
{
    std::vector<std::string> text;
    for (int i = 0; i < count; ++i)
        text.emplace_back(kLines[static_cast<std::size_t>(random.below(int(kLines.size())))]);
    return text;
}

// Reduces the folding to pairs of first and last line, so that two separately built ones can be
// compared by value.
std::vector<std::pair<int, int>> foldRegions(const MemoFolding &folds, int lineCount)
{
    std::vector<std::pair<int, int>> regions;
    for (int line = 0; line < lineCount; ++line) {
        if (folds.IsFoldStart(line))
            regions.emplace_back(line, folds.FindFoldEnd(line));
    }
    return regions;
}

class EditDifferential : public ::testing::TestWithParam<std::uint32_t> {
protected:
    // One store under test with the caches a control keeps on it.
    struct Subject {
        // A reference: the store belongs to the harness or the source, which must outlive the
        // Subject.
        LineStore &lines;
        LexerStateCache cache;
        BracketMatcher brackets;
    };

    LexerState fullScan(const LineStore &lines, int n) const
    {
        const Tokenizer scanner(vocabulary);
        LexerState state;
        for (int line = 0; line < std::min(n, lines.Count()); ++line)
            scanner.ScanLineState(lines.Line(line), state);
        return state;
    }

    void edit(Random &random, LineStore &lines, MemoSource *source)
    {
        const int count = lines.Count();
        // May equal count, so the calls below are also made with the index just past the last
        // line.
        const int at = random.below(count + 1);
        const std::string line = kLines[static_cast<std::size_t>(random.below(int(kLines.size())))];
        // Case 9 needs a source, so without one only 0 to 8 are drawn. Put has three of the cases
        // and is the most frequent edit.
        switch (random.below(source ? 10 : 9)) {
        case 0:
        case 1:
        case 2: lines.Put(at, line); break;
        case 3: lines.InsertItem(at, line); break;
        case 4: lines.Insert(at, line); break;
        case 5:
            // Deletes never take the last line away.
            if (count > 1)
                lines.Delete(at);
            break;
        case 6: lines.Add(line); break;
        case 7:
            lines.Clear();
            // Replaces the whole text with 20 to 59 lines, so the line count may shrink or grow in
            // one step.
            lines.AddStrings(randomText(random, 20 + random.below(40)));
            break;
        case 8:
            if (random.below(2))
                lines.Assign(randomText(random, 20 + random.below(40)));
            else
                lines.AssignLines(randomText(random, 20 + random.below(40)));
            break;
        case 9: source->SetLines(randomText(random, 20 + random.below(40))); break;
        }
    }

    // Each cache is asked before it is checked, as a painter and the caret ask it, so that
    // stale entries have the chance to survive the next edit.
    void use(Random &random, Subject &subject, int &topLine)
    {
        const int count = subject.lines.Count();
        // The top line moves in about one step of three. In the others the same line is asked
        // again after an edit, which is when a kept state could be wrong.
        if (random.below(3) == 0)
            topLine = random.below(count + 1);
        subject.cache.TopLineState(subject.lines, vocabulary, topLine);
        subject.cache.ComputeLineState(subject.lines, vocabulary, random.below(count + 1));
        subject.brackets.IsInComment(subject.lines, 0, random.below(count));
    }

    // Returns an empty string when all answers agree, otherwise names the first place that
    // differs. The order matters, since each question may itself fill the caches.
    std::string check(Subject &subject, int topLine)
    {
        LineStore &lines = subject.lines;
        const int count = lines.Count();
        // Scans below the top line first: they raise the store's watermark, which must not
        // make an old top-line state count again.
        for (int line = count; line >= 0; line -= 7) {
            if (subject.cache.ComputeLineState(lines, vocabulary, line) != fullScan(lines, line))
                return "computed state of line " + std::to_string(line);
        }
        if (subject.cache.TopLineState(lines, vocabulary, topLine) != fullScan(lines, topLine))
            return "top line " + std::to_string(topLine);
        for (int line = 0; line <= count; ++line) {
            // Lines without a stored state are skipped; one that is stored must be right, even if
            // no question above led to it.
            if (const auto stored = lines.CachedLexerState(line);
                stored && *stored != fullScan(lines, line))
                return "stored state of line " + std::to_string(line);
        }
        // A separate store with the same text, so the fresh matcher shares nothing with the one
        // under test.
        LineStore copy;
        copy.AddStrings(lines.Strings());
        BracketMatcher fresh;
        for (int line = 0; line < count; ++line) {
            const std::string_view text = lines.Line(line);
            for (int column = 0; column < int(text.size()); ++column) {
                // Asks at each bracket character, also those in strings and comments, where both
                // matchers have to agree as well.
                if (std::string_view("()[]{}").find(text[std::size_t(column)]) ==
                    std::string_view::npos)
                    continue;
                if (subject.brackets.FindMatchingBracket(lines, column, line) !=
                    fresh.FindMatchingBracket(copy, column, line))
                    return "bracket at " + std::to_string(column) + "," + std::to_string(line);
            }
        }
        return {};
    }

    // Must be declared before vocabulary, which takes its pointer when the fixture is built.
    std::unique_ptr<CStyler> styler = cStyler();
    LexerVocabulary vocabulary{styler.get(), true, false, false};
};

TEST_P(EditDifferential, CachesFollowEveryEdit)
{
    Random random(GetParam());
    FoldHarness control(styler.get());
    control.SetText(randomText(random, 40));
    control.RescanFoldRegions();
    MemoSource hidden;
    hidden.SetLines(randomText(random, 40));

    Subject shown{control.lines, {}, {}};
    // The reference is kept for all steps, so the test relies on SetLines refilling the same store
    // and not replacing it.
    Subject stored{hidden.Lines(), {}, {}};
    int shownTop = 0;
    int storedTop = 0;
    for (int step = 0; step < 150; ++step) {
        use(random, shown, shownTop);
        use(random, stored, storedTop);
        // Gives the control the same top line as the cache was just asked for, before the edit
        // runs.
        control.topLine = shownTop;
        edit(random, control.lines, nullptr);
        edit(random, hidden.Lines(), &hidden);

        const std::string where = "seed " + std::to_string(GetParam()) + " step " +
                                  std::to_string(step);
        ASSERT_EQ(check(shown, shownTop), "") << "shown, " << where;
        ASSERT_EQ(check(stored, storedTop), "") << "hidden, " << where;

        // The control's folding is brought up to date from what earlier steps left, while the
        // fresh harness builds its own from the text alone.
        control.RescanFoldRegions();
        FoldHarness fresh(styler.get());
        fresh.SetText(control.lines.Strings());
        fresh.RescanFoldRegions();
        ASSERT_EQ(foldRegions(control.folds, control.lines.Count()),
                  foldRegions(fresh.folds, fresh.lines.Count()))
            << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditDifferential,
                         ::testing::Values(1u, 2u, 3u, 7u, 42u, 1234u, 99991u, 2026u));

} // namespace
} // namespace qvx::test
