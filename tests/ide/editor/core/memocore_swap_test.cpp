// Document sources swapped on one editor core: each comes back with its text, caret,
// selection, top line, scroll position, bookmarks, modified and read-only flags, and its undo
// steps replay only on its own text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/undosteps.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {
namespace {

// A snapshot of what belongs to a source, compared field by field through the defaulted operator.
// State that a swap must preserve has to be added here and in seen(), in the same position,
// because seen() fills the struct by order.
struct Seen {
    std::vector<std::string> text;
    ViewState view;
    int topLine;
    int scroll;
    BookmarkTable::Values bookmarks;
    bool modified;
    bool readOnly;
    friend bool operator==(const Seen &, const Seen &) = default;
};

class Swap : public ::testing::Test {
protected:
    Seen seen()
    {
        return {core.ActiveLines().Strings(), core.SaveViewState(), core.TopLine(),
                core.VertScrollPos(), core.Bookmarks().All(), core.GetModified(),
                core.GetReadOnly()};
    }
    // Shows the source and gives it a state of its own.
    void prepare(MemoSource &source, int lines, int caretLine, int bookmark, bool readOnly)
    {
        // The line count is part of each line's text, so lines of the two sources differ even at
        // the same index.
        std::vector<std::string> text;
        for (int line = 0; line < lines; ++line)
            text.push_back("text " + std::to_string(lines) + " line " + std::to_string(line));
        source.SetLines(text);
        core.SetMemoSource(&source);
        core.MoveCaret(2, caretLine, false);
        // Extends the selection over three line breaks, from column 2 of the caret line to column
        // 7 three lines below.
        core.MoveCaret(7, caretLine + 3, true);
        // Set after the caret moves, since those may scroll the view themselves. The modified flag
        // and read-only also come after the steps before them, and the flag depends on the line
        // count: 300 gives true, 81 gives false.
        core.SetTopLine(caretLine - 5);
        core.SetBookmark(1, bookmark);
        core.SetModified(lines % 2 == 0);
        core.SetReadOnly(readOnly);
    }

    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore core{host, metrics};
    MemoSource a;
    MemoSource b;
};

TEST_F(Swap, EachSourceComesBackExactly)
{
    prepare(a, 300, 120, 130, false);
    const Seen seenA = seen();
    prepare(b, 81, 40, 50, true);
    const Seen seenB = seen();
    ASSERT_NE(seenA, seenB);
    // The second round checks state that was saved by a swap and not by prepare(), so a loss that
    // builds up from swap to swap would show.
    for (int round = 0; round < 2; ++round) {
        core.SetMemoSource(&a);
        EXPECT_EQ(seen(), seenA) << "round " << round;
        EXPECT_EQ(core.GetSelText(), "xt 300 line 120\r\ntext 300 line 121\r\ntext 300 line 122\r\ntext 30");
        core.SetMemoSource(&b);
        EXPECT_EQ(seen(), seenB) << "round " << round;
    }
    core.SetMemoSource(&a);
    EXPECT_EQ(seen(), seenA);
    EXPECT_EQ(host.vertical.position, seenA.scroll);
}

TEST_F(Swap, UndoStepsReplayOnlyOnTheirOwnSource)
{
    a.SetLines({"a"});
    b.SetLines({"b"});
    core.SetMemoSource(&a);
    core.MoveCaret(1, 0, false);
    // TypeChar changes the text without recording an undo step, so the matching step is added by
    // hand with the caret before and after the "x".
    core.UndoControl().TypeChar('x');
    core.ActiveUndo().AddUndo(std::make_unique<InsertCharUndo>(TextPos{1, 0}, TextPos{2, 0}, "x"));
    ASSERT_EQ(a.Lines().Get(0), "ax");

    core.SetMemoSource(&b);
    EXPECT_FALSE(core.ActiveUndo().CanUndo());
    // The undo list of b is empty, so this must change neither text. An undo list shared by the
    // core would take back the "x" here.
    core.ActiveUndo().Undo();
    a.GetUndoList().Undo(); // detached: no control to replay on
    EXPECT_EQ(a.Lines().Get(0), "ax");
    EXPECT_EQ(b.Lines().Get(0), "b");

    core.SetMemoSource(&a);
    core.ActiveUndo().Undo();
    EXPECT_EQ(a.Lines().Get(0), "a");
    EXPECT_EQ(b.Lines().Get(0), "b");
}

TEST_F(Swap, TheOwnLinesReturnWhenTheSourceGoes)
{
    core.Lines().Assign({"own"});
    {
        MemoSource shown;
        shown.SetLines({"one", "two", "three"});
        core.SetMemoSource(&shown);
        core.SetCurY(2);
        EXPECT_EQ(core.ActiveLines().Count(), 3);
    }
    EXPECT_EQ(core.GetMemoSource(), nullptr);
    EXPECT_EQ(core.ActiveLines().Strings(), std::vector<std::string>{"own"});
    EXPECT_EQ(core.CurY(), 0);
}

TEST_F(Swap, ACoreDestroyedFirstLeavesTheSourceDetached)
{
    auto other = std::make_unique<MemoCore>(host, metrics);
    other->SetMemoSource(&a);
    other->SetCurY(0);
    // The opposite order: the core goes first, and both the source and its lines must drop their
    // pointers to it, because the source lives on.
    other.reset();
    EXPECT_EQ(a.AttachedMemo(), nullptr);
    EXPECT_EQ(a.Lines().Owner(), nullptr);
}

TEST_F(Swap, GotoBookmarkInsideACollapsedRegionExpandsAndCentresIt)
{
    core.GetCodeFolding().SetEnabled(true);
    std::vector<std::string> text(400, "x");
    a.SetLines(text);
    core.SetMemoSource(&a);
    core.AddFoldRegion(100, 300);
    core.AddFoldRegion(150, 250);
    core.SetLineExpanded(150, false);
    core.SetLineExpanded(100, false);
    core.SetBookmark(3, 200);
    core.GotoBookmark(3);
    EXPECT_TRUE(core.IsLineExpanded(100));
    EXPECT_TRUE(core.IsLineExpanded(150));
    EXPECT_EQ(core.CurY(), 200);
    EXPECT_EQ(core.CurX(), 0);
    EXPECT_EQ(core.TopLine(), 200 - core.VisibleRows() / 2);

    core.SetBookmark(4, 399);
    core.GotoBookmark(4);
    // The top line is worked out from the bookmark without limiting it to a full last page, so the
    // rows below the middle stay empty here.
    EXPECT_EQ(core.TopLine(), 399 - core.VisibleRows() / 2) << "the last line centred too";
}

} // namespace
} // namespace qvx::test
