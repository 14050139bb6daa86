// Help pages chosen by message number and topic, over a small help tree in a temporary install.
#include "common/zdwhelp.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "platform/shellopen.h"
#include "tests/common/help/helptree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

class Help : public test::ScratchTest {
protected:
    // The one URL opened since the last call, or a failure naming what happened instead.
    std::string opened()
    {
        // If nothing was opened, the failure shows what help reported instead, if it reported
        // anything.
        EXPECT_EQ(launcher.requests.size(), 1u) << (reports.empty() ? "" : reports.front());
        if (launcher.requests.empty())
            return {};
        const RecordingLauncher::Request request = launcher.requests.front();
        // Cleared so that a test can call opened() once after each request and still find just
        // one.
        launcher.requests.clear();
        EXPECT_EQ(request.program, "xdg-open");
        EXPECT_EQ(request.arguments.size(), 1u);
        return request.arguments.empty() ? std::string() : request.arguments.front();
    }
    std::string url(const std::string &belowHelp) const { return "file://" + install + "help/" + belowHelp; }

    // The order matters: the help tree is copied first, the recorder is then set up with its
    // folder, and the two references bind to members of the recorder.
    std::string install = test::installWithHelp(scratch.dir() + "install/");
    test::RecordedHelp help{install};
    RecordingLauncher &launcher = help.launcher;
    std::vector<std::string> &reports = help.reports;
};

struct MessagePage {
    const char *name;
    std::uint16_t number;
    const char *expected; // below the help folder
};

// Numbers below 20000 belong to the first file, the others to the second. The last three digits
// choose the page: below 200 the errors, from 200 on the warnings, so 19999 gives 999 and the
// compiler's warnings. An anchor is added only where the help has a map entry for the number, as
// for 1012 but not for 1013.
const MessagePage kMessagePages[] = {
    {"CompilerErrorWithAnchor", 1012, "qvxc/Error_Messages/Errors.htm#E12"},
    {"CompilerWarning", 1250, "qvxc/Warnings/Warnings.htm#W250"},
    {"ErrorWithoutMapEntryHasNoAnchor", 1013, "qvxc/Error_Messages/Errors.htm"},
    {"BoundaryTwoHundredIsWarning", 1200, "qvxc/Warnings/Warnings.htm"},
    {"BoundaryOneNinetyNineIsError", 1199, "qvxc/Error_Messages/Errors.htm"},
    {"JustBelowThresholdIsCompiler", 19999, "qvxc/Warnings/Warnings.htm"},
    {"IdeDialogAboveOneNinetyNine", 20505, "zdw/Warnings/Warnings.htm#D505"},
    {"IdeError", 20150, "zdw/Error_Messages/Errors.htm#D150"},
    {"ThresholdItselfIsIde", 20000, "zdw/Error_Messages/Errors.htm"},
};

class MessageHelp : public Help, public ::testing::WithParamInterface<MessagePage> {};

TEST_P(MessageHelp, OpensThePageOfItsFileAtTheMappedAnchor)
{
    ShowMessageHelp(GetParam().number);
    EXPECT_EQ(opened(), url(GetParam().expected));
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, MessageHelp, ::testing::ValuesIn(kMessagePages),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Help, AfterSetHelpFileEveryNumberGoesToTheFirstFile)
{
    // With a single file there is no threshold: 20505 leaves 505 and goes to the first file's
    // warnings, 21012 leaves 12 and goes to its errors. The latter gets no anchor although 1012
    // has one, so the digits alone do not decide it.
    SetHelpFile("qvxc");
    ShowMessageHelp(20505);
    EXPECT_EQ(opened(), url("qvxc/Warnings/Warnings.htm"));
    ShowMessageHelp(65535);
    EXPECT_EQ(opened(), url("qvxc/Warnings/Warnings.htm"));
    ShowMessageHelp(21012);
    EXPECT_EQ(opened(), url("qvxc/Error_Messages/Errors.htm"));
}

TEST_F(Help, TopicSharpBecomesUnderscore)
{
    // A '#' in a URL starts the anchor, so it cannot stand in a page name.
    ShowHelpTopic("#USE_DELAY", false);
    EXPECT_EQ(opened(), url("qvxc/_USE_DELAY.htm"));
}

TEST_F(Help, ContentsAndIndexOpenTheirPages)
{
    // The flag chooses the file, false for the first and true for the second; the index takes no
    // flag and opens the first file's keywords.
    ShowHelpContents(false);
    EXPECT_EQ(opened(), url("qvxc/index.htm"));
    ShowHelpContents(true);
    EXPECT_EQ(opened(), url("zdw/index.htm"));
    ShowHelpIndex();
    EXPECT_EQ(opened(), url("qvxc/keywords.htm"));
}

TEST_F(Help, CompilerVariantFolderIsChosenByName)
{
    std::filesystem::create_directories(install + "help/qvxczkr/Error_Messages");
    // Only the page is copied, so message 1012 opens without the anchor it has in the qvxc folder.
    std::filesystem::copy_file(install + "help/qvxc/Error_Messages/Errors.htm",
                               install + "help/qvxczkr/Error_Messages/Errors.htm");
    SetHelpFiles("qvxczkr", 20000, "zdw");
    ShowMessageHelp(1012);
    EXPECT_EQ(opened(), url("qvxczkr/Error_Messages/Errors.htm"));
    EXPECT_EQ(HelpFileFolder(false), install + "help/qvxczkr/");
    EXPECT_EQ(HelpFileFolder(true), install + "help/zdw/");
}

struct Unavailable {
    const char *name;
    // A function, since some rows have to change the help files before they ask for a page.
    std::function<void()> request;
    const char *page; // the path reported, below the help folder
};

const Unavailable kUnavailable[] = {
    {"MissingTopicPage", [] { ShowHelpTopic("NoSuchTopic", false); }, "qvxc/NoSuchTopic.htm"},
    {"MissingIndexOfSecondFile", [] { ShowHelpContents(true); }, "zdw/index.htm"},
    {"SecondFileHasNoKeywords", [] { SetHelpFiles("zdw", 20000, "qvxc"); ShowHelpIndex(); },
     "zdw/keywords.htm"},
    {"MissingHelpFolder", [] { SetHelpFiles("gone", 20000, "zdw"); ShowMessageHelp(1012); },
     "gone/Error_Messages/Errors.htm"},
};

class HelpNotAvailable : public Help, public ::testing::WithParamInterface<Unavailable> {};

TEST_P(HelpNotAvailable, OpensNothingAndSaysWhichPage)
{
    // Done for every row, though only the request for the second file's contents depends on it.
    std::filesystem::remove(install + "help/zdw/index.htm");
    GetParam().request();
    EXPECT_TRUE(launcher.requests.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), "Help is not available: " + install + "help/" + GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpNotAvailable, ::testing::ValuesIn(kUnavailable),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Help, TopicCannotLeadOutOfTheHelpFolder)
{
    std::ofstream(install + "secret.htm") << "x";
    // Both pages exist, so a path that climbed out would open the outer page and show up as a
    // wrong URL, not as a missing page.
    std::ofstream(install + "help/qvxc/secret.htm") << "inside";
    // From help/qvxc this path leads to the secret.htm in the install folder; only its last part
    // is used.
    ShowHelpTopic("../../secret", false);
    EXPECT_EQ(opened(), url("qvxc/secret.htm"));
}

TEST_F(Help, PathIsWrittenAsAUrl)
{
    // Also makes the new folder the install folder, replacing the one the fixture set.
    test::installWithHelp(scratch.dir() + "my install/");
    SetHelpFiles("qvxc", 20000, "zdw");
    ShowMessageHelp(1012);
    // The blank is written as %20, while the slashes and the '#' before the anchor stay as they
    // are.
    EXPECT_EQ(opened(), "file://" + scratch.dir() + "my%20install/help/qvxc/Error_Messages/Errors.htm#E12");
}

TEST_F(Help, LauncherFailureIsReported)
{
    launcher.failure = "xdg-open: not found";
    ShowMessageHelp(1012);
    // The launcher's own message is passed on unchanged, without the words used for a missing
    // page.
    EXPECT_EQ(reports, std::vector<std::string>{"xdg-open: not found"});
}

TEST_F(Help, WithoutAReporterTheMessageGoesToStandardError)
{
    SetHelpReporter(nullptr);
    ::testing::internal::CaptureStderr();
    ShowHelpTopic("Missing", true);
    // Standard error gets a line end after the message; a reporter gets the text without one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Help is not available: " + install + "help/zdw/Missing.htm\n");
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(Help, LoadAnswersWhetherHelpCanBeShown)
{
    EXPECT_TRUE(LoadHtmlHelp());
    std::filesystem::remove_all(install + "help");
    // The answer follows the help folder as it is now, not the earlier success.
    EXPECT_FALSE(LoadHtmlHelp());
    FreeHtmlHelp();
}

TEST_F(Help, SetHelpFileKeepsTheSecondFile)
{
    SetHelpFile("qvxc");
    EXPECT_EQ(HelpFileFolder(false), install + "help/qvxc/");
    // SetHelpFile replaces the first file only, so the second is still the one the recorder set.
    EXPECT_EQ(HelpFileFolder(true), install + "help/zdw/");
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

TEST_F(Help, MessageAnchorIsTheNumberItselfInTheFirstFile)
{
    // Here the anchor is made from the last three digits without a map: 1200 gives W200, although
    // ShowMessageHelp opens the same page without an anchor. The letter follows the page, E for
    // errors and W for warnings, and 20404 goes to the first file too.
    const struct {
        std::uint16_t number;
        const char *expected;
    } rows[] = {
        {20404, "qvxc/Warnings/Warnings.htm#W404"},
        {1117, "qvxc/Error_Messages/Errors.htm#E117"},
        {1200, "qvxc/Warnings/Warnings.htm#W200"},
        {1199, "qvxc/Error_Messages/Errors.htm#E199"},
        {5, "qvxc/Error_Messages/Errors.htm#E5"},
    };
    // Leaves the first file without a threshold, as the row for 20404 needs.
    SetHelpFile("qvxc");
    for (const auto &row : rows) {
        ShowMessageHelpAnchor(row.number);
        EXPECT_EQ(opened(), url(row.expected)) << row.number;
    }
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace qvx
