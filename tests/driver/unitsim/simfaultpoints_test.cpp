// Slice 14 of the simulated unit: triggers at a frame or a byte of the host, the flood and the
// random bytes, the counts of faults applied, and the write audit of target writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/unit/simunit.h"

namespace qvx::sim {
namespace {

using ::testing::HasSubstr;

// Builds a frame as the host sends it: 0x04, the length, the code, the payload and a checksum.
// With code 0x10 and no payload this gives 04 01 10 11.
std::string hostFrame(std::uint8_t code, const std::string &payload = {})
{
    // The length counts the code as well as the payload, and has to fit one byte, so a payload can
    // have 254 bytes at most.
    std::string body(1, static_cast<char>(payload.size() + 1));
    body += static_cast<char>(code);
    body += payload;
    // The XOR runs over length, code and payload but leaves out the leading 0x04: 01 ^ 10 = 11.
    std::uint8_t checksum = 0;
    for (const char byte : body)
        checksum ^= static_cast<std::uint8_t>(byte);
    return "\x04" + body + static_cast<char>(checksum);
}

class FaultPoints : public ::testing::Test {
protected:
    FaultPoints()
    {
        // Both ends must run at the same rate, or the frames would reach the unit as garbage.
        unit.setHostBaud(kUnitBootBaud);
        unit.link().setAnswering(true);
        // A trigger that cuts or restores the power goes through this callback, so it has to carry
        // the change out itself besides recording it. False means unplugged, true plugged in.
        unit.setPlugger([this](bool plugIn) {
            plugs.push_back(plugIn);
            plugIn ? unit.replug() : unit.unplug();
        });
    }
    // The unit's answer to a frame, with the host's 0x06 after it.
    std::string exchange(const std::string &frame)
    {
        // The unit answers inside hostWrite or the read, with no sleep needed here. An empty
        // result means that nothing came back, as when the power is gone.
        unit.hostWrite(frame);
        const std::string answer = unit.hostRead(100000);
        unit.hostWrite("\x06");
        return answer;
    }

    // The unit is constructed with the clock and the trace, so both are declared before it and
    // outlive it.
    SimClock clock;
    SimTrace trace;
    SimUnit unit{clock, trace, "unit 0"};
    std::vector<bool> plugs;
};

TEST_F(FaultPoints, AFrameTriggerFiresAtTheNthFrameOfItsCodeAndLosesThatFrame)
{
    // Code 0x10, third occurrence, and 40 ms without power before the unit is plugged in again.
    unit.addTrigger({TriggerKind::AtFrame, 0x10, 3, TriggerAction::UnplugReplug, 40});
    EXPECT_FALSE(exchange(hostFrame(0x10)).empty());
    EXPECT_FALSE(exchange(hostFrame(0x11)).empty()) << "another code does not count";
    EXPECT_FALSE(exchange(hostFrame(0x10)).empty());
    EXPECT_EQ(exchange(hostFrame(0x10)), "") << "the third 0x10 takes the power";
    // Two and not three: the trigger acts before the frame that fires it is executed.
    EXPECT_EQ(unit.link().executed(0x10), 2);
    EXPECT_EQ(plugs, std::vector<bool>{false});
    // The 40 ms are checked on both sides of the edge: still dark after 39, powered after one
    // more.
    clock.sleep(39);
    EXPECT_FALSE(unit.powered());
    clock.sleep(1);
    EXPECT_TRUE(unit.powered());
    EXPECT_EQ(plugs, (std::vector<bool>{false, true}));
    // The cut and the return are two calls of the plugger but count as one applied fault.
    EXPECT_EQ(unit.faultsApplied(kUnplugReplugKind), 1);
    EXPECT_EQ(unit.faultsApplied(), 1);
}

TEST_F(FaultPoints, AByteTriggerSplitsTheWriteAtItsByte)
{
    const std::string frame = hostFrame(0x10);
    // The code is -1 because bytes are counted whatever frame they belong to. A frame is four
    // bytes here, so byte 6 is the second byte of the second frame. The frames are written
    // directly, as the 0x06 sent by exchange would shift the count.
    unit.addTrigger({TriggerKind::AtByte, -1, 6, TriggerAction::Unplug, 0});
    unit.hostWrite(frame);   // bytes 1-4
    unit.hostWrite(frame);   // bytes 5-6 arrive, then the unit is gone
    // The second frame was cut after two of its four bytes, so just the first one was executed.
    EXPECT_EQ(unit.link().executed(0x10), 1);
    EXPECT_FALSE(unit.powered());
    EXPECT_THAT(trace.text(), HasSubstr("lost: no power"));
    EXPECT_EQ(unit.faultsApplied(kUnplugKind), 1);
}

TEST_F(FaultPoints, FloodAndRandomBytesAreCountedWhenApplied)
{
    // Each fault is armed for one frame of its code. The last argument is the number of bytes; 0
    // gives the flood of 300 bytes checked below.
    unit.link().injectFault(Fault::Flood, 1, 0x10, 0);
    unit.link().injectFault(Fault::RandomBytes, 1, 0x11, 5);
    EXPECT_EQ(unit.faultsApplied(), 0) << "injected is not applied";
    const std::string flooded = exchange(hostFrame(0x10));
    // The acceptance, 300 flood bytes, then the answer frame of six bytes.
    EXPECT_EQ(flooded.size(), 1u + 300u + 6u);
    // Position 0 holds the acceptance byte, so an injected flood begins at 1.
    EXPECT_EQ(flooded.substr(1, 300), floodBytes(300));
    // The flood must hold no byte that means something to the host, such as 0x04, which starts a
    // frame, or 0x06, the acceptance. Otherwise it could be taken for an answer.
    for (const char byte : floodBytes(300))
        EXPECT_THAT(std::string("\x03\x04\x06\x07\x08"), ::testing::Not(HasSubstr(std::string(1, byte))));
    const std::string noisy = exchange(hostFrame(0x11));
    // This is a lower bound: acceptance, five random bytes and the shortest possible packet of
    // four bytes.
    EXPECT_GE(noisy.size(), 1u + 5u + 4u);
    // Code -1 matches any frame, so the next one fires this trigger.
    unit.addTrigger({TriggerKind::AtFrame, -1, 1, TriggerAction::Flood, 20});
    unit.addTrigger({TriggerKind::AtTime, -1, 5, TriggerAction::SilentReset, 0});
    // A flood from a trigger starts at position 0, ahead of the acceptance, while the injected one
    // came after it.
    EXPECT_EQ(exchange(hostFrame(0x10)).substr(0, 20), floodBytes(20));
    // Injected and triggered floods share one counter, which takes an int so that values of Fault
    // and the separate kind constants can both index it. With the random bytes the total is 2 + 1
    // = 3.
    EXPECT_EQ(unit.faultsApplied(static_cast<int>(Fault::Flood)), 2);
    EXPECT_EQ(unit.faultsApplied(static_cast<int>(Fault::RandomBytes)), 1);
    EXPECT_EQ(unit.faultsApplied(), 3);
    clock.sleep(4);
    EXPECT_EQ(unit.faultsApplied(kSilentResetKind), 0);
    clock.sleep(1);
    EXPECT_EQ(unit.faultsApplied(kSilentResetKind), 1) << "the time trigger at 5 ms";
    EXPECT_EQ(unit.faultsApplied(), 4);
    unit.clearFaultCounts();
    EXPECT_EQ(unit.faultsApplied(), 0);
}

TEST_F(FaultPoints, ASilentResetBringsTheUnitBackAtItsBootRate)
{
    // Both sides leave the boot rate first, so that the reset visibly moves the unit's side alone.
    unit.setBaud(250000);
    unit.setHostBaud(250000);
    unit.silentReset();
    EXPECT_EQ(unit.baud(), kUnitBootBaud);
    EXPECT_EQ(unit.hostBaud(), 250000u) << "the host was not told";
    EXPECT_EQ(unit.faultsApplied(kSilentResetKind), 1);
}

// Programming frames: voltage, algorithm, then writes of a 16-bit address space of bytes.
TEST_F(FaultPoints, TheWriteAuditReportsDifferingMisplacedAndUnexpectedBytes)
{
    WriteAuditImage image;
    image.program = {{0x100, 0x11}, {0x101, 0x22}, {0x102, 0x33}};
    image.eeprom = {{0, 0xAB}};
    image.algorithm = 0x05;
    unit.commands().writeAudit().arm(image);
    // The address goes out as three bytes, low byte first: 0x100 becomes 00 01 00, with the data
    // behind it.
    const auto write = [&](std::uint32_t address, const std::string &data) {
        std::string payload{static_cast<char>(address), static_cast<char>(address >> 8),
                            static_cast<char>(address >> 16)};
        exchange(hostFrame(0x42, payload + data));
    };
    write(0x100, "\x11\x22"); // refused by the unit and unexpected: no voltage yet
    exchange(hostFrame(0x40, "\x02"));
    exchange(hostFrame(0x41, "\x05"));
    write(0x100, "\x11\x22\x33");         // right
    write(0x100, "\x11\x99");             // one byte differs
    write(0x200, std::string("\xFF\x01", 2)); // 0xFF is harmless, 0x01 misplaced
    // This frame has a two-byte address, here 0, followed by the data byte, which matches the
    // EEPROM image.
    exchange(hostFrame(0x45, std::string("\x00\x00\xAB", 3)));
    exchange(hostFrame(0x41, "\x06"));
    // The byte equals the image at 0x101 but still counts as unexpected, because algorithm 0x06 is
    // selected and the image demands 0x05.
    write(0x101, "\x22");                 // the wrong algorithm
    const SimWriteAudit &audit = unit.commands().writeAudit();
    // Two bytes came before the voltage was set and one under the wrong algorithm. With one
    // differing and one misplaced byte that makes the five wrong ones.
    EXPECT_EQ(audit.unexpectedBytes(), 3);
    EXPECT_EQ(audit.differingBytes(), 1);
    EXPECT_EQ(audit.misplacedBytes(), 1);
    EXPECT_EQ(audit.wrongBytes(), 5);
    // Five writes with code 0x42 and one with 0x45; refused and faulty writes count too.
    EXPECT_EQ(audit.writes(), 6);
    // One finding for each of the four faulty writes; the two bytes of the refused write share
    // one.
    ASSERT_EQ(audit.findings().size(), 4u);
    EXPECT_THAT(audit.findings()[0], HasSubstr("no programming voltage or algorithm"));
    EXPECT_EQ(audit.findings()[1], "program 000101: wrote 99, image 22");
    EXPECT_EQ(audit.findings()[2], "program 000201: wrote 01 outside the image");
    EXPECT_THAT(audit.findings()[3], HasSubstr("algorithm 06, expected 05"));
}

TEST_F(FaultPoints, AWordTargetsWritesAreAuditedInFileAddressing)
{
    WordTargetShape shape;
    shape.bits = 14;
    shape.programWords = 1024;
    shape.configWord = 0x2007;
    unit.commands().setWordTarget(shape);
    WriteAuditImage image;
    image.program = {{0x20, 0x34}, {0x21, 0x12}};
    // An erased 14-bit word is 0x3FFF, stored low byte first. Writing it outside the image is no
    // fault, which lets word 0x11, at file address 0x22, pass.
    image.programBlank = std::string("\xFF\x3F", 2);
    unit.commands().writeAudit().arm(image);
    exchange(hostFrame(0x40, "\x02"));
    exchange(hostFrame(0x41, "\x01"));
    // Word 0x10 is file address 0x20; word 0x11 written blank.
    exchange(hostFrame(0x42, std::string("\x10\x00\x00\x34\x12\xFF\x3F", 7)));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list of findings.
    EXPECT_EQ(unit.commands().writeAudit().wrongBytes(), 0)
        << unit.commands().writeAudit().findings().front();
    // The unit takes 0x20 as a word address, which is file address 0x40, so both bytes land
    // outside the image.
    exchange(hostFrame(0x42, std::string("\x20\x00\x00\x34\x12", 5)));
    EXPECT_EQ(unit.commands().writeAudit().misplacedBytes(), 2) << "the byte address form";
}

} // namespace
} // namespace qvx::sim
