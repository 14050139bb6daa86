// The named desktops on the running main window (offscreen): the first run builds and lists the
// two default desktops, a desktop saved by name comes back from the menu and the combo and at
// the next start, deleting keeps the list whole, and the debugger's windows follow the
// desktops, also without a debugger.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "debuggerdouble.h"
#include "ide/build/outputform.h"
#include "ide/shell/core/desktoplist.h"
#include "ide/shell/desktops.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/dockshell.h"
#include "ide/docking/tabdockhost.h"
#include "ide/shell/seldesktop.h"
#include "ide/shell/toolbarsetu.h"
#include "platform/inifile.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using Names = std::vector<std::string>;

// What the chooser offered.
struct Offered {
    std::string caption;
    Names entries;
    std::string shown; // the combo's text when it opened
    // True when a desktop is saved, where a new name can be typed; false when one is deleted.
    bool editable = false;
};

// Where the Output window is: on which panel, and whether in a tab host.
struct OutputPlace {
    // The DockPanel value as a number, as PanelOf returns it.
    int panel = -1;
    bool inTabHost = false;
    bool visible = false;
    bool operator==(const OutputPlace &) const = default;
};

// GoogleTest prints both places with this when a comparison of them fails.
std::ostream &operator<<(std::ostream &out, const OutputPlace &place)
{
    return out << "panel " << place.panel << (place.inTabHost ? ", in a tab host" : "")
               << (place.visible ? ", visible" : ", hidden");
}

constexpr int kBottom = static_cast<int>(DockPanel::Bottom);
constexpr int kRight = static_cast<int>(DockPanel::Right);

class DesktopsTest : public ::testing::Test {
protected:
    // The desktops file is removed before and after each test: before, so that one left by an
    // interrupted run does not count, and after, so that the next test makes its own.
    DesktopsTest()
    {
        test::testApplication();
        removeDesktopsFile();
    }
    ~DesktopsTest() override { removeDesktopsFile(); }

    static void removeDesktopsFile()
    {
        // With an error_code the call does not throw when removal fails, which matters because the
        // destructor calls this too.
        std::error_code ignored;
        std::filesystem::remove(GetDesktopsIniName(), ignored);
    }

    // With the debugger double, or with the IDE's no-debugger.
    std::unique_ptr<ZdwProgram> start(bool withDebugger)
    {
        // Runs while the parts of the main window are put together. It puts in the desktops from
        // MakeDesktops and, if wanted, a factory for the debugger double. Without the double,
        // debugger stays null, and the shared scenarios use that to skip their debugger checks.
        const auto adjust = [this, withDebugger](MainWindowParts &parts) {
            parts.Seams.Desktops = MakeDesktops();
            if (!withDebugger)
                return;
            parts.Debugger = [this](TDockingLib &docking, QWidget *parent, DebuggerHost &) {
                auto made = std::make_unique<test::DebuggerDouble>(docking, parent);
                // Ownership goes to the caller of the factory; the plain pointer is kept for the
                // tests and is valid only as long as the program that owns the double. A second
                // start sets it anew.
                debugger = made.get();
                return made;
            };
        };
        return test::startProgram(world, observed, {{}, {}, adjust});
    }

    static TDesktops &desktopsOf(Tfzdwmain &main)
    {
        // The cast to a reference throws std::bad_cast if the seam holds another class, so no null
        // check is needed.
        return dynamic_cast<TDesktops &>(*main.Seams().Desktops);
    }

    // Runs trigger while the chooser is answered: the text typed or picked and OK, or Cancel.
    static Offered answerChooser(const std::function<void()> &trigger,
                                 std::optional<std::string> answer)
    {
        Offered offered;
        bool answered = false;
        // The chooser is modal, so trigger() returns only once it is closed. The timer is
        // therefore set beforehand: it fires inside the dialog's own event loop, and the lambda
        // reads and answers the dialog from there. If no chooser is active it returns at once, and
        // the check after trigger() reports that.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFrmSelDesktop *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answered = true;
            offered.caption = dialog->windowTitle().toStdString();
            for (int i = 0; i < dialog->Combo().count(); ++i)
                offered.entries.push_back(dialog->Combo().itemText(i).toStdString());
            offered.shown = dialog->Combo().currentText().toStdString();
            offered.editable = dialog->Combo().isEditable();
            // What was offered has been read by now, so Cancel reports it as well.
            if (!answer) {
                dialog->CancelButton().click();
                return;
            }
            const QString text = QString::fromStdString(*answer);
            // An editable combo takes the text as typed. A fixed one can only choose an entry, and
            // findText gives -1 for a text it does not have, which selects nothing.
            if (offered.editable)
                dialog->Combo().setEditText(text);
            else
                dialog->Combo().setCurrentIndex(dialog->Combo().findText(text));
            dialog->OkButton().click();
        });
        trigger();
        EXPECT_TRUE(answered) << "the chooser did not show";
        return offered;
    }

    static Offered runAction(Tfzdwmain &main, const char *action, std::optional<std::string> answer)
    {
        return answerChooser([&] { main.Actions().GetNamed(action).Execute(); }, std::move(answer));
    }

    static OutputPlace outputPlace(Tfzdwmain &main)
    {
        QWidget *output = &main.OutputWindow();
        // Null when the window is in no page control, hence the check before its parent is looked
        // at. Pages outside a TTabDockHost do not count as a tab host.
        const QTabWidget *pages = PageControlOf(output);
        return {main.DockingLib().PanelOf(output),
                pages && qobject_cast<TTabDockHost *>(pages->parentWidget()),
                main.DockingLib().IsDockFormVisible(output)};
    }

    // The Desktops menu's items after its fixed ones.
    static Names menuItems(Tfzdwmain &main)
    {
        Names items;
        bool after = false;
        for (const QAction *item : desktopsOf(main).DesktopsMenu()->actions()) {
            if (after)
                items.push_back(item->text().toStdString());
            // Set after the item has been looked at, so "Set Debug" itself is left out and
            // collecting starts with the item behind it.
            after = after || item->text() == QLatin1String("Set Debug");
        }
        return items;
    }

    static Names comboItems(Tfzdwmain &main)
    {
        Names items;
        for (int i = 0; i < main.DesktopCombo().count(); ++i)
            items.push_back(main.DesktopCombo().itemText(i).toStdString());
        return items;
    }

    static void settle()
    {
        // processEvents alone leaves objects marked by deleteLater waiting, so their delete events
        // are sent explicitly. Handling one event can queue others, hence more than one pass.
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The desktops file's sections made from the desktop's key (its toolbar layout's too).
    static Names sectionsOf(const std::string &name)
    {
        Names found;
        const std::string key = DesktopKey(name);
        for (const std::string &section : IniFile(GetDesktopsIniName()).ReadSections()) {
            // The key may stand anywhere in the section name: in front, as in key + "OutputForm",
            // or behind a class name, as in "TDebugFormRAM-" + key. The key of "Default" is also
            // the beginning of that of "Default Debugging", so asking for the first finds the
            // sections of both.
            if (section.find(key) != std::string::npos)
                found.push_back(section);
        }
        return found;
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    test::DebuggerDouble *debugger = nullptr;
    // Failures the scripted dialogs report become test failures at the place where they are
    // noticed.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Declared after answers because it refers to them; destruction runs in reverse, so it is gone
    // before they are.
    ScopedDialogs installed{answers};
};

// Each scenario once with the thirteen-window debugger and once without a debugger.
class Desktops : public DesktopsTest, public ::testing::WithParamInterface<bool> {
protected:
    // This start() hides the one with a parameter in the base class, so that one has to be called
    // by its full name.
    std::unique_ptr<ZdwProgram> start() { return DesktopsTest::start(GetParam()); }
};

TEST_P(Desktops, RoundTripThroughTheMenuTheComboAndTheNextStart)
{
    world.writeSettings("first-run.ini");
    {
        auto program = start();
        Tfzdwmain &main = *program->MainWindow();
        // Lets the work queued by the start finish before files and windows are looked at.
        settle();
        const IniFile settings(world.settingsFile());
        EXPECT_EQ(settings.ReadString("DESKTOP_LIST", "COUNT", ""), "2");
        EXPECT_EQ(ReadDesktopNames(settings), (Names{"Default", "Default Debugging"}));
        EXPECT_EQ(main.DebugDesktop, "Default Debugging");
        EXPECT_EQ(main.DesktopNames, (Names{"Default", "Default Debugging"}));
        EXPECT_EQ(comboItems(main), (Names{"Default", "Default Debugging"}));
        EXPECT_EQ(menuItems(main), (Names{"Default Debugging", "Default"})) << "reverse order";
        const IniFile desktops(GetDesktopsIniName());
        for (const char *name : {"Default", "Default Debugging"}) {
            const std::string key = DesktopKey(name);
            // The debugger window has its section even without a debugger. The debug windows have
            // theirs only with one, which is why the test parameter itself is the expected value
            // below.
            for (const std::string &section :
                 {key, key + "OutputForm", key + "fzdwdebug", key + "Dock Sites", key + "-Buttons"})
                EXPECT_TRUE(desktops.SectionExists(section)) << section;
            EXPECT_EQ(desktops.ReadString(key, "AUTO-HIDE", ""), "0");
            EXPECT_EQ(desktops.SectionExists("TDebugFormRAM-" + key), GetParam()) << key;
        }
        const std::string debugSection = "DESKTOP__NAME__Default Debuggingfzdwdebug";
        EXPECT_EQ(desktops.ReadString(debugSection, "Dock Host", ""), "TPanel");
        EXPECT_EQ(desktops.ReadString(debugSection, "Dock Host Tag", ""), "2") << "the right";
        EXPECT_EQ(outputPlace(main), (OutputPlace{kBottom, true, true}));
        if (debugger) {
            // A page of the debugger window is stored with the host "custom" instead of a panel.
            EXPECT_EQ(desktops.ReadString("TDebugFormsfr-DESKTOP__NAME__Default Debugging",
                                          "Dock Host", ""),
                      "custom");
            EXPECT_FALSE(main.DockingLib().IsDockFormVisible(&debugger->DebugWindow()));
        }

        // Makes the layout differ from "Default". If the Output window stayed at the bottom, a
        // later load that did nothing would look like one that worked.
        main.DockingLib().DockOnPanel(&main.OutputWindow(), DockPanel::Right, true);
        settle();
        const Offered saving = runAction(main, "DesktopSaveAct", "Mine");
        EXPECT_EQ(saving.caption, "Enter Desktop Name");
        EXPECT_TRUE(saving.editable);
        EXPECT_EQ(saving.entries, (Names{"Default", "Default Debugging"}));
        EXPECT_EQ(main.DesktopNames, (Names{"Default", "Default Debugging", "Mine"}));
        // The keys count from 1, so the third name is DESKTOP3.
        EXPECT_EQ(IniFile(world.settingsFile()).ReadString("DESKTOP_LIST", "DESKTOP3", ""), "Mine");

        const QList<QAction *> items = desktopsOf(main).DesktopsMenu()->actions();
        // The whole text is compared, since "Default Debugging" begins with the same word and
        // comes first in the menu.
        const auto item = std::find_if(items.begin(), items.end(), [](const QAction *action) {
            return action->text() == QLatin1String("Default");
        });
        ASSERT_NE(item, items.end());
        (*item)->trigger();
        settle();
        EXPECT_EQ(outputPlace(main), (OutputPlace{kBottom, true, true})) << "back at the bottom";

        QComboBox &combo = main.DesktopCombo();
        combo.setCurrentIndex(combo.findText(QStringLiteral("Mine")));
        // Qt sends textActivated only when a user picks an entry, not when code sets the index, so
        // the signal is emitted by hand.
        emit combo.textActivated(QStringLiteral("Mine"));
        settle();
        EXPECT_EQ(outputPlace(main), (OutputPlace{kRight, false, true}));

        runAction(main, "DesktopSaveAct", "mine");
        EXPECT_EQ(ReadDesktopNames(IniFile(world.settingsFile())).size(), 3u)
            << "a name differing only in case is the same desktop";
        // Closing writes the state the next start reads. The block then destroys this program, so
        // that the second one does not run beside it.
        main.close();
        EXPECT_EQ(IniFile(world.settingsFile()).ReadString("DESKTOP_LIST", "DEBUG_DESKTOP", ""),
                  "Default Debugging");
    }
    settle();
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    settle();
    EXPECT_EQ(outputPlace(main), (OutputPlace{kRight, false, true})) << "the last-exit desktop";
    EXPECT_EQ(main.DesktopNames, (Names{"Default", "Default Debugging", "Mine"}));
    main.close();
}

TEST_P(Desktops, DeletingKeepsTheListWholeAndLeavesNothingOfTheDesktop)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    settle();
    runAction(main, "DesktopSaveAct", "Mine");
    ASSERT_FALSE(sectionsOf("Mine").empty());
    ASSERT_EQ(main.DesktopNames.size(), 3u);

    // Index 2 is "Mine", the third entry. The chooser for deleting opens with the combo's entry,
    // which the check of shown relies on.
    main.DesktopCombo().setCurrentIndex(2);
    const Offered deleting = runAction(main, "DesktopDeleteAct", "Mine");
    EXPECT_EQ(deleting.caption, "Delete desktop");
    EXPECT_FALSE(deleting.editable);
    EXPECT_EQ(deleting.shown, "Mine") << "the combo's desktop";
    const IniFile settings(world.settingsFile());
    EXPECT_EQ(settings.ReadString("DESKTOP_LIST", "COUNT", ""), "2");
    EXPECT_FALSE(settings.ValueExists("DESKTOP_LIST", "DESKTOP3"));
    EXPECT_EQ(menuItems(main), (Names{"Default Debugging", "Default"}));
    EXPECT_EQ(sectionsOf("Mine"), Names{});
    EXPECT_FALSE(sectionsOf("Default").empty()) << "the others stay";

    runAction(main, "DesktopDeleteAct", std::nullopt);
    EXPECT_EQ(main.DesktopNames.size(), 2u) << "Cancel deletes nothing";
    // Even the two default desktops can be deleted, which leaves an empty list.
    runAction(main, "DesktopDeleteAct", "Default");
    runAction(main, "DesktopDeleteAct", "Default Debugging");
    // The chooser opens with nothing in it too. The empty answer is not found, so no entry is
    // chosen when OK is pressed.
    const Offered empty = runAction(main, "DesktopDeleteAct", "");
    EXPECT_EQ(empty.entries, Names{});
    // settings was made before the last deletions, so the read has to give what the file holds now
    // and not what it held then.
    EXPECT_EQ(settings.ReadString("DESKTOP_LIST", "COUNT", ""), "0");
    EXPECT_EQ(menuItems(main), Names{});

    runAction(main, "DesktopSaveAct", "Later");
    // Numbering begins at 1 again, with no gap left by the deleted desktops.
    EXPECT_EQ(settings.ReadString("DESKTOP_LIST", "DESKTOP1", ""), "Later");
    EXPECT_EQ(main.DesktopNames, Names{"Later"});
    main.close();
}

// "Set Debug" offers the debug desktop chosen, or the first listed one when it was deleted.
TEST_P(Desktops, SetDebugChoosesAListedDesktop)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    settle();
    const Offered offered = runAction(main, "DesktopSetDebugAct", "Default");
    EXPECT_EQ(offered.caption, "Select Debug Desktop");
    EXPECT_EQ(offered.shown, "Default Debugging");
    EXPECT_EQ(main.DebugDesktop, "Default");
    // A name that is not in the list cannot be offered, so the chooser shows the first entry.
    // Cancel does not put that entry in its place, and closing writes "Gone" just as it is.
    main.DebugDesktop = "Gone";
    EXPECT_EQ(runAction(main, "DesktopSetDebugAct", std::nullopt).shown, "Default");
    EXPECT_EQ(main.DebugDesktop, "Gone") << "Cancel keeps it";
    main.close();
    EXPECT_EQ(IniFile(world.settingsFile()).ReadString("DESKTOP_LIST", "DEBUG_DESKTOP", ""),
              "Gone");
}

TEST_P(Desktops, NothingLoadsWhileTheWindowClosesAndTheLoadMessageIsQueued)
{
    world.writeSettings("first-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    settle();
    TDesktops &desktops = desktopsOf(main);
    // The saved state has the Output window at the bottom, and the next line moves it to the
    // right. Any load would bring it back down, so finding it on the right proves that none took
    // place.
    desktops.SaveDesktop(std::string(kLastDesktop)); // the Output window at the bottom
    main.DockingLib().DockOnPanel(&main.OutputWindow(), DockPanel::Right, true);
    // While this flag is set LoadDesktop has no effect; it is cleared again so that the queued
    // load further down can do its work.
    main.Closing = true;
    desktops.LoadDesktop("Default");
    EXPECT_EQ(outputPlace(main).panel, kRight);
    main.Closing = false;

    desktops.PostLoadDesktop(0, 51);
    EXPECT_EQ(outputPlace(main).panel, kRight) << "queued";
    // Running the event loop delivers the queued message, and only now does the window move.
    settle();
    EXPECT_EQ(outputPlace(main), (OutputPlace{kBottom, true, true}));
    main.close();
}

// A later run whose desktops were never made: no list, a debug desktop that is not listed, no
// desktops file. The windows are placed by default, and the first desktop saved is the first
// listed.
TEST_P(Desktops, ALaterRunWithoutDesktopsPlacesByDefault)
{
    world.writeSettings("previous-run.ini");
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    settle();
    EXPECT_EQ(outputPlace(main), (OutputPlace{kBottom, true, true}));
    EXPECT_EQ(main.DesktopNames, Names{});
    EXPECT_EQ(menuItems(main), Names{});
    EXPECT_EQ(main.DebugDesktop, "My Debugging");
    if (debugger) {
        EXPECT_EQ(main.DockingLib().PanelOf(&debugger->DebugWindow()), kRight);
        // All the debug windows are pages of the debugger window, and the loop checks that each of
        // them is shown as well.
        EXPECT_EQ(debugger->DebugWindow().Pages().count(), kDebugWindowCount);
        for (int i = 0; i < kDebugWindowCount; ++i)
            EXPECT_TRUE(TDockingLib::FormVisible(&debugger->At(i))) << i;
    }
    // Saving works from an empty list, without the two default desktops being made first.
    runAction(main, "DesktopSaveAct", "Mine");
    EXPECT_EQ(ReadDesktopNames(IniFile(world.settingsFile())), Names{"Mine"});
    EXPECT_EQ(menuItems(main), Names{"Mine"});
    main.close();
}

INSTANTIATE_TEST_SUITE_P(Debuggers, Desktops, ::testing::Bool(),
                         [](const auto &info) {
                             return std::string(info.param ? "ThirteenWindows" : "NoDebugger");
                         });

// The debug windows' visibility follows "DebugVisibility-" + key; without it all are shown.
TEST_F(DesktopsTest, DebugWindowsShowAsTheDesktopSays)
{
    world.writeSettings("first-run.ini");
    auto program = start(true);
    Tfzdwmain &main = *program->MainWindow();
    TDesktops &desktops = desktopsOf(main);
    const auto shown = [&] {
        // In index order, so the result can be compared with a vector built by counting.
        std::vector<bool> visible;
        for (int i = 0; i < kDebugWindowCount; ++i)
            visible.push_back(TDockingLib::FormVisible(&debugger->At(i)));
        return visible;
    };
    // Nothing has written a visibility section for this desktop yet, so all the windows are
    // expected.
    desktops.LoadDesktop("Default Debugging");
    EXPECT_EQ(shown(), std::vector<bool>(kDebugWindowCount, true));
    EXPECT_EQ(debugger->DebugWindow().Pages().count(), kDebugWindowCount);

    IniFile file(GetDesktopsIniName());
    std::vector<bool> half;
    for (int i = 0; i < kDebugWindowCount; ++i) {
        // Only the even indexes get an entry: 0, 2 and so on up to 12, seven of the thirteen. Now
        // that the section exists, the windows without an entry count as not visible and are
        // closed.
        half.push_back(i % 2 == 0);
        if (i % 2 == 0)
            file.WriteBool("DebugVisibility-DESKTOP__NAME__Default Debugging",
                           debugger->At(i).ClassName, true);
    }
    desktops.LoadDesktop("Default Debugging");
    EXPECT_EQ(shown(), half);
    // With no stored state under this name the windows must not stay half shown as the load before
    // left them.
    desktops.LoadDesktop("Never Saved");
    EXPECT_EQ(shown(), std::vector<bool>(kDebugWindowCount, true)) << "placed by default";
    EXPECT_EQ(main.DockingLib().PanelOf(&debugger->DebugWindow()), kRight);
    EXPECT_EQ(outputPlace(main), (OutputPlace{kBottom, true, true}));
    main.close();
}

// Enable Debugger keeps the desktop in use and shows the debugging one, with the debugger
// window on the right; Disable takes the kept desktop back only while a session runs (the
// double never starts one).
TEST_F(DesktopsTest, EnableDebuggerShowsTheDebuggingDesktop)
{
    world.writeSettings("first-run.ini");
    test::writeFile(world.project + "main.sym", "Project Files:\r\n    src\\a.c\r\n");
    auto program = start(true);
    Tfzdwmain &main = *program->MainWindow();
    settle();
    ASSERT_GE(main.OpenProject(world.project + "main.pjt"), 0);
    // The debugging desktop has to be in the list, or enabling would have none to show and the
    // checks below would say nothing about it.
    ASSERT_NE(std::ranges::find(main.DesktopNames, main.DebugDesktop), main.DesktopNames.end());
    TAction &enable = main.Actions().Get("ActionDbgEnable");
    // Calls the action's handler directly, not through Execute().
    enable.OnExecute(enable);
    settle();
    EXPECT_EQ(main.DockingLib().PanelOf(&debugger->DebugWindow()), kRight);
    EXPECT_TRUE(TDockingLib::FormVisible(&debugger->DebugWindow()));
    EXPECT_NE(test::readFile(GetDesktopsIniName())
                  .find("ACTIVE_DESKTOP_1D76A8FE-A919-4800-89B0-29DF062679FF"),
              std::string::npos)
        << "the working desktop was saved";
    main.close();
}

// A desktop's toolbar layout names the user toolbar, and its ribbon page follows.
TEST_F(DesktopsTest, LoadingNamesTheUserToolbar)
{
    world.writeSettings("first-run.ini");
    auto program = start(false);
    Tfzdwmain &main = *program->MainWindow();
    // Changes the stored layout behind the running window's back, so the title checked at the end
    // can only have come from the file. The temporary IniFile is gone before the desktop is
    // loaded.
    IniFile(GetDesktopsIniName())
        .WriteString("DESKTOP__NAME__Default-TOOLBAR", "USER_NAME", "Mine");
    desktopsOf(main).LoadDesktop("Default");
    const TFrmToolBar *dialog = dynamic_cast<ToolbarSetupSeam &>(*main.Seams().Toolbar).Dialog();
    // Both pointers are checked with ASSERT because the line after them goes through the one to
    // reach the other.
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->UserToolbar(), nullptr);
    EXPECT_EQ(dialog->UserToolbar()->windowTitle(), "Mine");
    main.close();
}

// A desktops file that cannot be written is said, and the name is not listed without it.
TEST_F(DesktopsTest, SavingIntoAFileThatCannotBeWrittenSaysSo)
{
    world.writeSettings("first-run.ini");
    auto program = start(false);
    Tfzdwmain &main = *program->MainWindow();
    removeDesktopsFile();
    // A folder with the file's name cannot be opened for writing, whatever the user's rights. The
    // real file has to go first, as its name is needed.
    std::filesystem::create_directory(GetDesktopsIniName());
    // The expected error is announced before the action that causes it; verify() then checks that
    // it was really shown.
    answers.expectError("desktops.ini");
    runAction(main, "DesktopSaveAct", "Mine");
    answers.verify();
    EXPECT_EQ(main.DesktopNames, (Names{"Default", "Default Debugging"}));
    // Closing saves a desktop as well, so the folder is removed first; only one error was
    // announced.
    std::filesystem::remove(GetDesktopsIniName());
    main.close();
}

// A registered tool-panel tab gives its panels to every desktop saved and gets them back.
TEST_F(DesktopsTest, ToolPanelTabsKeepTheirPanelsPerDesktop)
{
    struct FakeTab final : ToolPanelTab {
        std::vector<ToolPanelState> PanelStates() const override { return panels; }
        void ApplyPanelStates(const std::vector<ToolPanelState> &states) override
        {
            // Each call is recorded, so the test can count the calls as well as look at the
            // states.
            applied.push_back(states);
        }
        // Named apart from the navigator's panels, which register too.
        std::vector<ToolPanelState> panels{{"Tool A", 200, true, false, true, 0},
                                           {"Tool B", 150, true, false, false, 1}};
        std::vector<std::vector<ToolPanelState>> applied;
    };
    FakeTab tab; // outlives the window that keeps it
    world.writeSettings("first-run.ini");
    auto program = start(false);
    Tfzdwmain &main = *program->MainWindow();
    TDesktops &desktops = desktopsOf(main);
    desktops.AddToolPanelTab(tab);
    runAction(main, "DesktopSaveAct", "Mine");
    // A copy of the states as they were saved. The next two lines change the tab, so it would be
    // noticed if loading handed back the present states.
    const auto saved = tab.panels;
    tab.panels[0].width = 90;
    tab.panels[1].visible = true;
    desktops.LoadDesktop("Mine");
    // Exactly one call: neither registering the tab nor saving the desktop applied any states.
    ASSERT_EQ(tab.applied.size(), 1u);
    EXPECT_EQ(tab.applied[0], saved);
    // The panels are kept in the settings file and not in the desktops file, so deleting a desktop
    // has to tidy up there as well.
    EXPECT_TRUE(IniFile(world.settingsFile()).SectionExists(ToolPanelSection("Mine")));

    main.DesktopCombo().setCurrentIndex(2);
    runAction(main, "DesktopDeleteAct", "Mine");
    EXPECT_FALSE(IniFile(world.settingsFile()).SectionExists(ToolPanelSection("Mine")));
    main.close();
}

// The navigator's panels as they are on screen: the tabs of the left side in their order, and
// each panel's floating, closed and showing state and width.
struct NavigatorPanels {
    // Must stay the first member: the references below are initialised by panel(), which searches
    // this window.
    QMainWindow &window;
    QDockWidget &files = panel("FilesPanel");
    QDockWidget &projects = panel("ProjectsPanel");
    QDockWidget &identifiers = panel("IdentifiersPanel");

    QDockWidget &panel(const char *name) const
    {
        auto *found = window.findChild<QDockWidget *>(QLatin1String(name));
        // The result is a reference and cannot stand for a missing panel, so a wrong name throws,
        // and GoogleTest reports that as a failure.
        if (!found)
            throw std::logic_error(std::string("no panel ") + name);
        return *found;
    }
    Names tabs() const
    {
        QApplication::processEvents();
        Names titles;
        // The tab bars QMainWindow makes for docked panels are its direct children. The
        // restriction keeps out bars that lie deeper, such as those of page controls.
        for (const QTabBar *bar : window.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly)) {
            // Asks whether the bar is hidden within the window, which does not depend on the
            // window itself being shown.
            if (!bar->isVisibleTo(&window))
                continue;
            for (int tab = 0; tab < bar->count(); ++tab)
                titles.push_back(bar->tabText(tab).toStdString());
        }
        return titles;
    }
    // "docked"/"floating", "closed"/"showing"/"behind", and the width of a shown panel.
    static std::string state(const QDockWidget &panel)
    {
        QApplication::processEvents();
        std::string text = panel.isFloating() ? "floating" : "docked";
        // The action stays checked for a panel that is only covered by another tab, so it tells
        // closed from covered. A covered panel has an empty visible region, and its width is left
        // out because it is not on screen.
        if (!panel.toggleViewAction()->isChecked())
            return text + ", closed";
        if (panel.visibleRegion().isEmpty())
            return text + ", behind";
        return text + ", showing " + std::to_string(panel.width());
    }
    std::vector<std::string> states() const
    {
        return {state(files), state(projects), state(identifiers)};
    }
};

// A desktop keeps the navigator's panels: saved, changed and loaded again, they come back as
// they were; a desktop kept without them leaves the panels as they are.
TEST_F(DesktopsTest, NavigatorPanelsComeBackWithTheirDesktop)
{
    world.writeSettings("first-run.ini");
    auto program = start(false);
    Tfzdwmain &main = *program->MainWindow();
    // A fixed size gives each case the same room, enough for the widest panel asked for below.
    main.resize(1200, 800);
    NavigatorPanels panels{main};
    TDesktops &desktops = desktopsOf(main);
    // Brings back one known arrangement: all three docked and shown as tabs in the order Files,
    // Projects, Identifiers, with Files in front and 200 asked for as the width. Floating is
    // undone first, because a floating panel is not among the tabs.
    const auto reset = [&] {
        for (QDockWidget *each : {&panels.files, &panels.projects, &panels.identifiers}) {
            each->setFloating(false);
            each->show();
        }
        main.tabifyDockWidget(&panels.files, &panels.projects);
        main.tabifyDockWidget(&panels.projects, &panels.identifiers);
        panels.files.raise();
        main.resizeDocks({&panels.files}, {200}, Qt::Horizontal);
    };
    struct Case {
        const char *desktop;
        std::function<void()> arrange;
    };
    // Each case changes something else: closed, floating, the width or the order of the tabs. In
    // the last one Files moves behind Identifiers.
    const Case cases[] = {
        {"Projects closed",
         [&] {
             panels.projects.hide();
             panels.identifiers.raise();
         }},
        {"Projects floating",
         [&] {
             panels.projects.setFloating(true);
             panels.projects.resize(333, 250);
         }},
        {"Projects wider",
         [&] {
             panels.projects.raise();
             main.resizeDocks({&panels.projects}, {310}, Qt::Horizontal);
         }},
        {"Files last", [&] { main.tabifyDockWidget(&panels.identifiers, &panels.files); }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.desktop);
        reset();
        each.arrange();
        // The expected values are read from the screen after arranging and not written down, since
        // the layout may give a panel a width other than the one asked for.
        const auto tabs = panels.tabs();
        const auto states = panels.states();
        desktops.SaveDesktop(each.desktop);
        reset();
        // The reset has to have changed something, or the comparison after loading would pass even
        // if nothing had been loaded.
        ASSERT_TRUE(panels.states() != states || panels.tabs() != tabs);
        desktops.LoadDesktop(each.desktop);
        EXPECT_EQ(panels.tabs(), tabs);
        EXPECT_EQ(panels.states(), states);
    }

    // Kept before the panels were: nothing of them to load.
    reset();
    desktops.SaveDesktop("Older");
    // Leaves the desktop itself in place and takes away only its panel section.
    IniFile(world.settingsFile()).EraseSection(ToolPanelSection("Older"));
    // Index 1 is the floating case. It differs from the arrangement in which "Older" was saved, so
    // a load that touched the panels would show.
    cases[1].arrange();
    const auto states = panels.states();
    desktops.LoadDesktop("Older");
    EXPECT_EQ(panels.states(), states);
    main.close();
}

// "Save" offers the combo's name in an editable field, selected: typing a new name replaces
// it rather than adding to it.
TEST(SelectDesktopDialog, TheOfferedNameIsSelectedSoTypingReplacesIt)
{
    test::testApplication();
    const std::vector<std::string> names = {"Default", "Default Debugging"};
    TFrmSelDesktop dialog(names, true, -1, std::string("Default"),
                          std::string("Enter Desktop Name"), nullptr);
    dialog.show();
    QLineEdit *edit = dialog.Combo().lineEdit();
    // lineEdit() is null for a combo that is not editable, so this also checks that the dialog
    // made it editable.
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText().toStdString(), "Default");
    // The keys go to the edit field as if typed. Without the selection they would be added to the
    // name, as in "DefaultMine".
    QTest::keyClicks(edit, "Mine");
    EXPECT_EQ(dialog.Choice(), "Mine");
}

} // namespace
} // namespace qvx
