/*
 * Checks the driver's context over its life: the values a fresh state holds, the objects reached
 * through ApplicationInfo() and VerificationResults(), and the order in which stop() tears things
 * down. The tests work on the fixture's driver and its manual clock, so a wait shows up as virtual
 * time and can be compared exactly.
 */
#include "driver/runtime/drivercontext.h"

#include <gtest/gtest.h>

#include "driver/runtime/applicationinfo.h"
#include "driver/verify/verificationresults.h"
#include "platform/paths.h"
#include "tests/driver/support/driverfixture.h"

namespace qvx {
namespace {

using namespace std::chrono_literals;

class Context : public test::DriverTest {};

TEST_F(Context, StartValues)
{
    const DriverState &state = driver.state;
    EXPECT_EQ(state.IcdType, 0);
    EXPECT_EQ(state.FirmwareVersion, "Unknown");
    EXPECT_EQ(state.TargetName, "Unknown");
    EXPECT_EQ(state.SettingsFileName, "");
    EXPECT_EQ(state.BaudSetting, 115200);
    EXPECT_EQ(state.Connection.BaudRate, 0);
    EXPECT_FALSE(state.CommandBusy);
    EXPECT_EQ(state.WarningCallback, nullptr);
    EXPECT_EQ(state.TargetOutputProc, nullptr);
    EXPECT_FALSE(state.TavroBootSeen);
    EXPECT_FALSE(state.IcdBootSeen);
    EXPECT_EQ(state.BootloaderRevision, 0);
    EXPECT_EQ(state.DeviceCount, 0);
    EXPECT_EQ(driver.comms.Transport, nullptr);
    EXPECT_EQ(driver.comms.RxLog, "");
    EXPECT_EQ(&driverContext(), &driver);
}

TEST_F(Context, ApplicationInfoNamesTheHostProgram)
{
    EXPECT_EQ(ApplicationInfo().ExeName(), programFile());
    ApplicationInfo().SetExeName("/opt/qvx/zdw");
    // The folder keeps its closing slash, so a file name can be appended directly. A bare program
    // name has no folder and gives an empty string.
    EXPECT_EQ(ApplicationInfo().HostFolder(), "/opt/qvx/");
    ApplicationInfo().SetExeName("zdw");
    EXPECT_EQ(ApplicationInfo().HostFolder(), "");
}

// Tells the test when the transport is freed, and at which virtual time.
class WatchedTransport : public test::ScriptedTransport {
public:
    WatchedTransport(ManualClock &clock, Milliseconds &freedAt)
        : ScriptedTransport(clock), m_clock(clock), m_freedAt(freedAt)
    {
    }
    // Writes through references, so the clock and the freedAt variable must both outlive the
    // transport.
    ~WatchedTransport() override { m_freedAt = m_clock.monotonic(); }

private:
    ManualClock &m_clock;
    Milliseconds &m_freedAt;
};

TEST_F(Context, StoppingFreesTheTransportWaitsAndEmptiesRxLog)
{
    // Minus one is a time the clock does not show here, so a transport that was not freed cannot
    // pass for one freed at 0 ms.
    Milliseconds freedAt{-1};
    driver.comms.Transport = std::make_unique<WatchedTransport>(clock, freedAt);
    AppendRxLog("\x01");
    VerificationResults().AddProblem(1, 2, 3, 0);
    driver.state.ForcedChipName = "PIC16F877A";
    recordPumping();
    driver.stop();
    EXPECT_EQ(freedAt, 0ms); // freed first, then the wait
    EXPECT_EQ(clock.monotonic(), 100ms);
    // The 100 ms wait pumps once for each millisecond.
    EXPECT_EQ(pumpCalls().size(), 100u);
    EXPECT_EQ(driver.comms.RxLog, "");
    EXPECT_EQ(driver.state.ForcedChipName, "");
    // A second full stop would wait again and move the clock to 200 ms.
    driver.stop(); // once only
    EXPECT_EQ(clock.monotonic(), 100ms);
}

TEST_F(Context, VerificationResultsAreCreatedOnFirstUseAndKept)
{
    TVerificationResults &results = VerificationResults();
    results.AddProblem(0x10, 0x55, 0xAA, 0);
    EXPECT_EQ(&VerificationResults(), &results);
    EXPECT_TRUE(VerificationResults().HasEepromProblems());
}

} // namespace
} // namespace qvx
