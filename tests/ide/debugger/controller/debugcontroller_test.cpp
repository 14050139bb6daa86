// The debugger controller over the fake driver and watch libraries: the state table, Enable
// Debugger, the stop timer while a run waits in the driver, the error paths, and the source-file
// functions with the execution line.
#include "ide/debugger/core/debugcontroller.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "ide/debugger/core/dbgproxy.h"
#include "ide/debugger/core/debugguard.h"
#include "ide/debugger/core/watchproxy.h"
#include "testing/fakedriver/fakedriver.h"
#include "tests/ide/debugger/controller/controllerworld.h"
#include "tests/ide/debugger/proxy/loadedlibrary.h"
#include "tests/ide/debugger/proxy/testpump.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::LoadedLibrary;
using test::TestPump;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The variants share one file name and differ in their directory, so an error text has to show the
// path to tell them apart.
std::string fakeDriver(const char *variant)
{
    return std::string(QVX_BUILD_DIR) + "/testing/fakedriver/" + variant + "/qvxicdv.dll";
}
const std::string kUsb = fakeDriver("usb");
const std::string kFakeWatch = std::string(QVX_BUILD_DIR) + "/testing/fakewatch/qvxwatch.dll";

// Finds a control function exported by the usb driver and throws if the name is missing, so that
// no test calls a null pointer. The returned pointer leads into the library and is usable while
// that library is loaded.
template <class Function>
Function fakeControl(const char *name)
{
    const auto function = LoadedLibrary(kUsb).function<Function>(name);
    if (!function)
        throw std::logic_error(std::string("fake control missing: ") + name);
    return function;
}

// Counts the log lines that equal the given export name. The newline in the search text fixes the
// end of the line, and the test below fixes its start. In "DBG_STOP\nX_DBG_STOP\n" the hit at 0
// counts, while the hit at 11 follows an underscore and does not, so the result is 1.
int logCount(const std::string &exportName)
{
    const std::string all = fakeControl<decltype(&FAKE_LOG)>("FAKE_LOG")();
    int n = 0;
    std::size_t at = 0;
    while ((at = all.find(exportName + "\n", at)) != std::string::npos) {
        n += at == 0 || all[at - 1] == '\n';
        // Moves past the start of this hit; without it, find would return the same position for
        // ever.
        ++at;
    }
    return n;
}

// Builds a controller over the recording window and the fake libraries. A test takes readyParts(),
// changes what it needs, passes the parts to make() and then drives the controller; the recorders
// show the outcome.
class ControllerTest : public test::ScratchTest {
protected:
    ControllerTest()
    {
        // The pump's queue is shared by the whole process, so it is emptied before and after each
        // test; otherwise an action left by one test would run inside another.
        TestPump::clear();
        host.projectDir = scratch.dir();
        // The temporary stream closes at the end of the statement, so the project file is complete
        // on disk before a controller reads or writes it.
        std::ofstream(scratch / "proj.pjt") << "[Project]\nName=proj\n";
        // Must match the list file's name without its extension: the tests name that document
        // proj.lst in the same directory.
        host.files.ProjectBase = host.projectDir + "proj";
    }
    ~ControllerTest() override { TestPump::clear(); }

    // Start steps that end ready: attaching, then ready at PC 1 and 20 MHz.
    DebugSessionParts readyParts()
    {
        DebugSessionParts parts;
        parts.WatchLibrary = kFakeWatch;
        // Captures the fixture and not the path, so the value of driverFile at the time of the
        // call is used.
        parts.DriverLibrary = [this] { return driverFile; };
        parts.Pump = &TestPump::pump;
        parts.RebuildDriverList = [this] { ++driverListBuilds; };
        parts.StartSteps = {
            [this](DebugController &c) {
                ++startStepRuns;
                c.SetState(dsAttaching);
            },
            [](DebugController &c) {
                // Goes on just from the state the first step set. If something changed the state
                // in between, the step leaves it alone and does not report ready.
                if (c.State() != dsAttaching)
                    return;
                // The values are set before the state, because SetState(dsReady) shows them: PC 1
                // appears as PC=0001 and the clock as 20.00 MHz.
                c.PC = 1;
                c.W = 0x3C;
                c.ClockMHz = 20.0;
                c.SettingsLoaded = true;
                c.SetState(dsReady);
            },
        };
        return parts;
    }

    // Replaces the controller of an earlier call. The new one is built first, and the old one is
    // destroyed on the assignment. The editor files are handed over before FormCreate().
    DebugController &make(DebugSessionParts parts)
    {
        controller = std::make_unique<DebugController>(host, ui, std::move(parts));
        controller->SetEditorFiles(host.files);
        controller->FormCreate();
        return *controller;
    }

    // Reads what the first recording view wrote to the project file: 0 when settings were never
    // saved there, otherwise the number of saves.
    int savedSettings() const
    {
        IniFile ini((scratch / "proj.pjt").string());
        return ini.ReadInteger("Saved", "View0", 0);
    }

    // Calls the proxy's Go2 the way a run does, with the pump running action on its first call.
    void runGo2With(std::function<void()> action)
    {
        TestPump::queue().push_back(std::move(action));
        std::int32_t pc = 0;
        std::uint16_t w = 0;
        std::uint8_t halted = 0;
        QvxShortString errors{};
        // The guard takes in the exception with which Go2 ends after an unload request, so this
        // helper returns normally. Reaching the line after Go2 means that the run ended without
        // such a request, which is a failure.
        debuggerSlot(*controller, "Go2", [&] {
            controller->GetDbgProxy()->Go2(&pc, &w, &halted, errors, 0);
            ADD_FAILURE() << "Go2 returned without the unload request";
        });
    }

    void disable() { controller->StopDebugger(true, nullptr); }

    // The recorders are declared before the controller and are therefore destroyed after it, so
    // they are still there while its destructor runs.
    test::RecordingHost host;
    test::RecordingUi ui;
    test::ScriptedDebugDialogs dialogs;
    ScopedDebugDialogs scopedDialogs{dialogs};
    std::string driverFile = kUsb;
    std::unique_ptr<DebugController> controller;
    int driverListBuilds = 0;
    int startStepRuns = 0;
};

// Each state from dsNotReady: texts, colours, panes, run-control actions, Run/Halt in the menu
// and on the tool bar, and the windows' buttons.
TEST_F(ControllerTest, StateTableShowsEachState)
{
    struct Row {
        TDebuggerState state;
        const char *status;
        PaneColour colour;
        const char *pc;
        const char *w;
        std::vector<std::string> enabled;
        bool reload;
    };
    const std::vector<std::string> ready = {"ActionDbgRun",   "ActionDbgStep",
                                            "ActionDbgStepOver", "ActionDbgRunTo",
                                            "ActionDbgReset", "ActionDbgSnapshot"};
    const Row rows[] = {
        {dsLoading, "Loading", PaneColour::Aqua, "", "", {}, false},
        {dsReady, "Ready MCU at 20.00 MHz", PaneColour::ButtonFace, "PC=1A2B", "W=3C", ready,
         true},
        {dsRunning, "Running", PaneColour::Yellow, "", "", {"ActionDbgHalt"}, false},
        {dsAttaching, "Attaching", PaneColour::Aqua, "", "", {}, false},
        {dsNoCommunication, "No Communication", PaneColour::Red, "", "", {"ActionDbgReset"},
         true},
        {dsBusyHalted, "Busy", PaneColour::Aqua, "PC=1A2B", "W=3C", {}, false},
        {dsReadingRam, "Reading RAM", PaneColour::Yellow, "", "", {}, false},
        {dsBusy, "Busy", PaneColour::Aqua, "PC=1A2B", "W=3C", {}, false},
        {dsNotReady, "Not Ready", PaneColour::Red, "", "", {"ActionDbgReset"}, true},
    };
    // No debugger is enabled here; the states are set directly, which tests the table apart from
    // the driver.
    DebugController &c = make(readyParts());
    // The values stay the same for all rows, so an empty pane comes from the state and not from a
    // missing value.
    c.PC = 0x1A2B;
    c.W = 0x3C;
    c.ClockMHz = 20.0;
    // Each row starts from what the row before left behind. An action enabled by one state must
    // therefore be switched off again by the next, as ActionDbgHalt is after dsRunning.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        c.SetState(row.state);
        EXPECT_EQ(ui.status, row.status);
        EXPECT_EQ(ui.statusColour, row.colour);
        EXPECT_EQ(ui.pc, row.pc);
        EXPECT_EQ(ui.w, row.w);
        for (std::string_view name : kRunControlActions) {
            const bool expected = std::count(row.enabled.begin(), row.enabled.end(), name) > 0;
            EXPECT_EQ(host.action(name).Enabled(), expected) << name;
        }
        // Run and Halt are hidden when they cannot be used, and at most one of the two is enabled
        // in any row.
        EXPECT_EQ(host.action("ActionDbgRun").Visible(), host.action("ActionDbgRun").Enabled());
        EXPECT_EQ(host.action("ActionDbgHalt").Visible(), host.action("ActionDbgHalt").Enabled());
        EXPECT_EQ(ui.runShown, row.state != dsRunning);
        for (const auto &view : ui.views) {
            EXPECT_EQ(view.reloadButtons, row.reload);
            // Editing is tied to dsReady alone, while reloading is also offered in
            // dsNoCommunication and dsNotReady.
            EXPECT_EQ(view.editButtons, row.state == dsReady);
        }
        // dsBusy shows the same texts as dsBusyHalted but does not count as halted, so the status
        // text cannot be used to tell them apart.
        EXPECT_TRUE(c.IsHalted() == (row.state == dsReady || row.state == dsBusyHalted));
    }
}

TEST_F(ControllerTest, OffKeepsThePanesAndDisablesEveryDebugAction)
{
    DebugController &c = make(readyParts());
    c.SetState(dsReady);
    // Enabled by hand first, so that the final check proves that dsOff disabled them and not that
    // they were never enabled.
    for (std::string_view name : kSessionWindowActions)
        host.action(name).SetEnabled(true);
    // dsOff must leave the last texts standing, so they are remembered here and compared after the
    // change.
    const std::string status = ui.status, pc = ui.pc;
    c.SetState(dsOff);
    EXPECT_EQ(ui.status, status);
    EXPECT_EQ(ui.pc, pc);
    for (std::string_view name : kRunControlActions)
        EXPECT_FALSE(host.action(name).Enabled()) << name;
    for (std::string_view name : kSessionWindowActions)
        EXPECT_FALSE(host.action(name).Enabled()) << name;
}

TEST_F(ControllerTest, WPaneHasFourDigitsForThe24BitFamily)
{
    // The second argument decides the width of W: with 6 the value 0x12 gets four digits, with 2
    // it gets two.
    EXPECT_EQ(WPaneText(0x12, 6), "W=0012");
    EXPECT_EQ(WPaneText(0x12, 2), "W=12");
    // Four digits are the least for the program counter, not the most: 1 gives PC=0001, while
    // 0x12345 keeps its five digits.
    EXPECT_EQ(PcPaneText(0x12345), "PC=12345");
}

TEST_F(ControllerTest, EnableLoadsTheWatchLibraryOnceAndEndsReady)
{
    DebugController &c = make(readyParts());
    c.EnableDebugger();
    ASSERT_TRUE(c.IsActive());
    EXPECT_EQ(ui.shows, 1);
    EXPECT_EQ(ui.status, "Ready MCU at 20.00 MHz");
    EXPECT_EQ(ui.pc, "PC=0001");
    EXPECT_EQ(driverListBuilds, 1);
    EXPECT_FALSE(host.action("ActionDbgEnable").Enabled());
    EXPECT_TRUE(host.action("ActionDbgDisable").Enabled());
    EXPECT_TRUE(host.action("ActionDebugWatches").Enabled());
    // Kept for comparison after the restart: the watch library must survive Disable, so the second
    // session has to use the same proxy.
    WatchProxy *watch = c.GetWatchProxy();

    // Enable with a driver loaded does nothing.
    c.EnableDebugger();
    EXPECT_EQ(startStepRuns, 1);

    // No call waits in the driver here, so the stop finishes inside this call and the checks need
    // no timer tick.
    disable();
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(c.State(), dsOff);
    c.EnableDebugger();
    EXPECT_EQ(c.GetWatchProxy(), watch);
    // The driver list was built once, although the start steps ran for both sessions.
    EXPECT_EQ(driverListBuilds, 1);
    EXPECT_EQ(startStepRuns, 2);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Disable from inside the pump of a run that waits in the driver.
TEST_F(ControllerTest, DisableInsideARunFreesTheDriverOnceTheRunHasUnwound)
{
    DebugController &c = make(readyParts());
    c.EnableDebugger();
    ASSERT_EQ(c.State(), dsReady);
    // Clears what the session start logged, so the DBG_STOP counts below belong to this stop
    // alone.
    fakeControl<decltype(&FAKE_CLEAR_LOG)>("FAKE_CLEAR_LOG")();

    bool loadedAfterGo2 = false;
    // This runs inside Go2, with the driver's own frames still on the call stack. Freeing the
    // library now would remove code that has yet to return, so Disable may just ask for the stop
    // and start the timer.
    runGo2With([&] {
        disable();
        EXPECT_TRUE(ui.timer.active);
        EXPECT_TRUE(ui.hourglass);
        // A second Disable while the timer runs is ignored.
        disable();
        EXPECT_EQ(logCount("DBG_STOP"), 1);
        // A tick that arrives while Go2 is still waiting must leave the session active.
        EXPECT_TRUE(ui.timer.tick());
        EXPECT_TRUE(c.IsActive());
    });
    loadedAfterGo2 = LoadedLibrary::isLoaded(kUsb);
    // The run has unwound, but the library stays loaded until the next tick does the rest of the
    // stop.
    EXPECT_TRUE(loadedAfterGo2);
    EXPECT_EQ(logCount("DBG_STOP"), 1);
    EXPECT_TRUE(c.IsActive());

    // Nothing of the IDE runs while the library unloads.
    const int pumped = TestPump::calls();
    // This tick comes with no driver call on the stack, so it can unload the library and end the
    // session. The pump count taken before it must not change meanwhile.
    EXPECT_TRUE(ui.timer.tick());
    EXPECT_EQ(TestPump::calls(), pumped);
    EXPECT_GE(ui.timer.ticks, 2);
    EXPECT_FALSE(ui.timer.active);
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(LoadedLibrary::isLoaded(kUsb));
    EXPECT_EQ(c.State(), dsOff);
    // The settings were saved to the project file once, and each window was disabled once, even
    // though Disable was called twice.
    EXPECT_EQ(savedSettings(), 1);
    for (const auto &view : ui.views)
        EXPECT_EQ(view.disabled, 1);
    EXPECT_EQ(ui.closes, 1);
    EXPECT_EQ(ui.windowsHidden, 1);
    EXPECT_FALSE(ui.hourglass);
    EXPECT_FALSE(host.action("AddBreakAct").Visible());
    EXPECT_FALSE(host.action("RemoveBreakPointAct").Visible());
    EXPECT_TRUE(dialogs.messages.empty());
}

// The unit no longer answers: the stop is reported and the session still ends.
TEST_F(ControllerTest, AFailedStopIsReportedAndTheStopGoesOn)
{
    DebugController &c = make(readyParts());
    c.EnableDebugger();
    fakeControl<decltype(&FAKE_SET_RUN_LIMIT)>("FAKE_SET_RUN_LIMIT")(20);
    runGo2With([&] {
        // runGo2With() calls the proxy directly, so the running state that a normal run would show
        // is set by hand.
        c.SetState(dsRunning);
        // Armed just before Disable, so that the session start is not affected and the stop
        // request itself meets the error.
        fakeControl<decltype(&FAKE_FAIL)>("FAKE_FAIL")("DBG_STOP", "No answer from the unit");
        disable();
        // Another Disable while the stop is under way is ignored.
        EXPECT_NO_THROW(disable());
    });
    ASSERT_THAT(dialogs.messages, ElementsAre("Error: No answer from the unit"));
    // Ticks until the controller stops its timer. The limit of ten ends the loop if the timer is
    // never stopped, and the checks after it then fail instead of the test hanging.
    while (ui.timer.tick() && ui.timer.ticks < 10) {
    }
    EXPECT_EQ(c.State(), dsOff);
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(LoadedLibrary::isLoaded(kUsb));
    EXPECT_EQ(ui.closes, 1);
}

TEST_F(ControllerTest, AFailedDeactivationOfTheProgrammerIsReportedAndTheStopGoesOn)
{
    DebugSessionParts parts = readyParts();
    // With a production programmer, the stop also calls the driver's deactivation, which is the
    // call made to fail here.
    parts.ProductionProgrammer = [] { return true; };
    DebugController &c = make(std::move(parts));
    c.EnableDebugger();
    fakeControl<decltype(&FAKE_FAIL)>("FAKE_FAIL")("DBG_TAVRO_DEACTIVATE", "Deactivate failed");
    // The error is reported during this call, and the session still ends in it, without a tick.
    disable();
    EXPECT_THAT(dialogs.messages, ElementsAre("Error: Deactivate failed"));
    EXPECT_EQ(c.State(), dsOff);
    EXPECT_FALSE(c.IsActive());
}

TEST_F(ControllerTest, ARestartingStopRunsTheContinuationAfterTheDriverIsFree)
{
    DebugSessionParts parts = readyParts();
    parts.CompileReloadOption = [] { return true; };
    DebugController &c = make(std::move(parts));
    c.EnableDebugger();
    // With the option on, this stops the session and starts a new one before it returns. The start
    // steps have then run twice, the settings were saved once, and the Debug window was never
    // closed in between.
    c.CompileReload();
    EXPECT_EQ(startStepRuns, 2);
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(c.State(), dsReady);
    EXPECT_EQ(ui.closes, 0);
    EXPECT_EQ(savedSettings(), 1);
}

TEST_F(ControllerTest, LibraryFailuresShowTheErrorBoxAndLeaveNoSession)
{
    {
        // Uses the variant that is refused as a driver. The error box must name its path, and no
        // start step may run.
        driverFile = fakeDriver("notdriver");
        DebugController &c = make(readyParts());
        c.EnableDebugger();
        EXPECT_EQ(c.State(), dsOff);
        EXPECT_FALSE(c.IsActive());
        // A fatal check, because the next line reads element 0 and must not do so on an empty
        // list.
        ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
        EXPECT_THAT(dialogs.errorBoxes[0], HasSubstr("notdriver/qvxicdv.dll"));
        EXPECT_EQ(startStepRuns, 0);
    }
    {
        // The recorders belong to the fixture and not to the controller, so the counts from the
        // first part are cleared before the second.
        dialogs.errorBoxes.clear();
        ui.shows = 0;
        driverListBuilds = 0;
        DebugSessionParts parts = readyParts();
        // No file of this name was put in the scratch directory, so loading fails. driverFile
        // still names the refused driver, yet the one error is about the watch library: it is
        // loaded first, and its failure ends the start before the window is shown or the driver
        // list is built.
        parts.WatchLibrary = scratch.dir() + "qvxwatch.dll";
        DebugController &c = make(std::move(parts));
        c.EnableDebugger();
        ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
        EXPECT_THAT(dialogs.errorBoxes[0], HasSubstr("Couldn't load the watch library"));
        EXPECT_EQ(c.State(), dsOff);
        EXPECT_EQ(ui.shows, 0);
        EXPECT_EQ(driverListBuilds, 0);
    }
}

TEST_F(ControllerTest, AStepEndedByAnUnloadRequestEndsTheSessionStartQuietly)
{
    DebugSessionParts parts = readyParts();
    // Goes between the two normal steps. The first has set dsAttaching, this one throws, and the
    // step that would set dsReady no longer runs, so dsAttaching remains and no error is shown.
    parts.StartSteps.insert(parts.StartSteps.begin() + 1,
                            [](DebugController &) { throw RequestUnloadException(); });
    DebugController &c = make(std::move(parts));
    c.EnableDebugger();
    EXPECT_EQ(c.State(), dsAttaching);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ControllerTest, ReportErrorShowsTheDialogLogsTheLineAndLeavesTheWindowsAlone)
{
    int diagnostics = 0;
    DebugSessionParts parts = readyParts();
    // Counts how often the diagnostic function reaches the dialog and is run from its button.
    parts.RunDiagnostics = [&] { ++diagnostics; };
    DebugController &c = make(std::move(parts));
    dialogs.pressDiagnostic = true;
    c.ReportError("Target not found");
    EXPECT_THAT(dialogs.messages, ElementsAre("Error: Target not found"));
    EXPECT_EQ(diagnostics, 1);
    ASSERT_EQ(c.ErrorLog().size(), 1u);
    // The log line starts with the time, followed by two spaces and the bare text, without the
    // "Error: " caption of the dialog.
    EXPECT_TRUE(std::regex_match(c.ErrorLog()[0],
                                 std::regex(R"(\d\d:\d\d:\d\d  Target not found)")));
    for (const auto &view : ui.views)
        EXPECT_EQ(view.enabled, 0);
}

TEST_F(ControllerTest, TheGuardKeepsFailuresInsideAHandler)
{
    DebugController &c = make(readyParts());
    // An unload request is the normal way out of a driver call during a stop, so the guard takes
    // it in without a message. The next call shows that another exception is reported with its
    // text.
    debuggerSlot(c, "test", [] { throw RequestUnloadException(); });
    EXPECT_TRUE(dialogs.messages.empty());
    debuggerSlot(c, "test", [] { throw std::runtime_error("broken"); });
    EXPECT_THAT(dialogs.messages, ElementsAre("Error: broken"));
}

TEST_F(ControllerTest, IndexOfSourceFileFallsBackToTheBareName)
{
    DebugController &c = make(readyParts());
    // The full name is tried first, without regard to case, so /P/MAIN.C finds entry 0. If that
    // fails, the bare name is compared with the entries: /elsewhere/LIB.H finds entry 1, which has
    // no directory. /elsewhere/io.c finds nothing, because entry 3 is stored with one.
    c.SourceFiles = {"/p/Main.c", "lib.h", "/q/lib.h", "/p/sub/io.c"};
    EXPECT_EQ(c.IndexOfSourceFile("/P/MAIN.C"), 0);
    EXPECT_EQ(c.IndexOfSourceFile("/q/lib.h"), 2);
    EXPECT_EQ(c.IndexOfSourceFile("/elsewhere/LIB.H"), 1);
    EXPECT_EQ(c.IndexOfSourceFile("/elsewhere/io.c"), -1);
    EXPECT_EQ(c.GetSourceFileName(3), "/p/sub/io.c");
    // There are four entries, so 4 is the first index past the end; it and -1 both give the
    // placeholder text.
    EXPECT_EQ(c.GetSourceFileName(4), "[Unknown file]");
    EXPECT_EQ(c.GetSourceFileName(-1), "[Unknown file]");

    // The caret's file goes through the same lookup: /x/lib.h is not listed in full and falls back
    // to entry 1. The line number is passed on unchanged.
    host.caretFile = "/x/lib.h";
    host.caretLine = 7;
    int file = -1, line = -1;
    ASSERT_TRUE(c.GetCursorSourcePos(file, line));
    EXPECT_EQ(file, 1);
    EXPECT_EQ(line, 7);
    host.caretFile = "/x/other.c";
    EXPECT_FALSE(c.GetCursorSourcePos(file, line));
}

TEST_F(ControllerTest, ReadSourceLineGivesTheLineOrWhyNot)
{
    DebugController &c = make(readyParts());
    std::ofstream(scratch / "a.c") << "first\r\nsecond\r\nlast";
    // Covers the three kinds of entry: a readable file, a name with no file behind it, and the
    // "[none]" placeholder, which is treated like an index outside the list.
    c.SourceFiles = {(scratch / "a.c").string(), (scratch / "gone.c").string(), "[none]"};
    std::string text;
    EXPECT_TRUE(c.ReadSourceLine(0, 1, text));
    EXPECT_EQ(text, "first");
    EXPECT_TRUE(c.ReadSourceLine(0, 3, text));
    EXPECT_EQ(text, "last");
    // Lines count from 1 and the file has three, so 4 and 0 are both refused. The output text then
    // holds the reason in place of a source line.
    EXPECT_FALSE(c.ReadSourceLine(0, 4, text));
    EXPECT_EQ(text, "Line number is invalid; probably the source file has changed.");
    EXPECT_FALSE(c.ReadSourceLine(0, 0, text));
    EXPECT_FALSE(c.ReadSourceLine(2, 1, text));
    EXPECT_EQ(text, "File number is invalid.");
    EXPECT_FALSE(c.ReadSourceLine(9, 1, text));
    EXPECT_EQ(text, "File number is invalid.");
    EXPECT_FALSE(c.ReadSourceLine(1, 1, text));
    EXPECT_EQ(text, "Error loading the source file " + (scratch / "gone.c").string());
}

// Starts with the list file and an unrelated document open and the latter in front. The source
// /p/main.c is not open but can be opened through the host, so a test can tell whether the
// controller opened it.
class ExecutionLineTest : public ControllerTest {
protected:
    ExecutionLineTest()
        : list(host.files, scratch.dir() + "proj.lst"), source(host.files, "/p/main.c"),
          other(host.files, "/p/other.c")
    {
        host.files.AddFile(&list);
        host.files.AddFile(&other);
        host.openable["/p/main.c"] = &source;
        host.files.Current = &other;
    }
    test::RecordingDocument list, source, other;
};

TEST_F(ExecutionLineTest, MarkingOpensTheSourceMarksBothAndBringsTheSourceToTheFront)
{
    DebugController &c = make(readyParts());
    c.SourceFiles = {"/p/main.c"};
    // The arguments are the source file's index, the line in the source and the line in the list
    // file: the source gets 12 and the list file 40. The source is opened on the way and comes to
    // the front.
    c.MarkExecutionLine(0, 12, 40);
    EXPECT_THAT(list.executionLines, ElementsAre(40));
    EXPECT_THAT(source.executionLines, ElementsAre(12));
    EXPECT_EQ(host.files.GetActiveFile(), &source);

    // With the list file in front it stays there.
    host.files.Current = &list;
    // Both documents are marked again, but a user who is reading the list file must not be taken
    // away from it.
    c.MarkExecutionLine(0, 13, 41);
    EXPECT_EQ(host.files.GetActiveFile(), &list);
}

// A stop without a driver removes the marks (-1) rather than marking line 0, and opens nothing
// to do so.
TEST_F(ExecutionLineTest, AStopWithoutADriverRemovesTheMarks)
{
    DebugController &c = make(readyParts());
    c.SourceFiles = {"/p/main.c", "/p/other.c"};
    c.SetState(dsRunning); // status shown, marks removed
    // Forgets the marks set so far, so the single -1 expected below comes from the stop.
    list.executionLines.clear();
    c.SetState(dsOff);
    c.StopDebugger(false, nullptr);
    EXPECT_THAT(list.executionLines, ElementsAre(-1));
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(host.files.GetActiveFile(), &other);
    // Entry 1 is the other open document. A line of -1 reaches its marks like any other value,
    // which removes them.
    c.MarkExecutionLine(1, -1, -1);
    EXPECT_THAT(other.executionLines, ElementsAre(-1));
}

// The main window shows the current line whenever a list file opens; marking a line of a list
// file that is not open yet must not open it again from inside that.
TEST_F(ControllerTest, MarkingWhileOpeningTheListFileOpensItOnce)
{
    // Not added to the open files, unlike in ExecutionLineTest, so the first marking has to open
    // it through the host.
    test::RecordingDocument list(host.files, scratch.dir() + "proj.lst");
    host.openable[list.FullName] = &list;
    DebugController &c = make(readyParts());
    // Calls the controller again from inside the opening. Without a guard against this, the inner
    // call would ask for the list file too, and each opening would start another.
    host.onOpen = [&] { c.MarkExecutionLine(0, 3, 3); };
    c.MarkExecutionLine(0, 5, 9);
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_THAT(list.executionLines, ElementsAre(5));
}

TEST_F(ExecutionLineTest, GotoSourceShowsTheLineAtTheFirstAndLastLine)
{
    DebugController &c = make(readyParts());
    c.SourceFiles = {"/p/main.c", "/p/unopenable.c"};
    // Takes the same three arguments as MarkExecutionLine. With the source available, its own line
    // is used (1, then 250) and the list line is ignored.
    c.GotoSource(0, 1, 5);
    c.GotoSource(0, 250, 900);
    EXPECT_THAT(source.gotoLines, ElementsAre(1, 250));

    // Not openable with the list file in front: the list line there.
    host.files.Current = &list;
    c.GotoSource(1, 3, 77);
    EXPECT_THAT(list.gotoLines, ElementsAre(77));
    // Index 5 is outside the two entries. Nothing moves, so the list file still has the single
    // jump from before.
    c.GotoSource(5, 3, 77);
    EXPECT_THAT(list.gotoLines, ElementsAre(77));
}

TEST_F(ExecutionLineTest, ShowCurrentLineWithoutSymbolsRemovesTheMark)
{
    DebugController &c = make(readyParts());
    c.SourceFiles = {"/p/main.c"};
    // Loads just the watch library, with no driver and no symbols, since ShowCurrentLine() is to
    // be tried without a session.
    ASSERT_TRUE(c.LoadWatchLibrary());
    c.ShowCurrentLine(0);
    // An address that cannot be matched to a line removes the mark in the list file and is not
    // reported as an error.
    EXPECT_THAT(list.executionLines, ElementsAre(-1));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ControllerTest, WindowSettingsGoThroughEveryWindow)
{
    DebugController &c = make(readyParts());
    const std::string profile = (scratch / "profile.ini").string();
    // Saves to a file of its own and not to the project file, then loads from the same file, so
    // each window takes part once in both directions.
    c.SaveWindowSettingsTo(profile);
    c.LoadWindowSettingsFrom(profile);
    for (const auto &view : ui.views) {
        EXPECT_EQ(view.saved, 1);
        EXPECT_EQ(view.loaded, 1);
    }
    // View12 is the last of the thirteen windows, so its entry shows that the loop reached the
    // end. The value is 1 because each view writes its own save count.
    EXPECT_EQ(IniFile(profile).ReadInteger("Saved", "View12", 0), 1);
}

} // namespace
} // namespace qvx
