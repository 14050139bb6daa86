/*
 * Drives the real compile window through CompileWithEngine, with Qt events in place of a user.
 * CompileWithEngine returns only when the window is done, so a ScriptedUser is set up beforehand
 * to watch and click from inside the call. A manual clock replaces the process clock, which lets
 * the tests measure stay-up times exactly. Afterwards the tests compare the out values, the labels
 * and bars, the error file and the engine's log.
 */
#include "common/compilewin/compilewithengine.h"

#include <memory>
#include <ostream>

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/compilewin/fzdwcomp.h"
#include "common/compilewin/ledscanner.h"
#include "common/zk_dirs.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/shellopen.h"
#include "scripteduser.h"
#include "tests/common/compile/compiletree.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The offscreen platform's notes on what it cannot do (raise a window, set its mask) would
// mix with the echoed error file on standard error; every other message passes.
QtMessageHandler g_previousHandler = nullptr;
void withoutPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QStringLiteral("This plugin does not support")))
        return;
    // The new handler is active before qInstallMessageHandler has returned the old one, so the
    // pointer can still be null for a message in between.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class CompileWindowTest : public test::CompileTreeTest {
protected:
    // GoogleTest calls this pair once for each suite, also for the parameterised suites that
    // inherit it, so each suite puts back the handler it found.
    static void SetUpTestSuite() { g_previousHandler = qInstallMessageHandler(withoutPlatformNotes); }
    static void TearDownTestSuite() { qInstallMessageHandler(g_previousHandler); }

    // The order counts: Qt needs its application object before the first widget, and the window
    // reads the settings file when it is made, so the tree is set up before it.
    void SetUp() override
    {
        test::testApplication();
        CompileTreeTest::SetUp();
        window = std::make_unique<Tfzdwcomp>();
        window->setHeadless(false); // the tests play the user
    }
    void TearDown() override
    {
        // The window goes first, in the reverse order of the set-up, while the tree still stands.
        window.reset();
        CompileTreeTest::TearDown();
    }

    // Spreads the request over the long parameter list and lets the call write its out values into
    // the fixture's members, where the tests read them.
    std::uint16_t compile()
    {
        return CompileWithEngine(request.compilerId, request.fileBase, request.extension,
                                 secondLine, errorText, errorLine, furtherWord, interfaceWord,
                                 reserved, request.includePath, request.installDir,
                                 request.outputKind, request.errorFileSpec, request.defines,
                                 request.debugFormat, request.objectFormat, request.listFormat,
                                 request.errorFileWord, request.level, request.optionBits,
                                 request.stayUp, request.lastMessage);
    }
    std::string shown(QLabel *label) const { return label->text().toStdString(); }
    // The window holds: it waits for the user, not for its timer.
    bool holding() const { return window->waiting() && !window->timerRunning(); }

    // Members are destroyed in reverse order, so the clock must be declared before the scope
    // object that refers to it.
    ManualClock clock;
    ScopedProcessClock useClock{clock};
    std::unique_ptr<Tfzdwcomp> window;
    // The out values start with marks no compile in these tests produces, so a test can tell a
    // value that was written from one left alone.
    std::string secondLine = "untouched";
    std::string errorText = "untouched";
    std::uint16_t errorLine = 0xDEAD;
    std::uint16_t furtherWord = 0xDEAD;
    std::uint16_t interfaceWord = 0xDEAD;
    std::string reserved = "untouched";
};

TEST_F(CompileWindowTest, GoodCompileShowsItsOutcomeAndHidesOnceTheClockPassesOneSecond)
{
    writeSource("//@ lines 300\n//@ rom 40\n//@ ram 25\n//@ warning 3 7 Unused variable\n"
                "//@ result 0x1234\nvoid main() {}\n");
    request.optionBits = 0x83;
    test::ScriptedUser user;
    bool scannedDuringTheCall = false;
    std::vector<std::pair<Milliseconds, bool>> timed; // clock and visibility while timed
    // The scanner and the cancel panel are gone when the call returns, so they can only be seen
    // from inside it.
    user.observe([&] {
        if (window->isVisible() && window->scanner()->running() &&
            window->cancelPanel()->isVisible())
            scannedDuringTheCall = true;
        if (window->timerRunning())
            timed.emplace_back(clock.monotonic(), window->isVisible());
    });
    ::testing::internal::CaptureStderr();
    const std::uint16_t result = compile();
    const std::string echoed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, 0x1234);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(secondLine, "");
    EXPECT_EQ(furtherWord, 1);
    EXPECT_EQ(reserved, "untouched");
    EXPECT_EQ(shown(window->titleLabel()), "ZKE Compiler  V1.000");
    EXPECT_EQ(window->windowTitle().toStdString(), "QVX ZKE C Compiler, Version 1.000");
    EXPECT_EQ(shown(window->statusLine(1)), "Complete");
    EXPECT_EQ(shown(window->statusLine(2)), "No errors");
    EXPECT_NE(shown(window->statusLine(3)), "Complete") << "the window says it once";
    EXPECT_EQ(shown(window->statusLine(4)), "Output files: ERR  HEX  LST  STA  TRE  SYM");
    EXPECT_EQ(shown(window->linesLabel()), "Lines: 300");
    EXPECT_EQ(window->romBar()->value(), 40);
    EXPECT_EQ(window->ramBar()->value(), 25);
    // By now the window is hidden, and isVisible() would be false for all its children.
    // isVisibleTo asks whether the child would show if the window did.
    EXPECT_TRUE(window->romBar()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->ramLabel()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->scannerFrame()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->cancelPanel()->isVisibleTo(window.get()));
    EXPECT_FALSE(window->scanner()->running());
    EXPECT_TRUE(scannedDuringTheCall);

    // Without a sample the loop below would pass and prove nothing.
    ASSERT_FALSE(timed.empty());
    for (const auto &[at, visible] : timed) {
        EXPECT_LE(at, 1000ms);
        EXPECT_TRUE(visible) << at.count();
    }
    // The stay-up word asks for one second; the 10 ms above it allow for the step in which the
    // clock passes the mark.
    EXPECT_GE(clock.monotonic(), 1000ms);
    EXPECT_LE(clock.monotonic(), 1010ms);
    EXPECT_FALSE(window->isVisible());

    const std::string call = compileLogLine();
    EXPECT_THAT(call, HasSubstr(" source=\"" + project + "main.c\" install=\"" + scratch.dir() +
                                "\" include=\"" + request.includePath + "\" "));
    EXPECT_THAT(call, HasSubstr(" defines=\"DEBUG=1\\tNAME=x\\t\" "));
    EXPECT_THAT(call, HasSubstr(" kind=\"hex\" errorFile=\"" + project + "main.err^\" "));
    EXPECT_THAT(call, HasSubstr(" interface=0x0001 "));
    EXPECT_THAT(call, HasSubstr(" options=0x0083 "));
    EXPECT_EQ(echoed, ">>> Warning 7 \"" + project + "main.c\" Line 3: Unused variable\n");
}

TEST_F(CompileWindowTest, FailedCompileShowsTheErrorWithItsLine)
{
    writeSource("//@ error 5(3,8) 12 Expecting a ;\n");
    // Without a result directive the engine returns the number of errors, here one.
    EXPECT_EQ(compile(), 1);
    EXPECT_EQ(errorText, "Expecting a ;");
    EXPECT_EQ(errorLine, 5);
    EXPECT_EQ(secondLine, project + "main.c");
    EXPECT_EQ(interfaceWord, 1);
    EXPECT_EQ(lastMessage, 12);
    EXPECT_EQ(shown(window->statusLine(1)), "");
    EXPECT_EQ(shown(window->statusLine(2)), "Expecting a ;,  Line 5");
    EXPECT_EQ(shown(window->statusLine(3)), project + "main.c");
    EXPECT_EQ(shown(window->statusLine(4)), "");
    // The bar that a good compile shows with its RAM figure stays hidden after an error.
    EXPECT_FALSE(window->ramBar()->isVisibleTo(window.get()));
}

// All three controls must cancel while the engine runs. The close button has a second role during
// a hold, which the stay-up rows cover.
enum class Control { CancelPanel, CancelLabel, CloseButton };
struct CancelRow {
    const char *name;
    Control control;
};
const CancelRow kCancelRows[] = {
    {"CancelPanel", Control::CancelPanel},
    {"CancelLabel", Control::CancelLabel},
    {"CloseButton", Control::CloseButton},
};
class CompileWindowCancel : public CompileWindowTest,
                            public ::testing::WithParamInterface<CancelRow> {};
TEST_P(CompileWindowCancel, ClickDuringTheCallEndsTheCompileEarly)
{
    writeSource("//@ work 5000\n");
    // With no timer and no hold the call returns as soon as the cancelled compile ends.
    request.stayUp = 0;
    test::ScriptedUser user;
    // Status line 1 is the engine's first report; the first click after it is re-entrant.
    user.when([&] { return !window->statusLine(1)->text().isEmpty(); },
              [&] {
                  QWidget *target = window->cancelPanel();
                  if (GetParam().control == Control::CancelLabel)
                      target = window->cancelLabel();
                  if (GetParam().control == Control::CloseButton)
                      target = window->closeButton();
                  QTest::mouseClick(target, Qt::LeftButton);
              });
    compile();
    EXPECT_TRUE(user.done());
    // One click must give exactly one cancel call, whichever control was hit.
    EXPECT_THAT(logLinesOf("GET_DLL_VERSION"), ElementsAre("ZKE GET_DLL_VERSION a=0x0000 b=0x0000"));
    EXPECT_EQ(errorText, "Compile cancelled");
    // Skips the seven characters of "Lines: " to get at the number.
    const int lines = window->linesLabel()->text().mid(7).toInt();
    EXPECT_LT(lines, 100) << "a 5000 ms work reports 500 lines";
}
INSTANTIATE_TEST_SUITE_P(Rows, CompileWindowCancel, ::testing::ValuesIn(kCancelRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CompileWindowTest, NotInstalledCompilerWritesTheLineAndLeavesTheOutValues)
{
    request.compilerId = "ZKY";
    request.stayUp = 0;
    EXPECT_EQ(compile(), 0);
    EXPECT_EQ(test::readFile(projectFile("main.err")),
              "Error: The selected compiler: \"ZKY\" is not installed on this PC\n");
    // The return value 0 comes with no outcome, so the caller's variables must keep what they
    // held.
    EXPECT_EQ(errorText, "untouched");
    EXPECT_EQ(errorLine, 0xDEAD);
    EXPECT_FALSE(window->isVisible());

    test::writeFile(projectFile("proj.err"), "*** Error 1 \"a.c\" Line 1: earlier unit\n");
    // The same failure in append mode has to keep the line of the earlier unit.
    request.errorFileSpec = ">>" + projectFile("proj.err");
    EXPECT_EQ(compile(), 0);
    EXPECT_EQ(test::readFile(projectFile("proj.err")),
              "*** Error 1 \"a.c\" Line 1: earlier unit\n"
              "Error: The selected compiler: \"ZKY\" is not installed on this PC\n");
}

TEST_F(CompileWindowTest, NotInstalledDelaysThenHoldsModally)
{
    request.compilerId = "ZKY";
    request.stayUp = 0x2E0;
    test::ScriptedUser user;
    bool modal = false;
    // This condition is met only after the delay, when the window waits with no timer running.
    // Escape then ends the hold; without it the call would not return.
    user.when([&] { return holding(); },
              [&] {
                  // Whether the window is modal has to be read during the hold, because it is
                  // reset before the call returns.
                  modal = window->isModal() && window->isVisible();
                  QTest::keyClick(window.get(), Qt::Key_Escape);
              });
    EXPECT_EQ(compile(), 0);
    EXPECT_TRUE(user.done());
    EXPECT_TRUE(modal);
    // Only the 2 seconds of the delay count; the hold itself uses no clock time.
    EXPECT_EQ(clock.slept(), 2000ms);
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(window->isVisible());
}

enum class UserAction { None, Key, Click, Pin, Close, WindowManagerClose };
struct StayUpRow {
    const char *name;
    std::uint16_t word;
    bool failing;
    UserAction action;  // what ends a hold; None: no hold may happen
    bool startsPinned;
    int timerMilliseconds; // the clock time the timer took
};
void PrintTo(const StayUpRow &row, std::ostream *out)
{
    *out << row.name;
}
// The timer column is the clock time expected, not the seconds in the word: 0x3A0 takes 3000 ms
// after success but none after an error, and 0x3E0 takes none because its hold replaces the timer.
const StayUpRow kStayUpRows[] = {
    {"ThreeSecondsAfterSuccessClosesByTimer", 0x3A0, false, UserAction::None, false, 3000},
    {"ThreeSecondsAfterErrorHidesAtOnce", 0x3A0, true, UserAction::None, false, 0},
    {"HeldOnErrorWaitsThenNoTimer", 0x3E0, true, UserAction::Key, true, 0},
    {"HoldAfterSuccessWaits", 0x080, false, UserAction::Click, false, 0},
    {"HoldAfterSuccessNotAfterError", 0x080, true, UserAction::None, false, 0},
    {"PinnedStartTheClickedPinEndsTheWait", 0x0C0, false, UserAction::Pin, true, 0},
    {"CloseButtonDuringTheWaitOnlyEndsIt", 0x080, false, UserAction::Close, false, 0},
    {"WindowManagerCloseEndsTheWait", 0x040, true, UserAction::WindowManagerClose, false, 0},
};
class CompileWindowStayUp : public CompileWindowTest,
                            public ::testing::WithParamInterface<StayUpRow> {};
TEST_P(CompileWindowStayUp, HoldsAndTimer)
{
    const StayUpRow &row = GetParam();
    writeSource(row.failing ? "//@ error 2 3 Missing ;\n" : "void main() {}\n");
    request.stayUp = row.word;
    test::ScriptedUser user;
    // Keeps the first look seen while the scanner runs. Later looks do not count, since a hold
    // switches the window to pinned.
    std::optional<bool> pinnedWhileCompiling;
    user.observe([&] {
        if (!pinnedWhileCompiling && window->scanner()->running())
            pinnedWhileCompiling = window->pinned();
    });
    bool held = false;
    user.when([&] { return holding(); },
              [&] {
                  held = true;
                  EXPECT_TRUE(window->isVisible());
                  EXPECT_TRUE(window->pinned()); // a hold shows the pinned look
                  switch (row.action) {
                  case UserAction::None:
                      ADD_FAILURE() << "the window held";
                      // After the failure is noted, the key press still ends the hold, so that a
                      // wrong row fails instead of hanging.
                      [[fallthrough]];
                  case UserAction::Key:
                      QTest::keyClick(window.get(), Qt::Key_Space);
                      break;
                  case UserAction::Click:
                      QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(200, 40));
                      break;
                  case UserAction::Pin:
                      QTest::mouseClick(window->pinButton(), Qt::LeftButton);
                      break;
                  case UserAction::Close:
                      QTest::mouseClick(window->closeButton(), Qt::LeftButton);
                      break;
                  case UserAction::WindowManagerClose:
                      // close() returns false because the window turns the close event down and
                      // only ends its wait.
                      EXPECT_FALSE(window->close());
                      break;
                  }
              });
    compile();

    EXPECT_EQ(held, row.action != UserAction::None);
    // An optional that was never filled equals neither true nor false, so a run in which the
    // scanner was not seen fails here too.
    EXPECT_EQ(pinnedWhileCompiling, row.startsPinned);
    EXPECT_EQ(clock.slept(), Milliseconds(row.timerMilliseconds));
    EXPECT_FALSE(window->isVisible());
    // During a hold the engine has finished, so the close button must not send it a cancel.
    EXPECT_THAT(logLinesOf("GET_DLL_VERSION"), IsEmpty());
    if (row.action == UserAction::Pin) {
        // The window was pinned for the hold, so the click on the pin both ended the wait and
        // released it.
        EXPECT_FALSE(window->pinned());
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, CompileWindowStayUp, ::testing::ValuesIn(kStayUpRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CompileWindowTest, TheTimerDoesNotEndTheWaitWhileTheUserPinnedTheWindow)
{
    writeSource("void main() {}\n");
    request.stayUp = 0x1A0;
    test::ScriptedUser user;
    Milliseconds heldAt{0};
    // The first step pins the window while the timer is running. The second can only follow once
    // the timer has run out and the window goes on waiting.
    user.when([&] { return window->timerRunning(); },
              [&] { QTest::mouseClick(window->pinButton(), Qt::LeftButton); });
    user.when([&] { return holding(); },
              [&] {
                  heldAt = clock.monotonic();
                  QTest::keyClick(window.get(), Qt::Key_Space);
              });
    compile();
    EXPECT_TRUE(user.done());
    // Pinning does not cut the timed second short: the hold starts after it.
    EXPECT_GE(heldAt, 1000ms);
    EXPECT_TRUE(window->pinned());
}

TEST_F(CompileWindowTest, HeadlessHoldsEndAtOnce)
{
    window->setHeadless(true);
    writeSource("//@ error 1 1 x\n");
    // 0x0C0 after an error would hold until the user acts, but a headless window has nobody to end
    // the wait.
    request.stayUp = 0x0C0;
    test::ScriptedUser user;
    bool sawWait = false;
    // Collects over the whole call, so a short wait that is over again by the end would still
    // count.
    user.observe([&] { sawWait = sawWait || window->waiting(); });
    compile();
    EXPECT_FALSE(sawWait);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(clock.slept(), 0ms);
}

TEST_F(CompileWindowTest, CreationLooksAndSettings)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "C Compiler");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->pinned());
    for (int line = 1; line <= 4; ++line)
        EXPECT_EQ(shown(window->statusLine(line)), "");
    window->show();
    EXPECT_FALSE(window->mask().isEmpty()); // the shape
    // The corner pixel lies outside the mask, so the window is not a plain rectangle.
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));

    IniFile settings(GetIniFileName());
    settings.WriteInteger("compilestatus", "top", 123);
    settings.WriteBool("compilestatus", "stayontop", false);
    // The second window is made after the values were written and must take them up: its top is
    // 123, and only the stay-on-top flag is dropped while the frame stays off.
    const Tfzdwcomp ordinary;
    EXPECT_EQ(ordinary.y(), 123);
    EXPECT_FALSE(ordinary.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(ordinary.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(CompileWindowTest, PositionIsSavedOnlyAfterAResize)
{
    window->show(); // the first show sizes the window
    // Lets Qt deliver the resize that comes with the first show; this sets the flag that allows
    // saving.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->positionSaveFlag());
    window->move(30, 40);
    // The function takes no window, so it has to find the one made in SetUp by itself.
    SaveCompileWindowPos();
    const IniFile settings(GetIniFileName());
    EXPECT_EQ(settings.ReadInteger("compilestatus", "left", -1), 30);
    EXPECT_EQ(settings.ReadInteger("compilestatus", "top", -1), 40);
    EXPECT_EQ(settings.ReadInteger("compilestatus", "width", -1), window->width());

    // With the flag cleared a move alone must not be saved, so the stored top is still 40 and not
    // 60.
    window->clearPositionSaveFlag();
    window->move(50, 60);
    SaveCompileWindowPos();
    EXPECT_EQ(settings.ReadInteger("compilestatus", "top", -1), 40);
}

TEST_F(CompileWindowTest, ProjectLabelShortensALongPathTo342Pixels)
{
    // In a fixed-width font each character of this path adds the same width, so the cut falls at a
    // whole number of equal steps.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    window->projectLabel()->setFont(fixed);
    const QFontMetrics metrics(fixed);
    const QString path = QStringLiteral(
        "/home/developer/projects/firmware/boards/controller/revision-b/src/main.c");
    // If the path fitted in this font, there would be nothing to shorten and the checks below
    // would say nothing.
    ASSERT_GT(metrics.horizontalAdvance(path), 342);

    window->setProjectText(path.toStdString());
    const QString text = window->projectLabel()->text();
    ASSERT_TRUE(text.startsWith(QStringLiteral("/ho..."))) << text.toStdString();
    // Drops the six characters of "/ho..." to leave the kept end of the path.
    const QString tail = text.mid(6);
    EXPECT_TRUE(path.endsWith(tail)) << text.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(text), 342);
    // With one more character of the path the text would be too wide, so the tail is the longest
    // that fits.
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("/ho...") + path.right(tail.size() + 1)), 342);

    window->setProjectText("/p/main.c");
    EXPECT_EQ(window->projectLabel()->text(), QStringLiteral("/p/main.c"));
}

TEST_F(CompileWindowTest, LinkOpensThroughTheShellLauncher)
{
    RecordingLauncher launcher;
    setShellLauncher(&launcher);
    // Emitting the signal stands for a click on the link, without having to find its place in the
    // label.
    Q_EMIT window->linkLabel()->linkActivated(QString());
    // The launcher is a local object, so the global pointer is reset before the first assertion
    // that could leave the test early.
    setShellLauncher(nullptr);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_THAT(launcher.requests[0].arguments, ElementsAre("https://www.qvx.example/"));
}

TEST(LedScanner, RunsBackAndForth)
{
    // This test has no fixture, so it must see to the application object itself before it makes
    // the widget.
    test::testApplication();
    LedScanner scanner;
    scanner.start();
    EXPECT_TRUE(scanner.running());
    std::vector<int> positions;
    // The scanner starts at position 0 and needs one step less than there are LEDs to reach the
    // last one. The two further steps lead back, and the end LED is not repeated: with eight LEDs,
    // index 6 would hold 7 and the last entry 5.
    for (int step = 0; step < LedScanner::kLedCount + 1; ++step) {
        scanner.advance();
        positions.push_back(scanner.position());
    }
    EXPECT_EQ(positions[LedScanner::kLedCount - 2], LedScanner::kLedCount - 1);
    EXPECT_EQ(positions.back(), LedScanner::kLedCount - 3);
    scanner.stop();
    EXPECT_FALSE(scanner.running());
}

} // namespace
} // namespace qvx
