// User tools in the IDE: the main window built with the IDE's own build services runs the start
// tool when it is created, shows a Tools-menu tool in place of "Tool1", runs it with the
// project's names, and runs the before- and after-build tools around a Build All.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/engine/zdwdll.h"
#include "ide/build/core/zdwprgm.h"
#include "ide/shell/programblock.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "tests/ide/shell/compile/stagedexample.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Configures four user tools that all run a small argument logger, starts the IDE and reads the
// logger's file to see which tools ran and with what arguments. The constructor stages the example
// and logger and writes the settings before start(), because the start tool runs while the main
// window is being created. Tools run as separate programs, so the tests wait for their output
// through logged().
class UserToolsInTheIde : public ::testing::Test {
protected:
    UserToolsInTheIde()
    {
        test::testApplication();
        example = test::stageEngineDatabaseAndExample(world.install);
        logger = world.install + "tools/argv-logger";
        fs::create_directories(world.install + "tools");
        fs::copy_file(std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger", logger);

        world.writeSettings("first-run.ini");
        // Opened after writeSettings, so the tools are added to the settings that it put there.
        IniFile settings(world.settingsFile());
        // Each tool takes three numbered keys; tool 2 writes title2, type2 and command2. The
        // command is stored in its encoded form.
        const auto tool = [&](int n, const char *title, int usage, const std::string &command) {
            const std::string number = std::to_string(n);
            settings.WriteString("usertools", "title" + number, title);
            settings.WriteInteger("usertools", "type" + number, usage);
            settings.WriteString("usertools", "command" + number, EncodeToolCommand(command));
        };
        // The expected log shows what the marks become: %H the hex file's path, %D the device and
        // %O the project's folder. The quotes keep a path containing blanks as one argument.
        tool(1, "Log", kUsageToolsMenu, "\"" + logger + "\" \"%H\" %D \"%O\"");
        tool(2, "Start", kUsageIdeStart, logger + " start");
        tool(3, "Before", kUsageBeforeBuild, logger + " before");
        tool(4, "After", kUsageAfterBuild, logger + " after");
    }
    ~UserToolsInTheIde() override { engineBinding().unload(); }

    std::unique_ptr<ZdwProgram> start()
    {
        ProgramOptions options;
        options.StartFolder = world.folderA;
        options.HeadlessRule = false;
        auto program = std::make_unique<ZdwProgram>(std::vector<std::string>{example + "main.pjt"},
                                                    std::move(options));
        EXPECT_TRUE(program->Start());
        return program;
    }

    // The logger's lines once it has written count of them.
    std::vector<std::string> logged(std::size_t count) const
    {
        std::vector<std::string> lines;
        // Reads the file again on each try, so the list is cleared first. Only text ending in a
        // newline counts: "before\naf" gives one line, not two. With a count of 0 the wait is just
        // for the file to exist. If the wait gives up, the lines found so far are returned and the
        // caller's comparison fails.
        test::pumpUntil([&] {
            lines.clear();
            if (!fs::exists(world.argvLog))
                return false;
            const std::string text = test::readFile(world.argvLog);
            for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
                 at = end + 1)
                lines.push_back(text.substr(at, end - at));
            return lines.size() >= count;
        });
        return lines;
    }

    test::ShellWorld world;
    std::string example;
    std::string logger;
    test::ScopedEnv engineLog{"QVX_ENGINE_LOG", (world.folderA + "engine.log").c_str()};
    ManualClock clock;
    ScopedProcessClock scopedClock{clock};
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
};

TEST_F(UserToolsInTheIde, ToolsRunAtStartFromTheMenuAndAroundABuild)
{
    auto program = start();
    Tfzdwmain &main = *program->MainWindow();
    ASSERT_EQ(main.Project().ProjectName, "main");
    // Waits for the log file and expects it to be empty: the start tool ran, but the word "start"
    // in its command was not passed on.
    EXPECT_TRUE(logged(0).empty());
    EXPECT_TRUE(fs::exists(world.argvLog)) << "the start tool ran, with no parameters";

    TAction &tool1 = main.Actions().Get("tool1");
    EXPECT_TRUE(tool1.Visible());
    EXPECT_EQ(tool1.Caption(), "Log");
    // Refreshes the action's state before Enabled is read.
    tool1.Update();
    EXPECT_TRUE(tool1.Enabled());
    // Tool 2 is configured but not for the menu, and the higher numbers are not configured at all;
    // neither kind may show.
    for (const char *hidden : {"tool2", "tool5", "tool6", "tool16", "Tool20"})
        EXPECT_FALSE(main.Actions().GetNamed(hidden).Visible()) << hidden;

    ASSERT_TRUE(main.Actions().Get("BuildAllAct").Execute());
    ASSERT_TRUE(fs::exists(example + "main.hex"));
    std::vector<std::string> around = logged(2);
    // Sorted so that the comparison does not depend on the order in which the two tools wrote
    // their lines.
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (std::vector<std::string>{"after", "before"}));

    // Removes the build tools' lines, so the three awaited next can only come from the menu tool.
    fs::remove(world.argvLog);
    ASSERT_TRUE(tool1.Execute());
    EXPECT_EQ(logged(3), (std::vector<std::string>{example + "main.hex", "PIC16F877A", example}));
    main.close();
    answers.verify();
}

} // namespace
} // namespace qvx
