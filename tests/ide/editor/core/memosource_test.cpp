// The document source: its state while detached, the swap between sources on one control,
// and the references that must not dangle (styler, control, source).
#include "ide/editor/core/memosource.h"

#include <memory>

#include <gtest/gtest.h>

#include "storedump.h"
#include "tests/ide/editor/support/fakememo.h"

namespace qvx::test {
namespace {

TEST(MemoSource, ANewSourceIsDetachedAndClean)
{
    MemoSource source;
    EXPECT_EQ(source.AttachedMemo(), nullptr);
    EXPECT_FALSE(source.GetModified());
    EXPECT_FALSE(source.GetReadOnly());
    EXPECT_EQ(source.SavedView(), ViewState{});
    EXPECT_FALSE(source.SavedBookmarks());
    EXPECT_EQ(source.GetUndoList().Limit(), 100);
    EXPECT_EQ(source.Lines().Owner(), nullptr);
}

TEST(MemoSource, AttachingLinksLinesUndoListAndStyler)
{
    FakeMemo memo;
    MemoSource source;
    MemoStyler styler;
    source.SetSyntaxStyler(&styler);
    memo.SetMemoSource(&source);
    EXPECT_EQ(source.AttachedMemo(), &memo);
    EXPECT_EQ(source.Lines().Owner(), &memo.owner);
    EXPECT_EQ(source.GetUndoList().Control(), &memo.editor);
    EXPECT_EQ(styler.StylesOwner(), &memo);
    // The attach sets the top line twice, -1 first and then the 0 of a source with no saved view,
    // and the order is part of the expectation.
    EXPECT_EQ(memo.topLinesSet, (std::vector<int>{-1, 0}));

    // Detaching has to take back all four links, the styler's owner included, or the source and
    // styler would go on pointing at a control they no longer serve.
    memo.SetMemoSource(nullptr);
    EXPECT_EQ(source.AttachedMemo(), nullptr);
    EXPECT_EQ(source.Lines().Owner(), nullptr);
    EXPECT_EQ(source.GetUndoList().Control(), nullptr);
    EXPECT_EQ(styler.StylesOwner(), nullptr);
}

// Each source carries its own view, flags, bookmark table and undo list, and a swap must store
// those of the outgoing source before it loads the incoming ones. The values set for a and b
// differ, so a mix-up shows.
TEST(MemoSource, SwappingAToBToARestoresA)
{
    FakeMemo memo;
    MemoSource a;
    MemoSource b;
    a.SetLines({"a0", "a1", "a2", "a3", "a4", "a5"});
    b.SetLines({"b0", "b1"});

    memo.SetMemoSource(&a);
    memo.owner.caretX = 1;
    memo.owner.caretY = 4;
    memo.owner.topLine = 3;
    memo.view.leftCol = 2;
    memo.view.selStartX = 0;
    memo.view.selStartY = 2;
    memo.view.selEndX = 1;
    memo.view.selEndY = 4;
    memo.vertScrollPos = 30;
    memo.readOnly = true;
    memo.owner.bookmarks.SetBookmark(5, 2, a.Lines());
    memo.editor.Type("xy");
    // The step count and the view are taken after the typing, so the comparisons after the return
    // to a measure only what the two swaps did.
    const int aSteps = a.GetUndoList().Count();
    const ViewState aView = memo.SaveViewState();

    memo.SetMemoSource(&b);
    EXPECT_FALSE(memo.readOnly);
    EXPECT_EQ(memo.owner.caretY, 0);
    // B was never detached, so the control still holds A's table; B makes its own.
    memo.owner.bookmarks.SetBookmark(5, -1, b.Lines());
    memo.owner.bookmarks.SetBookmark(1, 1, b.Lines());
    memo.editor.Type("q");
    // Typing and deleting are different kinds of step and do not merge, which gives b the undo
    // count of 2 checked further down.
    memo.editor.SetCaret(0, 0);
    memo.editor.DeleteChar();
    memo.vertScrollPos = 7;

    memo.SetMemoSource(&a);
    EXPECT_EQ(memo.SaveViewState(), aView);
    EXPECT_EQ(memo.owner.topLine, 3);
    EXPECT_EQ(memo.vertScrollPos, 30);
    EXPECT_TRUE(memo.readOnly);
    EXPECT_TRUE(a.GetModified());
    EXPECT_EQ(dumpBookmarks(memo.owner.bookmarks), "bm:5=2");
    EXPECT_EQ(dumpLines(a.Lines()), "a0|a1|a2[B]|a3|a4|a5");
    // The mark sits on the line in the store, while the numbered table belongs to the control. So
    // b1 keeps its mark although the control shows a's table again.
    EXPECT_EQ(dumpLines(b.Lines()), "b0|b1[B]") << "marks stay with their lines";
    EXPECT_EQ(a.GetUndoList().Count(), aSteps);
    EXPECT_EQ(b.GetUndoList().Count(), 2);
    EXPECT_EQ(b.GetUndoList().Control(), nullptr);
    EXPECT_EQ(a.GetUndoList().Control(), &memo.editor);

    // By now b has been detached once and has a saved table, so it replaces a's. Bookmark 5 is
    // missing because it was set to -1 while b was attached.
    memo.SetMemoSource(&b);
    EXPECT_EQ(dumpBookmarks(memo.owner.bookmarks), "bm:1=1");
    EXPECT_EQ(memo.vertScrollPos, 7);
}

TEST(MemoSource, ASourceNeverDetachedLeavesTheControlsBookmarksAlone)
{
    FakeMemo memo;
    // The index is the bookmark number and the value its line, with a negative value for an unset
    // one. Entries 0 and 9 therefore print as "0=4,9=7".
    memo.owner.bookmarks.Assign({4, -1, -1, -1, -1, -1, -1, -1, -1, 7});
    MemoSource fresh;
    fresh.SetLines({"x"});
    memo.SetMemoSource(&fresh);
    EXPECT_EQ(dumpBookmarks(memo.owner.bookmarks), "bm:0=4,9=7");
}

TEST(MemoSource, TheSavedTopLineLiesInsideTheText)
{
    FakeMemo memo;
    MemoSource source;
    source.SetLines({"a", "b", "c"});
    memo.SetMemoSource(&source);
    memo.owner.topLine = 40;
    memo.SetMemoSource(nullptr);
    // Three lines have the indexes 0 to 2, so a top line of 40 is cut to 2 when read through
    // SavedTopLine().
    EXPECT_EQ(source.SavedTopLine(), 2);
    EXPECT_EQ(source.SavedView().topLine, 40) << "the view itself is kept as it was";

    // With no lines the last index would be -1, so the result also needs a floor of 0.
    MemoSource empty;
    memo.SetMemoSource(&empty);
    memo.owner.topLine = 5;
    memo.SetMemoSource(nullptr);
    EXPECT_EQ(empty.SavedTopLine(), 0);
}

TEST(MemoSource, FlagsReadTheControlWhileAttachedAndTheSourceWhileDetached)
{
    FakeMemo memo;
    MemoSource source;
    source.SetReadOnly(true);
    source.SetModified(true);
    memo.SetMemoSource(&source);
    EXPECT_TRUE(memo.readOnly);
    EXPECT_TRUE(source.GetUndoList().Modified()) << "what the control reports";
    // The flag is changed on the control behind the source's back. GetReadOnly() must follow it
    // and not return the true that the source stored before the attach.
    memo.readOnly = false;
    EXPECT_FALSE(source.GetReadOnly());
    source.SetReadOnly(true);
    EXPECT_TRUE(memo.readOnly);
    source.SetModified(false);
    EXPECT_FALSE(source.GetUndoList().Modified());
    memo.SetMemoSource(nullptr);
    // After the detach the source answers from its own copy, so this change on the control must no
    // longer reach it.
    memo.readOnly = false;
    EXPECT_TRUE(source.GetReadOnly()) << "stored at the detach";
}

TEST(MemoSource, AttachingTheSameControlAgainDoesNothing)
{
    FakeMemo memo;
    MemoSource source;
    memo.SetMemoSource(&source);
    const int repaints = memo.repaints;
    source.AttachMemo(&memo);
    EXPECT_EQ(memo.repaints, repaints);
    // The two entries are the -1 and 0 of the first attach. A repeated attach that ran through
    // would add to them and reset the view.
    EXPECT_EQ(memo.topLinesSet.size(), 2u);
}

TEST(MemoSource, SetLinesReplacesTheText)
{
    MemoSource source;
    source.SetLines({"a", "b"});
    source.SetLines({"c"});
    EXPECT_EQ(dumpLines(source.Lines()), "c");
}

TEST(MemoSource, ADestroyedStylerIsDroppedAndTheControlRepaints)
{
    FakeMemo memo;
    MemoSource source;
    auto styler = std::make_unique<MemoStyler>();
    source.SetSyntaxStyler(styler.get());
    memo.SetMemoSource(&source);
    const int repaints = memo.repaints;
    // Destroying the styler has to reach the source, which clears its pointer, and through it the
    // attached control, which repaints exactly once.
    styler.reset();
    EXPECT_EQ(source.SyntaxStyler(), nullptr);
    EXPECT_EQ(memo.repaints, repaints + 1);
    memo.SetMemoSource(nullptr); // no styler to unlink
}

TEST(MemoSource, ASourceOutlivingItsStylerAndAStylerOutlivingItsSource)
{
    auto styler = std::make_unique<MemoStyler>();
    {
        // This source dies first and must take itself off the styler, or the styler's later
        // destruction would reach for a source that is gone. The second source covers the opposite
        // order, with no control attached.
        MemoSource source;
        source.SetSyntaxStyler(styler.get());
    }
    MemoSource source;
    source.SetSyntaxStyler(styler.get());
    styler.reset();
    EXPECT_EQ(source.SyntaxStyler(), nullptr);
}

TEST(MemoSource, AControlGoingDetachesItsSource)
{
    MemoSource source;
    source.SetLines({"a", "b"});
    {
        // The control is destroyed while the source is still attached. Its going must run the full
        // detach, so that caret and bookmarks are saved and not just the pointers cleared.
        FakeMemo memo;
        memo.SetMemoSource(&source);
        memo.owner.caretY = 1;
        memo.owner.bookmarks.SetBookmark(0, 1, source.Lines());
    }
    EXPECT_EQ(source.AttachedMemo(), nullptr);
    EXPECT_EQ(source.Lines().Owner(), nullptr);
    EXPECT_EQ(source.SavedView().caretY, 1);
    // An assertion and not an expectation, because the next line dereferences the saved table.
    ASSERT_TRUE(source.SavedBookmarks());
    EXPECT_EQ((*source.SavedBookmarks())[0], 1);
}

TEST(MemoSource, ASourceGoingLeavesTheControlOnItsOwnLines)
{
    FakeMemo memo;
    {
        MemoSource source;
        source.SetLines({"doc"});
        memo.SetMemoSource(&source);
    }
    EXPECT_EQ(memo.Source(), nullptr);
    // The control falls back on its own lines and must not keep a pointer into the destroyed
    // source's store.
    EXPECT_EQ(memo.owner.ActiveLines(), &memo.OwnLines());
    memo.OwnLines().Add("own");
    EXPECT_EQ(memo.owner.linesChanged > 0, true);
}

} // namespace
} // namespace qvx::test
