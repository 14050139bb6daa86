// Word wrap of the editor core: how a line is cut, continuation flags, saving, unwrapping, the
// caret and marks across a re-wrap, and the local re-wrap after an edit against the whole one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

class Wrap : public ::testing::Test {
protected:
    // Wrapped at the right margin, which the 800-pixel client leaves the narrower limit.
    void wrapAt(int width)
    {
        // The margin is set before the mode, so the wrap that SetWordWrap starts already uses the
        // new width.
        core.Properties.RightMargin = width;
        core.SetWordWrap(WordWrapMode::RightMargin);
    }
    std::vector<std::string> text() { return core.ActiveLines().Strings(); }
    // The continuation flags as a string: "c" for a continuation line, "." otherwise.
    std::string flags()
    {
        std::string out;
        for (int line = 0; line < core.LineCount(); ++line) {
            const LineProps *props = std::as_const(core.ActiveLines()).GetLineProp(line);
            // GetLineProp can give null for a line without properties, which counts as no
            // continuation.
            out += props && props->wrapContinuation ? 'c' : '.';
        }
        return out;
    }
    TextPos caret() const { return {core.CurX(), core.CurY()}; }

    FakeMemoHost host;
    FixedMetrics metrics;
    // The core is built from references to host and metrics, so it stays declared after them: it
    // is constructed last and destroyed first.
    MemoCore core{host, metrics};
};

TEST_F(Wrap, TwelveCharactersAtWidthTenMakeTwoLinesAndSaveAsOne)
{
    core.Lines().Assign({"aaaaaaaaaaaa", "next"});
    wrapAt(10);
    EXPECT_EQ(core.WrapWidth(), 10);
    EXPECT_EQ(text(), (std::vector<std::string>{"aaaaaaaaaa", "aa", "next"}));
    EXPECT_EQ(flags(), ".c.");
    EXPECT_EQ(core.ActiveLines().Text(), "aaaaaaaaaaaa\nnext\n");
    const std::string file = ::testing::TempDir() + "wrap_save.txt";
    ASSERT_TRUE(core.ActiveLines().SaveToFile(file).ok());
    // Binary mode keeps the platform from translating line ends, so the comparison sees the bytes
    // as they were saved.
    std::ifstream in(file, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), "aaaaaaaaaaaa\nnext\n");
    std::remove(file.c_str());

    // A line followed by its continuation counts no line break in the offsets.
    EXPECT_EQ(core.PosToCharIndex(0, 1), 10);
    // The logical line has 12 characters and its real line end counts as two, which gives 14,
    // although the saved text has a single "\n" there.
    EXPECT_EQ(core.PosToCharIndex(0, 2), 14);
    EXPECT_FALSE(host.horizontal.visible);
}

TEST_F(Wrap, WordsKeepTheirBlankAndOnlyAnOverlongWordIsCut)
{
    struct Case {
        std::string line;
        std::vector<std::string> rows;
    };
    // A piece cut at a blank must stay below the width: "aaaa bbbb " has 10 cells, so the first
    // row ends after "aaaa ". The rest of a line may fill the width, as "three four" does with
    // exactly 10. A word longer than the width first moves to a row of its own and is then cut
    // after 10 cells.
    const Case cases[] = {
        {"aaaaaaaaaa", {"aaaaaaaaaa"}}, // exactly the width
        {"aaaa bbbb cccc", {"aaaa ", "bbbb cccc"}},
        {"one two three four", {"one two ", "three four"}},
        {"ab abcdefghijklmnop", {"ab ", "abcdefghij", "klmnop"}},
        {"a  b c d e f g", {"a  b c d ", "e f g"}},
        // Cells, not bytes, and no cut inside a character.
        {std::string(11 * 2, '\0'), {}},
    };
    for (const Case &c : cases) {
        std::string line = c.line;
        std::vector<std::string> rows = c.rows;
        // A leading NUL marks the case built here: eleven two-byte UTF-8 characters, 22 bytes but
        // 11 cells. The cut after 10 cells falls at byte 20; counting bytes would cut after the
        // fifth character.
        if (line[0] == '\0') {
            line.clear();
            for (int i = 0; i < 11; ++i)
                line += "\xC3\xA9";
            rows = {line.substr(0, 20), line.substr(20)};
        }
        // Wrapping is switched off before the text is replaced, so each case starts from an
        // unwrapped line and wrapAt() really changes the mode.
        core.SetWordWrap(WordWrapMode::None);
        core.Lines().Assign({line});
        wrapAt(10);
        EXPECT_EQ(text(), rows) << c.line;
    }
}

TEST_F(Wrap, UnwrappingJoinsTheLinesAndTheCaretKeepsItsOffset)
{
    core.Lines().Assign({"one two three four five six", "x"});
    core.MoveCaret(20, 0, false); // in "five"
    wrapAt(10);
    // "four five " would reach the width: a piece stays below it.
    EXPECT_EQ(text(), (std::vector<std::string>{"one two ", "three ", "four ", "five six", "x"}));
    // The rows before "five six" hold 8 + 6 + 5 = 19 characters, so offset 20 becomes column 1 of
    // row 3. Unwrapping adds the same 19 back and returns the caret to column 20.
    EXPECT_EQ(caret(), (TextPos{1, 3}));
    core.SetWordWrap(WordWrapMode::None);
    EXPECT_EQ(text(), (std::vector<std::string>{"one two three four five six", "x"}));
    EXPECT_EQ(flags(), "..");
    EXPECT_EQ(caret(), (TextPos{20, 0}));
    EXPECT_TRUE(host.horizontal.visible);
}

TEST_F(Wrap, AWidthChangeRewrapsAndKeepsMarksAndBookmarksOnTheirLines)
{
    core.Lines().Assign({"alpha beta gamma delta", "short", "epsilon zeta eta theta"});
    core.SetBreakpointLine(2, true);
    core.SetBookmark(3, 1);
    wrapAt(12);
    EXPECT_EQ(text(), (std::vector<std::string>{"alpha beta ", "gamma delta", "short", "epsilon ",
                                                "zeta eta ", "theta"}));
    EXPECT_TRUE(core.IsBreakpointLine(3));
    EXPECT_EQ(core.GetBookmark(3), 2);
    EXPECT_TRUE(core.IsLineBookmarked(2));

    core.Properties.RightMargin = 30;
    // A new margin set while the wrap mode stays the same takes effect through UpdateLayout(). The
    // long lines have 22 characters each, so at 30 every continuation joins its line again and the
    // marks move back.
    core.UpdateLayout();
    EXPECT_EQ(text(), (std::vector<std::string>{"alpha beta gamma delta", "short",
                                                "epsilon zeta eta theta"}));
    EXPECT_TRUE(core.IsBreakpointLine(2));
    EXPECT_FALSE(core.IsBreakpointLine(1));
    EXPECT_EQ(core.GetBookmark(3), 1);
}

TEST_F(Wrap, TypingRewrapsTheLine)
{
    core.Properties.AutoExpand = false; // the caret moving up pads no line
    core.Lines().Assign({"aaaa bbbb", "z"});
    wrapAt(10);
    core.MoveCaret(9, 0, false);
    for (const char ch : std::string(" cccc"))
        core.InsertChar(std::string(1, ch));
    EXPECT_EQ(text(), (std::vector<std::string>{"aaaa ", "bbbb cccc", "z"}));
    // The caret stands behind 14 characters of the logical line; the first row holds 5 of them,
    // which leaves column 9 of row 1.
    EXPECT_EQ(caret(), (TextPos{9, 1}));
    core.Backspace();
    EXPECT_EQ(text(), (std::vector<std::string>{"aaaa ", "bbbb ccc", "z"}));
    core.MoveCaret(0, 0, false);
    // Deleting one character makes "aaa bbbb " 9 cells long, below the width, so "bbbb " moves
    // back up. The re-wrap has to pull text from the following row as well as push it down.
    core.DeleteChar();
    EXPECT_EQ(text(), (std::vector<std::string>{"aaa bbbb ", "ccc", "z"}));
    EXPECT_EQ(flags(), ".c.");
}

TEST_F(Wrap, DeleteAndBackspaceAtARowBoundaryWorkOnTheLogicalLine)
{
    core.Properties.AutoExpand = false;
    core.Lines().Assign({"aaaa bbbb cccc", "z"});
    wrapAt(10);
    ASSERT_EQ(text(), (std::vector<std::string>{"aaaa ", "bbbb cccc", "z"}));
    core.MoveCaret(5, 0, false); // the end of the first row
    // The row end is no line end, so this removes the first "b" of the next row and joins nothing.
    // "aaaa bbb " then has 9 cells and fits the first row.
    core.DeleteChar();
    EXPECT_EQ(text(), (std::vector<std::string>{"aaaa bbb ", "cccc", "z"}));
    EXPECT_EQ(caret(), (TextPos{5, 0}));
    core.MoveCaret(0, 1, false); // the start of the continuation
    // At column 0 of a continuation this removes the blank that ends the row above, at offset 8.
    // The caret stays at offset 8 of "aaaa bbbcccc", which after the re-wrap is column 3 of row 1.
    core.Backspace();
    EXPECT_EQ(text(), (std::vector<std::string>{"aaaa ", "bbbcccc", "z"}));
    EXPECT_EQ(caret(), (TextPos{3, 1}));
    // A real line end still joins.
    core.MoveCaret(7, 1, false);
    core.DeleteChar();
    EXPECT_EQ(text(), (std::vector<std::string>{"aaaa ", "bbbccccz"}));
}

// The local re-wrap after each edit gives what re-wrapping the whole text would: two cores take
// the same seeded edits, one re-wrapping only what an edit touched.
TEST_F(Wrap, TheLocalRewrapEqualsTheWholeOneAfterRandomEdits)
{
    FakeMemoHost wholeHost;
    MemoCore whole{wholeHost, metrics};
    whole.SetRewrapWhole(true);
    std::vector<std::string> start;
    // Every fifth line is empty, so the edits also meet rows without text.
    for (int i = 0; i < 40; ++i)
        start.push_back(i % 5 == 0 ? "" : "word" + std::to_string(i) + " more text here and there");
    for (MemoCore *memo : {&core, &whole}) {
        memo->Lines().Assign(start);
        memo->Properties.RightMargin = 12;
        memo->SetWordWrap(WordWrapMode::RightMargin);
    }
    // Puts rows, continuation flags, caret and selection into one string, so a single comparison
    // covers them all and a failure prints the whole state.
    const auto state = [](MemoCore &memo) {
        std::string out;
        for (int line = 0; line < memo.LineCount(); ++line) {
            const LineProps *props = std::as_const(memo.ActiveLines()).GetLineProp(line);
            out += (props && props->wrapContinuation ? "+" : "|") + memo.ActiveLines().Get(line);
        }
        out += " caret " + std::to_string(memo.CurX()) + "," + std::to_string(memo.CurY());
        out += " sel " + std::to_string(memo.SelStart().x) + ",";
        out += std::to_string(memo.SelStart().y);
        out += "-" + std::to_string(memo.SelEnd().x) + "," + std::to_string(memo.SelEnd().y);
        return out;
    };
    ASSERT_EQ(state(core), state(whole));

    // The fixed seed and the plain modulo, without a library distribution, give the same edits on
    // every run, so a failing step can be reproduced.
    std::mt19937 random(51);
    const auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    for (int step = 0; step < 600; ++step) {
        // Positions are drawn from the first core only. They are valid for the second too, because
        // the assertion at the end of each step has shown both equal.
        const int line = pick(core.LineCount());
        const int column = pick(core.ActiveLines().LineLength(line) + 1);
        const int op = pick(7);
        const int line2 = std::min(line + pick(3), core.LineCount() - 1);
        const int column2 = pick(core.ActiveLines().LineLength(line2) + 1);
        // The literal has 12 characters, two of them blanks, so pick(12) never reaches its
        // terminating NUL and typing can create new places to break.
        const char ch = "ab  cdefghij"[pick(12)];
        for (MemoCore *memo : {&core, &whole}) {
            memo->MoveCaret(column, line, false);
            switch (op) {
            case 0:
            case 1: memo->InsertChar(std::string(1, ch)); break;
            case 2: memo->Backspace(); break;
            case 3: memo->DeleteChar(); break;
            case 4: memo->NewLine(); break;
            case 5: memo->InsertText("xy z\r\nlong inserted words"); break;
            default:
                memo->MoveCaret(column2, line2, true);
                memo->DeleteSelection(true);
                break;
            }
        }
        // It stops at the first difference, since from there on the same positions would mean
        // different places in the two texts.
        ASSERT_EQ(state(core), state(whole)) << "step " << step << " op " << op;
    }
}

} // namespace
} // namespace qvx::test
