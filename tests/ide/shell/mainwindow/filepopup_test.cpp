// The File button's pop-up and the menus' recent lists in the main window, in-process on the
// offscreen platform: the lists loaded from the settings file, a recent file opened from the
// panel and written back on top with its own spelling, a missing one reported, the 250 ms rule
// of the File button, the command buttons and their drop-down menus, and the "Reopen" menus.
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/shell/filepopup.h"
#include "ide/shell/mrumenu.h"
#include "ide/shell/programblock.h"
#include "platform/inifile.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/actionbinding.h"
#include "ui/aniicon.h"
#include "ui/ribbonbar.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Runs the real main window against a scratch world and drives it with synthetic clicks, keys and
// hover events, then compares the panel's lines, the menus and the saved settings. A fixture test
// calls start() first, which lays down the files and settings before the program reads them, and
// then fetches the panel through popUp(). Expected error boxes are registered before the action
// that raises them and verified after it. Saved lists are read back only after the main window has
// been closed. The last test needs no program and works on bare menus.
class FilePopUp : public ::testing::Test {
protected:
    FilePopUp() { test::testApplication(); }

    // The files and settings must be on disk before startProgram(), because the lists are compared
    // right after it returns. The returned window belongs to program, so the reference is good
    // only while the fixture holds it.
    Tfzdwmain &start(const std::string &settingsFile = "recent-lists.ini")
    {
        test::writeFile(world.project + "Mixed/Main.C", "int mixed;\n");
        test::writeFile(world.project + "R&D.c", "int rd;\n");
        test::writeFile(world.project + "R&D.pjt", "[Units]\r\nCount=1\r\n1=R&D.c\r\n");
        world.writeSettings(settingsFile);
        program = test::startProgram(world, observed);
        Tfzdwmain &main = *program->MainWindow();
        // Key presses and focus checks depend on an active window, so the tests wait for
        // activation before going on.
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return main;
    }

    // Looks the panel up by object name. EXPECT_NE is used because googletest's fatal ASSERT
    // macros work only in functions that return void.
    TFrmQVXPopUp &popUp(Tfzdwmain &main)
    {
        auto *panel = main.findChild<TFrmQVXPopUp *>(QStringLiteral("FilePopUp"));
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    void clickFileButton(Tfzdwmain &main)
    {
        QTest::mouseClick(&main.FileButton(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    // isHidden() reflects a line's own state and not that of its parents, so the list can be read
    // while the panel is closed. isVisible() would be false for every line then.
    static std::vector<std::string> shownPaths(const std::vector<Tfocuslabel *> &lines)
    {
        std::vector<std::string> paths;
        for (const Tfocuslabel *line : lines) {
            if (!line->isHidden())
                paths.push_back(line->Path());
        }
        return paths;
    }

    // Returns the raw action text, so a literal ampersand comes back doubled as "&&". Invisible
    // items, such as blank entries, are skipped.
    static std::vector<std::string> menuTexts(const QMenu &menu)
    {
        std::vector<std::string> texts;
        for (const QAction *item : menu.actions()) {
            if (item->isVisible())
                texts.push_back(item->text().toStdString());
        }
        return texts;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    // Members are destroyed in reverse order, so the program goes before the world and the
    // observed parts it was started with.
    std::unique_ptr<ZdwProgram> program;
    // An unexpected dialog becomes a non-fatal test failure, so the rest of the test still runs.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Refers to answers, so it must be declared after it and be destroyed first.
    ScopedDialogs installed{answers};
};

TEST_F(FilePopUp, ClickedRecentFileOpensAndIsSavedOnTopAsSpelt)
{
    Tfzdwmain &main = start();
    TFrmQVXPopUp &panel = popUp(main);
    const std::string &p = world.project;
    // Order and spelling must match the settings exactly. The positions matter below: 1 is the
    // name with "&", 2 fits its line, 3 is too long, and 4 stays listed although the file does not
    // exist.
    EXPECT_EQ(shownPaths(panel.FileLines()),
              (std::vector<std::string>{p + "Mixed/Main.C", p + "R&D.c", p + "src/a.c",
                                        p + "a folder name far wider than any line of the panel "
                                            "could ever show/deeper/and deeper still/file.c",
                                        p + "missing.c", p + "f5.c", p + "f6.c", p + "f7.c",
                                        p + "f8.c", p + "f9.c"}));
    EXPECT_EQ(shownPaths(panel.ProjectLines()).size(), 5u);
    const Tfocuslabel &longLine = *panel.FileLines()[3];
    EXPECT_TRUE(longLine.Elided());
    EXPECT_TRUE(longLine.text().contains(QChar(0x2026))) << "cut in the middle";
    EXPECT_EQ(longLine.toolTip().toStdString(), longLine.Path());
    EXPECT_TRUE(panel.FileLines()[2]->toolTip().isEmpty()) << "a line that fits has no hint";

    clickFileButton(main);
    ASSERT_TRUE(panel.isVisible());
    // The panel should open at the button's left edge, 5 pixels above its bottom. With a height of
    // 48 that is y = 43 inside the button.
    const QPoint below = main.FileButton().mapToGlobal(QPoint(0, main.FileButton().height() - 5));
    EXPECT_LE((panel.pos() - below).manhattanLength(), 4) // a frame the platform may add
        << panel.pos().x() << "," << panel.pos().y() << " for " << below.x() << "," << below.y();
    QCoreApplication::processEvents(); // the queued call that clears the focus
    for (const Tfocuslabel *line : panel.FileLines())
        EXPECT_FALSE(line->hasFocus());

    QTest::mouseClick(panel.FileLines()[1], Qt::LeftButton);
    EXPECT_FALSE(panel.isVisible());
    ASSERT_EQ(main.EditorFiles().Count(), 1);
    EXPECT_EQ(main.EditorFiles().GetFile(0)->FileName, p + "R&D.c") << "the \"&\" kept";

    // Closing the window writes the lists, so the settings file is read only afterwards.
    main.close();
    const IniFile settings(world.settingsFile());
    EXPECT_EQ(settings.ReadString("reopen-mru", "ITEM-0", ""), p + "R&D.c");
    // The opened file moved from position 1 to 0 and pushed this one down. Nothing was added, so
    // the count below stays 10.
    EXPECT_EQ(settings.ReadString("reopen-mru", "ITEM-1", ""), p + "Mixed/Main.C");
    EXPECT_EQ(settings.ReadInteger("reopen-mru", "ITEM-COUNT", 0), 10);
    // This project count sits in the section of the files, under a key spelt differently from
    // ITEM-COUNT.
    EXPECT_EQ(settings.ReadInteger("reopen-mru", "PRJ-ITEM_CNT", 0), 5);
    EXPECT_EQ(settings.ReadString("reopen-prj-mru", "ITEM-1", ""), p + "R&D.pjt");
}

TEST_F(FilePopUp, MissingRecentFileSaysNotFoundAndOpensNothing)
{
    Tfzdwmain &main = start();
    TFrmQVXPopUp &panel = popUp(main);
    clickFileButton(main);
    // Must be set before the key press, since the error is raised while the press is being
    // handled.
    answers.expectError(world.project + "missing.c not found.");
    QTest::keyClick(panel.FileLines()[4], Qt::Key_Space);
    answers.verify();
    EXPECT_EQ(answers.shown().back().text, world.project + "missing.c not found.");
    EXPECT_EQ(main.EditorFiles().Count(), 0);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(FilePopUp, FileButtonDoesNotReopenWithin250msOfTheHiding)
{
    Tfzdwmain &main = start();
    TFrmQVXPopUp &panel = popUp(main);
    std::int64_t now = 10000;
    // The clock reads now by reference, so adding to it moves the panel's time without any
    // sleeping.
    panel.SetClock([&now] { return now; });

    clickFileButton(main);
    ASSERT_TRUE(panel.isVisible());
    clickFileButton(main);
    EXPECT_TRUE(panel.isVisible()) << "showing: the click does not open it again";
    panel.hide(); // as the press outside it does
    EXPECT_EQ(panel.HiddenAt(), 10000);
    // The limit is inclusive: at 10250 exactly 250 ms have passed and the click is still refused.
    // At 10300 it opens, which also shows that the refused click did not restart the wait.
    now += 250;
    clickFileButton(main);
    EXPECT_FALSE(panel.isVisible());
    now += 50;
    clickFileButton(main);
    EXPECT_TRUE(panel.isVisible());
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(FilePopUp, CommandButtonsRunTheirActionsAndDropTheirMenus)
{
    Tfzdwmain &main = start();
    TFrmQVXPopUp &panel = popUp(main);
    std::vector<std::string> names;
    for (const TpopupGlowButton *button : panel.CommandButtons())
        names.push_back(button->defaultAction()->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"ActionFileNew", "ActionFileOpen",
                                               "ActionProjectOpenAll", "ActionFileClose",
                                               "ActionFileCloseAll", "ActionFileSave",
                                               "ActionFileSaveAs", "ActionFileSaveAll",
                                               "encryptaction", "ActionFilePrint"}));
    // Compares pointers: the button must share the window's own action, not hold a copy.
    EXPECT_EQ(panel.ExitButton().defaultAction(), main.ActionBinding().qaction("ActionFileExit"));
    const TpopupGlowButton &last = *panel.CommandButtons().back();
    // At least 15 pixels must remain between the bottom of the last button and the bottom of the
    // panel.
    EXPECT_GE(panel.height(), last.mapTo(&panel, QPoint(0, last.height())).y() + 15);

    TpopupGlowButton &open = *panel.CommandButtons()[1];
    ASSERT_NE(open.DropDown(), nullptr);
    EXPECT_TRUE(open.toolTip().isEmpty()) << "a drop-down button has no hint";
    EXPECT_FALSE(panel.CommandButtons()[4]->toolTip().isEmpty());

    clickFileButton(main);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Hovering only starts a timer for the menu, and leaving in time cancels it. The events are
    // sent directly, so no real pointer is needed.
    QApplication::sendEvent(&open, &enter);
    EXPECT_TRUE(open.MenuTimerRunning());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&open, &leave);
    EXPECT_FALSE(open.MenuTimerRunning());
    // The key opens the menu at once, with the hover timer already stopped.
    QTest::keyClick(&open, Qt::Key_Return);
    ASSERT_TRUE(open.DropDown()->isVisible());
    EXPECT_EQ(open.DropDown()->pos(), open.mapToGlobal(QPoint(open.width() + 5, open.height() / 2)));
    open.DropDown()->close();

    QSignalSpy closeAll(main.ActionBinding().qaction("ActionFileCloseAll"), &QAction::triggered);
    QTest::mouseClick(panel.CommandButtons()[4], Qt::LeftButton);
    EXPECT_EQ(closeAll.count(), 1);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(FilePopUp, ReopenMenusListTheSettingsInOrderAndOpenTheirPaths)
{
    Tfzdwmain &main = start();
    auto *files = main.findChild<QMenu *>(QStringLiteral("FileReopen"));
    auto *projects = main.findChild<QMenu *>(QStringLiteral("ProjectReopen"));
    auto *popUpMenu = main.findChild<QMenu *>(QStringLiteral("ProjReopen"));
    ASSERT_TRUE(files && projects && popUpMenu);
    const std::string &p = world.project;
    const std::vector<std::string> fileTexts = menuTexts(*files);
    ASSERT_EQ(fileTexts.size(), 10u);
    EXPECT_EQ(fileTexts[0], p + "Mixed/Main.C") << "never lower case";
    // Qt takes a single "&" in an action's text as a mnemonic mark, so it is doubled for display.
    // The path that gets opened keeps one.
    EXPECT_EQ(fileTexts[1], p + "R&&D.c") << "shown with its \"&\"";
    const std::vector<std::string> projectTexts{p + "main.pjt", p + "R&&D.pjt", p + "Gone.pjt"};
    EXPECT_EQ(menuTexts(*projects), projectTexts);
    EXPECT_EQ(menuTexts(*popUpMenu), projectTexts);

    files->actions()[1]->trigger();
    ASSERT_EQ(main.EditorFiles().Count(), 1);
    EXPECT_EQ(main.EditorFiles().GetFile(0)->FileName, p + "R&D.c");
    EXPECT_EQ(menuTexts(*files)[0], p + "R&&D.c") << "moved to the top";
    EXPECT_EQ(menuTexts(*files).size(), 10u);

    answers.expectError(p + "Gone.pjt not found.");
    projects->actions()[2]->trigger();
    answers.verify();
    EXPECT_EQ(main.Project().ProjectName, "R&D") << "the project is as it was";

    // Position 1 is still R&D.pjt only because the failed open left the order alone. Had Gone.pjt
    // moved to the top, main.pjt would be here. The checks that follow read the other menu and the
    // panel's list, so one open must update them all.
    projects->actions()[1]->trigger();
    EXPECT_EQ(menuTexts(*popUpMenu)[0], p + "R&&D.pjt") << "opening a project puts it on top";
    EXPECT_EQ(popUp(main).RecentProjects().Entries().front(), p + "R&D.pjt");
}

TEST_F(FilePopUp, WithoutTheSectionsTheListsHoldOneHiddenEntry)
{
    Tfzdwmain &main = start("first-run.ini");
    TFrmQVXPopUp &panel = popUp(main);
    // An absent section loads as a single empty path rather than an empty list, and its line and
    // menu item stay hidden.
    EXPECT_EQ(panel.RecentFiles().Entries(), std::vector<std::string>{""});
    EXPECT_EQ(panel.RecentProjects().Entries(), std::vector<std::string>{""});
    EXPECT_TRUE(shownPaths(panel.FileLines()).empty());
    EXPECT_TRUE(menuTexts(*main.findChild<QMenu *>(QStringLiteral("FileReopen"))).empty());
    main.close();
    const IniFile settings(world.settingsFile());
    // The default of -1 tells a stored value from a missing key. The blank file entry is counted
    // when saved, while the project section stores 0.
    EXPECT_EQ(settings.ReadInteger("reopen-mru", "ITEM-COUNT", -1), 1);
    EXPECT_EQ(settings.ReadInteger("reopen-prj-mru", "ITEM-COUNT", -1), 0);
}

TEST_F(FilePopUp, FileButtonAnimatesWhileHoveredAndSitsInTheRibbonCorners)
{
    Tfzdwmain &main = start();
    AniIcon &file = main.FileButton();
    EXPECT_EQ(file.size(), QSize(48, 48));
    EXPECT_EQ(file.pos().x(), 5);
    EXPECT_EQ(main.HelpButton().size(), QSize(32, 32));
    // QRect::right() is left + width - 1, hence the + 1. The button starts 40 pixels (1.25 times
    // 32) before the ribbon's right end, so its edge lies 8 pixels short of it.
    EXPECT_EQ(main.HelpButton().geometry().right() + 1,
              main.Ribbon().width() - 40 + 32) << "at the width less 1.25 icon widths";
    ASSERT_EQ(file.AniFile().FrameCount(), 8u);
    ASSERT_GT(main.HelpButton().AniFile().FrameCount(), 0u);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&file, &enter);
    EXPECT_TRUE(file.Animated());
    // Steps the animation by hand for 200 ms worth of ticks instead of waiting for a timer.
    for (int tick = 0; tick < 200 / AniIcon::kTickMs; ++tick)
        file.Step();
    const std::uint32_t rate = file.AniFile().Rates()[0];
    // A frame lasts rate / 2 + 1 steps in whole numbers. With a rate of 6 that is 4 steps, so 10
    // steps end on frame 2.
    EXPECT_EQ(file.Frame(), static_cast<int>(10 / (rate / 2 + 1))) << "each frame lasts its rate";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&file, &leave);
    // Leaving rewinds to the first frame as well as stopping.
    EXPECT_EQ(file.Frame(), 0);
    EXPECT_FALSE(file.Animated());
}

TEST(MruMenu, KeepsTenItemsMovesFoundOnesAndHidesBlanks)
{
    test::testApplication();
    QMenu menu;
    std::vector<std::string> opened;
    const MruHandler handler = [&](const std::string &path) { opened.push_back(path); };
    // Each new item goes in at the top. The eleventh, f10, pushes out f0 and leaves f10 down to
    // f1.
    for (int n = 0; n < 11; ++n)
        AddMruMenuItem(menu, "/w/f" + std::to_string(n) + ".c", 0, handler);
    ASSERT_EQ(menu.actions().size(), 10);
    EXPECT_EQ(MruMenuPaths(menu, 0).front(), "/w/f10.c");
    EXPECT_EQ(MruMenuPaths(menu, 0).back(), "/w/f1.c") << "the oldest dropped out";

    // Differs from the stored "/w/f5.c" only in case, so it counts as the same entry: the item
    // moves up, takes the new spelling, and the menu stays at ten.
    AddMruMenuItem(menu, "/W/F5.C", 0, handler);
    EXPECT_EQ(MruMenuPaths(menu, 0).front(), "/W/F5.C") << "found, moved up, shown as given";
    EXPECT_EQ(menu.actions().size(), 10);
    menu.actions().front()->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{"/W/F5.C"});

    QMenu loaded;
    test::ScratchDir scratch;
    // The count promises three items but only ITEM-0 exists. ITEM-1 and ITEM-2 both read as blank
    // and merge into one, so two entries remain, in file order.
    test::writeFile(scratch.dir() + "zdw.ini", "[s]\nITEM-COUNT=3\nITEM-0=/a&b.c\n");
    LoadMruMenu(loaded, "s", IniFile(scratch.dir() + "zdw.ini"), handler, 0);
    EXPECT_EQ(MruMenuPaths(loaded, 0), (std::vector<std::string>{"/a&b.c", ""}))
        << "missing keys are blank items, the first found again by the second";
    EXPECT_EQ(loaded.actions()[0]->text().toStdString(), "/a&&b.c");
    EXPECT_FALSE(loaded.actions()[1]->isVisible());
}

} // namespace
} // namespace qvx
