/*
 * Runs the link protocol against a simulated unit and checks bytes, timing and recovery. A frame
 * is a start byte (04, or 03 from a unit), L, code, payload and an XOR checksum; the receiver
 * answers 06 to accept it or 05 to have it sent again, and a bare 07 reports a command as done. A
 * test first sets the unit's greeting, answers or faults, then calls the driver, then reads the
 * trace, the execution counts and the log. Time comes from the simulation's clock, so time-outs
 * can be checked to a few milliseconds.
 */
#include "driver/link/qvxll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/link/userstream.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/driver/support/linksim.h"

namespace qvx {
namespace {

using sim::FaultScope;
using sim::GreetingKind;
using sim::LinkFault;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

QVXPacket packetOf(std::uint8_t code, const ByteString &payload = {})
{
    QVXPacket packet;
    BuildPacket(packet, code, payload);
    return packet;
}

using test::failure;

class Link : public test::LinkOverSim {};

// The driver's reset, then identification, against a debugger unit sitting in its bootloader.
TEST_F(Link, ABootloaderUnitIsStartedAndThenAnswersAVersionRequestDespiteFaults)
{
    // The greeting is what the unit sends after a reset, so it is set before ResetIcd; 2 and 7
    // come back as the version in the reply below.
    sim.setGreeting(unit, GreetingKind::IcdBootloader, 2, 7);
    sim.setBootloader(unit, 0x60);
    ResetIcd();
    // The E4 greeting leads IdentifyUnit to send B0, which starts the firmware; the 90 it returns
    // is the firmware's report, not the bootloader's.
    EXPECT_EQ(IdentifyUnit(), 0x90);
    EXPECT_TRUE(driver.state.IcdBootSeen);
    EXPECT_FALSE(driver.state.TavroBootSeen);
    EXPECT_EQ(driver.state.BootloaderRevision, 0x60);
    EXPECT_THAT(traced("link host>unit packet B0"), SizeIs(1));

    sim.clearTrace();
    sim.injectFault(unit, LinkFault::CorruptChecksum, FaultScope{1, 0x10});
    sim.injectFault(unit, LinkFault::ButtonReportFirst, FaultScope{1, 0x10, 0, 1});
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, DefaultTimeout, reply);
    EXPECT_EQ(reply.Data, std::string("\x03\x90\x02\x07", 4));
    // The two faults cost different things: the bad checksum takes one 05 and a resent frame,
    // while the button report, a valid packet with the wrong code, makes SendExpect send the
    // command again. Hence one NAK, yet two frames out and two executions.
    EXPECT_THAT(traced("link host>unit NAK"), SizeIs(1));
    EXPECT_THAT(traced("unit 0: host>unit 04 01 10 11"), SizeIs(2));
    EXPECT_THAT(traced("link executes packet 10"), SizeIs(2));
    EXPECT_EQ(sim.executed(unit, 0x10), 2);
    EXPECT_THAT(log.lines, Contains("text ERROR: Expect 90  Got button pressed"));
}

// After the tenth bad frame ReceivePacket still sends its 05 but gives up, so the eleventh frame,
// which the fault no longer touches, is not taken.
TEST_F(Link, TenBadFramesAreEachAnsweredWith05After100MsAndGiveNoPacket)
{
    sim.injectFault(unit, LinkFault::CorruptChecksum, FaultScope{10});
    sim.sendPacket(unit, 0xD0, "\x01");
    QVXPacket packet;
    EXPECT_FALSE(ReceivePacket(packet, DefaultTimeout));
    const std::vector<long> sent = tracedAt("link unit>host");
    const std::vector<long> naks = tracedAt("link host>unit NAK");
    ASSERT_THAT(naks, SizeIs(10));
    ASSERT_THAT(sent, SizeIs(11)) << "the frame and ten resends";
    for (std::size_t i = 0; i < naks.size(); ++i) {
        // sent[i] is the frame that naks[i] rejects; its resend is sent[i + 1]. The 20 ms above
        // the pause leave room for polling.
        EXPECT_GE(naks[i] - sent[i], 100) << i;
        EXPECT_LE(naks[i] - sent[i], 120) << i;
    }
    EXPECT_THAT(traced("link host>unit ACK"), SizeIs(0));
}

TEST_F(Link, ACorrectResendIsAcceptedAfterOneBadFrameOrAFrameWithLengthZero)
{
    for (const LinkFault fault : {LinkFault::CorruptChecksum, LinkFault::LengthZero}) {
        sim.clearTrace();
        sim.injectFault(unit, fault);
        sim.sendPacket(unit, 0xD0, "\x01\x02");
        QVXPacket packet;
        ASSERT_TRUE(ReceivePacket(packet, DefaultTimeout)) << static_cast<int>(fault);
        EXPECT_EQ(packet.Data, std::string("\x03\xD0\x01\x02", 4));
        EXPECT_THAT(traced("link host>unit NAK"), SizeIs(1));
        EXPECT_THAT(traced("link host>unit ACK"), SizeIs(1));
    }
}

TEST_F(Link, ABare07IsACompleteAnswerThatIsNotAccepted)
{
    sim.setAnswer(unit, 0x3A, sim::AnswerKind::Done);
    QVXPacket reply;
    SendExpect(packetOf(0x3A), 0x07, DefaultTimeout, reply);
    // The lone 07 carries neither length nor checksum; the driver makes a record of it, L = 01 and
    // code 07 with checksum 01 ^ 07 = 06, so callers can treat it like a packet.
    EXPECT_EQ(reply.Data, std::string("\x01\x07", 2));
    EXPECT_EQ(reply.Checksum, 0x06);
    EXPECT_THAT(traced("link host>unit ACK"), SizeIs(0));
    EXPECT_EQ(sim.unitReceived(unit), std::string("\x04\x01\x3A\x3B", 4));
}

TEST_F(Link, AUnitFrameMayStartWith03)
{
    sim.setStartByte(unit, 0x03);
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, DefaultTimeout, reply);
    EXPECT_EQ(reply.Data, std::string("\x03\x90\x01\x05", 4));
}

// Two rejections mean three identical frames but one execution, since a rejected frame is not
// carried out; repeating after a 05 does not run the command twice.
TEST_F(Link, A05AnswerToASentPacketSendsTheSameFrameAgainWithinTheSameTimeOut)
{
    sim.injectFault(unit, LinkFault::Nak, FaultScope{2});
    QVXPacket packet = packetOf(0x10);
    SendPacket(packet);
    EXPECT_THAT(traced("unit 0: host>unit 04 01 10 11"), SizeIs(3));
    EXPECT_EQ(sim.executed(unit, 0x10), 1);
    EXPECT_THAT(log.lines, ElementsAre("pc 04 01 10 11", "unit 05", "pc 04 01 10 11", "unit 05",
                                       "pc 04 01 10 11", "unit 06"));
}

TEST_F(Link, WithoutAcceptanceTheSendFailsNamingTheCommand)
{
    struct Case {
        std::uint8_t code;
        const char *message;
    };
    for (const Case &each : {Case{0x10, "Check ICD power"}, Case{0x3A, "Did not ack message 3A"},
                             Case{0xBC, "Did not ack message BC"}}) {
        sim.injectFault(unit, LinkFault::WithholdAck);
        log.lines.clear();
        const std::int64_t start = sim.now();
        QVXPacket packet = packetOf(each.code);
        EXPECT_EQ(failure<EICDQVXNoAck>([&] { SendPacketWait(packet, 300); }), each.message);
        EXPECT_GE(sim.now() - start, 300);
        EXPECT_LE(sim.now() - start, 310);
        EXPECT_EQ(log.lines.back(), "text ERROR: No ACK ");
    }
}

TEST_F(Link, AUnitPacketCrossingOursIsAcceptedAndOurFrameSentAgain)
{
    sim.injectFault(unit, LinkFault::PacketInsteadOfAck, FaultScope{1, 0x10});
    QVXPacket packet = packetOf(0x10);
    QVXPacket reply;
    SendExpect(packet, 0x90, DefaultTimeout, reply);
    // SendExpect needs the command intact to write it again, so the D0 packet that crosses it must
    // not land in the caller's packet.
    EXPECT_EQ(packet.Data, std::string("\x01\x10", 2)) << "the caller's command stays";
    EXPECT_THAT(traced("unit 0: host>unit 04 01 10 11"), SizeIs(2));
    EXPECT_EQ(sim.executed(unit, 0x10), 1);
    EXPECT_THAT(log.lines, Contains("unit 04 02 D0 00 D2"));
}

// Bytes of an earlier exchange that come in behind our frame (here a whole answer frame)
// are no crossing packet: our frame went through, and writing it again would run it twice.
TEST_F(Link, AnOldAnswerBehindOurFrameDoesNotMakeItRunTwice)
{
    // With wire time on, our four bytes need about 2 ms at 19200 baud, so an answer due after 1 ms
    // arrives while the command is still going out. It says version 2.7 where the unit says 1.5,
    // which tells the two apart.
    sim.setWireTime(unit, true);
    sim.sendLater(unit, std::string("\x04\x03\x90\x02\x07\x96", 6), 1);
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, DefaultTimeout, reply);
    EXPECT_THAT(traced("unit 0: host>unit 04 01 10 11"), SizeIs(1));
    EXPECT_EQ(sim.executed(unit, 0x10), 1);
    EXPECT_EQ(reply.Data, std::string("\x03\x90\x01\x05", 4)) << "the unit's own answer";
}

// After a receive that broke off on stray bytes, the rest of an old answer (a late 07) may
// still be coming; taken as the answer of the next command, it would make that command
// return before the unit has carried it out, and every later one a whole exchange behind.
TEST_F(Link, AfterABrokenOffReceiveTheNextCommandWaitsForTheLineToGoQuiet)
{
    sim.setWireTime(unit, true, 50);
    // 55 is no start byte and breaks the receive off; the 07 due 30 ms later is what the next
    // command must not pick up.
    sim.unitSend(unit, "\x55");
    sim.sendLater(unit, "\x07", 30);
    QVXPacket junk;
    EXPECT_FALSE(ReceivePacket(junk, DefaultTimeout));
    QVXPacket reply;
    // Command 40 is answered by 07 as well, so the stale byte could not be told from the real
    // answer by its value; the quiet period is what separates them.
    SendExpect(packetOf(0x40, ByteString(1, '\0')), kLinkDone, DefaultTimeout, reply);
    EXPECT_THAT(traced("link unit>host done 07"), SizeIs(1)) << "the command's own answer came";
    const std::vector<long> sent = tracedAt("unit 0: host>unit 04 02 40");
    const std::vector<long> stale = tracedAt("unit 0: unit>host 07");
    ASSERT_THAT(sent, SizeIs(1));
    ASSERT_FALSE(stale.empty());
    EXPECT_GE(sent[0] - stale[0], 100) << "a resend pause of quiet before the command";
}

// Three attempts in all, and the exception describes the last. The third case logs a fourth line
// because an ordinary wrong code is reported once more on giving up, which FF and silence are not.
TEST_F(Link, SendExpectTriesThreeTimesAndReportsTheLastOutcome)
{
    struct Case {
        LinkFault fault;
        std::int64_t param;
        std::string message;
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases{
        {LinkFault::DropAnswer, 0, "No response from the ICD",
         {"text ERROR: No response", "text ERROR: No response", "text ERROR: No response"}},
        {LinkFault::OtherCode, 0xFF, "Unit in wrong mode or command not supported",
         {"text ERROR: Expect 90  Got FF", "text ERROR: Expect 90  Got FF",
          "text ERROR: Expect 90  Got FF"}},
        {LinkFault::OtherCode, 0x91, "An unexpected response 91, Need 90",
         {"text ERROR: Expect 90  Got 91", "text ERROR: Expect 90  Got 91",
          "text ERROR: Expect 90  Got 91", "text ERROR: Expect 90  Got 91"}},
    };
    for (const Case &each : cases) {
        sim.clearFaults(unit);
        sim.injectFault(unit, each.fault, FaultScope{3, 0x10, each.param});
        log.lines.clear();
        const int before = sim.executed(unit, 0x10);
        QVXPacket reply;
        const std::string message = failure<EICDException>(
            [&] { SendExpect(packetOf(0x10), 0x90, 200, reply); });
        EXPECT_THAT(message, ::testing::StartsWith(each.message));
        EXPECT_EQ(sim.executed(unit, 0x10) - before, 3) << each.message;
        std::vector<std::string> texts;
        for (const std::string &line : log.lines)
            if (line.starts_with("text "))
                texts.push_back(line);
        EXPECT_EQ(texts, each.logged) << each.message;
    }
}

// A lost answer looks the same to the driver as a command that was not carried out, so a command
// given to SendExpect can run twice; keep that in mind for one that must not be repeated.
TEST_F(Link, ALostAnswerIsFollowedByTheCommandOnceMore)
{
    sim.injectFault(unit, LinkFault::DropAnswer, FaultScope{1, 0x10});
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, 200, reply);
    EXPECT_EQ(sim.executed(unit, 0x10), 2) << "carried out twice, as the unit does";
}

TEST_F(Link, ExpectEitherResponseNamesBothCodes)
{
    sim.setAnswer(unit, 0x22, sim::AnswerKind::Frame, 0x92);
    QVXPacket packet = packetOf(0x22);
    SendPacket(packet);
    EXPECT_EQ(failure<EICDQVXDifferentCommand>(
                  [&] { ExpectEitherResponse(0x90, 0x91, DefaultTimeout, packet); }),
              "An unexpected response 92, Need 90 or 91");
    EXPECT_EQ(log.lines.back(), "text ERROR: Expect 90 or91  Got 92");

    // packet holds the command going out and the answer coming in, so it is built afresh before
    // the next send.
    SendPacket(packet = packetOf(0x22));
    ExpectEitherResponse(0x91, 0x92, DefaultTimeout, packet);
    EXPECT_EQ(PacketCode(packet), 0x92);
    SendPacket(packet = packetOf(0x22));
    EXPECT_EQ(failure<EICDQVXDifferentCommand>(
                  [&] { ExpectResponse(0x90, DefaultTimeout, packet); }),
              "An unexpected response 92, Need 90");
}

TEST_F(Link, IdentificationFailuresNameWhatCameAfterTheReset)
{
    struct Case {
        GreetingKind greeting;
        std::string message;
    };
    const std::vector<Case> cases{
        {GreetingKind::Nothing, "No response from the device."},
        {GreetingKind::Garbage, "Bad response from the device."},
        {GreetingKind::NeedsReloading, "The QVX firmware needs reloading"},
    };
    for (const Case &each : cases) {
        sim.setGreeting(unit, each.greeting);
        ResetIcd();
        EXPECT_EQ(failure<EICDException>([] { IdentifyUnit(); }), each.message);
    }
    sim.setGreeting(unit, GreetingKind::Packet);
    sim.setStartByte(unit, 0x04);
    // Code 10 is set to be answered with 55, so the 90 below must have come from the greeting
    // packet itself and not from a version request.
    sim.setAnswer(unit, 0x10, sim::AnswerKind::Frame, 0x55);
    ResetIcd();
    EXPECT_EQ(IdentifyUnit(), 0x90);
}

TEST_F(Link, AProductionProgrammerBootloaderIsStartedOrFound)
{
    sim.setGreeting(unit, GreetingKind::TavroBootloader, 3, 1);
    sim.setBootloader(unit, 0x21, true, 40000);
    ResetIcd();
    EXPECT_EQ(IdentifyUnit(), 0xA1);
    EXPECT_TRUE(driver.state.TavroBootSeen);
    EXPECT_EQ(driver.state.BootloaderRevision, 0x21);

    // Cleared by hand to show that the second run sets it again, even though that run fails.
    driver.state.TavroBootSeen = false;
    sim.setBootloader(unit, 0x21, false, 100);
    ResetIcd();
    EXPECT_EQ(failure<EICDQVXNewFirmwareNeedsReloading>([] { IdentifyUnit(); }),
              "The QVX firmware needs reloading");
    EXPECT_TRUE(driver.state.TavroBootSeen);
}

TEST_F(Link, ABootloaderPacketWithoutItsRevisionByteIsAnInvalidLength)
{
    sim.setGreeting(unit, GreetingKind::IcdBootloader);
    // The cut leaves the two version bytes and drops the revision. Identification stops there: B0
    // is not sent to a bootloader whose report is incomplete.
    sim.injectFault(unit, LinkFault::ShortPayload, FaultScope{1, 0xE4, 2});
    ResetIcd();
    EXPECT_EQ(failure<EICDException>([] { IdentifyUnit(); }),
              "Invalid packet length returned from the ICD");
    EXPECT_EQ(sim.executed(unit, 0xB0), 0);
}

TEST_F(Link, TheBootloaderWaitsExpectTheirOwnPacket)
{
    sim.setGreeting(unit, GreetingKind::IcdBootloader);
    ResetIcd();
    EXPECT_EQ(WaitIcdBootloader(), 0xE4);
    // Resets again because the first wait has used up the greeting; the new E4 is then a valid
    // packet of the wrong kind for the Tavro wait.
    ResetIcd();
    EXPECT_EQ(failure<EICDQVXBadRsp>([] { WaitTavroBootloader(); }),
              "Bad response from the Tavro.");
    sim.setGreeting(unit, GreetingKind::Nothing);
    ResetIcd();
    EXPECT_THAT(failure<EICDQVXNoRsp>([] { WaitIcdBootloader(); }),
                ::testing::StartsWith("No response from the ICD."));
}

TEST_F(Link, AStreamRequestSplitOverTwoMillisecondsComesUpAsARequest)
{
    sim.unitSend(unit, "\x08");
    sim.sendLater(unit, "\x01", 1);
    QVXPacket packet;
    std::uint8_t first = 0;
    bool received = false;
    // A time-out of 0 makes the call a poll, which may come back while just the 08 is there; the
    // bound keeps a failure from looping for ever.
    for (int round = 0; round < 20 && !received; ++round)
        received = ReceivePacketOrStream(packet, first, 0);
    ASSERT_TRUE(received);
    EXPECT_EQ(first, 0x08);
    EXPECT_EQ(packet.Data, "\x01");

    TUserStream stream;
    stream.AddInput('a');
    stream.AddInput('b');
    SendUserStreamByte(stream.Pop());
    SendUserStreamByte(stream.Pop());
    EXPECT_EQ(sim.unitInput(unit), "ab");
    EXPECT_THAT(traced("link host>unit input"), ElementsAre(HasSubstr("input 61"),
                                                            HasSubstr("input 62")));
}

TEST_F(Link, StreamFramesComeUpAsTheyAreAndABrokenPushGivesNothing)
{
    struct Case {
        std::string wire;
        bool received;
        std::string data;
    };
    // A push is 08 02 08 and the byte; the last case has 07 where the second 08 belongs and is
    // refused. Other bytes after 08, even 'H', are passed on undecoded.
    const std::vector<Case> cases{
        {std::string("\x08\x02\x08\x41", 4), true, std::string("\x02\x08\x41", 3)},
        {"\x08\x03", true, "\x03"},
        {"\x08H", true, "H"},
        {std::string("\x08\x02\x07\x41", 4), false, ""},
    };
    for (const Case &each : cases) {
        sim.unitSend(unit, each.wire);
        QVXPacket packet;
        std::uint8_t first = 0;
        EXPECT_EQ(ReceivePacketOrStream(packet, first, 50), each.received) << each.data;
        if (each.received) {
            EXPECT_EQ(packet.Data, each.data);
        }
        sim.advance(10);
        // A refused push can leave bytes behind, which would come in ahead of whatever is sent
        // next.
        driver.comms.Transport->PurgeInput();
    }
    // A packet in place of a stream frame goes through ReceivePacket.
    sim.sendPacket(unit, 0xD0, "\x01");
    QVXPacket packet;
    std::uint8_t first = 0;
    EXPECT_TRUE(ReceivePacketOrStream(packet, first, 50));
    EXPECT_EQ(first, 0x04);
    EXPECT_EQ(packet.Data, std::string("\x02\xD0\x01", 3));
}

TEST_F(Link, AnAnswerStalledWithinEachPartsTimeOutIsTaken)
{
    // A gap of 150 ms stays within the 200 allowed for a part of the frame, so it causes neither a
    // 05 nor a repeat.
    sim.injectFault(unit, LinkFault::SplitStall, FaultScope{1, 0x10, 150});
    QVXPacket reply;
    const std::int64_t start = sim.now();
    SendExpect(packetOf(0x10), 0x90, 200, reply);
    EXPECT_GE(sim.now() - start, 150);
    EXPECT_EQ(sim.executed(unit, 0x10), 1);
    EXPECT_THAT(traced("link host>unit NAK"), SizeIs(0));
}

TEST_F(Link, GarbageBeforeAnAnswerIsStrayBytes)
{
    sim.injectFault(unit, LinkFault::GarbagePrefix, FaultScope{1, 0x10});
    QVXPacket packet = packetOf(0x10);
    SendPacket(packet);
    EXPECT_FALSE(ReceivePacket(packet, DefaultTimeout));
    // The stray bytes are left in Data for the caller to look at, but the answer behind them is
    // gone: the later wait finds nothing.
    EXPECT_EQ(static_cast<std::uint8_t>(packet.Data[0]), 0xF8);
    EXPECT_EQ(failure<EICDQVXNoRsp>([&] { ExpectResponse(0x90, 50, packet); }),
              "No response from the ICD");
}

TEST_F(Link, WireTimeCostsTenBitTimesAByte)
{
    sim.setWireTime(unit, true, 16);
    const std::int64_t start = sim.now();
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, DefaultTimeout, reply);
    // 4 bytes out and 6 back at 19200 baud, about 5.2 ms, and 16 ms to answer (the unit's 06
    // goes out while it works, and the host's own 06 is not waited for).
    EXPECT_GE(sim.now() - start, 16 + 5);
    EXPECT_LE(sim.now() - start, 16 + 6 + 20);
}

} // namespace
} // namespace qvx

namespace qvx {
namespace {

// An answer stalls after its first half for twice the time-out: the receive waits the full
// time-out for the missing part (not until the stall ends), pauses 100 ms and asks for the frame
// again; the resend comes whole and the command succeeds without being sent twice.
TEST_F(Link, AFrameStalledForTwiceItsTimeOutFailsAfterItsFullTimeOutAndTheResendIsTaken)
{
    constexpr std::int64_t kTimeout = 200;
    sim.injectFault(unit, LinkFault::SplitStall, FaultScope{1, 0x10, 2 * kTimeout});
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, static_cast<std::int32_t>(kTimeout), reply);
    EXPECT_EQ(reply.Data, std::string("\x03\x90\x01\x05", 4));
    EXPECT_EQ(sim.executed(unit, 0x10), 1);
    const std::vector<long> halves = tracedAt("link unit>host packet 90");
    const std::vector<long> naks = tracedAt("link host>unit NAK");
    ASSERT_THAT(halves, SizeIs(1));
    ASSERT_THAT(naks, SizeIs(1));
    // The time-out, the pause and a few polling steps; the stalled half was due only at 400.
    EXPECT_GE(naks[0] - halves[0], kTimeout + 100);
    // A receive that waited for the stall to end would answer at 400 ms or later; giving up at 200
    // and pausing 100 puts the 05 near 300.
    EXPECT_LT(naks[0] - halves[0], 2 * kTimeout);
    // Guards against a pass in which the stall did not happen at all.
    EXPECT_EQ(sim.faultsApplied(unit, static_cast<int>(LinkFault::SplitStall)), 1);
}

} // namespace
} // namespace qvx
