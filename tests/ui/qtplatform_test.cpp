// The platform choice over the environment, and what a headless program does with its
// windows, down to the staged IDE started with no display.
#include "tests/support/buildpaths.h"
#include "ui/qtplatform.h"

#include <ostream>
#include <string>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

#include "tests/support/qtapp.h"

namespace qvx {
namespace {

struct ChoiceRow {
    const char *name;
    PlatformEnvironment environment; // QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY
    const char *setPlatform;
    bool headless;
};
const ChoiceRow kChoices[] = {
    {"NothingSetGoesOffscreen", {"", "", ""}, "offscreen", true},
    {"X11Display", {"", ":0", ""}, "", false},
    {"WaylandDisplay", {"", "", "wayland-0"}, "", false},
    {"BothDisplays", {"", ":1", "wayland-0"}, "", false},
    {"GivenPlatformStandsWithoutDisplay", {"xcb", "", ""}, "", false},
    {"GivenOffscreenIsHeadless", {"offscreen", ":0", ""}, "", true},
    {"GivenOffscreenWithOptions", {"offscreen:fontconfig", "", ""}, "", true},
    {"GivenMinimalIsHeadless", {"minimal", "", ""}, "", true},
    {"GivenFallbackListFirstCounts", {"wayland;offscreen", "", ""}, "", false},
    {"GivenVncShowsToAPerson", {"vnc", "", ""}, "", false},
};
void PrintTo(const ChoiceRow &row, std::ostream *out)
{
    *out << row.name;
}
class PlatformChoiceRule : public ::testing::TestWithParam<ChoiceRow> {};
TEST_P(PlatformChoiceRule, FromTheEnvironment)
{
    const PlatformChoice choice = choosePlatform(GetParam().environment);
    EXPECT_EQ(choice.setQtQpaPlatform, GetParam().setPlatform);
    EXPECT_EQ(choice.headless, GetParam().headless);
}
INSTANTIATE_TEST_SUITE_P(Rows, PlatformChoiceRule, ::testing::ValuesIn(kChoices),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Headless, WindowOnlyAPersonCouldCloseClosesWhenTheEventLoopRuns)
{
    test::testApplication();
    ASSERT_TRUE(isHeadless());
    QWidget window;
    window.show();
    closeWhenHeadless(&window);
    EXPECT_TRUE(window.isVisible()) << "not before the event loop runs";
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

TEST(Headless, WindowGoneBeforeTheEventLoopRunsIsNoFault)
{
    test::testApplication();
    {
        QWidget window;
        window.show();
        closeWhenHeadless(&window);
    }
    QApplication::processEvents();
}

struct StagedRun {
    bool finished = false;
    int exitCode = -1;
    std::string errors; // standard error
};

// Runs the staged IDE with no display and no platform given (nor the names listed removed from
// the environment); the limit only stops a hang from blocking the suite.
StagedRun runStagedIde(QProcessEnvironment environment)
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    QProcess zdw;
    zdw.setProcessEnvironment(environment);
    zdw.start(QString::fromStdString(std::string(QVX_STAGE_DIR) + "/zdw"), {});
    StagedRun run;
    if (!zdw.waitForStarted(10000)) {
        run.errors = zdw.errorString().toStdString();
        return run;
    }
    run.finished = zdw.waitForFinished(30000);
    if (!run.finished) {
        zdw.kill();
        zdw.waitForFinished(5000);
    }
    run.exitCode = zdw.exitStatus() == QProcess::NormalExit ? zdw.exitCode() : -1;
    run.errors = zdw.readAllStandardError().toStdString();
    return run;
}

// The staged IDE must pick offscreen on its own, close its window and end with 0.
TEST(Headless, StagedIdeWithoutDisplayEndsAtOnce)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its settings go to a scratch install folder, not the run tree's.
    const test::ScratchDir install;
    environment.insert(QStringLiteral("QVX_INSTALL_DIR"), QString::fromStdString(install.dir()));
    const StagedRun run = runStagedIde(environment);
    ASSERT_TRUE(run.finished) << "zdw still runs with no display" << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

// The run tree is a complete installation: started on it for the first time (its settings in a
// fresh home folder), the IDE finds every side program and warns of nothing.
TEST(Headless, StagedRunTreeIsACompleteInstall)
{
    const test::ScratchDir home;
    test::writeFile(home / "zdw.ini", "");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QVX_INSTALL_DIR"));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
    const StagedRun run = runStagedIde(environment);
    ASSERT_TRUE(run.finished) << "zdw still runs with no display" << run.errors;
    EXPECT_EQ(run.errors.find("Installation incomplete"), std::string::npos) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

TEST(OffscreenPlatformNotes, OnlyThePlatformsOwnNotesAreQuiet)
{
    EXPECT_TRUE(isOffscreenPlatformNote("This plugin does not support raise()"));
    EXPECT_TRUE(isOffscreenPlatformNote("This plugin does not support setting window masks"));
    EXPECT_TRUE(isOffscreenPlatformNote(
        "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'"));
    EXPECT_FALSE(isOffscreenPlatformNote("Information (VIRC COMPILER): Invalid option: +X"));
    EXPECT_FALSE(isOffscreenPlatformNote(""));
}

} // namespace
} // namespace qvx
