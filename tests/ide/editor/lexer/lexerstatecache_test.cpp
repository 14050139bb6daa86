// The lexer state at a line's start: taken from the states cached with the lines, always what
// a scan from the file start gives, also after edits; and the top line's state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ide/editor/core/lexerstatecache.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memosource.h"
#include "tests/ide/editor/support/fakeowner.h"
#include "tests/ide/editor/lexer/lexerfixtures.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// Checks both what LexerStateCache answers and how many lines it scans for it. The answers are
// compared with fullScan(), which uses no stored state; the cost is the difference in
// LinesScanned() around a call. Most tests follow one pattern: ask once so that states are stored,
// change the text, ask again. Without the first question there would be nothing stale to find.
// States are stored with the lines and the cache serves more than one store, so the tests also
// switch vocabularies and stores between questions.
class LexerCache : public ScratchTest {
protected:
    // The state at the start of line n, scanning every line from the first.
    LexerState fullScan(int n) const
    {
        const Tokenizer scanner(vocabulary);
        LexerState state;
        for (int line = 0; line < n; ++line)
            scanner.ScanLineState(lines.Line(line), state);
        return state;
    }
    LexerState compute(int n) { return cache.ComputeLineState(lines, vocabulary, n); }
    // Lines scanned by what runs.
    template <class Run>
    std::int64_t scanned(Run &&run)
    {
        // LinesScanned() is a running total, so only the difference belongs to the call.
        const std::int64_t before = cache.LinesScanned();
        run();
        return cache.LinesScanned() - before;
    }

    // Declared before vocabulary, whose initializer takes the pointer; members are built in the
    // order they are declared.
    std::unique_ptr<CStyler> styler = cStyler();
    LexerVocabulary vocabulary{styler.get(), true, false, false};
    LineStore lines;
    LexerStateCache cache;
};

TEST_F(LexerCache, EditsOnALargeFileNeverLeaveAStaleState)
{
    lines.AddStrings(generatedLines(10000));
    EXPECT_EQ(compute(9000), fullScan(9000));
    EXPECT_EQ(cache.LinesScanned(), 9000) << "the first scan runs from the start";
    EXPECT_EQ(scanned([&] { compute(9000); }), 0);
    // Lines far apart and out of order, so each answer has to start from a state stored close by
    // and not from the one last used.
    for (const int line : {8999, 4321, 20, 7777})
        EXPECT_LT(scanned([&] { EXPECT_EQ(compute(line), fullScan(line)); }), 20) << line;

    lines.Put(5, "/*" + lines.Get(5));
    EXPECT_TRUE(compute(6).inComment);
    EXPECT_EQ(scanned([&] { EXPECT_EQ(compute(9000), fullScan(9000)); }), 9000 - 6);
    for (const int line : {7, 39, 41, 4500})
        EXPECT_EQ(compute(line), fullScan(line)) << line;

    lines.Put(40, "*/" + lines.Get(40));
    // Scanned from the state stored on line 40: a change on a line leaves its start alone.
    EXPECT_EQ(scanned([&] { EXPECT_EQ(compute(9000), fullScan(9000)); }), 9000 - 40);
    for (const int line : {39, 41, 60, 8990})
        EXPECT_EQ(compute(line), fullScan(line)) << line;
}

// A text where the comment opened by an edit runs to the end, so that every later state
// changes; each row edits it another way.
struct EditRow {
    // Used as the test name, so only letters, digits and underscores.
    const char *name;
    // A plain function pointer, so the lambdas in the table can capture nothing; what they need
    // comes in as arguments. Only the Load row uses the file.
    void (*edit)(LineStore &lines, const std::string &file);
};

void PrintTo(const EditRow &row, std::ostream *out)
{
    *out << row.name;
}

std::vector<std::string> baseText()
{
    std::vector<std::string> text;
    for (int line = 0; line < 100; ++line)
        text.push_back("x" + std::to_string(line) + " = 1;");
    text[4] = "/* a";
    text[5] = "b */";
    text[7] = "/";
    text[8] = "* c";
    return text;
}

std::vector<std::string> openedText()
{
    std::vector<std::string> text = baseText();
    text[10] = "/* open";
    return text;
}

const EditRow kEdits[] = {
    {"Put", [](LineStore &lines, const std::string &) { lines.Put(5, "b"); }},
    {"Insert", [](LineStore &lines, const std::string &) { lines.InsertItem(6, "/* open"); }},
    {"Delete", [](LineStore &lines, const std::string &) { lines.DeleteItem(5); }},
    {"Join",
     [](LineStore &lines, const std::string &) {
         lines.Put(7, lines.Get(7) + lines.Get(8));
         lines.DeleteItem(8);
     }},
    {"Load",
     [](LineStore &lines, const std::string &file) {
         LineStore opened;
         opened.AddStrings(openedText());
         // ASSERT_TRUE returns only from this lambda; the test goes on, with the failure recorded.
         ASSERT_TRUE(opened.SaveToFile(file));
         ASSERT_TRUE(lines.LoadFromFile(file));
     }},
    {"ClearAndAdd",
     [](LineStore &lines, const std::string &) {
         lines.Clear();
         lines.AddStrings(openedText());
     }},
    {"AssignLines", [](LineStore &lines, const std::string &) { lines.AssignLines(openedText()); }},
};

class LexerCacheEdits : public LexerCache, public ::testing::WithParamInterface<EditRow> {};

TEST_P(LexerCacheEdits, MakeEveryLaterStateStale)
{
    lines.AddStrings(baseText());
    // Stores states that say "no comment" down the text. Any of them surviving the edit would give
    // the wrong answer below.
    ASSERT_FALSE(compute(90).inComment);
    GetParam().edit(lines, (scratch / "opened.c").string());
    EXPECT_TRUE(compute(90).inComment);
    EXPECT_EQ(compute(90), fullScan(90));
    // A line above the one just asked, so it may be answered from a state that scan stored on its
    // way.
    EXPECT_EQ(compute(61), fullScan(61));
}

INSTANTIATE_TEST_SUITE_P(Rows, LexerCacheEdits, ::testing::ValuesIn(kEdits),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(LexerCache, AStateStoredBetweenTheIntervalsIsRewrittenToo)
{
    lines.AddStrings(baseText());
    compute(37); // stores a state on line 37
    lines.Put(5, "b");
    compute(50); // scans over line 37 again
    EXPECT_EQ(compute(38), fullScan(38));
    EXPECT_TRUE(compute(38).inComment);
}

TEST_F(LexerCache, ClearWithoutAStylerOrText)
{
    EXPECT_EQ(compute(5), LexerState{}) << "no text";
    lines.AddStrings({"/* open", "x"});
    EXPECT_EQ(compute(0), LexerState{});
    EXPECT_TRUE(compute(1).inComment);
    EXPECT_TRUE(compute(99).inComment) << "past the end: the state after the last line";
    const LexerVocabulary none(styler.get(), false, false, false);
    EXPECT_EQ(cache.ComputeLineState(lines, none, 1), LexerState{});
}

TEST_F(LexerCache, StatesOfAnotherVocabularyAreNotTaken)
{
    lines.AddStrings({"(* a", "*) /* b", "c", "d"});
    EXPECT_TRUE(compute(3).inComment);
    MemoStyler pascal;
    pascal.MultiCommentLeft = "(*";
    pascal.MultiCommentRight = "*)";
    const LexerVocabulary other(&pascal, true, false, false);
    EXPECT_FALSE(cache.ComputeLineState(lines, other, 3).inComment);
    EXPECT_TRUE(cache.ComputeLineState(lines, other, 1).inComment);
    EXPECT_TRUE(compute(3).inComment);
}

TEST_F(LexerCache, TheTopLineStateIsKeptUntilALineAboveChanges)
{
    lines.AddStrings(baseText());
    lines.Put(10, "/* open");
    EXPECT_TRUE(cache.TopLineState(lines, vocabulary, 50).inComment);
    const auto topLine = [&] { return cache.TopLineState(lines, vocabulary, 50); };
    EXPECT_EQ(scanned(topLine), 0);
    lines.Put(50, "*/");
    lines.Put(70, "x");
    EXPECT_EQ(scanned(topLine), 0) << "changes at and below the top line";
    EXPECT_TRUE(topLine().inComment);

    lines.Put(10, "x");
    EXPECT_FALSE(topLine().inComment);

    // The same line number in another store with the opposite answer, so a kept state has to be
    // tied to its store as well as its line.
    LineStore other;
    other.AddStrings(baseText());
    other.Put(10, "/* open");
    EXPECT_TRUE(cache.TopLineState(other, vocabulary, 50).inComment);
    EXPECT_FALSE(topLine().inComment) << "back to the first store";
}


// The comment opened above the top line is closed again by each row's way of changing the
// text, and a scan further down runs before the top line is asked again.
struct TopLineRow {
    const char *name;
    // Whether a FakeOwner takes the store on before the edits.
    bool attached;
    void (*close)(MemoSource &source);
};

void PrintTo(const TopLineRow &row, std::ostream *out)
{
    *out << row.name;
}

std::vector<std::string> plainLines()
{
    return std::vector<std::string>(60, "x");
}

const TopLineRow kTopLineRows[] = {
    {"PutOnADetachedStore", false, [](MemoSource &source) { source.Lines().Put(10, "x"); }},
    {"ClearAndAddOnAnAttachedStore", true,
     [](MemoSource &source) {
         source.Lines().Clear();
         source.Lines().AddStrings(plainLines());
     }},
    {"SetLinesOfAHiddenSource", false, [](MemoSource &source) { source.SetLines(plainLines()); }},
    {"DetachedAssign", false, [](MemoSource &source) { source.Lines().Assign(plainLines()); }},
};

class TopLineAfterAnEditAbove : public LexerCache, public ::testing::WithParamInterface<TopLineRow> {
};

TEST_P(TopLineAfterAnEditAbove, IsNotTakenFromBeforeTheEdit)
{
    MemoSource source;
    FakeOwner owner;
    source.Lines().AddStrings(plainLines());
    if (GetParam().attached)
        owner.SetActiveLines(&source.Lines());
    // Kept across close(), so SetLines has to refill this same store.
    LineStore &text = source.Lines();
    text.Put(10, "/* open");
    ASSERT_TRUE(cache.TopLineState(text, vocabulary, 50).inComment);
    GetParam().close(source);
    // Stores new states around the top line before it is asked again; this must not make the state
    // kept from before the edit count as current.
    cache.ComputeLineState(text, vocabulary, 55);
    EXPECT_FALSE(cache.TopLineState(text, vocabulary, 50).inComment);
    // The owner is declared after the source and so destroyed first; the store must not be left
    // pointing at it.
    text.SetOwner(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, TopLineAfterAnEditAbove, ::testing::ValuesIn(kTopLineRows),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx::test
