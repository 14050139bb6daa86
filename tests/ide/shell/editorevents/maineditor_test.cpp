// The main editor with a C document on the offscreen platform: the active line follows a
// Return at once, and a click on a fold mark hides the region's lines.
#include <memory>
#include <string>

#include <QTest>

#include <gtest/gtest.h>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memofolding.h"
#include "ide/editor/memoview.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/idehost.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// The shape of a first program: a comment, directives, a function with a nested block.
constexpr const char *kSource = "// Blink a pin\n"
                                "#include <16F877A.h>\n"
                                "#use delay(clock=20000000)\n"
                                "\n"
                                "void main()\n"
                                "{\n"
                                "    output_low(PIN_B0);\n"
                                "    while (TRUE) {\n"
                                "        output_toggle(PIN_B0);\n"
                                "        delay_ms(250);\n"
                                "    }\n"
                                "}\n";

class MainEditor : public ::testing::Test {
protected:
    MainEditor()
    {
        test::testApplication();
        folder = world.project + "fixture/";
        test::makeTree(world.project, {std::string("fixture/a.c=") + kSource,
                                       "fixture/a.pjt=[Units]\r\n1=a\r\n"});
        world.writeSettings("first-run.ini");
    }

    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed);
        Tfzdwmain &main = *program->MainWindow();
        main.resize(1000, 700);
        main.show();
        return main;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    std::string folder;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(MainEditor, ReturnMovesTheActiveLineWithTheCaret)
{
    Tfzdwmain &main = start();
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    MemoView &editor = main.MainEditor();
    MemoCore &memo = editor.Memo();
    ASSERT_TRUE(memo.Properties.ActiveLine.ActiveLineAtCursor);
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Down);
    QTest::keyClick(&editor, Qt::Key_End);
    ASSERT_EQ(memo.ActiveLine(), 1);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(memo.CurY(), 2);
    EXPECT_EQ(memo.ActiveLine(), 2) << "the highlight stayed on the line above";
    QTest::keyClicks(&editor, "z");
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Backspace); // joins the line with the one above
    EXPECT_EQ(memo.CurY(), 1);
    EXPECT_EQ(memo.ActiveLine(), 1);
}

TEST_F(MainEditor, AClickOnAFoldMarkHidesTheRegionsLines)
{
    Tfzdwmain &main = start();
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    MemoView &editor = main.MainEditor();
    MemoCore &memo = editor.Memo();
    // The fold worker computes the regions after a quiet spell.
    ASSERT_TRUE(test::pumpUntil([&] { return memo.IsFoldStart(4); }, 5000));
    const Rect fold = memo.GetFoldRect();
    const Rect text = memo.GetTextRect();
    const int rowHeight = memo.Cell().height;
    const QPoint mark((fold.left + fold.right) / 2, text.top + 4 * rowHeight + rowHeight / 2);
    QTest::mouseClick(&editor, Qt::LeftButton, {}, mark);
    // Let the timers and the fold worker run as they would after a click.
    QTest::qWait(1500);

    EXPECT_FALSE(memo.IsLineExpanded(4));
    MemoFolding &folding = memo.Folding();
    EXPECT_EQ(folding.LineToVisible(11), 4);
    EXPECT_EQ(folding.VisibleToLine(5), 12) << "the row after the region shows a line inside it";
    EXPECT_EQ(folding.LineToVisible(8), 4) << "a hidden line maps to its start's row";

    // A second click shows them again.
    QTest::mouseClick(&editor, Qt::LeftButton, {}, mark);
    QTest::qWait(1500);
    EXPECT_TRUE(memo.IsLineExpanded(4));
    EXPECT_EQ(folding.LineToVisible(11), 11);
}

} // namespace
} // namespace qvx
