// Code insight in the main editor on the offscreen platform: the completion list for a member
// access in a C source from the project's symbol file, nothing in a text file, and the hover
// hint of a member name that ends its line.
#include <memory>
#include <string>

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/esym/esymfiledata.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/memoview.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/idehost.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

constexpr const char *kSource = "struct node { int value; struct node *next; };\n"
                                "struct node *p;\n"
                                "#use delay(clock=20000000)\n"
                                "void main(void)\n"
                                "{\n"
                                "    p->next\n"
                                "    \n"
                                "}\n";

// The members of node stand inside its own record, while main has a separate one. That gives the
// completion test a known name that must stay out of the list after "p->".
constexpr const char *kSymbols = "T G node 0 1 \"{int value, node* next}\"\r\n"
                                 "V G p 0 2 node* \"the list\"\r\n"
                                 "F G main 0 4 \"void main(void)\" \"entry\"\r\n";

// Members are destroyed in reverse order of declaration, so the program goes first, while the
// dialogs, the observed parts and the project folder it was started with still exist.
class CodeInsight : public ::testing::Test {
protected:
    CodeInsight()
    {
        test::testApplication();
        folder = world.project + "fixture/";
        // An entry is a path, an equals sign and the content. The content may hold further equals
        // signs, as "clock=20000000" does.
        test::makeTree(world.project, {std::string("fixture/a.c=") + kSource,
                                       "fixture/b.h=int b;\n", "fixture/readme.txt=p\n",
                                       "fixture/a.pjt=[Units]\r\n1=a\r\n",
                                       std::string("fixture/a.esym=") + kSymbols});
        // The settings have to be on disk before start() builds the program, so they are written
        // here and not in the tests.
        world.writeSettings("first-run.ini");
    }

    // The returned window belongs to the program held by the fixture. A second call would replace
    // that program and leave the earlier reference dangling.
    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed);
        Tfzdwmain &main = *program->MainWindow();
        main.resize(1000, 700);
        main.show();
        // ASSERT macros return without a value, which a function returning a reference cannot do.
        // A failed load is therefore recorded and the test runs on.
        EXPECT_TRUE(static_cast<bool>(main.SymbolData().LoadSymbolFile(folder + "a.esym")));
        return main;
    }
    // Opens the file, puts the caret at the end of the line and types the text.
    MemoView &typeAtEnd(Tfzdwmain &main, const std::string &file, int line, const char *text)
    {
        EXPECT_GE(main.OpenFileByExt(folder + file, false), 0) << file;
        MemoView &editor = main.MainEditor();
        editor.Memo().Properties.AutoCompletion.Active = true; // the "code completion" option
        editor.setFocus();
        // The count of Down presses equals the zero-based line only while the caret starts on the
        // first line, as the callers expect of a file just opened.
        for (int i = 0; i < line; ++i)
            QTest::keyClick(&editor, Qt::Key_Down);
        QTest::keyClick(&editor, Qt::Key_End);
        QTest::keyClicks(&editor, text);
        QCoreApplication::processEvents();
        return editor;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    std::string folder;
    // A problem reported by the scripted dialogs becomes a failure of the running test instead of
    // going unnoticed.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(CodeInsight, MemberAccessInACSourceListsTheMembers)
{
    Tfzdwmain &main = start();
    MemoView &editor = typeAtEnd(main, "a.c", 6, "p->");
    MemoCore &memo = editor.Memo();
    // The list need not be there when the typing returns, so the test keeps events running until
    // it shows. Without a list the checks below would mean nothing, hence ASSERT.
    ASSERT_TRUE(test::pumpUntil([&] { return memo.CompletionListVisible(); }, 3000));
    std::string shown;
    for (const CompletionEntry *entry : memo.ListedEntries())
        shown += entry->Text + "|";
    EXPECT_NE(shown.find("value"), std::string::npos) << shown;
    EXPECT_NE(shown.find("next"), std::string::npos) << shown;
    // The symbol file does know main, so its absence shows that the list was narrowed to the
    // members of node.
    EXPECT_EQ(shown.find("main"), std::string::npos) << shown;
}

TEST_F(CodeInsight, TextFileGetsNoList)
{
    Tfzdwmain &main = start();
    MemoView &editor = typeAtEnd(main, "readme.txt", 1, "p->");
    EXPECT_FALSE(test::pumpUntil([&] { return editor.Memo().CompletionListVisible(); }, 1500));
}

TEST_F(CodeInsight, HoverOnAMemberEndingItsLineGivesItsHint)
{
    Tfzdwmain &main = start();
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    MemoCore &memo = main.MainEditor().Memo();
    ASSERT_TRUE(memo.OnHintForToken);
    std::string hint;
    bool show = false;
    memo.OnHintForToken(9, 5, "next", hint, show); // on "next" of "    p->next"
    EXPECT_TRUE(show);
    EXPECT_NE(hint.find("next"), std::string::npos) << hint;
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

TEST_F(CodeInsight, TabIndentsASelectionAndShiftTabUndoesIt)
{
    Tfzdwmain &main = start();
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    MemoView &editor = main.MainEditor();
    MemoCore &memo = editor.Memo();
    editor.setFocus();
    const std::string first = memo.ActiveLines().Get(0);
    // Shift+Down stretches the selection from the first line to the second, which gives Tab a
    // selection to work on.
    QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(memo.HasSelection());
    QTest::keyClick(&editor, Qt::Key_Tab);
    const std::string indented = memo.ActiveLines().Get(0);
    EXPECT_NE(indented, first);
    // A Tab that overwrote the selection would also change the line. Finding the old text inside
    // the new one tells indenting from replacing.
    EXPECT_NE(indented.find(first), std::string::npos) << "the selection was replaced: " << indented;
    EXPECT_TRUE(memo.HasSelection());
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the key is sent in that
    // form.
    QTest::keyClick(&editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(memo.ActiveLines().Get(0), first);
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

TEST_F(CodeInsight, RightClickWithoutSelectionMovesTheCaretThere)
{
    Tfzdwmain &main = start();
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    MemoView &editor = main.MainEditor();
    MemoCore &memo = editor.Memo();
    ASSERT_EQ(memo.CurY(), 0);
    const int row = memo.Cell().height;
    // Three full rows plus half a row hits the middle of the row with index 3. With a height of 16
    // that is 48 + 8 = 56, inside 48 to 63.
    const QPoint point(editor.width() / 2, row * 3 + row / 2); // on the fourth line
    QTest::mousePress(&editor, Qt::RightButton, {}, point);
    QTest::mouseRelease(&editor, Qt::RightButton, {}, point);
    EXPECT_EQ(memo.CurY(), 3);
    EXPECT_FALSE(memo.HasSelection());
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

TEST_F(CodeInsight, ActivateEditorFileFocusesTheEditorAfterTwoPasses)
{
    Tfzdwmain &main = start();
    main.activateWindow();
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    TeditorfileBase *document = main.ActiveEditorFile();
    ASSERT_TRUE(document);
    // The focus is first moved away from the editor, so that finding it there later can be put
    // down to the posted activation.
    main.FileTabs().setFocus();
    main.PostActivateEditorFile(document);
    QCoreApplication::sendPostedEvents(); // the first pass only posts it again
    EXPECT_FALSE(main.MainEditor().hasFocus());
    EXPECT_TRUE(test::pumpUntil([&] { return main.MainEditor().hasFocus(); }, 2000));

    // A document closed while the message waits is left alone.
    main.PostActivateEditorFile(document);
    main.CloseDocument(document, true);
    // Activation takes two passes, so events are processed twice to let a message for the closed
    // document run its full course. There is no value to compare: the test passes if the stale
    // pointer does no harm.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace qvx
