/*
 * Checks which program and arguments shellOpen and the mail functions would launch, and how they
 * pass failures back. The fixture installs a RecordingLauncher that notes each request, so these
 * tests open no viewer or mail program. Two tests at the end work without the fixture: one has a
 * DesktopLauncher run a real shell, the other looks at the launcher in use by default.
 */
#include "platform/shellopen.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

class ShellOpen : public ::testing::Test {
protected:
    ShellOpen() { setShellLauncher(&launcher); }
    // Null brings back the default launcher. Without this the global setting would point to a
    // destroyed member, and the last test would not find a DesktopLauncher.
    ~ShellOpen() override { setShellLauncher(nullptr); }

    const RecordingLauncher::Request &only() const
    {
        EXPECT_EQ(launcher.requests.size(), 1u);
        return launcher.requests.front();
    }

    RecordingLauncher launcher;
};

TEST_F(ShellOpen, FilesAndUrlsGoToTheOpener)
{
    ASSERT_TRUE(shellOpen("/home/u/data sheets/PIC16F84.pdf"));
    ASSERT_TRUE(shellOpen("http://www.example.com/data.shtml"));
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0].program, "xdg-open");
    EXPECT_EQ(launcher.requests[0].arguments,
              std::vector<std::string>{"/home/u/data sheets/PIC16F84.pdf"});
    EXPECT_EQ(launcher.requests[1].arguments,
              std::vector<std::string>{"http://www.example.com/data.shtml"});
}

TEST_F(ShellOpen, FileNameLikeAnOptionStaysAFile)
{
    ASSERT_TRUE(shellOpen("--help"));
    // The "./" in front keeps xdg-open from reading the name as one of its own options.
    EXPECT_EQ(only().arguments, std::vector<std::string>{"./--help"});
}

TEST_F(ShellOpen, MailtoGoesToTheMailProgram)
{
    // The scheme is recognised without regard to case, and the address is passed on unchanged.
    ASSERT_TRUE(shellOpen("MAILTO:support@example.com"));
    EXPECT_EQ(only().program, "xdg-email");
    EXPECT_EQ(only().arguments, std::vector<std::string>{"MAILTO:support@example.com"});
}

TEST_F(ShellOpen, MailCarriesSubjectBodyAndAttachments)
{
    MailMessage message;
    message.recipients = {"support@example.com"};
    message.subject = "{*}";
    message.body = "Request for trouble report status";
    message.attachments = {"/opt/qvx/attachment.zip"};
    ASSERT_TRUE(shellMail(message));
    EXPECT_EQ(only().program, "xdg-email");
    // Options come first and recipients last. Each text is one argument of its own, so the blanks
    // in the body need no quoting.
    const std::vector<std::string> expected = {
        "--subject", "{*}", "--body", "Request for trouble report status",
        "--attach", "/opt/qvx/attachment.zip", "support@example.com"};
    EXPECT_EQ(only().arguments, expected);
}

TEST_F(ShellOpen, LauncherFailureComesBack)
{
    launcher.failure = "xdg-open: No such file or directory";
    const auto opened = shellOpen("/x.pdf");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().text(), "xdg-open: No such file or directory");
}

TEST_F(ShellOpen, MailAndWaitReportsTheMailProgramsEnd)
{
    MailMessage message;
    message.recipients = {"support@example.com"};
    message.subject = "{*}";
    int polls = 0;
    ASSERT_TRUE(shellMailAndWait(message, [&] { ++polls; }));
    EXPECT_TRUE(only().waited);
    EXPECT_EQ(only().program, "xdg-email");
    // The message has no body and no attachments, so their options are left out instead of being
    // passed with empty texts.
    EXPECT_EQ(only().arguments,
              (std::vector<std::string>{"--subject", "{*}", "support@example.com"}));
    // The recording launcher calls the poll function once per waited request, which shows that it
    // was handed through.
    EXPECT_EQ(polls, 1);

    // The launch itself succeeds here; the nonzero exit code is what turns into an error.
    launcher.exitCode = 3; // xdg-email: no mail program found
    const auto refused = shellMailAndWait(message, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "xdg-email ended with exit code 3");

    // exitCode is still 3, so this also shows that a failure to launch is reported ahead of any
    // exit code.
    launcher.failure = "xdg-email: No such file or directory";
    const auto missing = shellMailAndWait(message, {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), "xdg-email: No such file or directory");
}

TEST(DesktopLauncher, WaitsForTheProgramsExitCode)
{
    DesktopLauncher launcher;
    // An empty poll function is allowed, and a nonzero exit code is a result at this level, not an
    // error.
    const auto ended = launcher.launchAndWait("/bin/sh", {"-c", "exit 7"}, {});
    ASSERT_TRUE(ended) << ended.error().text();
    EXPECT_EQ(*ended, 7);
    const auto missing = launcher.launchAndWait("/nonexistent/xdg-email", {}, [] {});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().text().find("/nonexistent/xdg-email"), std::string::npos)
        << missing.error().text();
}

TEST(ShellLauncher, ProductLauncherUnlessReplaced)
{
    EXPECT_NE(dynamic_cast<DesktopLauncher *>(&shellLauncher()), nullptr);
}

} // namespace
} // namespace qvx
