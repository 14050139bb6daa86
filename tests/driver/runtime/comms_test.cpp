/*
 * These tests pin down the driver's waits, its receive log and the ICD reset against virtual time,
 * so a 50-second time-out costs no real waiting. A test that needs a port calls
 * useScriptedTransport() first, then queues bytes with waiting() or arrive(), runs the driver
 * function and checks the result together with the clock, the recorded pump times and the
 * transport calls. Pump times are recorded only after recordPumping(), so it has to precede the
 * wait under test.
 */
#include "driver/runtime/comms.h"

#include <memory>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/connection/usbvariant.h"
#include "tests/driver/support/driverfixture.h"

namespace qvx {
namespace {

using namespace std::chrono_literals;
using test::TransportCall;
using ::testing::ElementsAre;

class Comms : public test::DriverTest {};

// Builds the expected pump times for a wait: steps(0ms, 5) gives 0, 1, 2, 3 and 4 ms. The end time
// is left out because each step pumps before it sleeps.
std::vector<Milliseconds> steps(Milliseconds from, int count)
{
    std::vector<Milliseconds> times;
    for (int i = 0; i < count; ++i)
        times.push_back(from + Milliseconds(i));
    return times;
}

TEST_F(Comms, DelayPumpsAndSleepsOneMillisecondPerStep)
{
    recordPumping();
    EXPECT_TRUE(Delay(0));
    EXPECT_TRUE(pumpCalls().empty());
    EXPECT_TRUE(Delay(5));
    EXPECT_EQ(pumpCalls(), steps(0ms, 5));
    EXPECT_EQ(clock.monotonic(), 5ms);
    EXPECT_EQ(clock.slept(), 5ms);
}

TEST_F(Comms, WithoutAPumpDelayOnlySleeps)
{
    recordPumping();
    // Recording is set up first, so the empty list below shows that removing the pump took effect.
    SetMessagePump(nullptr);
    Delay(20);
    EXPECT_TRUE(pumpCalls().empty());
    EXPECT_EQ(clock.monotonic(), 20ms);
}

TEST_F(Comms, ResetIcdPulsesDtrAfterPurgingAt19200Baud)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    recordPumping();
    ResetIcd();
    EXPECT_THAT(transport.calls(),
                ElementsAre(TransportCall{"SetBaudRate", "19200", 0ms},
                            TransportCall{"PurgeOutput", "", 0ms},
                            TransportCall{"PurgeInput", "", 0ms},
                            TransportCall{"SetDtr", "false", 100ms},
                            TransportCall{"SetDtr", "true", 200ms}));
    // Two waits of 100 ms give pumps at 0 to 199 ms.
    EXPECT_EQ(pumpCalls(), steps(0ms, 200)); // every step of both waits
    EXPECT_TRUE(transport.dtr());
}

// A build whose reset only closes the transport.
class ClosingResetVariant : public UsbBuildVariant {
public:
    void ResetIcd() const override { CurrentTransport().Close(); }
};

TEST_F(Comms, ResetIcdRunsTheResetOfTheInstalledBuild)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    SetBuildVariant(std::make_unique<ClosingResetVariant>());
    ResetIcd();
    EXPECT_THAT(transport.calls(), ElementsAre(TransportCall{"Close", "", 0ms}));
    SetBuildVariant(nullptr); // back to the USB steps
    // Drops the recorded Close, which would otherwise make the count below six instead of five.
    transport.forgetCalls();
    ResetIcd();
    EXPECT_EQ(transport.calls().size(), 5u);
}

TEST_F(Comms, ReadBytesTimesOutLeavingWaitingBytesAndRxLogAlone)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    transport.waiting("\x01\x02");
    AppendRxLog("\x7E");
    recordPumping();
    EXPECT_EQ(ReadBytes(3, 50000), "");
    EXPECT_EQ(clock.monotonic(), 50000ms);
    EXPECT_EQ(clock.slept(), 0ms); // polls without sleeping; the transport moved time on
    EXPECT_EQ(transport.buffered(), 2u);
    EXPECT_EQ(RxLog(), "\x7E");
    EXPECT_EQ(pumpCalls().size(), 50000u); // one pump per poll
    // Polling is the only thing the failed read did: it neither read nor purged, which is why both
    // waiting bytes survive.
    EXPECT_TRUE(transport.callsExcept("BytesWaiting").empty());
}

TEST_F(Comms, ReadBytesWithTimeOutZeroStillTakesWhatIsThere)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    transport.waiting("\xA5\x5A");
    EXPECT_EQ(ReadBytes(1, 0), "\xA5");
    EXPECT_EQ(ReadBytes(1, 0), "\x5A");
    EXPECT_EQ(ReadBytes(1, 0), "");
    EXPECT_EQ(RxLog(), "\xA5\x5A");
    EXPECT_EQ(clock.monotonic(), 1ms); // the one poll that found nothing
}

TEST_F(Comms, ReadBytesReturnsWhenTheLastByteArrives)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    transport.waiting("\x01");
    transport.arrive(30ms, "\x02");
    transport.arrive(70ms, "\x03\x04");
    // One byte is there at 0 ms, two at 30 ms and four at 70 ms, so the request for three is met
    // at 70 ms and the fourth byte stays buffered.
    EXPECT_EQ(ReadBytes(3, 1000), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(clock.monotonic(), 70ms);
    EXPECT_EQ(transport.buffered(), 1u);
    EXPECT_EQ(RxLog(), std::string("\x01\x02\x03", 3));
}

TEST_F(Comms, ReadBytesGivesUpOnAnArrivalAfterTheTimeOut)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    transport.arrive(150ms, "\x01\x02");
    // Both bytes are buffered when the call returns, but the clock has jumped from 0 to 150 ms,
    // past the limit of 100, so they are left for a later read.
    EXPECT_EQ(ReadBytes(2, 100), "");
    EXPECT_EQ(clock.monotonic(), 150ms); // the poll before the time-out moved to the arrival
    EXPECT_EQ(transport.buffered(), 2u);
}

TEST_F(Comms, RxLogTakeEmptiesIt)
{
    AppendRxLog("\x04");
    AppendRxLog("\x06");
    EXPECT_EQ(TakeRxLog(), "\x04\x06");
    EXPECT_EQ(RxLog(), "");
    // Gives ClearRxLog something to discard, since the take above already emptied the log.
    AppendRxLog("\x10");
    ClearRxLog();
    EXPECT_EQ(TakeRxLog(), "");
}

TEST_F(Comms, WaitsWithoutATransportFailInsteadOfCrashing)
{
    // No scripted transport is installed in this test, so both calls must report that by throwing.
    EXPECT_THROW(ReadBytes(1, 10), std::logic_error);
    EXPECT_THROW(ResetIcd(), std::logic_error);
}

} // namespace
} // namespace qvx
