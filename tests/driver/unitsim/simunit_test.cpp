// The simulated unit's physical layer, driven with literal bytes and line changes.
#include "testing/unit/simunit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qvx::sim {
namespace {

using ::testing::HasSubstr;

// The greeting of firmware 1.05: a packet of length 3 with code 0x90 and payload 01 05.
const std::string kGreeting105("\x04\x03\x90\x01\x05\x97", 6);

class Unit : public ::testing::Test {
protected:
    // A reset as the driver pulses it: DTR low for lowMs, then high.
    void pulseDtr(SimTime lowMs)
    {
        // The length of the low phase decides whether this is a reset, and the unit reboots when
        // the line rises again, not when it falls.
        unit.setDtr(false);
        clock.sleep(lowMs);
        unit.setDtr(true);
    }
    // The host at the unit's boot rate, as the driver sets it before a reset.
    void hostAtBootRate() { unit.setHostBaud(kUnitBootBaud); }

    // The unit is built on the clock and the trace, so they come first and are destroyed last.
    SimClock clock;
    SimTrace trace;
    SimUnit unit{clock, trace, "unit 0"};
};

TEST(GreetingPacket, IsAFramedVersionPacketWithItsXorChecksum)
{
    // The checksum leaves out the leading 0x04: 03 ^ 90 ^ 01 ^ 05 = 97. For version 12 34 the same
    // sum gives B5.
    EXPECT_EQ(greetingPacket(1, 5), kGreeting105);
    EXPECT_EQ(greetingPacket(0x12, 0x34), std::string("\x04\x03\x90\x12\x34\xB5", 6));
}

TEST_F(Unit, AResetPulseRebootsAtBootRateAndGreetsAfterTheBootDelay)
{
    // A rate other than the boot rate, so that the check after the pulse proves the reboot changed
    // it.
    unit.setBaud(115200);
    unit.setBootDelay(30);
    hostAtBootRate();
    pulseDtr(50);
    // The boot counts as soon as DTR rises; the greeting follows 30 ms later.
    EXPECT_EQ(unit.boots(), 1);
    EXPECT_EQ(unit.baud(), kUnitBootBaud);
    // One millisecond short of the delay nothing may be queued yet.
    clock.sleep(29);
    EXPECT_EQ(unit.hostQueued(), 0u);
    clock.sleep(1);
    EXPECT_EQ(unit.hostRead(100), kGreeting105);
}

TEST_F(Unit, APulseShorterThanFiftyMillisecondsIsNoReset)
{
    hostAtBootRate();
    // One millisecond under the limit; the test above shows that 50 is enough. The long sleep
    // would bring out a late greeting.
    pulseDtr(49);
    clock.sleep(1000);
    EXPECT_EQ(unit.boots(), 0);
    EXPECT_EQ(unit.hostQueued(), 0u);
}

TEST_F(Unit, GreetsWithTheVersionItIsGivenNothingOrGarbage)
{
    hostAtBootRate();
    // The checksum follows the version: 03 ^ 90 ^ 02 ^ 1A = 8B.
    unit.setGreeting(Greeting::Packet, 2, 0x1A);
    pulseDtr(100);
    clock.sleep(kDefaultBootDelayMs);
    EXPECT_EQ(unit.hostRead(100), std::string("\x04\x03\x90\x02\x1A\x8B", 6));

    unit.setGreeting(Greeting::Nothing, 0, 0);
    pulseDtr(100);
    // The sleep is far longer than the default boot delay, so an empty queue means silence and not
    // a late greeting.
    clock.sleep(1000);
    EXPECT_EQ(unit.hostQueued(), 0u);

    unit.setGreeting(Greeting::Garbage, 0, 0);
    pulseDtr(100);
    clock.sleep(kDefaultBootDelayMs);
    EXPECT_EQ(unit.hostRead(100), std::string(kGarbageGreeting));
    // What the unit says does not affect the count: the silent boot and the garbled one are boots
    // too.
    EXPECT_EQ(unit.boots(), 3);
}

TEST_F(Unit, BytesAtEqualRatesCrossUnchanged)
{
    unit.setHostBaud(115200);
    unit.setBaud(115200);
    unit.hostWrite(std::string("\x04\x01\x10\x11", 4)); // the firmware-version request
    // takeReceived also empties the unit's buffer, which the next test relies on when it writes
    // the same request twice.
    EXPECT_EQ(unit.takeReceived(), std::string("\x04\x01\x10\x11", 4));
    unit.send("\x06");
    EXPECT_EQ(unit.hostRead(10), "\x06");
}

TEST_F(Unit, BytesAtDifferentRatesArriveAsTheSameGarbageEveryTime)
{
    unit.setHostBaud(115200); // the unit is still at 19200
    const std::string request("\x04\x01\x10\x11", 4);
    unit.hostWrite(request);
    // Taking the first result out leaves the second one to be compared on its own.
    const std::string first = unit.takeReceived();
    unit.hostWrite(request);
    EXPECT_EQ(unit.takeReceived(), first);
    // Garbling keeps the number of bytes. The assertion also guards the indexing in the loop
    // below.
    ASSERT_EQ(first.size(), request.size());
    for (std::size_t i = 0; i < request.size(); ++i)
        EXPECT_NE(first[i], request[i]) << "byte " << i;
    // The mismatch garbles the direction from unit to host as well.
    unit.send(kGreeting105);
    EXPECT_NE(unit.hostRead(100), kGreeting105);
    EXPECT_THAT(trace.text(), HasSubstr("unit got"));
}

TEST(CrossedByte, NeverPassesAByteBetweenDifferentRates)
{
    // All 256 values are tried in both directions, since a single value that passed unchanged
    // would let a rate mismatch look like real data. Equal rates must leave each value alone.
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<std::uint8_t>(byte);
        EXPECT_NE(crossedByte(value, 115200, 19200), value) << byte;
        EXPECT_NE(crossedByte(value, 19200, 115200), value) << byte;
        EXPECT_EQ(crossedByte(value, 19200, 19200), value) << byte;
    }
}

TEST_F(Unit, UnpluggedItLosesEverythingAndComesBackWithoutAGreeting)
{
    unit.setHostBaud(115200);
    unit.setBaud(115200);
    // This byte is already queued for the host, and the unplug has to drop it.
    unit.send("\x06");
    unit.unplug();
    EXPECT_FALSE(unit.powered());
    EXPECT_EQ(unit.hostQueued(), 0u);
    // Without power both directions lose what is sent: nothing reaches the unit's buffer and
    // nothing the host's queue.
    unit.hostWrite("\x05");
    unit.send("\x07");
    EXPECT_TRUE(unit.received().empty());
    EXPECT_EQ(unit.hostQueued(), 0u);
    // Long enough for a reset, but a unit without power does not boot.
    pulseDtr(100);
    EXPECT_EQ(unit.boots(), 0);

    unit.replug();
    // Power alone brings no greeting, however long the host waits; that takes a DTR pulse.
    clock.sleep(1000);
    EXPECT_TRUE(unit.powered());
    EXPECT_EQ(unit.hostQueued(), 0u);
    // Neither side remembers 115200: the unit is back at its boot rate and the host's chip at its
    // power-on rate, so the host has to set its rate again.
    EXPECT_EQ(unit.baud(), kUnitBootBaud);
    EXPECT_EQ(unit.hostBaud(), kChipPowerOnBaud);
}

TEST_F(Unit, AnUnplugCancelsAPendingGreeting)
{
    hostAtBootRate();
    // The pulse schedules a greeting. The unplug has to cancel it, or it would fire during the
    // sleep, when the unit has power again.
    pulseDtr(60);
    unit.unplug();
    unit.replug();
    clock.sleep(1000);
    EXPECT_EQ(unit.hostQueued(), 0u);
}

TEST_F(Unit, TracesEveryByteAndLineChangeWithItsTime)
{
    hostAtBootRate();
    // Moves the clock off zero, so the times below show that entries carry the clock's time.
    clock.sleep(100);
    pulseDtr(50);
    clock.sleep(kDefaultBootDelayMs);
    unit.setRts(false);
    unit.setCts(false);
    // DTR falls at 100 and rises 50 ms later, and the greeting follows after the default boot
    // delay of 20 ms. Times are right-aligned in seven columns.
    EXPECT_EQ(trace.text(), "      0 ms unit 0: host at 19200 baud\n"
                            "    100 ms unit 0: DTR low\n"
                            "    150 ms unit 0: DTR high\n"
                            "    150 ms unit 0: reboot at 19200 baud\n"
                            "    170 ms unit 0: unit>host 04 03 90 01 05 97\n"
                            "    170 ms unit 0: RTS low\n"
                            "    170 ms unit 0: CTS low\n");
}

TEST(Clock, RunsEachEventAtItsOwnTimeWhileSleeping)
{
    SimClock clock;
    SimTrace trace;
    SimUnit first(clock, trace, "unit 0");
    SimUnit second(clock, trace, "unit 1");
    first.setHostBaud(kUnitBootBaud);
    second.setHostBaud(kUnitBootBaud);
    first.setBootDelay(10);
    second.setBootDelay(25);
    first.setDtr(false);
    second.setDtr(false);
    clock.sleep(50);
    first.setDtr(true);
    second.setDtr(true);
    // Drops the rate and line entries, so that just the two greetings remain to be counted.
    trace.clear();
    // One long sleep covers both events, yet each is stamped with its own time: 50 + 10 = 60 and
    // 50 + 25 = 75. The clock still ends at 1050.
    clock.sleep(1000);
    ASSERT_EQ(trace.entries().size(), 2u);
    EXPECT_EQ(trace.entries()[0].at, 60);
    EXPECT_EQ(trace.entries()[1].at, 75);
    EXPECT_EQ(clock.now(), 1050);
}

// Time on the wire is kept to the microsecond: rounding each arrival up to the next
// millisecond made every exchange cost up to two milliseconds more than its bits.
TEST(Clock, AByteOnTheWireLandsWhenItsLastBitDoes)
{
    SimClock clock;
    SimTrace trace;
    SimUnit unit(clock, trace, "unit 0");
    clock.sleep(5000);
    unit.purgeHostQueue();
    unit.setBaud(250000);
    unit.setHostBaud(250000);
    // With wire time on, a sent byte reaches the host's queue only after its bits have passed.
    unit.setWireTime(true);
    const SimTimeUs start = clock.nowUs();
    unit.send("\x07\x07");
    // The poll moves the clock just as far as the first arrival. The second byte follows the first
    // on the wire and lands 40 microseconds later.
    clock.idlePoll(unit);
    EXPECT_EQ(clock.nowUs(), start + 40) << "10 bit times at 250000 baud";
    EXPECT_EQ(unit.hostQueued(), 1u);
    clock.idlePoll(unit);
    EXPECT_EQ(clock.nowUs(), start + 80);
    EXPECT_EQ(unit.hostQueued(), 2u);
    EXPECT_EQ(clock.now(), 5000) << "whole milliseconds read rounded down";
    // The sleep adds a full 1000 microseconds to the 80 already passed; the fraction is not
    // rounded away.
    clock.sleep(1);
    EXPECT_EQ(clock.nowUs(), start + 1080);
}

TEST(Clock, AnIdlePollMovesOnOneMillisecondAtMostAndRunsWhatFallsDue)
{
    SimClock clock;
    SimTrace trace;
    SimUnit unit(clock, trace, "unit 0");
    // With nothing due, a poll still moves on by a full millisecond, so a polling loop reaches its
    // deadline.
    clock.idlePoll(unit);
    EXPECT_EQ(clock.now(), 1);
    unit.setBootDelay(40);
    unit.setDtr(false);
    clock.sleep(60);
    // DTR rises at 1 + 60 = 61, and the boot delay of 40 is added to that.
    unit.setDtr(true); // the greeting is due at 101
    // A poller with a deadline before 101 sees it pass: no poll jumps to the greeting.
    for (SimTime expected = 62; expected <= 100; ++expected) {
        clock.idlePoll(unit);
        ASSERT_EQ(clock.now(), expected);
        ASSERT_EQ(unit.hostQueued(), 0u) << expected;
    }
    // This poll reaches the due time and delivers the greeting within the same call.
    clock.idlePoll(unit);
    EXPECT_EQ(clock.now(), 101);
    EXPECT_GT(unit.hostQueued(), 0u);
    clock.idlePoll(unit);
    EXPECT_EQ(clock.now(), 102);
}

} // namespace
} // namespace qvx::sim
