/*
 * Starts a helper program through RunAndWait and checks the start flag, exit code and error text
 * that come back, then measures DelaySeconds on a manual clock. Environment variables set in the
 * test body steer the helper, and the arguments it received return through a log file in the
 * scratch directory. The variables have to be set before the launch.
 */
#include "tests/support/buildpaths.h"
#include "ui/utility.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using test::ScratchTest;

const std::string kLogger = std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger";

class RunAndWaitTest : public ScratchTest {
protected:
    void SetUp() override { test::testApplication(); }
};

TEST_F(RunAndWaitTest, WaitsAndPassesParametersAsArguments)
{
    const std::string log = (scratch / "args.txt").string();
    const test::ScopedEnv logEnv("QVX_ARGV_LOG", log.c_str());
    const test::ScopedEnv exitEnv("QVX_ARGV_EXIT", "7");
    QWidget window;
    window.show();
    // The quotes join two words into one argument and are dropped, while the semicolon passes
    // through as text, so three arguments give three log lines.
    const RunResult result = RunAndWait(kLogger, "one \"two words\" a;b", true);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_EQ(test::readFile(log), "one\ntwo words\na;b\n");
    EXPECT_TRUE(window.isEnabled()) << "windows are enabled again after the wait";
}

TEST_F(RunAndWaitTest, ProgramThatCannotStartIsReported)
{
    QWidget window;
    window.show();
    const std::string missing = scratch.dir() + "no such/tool";
    const RunResult result = RunAndWait(missing, "", true);
    EXPECT_FALSE(result.started);
    EXPECT_NE(result.startError.find(missing), std::string::npos) << result.startError;
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(RunAndWaitTest, WithoutWaitReturnsAtOnce)
{
    const std::string log = (scratch / "args.txt").string();
    const test::ScopedEnv logEnv("QVX_ARGV_LOG", log.c_str());
    const RunResult result = RunAndWait(kLogger, "x", false);
    EXPECT_TRUE(result.started);
    // Nothing waited for the exit, so there is no code to report and the field holds -1.
    EXPECT_EQ(result.exitCode, -1);
}

TEST(DelaySeconds, ReturnsAfterTheTimeOnTheProcessClock)
{
    test::testApplication();
    ManualClock clock;
    const ScopedProcessClock scoped(clock);
    const Milliseconds start = clock.monotonic();
    DelaySeconds(2.5);
    // 2.5 s is 2500 ms; the 100 ms window rules out a delay rounded to 2 or 3 whole seconds.
    EXPECT_GE(clock.monotonic() - start, Milliseconds(2500));
    EXPECT_LT(clock.monotonic() - start, Milliseconds(2600));
}

} // namespace
} // namespace qvx
