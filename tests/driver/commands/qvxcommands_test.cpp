// The commands in this process, through the real USB transport and link layer, against the
// simulated unit's command set.
#include "driver/commands/qvxcommands.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "driver/commands/commandutils.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/driver/support/commandtrace.h"
#include "tests/driver/support/linksim.h"

namespace qvx {
namespace {

using namespace std::string_literals;
using sim::CommandFault;
using sim::FaultScope;
using sim::History;
using sim::LinkFault;
using sim::Memory;

// The message of the EICDException that call raises; fails the test when none comes.
std::string failure(const std::function<void()> &call)
{
    std::string message = test::messageOf(call);
    // ADD_FAILURE records the failure and goes on, so the caller gets an empty string and its own
    // comparison fails as well.
    if (message.empty())
        ADD_FAILURE() << "no exception";
    return message;
}

// Byte i is from + 7 * i, cut to eight bits: counting(60, 3) starts 03 0A 11 and ends with A0. As
// 7 is odd, no value repeats within 256 bytes, so a shifted or swapped byte shows up in a
// comparison.
ByteString counting(std::size_t count, int from = 0)
{
    ByteString bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((from + i * 7) & 0xFF);
    return bytes;
}

class Commands : public test::LinkOverSim {
protected:
    // Programming voltage and an algorithm, as target programming needs them.
    void programmingMode()
    {
        // These two commands enter the trace and the histories, so a test that looks for silence
        // has to clear the trace afterwards.
        SetTargetRomAccess(1, 7);
        ProgrammingVoltageOn(0);
    }
    std::vector<long> executedAt(std::uint8_t code, const ByteString &payload)
    {
        // One time per matching execution; the tests here use the size of the result to count how
        // often exactly this packet was carried out.
        return tracedAt("link executes packet " + test::packetPairs(code, payload));
    }
};

TEST_F(Commands, BaudChangeMovesBothEndsAndTheLinkTestPasses)
{
    ChangeBaudRate(250000, 1000);
    // Three views of the rate have to agree: the unit's, the simulated host side's and the one the
    // driver's transport reports. The exchanges that follow show that the link still works at the
    // new rate.
    EXPECT_EQ(sim.unitBaud(unit), 250000u);
    EXPECT_EQ(sim.hostBaud(unit), 250000u);
    EXPECT_EQ(CurrentTransport().BaudRate(), 250000);
    EXPECT_NO_THROW(TestRs232Link(3000));
    std::string version;
    GetFirmwareVersion(500, version);
    EXPECT_EQ(version, "1.05");
}

TEST_F(Commands, AnInvalidBaudRateSendsNothing)
{
    try {
        ChangeBaudRate(4800, 1000);
        ADD_FAILURE() << "4800 baud accepted";
    } catch (const EICDInvalidBaudRate &error) {
        EXPECT_EQ(error.Message(), "Invalid baud rate 4800");
    }
    // The rate is checked before the link is used, so no packet may appear even though the
    // exception alone would satisfy the catch.
    EXPECT_TRUE(traced("host>unit").empty());
    EXPECT_EQ(BaudToCode(115200), 6);
    EXPECT_EQ(CodeToBaud(7), 250000);
    // Code 4 stands for no rate, and the lookup answers 0 instead of throwing.
    EXPECT_EQ(CodeToBaud(4), 0);
}

TEST_F(Commands, LinkTestFailures)
{
    const struct {
        CommandFault fault;
        std::string message;
    } cases[] = {
        {CommandFault::LinkTestStatus, "RS232 link failed: The ICD reported that it recieved bad data"},
        {CommandFault::LinkTestAltered, "RS232 link failed: The data recived did not match the data sent"},
    };
    for (const auto &each : cases) {
        // A single fault is enough: the test does not repeat itself after bad data, or a second,
        // good answer would hide the failure.
        sim.injectCommandFault(unit, each.fault, 1, 0x12);
        try {
            TestRs232Link(1000);
            ADD_FAILURE() << each.message;
        } catch (const EICDQVXRS232LinkFailed &error) {
            EXPECT_EQ(error.Message(), each.message);
        }
    }
    // Keeps 40 payload bytes of the answer, fewer than the 64 the link test sends.
    sim.injectFault(unit, LinkFault::ShortPayload, FaultScope{1, 0x12, 40});
    EXPECT_EQ(failure([] { TestRs232Link(1000); }),
              "RS232 link failed: The data recieved did not have the correct length");
}

TEST_F(Commands, TargetRomWrittenAndReadBack)
{
    SetTargetRomAccess(1, 7);
    // The arguments 1 and 7 select the algorithm byte 0x28, sent once. The second exchange of the
    // selection does not follow a successful first one.
    EXPECT_EQ(sim.history(unit, History::Algorithms), "\x28");
    ProgrammingVoltageOn(0);
    // Level 0 is a real zero byte, which a plain "\0" literal would turn into an empty string.
    EXPECT_EQ(sim.history(unit, History::VoltageLevels), std::string(1, '\0'));
    const ByteString bytes = counting(60, 3);
    WriteTargetRom(memdata{0x100, bytes, kDataBlock});
    memdata block;
    ReadTargetRom(0x100, 60, block);
    EXPECT_EQ(block.Address, 0x100u);
    EXPECT_EQ(block.Data, bytes);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x100, 60), bytes);
    // The address 0x100 goes out as 00 01 00, and the 60 bytes travel in one packet, not in
    // pieces.
    EXPECT_EQ(executedAt(0x42, "\x00\x01\x00"s + bytes).size(), 1u);
}

TEST_F(Commands, TargetProgrammingWithoutVoltageIsTheWrongMode)
{
    memdata block;
    // The test leaves out programmingMode(), so the unit refuses the read, and the refusal comes
    // back behind the routine's own prefix.
    EXPECT_EQ(failure([&] { ReadTargetRom(0x100, 4, block); }),
              "Could not read target ROM: Unit in wrong mode or command not supported");
}

// An exchange that failed can leave its acceptance and answer to come late; the next command
// must not take them for its own.
TEST_F(Commands, ALateAcceptanceIsNotTakenByTheNextWrite)
{
    // The acknowledgement comes after 1200 ms, later than the driver waits for it. One delayed
    // acknowledgement fails the command, as a missing one is not tried again.
    sim.injectFault(unit, LinkFault::DelayAck, FaultScope{1, 0x61, 1200});
    EXPECT_EQ(failure([] { WriteRamCmd(memdata{0x20, "\xAA"}); }), "Did not ack message 61");
    sim.advance(500); // the unit accepts and carries out the first write now
    // The second write gets no acknowledgement of its own. If the driver took the stale one left
    // over from the first write, this call would pass, so its failure is the proof.
    sim.injectFault(unit, LinkFault::WithholdAck, FaultScope{1, 0x61});
    EXPECT_EQ(failure([] { WriteRamCmd(memdata{0x30, "\x55"}); }), "Did not ack message 61");
    EXPECT_EQ(sim.memory(unit, Memory::Ram, 0x30, 1), std::string(1, '\0'));
    // The stale bytes went into the log as received, before the second write went out.
    const auto stale = std::find(log.lines.begin(), log.lines.end(), "unit 06 07");
    ASSERT_NE(stale, log.lines.end());
    // The line right after the stale bytes is the second write, with address 30 00 and data 55.
    // Had the bytes been discarded later, the two lines would be the other way round.
    EXPECT_EQ(*std::next(stale), "pc 04 04 61 30 00 55 00");
}

TEST_F(Commands, ALateAnswerIsNotTakenByTheNextRead)
{
    // The two places hold different bytes, so the data that comes back tells which request it
    // answers.
    sim.setMemory(unit, Memory::Ram, 0x20, "\x11\x22");
    sim.setMemory(unit, Memory::Ram, 0x40, "\x33\x44");
    sim.injectFault(unit, LinkFault::DelayAck, FaultScope{1, 0x60, 1200});
    memdata block;
    EXPECT_EQ(failure([&] { ReadRam8(0x20, 2, block); }), "Did not ack message 60");
    // Moves the clock past the 1200 ms delay, so the first read's acknowledgement and answer are
    // waiting when the second read starts.
    sim.advance(500);
    ReadRam8(0x40, 2, block);
    EXPECT_EQ(block.Data, "\x33\x44");
}

// Every read, with the memory it reads and the prefix of its row.
struct ReadRow {
    std::uint8_t code;
    // A plain function pointer is enough because the nine reads share one signature: address,
    // count and the block to fill.
    void (*read)(std::uint32_t, std::uint8_t, memdata &);
    Memory memory;
    std::uint32_t address;
    std::string prefix;
};

const ReadRow kReads[] = {
    {0x44, ReadTargetRom, Memory::Program, 0x100, "Could not read target ROM: "},
    {0x65, ReadRomDebug, Memory::Program, 0x100, "Could not read target ROM: "},
    {0x67, ReadStackCmd, Memory::Stack, 0x10, "Could not read target ROM: "},
    {0x46, ReadTargetEeprom, Memory::DataEeprom, 0x10, "Could not read target data EEPROM: "},
    {0x62, ReadDataEepromDebug, Memory::DataEeprom, 0x10, ""},
    {0x60, ReadRam8, Memory::Ram, 0x20, ""},
    {0x69, ReadRam16, Memory::Ram, 0x20, ""},
    {0x18, ReadIcdEeprom, Memory::UnitEeprom, 0x10, ""},
    {0x34, ReadIcdRom, Memory::UnitFlash, 0x100, ""},
};

// An answer with the wrong echo, or with fewer data bytes than asked, answers another request
// or was cut short: the read goes out again, and three such answers fail it. None is data.
TEST_F(Commands, EveryReadRefusesAWrongEchoOrAShortAnswer)
{
    // The target ROM read is refused as the wrong mode without this, and its failure text would
    // then not be the one tested.
    programmingMode();
    const std::string wrong = "The returned address was not the one requested";
    for (const ReadRow &row : kReads) {
        sim.setMemory(unit, row.memory, row.address, "\x11\x22\x33\x44");
        memdata block;
        for (const CommandFault fault : {CommandFault::WrongEcho, CommandFault::MissingByte}) {
            // Three faults use up the three tries of a read; with two, the last try would succeed
            // and no exception would come.
            sim.injectCommandFault(unit, fault, 3, row.code);
            EXPECT_EQ(failure([&] { row.read(row.address, 4, block); }), row.prefix + wrong)
                << std::hex << int(row.code);
        }
        // A cut answer: the echo alone, then nothing at all.
        for (const std::int64_t keep : {0, 1}) {
            // keep is the number of payload bytes left in the answer: 0 leaves it empty and 1
            // leaves its first byte.
            sim.injectFault(unit, LinkFault::ShortPayload, FaultScope{3, row.code, keep});
            EXPECT_EQ(failure([&] { row.read(row.address, 4, block); }), row.prefix + wrong)
                << std::hex << int(row.code);
        }
        // One fault of each kind spoils two of the three tries, so the third gets a good answer
        // and the read succeeds.
        sim.injectCommandFault(unit, CommandFault::MissingByte, 1, row.code);
        sim.injectCommandFault(unit, CommandFault::WrongEcho, 1, row.code);
        // Emptied so that the address and data checked below can come from this read alone.
        block = memdata{};
        row.read(row.address, 4, block);
        EXPECT_EQ(block.Address, row.address) << std::hex << int(row.code);
        EXPECT_EQ(block.Data, "\x11\x22\x33\x44") << std::hex << int(row.code);
    }
}

// Unlike the reads above, these commands fail on the first short answer. One fault is enough, and
// a repeat of the command would meet a full answer and raise nothing.
TEST_F(Commands, ShortAnswersAreRefusedWithTheRowsPrefix)
{
    const std::string invalid = "Invalid packet length returned from the ICD";
    SignalStates states{};
    const struct {
        std::uint8_t code;
        // Payload bytes left in the answer, fewer than the routine needs. For 0x53 it is 3, one
        // less than the four bytes of the halt answer set up in RunControl.
        std::int64_t keep;
        std::function<void()> call;
        std::string prefix;
    } cases[] = {
        {0x10, 1, [] { std::string text; GetFirmwareVersion(500, text); }, "Cannot get firmware version: "},
        {0x15, 4, [&] { ReportSignalStates(states); }, "Cannot report signal states: "},
        {0x14, 4, [&] { SetSignalStates({}, states); }, "Cannot set signal states "},
        {0x24, 1, [] { ReadTavroVdd(0); }, "Could read  target vdd: "},
        {0x50, 1, [] { HoldReset(); }, ""},
        {0x51, 3, [] { ReleaseReset(); }, ""},
        {0x53, 3, [] { HaltTarget(); }, ""},
        {0x55, 0, [] { SingleStepTarget(); }, ""},
        {0x56, 2, [] { CheckDebugger(); }, ""},
        {0x66, 1, [] { GetTargetSpeed(); }, "Cannot determine the target speed: "},
        {0x1A, 0, [] { GetSupportedFamilies(); }, "Cannot get the supported target family: "},
    };
    for (const auto &each : cases) {
        sim.injectFault(unit, LinkFault::ShortPayload, FaultScope{1, each.code, each.keep});
        EXPECT_EQ(failure(each.call), each.prefix + invalid) << std::hex << int(each.code);
    }
    // The revision read fails when the unit's EEPROM keeps answering no data byte.
    sim.injectFault(unit, LinkFault::ShortPayload, FaultScope{3, 0x18, 1});
    // The revision comes through the EEPROM read, so it takes three bad answers to fail and shows
    // that read's text without a prefix.
    EXPECT_EQ(failure([] { IcdRevision(); }), "The returned address was not the one requested");
}

// A result of 1 needs a packet 0xA0 whose data byte is 0. The other cases here, including silence,
// give 0, so a caller cannot tell them apart.
TEST_F(Commands, ButtonReports)
{
    EXPECT_EQ(ReadButtonPacket(), 0); // nothing came
    sim.sendPacket(unit, 0xA0, std::string(1, '\0'));
    EXPECT_EQ(ReadButtonPacket(), 1);
    sim.sendPacket(unit, 0xA0, "\x01");
    EXPECT_EQ(ReadButtonPacket(), 0);
    sim.sendPacket(unit, 0xA0);
    EXPECT_EQ(ReadButtonPacket(), 0); // a report without its data byte
    // Zero data alone is not enough: the packet code has to be that of a button report.
    sim.sendPacket(unit, 0xD0, std::string(4, '\0'));
    EXPECT_EQ(ReadButtonPacket(), 0);
}

TEST_F(Commands, SupplyAndVersion)
{
    sim.setSupplyMillivolts(unit, 3300);
    // The unit reports the supply in whole steps, so the reading may be off by up to one step.
    EXPECT_NEAR(ReadVdd(), 3.3, kVoltsPerStep);
    EXPECT_TRUE(IsLowVoltage());
    // This reading is in hundredths of a volt: 3300 mV gives 330.
    EXPECT_EQ(ReadTavroVdd(1), 330);
    sim.setSupplyMillivolts(unit, 5000);
    SignalStates states{};
    ReportSignalStates(states);
    // Entry 3 of the signal states follows the supply as a raw reading, 191 at 5000 mV.
    EXPECT_EQ(states[3], 191);
    EXPECT_FALSE(IsLowVoltage());
    sim.setFirmware(unit, 0x90, 0x0A, 0x1B);
    std::string version;
    GetFirmwareVersion(500, version);
    // Both numbers are printed in hexadecimal, the second with two digits: 0x0A and 0x1B give
    // "A.1B", and the unit's default gives "1.05".
    EXPECT_EQ(version, "A.1B");
}

TEST_F(Commands, UnitQueries)
{
    EXPECT_EQ(GetSupportedFamilies(), 7);
    sim.setFamilyMask(unit, kFamilyPic18);
    EXPECT_EQ(GetSupportedFamilies(), kFamilyPic18);
    // Takes in both ends of a byte. A size of 0 gives the same result as a unit that refuses the
    // query, tested just below.
    for (const int size : {0, 64, 255}) {
        sim.setPacketSize(unit, size);
        EXPECT_EQ(GetMaxPacketSize(), size);
    }
    sim.setPacketSize(unit, -1); // old firmware: wrong mode
    EXPECT_EQ(GetMaxPacketSize(), 0);
    WriteIcdEeprom(memdata{0x10, "\x5A\xA5", kDataBlock});
    memdata block;
    ReadIcdEeprom(0x10, 2, block);
    EXPECT_EQ(block.Address, 0x10u);
    EXPECT_EQ(block.Data, "\x5A\xA5");
    EXPECT_EQ(IcdRevision(), 0x60);
    sim.setTargetSpeed(unit, 16);
    EXPECT_EQ(GetTargetSpeed(), 16);
    // The three expected clocks equal 1280 / 8, 640 / 32 and 1280 / 16, so the first argument
    // changes the result as well as the speed value.
    EXPECT_DOUBLE_EQ(ClockFromFamily(0x60, 8), 160.0);
    EXPECT_DOUBLE_EQ(ClockFromFamily(0x20, 32), 20.0);
    EXPECT_DOUBLE_EQ(ClockFromDivisor(16), 80.0);
    // A speed value of 0 is refused instead of being divided by. rfind with position 0 tests the
    // start of the text and leaves its ending open.
    EXPECT_EQ(failure([] { ClockFromFamily(0x60, 0); }).rfind("Invalid clock value", 0), 0u);
}

TEST_F(Commands, RunControl)
{
    HoldReset();
    ReleaseReset();
    EXPECT_TRUE(sim.targetRunning(unit));
    // Starts the target at a known counter: halting reports 0x1234, one step makes it 0x1235, and
    // CheckDebugger reads it again without moving it.
    sim.setTarget(unit, true, 0x1234);
    EXPECT_EQ(HaltTarget(), 0x1234u);
    EXPECT_EQ(SingleStepTarget(), 0x1235u);
    EXPECT_EQ(CheckDebugger(), 0x1235u);
    ContinueTarget(0x0200, 1);
    std::uint32_t counter = 0;
    EXPECT_TRUE(sim.targetRunning(unit, &counter));
    EXPECT_EQ(counter, 0x200u);
    // The address 0x200 goes out as 00 02 00, followed by the second argument, 01.
    EXPECT_EQ(executedAt(0x54, "\x00\x02\x00\x01"s).size(), 1u);
    ResetIntoDebugger();
    EXPECT_FALSE(sim.targetRunning(unit));

    // HoldReset of a unit that reports running; a reset that leaves the counter at 3.
    sim.setAnswer(unit, 0x50, sim::AnswerKind::Frame, 0xD0, "\x01\x00\x00\x00"s);
    EXPECT_EQ(failure([] { HoldReset(); }), "The ICD did not hold the reset");
    // The target reports halted, but with counter 3 and not 0, which ResetIntoDebugger must not
    // accept as a reset.
    sim.setAnswer(unit, 0x52, sim::AnswerKind::Frame, 0xD0, "\x00\x03\x00\x00"s);
    try {
        ResetIntoDebugger();
        ADD_FAILURE() << "counter 3 taken as a reset";
    } catch (const EICDDebugNotReset &error) {
        EXPECT_EQ(error.Message(), "The target was not reset");
    }
    // Still running after the halt command, which has an exception type of its own.
    sim.setAnswer(unit, 0x53, sim::AnswerKind::Frame, 0xD0, "\x01\x00\x00\x00"s);
    EXPECT_THROW(HaltTarget(), EICDDebugNotHalted);
}

// Each memory is written with one command and read with another, without programmingMode(),
// because these debug commands need no programming voltage here. The expected bytes differ from
// pair to pair, so data left in block by an earlier read cannot pass.
TEST_F(Commands, DebugMemories)
{
    WriteRamCmd(memdata{0x40, "\x01\x02\x03", kDataBlock});
    memdata block;
    ReadRam16(0x40, 3, block);
    EXPECT_EQ(block.Data, "\x01\x02\x03");
    WriteDataEepromDebug(memdata{0x08, "\x44", kDataBlock});
    ReadDataEepromDebug(0x08, 1, block);
    EXPECT_EQ(block.Data, "\x44");
    WriteRomDebug(memdata{0x300, "\xAB\xCD", kDataBlock});
    ReadRomDebug(0x300, 2, block);
    EXPECT_EQ(block.Data, "\xAB\xCD");
    WriteStackCmd(memdata{0x02, "\x10\x20", kDataBlock});
    ReadStackCmd(0x02, 2, block);
    EXPECT_EQ(block.Data, "\x10\x20");
}

TEST_F(Commands, AlgorithmIndexAndRetry)
{
    // The index is checked before the link is used, so the trace stays empty.
    EXPECT_EQ(failure([] { SetTargetRomAccess(1, 53); }), "Internal error with programming algorithm.");
    EXPECT_TRUE(traced("host>unit").empty());
    // Three dropped answers end the first exchange; the second, and only it, follows.
    sim.injectFault(unit, LinkFault::DropAnswer, FaultScope{3, 0x41, 0});
    SetTargetRomAccess(3, 34);
    // Three tries of the first exchange plus one of the second. The failure of the first is not
    // passed on, as the call returns normally.
    EXPECT_EQ(sim.executed(unit, 0x41), 4);
    EXPECT_EQ(sim.history(unit, History::Algorithms), "\x40\x40\x40\x40");
    EXPECT_EQ(kProgrammingAlgorithms[51].name, "");
    EXPECT_EQ(kProgrammingAlgorithms[50].code, 0x34);
}

TEST_F(Commands, EraseAndVoltageUtilities)
{
    programmingMode();
    // Flags 7 with true lead to one erase of kind 2, while flags 3 with false lead to two erases,
    // kinds 0 and 1 in that order.
    EraseByFlags(7, true);
    EXPECT_EQ(sim.history(unit, History::EraseKinds), "\x02");
    EraseByFlags(3, false);
    // The history keeps growing, so the 02 of the first call still stands in front.
    EXPECT_EQ(sim.history(unit, History::EraseKinds), "\x02\x00\x01"s);
    // An unknown kind goes out without a payload (and this unit refuses it).
    EXPECT_THROW(EraseTarget(9), EICDQVXBadCommand);
    const auto erases = traced("link executes packet 43");
    ASSERT_FALSE(erases.empty());
    // The line has to end with the code: any payload byte would follow it.
    EXPECT_TRUE(erases.back().ends_with(" packet 43")) << erases.back();

    SelectProgrammingVoltage(0x25, true);
    // For 0x25 the level is chosen without a query of the signal states.
    EXPECT_EQ(sim.executed(unit, 0x15), 0);
    sim.setSupplyMillivolts(unit, 3300);
    SelectProgrammingVoltage(0x05, true);
    SelectProgrammingVoltage(0x05, false);
    // The first 00 comes from programmingMode(), the second from 0x25, and the two 01 from 0x05 at
    // 3300 mV, with either flag.
    EXPECT_EQ(sim.history(unit, History::VoltageLevels), "\x00\x00\x01\x01"s);
    ProgrammingVoltageOff();
    memdata block;
    // With the voltage off again, the ROM read that needs it is refused.
    EXPECT_THROW(ReadTargetRom(0, 1, block), EICDQVXBadCommand);
}

TEST_F(Commands, AnOverlongPayloadIsRefusedBeforeAnythingIsSent)
{
    programmingMode();
    // Removes the packets of programmingMode(), which the check for silence would otherwise find.
    sim.clearTrace();
    // The three address bytes count towards the length: 252 data bytes make a payload of 255 and
    // are refused, while 251 make 254 and go through.
    EXPECT_EQ(failure([] { WriteTargetRom(memdata{0, ByteString(252, 'x'), kDataBlock}); }),
              "Could not write to target ROM: Invalid packet length");
    EXPECT_TRUE(traced("host>unit").empty());
    EXPECT_NO_THROW(WriteTargetRom(memdata{0, ByteString(251, 'x'), kDataBlock}));
}

TEST_F(Commands, AnOddLastFirmwareByteIsWrittenPairedWithTheErasedValue)
{
    WriteIcdRom(memdata{0x0100, "\x11\x22\x33\x44\x55", kDataBlock});
    // Five data bytes follow the two address bytes 00 01, and FF fills the sixth place.
    EXPECT_EQ(executedAt(0x32, "\x00\x01\x11\x22\x33\x44\x55\xFF"s).size(), 1u);
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x100, 6), "\x11\x22\x33\x44\x55\xFF");
    memdata block;
    ReadIcdRom(0x100, 5, block);
    EXPECT_EQ(block.Address, 0x100u);
    EXPECT_EQ(block.Data, "\x11\x22\x33\x44\x55");
    EraseIcdRom(0x100, 2);
    // Erasing two bytes turns them into FF and leaves the third, 33, as it was.
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x100, 3), "\xFF\xFF\x33");
    // A unit met in its bootloader takes three address bytes.
    driver.state.IcdBootSeen = true;
    // The flag above changes how the driver builds the packet, and this sets the simulated unit to
    // match. The address 0x010203 then goes out as 03 02 01, not as 03 02.
    sim.setGreeting(unit, sim::GreetingKind::IcdBootloader);
    WriteIcdRom(memdata{0x010203, "\x66\x77", kDataBlock});
    EXPECT_EQ(executedAt(0x32, "\x03\x02\x01\x66\x77"s).size(), 1u);
}

TEST_F(Commands, FirmwareReload)
{
    // Both ends are set directly, without a command, so the baud change counted below can come
    // from the reload alone.
    sim.setUnitBaud(unit, 250000);
    CurrentTransport().SetBaudRate(250000);
    StartFirmwareReload(1000); // back to 19200 first
    EXPECT_EQ(sim.unitBaud(unit), 19200u);
    EXPECT_EQ(CurrentTransport().BaudRate(), 19200);
    FinishFirmwareReload();
    driver.state.IcdType = kIcdBootloaderOnly;
    StartFirmwareReload(1000);
    // The count is still the 1 of the first reload: with this unit type, and at 19200 already, the
    // second one sends no baud change.
    EXPECT_EQ(sim.executed(unit, 0x11), 1);
    // Both starts send 0xB0, and the unit is given other firmware values between them. An
    // exception from either call would fail the test.
    StartIcdFirmware();
    sim.setFirmware(unit, 0xA1, 1, 0);
    StartTavroFirmware();
}

} // namespace
} // namespace qvx
