// The main window's file tabs on the offscreen platform: the order "Order Open Files" gives and
// the file that was in front coming back in front; the external-change check on activation.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/filetabset.h"
#include "ide/editor/memoview.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/idehost.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Each test writes a settings file into the shell world, starts the program with start(), and then
// drives the tab bar of the window it gets back. The settings must be in place before start(),
// because the session and options come from them. Results are read back through captions(), the
// active document and the status panels. Questions the program asks go to the scripted dialogs, so
// a test announces each one before the step that raises it.
class FileTabs : public ::testing::Test {
protected:
    FileTabs()
    {
        // Qt needs its application object before the first widget, and start() creates widgets.
        test::testApplication();
        // Each entry is a file name, "=" and the content. The names are given out of order, so a
        // sorted tab row can't come from the order of creation.
        test::makeTree(world.project, {"b.c=int b;\n", "C.h=int c;\n", "a.c=int a;\n"});
    }

    // The window is reached through program, so the reference is good only while program holds
    // that instance.
    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed);
        return *program->MainWindow();
    }
    // Joins the captions from left to right with "|" after each one, so two tabs give "a.c|b.c|"
    // and an empty bar gives an empty string. Trimming drops padding around the name.
    std::string captions(Tfzdwmain &main)
    {
        std::string joined;
        for (int i = 0; i < main.FileTabs().count(); ++i)
            joined += main.FileTabs().tabText(i).trimmed().toStdString() + "|";
        return joined;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    // The dialogs report through this callback, which turns a failure into a test failure without
    // ending the test.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    // Declared last and so destroyed first: the program goes while the world, the observed parts
    // and the installed dialogs still exist.
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(FileTabs, OrderedTabsBringTheRecalledFileBackInFront)
{
    world.writeSettings("ordered-recall.ini");
    Tfzdwmain &main = start();
    // The order ignores case: by byte values the capital in "C.h" would put it before "a.c".
    EXPECT_EQ(captions(main), "a.c|b.c|C.h|");
    TeditorfileBase *active = main.ActiveEditorFile();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->FileName, world.project + "C.h");
    // The index has to agree with the sorted row, where C.h is the third tab, counted from 0.
    EXPECT_EQ(main.FileTabs().currentIndex(), 2);
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

// Moves the file's stamp relative to its present one, so no test has to wait for the clock. Calls
// add up: 10 and then 20 seconds leave the file 30 seconds past its first stamp.
void touchLater(const std::string &file, int seconds)
{
    namespace fs = std::filesystem;
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(seconds));
}

TEST_F(FileTabs, OutsideChangeAsksOnceAndNotWhileBusy)
{
    world.writeSettings("first-run.ini");
    Tfzdwmain &main = start();
    ASSERT_GE(main.OpenFileByExt(world.project + "a.c", false), 0);

    touchLater(world.project + "a.c", 10);
    // The answer is scripted before the activation that raises the question. shown() keeps growing
    // through the test, so a size that stays at 1 means nothing more was asked.
    answers.expectQuestion("a.c has been modified. Reload the file?", MessageButton::No);
    main.zdwactivated();
    EXPECT_EQ(answers.shown().size(), 1u);
    main.zdwactivated(); // No took the new time stamp
    EXPECT_EQ(answers.shown().size(), 1u);

    touchLater(world.project + "a.c", 20);
    // No question is scripted for the busy stretch. The new stamp must stay unnoticed rather than
    // be taken as seen, or the question after the flag is cleared would never come.
    main.Project().IdeBusy = true;
    main.zdwactivated();
    EXPECT_EQ(answers.shown().size(), 1u) << "asked while the IDE is busy";
    main.Project().IdeBusy = false;
    answers.expectQuestion("a.c has been modified", MessageButton::No);
    main.zdwactivated(); // asked once the IDE is free again
    EXPECT_EQ(answers.shown().size(), 2u);
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

TEST_F(FileTabs, ClosingTheLastTabHidesTheEditor)
{
    world.writeSettings("first-run.ini");
    Tfzdwmain &main = start();
    // isVisible() is true only when the parents are shown too, so the editor checks need a shown
    // window.
    main.show();
    ASSERT_GE(main.OpenFileByExt(world.project + "a.c", false), 0);
    ASSERT_GE(main.OpenFileByExt(world.project + "b.c", false), 0);
    EXPECT_TRUE(main.MainEditor().isVisible());
    // Stands in for a click on the tab's close button. After the first close the remaining tab
    // slides to index 0, which is why both requests name 0.
    emit main.FileTabs().tabCloseRequested(0);
    EXPECT_EQ(main.FileTabs().count(), 1);
    EXPECT_TRUE(main.MainEditor().isVisible());
    emit main.FileTabs().tabCloseRequested(0);
    EXPECT_EQ(main.FileTabs().count(), 0);
    EXPECT_FALSE(main.MainEditor().isVisible());
    EXPECT_EQ(main.StatusPanel(7).text().toStdString(), "   ");
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

TEST_F(FileTabs, MovedTabKeepsCaptionIconAndDocumentTogether)
{
    world.writeSettings("first-run.ini");
    Tfzdwmain &main = start();
    // This order gives the row b.c, C.h, a.c, which the move below turns into a.c, b.c, C.h.
    for (const char *name : {"b.c", "C.h", "a.c"})
        ASSERT_GE(main.OpenFileByExt(world.project + name, false), 0) << name;
    QTabBar &tabs = main.FileTabs();
    ASSERT_TRUE(tabs.isMovable()) << "\"Order Open Files\" is off";
    // An icon of its own marks the tab: its cache key identifies that pixmap, so the same key at
    // index 0 later proves the icon travelled along.
    main.FileTabs().setTabIcon(2, QIcon(QPixmap(4, 4)));
    const qint64 icon = tabs.tabIcon(2).cacheKey();
    // C.h is in front at index 1. Moving a.c from 2 to 0 pushes it to index 2, and it must stay
    // the active document there.
    tabs.setCurrentIndex(1);
    tabs.moveTab(2, 0);
    EXPECT_EQ(captions(main), "a.c|b.c|C.h|");
    EXPECT_EQ(tabs.tabIcon(0).cacheKey(), icon);
    // The tab row and the tab set's documents must be reordered together; otherwise a caption
    // would name one file and its tab would open another.
    for (int i = 0; i < tabs.count(); ++i) {
        TeditorfileBase *document = main.MainTabSet().DocumentAt(i);
        ASSERT_TRUE(document);
        EXPECT_EQ(world.project + tabs.tabText(i).trimmed().toStdString(), document->FileName);
    }
    EXPECT_EQ(main.ActiveEditorFile(), main.MainTabSet().DocumentAt(tabs.currentIndex()));
    EXPECT_EQ(main.ActiveEditorFile()->FileName, world.project + "C.h");
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

// The status bar names the document in front after the session comes back, after a click on
// another tab and after a HEX file opens: the tab changes after the click reports it.
TEST_F(FileTabs, TheStatusBarNamesTheFileInFront)
{
    // Both records are valid Intel HEX: in the first, 04+01+02+03+04+F2 is 100 hex, so the low
    // byte of the sum is zero as the format demands.
    test::makeTree(world.project, {"p.hex=:0400000001020304F2\n:00000001FF\n"});
    world.writeSettings("ordered-recall.ini");
    Tfzdwmain &main = start();
    main.show();
    const auto shown = [&] { return main.StatusPanel(7).text().toStdString(); };
    EXPECT_EQ(shown(), world.project + "C.h") << "the restored session";

    QTabBar &tabs = main.FileTabs();
    ASSERT_EQ(captions(main), "a.c|b.c|C.h|");
    // A real click takes the tab bar's own mouse handling, which setCurrentIndex() would bypass.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    ASSERT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(shown(), world.project + "a.c") << "a click on another tab";

    ASSERT_GE(main.OpenFileByExt(world.project + "p.hex", false), 0);
    EXPECT_EQ(shown(), world.project + "p.hex") << "a HEX file opened";
}

} // namespace
} // namespace qvx
