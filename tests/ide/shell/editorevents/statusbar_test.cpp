// The main window's status bar on the offscreen platform: the panels' texts with and without a
// document, and every panel wide enough for its whole text.
#include <memory>
#include <string>

#include <QLabel>
#include <QTabBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/editor/memoview.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/idehost.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Checks the status bar's panels by their texts and their geometry, in a window of known size with
// a small C document. The constructor lays out the files and settings, start() brings up and shows
// the window, and panel() then reads a text by its index. Tests type into the editor or resize the
// window and look at the labels afterwards. Layout changes need processEvents() before any width
// is read.
class StatusBar : public ::testing::Test {
protected:
    StatusBar()
    {
        test::testApplication();
        folder = world.project + "fixture/";
        // The second line holds 12 characters, and the caret test counts on that length.
        test::makeTree(world.project, {"fixture/a.c=struct s { int count; };\nstruct s *p;\n",
                                       "fixture/a.pjt=[Units]\r\n1=a\r\n"});
        world.writeSettings("first-run.ini");
    }

    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed);
        Tfzdwmain &main = *program->MainWindow();
        // A fixed size gives the panels the same room in each run; the narrow test shrinks the
        // window afterwards.
        main.resize(1000, 700);
        main.show();
        return main;
    }
    // Goes through program, so start() must have run; before that the pointer is null.
    std::string panel(int index)
    {
        return program->MainWindow()->StatusPanel(index).text().toStdString();
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    std::string folder;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(StatusBar, ShowsCaretModeModifiedProjectAndFile)
{
    Tfzdwmain &main = start();
    // Three blanks are what a panel shows when it has nothing to tell.
    EXPECT_EQ(panel(1), "   ");
    EXPECT_EQ(panel(7), "   ");

    main.Project().ProjectName = "a";
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    MemoView &editor = main.MainEditor();
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Down);
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClicks(&editor, "p->");
    // Line and column count from 1. End puts the caret behind the 12 characters of "struct s *p;",
    // at column 13, and the three typed characters take it to 16.
    EXPECT_EQ(panel(1), "2:16");
    EXPECT_EQ(panel(2), "Insert");
    EXPECT_EQ(panel(4), "Modified");
    EXPECT_EQ(panel(5), "Pjt: a");
    EXPECT_EQ(panel(7), folder + "a.c");
    EXPECT_TRUE(main.FileTabs().tabText(0).endsWith(QStringLiteral(" *")))
        << main.FileTabs().tabText(0).toStdString() << ": the tab shows the change";

    // Insert switches the typing mode, which the panel must then name.
    QTest::keyClick(&editor, Qt::Key_Insert);
    QTest::keyClick(&editor, Qt::Key_Left);
    EXPECT_EQ(panel(2), "Overwrite");
}

TEST_F(StatusBar, EveryPanelHoldsItsWholeText)
{
    Tfzdwmain &main = start();
    main.Project().ProjectName = "a";
    ASSERT_GE(main.OpenFileByExt(folder + "a.c", false), 0);
    // Texts and layout are brought up to date first; the long texts set below then meet panels
    // sized by the program itself.
    main.UpdateStatusBar();
    QCoreApplication::processEvents();
    // The longest texts the fixed panels show.
    main.StatusPanel(1).setText(QStringLiteral("12345:123"));
    main.StatusPanel(2).setText(QStringLiteral("Overwrite"));
    // Panel 7 is left out because its file name can have any length; it is held against the bar's
    // edge below. Blank panels have no text to cut off.
    for (int i = 1; i < 7; ++i) {
        QLabel &label = main.StatusPanel(i);
        if (label.text().trimmed().isEmpty())
            continue;
        // The text's width in the label's own font, with 4 pixels to spare.
        const int needed = label.fontMetrics().horizontalAdvance(label.text()) + 4;
        EXPECT_GE(label.width(), needed) << "panel " << i << " \"" << label.text().toStdString()
                                         << "\"";
    }
    EXPECT_LE(main.StatusPanel(7).geometry().right(), main.statusBar()->width())
        << "the file name runs past the bar's edge";
    // Qt's right() is left + width - 1, so panels that merely touch pass. The last pair compared
    // is 6 and 7.
    for (int i = 1; i < 7; ++i)
        EXPECT_LE(main.StatusPanel(i).geometry().right(),
                  main.StatusPanel(i + 1).geometry().left())
            << "panels " << i << " and " << i + 1 << " overlap";
}

TEST_F(StatusBar, NarrowWindowGivesNoNegativeWidth)
{
    Tfzdwmain &main = start();
    // With so little room, a width worked out as what the other panels leave over could drop below
    // zero.
    main.resize(200, 400);
    QCoreApplication::processEvents();
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(main.StatusPanel(i).width(), 0) << "panel " << i;
}

} // namespace
} // namespace qvx
