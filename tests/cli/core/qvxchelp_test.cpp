// qvxc's help variant over the help access: the help file chosen by name, the command-line
// topic, and what happens without the help folder.
#include "cli/core/qvxchelp.h"

#include <gtest/gtest.h>

#include "common/zdwhelp.h"
#include "platform/shellopen.h"
#include "tests/common/help/helptree.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Opens help topics against a scratch install folder and records what would be launched or
// reported instead of starting a browser or showing a message. SetUp points the process-wide
// launcher and help reporter at members of the fixture, and TearDown takes them out again before
// those members are destroyed. One test has the help page in place and expects a single launch,
// the other selects a help that has no folder and expects reports only.
class QvxcHelp : public test::ScratchTest {
protected:
    void SetUp() override
    {
        install = test::installWithHelp(scratch.dir());
        setShellLauncher(&launcher);
        SetHelpReporter([this](std::string_view text) { reports.emplace_back(text); });
    }
    void TearDown() override
    {
        SetHelpReporter(nullptr);
        setShellLauncher(nullptr);
        SetInstallDirForTesting("");
    }

    std::string install;
    RecordingLauncher launcher;
    std::vector<std::string> reports;
};

TEST_F(QvxcHelp, CommandLineHelpOpensItsTopicInTheQvxcHelp)
{
    test::writeFile(install + "help/qvxc/Invoking_the_Command_Line_Compiler.htm", "");
    ShowCommandLineHelp();
    EXPECT_TRUE(HtmlHelpMode());
    // Shows the first help report when nothing was launched, as that is the likely reason; the
    // list may be empty, hence the test before front().
    ASSERT_EQ(launcher.requests.size(), 1u) << (reports.empty() ? "" : reports.front());
    // install is joined to the relative path without a separator, so it has to end with a slash.
    EXPECT_EQ(launcher.requests.front().arguments,
              std::vector<std::string>{"file://" + install +
                                       "help/qvxc/Invoking_the_Command_Line_Compiler.htm"});
}

TEST_F(QvxcHelp, WithoutTheHelpFolderHelpIsNotAvailable)
{
    SelectHelpFile("nothere");
    EXPECT_FALSE(HtmlHelpMode());
    ShowHelpTopicPage("Invoking_the_Command_Line_Compiler");
    ShowMessageHelpAnchor(1117);
    EXPECT_TRUE(launcher.requests.empty());
    // Both calls, by page name and by message number, report for themselves, so the second is not
    // silenced by the first. The ASSERT also protects the access to reports[0].
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].starts_with("Help is not available: ")) << reports[0];
}

} // namespace
} // namespace qvx
