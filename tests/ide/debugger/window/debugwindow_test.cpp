// The Debug window and the debug window base: pages of tag 500, the refresh on show, the view
// operations' base behaviour, and a whole Enable and Disable through the real main window while
// a run waits in the driver.
#include "ide/debugger/debugwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "common/zk_dirs.h"
#include "ide/debugger/core/dbgproxy.h"
#include "ide/debugger/core/debugguard.h"
#include "ide/debugger/core/watchproxy.h"
#include "ide/debugger/debugdockform.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/zdwmain.h"
#include "platform/inifile.h"
#include "tests/ide/debugger/controller/controllerworld.h"
#include "tests/ide/debugger/proxy/loadedlibrary.h"
#include "tests/ide/debugger/proxy/testpump.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "testing/coff/demo.h"
#include "ui/actionbinding.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

using test::LoadedLibrary;
using test::TestPump;

const std::string kUsb = std::string(QVX_BUILD_DIR) + "/testing/fakedriver/usb/qvxicdv.dll";
const std::string kFakeWatch = std::string(QVX_BUILD_DIR) + "/testing/fakewatch/qvxwatch.dll";

// Handling one event can post another, so one pass may not be enough. The fixed count also keeps a
// window that goes on posting events from holding the test forever.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Start steps that end ready at PC 1 and 20 MHz with the windows' settings loaded.
DebugSessionParts readyParts(int *starts = nullptr)
{
    // The start step keeps the starts pointer and writes through it at each Enable, so the counter
    // must outlive the front end built from these parts. Null means that nobody counts.
    DebugSessionParts parts;
    parts.WatchLibrary = kFakeWatch;
    parts.DriverLibrary = [] { return kUsb; };
    parts.Pump = &TestPump::pump;
    parts.StartSteps = {[starts](DebugController &c) {
        if (starts)
            ++*starts;
        // The status bar tests rely on these values: PC 1 is shown as "PC=0001" and 20.0 as "20.00
        // MHz".
        c.PC = 1;
        c.ClockMHz = 20.0;
        c.SettingsLoaded = true;
        c.SetState(dsReady);
    }};
    return parts;
}

// A debug window that counts its refreshes and has nested controls.
class CountingForm final : public TDebugDockForm {
public:
    CountingForm(TDockingLib &docking, QWidget *parent) : TDebugDockForm(docking, parent)
    {
        // The check box sits one level deeper than the other controls, so enabling the form's
        // direct children alone can be told from reaching the whole tree.
        auto *group = new QGroupBox(this);
        nested = new QCheckBox(group);
        edit = new QLineEdit(this);
        label = new QLabel(this);
    }
    // Only counts, so a test can tell exactly how many posted refreshes were delivered.
    void RefreshView() override { ++refreshes; }
    int refreshes = 0;
    QCheckBox *nested;
    QLineEdit *edit;
    QLabel *label;
};

class DebugWindowTest : public ::testing::Test {
protected:
    DebugWindowTest() : app(test::testApplication())
    {
        // The pump queue is shared by all tests, so actions left over from an earlier one are
        // dropped before a driver call could run them.
        TestPump::clear();
        frontEnd = std::make_unique<DebugFrontEnd>(docking, &main, host, readyParts());
        form = new CountingForm(docking, &main);
        main.show();
        settle();
    }
    ~DebugWindowTest() override
    {
        // Destroyed while the main window, docking and host it was built on still exist, and
        // before the queue is cleared, so that nothing queued during its teardown reaches the next
        // test.
        frontEnd.reset();
        TestPump::clear();
    }
    DebugWindow &window() const { return frontEnd->DebugWindowForm(); }

    QApplication &app;
    QMainWindow main;
    TDockingLib docking{main};
    test::RecordingHost host;
    test::ScriptedDebugDialogs dialogs;
    ScopedDebugDialogs scopedDialogs{dialogs};
    std::unique_ptr<DebugFrontEnd> frontEnd;
    CountingForm *form;
};

TEST_F(DebugWindowTest, IsTheFzdwdebugWindowWithPagesOfTag500)
{
    EXPECT_EQ(frontEnd->Window(), &window());
    EXPECT_EQ(window().objectName(), "fzdwdebug");
    EXPECT_TRUE(window().DefaultDocking);
    EXPECT_EQ(window().Pages().property("tag").toInt(), 500);
    EXPECT_EQ(window().Pages().count(), kDebugWindowCount);
    EXPECT_EQ(frontEnd->GetDebugWindow(kDebugWatches)->objectName(), "TDebugFormWatches");
    EXPECT_EQ(frontEnd->GetDebugWindow(kDebugSfr)->objectName(), "TDebugFormsfr");
    // One past the last index gives null instead of a window.
    EXPECT_EQ(frontEnd->GetDebugWindow(kDebugWindowCount), nullptr);
    EXPECT_EQ(frontEnd->State(), dsOff);
}

TEST_F(DebugWindowTest, RestoreCustomDockTakesOnlyHostTag500)
{
    // Tag 12 belongs to another host, so the call is refused and the form does not become a page.
    EXPECT_FALSE(form->RestoreCustomDock(0, 0, 10, 10, 12, true));
    EXPECT_LT(window().Pages().indexOf(form), 0);
    // With the last argument false the form is docked as a page whose tab stays hidden. ShowInHost
    // must then do three things: show the tab, make it current and show the window around it.
    EXPECT_TRUE(form->RestoreCustomDock(0, 0, 10, 10, 500, false));
    const int index = window().Pages().indexOf(form);
    ASSERT_GE(index, 0);
    EXPECT_FALSE(window().Pages().isTabVisible(index));
    EXPECT_TRUE(form->ShowInHost());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().Pages().currentWidget(), form);
    EXPECT_TRUE(IsDebugWindowShown(form));
}

TEST_F(DebugWindowTest, DisableThenEnableViewRestoresNestedControls)
{
    form->DisableView();
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->nested->isEnabled());
    EXPECT_FALSE(form->label->isEnabled());
    // Qt reports a control as disabled while a parent is disabled, so the nested check box passes
    // only if its group and the form were enabled again as well.
    form->EnableView();
    EXPECT_TRUE(form->nested->isEnabled());
    EXPECT_TRUE(form->nested->parentWidget()->isEnabled());
    EXPECT_TRUE(form->edit->isEnabled());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(DebugWindowTest, ShowingRefreshesOnlyWhileHalted)
{
    frontEnd->EnableDebugger();
    ASSERT_EQ(frontEnd->State(), dsReady);
    form->RestoreCustomDock(0, 0, 10, 10, 500, true);
    settle();

    // The state is set by hand; no driver call is running here. That leaves the state as the one
    // reason for the refresh to be dropped.
    frontEnd->SetState(dsRunning);
    // Docking the form may itself have caused refreshes, so counting starts again from zero after
    // they have been delivered.
    form->refreshes = 0;
    form->DockShowRefresh();
    settle();
    EXPECT_EQ(form->refreshes, 0) << "running: nothing posted";

    frontEnd->SetState(dsReady);
    form->DockShowRefresh();
    settle();
    EXPECT_EQ(form->refreshes, 1);

    // A refresh still queued when the session stops does nothing.
    form->DockShowRefresh();
    // The stop comes between posting and delivery, so the queued refresh finds the session gone
    // and the count stays at 1.
    frontEnd->StopDebugger(false, nullptr);
    settle();
    EXPECT_FALSE(frontEnd->IsActive());
    EXPECT_EQ(form->refreshes, 1);
}

// The target's RAM for the watch library; while it is read the event loop runs, as it does
// inside a driver call.
struct PumpingReader {
    std::array<std::uint8_t, 0x80> ram = test::demo::demoRam();
    CountingForm *form = nullptr;
    // Starts at -1 so that a later 0 proves two things: the callback ran, and no refresh got
    // through while it did.
    int refreshesInside = -1;
};

std::uint8_t readPumping(std::intptr_t context, std::uint32_t address, std::uint16_t,
                         std::uint8_t **data)
{
    // The watch library passes the context back as a plain integer; here it is the address of the
    // test's reader, which must live until Evaluate2 returns.
    auto &reader = *reinterpret_cast<PumpingReader *>(context);
    // The session is ready, so this refresh would normally be delivered by settle. It must be held
    // back because the watch call that led here is still on the stack.
    reader.form->DockShowRefresh();
    settle();
    reader.refreshesInside = reader.form->refreshes;
    // The RAM copy has 0x80 bytes: address 0x7F is the last one served, and 0x80 is answered with
    // 0 and leaves data untouched.
    if (address >= reader.ram.size())
        return 0;
    *data = &reader.ram[address];
    return 1;
}

// A refresh that arrives while a watch call is on the stack waits until the call has returned.
TEST_F(DebugWindowTest, ARefreshDuringAWatchCallWaitsForIt)
{
    test::ScratchDir scratch;
    test::demo::writeDemoFiles(scratch.path());
    frontEnd->EnableDebugger();
    WatchProxy &watch = *frontEnd->GetWatchProxy();
    ASSERT_EQ(watch.LoadCod(2, (scratch / test::demo::kCodName).string().c_str()),
              QVXWATCH_DONE);
    form->RestoreCustomDock(0, 0, 10, 10, 500, true);
    settle();
    form->refreshes = 0;

    PumpingReader reader;
    reader.form = form;
    char value[64] = {};
    EXPECT_EQ(watch.Evaluate2(0, 52, "g_u8", value, sizeof value, 0, &readPumping,
                              reinterpret_cast<std::intptr_t>(&reader)),
              1);
    EXPECT_EQ(reader.refreshesInside, 0);
    QElapsedTimer clock;
    clock.start();
    // The held refresh arrives on a later turn of the event loop, so the loop is run until the
    // count moves, with a limit of five seconds so that a lost refresh fails the test instead of
    // hanging it.
    while (form->refreshes == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(form->refreshes, 1);
}

TEST_F(DebugWindowTest, TheCloseQueryStopsInsteadOfClosing)
{
    frontEnd->EnableDebugger();
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(window().StatusPane(2).text(), "Ready MCU at 20.00 MHz");
    EXPECT_EQ(window().StatusPane(0).text(), "PC=0001");
    // Closing the window ends the session, and the window is hidden as a result of that stop.
    window().close();
    settle();
    EXPECT_FALSE(frontEnd->IsActive());
    EXPECT_FALSE(window().isVisible());
}

// The real main window with the front end, its Enable and Disable actions, and a run waiting in
// the driver while Disable runs from the driver's pump.
class MainWindowDebugTest : public ::testing::Test {
protected:
    MainWindowDebugTest()
    {
        test::testApplication();
        TestPump::clear();
        world.writeSettings("first-run.ini");
        // Shares its base name with the main.pjt that the test opens, and names the processor and
        // the COFF file for that project.
        test::writeFile(world.project + "main.sym",
                        "Compiler Settings:\r\n    Processor:      PIC16F877A\r\n"
                        "    ICD Provisions: Yes\r\n    Debug/COFF:     main.cof\r\n");
    }
    ~MainWindowDebugTest() override
    {
        // The program owns the front end, whose start step writes to starts, so it is destroyed
        // here while the fixture's members are all still alive.
        program.reset();
        TestPump::clear();
    }

    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed, {{}, {}, [this](MainWindowParts &parts) {
            parts.Debugger = [this](TDockingLib &docking, QWidget *parent, DebuggerHost &host) {
                auto made = std::make_unique<DebugFrontEnd>(docking, parent, host,
                                                            readyParts(&starts));
                // Ownership goes to the caller with the return value. The fixture keeps a plain
                // pointer, which is valid only while program lives.
                frontEnd = made.get();
                return made;
            };
        }});
        return *program->MainWindow();
    }

    // Action states are brought up to date by idle passes, so the test calls this after a change
    // of debugger state and before it reads Enabled or Visible.
    void runActions(Tfzdwmain &window)
    {
        for (int i = 0; i < 3; ++i)
            window.ActionBinding().runIdle();
    }

    // Waits for the stop timer to end the session (real 200 ms ticks).
    void waitForStop()
    {
        QElapsedTimer clock;
        clock.start();
        while (frontEnd->IsActive() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    std::unique_ptr<ZdwProgram> program;
    DebugFrontEnd *frontEnd = nullptr;
    int starts = 0;
};

// Go2 blocks in the driver, the driver calls the pump, and the pump runs the queued Disable. The
// request to stop thus arrives with a driver call still on the stack. The library therefore has to
// stay loaded until Go2 has returned, and the stop timer ends the session afterwards.
TEST_F(MainWindowDebugTest, EnableAndDisableThroughTheMainWindowWhileARunWaits)
{
    test::ScriptedDebugDialogs dialogs;
    ScopedDebugDialogs scopedDialogs(dialogs);
    Tfzdwmain &window = start();
    ASSERT_NE(frontEnd, nullptr);
    ASSERT_GE(window.OpenProject(world.project + "main.pjt"), 0);
    EXPECT_TRUE(window.findChildren<QWidget *>("fzdwdebug").contains(frontEnd->Window()));
    EXPECT_EQ(&window.Debugger(), frontEnd);

    TAction &enable = window.Actions().Get("ActionDbgEnable");
    enable.Update();
    ASSERT_TRUE(enable.Enabled());
    enable.Execute();
    ASSERT_TRUE(frontEnd->IsActive());
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(frontEnd->Window()->isVisible());
    EXPECT_EQ(frontEnd->DebugWindowForm().StatusPane(2).text(), "Ready MCU at 20.00 MHz");

    runActions(window);
    for (const char *name : {"ActionDbgRun", "ActionDbgStep", "ActionDbgReset"})
        EXPECT_TRUE(window.Actions().GetNamed(name).Enabled()) << name;
    EXPECT_FALSE(window.Actions().Get("ActionDbgHalt").Enabled());
    EXPECT_FALSE(window.Actions().Get("ActionDbgHalt").Visible());
    EXPECT_TRUE(window.Actions().Get("ActionDebugWatches").Enabled());
    EXPECT_FALSE(window.Actions().Get("ActionDbgEnable").Enabled());
    EXPECT_TRUE(window.Actions().Get("ActionDbgDisable").Enabled());

    frontEnd->SetState(dsRunning);
    runActions(window);
    EXPECT_TRUE(window.Actions().Get("ActionDbgHalt").Enabled());
    EXPECT_FALSE(window.Actions().Get("ActionDbgRun").Visible());

    // Queued before Go2 because the test's own code does not continue until that call returns. The
    // lambda refers to window, which outlives the call.
    TestPump::queue().push_back([&] {
        window.Actions().Get("ActionDbgDisable").Execute();
        // A second Disable during the timer is ignored.
        window.Actions().Get("ActionDbgDisable").Execute();
    });
    std::int32_t pc = 0;
    std::uint16_t w = 0;
    std::uint8_t halted = 0;
    QvxShortString errors{};
    // An unload requested during the wait can make Go2 leave with RequestUnloadException, so the
    // call goes through debuggerSlot, which keeps it from reaching the test.
    debuggerSlot(*frontEnd, "test run",
                 [&] { frontEnd->GetDbgProxy()->Go2(&pc, &w, &halted, errors, 0); });
    EXPECT_TRUE(LoadedLibrary::isLoaded(kUsb)) << "freed only on a later tick";
    waitForStop();
    EXPECT_FALSE(frontEnd->IsActive());
    // Once the session is inactive the library must be gone too; an inactive state with the
    // library still loaded would be a leak.
    EXPECT_FALSE(LoadedLibrary::isLoaded(kUsb));
    EXPECT_EQ(frontEnd->State(), dsOff);
    settle();
    EXPECT_FALSE(frontEnd->Window()->isVisible());
    // The windows' visibility was kept for the next session.
    EXPECT_TRUE(IniFile(GetIniFileName()).SectionExists("DebugVisibility-"));
    EXPECT_FALSE(IsDebugWindowShown(frontEnd->GetDebugWindow(kDebugWatches)));
    runActions(window);
    for (std::string_view name : kRunControlActions)
        EXPECT_FALSE(window.Actions().GetNamed(name).Enabled()) << name;
    EXPECT_TRUE(window.Actions().Get("ActionDbgEnable").Enabled());
    EXPECT_TRUE(window.Actions().Get("ActionDbgEnable").Visible());
    EXPECT_FALSE(window.Actions().Get("ActionDbgDisable").Visible());
    // The interrupted run is an ordinary way to stop, so no message may have been shown to the
    // user.
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
} // namespace qvx
