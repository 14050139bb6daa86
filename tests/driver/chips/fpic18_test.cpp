// The PIC18 chip model in this process, through the command set and the link, against the
// simulated unit's PIC18 target, with the standard test database's PIC18 parts and the gputils
// fixture programs.
#include "driver/chips/fpic18.h"

#include <map>

#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "driver/commands/qvxcommands.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/verify/verificationresults.h"
#include "tests/driver/chips/chipoversim.h"
#include "tests/driver/support/linksim.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using namespace std::string_literals;
using sim::History;
using sim::Memory;
using test::fileRange;
using test::hexBytes;
using test::hexRecord;

// The simulated parts: program memory bytes and device id.
struct Part {
    const char *name;
    std::uint32_t programBytes;
    std::uint16_t deviceId;
    // Decides where the configuration is, the driver's J-series flag, and the programming voltage
    // and mode that the fixture sets up.
    bool jSeries;
};
const Part kPic18f4520{"PIC18F4520", 32768, 0x1080, false};
// The configuration is inside this size: it begins 8 bytes before the end, at 131064.
const Part kPic18f67j60{"PIC18F67J60", 131072, 0x1F00, true};
const Part kPic18f8525{"PIC18F8525", 49152, 0x0EE0, false};

std::string fixture(const char *name)
{
    return std::string(QVX_DRIVER_FIXTURES) + "/" + name;
}

// The target's configuration bytes with those the file names put in; how many it names.
std::pair<std::string, int> merged(std::string target,
                                   const std::map<std::uint32_t, std::uint8_t> &file,
                                   std::uint32_t address)
{
    // target was passed by value, so the caller's string stays as it was. Positions the file does
    // not name keep the target's byte, and the count lets a test prove that both sources took
    // part.
    int named = 0;
    for (std::uint32_t i = 0; i < target.size(); ++i)
        if (const auto byte = file.find(address + i); byte != file.end()) {
            target[i] = static_cast<char>(byte->second);
            ++named;
        }
    return {target, named};
}

// What the warning callback saw, and its answer.
struct Warnings {
    // The two lists grow together, so the same index in both belongs to one warning.
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::int32_t answer = 0;
};
// The callback is a free function and cannot reach the fixture, so what it saw is kept here. The
// Pic18 constructor resets it, or one test's warnings and answer would carry over to the next.
Warnings g_warnings;

// Copies both texts into strings of its own, so the record does not depend on the caller's buffers
// after the return.
std::int32_t warn(const std::uint8_t *Text, const std::uint8_t *Caption)
{
    g_warnings.texts.push_back(ReadShortString(Text));
    g_warnings.captions.push_back(ReadShortString(Caption));
    return g_warnings.answer;
}

// Drives a TFPIC18 against a simulated byte-addressed part. Tests set up a part with use, run the
// model, and then look both at the simulated memory and at the payloads of the commands sent,
// since some rules concern the order of writes and not just the final bytes.
class Pic18 : public test::ChipOverSim<TFPIC18> {
protected:
    Pic18() { g_warnings = Warnings{}; }

    // A fresh simulated part, its configuration bytes as given, and the model for it.
    void use(const Part &part, const std::string &config = {})
    {
        sim.setByteTarget(unit, part.programBytes, part.deviceId);
        // For the 131072-byte J-series part this is 131064; the other parts have their
        // configuration at 0x300000, outside program memory.
        const std::uint32_t configAddress = part.jSeries ? part.programBytes - 8 : 0x300000;
        // Without given bytes the configuration stays as the simulator makes it.
        if (!config.empty())
            sim.setMemory(unit, Memory::Program, configAddress, config);
        // Set for both kinds of part and ahead of SetDevice, so the flag of an earlier part in the
        // same test does not stay in force.
        driver.state.TargetIsJSeries = part.jSeries ? 1 : 0;
        chip.SetDevice(test::standardDevice(part.name));
        // The model selects no programming voltage for a J-series part: the unit has it on.
        // Their algorithm codes name an algorithm for programming mode 0 only.
        if (part.jSeries) {
            ProgrammingVoltageOn(1);
            chip.ProgramMode = 0;
        }
    }
    // The payloads of the commands of code the unit carried out that start with address.
    std::vector<std::string> payloadsAt(const std::string &code, const std::string &address)
    {
        // Payloads are hex text with the address first, low byte first, so "00 00 30" selects
        // address 0x300000. The order of sending is kept, and tests that compare a first and a
        // second write rely on it.
        std::vector<std::string> found;
        for (const std::string &payload : commandPayloads(code))
            if (payload.starts_with(address))
                found.push_back(payload);
        return found;
    }
    int bulkErasesSince(std::size_t before)
    {
        // Cuts off the erases recorded before the given size and counts kind 2, the bulk erase;
        // program and EEPROM erases are ignored.
        const std::string kinds = sim.history(unit, History::EraseKinds).substr(before);
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), '\x02'));
    }
};

TEST(Pic18Tables, AlgorithmsByCodeAndMode)
{
    // Codes 22, 36 and 33 have an algorithm for mode 0 alone, and codes 1 and 8 have none in this
    // model. Mode 2 has none for the codes listed.
    const struct {
        std::uint8_t code;
        std::optional<std::uint8_t> modeZero;
        std::optional<std::uint8_t> modeOne;
    } rows[] = {
        {3, 7, 14},    {14, 22, 23}, {15, 24, 25}, {17, 26, 27}, {22, 38, {}},
        {36, 50, {}},  {33, 47, {}}, {31, 30, 31}, {1, {}, {}},  {8, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.code));
        EXPECT_EQ(TFPIC18::AlgorithmFor(row.code, 0), row.modeZero);
        EXPECT_EQ(TFPIC18::AlgorithmFor(row.code, 1), row.modeOne);
        EXPECT_EQ(TFPIC18::AlgorithmFor(row.code, 2), std::nullopt);
    }
}

TEST(Pic18Tables, BreakRegisterValuesBySlot)
{
    // The value is the address halved, with 0x100000 added for slots 2 and 3: 0x1234 becomes
    // 0x091A, then 0x10091A. Half of 0x3FFFFE is 0x1FFFFF, of which the low 20 bits remain.
    EXPECT_EQ(TFPIC18::ProgramBreakValue(0x1234, 1), 0x00091Au);
    EXPECT_EQ(TFPIC18::ProgramBreakValue(0x1234, 2), 0x10091Au);
    EXPECT_EQ(TFPIC18::ProgramBreakValue(0x1234, 3), 0x10091Au);
    EXPECT_EQ(TFPIC18::ProgramBreakValue(0x1234, 0), 0x00091Au) << "slot 0 counts as 1";
    EXPECT_EQ(TFPIC18::ProgramBreakValue(0x3FFFFE, 7), 0x0FFFFFu) << "20 bits, slot 7 as 1";
    // The word is 0x8000, plus 0x2000 for each access number above 1, plus 0x1000 for slots 2 and
    // 3, plus the low 12 address bits. Access 3 in slot 2 at 0x020 gives 0x8000 + 0x4000 + 0x1000
    // + 0x20 = 0xD020; the address 0x1F20 is cut to 0xF20.
    const struct {
        std::uint16_t address;
        std::uint8_t access;
        std::uint8_t slot;
        std::uint16_t word;
    } rows[] = {
        {0x020, 1, 1, 0x8020}, {0x1F20, 2, 1, 0xAF20}, {0x020, 3, 2, 0xD020},
        {0x020, 4, 1, 0xE020}, {0x0FB, 4, 3, 0xF0FB},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TFPIC18::RamBreakAccessWord(row.address, row.access, row.slot), row.word)
            << row.address << " access " << int(row.access) << " slot " << int(row.slot);
}

TEST_F(Pic18, EveryPic18PartOfTheStandardDatabaseGetsAnAlgorithm)
{
    for (const char *name : {"PIC18F4520", "PIC18F67J60", "PIC18F8525"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(TFPIC18::AlgorithmFor(test::standardDevice(name).algorithmCode(), 0));
    }
    // The tests of the double configuration write and of the mode warnings use this part, so its
    // code is pinned here.
    EXPECT_EQ(test::standardDevice("PIC18F8525").algorithmCode(), 14);
    EXPECT_NE(test::standardDevice("PIC18F8525").pic18Flag(), 0);
}

// ---- Loading --------------------------------------------------------------------------------

TEST_F(Pic18, T18MergesItsOneByteConfigurationRecordsIntoTheTargetsConfiguration)
{
    const std::string target = "\x00\x07\x1F\x1F\x00\x81\x85\x00\x0F\xC0\x0F\xE0\x0F\x40"s;
    use(kPic18f4520, target);
    ASSERT_EQ(load(fixture("t18.hex")), "");
    const auto file = hexBytes(fixture("t18.hex"));

    // The expected bytes are worked out separately from the model: the target's 14 bytes with the
    // file's put over them.
    const auto [expected, named] = merged(target, file, 0x300000);
    // Together the two limits make sure that some bytes come from the file and some from the
    // target; with one source alone the merge would not be tested.
    EXPECT_GE(named, 3) << "the file names some configuration bytes";
    EXPECT_LT(named, 14) << "and leaves others to the target";
    EXPECT_EQ(chip.GetConfigBlock().Address, 0x300000u);
    EXPECT_EQ(chip.GetConfigBlock().Data, expected);

    ASSERT_FALSE(chip.ProgramBlocks.empty());
    EXPECT_EQ(chip.ProgramBlocks.front().Address, 0u);
    EXPECT_EQ(chip.ProgramBlocks.front().Data,
              fileRange(file, 0, chip.ProgramBlocks.front().Data.size()));
    ASSERT_EQ(chip.EepromBlocks.size(), 1u);
    EXPECT_EQ(chip.EepromBlocks[0].Address, 0u);
    // The PIC18 file holds one EEPROM byte per address, so the four bytes stay four in both
    // directions and just the base 0xF00000 is added or taken off.
    EXPECT_EQ(chip.EepromBlocks[0].Data, "\x12\x34\x41\x42"s);
    memdata fileBlock;
    chip.EepromToFileRecord(chip.EepromBlocks[0].ToMemData(), fileBlock);
    EXPECT_EQ(fileBlock.Address, 0xF00000u);
    EXPECT_EQ(fileBlock.Data, "\x12\x34\x41\x42"s);
}

TEST_F(Pic18, AJSeriesFileFindsItsConfigurationAtTheEndOfProgramMemory)
{
    const std::string target = "\xE1\xF4\xC7\xF5\xF8\xF1"s;
    use(kPic18f67j60, target);
    ASSERT_EQ(load(fixture("t18j.hex")), "");
    const auto file = hexBytes(fixture("t18j.hex"));
    EXPECT_EQ(chip.GetConfigBlock().Address, 131072u - 8);
    const auto [expected, named] = merged(target, file, 131072 - 8);
    // The file names five of the six bytes, so the remaining one has to be the target's.
    EXPECT_EQ(named, 5);
    EXPECT_EQ(chip.GetConfigBlock().Data, expected);
    // The configuration shares the address range of program memory here, so it must be cut out of
    // the program blocks or it would be written as program too.
    for (const StoredMem &block : chip.ProgramBlocks)
        EXPECT_LT(block.Address + block.Data.size(), 131072u - 8);
    EXPECT_TRUE(payloadsAt("44", "08 00 30").empty()) << "no protection word read";
}

TEST_F(Pic18, RecordsAtTheEdgesOfConfigurationAndEeprom)
{
    // The configuration has 14 bytes, 0x300000 to 0x30000D. Two bytes at 0x30000C just fit, and
    // two at 0x30000D run one byte over and are refused. The EEPROM ends at 0xF000FF; a byte at
    // 0xF00100 is left out without an error. ID locations are kept among the program blocks.
    const struct {
        const char *name;
        std::uint32_t address;
        std::string data;
        const char *error;
        std::size_t eepromBlocks;
        std::size_t programBlocks;
    } rows[] = {
        {"last EEPROM byte", 0xF000FF, "\x77"s, "", 1, 0},
        {"just past the EEPROM", 0xF00100, "\x77"s, "", 0, 0},
        {"ID locations", 0x200000, "\x01\x02"s, "", 0, 1},
        {"configuration running past its bytes", 0x30000D, "\x01\x02"s,
         "Bad HEX file config bits", 0, 0},
        {"configuration filling its bytes", 0x30000C, "\x01\x02"s, "", 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        use(kPic18f4520);
        const std::string name = writeHex("edge.hex", hexRecord(row.address, row.data));
        std::string error;
        // The lambda stores load's own result while the helper reports a thrown exception, so both
        // ways of failing are seen. After a throw the string stays empty and nothing was sorted,
        // hence the continue.
        EXPECT_EQ(test::failure<EICDException>([&] { error = load(name); }),
                  *row.error != '\0' ? row.error : "no exception");
        if (*row.error != '\0')
            continue;
        EXPECT_EQ(error, "");
        EXPECT_EQ(chip.EepromBlocks.size(), row.eepromBlocks);
        EXPECT_EQ(chip.ProgramBlocks.size(), row.programBlocks);
        EXPECT_EQ(chip.GetConfigBlock().Data.size(), 14u) << "CONFIG1L-CONFIG7H";
    }
}

// ---- Programming ----------------------------------------------------------------------------

TEST_F(Pic18, AlgorithmFourteenWritesTheConfigurationTwiceEndingWithTheFilesBytes)
{
    use(kPic18f8525);
    ASSERT_EQ(load(fixture("t8525q.hex")), "");
    const auto file = hexBytes(fixture("t8525q.hex"));
    const std::string fileConfig = fileRange(file, 0x300000, 12);
    // The file gives all 12 bytes, so what is read back later can be compared with the file alone.
    ASSERT_EQ(chip.GetConfigBlock().Data, fileConfig);
    // Loading reads from the target as well; clearing the trace leaves just the commands of
    // Program and WriteConfig to be counted.
    sim.clearTrace();

    chip.Program(nullptr, false, false, true);
    chip.WriteConfig();

    // The configuration goes out twice in full. Each payload starts with the address as "00 00 30
    // ", nine characters, so the first two data bytes are the five characters from position 9.
    const std::vector<std::string> writes = payloadsAt("42", "00 00 30");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].substr(9, 5), "FF 2F") << "byte 1 with the low nibble 6 is 0x2F first";
    EXPECT_EQ(writes[1].substr(9, 5), "FF 26") << "then as the file has it";
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x300000, 12), fileConfig);
    EXPECT_EQ(chip.GetConfigBlock().Data, fileConfig) << "the image keeps the file's bytes";
    // This is a write of the single byte 0x83 at 0x300004, apart from the two full ones, which
    // start at 0x300000.
    EXPECT_EQ(payloadsAt("42", "04 00 30"), std::vector<std::string>{"04 00 30 83"})
        << "the processor-mode byte set to microcontroller mode before the erase";
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x40, 6), fileRange(file, 0x40, 6));
    EXPECT_EQ(VerificationResults().ReportText(), "");
    const std::string algorithms = sim.history(unit, History::Algorithms);
    EXPECT_NE(algorithms.find('\x2E'), std::string::npos) << "code 14, mode 1: PIC18x5x5 erase";
}

TEST_F(Pic18, AWriteProtectedConfigurationGoesOutUnprotectedFirst)
{
    use(kPic18f4520);
    // Twelve bytes, so byte 11 is the last one of the payload. Its value 0xC0 has bit 5 clear, and
    // with that bit set it is 0xE0.
    chip.ConfigBlock = {0x300000, "\x00\x07\x1F\x1F\x00\x81\x85\x00\x0F\xC0\x0F\xC0"s,
                        kDataBlock}; // bit 5 of byte 11 clear
    sim.clearTrace();
    chip.BeginWrite();
    chip.WriteConfig();
    const std::vector<std::string> writes = payloadsAt("42", "00 00 30");
    // The unprotected form has to go first: once the protecting byte is in force, further
    // configuration writes would be refused. RewriteConfig records that the second write was
    // needed.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].substr(writes[0].size() - 2), "E0");
    EXPECT_EQ(writes[1].substr(writes[1].size() - 2), "C0");
    EXPECT_TRUE(chip.RewriteConfig);
}

TEST_F(Pic18, AMicroprocessorModeFileWarnsAndTheAnswerDecides)
{
    use(kPic18f8525);
    driver.state.WarningCallback = warn;
    ASSERT_EQ(load(fixture("t8525mp.hex")), "");
    // Noted after the load, so an unchanged size shows that the refusal came before the first
    // erase.
    const std::size_t erases = sim.history(unit, History::EraseKinds).size();
    sim.clearTrace();

    // The low byte of 0x101 is 1, which cancels the download; the answer 0 further down lets it go
    // on.
    g_warnings.answer = 0x101; // the low byte is read
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Program(nullptr, false, false, true); }),
              "Canceled by the user");
    ASSERT_EQ(g_warnings.texts.size(), 1u);
    EXPECT_EQ(g_warnings.texts[0],
              "The file being downloaded is for Microprocessor mode. If you continue it will be "
              "switched to Microcontroller mode.");
    EXPECT_EQ(g_warnings.captions[0], "ICD Warning");
    EXPECT_EQ(sim.history(unit, History::EraseKinds).size(), erases) << "nothing erased";
    EXPECT_TRUE(commandPayloads("42").empty()) << "nothing written";

    g_warnings.answer = 0;
    // Loaded again so that the second attempt starts from the file's full image and not from what
    // the cancelled one left.
    ASSERT_EQ(load(fixture("t8525mp.hex")), "");
    chip.Program(nullptr, false, false, true);
    chip.WriteConfig();
    // After the warning is accepted the program part is dropped and the first bytes stay erased,
    // while EEPROM and configuration are still written from the file.
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, 4), "\xFF\xFF\xFF\xFF"s) << "no program";
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0, 2), "\x5A\xA5"s);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x300000, 12),
              fileRange(hexBytes(fixture("t8525mp.hex")), 0x300000, 12));
}

TEST_F(Pic18, TheBootBlockWarningKeepsTheProgramAndNoCallbackGoesOn)
{
    use(kPic18f8525);
    ASSERT_EQ(load(fixture("t8525mp.hex")), "");
    chip.Program(nullptr, false, false, true); // no callback: the download goes on
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0, 2), "\x5A\xA5"s);
    // Without a callback the download behaves as if the answer were 0: the EEPROM is written and
    // the program is dropped.
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x40, 2), "\xFF\xFF"s);

    driver.state.WarningCallback = warn;
    ASSERT_EQ(load(fixture("t8525mp.hex")), "");
    // Changes the processor-mode byte in the loaded image, so the same file serves for the boot
    // block case. That mode brings its own warning text, and the program is written.
    chip.ConfigBlock.Data[4] = '\x81';
    chip.Program(nullptr, false, false, true);
    ASSERT_EQ(g_warnings.texts.size(), 1u);
    EXPECT_NE(g_warnings.texts[0].find("Microprocessor Boot Block mode"), std::string::npos);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x40, 2), "\x21\x6A"s) << "the program kept";
}

TEST_F(Pic18, TheEraseBeforeADownloadFollowsTheProtectionWord)
{
    // In erase mode 0 the bulk erase comes even unasked. In mode 1 it takes both an asked erase
    // and a word that shows every block protected: 00 7F does, 01 00 does not. The J-series part
    // in mode 1 gets no bulk erase although zeros are put at 0x300008, because that word is not
    // read for it.
    const struct {
        const char *name;
        Part part;
        std::string protection; // at 0x300008
        std::uint8_t eraseMode;
        bool eraseFirst;
        int bulk;
    } rows[] = {
        {"erase mode 0", kPic18f4520, "\xFF\xFF"s, 0, false, 1},
        {"every block protected, erase asked", kPic18f4520, "\x00\x7F"s, 1, true, 1},
        {"every block protected, no erase asked", kPic18f4520, "\x00\x7F"s, 1, false, 0},
        {"one block unprotected", kPic18f4520, "\x01\x00"s, 1, true, 0},
        {"J-series, erase mode 1", kPic18f67j60, "\x00\x00"s, 1, true, 0},
        {"J-series, erase mode 0", kPic18f67j60, "\x00\x00"s, 0, false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        use(row.part);
        sim.setMemory(unit, Memory::Program, 0x300008, row.protection);
        chip.EraseMode = row.eraseMode;
        // One small block put straight into the model gives Program something to write without
        // loading a file.
        chip.ProgramBlocks = {{0x40, "\x01\x02"s}};
        const std::size_t before = sim.history(unit, History::EraseKinds).size();
        sim.clearTrace();
        chip.Program(nullptr, false, false, row.eraseFirst);
        EXPECT_EQ(bulkErasesSince(before), row.bulk);
        // Exactly one read of the protection word, at 0x300008, is expected for the ordinary part,
        // whatever the erase mode, and none for the J-series part.
        EXPECT_EQ(payloadsAt("44", "08 00 30").size(), row.part.jSeries ? 0u : 1u);
    }
}

TEST_F(Pic18, DebugFuseMismatchListsAndBlankImages)
{
    // The debug fuse is bit 7, and clear means on: of byte 6 on the PIC18F4520, where 0x05 becomes
    // 0x85, and of byte 0 on the J-series part, where 0x61 becomes 0xE1. A block too short to hold
    // the fuse reports debugging off and must not be lengthened.
    const struct {
        const Part *part;
        std::string config;
        bool debugOn;
        std::string forced;
    } rows[] = {
        {&kPic18f4520, "\x00\x07\x1F\x1F\x00\x81\x05\x00\x0F\xC0\x0F\xE0\x0F\x40"s, true,
         "\x00\x07\x1F\x1F\x00\x81\x85\x00\x0F\xC0\x0F\xE0\x0F\x40"s},
        {&kPic18f4520, "\x00\x07\x1F\x1F\x00\x81\x85\x00\x0F\xC0\x0F\xE0\x0F\x40"s, false,
         "\x00\x07\x1F\x1F\x00\x81\x85\x00\x0F\xC0\x0F\xE0\x0F\x40"s},
        {&kPic18f4520, "\x00\x07"s, false, "\x00\x07"s}, // fewer bytes than the fuse words
        {&kPic18f67j60, "\x61\xF4\xC7\xF5\xF8\xF1"s, true, "\xE1\xF4\xC7\xF5\xF8\xF1"s},
    };
    for (const auto &row : rows) {
        use(*row.part);
        chip.ConfigBlock = {0x300000, row.config, kDataBlock};
        EXPECT_EQ(chip.IsDebugFuseEnabled(), row.debugOn) << row.part->name;
        chip.ForceNoDebugFuse();
        EXPECT_EQ(chip.ConfigBlock.Data, row.forced) << row.part->name;
    }

    use(kPic18f4520);
    // Unlike the word parts, this model lists program mismatches by byte: the second byte of a
    // block at 0x10 gives 0x11. Configuration bytes are listed even when they agree.
    chip.RecordMismatch({0x10, "\x01\x02\x03"s, kDataBlock}, {0x10, "\x01\x12\x03"s, kDataBlock},
                        kMismatchProgram);
    chip.RecordMismatch({4, "\x01\x02"s, kDataBlock}, {4, "\x01\x03"s, kDataBlock},
                        kMismatchEeprom);
    chip.RecordMismatch({0x300000, "\x72\x3F"s, kDataBlock}, {0x300000, "\x72\x3E"s, kDataBlock},
                        kMismatchConfig);
    const TVerificationResults &results = VerificationResults();
    ASSERT_EQ(results.Problems(kProgramByteProblem).size(), 1u);
    EXPECT_EQ(results.Problems(kProgramByteProblem)[0].Address, 0x11u);
    EXPECT_EQ(results.Problems(kProgramByteProblem)[0].Actual, 0x12u);
    ASSERT_EQ(results.Problems(kEepromByteProblem).size(), 1u);
    EXPECT_EQ(results.Problems(kEepromByteProblem)[0].Address, 5u);
    EXPECT_EQ(results.Problems(kConfigByteProblem).size(), 2u) << "equal bytes too";

    chip.FillBlank();
    EXPECT_EQ(chip.Caption, "Blank");
    EXPECT_EQ(chip.ProgramSize(), 32768);
    EXPECT_EQ(chip.ProgramBlocks.back().Data, std::string(16, '\xFF'));
    EXPECT_EQ(chip.EepromSize(), 256);
    // A word of 0xFFFF counts as -1 modulo 65536, so 16384 of them give 65536 - 16384 = 49152,
    // which is 0xC000.
    EXPECT_EQ(chip.Checksum(), 0xC000) << "16384 words 0xFFFF, modulo 65536";
}

// ---- Debugging ------------------------------------------------------------------------------

class Pic18Debug : public Pic18 {
protected:
    void debugTarget(const Part &part)
    {
        // The fresh part comes first, then the debug information that matches its kind, and
        // EnterDebugMode last. No executive is downloaded here, unlike in the 14-bit debug tests.
        use(part);
        chip.SetDebugInfo(test::standardInfo(part.jSeries ? 4 : 3));
        chip.EnterDebugMode();
    }
    std::vector<std::string> logTexts() const
    {
        // Keeps just the log lines marked as text and cuts off the five characters of the mark, so
        // other entries do not disturb the comparison.
        std::vector<std::string> texts;
        for (const std::string &line : log.lines)
            if (line.starts_with("text "))
                texts.push_back(line.substr(5));
        return texts;
    }
    std::string ram(std::uint16_t address, std::uint32_t count)
    {
        return sim.memory(unit, Memory::Ram, address, count);
    }
};

TEST_F(Pic18Debug, ProgramBreaksGoIntoTheSlotRegistersAndHaltTheRun)
{
    debugTarget(kPic18f4520);
    EXPECT_EQ(chip.BreakpointCapacity(), 3);
    ASSERT_TRUE(chip.AddBreakpoint(0x0100, 1, 0));
    ASSERT_TRUE(chip.AddBreakpoint(0x1234, 2, 0));
    // Slot 2 holds 0x10091A, low byte first: half of 0x1234 plus the slot bit. Slot 1 at 0xFB7
    // holds 0x80, half of 0x0100, without that bit.
    EXPECT_EQ(ram(0xFB2, 3), "\x1A\x09\x10"s);
    EXPECT_EQ(ram(0xFB7, 3), "\x80\x00\x00"s);
    EXPECT_FALSE(chip.AddBreakpoint(0x1234, 3, 0)) << "already set";

    // Go sends the first breakpoint's address; only the slot register stops at 0x1234.
    sim.setRunPath(unit, {0x40, 0x42, 0x1234, 0x1236}, 2);
    std::int32_t pc = 0;
    EXPECT_TRUE(chip.Go(pc, false));
    EXPECT_EQ(pc, 0x1234);
    EXPECT_FALSE(chip.Running);

    // Half of 0x2000 is 0x1000, and the slot bit makes it 0x101000. The pass count 5 goes into the
    // byte just before, at 0xFAD.
    ASSERT_TRUE(chip.AddBreakpoint(0x2000, 3, 5));
    EXPECT_EQ(ram(0xFAD, 4), "\x05\x00\x10\x10"s) << "pass count, then the address";
    ASSERT_TRUE(chip.RemoveBreakpoint(0x1234, 2));
    // Removal clears the pass count at 0xFB1 as well as the three address bytes, or an old count
    // would delay the next breakpoint in this slot.
    EXPECT_EQ(ram(0xFB1, 4), std::string(4, '\0'));
    EXPECT_EQ(chip.Breakpoints.Count(), 2);
    EXPECT_FALSE(chip.RemoveBreakpoint(0x4444, 1));
}

TEST_F(Pic18Debug, APassCountLetsTheBreakHaltOnlyAtThatHit)
{
    debugTarget(kPic18f4520);
    ASSERT_TRUE(chip.AddBreakpoint(0x0100, 1, 0)); // what Go sends: never reached
    ASSERT_TRUE(chip.AddBreakpoint(0x0042, 3, 2));
    EXPECT_EQ(ram(0xFAD, 4), "\x02\x21\x00\x10"s);
    // The path is walked round and round, so 0x42 is passed again as the sixth address.
    sim.setRunPath(unit, {0x40, 0x42, 0x44, 0x46}, 2);
    std::int32_t pc = 0;
    const std::int64_t start = sim.now();
    EXPECT_TRUE(chip.Go(pc, false));
    EXPECT_EQ(pc, 0x42);
    // The pc is 0x42 at the first and at the second hit, so the elapsed time is what tells them
    // apart.
    EXPECT_GE(sim.now() - start, 12) << "the walk went round once before the second hit";
}

TEST_F(Pic18Debug, RamBreaksWriteTheAccessWordAndValueAndHaltAtAMatchingAccess)
{
    debugTarget(kPic18f4520);
    ASSERT_TRUE(chip.AddRamBreakpoint(0x020, 4, 0x55, 1, 0));
    // The value 0x55 comes first, then the access word 0xE020 with its low byte first.
    EXPECT_EQ(ram(0xFB7, 3), "\x55\x20\xE0"s);

    sim.setRunPath(unit, {0x40, 0x42, 0x44, 0x46}, 2);
    // The first access has the right address but the value 0x54, the second the right value but
    // address 0x021. Just the third matches both, so the run must get as far as 0x46.
    sim.setRamAccesses(unit, {{0x42, 0x020, true, 0x54}, {0x44, 0x021, true, 0x55},
                              {0x46, 0x020, true, 0x55}});
    std::int32_t pc = 0;
    EXPECT_TRUE(chip.Go(pc, false));
    EXPECT_EQ(pc, 0x46) << "another value, another address: no halt";
    EXPECT_EQ(ram(0x020, 1), "\x55"s);

    ASSERT_TRUE(chip.AddRamBreakpoint(0x030, 1, 0, 2, 3));
    EXPECT_EQ(ram(0xFB1, 4), "\x03\x00\x30\x90"s) << "pass count and 0x8030 + 0x1000";
    // A RAM breakpoint is removed by address and slot. Slot 1's four registers start at 0xFB6 with
    // the pass count.
    ASSERT_TRUE(chip.RemoveRamBreakpoint(0x020, 1));
    EXPECT_EQ(ram(0xFB6, 4), std::string(4, '\0'));
    // The call succeeds with access number 9, but slot 3's registers stay zero, so nothing can
    // halt on it.
    EXPECT_TRUE(chip.AddRamBreakpoint(0x030, 9, 0, 3, 0)) << "no access mode: nothing more";
    EXPECT_EQ(ram(0xFAD, 4), std::string(4, '\0'));
}

TEST_F(Pic18Debug, AFailedRegisterWriteFailsTheBreakpointAndKeepsItsEntry)
{
    debugTarget(kPic18f4520);
    int calls = 0;
    // Takes the place of the model's own register writing and refuses each write, which is why the
    // simulated RAM at 0xFB2 is still zero at the end.
    chip.SetRamWriteRoutine([&](const memdata &, std::string &Error) {
        ++calls;
        Error = "Target not responding";
        return false;
    });
    EXPECT_FALSE(chip.AddBreakpoint(0x1234, 2, 0));
    // The entry stays in the list even though AddBreakpoint reported failure, and a failed removal
    // keeps it too. A caller must not take false to mean that the list is unchanged.
    EXPECT_EQ(chip.Breakpoints.Count(), 1);
    EXPECT_FALSE(chip.RemoveBreakpoint(0x1234, 2));
    EXPECT_EQ(chip.Breakpoints.Count(), 1);
    EXPECT_FALSE(chip.AddRamBreakpoint(0x020, 4, 0x55, 1, 0));
    EXPECT_FALSE(chip.RemoveRamBreakpoint(0x020, 1));
    // Two adds and two removals make four calls, one for each: a second register write after a
    // failure would raise the number.
    EXPECT_EQ(calls, 4) << "each stops at its first failed write";
    EXPECT_EQ(ram(0xFB2, 3), std::string(3, '\0'));
}

TEST_F(Pic18Debug, SoftwareBreakpointsPatchTheirRowUntilItSticks)
{
    debugTarget(kPic18f4520);
    // 64 different byte values, so a patch in the wrong place or a neighbour lost in the rewrite
    // shows up.
    std::string row;
    for (int i = 0; i < 64; ++i)
        row += static_cast<char>(i);
    sim.setMemory(unit, Memory::Program, 0x1200, row);
    const int resets = sim.executed(unit, 0x52);
    chip.SetBreakMode(kSoftwareBreaks);
    EXPECT_EQ(sim.executed(unit, 0x52), resets + 1);
    EXPECT_EQ(chip.BreakpointCapacity(), -1);

    // The simulator drops the next two row writes. The model has to read back and try again, so
    // the third attempt is the one that sticks and is logged as 03.
    sim.loseRowWrites(unit, 2);
    log.lines.clear();
    ASSERT_TRUE(chip.AddBreakpoint(0x1234, 0, 0));
    // Address 0x1234 is offset 0x34 in the row at 0x1200. Two bytes are replaced there by the
    // break word and the other 62 must be the same.
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x1200, 64),
              row.substr(0, 0x34) + "\xE0\x00"s + row.substr(0x36));
    EXPECT_EQ(logTexts(), std::vector<std::string>{"added breakpoint at 1234 on 03 attempt"});

    sim.setRunPath(unit, {0x1230, 0x1232, 0x1234, 0x1236}, 2);
    std::int32_t pc = 0;
    EXPECT_TRUE(chip.Go(pc, false)) << "the break word halts the free run";
    EXPECT_EQ(pc, 0x1234);

    log.lines.clear();
    ASSERT_TRUE(chip.RemoveBreakpoint(0x1234, 0));
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x1200, 64), row);
    EXPECT_EQ(logTexts(), std::vector<std::string>{"removed breakpoint at 1234 on 01 attempt"});

    // Ten lost writes use up all the attempts: the call reports false and the memory at 0x1240 is
    // still erased.
    sim.loseRowWrites(unit, 10);
    EXPECT_FALSE(chip.AddBreakpoint(0x1240, 0, 0)) << "ten writes that do not stick";
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x1240, 2), "\xFF\xFF"s);

    // Counted after the failed attempts, so just the repeated switch to the same mode is measured.
    const int writes = sim.executed(unit, 0x64);
    chip.SetBreakMode(kSoftwareBreaks);
    EXPECT_EQ(sim.executed(unit, 0x52), resets + 1) << "the mode in force: nothing sent";
    EXPECT_EQ(sim.executed(unit, 0x64), writes);
}

TEST_F(Pic18Debug, EnteringDebugModeWritesTheOnlyBreakpointIntoSlotOne)
{
    debugTarget(kPic18f4520);
    ASSERT_TRUE(chip.AddBreakpoint(0x0200, 2, 0));
    // Zeroes slot 1's registers, so that what is found there afterwards must have been written by
    // EnterDebugMode.
    sim.setMemory(unit, Memory::Ram, 0xFB7, "\x00\x00\x00"s);
    chip.EnterDebugMode();
    EXPECT_EQ(chip.LastPc, 1u);
    // Half of 0x0200 is 0x0100, without the slot bit, although the breakpoint was added for slot
    // 2.
    EXPECT_EQ(ram(0xFB7, 3), "\x00\x01\x00"s);
}

TEST_F(Pic18Debug, CapacityFollowsTheBreakModeAndTheDataBreakKind)
{
    // Three slots are available on two of the parts in hardware mode, and one on the PIC18F8525.
    // Software mode gives -1, and mode 2 gives 1 even on a part with three slots.
    const struct {
        Part part;
        std::uint8_t mode;
        int capacity;
    } rows[] = {
        {kPic18f4520, kHardwareBreaks, 3}, {kPic18f67j60, kHardwareBreaks, 3},
        {kPic18f8525, kHardwareBreaks, 1}, {kPic18f8525, kSoftwareBreaks, -1},
        {kPic18f4520, 2, 1},
    };
    for (const auto &row : rows) {
        use(row.part);
        // The mode is put straight into the list instead of through SetBreakMode, so no command is
        // sent and the part need not be in debug mode.
        chip.Breakpoints.Mode = row.mode;
        EXPECT_EQ(chip.BreakpointCapacity(), row.capacity) << row.part.name << " " << int(row.mode);
    }
}

} // namespace
} // namespace qvx
