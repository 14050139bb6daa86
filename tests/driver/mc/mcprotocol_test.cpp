/*
 * Drives the MC command exchange against a simulated unit and judges it from the unit's side: the
 * memory it ends up holding, the command words it received and the protocol errors it recorded. A
 * write runs as a start call, one or more block writes and a finish call, and McState() carries
 * the next address between them, which decides whether a block continues the open sequence or
 * reopens it. The later tests lose or delay answers and then read the memory back, since a call
 * that returns normally does not prove where the words landed.
 */
#include "driver/mc/mcprotocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"
#include "testing/ftd2xx/control/mcsim.h"
#include "tests/driver/support/linksim.h"

namespace qvx {
namespace {

using sim::McMemoryKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using test::failure;

ByteString bytesOf(std::initializer_list<std::uint8_t> values)
{
    ByteString bytes;
    for (const std::uint8_t value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// Words low byte first, as a HEX file holds program memory.
ByteString wordsOf(std::uint16_t first, int count)
{
    ByteString bytes;
    for (int i = 0; i < count; ++i) {
        // The step of 0x111 makes neighbouring words differ in both bytes, so a swapped or shifted
        // word shows on read-back: from 0x0123 come 0x0123, 0x0234, 0x0345, stored as 23 01 34 02
        // 45 03.
        const auto word = static_cast<std::uint16_t>(first + 0x111 * i);
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes;
}

// Puts the MC simulation on the link fixture's unit. A test that wants MC answers calls mcMode()
// first; without it the unit serves as a silent one.
class McOverSim : public test::LinkOverSim {
protected:
    McOverSim() { sim.setLink(unit, false); }

    void mcMode(bool strictRts = false) { mc.setMc(unit, true, strictRts); }
    // Counts exact matches of a whole command word, so counting the word that opens a sequence
    // tells how often the sequence was opened.
    long countOf(std::uint16_t word)
    {
        const auto commands = mc.commands(unit);
        return std::count(commands.begin(), commands.end(), word);
    }
    // Turns a block's bytes into the form the simulated memory is read in, where an address
    // without a stored word is nullopt. The bytes 23 01 become 0x0123.
    std::vector<std::optional<std::uint16_t>> expected(const ByteString &words)
    {
        std::vector<std::optional<std::uint16_t>> values;
        // Comparing i + 1 with the size keeps an empty block from wrapping the unsigned size below
        // zero, and leaves out an unpaired last byte.
        for (std::size_t i = 0; i + 1 < words.size(); i += 2)
            values.push_back(static_cast<std::uint16_t>(byteAt(words, i) | byteAt(words, i + 1) << 8));
        return values;
    }

    sim::McSim mc{sim};
};

class McWithRts : public McOverSim, public ::testing::WithParamInterface<bool> {};

// The whole program reload as a chip model drives it, with and without the unit insisting on
// the RTS handshake for each answer byte.
TEST_P(McWithRts, SyncInitAndTwoContiguousBlocksLeaveTheProgramInTheUnitWithOneSequence)
{
    mcMode(GetParam());
    SyncMcBaud(19200);
    InitMcIcd(500);
    const memdata first{0, wordsOf(0x0123, 8)};
    // Starts at word 8, right where the eight words of the first block end, so the write goes on
    // without a second 0x7020.
    const memdata second{8, wordsOf(0x1A05, 8)};
    StartMcProgramWrite(first);
    WriteMcProgram(first);
    WriteMcProgram(second);
    FinishMcProgramWrite();

    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 0, 8), expected(first.Data));
    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 8, 8), expected(second.Data));
    EXPECT_EQ(countOf(0x7020), 1) << "one open sequence";
    EXPECT_EQ(countOf(0x7001), 1);
    // Addresses count words, not bytes: two blocks of 8 words from 0 leave the next address at 16.
    EXPECT_EQ(McState().McProgramAddress, 16u);
    EXPECT_EQ(mc.protocolErrors(unit), "");
    EXPECT_THAT(log.lines, IsEmpty()) << "nothing of the MC protocol is logged";
}

INSTANTIATE_TEST_SUITE_P(Rts, McWithRts, ::testing::Bool(),
                         [](const auto &row) { return row.param ? "Strict" : "Loose"; });

TEST_F(McOverSim, ACommandGoesOutAsDollarFourUpperCaseDigitsAndCrWithRtsRaised)
{
    // Lowered first, so that the check at the end passes only if sending the command raised it.
    CurrentTransport().SetRts(false);
    SendMcCommand(0x2ABC);
    EXPECT_EQ(sim.unitReceived(unit), bytesOf({0x24, 0x32, 0x41, 0x42, 0x43, 0x0D}));
    EXPECT_TRUE(sim.unitRts(unit));
}

TEST_F(McOverSim, ASilentUnitGetsFiveSyncTriesFiftyMsApartAndTheOldRateBack)
{
    ITransport &transport = CurrentTransport();
    // The sync has to leave the transport at this rate when it fails, or later traffic would go
    // out at a rate the unit never accepted.
    const std::int32_t before = transport.BaudRate();
    EXPECT_EQ(failure<EICDnoresponse>([] { SyncMcBaud(38400); }), "No response");
    const std::vector<long> tries = tracedAt("host>unit 55");
    // Asserted rather than expected, because with no tries traced the loop below would pass
    // without checking anything.
    ASSERT_THAT(tries, SizeIs(5));
    for (std::size_t i = 1; i < tries.size(); ++i)
        EXPECT_EQ(tries[i] - tries[i - 1], 50) << "try " << i;
    EXPECT_EQ(transport.BaudRate(), before);
}

TEST_F(McOverSim, AUnitAtAnotherRateThatAnswersGarbageCannotChangeTheBaudRate)
{
    mcMode();
    mc.setGarbledAnswer(unit, 0x3F);
    ITransport &transport = CurrentTransport();
    const std::int32_t before = transport.BaudRate();
    EXPECT_EQ(failure<EICDCannotChangeBaudRate>([] { SyncMcBaud(57600); }),
              "Cannot change the baud rate of MC");
    EXPECT_EQ(transport.BaudRate(), before);
}

TEST_F(McOverSim, AOneByteAnswerIsNoResponseAndAWrongWordIsNamed)
{
    // 0x63 is the correct first half of the echo 6300, yet half a word still counts as no answer.
    sim.sendLater(unit, "\x63", 0);
    EXPECT_EQ(failure<EICDMCNoRsp>([] { ExpectMcEcho(0x6300, 100); }),
              "The ICD did not respond to a MC command 6300");

    mcMode();
    EXPECT_EQ(failure<EICDException>([] { InitMcIcd(100); }), "no exception");
    SendMcCommand(0x7F00);
    EXPECT_EQ(failure<EICDMCBadCommand>([] { ExpectMcEcho(0x7F00, 100); }),
              "The response 0312 did not match 7F00");
}

TEST_F(McOverSim, DataGoesAsTheFirstByteOfEachPairAndIsAnsweredAbove3F00)
{
    mcMode();
    // Two pairs make two data locations: 0x41 goes to 0x20 and 0x42 to 0x21, and the second byte
    // of each pair is dropped.
    const memdata block{0x20, bytesOf({0x41, 0x00, 0x42, 0x00})};
    StartMcDataWrite(block);
    WriteMcData(block);
    FinishMcDataWrite();
    EXPECT_THAT(mc.read(unit, McMemoryKind::Data, 0x20, 2), ElementsAre(0x41, 0x42));
    EXPECT_EQ(countOf(0x8041) + countOf(0x8042), 2);
    EXPECT_EQ(mc.protocolErrors(unit), "");
}

TEST_F(McOverSim, AProgramBlockThatDoesNotContinueClosesAndReopensTheWrite)
{
    mcMode();
    const memdata first{0x10, wordsOf(0x0100, 2)};
    // The first block ends at 0x11, so only one at 0x12 would continue it. This one makes the
    // write open again, and 0x2040 carries the new address in its low byte.
    const memdata apart{0x40, wordsOf(0x0200, 2)};
    StartMcProgramWrite(first);
    WriteMcProgram(first);
    WriteMcProgram(apart);
    FinishMcProgramWrite();
    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 0x40, 2), expected(apart.Data));
    EXPECT_EQ(countOf(0x7020), 2);
    EXPECT_EQ(countOf(0x2040), 1);
    EXPECT_EQ(mc.protocolErrors(unit), "");
}

TEST_F(McOverSim, TheUnitsOwnMemoryIsWrittenWordByWordAndReopenedWhereABlockJumps)
{
    mcMode(true);
    const memdata first{0x100, wordsOf(0x3000, 3)};
    const memdata apart{0x200, wordsOf(0x3100, 2)};
    StartMcIcdWrite(first);
    WriteMcIcdMemory(first);
    // Taken after the first block, so the time measured covers only the jump, the second block and
    // the finish.
    const std::int64_t before = sim.now();
    WriteMcIcdMemory(apart);
    FinishMcIcdWrite();
    EXPECT_GE(sim.now() - before, 300) << "three pauses of 100 ms around the reopening";
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x100, 3), expected(first.Data));
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x200, 2), expected(apart.Data));
    EXPECT_EQ(McState().McIcdAddress, 0x202u);
    EXPECT_EQ(mc.protocolErrors(unit), "");
}

// An odd last byte can be neither written nor padded: the block is refused whole.
struct OddBlock {
    const char *name;
    // The three write routines share this signature, so one test body covers them all.
    void (*write)(const memdata &);
    const char *prefix;
};
const OddBlock kOddBlocks[] = {
    {"Program", WriteMcProgram, "Cannot write to target program memory: "},
    {"Data", WriteMcData, "Could not write target data: "},
    {"IcdMemory", WriteMcIcdMemory, "Could not write to ICD memory: "},
};

class McOddBlock : public McOverSim, public ::testing::WithParamInterface<OddBlock> {};

TEST_P(McOddBlock, IsRefusedUnderTheRoutinesPrefixAndNothingIsSent)
{
    mcMode();
    // Nine words are 18 bytes; cutting one off leaves eight whole words and a half. Not even the
    // whole words may be sent.
    const memdata block{0x30, wordsOf(0x0101, 9).substr(0, 17)};
    const std::string message = failure<EICDException>([&] { GetParam().write(block); });
    EXPECT_EQ(message, std::string(GetParam().prefix) +
                           "The block at 000030 holds an odd number of bytes: 17");
    EXPECT_EQ(sim.unitReceived(unit), "");
}

INSTANTIATE_TEST_SUITE_P(Routines, McOddBlock, ::testing::ValuesIn(kOddBlocks),
                         [](const auto &row) { return std::string(row.param.name); });

// Shows that the simulation does notice a broken order, which gives the empty protocolErrors()
// checks in the other tests their meaning.
TEST_F(McOverSim, TheUnitRecordsAHostThatLeavesASequencesOrder)
{
    mcMode();
    SendMcCommand(0x7005);
    std::uint16_t answer = 0x7005;
    ReadMcWord(answer, 100);
    SendMcCommand(0x7000); // 0x7020 must come next
    ReadMcWord(answer, 100);
    EXPECT_NE(mc.protocolErrors(unit), "");
}

// A unit that missed the host's "$" takes the next command's "$" for it and ignores the rest.
// Whatever the host does next, nothing may report success and leave the words elsewhere.
class McAfterALoss : public McOverSim {
protected:
    McAfterALoss() { mcMode(); }

    // Tries the write as a caller that retries would, up to three times.
    void writeUntilDone(const memdata &block)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                // Retried without a new start call, so the routine itself must recover the
                // sequence after a failure. If all three tries fail the helper returns quietly,
                // and the read-back in the test decides.
                WriteMcIcdMemory(block);
                return;
            } catch (const EICDException &) {
            }
        }
    }
};

TEST_F(McAfterALoss, AFailedStartLeavesNoWriteOpenForTheNextSequence)
{
    mc.lose(unit, sim::McLoss::Acknowledgement, 1); // the "$" after the answer to 0x7006
    // Any driver exception will do here; what matters is the state it leaves behind for the flash
    // write that follows.
    EXPECT_NE(failure<EICDException>([] { StartMcDataWrite(memdata{0x40, wordsOf(0x11, 2)}); }),
              "no exception");
    const memdata block{0x100, wordsOf(0x1234, 4)};
    StartMcIcdWrite(block);
    WriteMcIcdMemory(block);
    FinishMcIcdWrite();
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x100, 4), expected(block.Data));
}

TEST_F(McAfterALoss, ARetriedBlockLandsWhereItWasAsked)
{
    const memdata block{0x200, wordsOf(0x0101, 3)};
    StartMcIcdWrite(block);
    mc.lose(unit, sim::McLoss::Answer); // the first word is stored, its answer lost
    writeUntilDone(block);
    FinishMcIcdWrite();
    // Reads one word more than was written. A retry that carried on from the unit's advanced
    // address would store 0x0101 again at 0x201 and push the last word into 0x203, which must stay
    // empty.
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x200, 4),
              (std::vector<std::optional<std::uint16_t>>{0x0101, 0x0212, 0x0323, std::nullopt}));
}

TEST_F(McAfterALoss, ALateAnswerIsNotTakenForTheNextCommands)
{
    // An answer that comes after its time-out waits in the input; the next exchange drops it.
    StartMcIcdWrite(memdata{0x300, {}});
    // Two bytes are exactly one answer. Left in the input, they would be read as the reply to the
    // next command, and each later reply would be matched one command late.
    sim.unitSend(unit, ByteString("\x12\x34", 2));
    const memdata block{0x300, wordsOf(0x0555, 2)};
    WriteMcIcdMemory(block);
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x300, 2), expected(block.Data));
}

} // namespace
} // namespace qvx
