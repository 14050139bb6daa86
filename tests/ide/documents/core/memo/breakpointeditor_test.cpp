// The listing document's execution line and breakpoint marks on the shared editor core,
// while other documents take turns in the editor.
#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/breakpointeditor.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// Opens a thirty-line listing and a plain text file in one shared editor and checks how marks set
// on the listing reach that editor. The execution line and the breakpoint marks belong to the
// listing document; the editor shows them while the listing is the active document and takes them
// up again on the next Activate. Whether the execution line shows also depends on the global
// DebuggerActive() flag, so the execution-line tests set it before they call SetExecutionLine.
std::string listing(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "0" + std::to_string(100 + i) + "  movlw 0x" + std::to_string(i) + "\n";
    return text;
}

class BreakpointEditor : public ScratchTest {
protected:
    void SetUp() override
    {
        writeFile(scratch / "p.lst", listing(30));
        writeFile(scratch / "o.txt", "other\n");
        lst = window.document<TBreakpointEditor>(scratch.dir() + "p.lst");
        other = window.document(scratch.dir() + "o.txt");
    }
    // DebuggerActive() hands out state that outlives the fixture; left on, it would carry over
    // into the next test.
    void TearDown() override { DebuggerActive() = false; }

    MemoWindow window;
    MemoCore &memo = window.editor.memo;
    std::unique_ptr<TBreakpointEditor> lst;
    std::unique_ptr<TEditorFileMemoText> other;
};

TEST_F(BreakpointEditor, ExecutionLineWithTheDebuggerOnAndOff)
{
    const struct {
        bool debugger;
        bool showActiveLine;
        int line;
        int activeLine; // the editor's, 0-based
        bool indicator;
        bool atCursor;
        bool showsExecutionLine;
    } kRows[] = {
        {true, true, 12, 11, true, false, true},
        {false, true, 12, 11, true, true, false},
        {false, false, 5, 4, true, false, false},
        {true, true, -1, 4, false, false, false}, // none: the active line stays
    };
    lst->Activate();
    for (const auto &row : kRows) {
        DebuggerActive() = row.debugger;
        memo.Properties.ActiveLine.ShowActiveLine = row.showActiveLine;
        lst->SetExecutionLine(row.line);
        EXPECT_EQ(lst->ExecutionLine, row.line);
        EXPECT_EQ(memo.ActiveLine(), row.activeLine) << row.line;
        EXPECT_EQ(memo.Properties.ActiveLine.ShowActiveLineIndicator, row.indicator) << row.line;
        EXPECT_EQ(memo.Properties.ActiveLine.ActiveLineAtCursor, row.atCursor) << row.line;
        EXPECT_EQ(lst->ShowsExecutionLine(), row.showsExecutionLine) << row.line;
    }
}

// Set while another document is shown, the line reaches the editor when the listing comes back.
TEST_F(BreakpointEditor, TheExecutionLineShowsWhenTheListingIsActivatedAgain)
{
    DebuggerActive() = true;
    other->Activate();
    // Clears the active line, so that the -1 below shows SetExecutionLine did not reach into the
    // editor of the other document.
    memo.SetActiveLine(-1);
    lst->SetExecutionLine(12);
    EXPECT_EQ(memo.ActiveLine(), -1);
    lst->Activate();
    EXPECT_EQ(memo.ActiveLine(), 11);
    EXPECT_TRUE(memo.Properties.ActiveLine.ShowActiveLineIndicator);
    other->Activate();
    EXPECT_FALSE(memo.Properties.ActiveLine.ShowActiveLineIndicator);
}

TEST_F(BreakpointEditor, BreakpointMarksReachTheListingWhileAnotherDocumentIsShown)
{
    other->Activate();
    // Marks are 0-based: the thirty lines are 0 to 29, so 29 is the last one that can hold a mark.
    lst->SetBreakpointMark(3);
    lst->SetBreakpointMark(29);
    lst->SetBreakpointMark(30); // past the end
    lst->SetBreakpointMark(-1);
    EXPECT_EQ(DocumentShownBy(memo), other.get());
    // The other document has a single line, so this is where a stray mark would show.
    EXPECT_FALSE(memo.IsBreakpointLine(0));
    lst->Activate();
    EXPECT_TRUE(memo.IsBreakpointLine(3));
    EXPECT_TRUE(memo.IsBreakpointLine(29));
    EXPECT_FALSE(memo.IsBreakpointLine(2));
    other->Activate();
    lst->ClearBreakpointMarks();
    EXPECT_EQ(DocumentShownBy(memo), other.get());
    lst->Activate();
    EXPECT_FALSE(memo.IsBreakpointLine(3));
    EXPECT_FALSE(memo.IsBreakpointLine(29));
}

} // namespace
} // namespace qvx::test
