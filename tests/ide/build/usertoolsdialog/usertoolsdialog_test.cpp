// The "User Defined Tools" dialog entered as a person would, and the tool actions it maps
// onto: captions, icons and the wait for the command-line front end's setup.
#include "ide/build/zdwprgm.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/shell/zdwactiontable.h"
#include "platform/inifile.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/actionbinding.h"
#include "ui/core/helphandler.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Program that the tests use in place of real tools. With QVX_ARGV_LOG set, the arguments of a run
// can be read back from that file, as the MPLAB setup test does.
const std::string kLogger = std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger";

// Gives each test an install directory of its own under the scratch directory, with one real
// program in its tools folder. The member order matters: members are built from top to bottom and
// destroyed in reverse, so actions and window exist before binding, and host before tools, which
// keep working with them.
class UserToolsDialogTest : public test::ScratchTest {
protected:
    UserToolsDialogTest()
    {
        // The trailing slash is needed because paths below are joined by plain concatenation:
        // install + "tools/argv-logger".
        install = scratch.dir() + "install/";
        fs::create_directories(install + "tools");
        logger = install + "tools/argv-logger";
        fs::copy_file(kLogger, logger);
        // Set before the settings path is asked for and before a test calls GetQvxcDir(), so that
        // both calls come after the redirection.
        SetInstallDirForTesting(install);
        settings = GetIniFileName();
        actions.AddAll(MainActionTable().data(), MainActionTable().size());
        host.Attach(binding);
    }
    // The override is set through a free function and outlives the fixture object, so it is taken
    // back here for the next test.
    ~UserToolsDialogTest() override { SetInstallDirForTesting(""); }

    QApplication &application = test::testApplication(); // before the first widget
    std::string install;
    std::string logger;
    std::string settings;
    test::ScopedEnv logEnv{"QVX_ARGV_LOG", (scratch.dir() + "argv.log").c_str()};
    // A failure in the scripted dialogs becomes a non-fatal test failure, so the test body still
    // runs to its end and shows its other results.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    QWidget window;
    TActionList actions;
    ActionListBinding binding{actions, window};
    ActionToolHost host;
    UserTools tools{host};
};

TEST_F(UserToolsDialogTest, ToolEnteredAndAppliedIsStoredAndMapped)
{
    // Slot 1 starts with an empty title, so the name, type and command checked later must come
    // from the dialog.
    test::writeFile(settings, "[usertools]\ntitle1=\n");
    tools.LoadUserTools();
    IniFile(settings).WriteString("debugger1", "name", "Old"); // written by an older version

    // Help requests are collected as context numbers here, which lets the test check which topic
    // the help button asks for.
    std::vector<int> asked;
    const ScopedHelpHandler help([&](int context) { asked.push_back(context); });
    Tfzdwprgm dialog(tools);
    dialog.show();
    QTableWidget &grid = *dialog.Grid();
    grid.setCurrentCell(0, Tfzdwprgm::kNameColumn);
    EXPECT_FALSE(dialog.BrowseButton()->isVisible()) << "Browse... serves the Command column";
    grid.item(0, Tfzdwprgm::kNameColumn)->setText("Log");
    dialog.UsageBox(0)->setCurrentIndex(kUsageToolsMenu);
    grid.setCurrentCell(0, Tfzdwprgm::kCommandColumn);
    ASSERT_TRUE(dialog.BrowseButton()->isVisible());
    // The answer has to be scripted before the click: mouseClick delivers press and release before
    // it returns, so the file dialog is asked for inside that call.
    answers.expectOpenFile("", std::vector<std::string>{logger});
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    QTableWidgetItem &command = *grid.item(0, Tfzdwprgm::kCommandColumn);
    EXPECT_EQ(command.text().toStdString(), "\"" + logger + "\"");
    // Browse has put the path in quotes; the parameters are appended to it as a person would type
    // them, two of them quoted and %D bare.
    command.setText(command.text() + " \"%H\" %D \"%O\"");

    QToolButton *helpButton = dialog.findChild<QToolButton *>();
    ASSERT_NE(helpButton, nullptr);
    QTest::mouseClick(helpButton, Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<int>{kUserToolsHelpContext});

    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const IniFile stored(settings);
    EXPECT_EQ(stored.ReadString("usertools", "title1", ""), "Log");
    EXPECT_EQ(stored.ReadString("usertools", "type1", ""), "1");
    // Each double quote of the command is stored as an opening brace. The cell text "<logger>"
    // "%H" %D "%O" thus becomes {<logger>{ {%H{ %D {%O{ in the settings file, and %D, which had no
    // quotes, stays as it is.
    EXPECT_EQ(stored.ReadString("usertools", "command1", ""),
              "{" + logger + "{ {%H{ %D {%O{");
    EXPECT_FALSE(stored.SectionExists("debugger1")) << "Apply erases the older sections";

    // A second UserTools object reads the file again, so the slot, caption and icon checks rest on
    // what Apply stored and not on what the first object still holds in memory.
    UserTools fresh(host);
    fresh.LoadUserTools();
    EXPECT_EQ(fresh.SlotEntry(1), 1);
    EXPECT_TRUE(fresh.IsToolSlotBound(1));
    TAction &tool1 = actions.Get("tool1");
    EXPECT_TRUE(tool1.Visible());
    EXPECT_EQ(tool1.Caption(), "Log");
    EXPECT_FALSE(binding.qaction(tool1)->icon().isNull());
    EXPECT_EQ(binding.qaction(tool1)->text().toStdString(), "Log");
    answers.verify();
}

TEST_F(UserToolsDialogTest, CancelChangesNothing)
{
    test::writeFile(settings, "[usertools]\ntitle1=Keep\ntype1=1\ncommand1=/t/keep\n");
    tools.LoadUserTools();
    Tfzdwprgm dialog(tools);
    // Grid rows count from 0 and tools from 1, so row 0 is tool 1. Reading it before the edit
    // shows that the dialog was filled from the loaded tools.
    EXPECT_EQ(dialog.Row(0).Title, "Keep");
    dialog.Grid()->item(0, Tfzdwprgm::kNameColumn)->setText("Changed");
    dialog.reject();
    // Both copies are checked, the tool list in memory and the settings file, since a cancelled
    // edit could leak into either one.
    EXPECT_EQ(tools.Tool(1).Title, "Keep");
    EXPECT_EQ(IniFile(settings).ReadString("usertools", "title1", ""), "Keep");
}

TEST_F(UserToolsDialogTest, MplabSetupIsStartedAndWaitedFor)
{
    // The logger is placed where the command-line front end is looked for and under its name, so
    // starting the setup runs the logger.
    fs::copy_file(kLogger, GetQvxcDir() + "qvxc");
    // The delay makes the wait measurable: if RunTool returned without waiting for the setup, far
    // less than 300 ms would pass.
    const test::ScopedEnv sleep("QVX_ARGV_SLEEP_MS", "300");
    const test::ScopedEnv registry("QVX_REGISTRY", (scratch.dir() + "registry.ini").c_str());
    const std::string project = scratch.dir() + "p/";
    fs::create_directories(project);
    window.show();

    const auto before = std::chrono::steady_clock::now();
    tools.RunTool("MPLAB", "\"" + logger + "\"", "", project, "", project + "main");
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300))
        << "the setup is waited for";
    EXPECT_EQ(test::readFile(scratch.dir() + "argv.log"), "+SETUP\n");
    // The window must take input again once RunTool has returned, whatever was done to it during
    // the wait.
    EXPECT_TRUE(window.isEnabled());
}

// No qvxc is copied into the install directory here, so the setup cannot start. The second
// expected error comes from the tool itself, whose path does not exist either, and it proves that
// RunTool went on after the first error.
TEST_F(UserToolsDialogTest, SetupThatCannotStartIsReportedAndTheToolGoesOn)
{
    const test::ScopedEnv registry("QVX_REGISTRY", (scratch.dir() + "registry.ini").c_str());
    const std::string project = scratch.dir() + "p/";
    fs::create_directories(project);
    answers.expectError("Cannot start " + GetQvxcDir() + "qvxc");
    answers.expectError("Cannot find program: /no/such/mplab");
    tools.RunTool("MPLAB", "/no/such/mplab", "", project, "", project + "main");
    answers.verify();
}

} // namespace
} // namespace qvx
