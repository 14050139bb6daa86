// The programmable chip's algorithms in this process, through the command set and the link,
// against the simulated unit's flat target, driven by the test family.
#include "driver/chips/fpic.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/runtime/icdexceptions.h"
#include "driver/verify/verificationresults.h"
#include "tests/driver/chips/testfamily.h"
#include "tests/driver/support/linksim.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using sim::Memory;
using test::TTestFamily;

// Builds a repeatable byte pattern: counting(3, 5) gives 05 0C 13. Because 7 is odd, the values
// repeat only after 256 bytes, so within that span data stored at a wrong offset compares unequal.
// A different from value shifts the pattern, which lets a test tell its blocks apart.
ByteString counting(std::size_t count, int from = 0)
{
    ByteString bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((from + i * 7) & 0xFF);
    return bytes;
}

// What a progress callback was told, and what it answers.
struct ProgressCall {
    std::int32_t percent;
    std::int32_t canCancel;
    std::string caption;
};
// Shared with the callback through globals, since recordProgress is a plain function with no
// context argument. They outlive a test, so the fixture constructor resets both.
std::vector<ProgressCall> g_progress;
int g_cancelAfter = -1; // answer False on this call (from 0); -1: never

// The text arrives as a length byte followed by that many characters, not as a terminated C
// string, hence the +1 and text[0]. The call is stored before the answer is worked out, so the
// vector size already counts it.
std::uint8_t recordProgress(std::int32_t percent, std::int32_t canCancel, const std::uint8_t *text)
{
    g_progress.push_back({percent, canCancel, std::string(reinterpret_cast<const char *>(text) + 1, text[0])});
    // With g_cancelAfter at 1, the first call compares 1 > 1 and answers 1, and the second
    // compares 2 > 1 and answers 0. Later calls keep answering 0 until g_progress is cleared.
    return g_cancelAfter >= 0 && static_cast<int>(g_progress.size()) > g_cancelAfter ? 0 : 1;
}

class ProgrammableChip : public test::LinkOverSim {
protected:
    ProgrammableChip()
    {
        g_progress.clear();
        g_cancelAfter = -1;
        VerificationResults().Clear();
        // A reported packet size of 64 gives write blocks of 60 bytes, the figure behind the
        // expected splits in the tests that leave this setting alone.
        sim.setPacketSize(unit, 64);
        chip.SetDevice(TTestFamily::device(256, 32));
        // Ends up in the default progress captions, as in "Write Data: image.hex".
        chip.Caption = "image.hex";
    }

    // Each write the unit carried out: command code, address and data length, in order.
    struct Write {
        std::string code;
        std::uint32_t address;
        // Counts data bytes alone, without the address bytes in front of them.
        std::size_t length;
    };
    // Rebuilds the writes from the link's trace text. It sees whatever the trace holds at that
    // moment, so a test that has already caused traffic calls sim.clearTrace() before the
    // operation it wants to count.
    std::vector<Write> writes()
    {
        std::vector<Write> found;
        for (const std::string &line : traced("link executes packet 4")) {
            const std::string code = line.substr(line.find("packet ") + 7, 2);
            // The search prefix also matches other codes that begin with 4. Program memory writes
            // carry 42 and EEPROM writes carry 45; the rest is skipped.
            if (code != "42" && code != "45")
                continue;
            std::istringstream bytes(line.substr(line.find(" : ") + 3));
            std::vector<unsigned> values;
            for (std::string pair; bytes >> pair;)
                values.push_back(std::stoul(pair, nullptr, 16));
            // A program write starts with three address bytes and an EEPROM write with two, lowest
            // byte first. Payload bytes 3C 00 00 after code 42 therefore give address 0x3C.
            const std::size_t width = code == "42" ? 3 : 2;
            std::uint32_t address = 0;
            // at() throws on a payload too short to hold its address, so the subtraction below
            // cannot wrap around.
            for (std::size_t i = 0; i < width; ++i)
                address |= values.at(i) << (8 * i);
            found.push_back({code, address, values.size() - width});
        }
        return found;
    }

    test::ScratchDir scratch;
    TTestFamily chip;
};

TEST_F(ProgrammableChip, ProgramWritesEepromFirstInPacketSizedBlocksNotAcrossAGapAndVerifies)
{
    chip.EepromBlocks = {{0x10, counting(20, 3)}};
    chip.ProgramBlocks = {{0x000, counting(130)}, {0x100, counting(40, 1)}, {0x200, counting(10, 2)}};
    chip.Program(recordProgress, true, true, true);

    const auto done = writes();
    ASSERT_EQ(done.size(), 6u);
    EXPECT_EQ(done[0].code, "45");
    // The 130 bytes at 0 split into 60 + 60 + 10, at 0x00, 0x3C and 0x78. That block ends at 0x82,
    // so the data at 0x100 needs a write of its own although the last piece had room left.
    const std::vector<std::pair<std::uint32_t, std::size_t>> program = {
        {0x000, 60}, {0x03C, 60}, {0x078, 10}, {0x100, 40}, {0x200, 10}};
    // The index is shifted by one because done[0] is the EEPROM write, whose 20 bytes fit in a
    // single block.
    for (std::size_t i = 0; i < program.size(); ++i) {
        EXPECT_EQ(done[i + 1].code, "42");
        EXPECT_EQ(done[i + 1].address, program[i].first) << i;
        EXPECT_EQ(done[i + 1].length, program[i].second) << i;
    }
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, 130), counting(130));
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0x10, 20), counting(20, 3));
    EXPECT_TRUE(chip.mismatches.empty());
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.front().caption, "Write Data: image.hex");
    EXPECT_EQ(g_progress.back().caption, "Verify Data: image.hex");
    EXPECT_EQ(g_progress.back().percent, 100);

    // One byte changed on the unit: exactly one difference, and the report holds that line.
    sim.setMemory(unit, Memory::Program, 0x105, "\xEE");
    // A difference does not raise: the call returns normally and leaves its findings in mismatches
    // and in the shared report.
    chip.VerifyRange(nullptr, false, false, true);
    ASSERT_EQ(chip.mismatches.size(), 1u);
    EXPECT_EQ(chip.mismatches[0].address, 0x105u);
    EXPECT_EQ(chip.mismatches[0].actual, 0xEE);
    std::vector<std::string> lines;
    std::istringstream report(VerificationResults().ReportText());
    // The report's lines end in CR LF and getline removes just the LF, so an empty line reads as
    // "\r".
    for (std::string line; std::getline(report, line);)
        if (line != "\r")
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << VerificationResults().ReportText();
    EXPECT_TRUE(lines[0].starts_with("00000105\t")) << lines[0];
}

TEST_F(ProgrammableChip, TheWriteBlockFollowsThePacketSizeTheUnitReports)
{
    const struct {
        int packet;
        std::size_t block;
    } rows[] = {{0, 64}, {64, 60}, {255, 246}, {5, 64}, {15, 64}};
    for (const auto &row : rows) {
        sim.setPacketSize(unit, row.packet);
        EXPECT_EQ(chip.WriteBlockSize(), static_cast<int>(row.block)) << row.packet;
    }
    // A unit that says 5 is programmed with 64-byte blocks, and the split ends.
    sim.setPacketSize(unit, 5);
    chip.ProgramBlocks = {{0, counting(130)}};
    sim.clearTrace();
    chip.Program(nullptr, false, false, false);
    const auto done = writes();
    // 130 bytes in 64-byte blocks make 64 + 64 + 2.
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].length, 64u);
    EXPECT_EQ(done[2].length, 2u);
}

TEST_F(ProgrammableChip, ASingleRangeGoesAsPacketSizedPiecesEachAnnouncedFirst)
{
    const ByteString data = counting(300, 5);
    const auto bytes = reinterpret_cast<const std::uint8_t *>(data.data());
    EXPECT_EQ(chip.WriteProgram(recordProgress, "Write ROM", 0x400, 300, bytes), 300);
    const auto done = writes();
    // 300 bytes in five pieces of at most 60 means that each piece is exactly full.
    ASSERT_EQ(done.size(), 5u);
    for (const auto &write : done)
        EXPECT_LE(write.length, 60u);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x400, 300), data);
    // One progress call per piece, carrying the caption passed in instead of the default one built
    // from chip.Caption.
    EXPECT_EQ(g_progress.size(), 5u);
    EXPECT_EQ(g_progress.front().caption, "Write ROM");
    EXPECT_EQ(g_progress.front().canCancel, 1);
    // The image holds the range alone now.
    ASSERT_EQ(chip.ProgramBlocks.size(), 1u);
    EXPECT_EQ(chip.ProgramBlocks[0].Data, data);

    EXPECT_EQ(chip.WriteEeprom(nullptr, {}, 0x20, 100, bytes), 100);
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0x20, 100), data.substr(0, 100));
    // With the EEPROM flag alone, a program write is refused quietly: it returns 0 and sends no
    // write, rather than raising.
    chip.BurnFlags = kBurnEeprom;
    sim.clearTrace();
    EXPECT_EQ(chip.WriteProgram(nullptr, {}, 0, 4, bytes), 0);
    EXPECT_TRUE(writes().empty());
}

TEST_F(ProgrammableChip, CancelledOperationsRaiseAfterPoweringDown)
{
    chip.ProgramBlocks = {{0, counting(200)}};
    chip.EepromBlocks = {{0, counting(16)}};
    // The first progress call is accepted and the second refused, so a cancelled operation stops
    // after exactly two calls.
    g_cancelAfter = 1;
    try {
        chip.VerifyRange(recordProgress, true, false, true);
        ADD_FAILURE() << "a cancelled verify passed";
    } catch (const EICDMemoryVerifyFailed &error) {
        EXPECT_EQ(error.Message(), "Canceled by the user");
    }
    EXPECT_EQ(g_progress.size(), 2u);
    EXPECT_FALSE(sim.history(unit, sim::History::VoltageLevels).empty());

    // The callback decides by the size of g_progress. Left uncleared, the two old entries would
    // make it refuse the very first call of the download.
    g_progress.clear();
    const std::string download = test::failure<EICDMemoryWriteFailed>(
        [&] { chip.Program(recordProgress, true, true, false); });
    EXPECT_EQ(download, "Canceled by the user");

    // Without CanCancel the answer is not a cancel.
    g_progress.clear();
    // The callback still answers 0 from its second call on. More than two recorded calls show that
    // the verify carried on regardless.
    chip.VerifyRange(recordProgress, false, false, true);
    EXPECT_GT(g_progress.size(), 2u);
}

TEST_F(ProgrammableChip, AVerifyOfNothingMakesItsFirstProgressCallAndComparesNothing)
{
    chip.ProgramBlocks = {{0, counting(20)}};
    // With no memory selected, Program has nothing to write and gives no "Write Data" call; the
    // single call comes from the verify step, at 0 percent.
    chip.BurnFlags = 0;
    sim.clearTrace();
    chip.Program(recordProgress, true, true, false);
    EXPECT_TRUE(writes().empty());
    ASSERT_EQ(g_progress.size(), 1u);
    EXPECT_EQ(g_progress[0].caption, "Verify Data: image.hex");
    EXPECT_EQ(g_progress[0].percent, 0);
    // writes() looks at codes 42 and 45 alone, so the absence of packet 44 needs its own check.
    EXPECT_TRUE(traced("link executes packet 44").empty());
}

TEST_F(ProgrammableChip, AnEepromPatchLandsAtItsAddressWhereverTheImageStarts)
{
    // An image that starts at 0x40 and has a gap: the patch belongs to the second block.
    chip.EepromBlocks = {{0x40, counting(8)}, {0x80, counting(8, 1)}};
    const std::uint8_t patch[] = {0xA1, 0xA2};
    // Staging returns the number of bytes taken and leaves the blocks for MergeEepromPatch to
    // change.
    EXPECT_EQ(chip.StageEepromPatch(0x83, 2, patch), 2);
    chip.MergeEepromPatch();
    ASSERT_EQ(chip.EepromBlocks.size(), 2u);
    EXPECT_EQ(chip.EepromBlocks[0].Data, counting(8));
    ByteString expected = counting(8, 1);
    // The offset counts from the start of the block that holds the address: 0x83 - 0x80 = 3. The
    // bytes around the patch keep their values.
    expected[3] = '\xA1';
    expected[4] = '\xA2';
    EXPECT_EQ(chip.EepromBlocks[1].Data, expected);
    // The merge empties the staged patch, so the next merge cannot apply it a second time.
    EXPECT_TRUE(chip.EepromPatch.Data.empty());

    // Where no block holds it, the patch is a block of its own.
    EXPECT_EQ(chip.StageEepromPatch(0x10, 2, patch), 2);
    chip.MergeEepromPatch();
    ASSERT_EQ(chip.EepromBlocks.size(), 3u);
    // The new block is appended, so the list is not sorted by address: 0x10 comes after 0x40 and
    // 0x80.
    EXPECT_EQ(chip.EepromBlocks[2].Address, 0x10u);
    EXPECT_EQ(chip.EepromBlocks[2].Data, "\xA1\xA2");
}

TEST_F(ProgrammableChip, ReadAllAndWriteHexFileGiveAFileThatLoadsBackEqual)
{
    sim.setMemory(unit, Memory::Program, 0, counting(264, 9));
    sim.setMemory(unit, Memory::DataEeprom, 0, counting(32, 4));
    chip.ReadAll(recordProgress, true, true);
    EXPECT_EQ(chip.ProgramSize(), 264); // program memory and the 8 id bytes after it
    EXPECT_EQ(chip.EepromSize(), 32);
    EXPECT_EQ(g_progress.front().caption, "Read Data: image.hex");

    const std::string file = (scratch / "back.hex").string();
    EXPECT_TRUE(chip.WriteHexFile(file));
    // A second object that shares no image with chip, so what it holds after loading can come only
    // from the file.
    TTestFamily loaded;
    std::string comment;
    std::string error;
    loaded.LoadHexFile(file, comment, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(comment, "TESTCHIP");
    // Loading sets the caption to the file name without its directory.
    EXPECT_EQ(loaded.Caption, "back.hex");
    // The counts are asserted before the loop because it indexes both lists with the same i.
    ASSERT_EQ(loaded.ProgramBlocks.size(), chip.ProgramBlocks.size());
    for (std::size_t i = 0; i < chip.ProgramBlocks.size(); ++i) {
        EXPECT_EQ(loaded.ProgramBlocks[i].Address, chip.ProgramBlocks[i].Address);
        EXPECT_EQ(loaded.ProgramBlocks[i].Data, chip.ProgramBlocks[i].Data);
    }
    ASSERT_EQ(loaded.EepromBlocks.size(), chip.EepromBlocks.size());
    for (std::size_t i = 0; i < chip.EepromBlocks.size(); ++i) {
        EXPECT_EQ(loaded.EepromBlocks[i].Address, chip.EepromBlocks[i].Address);
        EXPECT_EQ(loaded.EepromBlocks[i].Data, chip.EepromBlocks[i].Data);
    }
}

TEST_F(ProgrammableChip, LoadingAHexFile)
{
    const std::string file = (scratch / "gap.hex").string();
    // A record's bytes, checksum included, add up to 0 modulo 256: 02 + 11 + 22 = 35, and 35 + CB
    // = 100 in hex. The second record has length zero. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded.
    std::ofstream(file) << ":020000001122CB\n:00001000F0\n:02000200334485\n:00000001FF\n";
    std::string comment;
    std::string error;
    // An old block that a successful load has to replace, not extend.
    chip.ProgramBlocks = {{0x500, "old"}};
    chip.LoadHexFile(file, comment, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(chip.ProgramBlocks.size(), 2u); // the empty record ended nothing
    EXPECT_EQ(chip.ProgramBlocks[1].Address, 2u);
    EXPECT_EQ(chip.ProgramBlocks[1].Data, "\x33\x44");

    // A missing file leaves the image; a bad one says so.
    chip.LoadHexFile((scratch / "none.hex").string(), comment, error);
    EXPECT_EQ(error, "Could not open file: " + (scratch / "none.hex").string());
    EXPECT_EQ(chip.ProgramBlocks.size(), 2u);
    // The same first record with its checksum one too high, CC in place of CB.
    std::ofstream(file) << ":020000001122CC\n:00000001FF\n";
    chip.LoadHexFile(file, comment, error);
    EXPECT_EQ(error, "Bad file format or checksum");
}

// A program gputils assembled: vectors, code, configuration bytes and EEPROM data, each in
// its own place. Programmed, it is on the unit byte for byte and verifies clean.
TEST_F(ProgrammableChip, AnAssembledProgramIsWrittenAndVerified)
{
    std::string comment;
    std::string error;
    chip.LoadHexFile(std::string(QVX_DRIVER_FIXTURES) + "/t18.hex", comment, error);
    ASSERT_EQ(error, "");
    // Without these two checks an empty image would let the comparison loops pass without
    // comparing anything.
    ASSERT_FALSE(chip.ProgramBlocks.empty());
    ASSERT_FALSE(chip.EepromBlocks.empty());
    // Copies taken before programming, so the unit is compared with what the file held, whatever
    // Program does to the chip's own lists.
    const BlockList program = chip.ProgramBlocks;
    const BlockList eeprom = chip.EepromBlocks;
    chip.Program(nullptr, false, false, true);
    for (const StoredMem &block : program)
        EXPECT_EQ(sim.memory(unit, Memory::Program, block.Address,
                             static_cast<std::uint32_t>(block.Data.size())),
                  block.Data)
            << std::hex << block.Address;
    for (const StoredMem &block : eeprom)
        EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, block.Address,
                             static_cast<std::uint32_t>(block.Data.size())),
                  block.Data)
            << std::hex << block.Address;
    EXPECT_TRUE(chip.mismatches.empty());
    // Fixed bytes, independent of the loader: the loops above would agree even if the file had
    // been read wrongly.
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0, 4), "\x12\x34\x41\x42");
}

TEST_F(ProgrammableChip, StackDataGoesInPiecesAndReadsBack)
{
    const ByteString data = counting(150, 2);
    const auto bytes = reinterpret_cast<const std::uint8_t *>(data.data());
    EXPECT_EQ(chip.WriteStack(0, 150, bytes), 150);
    EXPECT_EQ(sim.memory(unit, Memory::Stack, 0, 150), data);
    EXPECT_EQ(chip.StackSize(), 150);
    std::uint8_t back[20] = {};
    // Starts inside the data rather than at its beginning: the first byte expected is 2 + 16 * 7 =
    // 0x72.
    chip.ReadStack(0x10, 20, back);
    EXPECT_EQ(ByteString(reinterpret_cast<const char *>(back), 20), data.substr(0x10, 20));
}

// The calibration word of a small part survives an erase: in the last program word and, for the
// parts that keep one, in the backup location.
TEST_F(ProgrammableChip, TheCalibrationWordIsRestoredIntoErasedWordsOnly)
{
    test::useStandardDatabase(scratch);
    const struct {
        const char *chip;
        std::uint32_t last;
        // The erased word, low byte first: 0x0FFF for the part with 12-bit words and 0x3FFF for
        // the one with 14-bit words.
        std::string erased;
        std::uint32_t backup; // 0: none
    } rows[] = {{"PIC12F509", 1023, "\xFF\x0F", 0x404}, {"PIC12F629", 1023, "\xFF\x3F", 0}};
    for (const auto &row : rows) {
        chip.SetDevice(test::standardDevice(row.chip));
        sim.setMemory(unit, Memory::Program, row.last, "\x25\x0C");
        // Must run while the word is still in place. It keeps the value in SavedOscCal, low byte
        // first, so 25 0C becomes 0x0C25, and RestoreOscCal later writes it back from there.
        chip.ReadOscCal();
        EXPECT_EQ(chip.SavedOscCal, 0x0C25) << row.chip;
        sim.setMemory(unit, Memory::Program, row.last, row.erased);
        // Set for both parts. It clears what the first row restored there, and for the part
        // without a backup it shows that the location stays untouched.
        sim.setMemory(unit, Memory::Program, 0x404, "\xFF\x0F");
        chip.RestoreOscCal();
        EXPECT_EQ(sim.memory(unit, Memory::Program, row.last, 2), "\x25\x0C") << row.chip;
        EXPECT_EQ(sim.memory(unit, Memory::Program, 0x404, 2),
                  row.backup ? "\x25\x0C" : "\xFF\x0F")
            << row.chip;
    }
    // A word that is not erased is left as it is.
    const std::string programmed("\x11\x00", 2);
    sim.setMemory(unit, Memory::Program, 1023, programmed);
    chip.RestoreOscCal();
    EXPECT_EQ(sim.memory(unit, Memory::Program, 1023, 2), programmed);
}

TEST_F(ProgrammableChip, Pic18BlocksStartAndEndOnWholeWords)
{
    test::useStandardDatabase(scratch);
    chip.SetDevice(test::standardDevice("PIC18F4520"));
    chip.BurnFlags = kBurnProgram;
    // Four bytes at 0x11 to 0x14 begin and end in the middle of two-byte words. Widened to whole
    // words they cover 0x10 to 0x15, six bytes; the 0xFF filler is the erased value and clears no
    // bits in the neighbouring bytes.
    chip.ProgramBlocks = {{0x11, "\x01\x02\x03\x04"}};
    sim.clearTrace();
    chip.Program(nullptr, false, false, false);
    const auto done = writes();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].address, 0x10u);
    EXPECT_EQ(done[0].length, 6u); // a leading and a trailing 0xFF
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x10, 6), "\xFF\x01\x02\x03\x04\xFF");
}

// Cutting an image into write blocks: the family rules the device record asks for.
struct CutRow {
    // Becomes part of the generated test name, so it has to be unique and made of characters
    // GoogleTest accepts there.
    const char *name;
    BlockList blocks;
    // The largest number of data bytes a cut block may hold.
    std::size_t size;
    // An odd start address moves down by one and a 0xFF is put in front: 4 bytes at 3 become 5
    // bytes at 2.
    bool oddStartsLower;
    // Each word takes four addresses but stores three bytes. Six bytes from address 0 are two
    // words and reach up to address 8, so a block starting there continues the run and the two
    // join into 9 bytes.
    bool threeByteWords;
    std::vector<std::pair<BlockAddress, std::size_t>> expected; // address, length
};

const CutRow kCuts[] = {
    {"LongBlock", {{0, counting(130)}}, 60, false, false, {{0, 60}, {60, 60}, {120, 10}}},
    {"ContiguousBlocksJoin", {{0, counting(10)}, {10, counting(10)}}, 64, false, false, {{0, 20}}},
    {"GapStartsANewBlock", {{0, counting(10)}, {11, counting(4)}}, 64, false, false, {{0, 10}, {11, 4}}},
    {"OddStartGoesOneLower", {{3, counting(4)}}, 64, true, false, {{2, 5}}},
    {"ThreeByteWordsSkipTheFourth", {{0, counting(6)}, {8, counting(3)}}, 64, false, true, {{0, 9}}},
};

class CutBlocksRows : public ::testing::TestWithParam<CutRow> {};

TEST_P(CutBlocksRows, GiveTheBlocksTheUnitWrites)
{
    const BlockList cut = CutBlocks(GetParam().blocks, GetParam().size, GetParam().oddStartsLower,
                                    GetParam().threeByteWords);
    // Asserted first, since the loop below indexes both lists.
    ASSERT_EQ(cut.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < cut.size(); ++i) {
        EXPECT_EQ(cut[i].Address, GetParam().expected[i].first) << i;
        EXPECT_EQ(cut[i].Data.size(), GetParam().expected[i].second) << i;
    }
    if (GetParam().oddStartsLower) {
        EXPECT_EQ(cut[0].Data[0], '\xFF');
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CutBlocksRows, ::testing::ValuesIn(kCuts),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(BlockChecksum, SumsLittleEndianWords)
{
    // The words are 0x0201, 0xFFFF and 0x0003, the odd last byte counting as a low byte. They add
    // up to 0x10203, and the sum keeps its lower 16 bits, 0x0203.
    EXPECT_EQ(TFPIC::BlockChecksum(memdata{0, "\x01\x02\xFF\xFF\x03", kDataBlock}), 0x0203);
}

} // namespace
} // namespace qvx
