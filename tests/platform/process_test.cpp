/*
 * Starts real programs through Process and startDetached and checks the arguments they receive,
 * their exit codes, their output and the messages of failed starts. Many tests run argv-logger,
 * which is steered by QVX_ARGV_* variables; a program inherits the environment as it is at its
 * start, so a test sets them before starting it. The table of programs that cannot start is run
 * through both ways of starting, which must report the same text.
 */
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/commandline.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes each argument it gets, followed by a line break, to the file named in QVX_ARGV_LOG.
const std::string kArgvLogger = std::string(QVX_BUILD_DIR) + "/testing/bin/argv-logger";

// Each test runs argv-logger with its own log, exit code and sleep.
class ProcessTest : public test::ScratchTest {
protected:
    // Tests set the exit code and sleep variables without clearing them, so they are cleared here.
    // Otherwise a value from one test would reach the next one run in the same process.
    ProcessTest()
    {
        log = (scratch / "argv.log").string();
        ::setenv("QVX_ARGV_LOG", log.c_str(), 1);
        ::unsetenv("QVX_ARGV_EXIT");
        ::unsetenv("QVX_ARGV_SLEEP_MS");
    }
    ~ProcessTest() override { ::unsetenv("QVX_ARGV_LOG"); }

    // A log that does not exist yet reads as empty, which lets a test poll for a program that has
    // not written anything so far.
    std::string logged() const { return fs::exists(log) ? test::readFile(log) : std::string(); }

    // A copy of argv-logger at path (folders made as needed).
    std::string loggerAt(const fs::path &path) const
    {
        fs::create_directories(path.parent_path());
        // copy_file throws when the target exists, so each path can be used once per scratch
        // folder.
        fs::copy_file(kArgvLogger, path);
        return path.string();
    }

    std::string log;
};

TEST_F(ProcessTest, ArgumentsArriveOneByOne)
{
    Process process = Process::start(kArgvLogger, {"a b", "", "\"q\"", "$HOME", "*"});
    ASSERT_TRUE(process.started()) << process.startError();
    EXPECT_EQ(process.wait(), 0);
    // The empty second argument shows up as the empty line after "a b".
    EXPECT_EQ(logged(), "a b\n\n\"q\"\n$HOME\n*\n"); // no shell expanded anything
}

TEST_F(ProcessTest, ProgramInFolderWithBlankIsTheOneStarted)
{
    // Were the path cut at the blank, "<scratch>/my" would run with "tools/..." as argument.
    loggerAt(scratch / "my");
    const std::string program = loggerAt(scratch / "my tools" / "argv-logger");
    Process process =
        Process::start(program, splitWindowsCommandLine("\"C:\\a file.c\" /x"));
    ASSERT_TRUE(process.started()) << process.startError();
    EXPECT_EQ(process.wait(), 0);
    // The quotes only grouped the blank into the first argument; they are gone by the time the
    // program sees it.
    EXPECT_EQ(logged(), "C:\\a file.c\n/x\n");
}

TEST_F(ProcessTest, ExitCodeIsTakenFromTheEndedState)
{
    // 259 is what Windows reports for a running process; a program may exit with it and the
    // wait must still end. Here the system keeps its low 8 bits.
    ::setenv("QVX_ARGV_EXIT", "259", 1);
    // The manual clock adds up the sleeps asked for, so the last check can demand exactly one 500
    // ms sleep per poll. It also holds with no polls at all, when the program has ended before the
    // first look.
    ManualClock clock;
    const ScopedProcessClock use(clock);
    Process process = Process::start(kArgvLogger, {});
    ASSERT_TRUE(process.started()) << process.startError();
    int polls = 0;
    // 259 is 0x103, and its low 8 bits are 3.
    EXPECT_EQ(process.wait(500ms, [&] { ++polls; }), 259 & 0xff);
    EXPECT_TRUE(process.ended());
    EXPECT_EQ(process.exitCode(), 259 & 0xff);
    EXPECT_EQ(clock.slept(), polls * 500ms);
}

TEST_F(ProcessTest, PollRunsWhileTheProgramRuns)
{
    ::setenv("QVX_ARGV_SLEEP_MS", "100", 1);
    ::setenv("QVX_ARGV_EXIT", "7", 1);
    Process process = Process::start(kArgvLogger, {});
    ASSERT_TRUE(process.started()) << process.startError();
    // The program sleeps for 100 ms, so it is still running here, and the exit code reads -1 until
    // the end has been seen.
    EXPECT_FALSE(process.ended());
    EXPECT_EQ(process.exitCode(), -1);
    int polls = 0;
    EXPECT_EQ(process.wait(5ms, [&] { ++polls; }), 7);
    // 100 ms in steps of 5 ms would give about 20 polls; the low bound leaves room for a busy
    // machine.
    EXPECT_GE(polls, 2);
}

// One program that cannot be started. The expected message is the full program path, a colon and
// the reason.
struct NotStarted {
    const char *name;
    std::string program;   // relative to the scratch folder unless absolute
    std::string contents;  // written there with mode when not empty
    fs::perms mode;
    const char *reason;
};

class ProcessNotStarted : public ProcessTest,
                          public ::testing::WithParamInterface<NotStarted> {};

TEST_P(ProcessNotStarted, SaysWhichProgramAndWhy)
{
    const NotStarted &row = GetParam();
    const std::string program =
        row.program.starts_with('/') ? row.program : (scratch / row.program).string();
    if (!row.contents.empty()) {
        test::writeFile(program, row.contents);
        fs::permissions(program, row.mode);
    }
    Process process = Process::start(program, {"x"});
    EXPECT_FALSE(process.started());
    // A failed start counts as ended, so code that loops until the end does not hang.
    EXPECT_TRUE(process.ended());
    EXPECT_EQ(process.startError(), program + ": " + row.reason);

    // The caller gets the failure to execute even though the program would have run detached from
    // it.
    const auto detached = startDetached(program, {"x"});
    ASSERT_FALSE(detached);
    EXPECT_EQ(detached.error().text(), program + ": " + row.reason);
}

const NotStarted kNotStarted[] = {
    {"Missing", "no such program", "", {}, "No such file or directory"},
    {"MissingFolder", "/no/such/folder/tool", "", {}, "No such file or directory"},
    // A text file without "#!" would run in a shell if we went through one: we never do.
    {"ScriptWithoutInterpreterLine", "noshebang", "echo started > started.txt\n",
     fs::perms(0755), "Exec format error"},
    {"NotExecutable", "data.txt", "data\n", fs::perms(0644), "Permission denied"},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, ProcessNotStarted, ::testing::ValuesIn(kNotStarted),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ProcessTest, MissingWorkingFolderIsNamed)
{
    StartOptions options;
    options.workingFolder = scratch.dir() + "none";
    Process process = Process::start(kArgvLogger, {}, options);
    EXPECT_FALSE(process.started());
    // The program itself exists, so the message has to name the folder and not the program.
    EXPECT_EQ(process.startError(), options.workingFolder + ": No such file or directory");
}

TEST_F(ProcessTest, BareNameIsSearchedInPathAndOutputCaptured)
{
    StartOptions options;
    options.captureOutput = true;
    options.workingFolder = scratch.dir();
    Process process = Process::start("pwd", {}, options);
    ASSERT_TRUE(process.started()) << process.startError();
    EXPECT_EQ(process.wait(), 0);
    // pwd prints the folder with links resolved, hence the canonical path.
    EXPECT_EQ(process.output(), fs::canonical(scratch.path()).string() + "\n");
}

// 300000 bytes are more than a pipe normally holds (64 KiB on Linux). The program blocks in its
// write until somebody reads, so wait has to drain the pipe while it waits; reading only after the
// end would hang forever. The empty poll function must be accepted as well.
TEST_F(ProcessTest, LargeOutputDoesNotStallTheWait)
{
    StartOptions options;
    options.captureOutput = true;
    Process process = Process::start("head", {"-c", "300000", "/dev/zero"}, options);
    ASSERT_TRUE(process.started()) << process.startError();
    EXPECT_EQ(process.wait(1ms, {}), 0);
    EXPECT_EQ(process.output().size(), 300000u);
}

TEST_F(ProcessTest, OutputToAFile)
{
    StartOptions options;
    options.outputFile = (scratch / "out.txt").string();
    Process process = Process::start("echo", {"to the file"}, options);
    ASSERT_TRUE(process.started()) << process.startError();
    EXPECT_EQ(process.wait(), 0);
    EXPECT_EQ(test::readFile(options.outputFile), "to the file\n");

    options.outputFile = scratch.dir() + "no/such/out.txt";
    // The output file cannot be opened because its folder is missing, so the start as a whole
    // fails and names that file.
    Process failed = Process::start("echo", {}, options);
    EXPECT_FALSE(failed.started());
    EXPECT_EQ(failed.startError(), options.outputFile + ": No such file or directory");
}

TEST_F(ProcessTest, DetachedProgramRunsAndLeavesNoZombie)
{
    StartOptions options;
    options.workingFolder = scratch.dir();
    ASSERT_TRUE(startDetached(kArgvLogger, {"detached"}, options));
    // Not our child: the system reaps it.
    int status = 0;
    // -1 with ECHILD means this process has no children at all. The check therefore also relies on
    // earlier tests in the same run having collected theirs.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // There is no Process to wait on, so the log is polled, with at most 2000 sleeps of 1 ms.
    for (int i = 0; i < 2000 && logged().empty(); ++i)
        RealClock().sleep(1ms);
    EXPECT_EQ(logged(), "detached\n");
}

TEST_F(ProcessTest, SignalEndsWithCodeAboveTheSignalNumber)
{
    Process process = Process::start("sh", {"-c", "kill -TERM $$"});
    ASSERT_TRUE(process.started()) << process.startError();
    // The shell convention: SIGTERM is 15, which gives 143.
    EXPECT_EQ(process.wait(), 128 + SIGTERM);
}

} // namespace
} // namespace qvx
