// The 24-bit chip model in this process, through the command set and the link, against the
// simulated unit's 24-bit target, with the standard test database's dsPIC and PIC24 parts and
// HEX files written from word tables.
#include "driver/chips/fdspic.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "driver/files/fileloaders.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/verify/verificationresults.h"
#include "testing/devdb/devdbbuilder.h"
#include "testing/hexgen/hexgen.h"
#include "tests/driver/chips/chipoversim.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using namespace std::string_literals;
using hexgen::ProgramWord;
using hexgen::WordLayout;
using sim::History;
using sim::Memory;

// Instruction indexes of the configuration words and of the EEPROM window in the file.
constexpr std::uint32_t kConfigIndex = 0x1F00000 / 4;
constexpr std::uint32_t kEepromIndex = 0xFFE000 / 4;

// A small program, seven configuration words (bit 7 of byte 19, in word 6, clear: debugging
// on) and two EEPROM words holding 11 22 and 33 44.
std::vector<ProgramWord> programWords()
{
    std::vector<ProgramWord> words;
    // The remainder is taken before the addition, so the top byte stays 0x04 while the low 16 bits
    // change: word 1 is 0x040204 and word 2 is 0x040408. As all 40 differ, a misplaced word shows
    // up in the comparisons.
    for (std::uint32_t i = 0; i < 40; ++i)
        words.push_back({i, 0x040000 + i * 0x010203 % 0xFFFF});
    // This word stands alone after a gap, so its address has to survive apart from the first run.
    // Index 0x200 is byte 0x800 in the file and address 0x400 on the target.
    words.push_back({0x200, 0xFE0000});
    const std::uint32_t config[] = {0xC703, 0x803F, 0x87B3, 0x310F, 0x8007, 0xFFFF, 0x3F7F};
    for (std::uint32_t i = 0; i < 7; ++i)
        words.push_back({kConfigIndex + i, config[i]});
    words.push_back({kEepromIndex, 0x002211});
    words.push_back({kEepromIndex + 1, 0x004433});
    return words;
}

// Three bytes per word, low byte first.
std::string wordBytes(std::uint32_t word)
{
    return {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8 & 0xFF),
            static_cast<char>(word >> 16 & 0xFF)};
}

// Gathers words in index order, whatever their order in the list. An index without a word adds
// nothing, so a range with gaps would give fewer than count * 3 bytes.
std::string wordBytes(const std::vector<ProgramWord> &words, std::uint32_t from,
                      std::uint32_t count)
{
    std::string bytes;
    for (std::uint32_t index = from; index < from + count; ++index)
        for (const ProgramWord &word : words)
            if (word.address == index)
                bytes += wordBytes(word.word);
    return bytes;
}

// The program image's first count words, three bytes each (0xFF where no block has them).
std::string programImage(const Tfdspic &chip, std::uint32_t count)
{
    std::string image(count * 3, '\xFF');
    for (const StoredMem &block : chip.ProgramBlocks)
        for (std::size_t i = 0; i < block.Data.size(); ++i) {
            // Block addresses count four bytes per word while loaded data holds three, so the
            // start is rescaled: address 0x800 is word 0x200 and lands at byte 0x600. This suits
            // blocks as loaded, not those ReadAll fills, which carry a fourth byte.
            const std::size_t at = block.Address / 4 * 3 + i;
            if (at < image.size())
                image[at] = block.Data[i];
        }
    return image;
}

// Fixture for running the chip model against the simulated unit. Call use() before load(), because
// loading relies on the device and word format set there; the chip's image then carries over into
// programming, reading and verifying.
class Dspic : public test::ChipOverSim<Tfdspic> {
protected:
    // A fresh simulated part and the model for it.
    void use(const char *name, std::uint32_t deviceId = 0)
    {
        sim.setWideTarget(unit, deviceId);
        chip.SetDevice(test::standardDevice(name));
        chip.ThreeByteWords = true;
        chip.ProgramMode = 0;
    }
    // Loads as the driver's file loader does, three data bytes of each four-byte word.
    std::string load(const std::string &fileName) { return loadInto(chip, fileName); }
    // Static and given its target, so that a test can load a second model beside the fixture's
    // chip. An empty result means the loader reported no error; an exception from the loader
    // passes through to the caller.
    static std::string loadInto(Tfdspic &target, const std::string &fileName)
    {
        std::string error;
        THexFileLoader(fileName).LoadInto(target, error);
        return error;
    }
    std::string writeProgram(const char *name, const std::vector<ProgramWord> &words)
    {
        const std::string path = (scratch.path() / name).string();
        EXPECT_TRUE(hexgen::writeIntelHex(path, WordLayout::Bits24, words).ok());
        return path;
    }
};

// One algorithm a part, whatever the programming mode: the mode sets the write time-out only.
TEST(DspicTables, AlgorithmsByCodeInEveryMode)
{
    const struct {
        std::uint8_t code;
        std::optional<std::uint8_t> algorithm;
    } rows[] = {{20, 34}, {39, 35}, {40, 36}, {30, {}}, {31, {}}, {17, {}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.code));
        EXPECT_EQ(Tfdspic::AlgorithmFor(row.code, 0), row.algorithm);
        EXPECT_EQ(Tfdspic::AlgorithmFor(row.code, 1), row.algorithm);
    }
}

TEST(DspicTables, FileAndDeviceAddresses)
{
    Tfdspic chip;
    // The rows sit on the range edges. Up to 0x17FFF the file address is double the device
    // address, from 0x18000 to 0xF7FFFF the two are equal, and at 0xF80000 doubling applies again,
    // giving 0x1F00000.
    const struct {
        BlockAddress device;
        BlockAddress file;
    } rows[] = {{0, 0}, {0x17FFF, 0x2FFFE}, {0x18000, 0x18000}, {0xF7FFFF, 0xF7FFFF},
                {0xF80000, 0x1F00000}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.device);
        EXPECT_EQ(chip.ToFileAddress(row.device), row.file);
    }
    EXPECT_EQ(chip.ToDeviceAddress(0x1F00000), 0xF80000u);
}

// ---- Loading --------------------------------------------------------------------------------

TEST_F(Dspic, AFileSortsIntoProgramConfigurationAndEeprom)
{
    use("DSPIC30F4013");
    const auto words = programWords();
    ASSERT_EQ(load(writeProgram("prog.hex", words)), "");

    EXPECT_EQ(programImage(chip, 40), wordBytes(words, 0, 40));
    EXPECT_EQ(programImage(chip, 0x201).substr(0x200 * 3), wordBytes(0xFE0000));
    EXPECT_EQ(chip.GetConfigBlock().Address, 0x1F00000u);
    EXPECT_EQ(chip.GetConfigBlock().Data, wordBytes(words, kConfigIndex, 7));
    ASSERT_EQ(chip.EepromBlocks.size(), 1u);
    // EEPROM blocks carry the target's address instead of the file's: half of 0xFFE000 is
    // 0x7FF000, whose low 16 bits are 0xF000.
    EXPECT_EQ(chip.EepromBlocks[0].Address, 0xF000u);
    EXPECT_EQ(chip.EepromBlocks[0].Data, "\x11\x22\x33\x44"s);
    EXPECT_TRUE(chip.IsDebugFuseEnabled());
    chip.ForceNoDebugFuse();
    EXPECT_FALSE(chip.IsDebugFuseEnabled());
    // Byte 19 is the middle byte of word 6 (6 * 3 + 1). It was loaded as 0x3F from 0x3F7F, and
    // setting bit 7 makes it 0xBF.
    EXPECT_EQ(static_cast<std::uint8_t>(chip.GetConfigBlock().Data[19]), 0xBFu);
}

TEST_F(Dspic, ConfigurationRecordsLandByWordAndThoseOutsideAreRefused)
{
    // These 21 bytes are the seven words the target already holds, three bytes each. Words the
    // file does not cover must keep these values, and the counting pattern makes a shifted write
    // easy to spot.
    const std::string target = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                               "\x10\x11\x12\x13\x14\x15"s;
    const std::string twoWords = "\xA1\xA2\xA3\x00\xB1\xB2\xB3\x00"s; // as the file holds them
    // The index is (address - 0x1F00000) / 4 * 3, so 0x1F00008 gives 6 and 0x1F00014 gives 15,
    // where six bytes just reach the end of the 21. The refused rows cross an edge: one starts two
    // words too low, the other needs an eighth word.
    const struct {
        const char *name;
        std::uint32_t address;
        std::string file;
        const char *error;
        std::size_t index; // where the data bytes land
    } rows[] = {
        {"the third word", 0x1F00008, twoWords.substr(0, 4), "", 6},
        {"the last two words", 0x1F00014, twoWords, "", 15},
        {"reaching in from below", 0x1EFFFF8, twoWords + twoWords, "Bad HEX file config bits", 0},
        {"running past the seventh word", 0x1F00018, twoWords, "Bad HEX file config bits", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        use("DSPIC30F4013");
        // The target is filled before the load, because the words missing from the file are taken
        // from it.
        sim.setMemory(unit, Memory::Program, 0xF80000, target);
        const std::string file = writeHex("config.hex", test::hexRecord(row.address, row.file));
        std::string error;
        EXPECT_EQ(test::failure<EICDException>([&] { error = load(file); }),
                  *row.error != '\0' ? row.error : "no exception");
        EXPECT_TRUE(chip.ProgramBlocks.empty()) << "nothing of it went to program memory";
        if (*row.error != '\0')
            continue;
        std::string expected = target;
        const std::string data = row.file.size() == 4 ? "\xA1\xA2\xA3"s
                                                      : "\xA1\xA2\xA3\xB1\xB2\xB3"s;
        expected.replace(row.index, data.size(), data);
        EXPECT_EQ(chip.GetConfigBlock().Data, expected);
    }
}

// ---- Programming and reading back -----------------------------------------------------------

TEST_F(Dspic, AProgramGoesToTheTargetAndVerifies)
{
    use("DSPIC30F4013", 0x0101C0);
    const auto words = programWords();
    ASSERT_EQ(load(writeProgram("prog.hex", words)), "");
    chip.Program(nullptr, false, false, true);
    chip.WriteConfig();

    EXPECT_EQ(VerificationResults().ReportText(), "");
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, 120), wordBytes(words, 0, 40));
    // Target addresses advance by two per word, so index 0x200 is found at 0x400, though each word
    // still yields three bytes.
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x400, 3), wordBytes(0xFE0000));
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0xF80000, 21), wordBytes(words, kConfigIndex, 7));
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0xF000, 4), "\x11\x22\x33\x44"s);
    EXPECT_EQ(sim.history(unit, History::EraseKinds), "\x02"s) << "one bulk erase";
    EXPECT_NE(sim.history(unit, History::Algorithms).find('\x40'), std::string::npos)
        << "code 20 selects the dsPIC algorithm";

    // A difference in program memory is listed by byte.
    sim.setMemory(unit, Memory::Program, 2, "\x99"s);
    VerificationResults().Clear();
    chip.ProgramBlocks.clear();
    chip.EepromBlocks.clear();
    ASSERT_EQ(load(writeProgram("prog.hex", words)), "");
    chip.Verify(nullptr, false, 0, 100, true, true);
    EXPECT_NE(VerificationResults().ReportText(), "");
}

TEST_F(Dspic, NoEraseUnlessAllThreeMemoriesTakePart)
{
    use("DSPIC30F4013");
    ASSERT_EQ(load(writeProgram("prog.hex", programWords())), "");
    chip.BurnFlags = kBurnProgram | kBurnEeprom;
    chip.EraseForDownload(true);
    chip.BurnFlags = kBurnProgram | kBurnEeprom | kBurnConfig;
    // With all three flags set, erase mode 1 still holds the erase back. The history covers the
    // whole test, so the single check at the end speaks for both erase calls and both write
    // starts.
    chip.EraseMode = 1;
    chip.EraseForDownload(true);
    chip.BeginProgramWrite(0, true);
    chip.BeginEepromWrite(0, true);
    EXPECT_EQ(sim.history(unit, History::EraseKinds), "");
}

TEST_F(Dspic, ATargetReadBackWritesAFileThatLoadsToTheSameImage)
{
    use("DSPIC30F4013");
    const auto words = programWords();
    ASSERT_EQ(load(writeProgram("prog.hex", words)), "");
    // The image is saved now because the load and the read further down replace the chip's blocks.
    // 0x300 words reach past the lone word at 0x200 into blank memory.
    const std::string program = programImage(chip, 0x300);
    const std::string config = chip.GetConfigBlock().Data;
    const BlockList eeprom = chip.EepromBlocks;
    chip.Program(nullptr, false, false, true);
    chip.WriteConfig();

    // The EEPROM image alone, through the file form the loader reads back.
    chip.BurnFlags = kBurnEeprom;
    const std::string eepromFile = (scratch.path() / "eeprom.hex").string();
    ASSERT_TRUE(chip.WriteHexFile(eepromFile));
    // All flags are back on before the load, so the empty program list checked below shows that
    // the file held no program data, not that a flag kept it out.
    chip.BurnFlags = kBurnProgram | kBurnEeprom | kBurnConfig;
    ASSERT_EQ(load(eepromFile), "");
    ASSERT_EQ(chip.EepromBlocks.size(), eeprom.size());
    EXPECT_EQ(chip.EepromBlocks[0].Address, eeprom[0].Address);
    EXPECT_EQ(chip.EepromBlocks[0].Data, eeprom[0].Data);
    EXPECT_TRUE(chip.ProgramBlocks.empty());

    chip.ReadAll(nullptr, false, false);
    const std::string readFile = (scratch.path() / "read.hex").string();
    ASSERT_TRUE(chip.WriteHexFile(readFile));
    Tfdspic reloaded;
    // loadInto() sets up nothing itself, so the second model needs the same device and word
    // settings that use() gives the chip.
    reloaded.SetDevice(chip.Device);
    reloaded.ThreeByteWords = true;
    reloaded.ProgramMode = 0;
    ASSERT_EQ(loadInto(reloaded, readFile), "");
    EXPECT_EQ(programImage(reloaded, 0x300), program);
    EXPECT_EQ(programImage(reloaded, 16384).substr(0x300 * 3),
              std::string((16384 - 0x300) * 3, '\xFF'))
        << "the read covered all of program memory";
    EXPECT_EQ(reloaded.GetConfigBlock().Data, config);
}

// A loaded image holds three bytes a word; the file it writes holds the file's four again.
TEST_F(Dspic, AJustLoadedImageWritesTheFileItCameFrom)
{
    use("DSPIC30F4013");
    const std::string source = writeProgram("prog.hex", programWords());
    ASSERT_EQ(load(source), "");
    const std::string written = (scratch.path() / "written.hex").string();
    ASSERT_TRUE(chip.WriteHexFile(written));
    const auto before = test::hexBytes(source);
    const auto after = test::hexBytes(written);
    std::string expected, got;
    for (const auto &[address, byte] : before) {
        if (address >= 0xFFE000 && address <= 0xFFFFFE)
            continue; // the EEPROM's file form is the writer's own
        expected += static_cast<char>(byte);
        // A byte missing from the written file becomes '?', which keeps the two strings aligned
        // for the bytes that follow.
        got += after.count(address) ? static_cast<char>(after.at(address)) : '?';
    }
    EXPECT_EQ(got, expected);
}

// No standard part has more than 0x18000 words, where file addresses stop doubling.
class DspicSizes : public Dspic {
protected:
    // Writes a database of two parts and makes it the current one before a test body asks for a
    // device. The base constructor has already run, so scratch is ready for use.
    DspicSizes()
    {
        const std::string fileName = (scratch.path() / "sizes.dat").string();
        devdb::DatabaseBuilder database;
        database.add(devdb::HeaderBuilder());
        for (const char *name : {"DSPIC8192", "DSPIC131072"}) {
            devdb::DeviceBuilder part(name, 6);
            // The word count comes from the name: skipping the five letters of DSPIC leaves 8192
            // or 131072. The tests rebuild the name from the count, so the two must agree.
            part.programWords(std::stoul(name + 5)).eepromUnits(64).algorithm(20);
            database.add(part);
        }
        test::writeFile(fileName, database.bytes());
        SetDeviceDatabaseFile(fileName);
    }
};

TEST_F(DspicSizes, BlankImagesSpendFourBytesPerWord)
{
    // A record holds 16 bytes, or four words at four bytes each: 0x2000 words make 0x8000 bytes
    // and 2048 records, the last one at 0x7FF0.
    const struct {
        std::uint32_t words;
        std::uint32_t records;
    } rows[] = {{0x2000, 2048}, {0x20000, 0x8000}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.words);
        chip.SetDevice(test::standardDevice("DSPIC" + std::to_string(row.words)));
        chip.ThreeByteWords = true;
        chip.FillBlank();
        EXPECT_EQ(chip.Caption, "Blank");
        ASSERT_EQ(chip.ProgramBlocks.size(), row.records);
        EXPECT_EQ(chip.ProgramBlocks.back().Address, row.words * 4 - 16);
        EXPECT_EQ(chip.ProgramBlocks.back().Data, std::string(16, '\xFF'));
        EXPECT_EQ(chip.EepromSize(), 1024);
        // Two 16-bit words 0xFFFF per program word, modulo 65536.
        EXPECT_EQ(chip.Checksum(), static_cast<std::uint16_t>(0u - row.words * 2));
    }
}

TEST_F(DspicSizes, AReadOfALargePartCoversAllItsWords)
{
    use("DSPIC131072");
    // At two addresses a word, 0x20000 words end at 0x40000, so these six bytes fill the last two
    // words.
    sim.setMemory(unit, Memory::Program, 0x3FFFC, "\x01\x02\x03\x04\x05\x06"s);
    chip.BurnFlags = kBurnProgram;
    chip.ReadAll(nullptr, false, false);
    ASSERT_FALSE(chip.ProgramBlocks.empty());
    // Block addresses count four bytes per word, so the part ends at 0x80000 and the block 16
    // below that holds the last four words.
    const auto last = std::find_if(chip.ProgramBlocks.begin(), chip.ProgramBlocks.end(),
                                   [](const StoredMem &block) {
                                       return block.Address == 0x80000 - 16;
                                   });
    ASSERT_NE(last, chip.ProgramBlocks.end()) << "the last four words were read";
    // Blocks read from the target hold four bytes per word with a zero fourth byte, unlike loaded
    // ones. The two blank words come before the two set above.
    EXPECT_EQ(last->Data,
              "\xFF\xFF\xFF\x00\xFF\xFF\xFF\x00\x01\x02\x03\x00\x04\x05\x06\x00"s);
    EXPECT_EQ(chip.ProgramSize(), 0x80000 + 2944);
}

// ---- Debugging ------------------------------------------------------------------------------

TEST_F(Dspic, AHardwareBreakpointHaltsTheRunAndSoftwareModeIsRefused)
{
    use("PIC24FJ128GA010", 0x000418);
    chip.SetDebugInfo(test::standardInfo(6));
    sim.setFreeRunAddress(unit, 0x015400);
    chip.EnterDebugMode();
    EXPECT_EQ(chip.BreakpointCapacity(), 1);

    // Emptying the trace here limits the command checks below to what the calls from SetBreakMode
    // onward send.
    sim.clearTrace();
    EXPECT_EQ(test::failure<EICDException>([&] { chip.SetBreakMode(1); }),
              "Software breakpoints are not supported for this chip");
    EXPECT_EQ(chip.BreakMode, kHardwareBreaks);
    EXPECT_EQ(chip.BreakpointCapacity(), 1);
    EXPECT_TRUE(commandPayloads("52").empty()) << "the unit was not reset";

    ASSERT_TRUE(chip.AddBreakpoint(0x0200, 0, 0));
    EXPECT_FALSE(chip.AddBreakpoint(0x0200, 0, 0)) << "already set";
    EXPECT_TRUE(commandPayloads("42").empty() && commandPayloads("64").empty())
        << "nothing written to the target";
    // The breakpoint is the third address on this path, so Go has to report 0x200 and not run on
    // to 0x202.
    sim.setRunPath(unit, {0x100, 0x102, 0x200, 0x202}, 2);
    std::int32_t pc = 0;
    EXPECT_TRUE(chip.Go(pc, false));
    EXPECT_EQ(pc, 0x200);
    EXPECT_FALSE(chip.Running);

    sim.setMemory(unit, Memory::Ram, 0x0000, "\x34\x12"s);
    memdata w;
    chip.ReadWorkingRegister(w);
    EXPECT_EQ(w.Data, "\x34\x12"s) << "W is 16 bits wide";

    EXPECT_TRUE(chip.RemoveBreakpoint(0x0200, 0));
    EXPECT_FALSE(chip.RemoveBreakpoint(0x0200, 0));
}

} // namespace
} // namespace qvx
