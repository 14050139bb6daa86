// The compare result view on the shared editor core: marked lines painted without their
// marker on their colours, the text read-only, the window's styler not taken.
#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/compare/filecomparedocument.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/ide/editor/support/recordingcanvas.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

class CompareView : public ScratchTest {
protected:
    MemoWindow window;
    MemoCore &memo = window.editor.memo;
};

TEST_F(CompareView, MarkedLinesShowWithoutTheMarkerOnTheirColoursAndCannotBeEdited)
{
    writeFile(scratch / "compare.$$$", "same\nD <!abc\nI !>def\nD <\n");
    auto document = window.document<TeditorFilememoFileCompare>(scratch.dir() + "compare.$$$");
    EXPECT_NE(document->Styler, &window.styler);
    document->Activate();
    RecordingCanvas canvas;
    canvas.SetRows(memo.GetTextRect(), memo.Cell().height);
    ASSERT_TRUE(window.editor.painter.Paint(canvas));
    const struct {
        int row;
        const char *text;
        Color color, background;
    } kRows[] = {
        {0, "same", colors::black, colors::white},
        {1, "abc", colors::black, kCompareDeletedBackground},
        {2, "def", colors::black, kCompareInsertedBackground},
        {3, "D <", colors::black, colors::white}, // too short to be marked
    };
    for (const auto &row : kRows) {
        const auto runs = canvas.RunsOnRow(row.row);
        ASSERT_EQ(runs.size(), 1u) << row.row;
        EXPECT_EQ(runs[0].text, row.text);
        EXPECT_EQ(runs[0].background, row.background) << row.text;
        EXPECT_EQ(runs[0].color, row.color) << row.text;
    }

    memo.SetCurY(1);
    memo.SetCurX(4);
    memo.KeyChar("x");
    memo.DeleteChar();
    memo.Backspace();
    document->SetReadOnly(false);
    memo.KeyChar("y");
    EXPECT_EQ(document->GetText(), "same\r\nD <!abc\r\nI !>def\r\nD <");
    EXPECT_FALSE(document->IsModified());
}

// The hook is the compare view's alone: the next document shown paints plainly.
TEST_F(CompareView, TheColouringEndsWithTheView)
{
    writeFile(scratch / "compare.$$$", "D <!abc\n");
    writeFile(scratch / "t.txt", "D <!abc\n");
    auto compare = window.document<TeditorFilememoFileCompare>(scratch.dir() + "compare.$$$");
    auto text = window.document(scratch.dir() + "t.txt");
    compare->Activate();
    EXPECT_TRUE(memo.LinePaintHook);
    text->Activate();
    EXPECT_FALSE(memo.LinePaintHook);
}

} // namespace
} // namespace qvx::test
