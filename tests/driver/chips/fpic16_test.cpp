// The 12/14-bit chip model in this process, through the command set and the link, against the
// simulated unit's 12-bit and 14-bit targets, with the standard test database's parts and the
// gputils fixture programs.
#include "driver/chips/fpic16.h"


#include <gtest/gtest.h>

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
using sim::StreamAction;
using sim::StreamKey;
using sim::WordTarget;
using test::fileRange;
using test::hexBytes;
using test::hexRecord;

// The simulated parts: bits, program words, configuration word, device id, protection bits,
// band-gap bits kept, factory OSCCAL word, its backup location.
const WordTarget kPic16f877a{14, 8192, 0x2007, 0x0E20, 0x2000, false, 0, 0};
// With 1024 program words the last one is 0x3FF, which is where the tests look for the OSCCAL
// word. This is the one shape here that keeps band-gap bits.
const WordTarget kPic12f675{14, 1024, 0x2007, 0x0FC0, 0x0080, true, 0x3450, 0};
// The configuration word 0x0FFF is at file address 0x1FFE. The OSCCAL backup at 0x404 lies past
// the 1024 program words, which end at 0x3FF.
const WordTarget kPic12f509{12, 1024, 0x0FFF, 0, 0x0008, false, 0x0C50, 0x404};
const WordTarget kPic16f505{12, 1024, 0x0FFF, 0, 0x0010, false, 0x0C40, 0x404};

std::string fixture(const char *name)
{
    return std::string(QVX_DRIVER_FIXTURES) + "/" + name;
}

// Takes the exact words, unlike a generated run, and stores them low byte first without masking:
// 0x3F72 becomes the bytes 72 3F. Callers keep the values within the cell width of the part.
std::string wordBytes(std::initializer_list<std::uint16_t> words)
{
    std::string bytes;
    for (const std::uint16_t word : words)
        bytes += {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
    return bytes;
}

// Drives a TFPIC16 against a simulated word-addressed part. The helpers read and write the
// simulated memory directly, behind the model's back, so a test can set the state of the chip
// beforehand and check afterwards what the model really left there.
class Pic16 : public test::ChipOverSim<TFPIC16> {
protected:
    // A fresh simulated part with this configuration word, and the model for it.
    void use(std::string_view device, const WordTarget &shape, std::uint16_t config)
    {
        // The part comes first because it is a fresh one; a configuration word set before it would
        // belong to the previous part. The configuration must be in place before the model loads a
        // file, since loading reads it from the target.
        sim.setWordTarget(unit, shape);
        setWord(shape.configWord, config);
        chip.SetDevice(test::standardDevice(device));
    }
    void setWord(std::uint32_t address, std::uint16_t value)
    {
        sim.setMemory(unit, Memory::Program, address, wordBytes({value}));
    }
    std::uint16_t word(std::uint32_t address)
    {
        // Each char goes through an unsigned byte first: where char is signed, 0xFF would widen to
        // a negative number and fill the high bits of the result.
        const std::string bytes = sim.memory(unit, Memory::Program, address, 2);
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                          static_cast<std::uint8_t>(bytes[1]) << 8);
    }
    // The history grows by one character for an erase, so its size taken before an action is the
    // offset at which that action's erases begin. The argument must come from the same unit's
    // history and not exceed its present length, or substr throws.
    std::string eraseKindsSince(std::size_t before)
    {
        return sim.history(unit, History::EraseKinds).substr(before);
    }
};

TEST(Pic16Tables, AlgorithmAndBreakRowByCode)
{
    // An empty optional marks a code for which this model has no algorithm: 3, 5 and 0. Those
    // codes still report a break row of one word, so the row size alone does not tell whether a
    // code is supported.
    const struct {
        std::uint8_t code;
        std::optional<std::uint8_t> modeZero;
        std::optional<std::uint8_t> modeOne;
        std::uint32_t rowWords;
    } rows[] = {
        {1, 0, 1, 1},   {2, 2, 3, 4},   {9, 12, 13, 1}, {11, 18, 19, 4}, {12, 20, 20, 4},
        {6, 4, 4, 1},   {38, 52, 52, 1}, {3, {}, {}, 1}, {5, {}, {}, 1},  {0, {}, {}, 1},
    };
    for (const auto &row : rows) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(row.code));
        EXPECT_EQ(TFPIC16::AlgorithmFor(row.code, 0), row.modeZero);
        EXPECT_EQ(TFPIC16::AlgorithmFor(row.code, 1), row.modeOne);
        EXPECT_EQ(TFPIC16::BreakRowWords(row.code), row.rowWords);
    }
}

TEST_F(Pic16, EveryPartOfTheFamilyInTheStandardDatabaseGetsAnAlgorithm)
{
    // The row size decides how much a software breakpoint rewrites: one word on the 14-bit parts,
    // four on the two 12-bit ones, as the breakpoint test on the PIC16F505 shows.
    const struct {
        const char *name;
        std::uint32_t rowWords;
    } rows[] = {{"PIC12F629", 1}, {"PIC12F675", 1},  {"PIC16F630", 1}, {"PIC16F676", 1},
                {"PIC16F877A", 1}, {"PIC14000", 1}, {"PIC12F509", 4}, {"PIC16F505", 4}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint8_t code = test::standardDevice(row.name).algorithmCode();
        EXPECT_TRUE(TFPIC16::AlgorithmFor(code, 0).has_value());
        EXPECT_TRUE(TFPIC16::AlgorithmFor(code, 1).has_value());
        EXPECT_EQ(TFPIC16::BreakRowWords(code), row.rowWords);
    }
}

TEST_F(Pic16, AFourteenBitFileSortsIntoProgramEepromAndTheConfigurationReadFromTheTarget)
{
    use("PIC16F877A", kPic16f877a, 0x3FFF);
    ASSERT_EQ(load(fixture("t16.hex")), "");
    const auto file = hexBytes(fixture("t16.hex"));
    // Stops the test here when nothing was loaded, because front() on an empty list is undefined.
    ASSERT_FALSE(chip.ProgramBlocks.empty());
    EXPECT_EQ(chip.ProgramBlocks.front().Address, 0u);
    EXPECT_EQ(chip.ProgramBlocks.front().Data, fileRange(file, 0, chip.ProgramBlocks.front().Data.size()));
    ASSERT_EQ(chip.EepromBlocks.size(), 1u);
    EXPECT_EQ(chip.EepromBlocks[0].Address, 0u);
    // The file gives an EEPROM byte a whole word, so the four bytes come from the eight file bytes
    // 0x4200 to 0x4207. The s suffix keeps the zero byte inside the string.
    EXPECT_EQ(chip.EepromBlocks[0].Data, "\x12\x00\x41\x42"s) << "EEPROM at 0x4200 and 0x4202 is 0, 1";
    EXPECT_EQ(chip.GetConfigBlock().Address, 0x400Eu);
    EXPECT_EQ(chip.GetConfigBlock().Data, fileRange(file, 0x400E, 2));

    // The way back must undo the sorting: EEPROM address 0 becomes file address 0x4200 and the
    // four bytes spread out to eight again, equal to what the file held.
    memdata fileBlock;
    chip.EepromToFileRecord(chip.EepromBlocks[0].ToMemData(), fileBlock);
    EXPECT_EQ(fileBlock.Address, 0x4200u);
    EXPECT_EQ(fileBlock.Data, fileRange(file, 0x4200, 8));
}

TEST_F(Pic16, ATwelveBitFileKeepsProgramBelow0x1000AndMergesItsConfigurationRecord)
{
    // The target holds 0x0FFF and the file 0x0FEA, so finding EA 0F in the block proves that the
    // file's value replaced the one read from the target.
    use("PIC12F509", kPic12f509, 0x0FFF);
    const std::string name = writeHex("t12x.hex", hexRecord(0x0000, "\x25\x00\x0F\x0C"s) +
                                                      hexRecord(0x1FFE, "\xEA\x0F"s));
    ASSERT_EQ(load(name), "");
    ASSERT_EQ(chip.ProgramBlocks.size(), 1u);
    EXPECT_EQ(chip.ProgramBlocks[0].Data, "\x25\x00\x0F\x0C"s);
    EXPECT_EQ(chip.GetConfigBlock().Address, 0x1FFEu);
    EXPECT_EQ(chip.GetConfigBlock().Data, "\xEA\x0F"s);
}

// Data where the part has no memory is not dropped without a word: the load fails, naming
// the first such file address.
TEST_F(Pic16, DataNoMemoryOfThePartHoldsFailsTheLoadWithTheFirstAddress)
{
    // Both addresses are the first ones outside. For the 14-bit part the EEPROM starts at file
    // address 0x4200 and 256 bytes take two file bytes each, which ends it at 0x4400.
    const struct {
        const char *device;
        WordTarget shape;
        std::uint16_t outside; // past the program (12-bit) or past the EEPROM (14-bit)
        const char *named;
    } rows[] = {{"PIC12F509", kPic12f509, 0x1000, "0x1000"},
                {"PIC16F877A", kPic16f877a, 0x4400, "0x4400"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.device);
        use(row.device, row.shape, 0x0FFF);
        // A good record comes first and a second stray one follows 0x100 further on, so the
        // message shows that the load names the lowest stray address and not the last one it met.
        const std::string name =
            writeHex("outside.hex", hexRecord(0x0000, "\x25\x00"s) +
                                        hexRecord(row.outside, "\x11\x01"s) +
                                        hexRecord(row.outside + 0x100u, "\x11\x01"s));
        EXPECT_EQ(test::failure<EICDException>([&] { load(name); }),
                  std::string("The file has data at address ") + row.named +
                      ", outside every memory of the " + row.device);
    }
}

TEST_F(Pic16, AConfigurationRecordLongerThanTheConfigurationWordsIsRefused)
{
    // The records carry four bytes for a configuration of two. The load has to throw before it
    // copies, and the block must still be two bytes long afterwards.
    const struct {
        const char *device;
        WordTarget shape;
        std::uint16_t address;
    } rows[] = {{"PIC16F877A", kPic16f877a, 0x400E}, {"PIC12F509", kPic12f509, 0x1FFE}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.device);
        use(row.device, row.shape, 0x0FFF);
        const std::string name = writeHex("long.hex", hexRecord(row.address, "\x72\x3F\x11\x22"s));
        EXPECT_EQ(test::failure<EICDException>([&] { load(name); }), "Bad HEX file config bits");
        EXPECT_EQ(chip.GetConfigBlock().Data.size(), 2u) << "nothing written past the words";
    }
}

TEST_F(Pic16, ProgrammingAProtectedPartBulkErasesItAndLeavesTheFileOnTheUnit)
{
    // The part's protection bits are 0x2000 and 0x0F72 has that bit clear, so the part counts as
    // protected; 0x3F72 would not.
    use("PIC16F877A", kPic16f877a, 0x0F72); // code protection on
    ASSERT_EQ(load(fixture("t16.hex")), "");
    // Taken after the load and before programming, so the comparison below sees just the erases
    // that Program and WriteConfig cause.
    const std::size_t erases = sim.history(unit, History::EraseKinds).size();

    chip.Program(nullptr, false, false, true);
    chip.WriteConfig();

    EXPECT_EQ(eraseKindsSince(erases), "\x02\x00\x01"s) << "bulk, then program and EEPROM";
    int programBytes = 0;
    // File addresses count bytes and the simulated memory counts words: address 0x23 is word 0x11,
    // and the remainder 1 picks its high byte. Addresses from 0x4000 up hold the configuration and
    // EEPROM, which are checked separately below.
    for (const auto &[address, byte] : hexBytes(fixture("t16.hex"))) {
        if (address >= 0x4000)
            continue;
        ++programBytes;
        const std::string cell = sim.memory(unit, Memory::Program, address / 2, 2);
        EXPECT_EQ(static_cast<std::uint8_t>(cell[address % 2]), byte) << "file address " << address;
    }
    // Keeps the loop from passing with nothing, or next to nothing, compared.
    EXPECT_GT(programBytes, 20);
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0, 4), "\x12\x00\x41\x42"s);
    // Compared with the model's block and not with the file, because the model may change the
    // configuration before it writes it.
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x2007, 2), chip.GetConfigBlock().Data)
        << "the configuration as the model adjusts it";
    // The search finds the algorithm anywhere in the history, so this says that it was used but
    // not when.
    const std::string algorithms = sim.history(unit, History::Algorithms);
    EXPECT_NE(algorithms.find('\x10'), std::string::npos) << "PIC16 program erase, code 1 mode 1";
    // Program verifies what it wrote and records differences instead of throwing, so an empty
    // report is the sign of success.
    EXPECT_EQ(VerificationResults().ReportText(), "");
}

TEST_F(Pic16, TheEraseBeforeADownloadFollowsProtectionTheEraseModeAndTheAskedErase)
{
    // The 14-bit part is protected with 0x2000 clear (0x0F72, not 0x3F72), the 12-bit part with
    // 0x0008 clear (0x0FE2, not 0x0FEA). Protection brings the bulk erase even when no erase is
    // asked and in erase mode 1. Without protection an erase has to be asked for, and mode 1 then
    // erases EEPROM and program separately. The s suffix is needed because kind 0 is a zero byte.
    const struct {
        const char *name;
        const char *device;
        WordTarget shape;
        const char *file;
        std::uint16_t config;
        std::uint8_t eraseMode;
        bool eraseFirst;
        std::string kinds;
    } rows[] = {
        {"14-bit protected", "PIC16F877A", kPic16f877a, "t16.hex", 0x0F72, 0, false, "\x02\x00\x01"s},
        {"14-bit erase asked", "PIC16F877A", kPic16f877a, "t16.hex", 0x3F72, 0, true, "\x02\x00\x01"s},
        {"14-bit nothing asked", "PIC16F877A", kPic16f877a, "t16.hex", 0x3F72, 0, false, ""},
        {"14-bit separate erases", "PIC16F877A", kPic16f877a, "t16.hex", 0x3F72, 1, true, "\x01\x00"s},
        {"14-bit protected, mode 1", "PIC16F877A", kPic16f877a, "t16.hex", 0x0F72, 1, false,
         "\x02\x00\x01"s},
        {"12-bit protected", "PIC12F509", kPic12f509, "t12.hex", 0x0FE2, 1, false, "\x02\x00\x01"s},
        {"12-bit erase asked", "PIC12F509", kPic12f509, "t12.hex", 0x0FEA, 0, true, "\x02\x00\x01"s},
        {"12-bit nothing asked", "PIC12F509", kPic12f509, "t12.hex", 0x0FEA, 0, false, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        use(row.device, row.shape, row.config);
        chip.EraseMode = row.eraseMode;
        ASSERT_EQ(load(fixture(row.file)), "");
        // The history keeps growing from row to row, so the starting point is taken afresh before
        // each download.
        const std::size_t before = sim.history(unit, History::EraseKinds).size();
        chip.Program(nullptr, false, false, row.eraseFirst);
        EXPECT_EQ(eraseKindsSince(before), row.kinds);
    }
}

TEST_F(Pic16, AProgramOnlyAlgorithmWithoutAnEraseFailsTheVerify)
{
    use("PIC12F675", kPic12f675, 0x3FFF);
    // Programming can clear the bits of a flash cell but not set them. With word 1 already 0x0000
    // and no erase, the file's value cannot get in and the cell still reads 0.
    setWord(0x0001, 0x0000);
    ASSERT_EQ(load(fixture("t675.hex")), "");
    // The text "no exception" is what the helper gives when nothing was thrown: a failed verify
    // does not end the download, it is left in the results.
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Program(nullptr, false, false, false); }),
              "no exception");
    ASSERT_FALSE(VerificationResults().Problems(kProgramWordProblem).empty());
    EXPECT_EQ(VerificationResults().Problems(kProgramWordProblem)[0].Address, 1u);
    EXPECT_EQ(VerificationResults().Problems(kProgramWordProblem)[0].Actual, 0u);
}

TEST_F(Pic16, MismatchesGoToTheWordEepromAndConfigurationLists)
{
    use("PIC16F877A", kPic16f877a, 0x3FFF);
    // Program mismatches are listed by word. The first of the three is equal and is left out, so
    // the list starts with 0x11 and goes on with 0x12.
    chip.RecordMismatch({0x10, wordBytes({0x1234, 0x0061, 0x3FFF}), kDataBlock},
                        {0x10, wordBytes({0x1234, 0x0062, 0x3FFE}), kDataBlock}, kMismatchProgram);
    // EEPROM is compared byte by byte: the second byte of a block at address 4 gives a problem at
    // address 5.
    chip.RecordMismatch({4, "\x01\x02"s, kDataBlock}, {4, "\x01\x03"s, kDataBlock}, kMismatchEeprom);
    chip.RecordMismatch({0x2007, "\x72\x3F"s, kDataBlock}, {0x2007, "\x72\x3E"s, kDataBlock},
                        kMismatchConfig);
    const TVerificationResults &results = VerificationResults();
    ASSERT_EQ(results.Problems(kProgramWordProblem).size(), 2u);
    EXPECT_EQ(results.Problems(kProgramWordProblem)[0].Address, 0x11u);
    EXPECT_EQ(results.Problems(kProgramWordProblem)[0].Expected, 0x0061u);
    EXPECT_EQ(results.Problems(kProgramWordProblem)[1].Actual, 0x3FFEu);
    ASSERT_EQ(results.Problems(kEepromByteProblem).size(), 1u);
    EXPECT_EQ(results.Problems(kEepromByteProblem)[0].Address, 5u);
    ASSERT_EQ(results.Problems(kConfigByteProblem).size(), 2u) << "equal bytes too";
    EXPECT_EQ(results.Problems(kConfigByteProblem)[1].Actual, 0x3Eu);
}

TEST_F(Pic16, DebugAndReservedFusesFollowTheDevicesFuseTable)
{
    // On the PIC16F877A the debug fuse is bit 11, and clear means on: 0x3772 with 0x0800 set is
    // 0x3F72. Masking keeps the bits of the RESERVED entry, so 0x31FF and 0x3000 leave 0x3000. A
    // device without these fuse entries keeps its word unchanged and reports debugging off.
    const struct {
        const char *device;
        std::uint16_t config;
        bool debugOn;
        std::uint16_t forced;  // after ForceNoDebugFuse
        std::uint16_t masked;  // after MaskReservedConfig
    } rows[] = {
        {"PIC16F877A", 0x3772, true, 0x3F72, 0x3772}, // RESERVED keeps all 14 bits
        {"PIC16F877A", 0x3F72, false, 0x3F72, 0x3F72},
        {"PIC12F629", 0x31FF, false, 0x31FF, 0x3000}, // RESERVED keeps bits 12-13
        {"PIC12F509", 0x0FEA, false, 0x0FEA, 0x0FEA}, // no NODEBUG, no RESERVED entry
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.device) + " " + std::to_string(row.config));
        chip.SetDevice(test::standardDevice(row.device));
        chip.ConfigBlock = {0x2007, wordBytes({row.config}), kDataBlock};
        EXPECT_EQ(chip.IsDebugFuseEnabled(), row.debugOn);
        chip.ForceNoDebugFuse();
        EXPECT_EQ(chip.ConfigBlock.Data, wordBytes({row.forced}));
        // ForceNoDebugFuse has changed the block, so the row's value goes back in before the mask
        // is tested on its own.
        chip.ConfigBlock.Data = wordBytes({row.config});
        chip.MaskReservedConfig();
        EXPECT_EQ(chip.ConfigBlock.Data, wordBytes({row.masked}));
    }
}

TEST_F(Pic16, TheBandGapBitsStayWithTheChip)
{
    // The chip has binary 10 in bits 12-13 and the image 11. PreserveCalibration takes the chip's
    // two bits and keeps the image's other ones, which turns 0x3F84 into 0x2F84.
    use("PIC12F675", kPic12f675, 0x2FFF);
    chip.ConfigBlock = {0x2007, wordBytes({0x3F84}), kDataBlock};
    chip.PreserveCalibration();
    EXPECT_EQ(chip.ConfigBlock.Data, wordBytes({0x2F84})) << "the chip's bits 12-13 in the image";

    setWord(0x2007, 0x3FFF); // as a bulk erase leaves it
    // Here the bits go the other way, from image to chip. Bits 12-13 of 0x1F84 are 01, and put
    // into 0x3FFF they give 0x1FFF; the low bits of the image must not reach the chip.
    chip.ConfigBlock.Data = wordBytes({0x1F84});
    chip.RestoreCalibration();
    EXPECT_EQ(word(0x2007), 0x1FFF) << "the image's bits 12-13, the chip's others";

    // This part's shape keeps no band-gap bits, so neither call may change anything, although
    // image and chip differ in bits 12-13.
    use("PIC16F877A", kPic16f877a, 0x0FFF);
    chip.ConfigBlock = {0x2007, wordBytes({0x3F72}), kDataBlock};
    chip.PreserveCalibration();
    chip.RestoreCalibration();
    EXPECT_EQ(chip.ConfigBlock.Data, wordBytes({0x3F72}));
    EXPECT_EQ(word(0x2007), 0x0FFF);
}

TEST_F(Pic16, TheOscillatorCalibrationWordSurvivesABulkErase)
{
    const struct {
        const char *device;
        WordTarget shape;
        std::uint16_t erased;
    } rows[] = {{"PIC12F675", kPic12f675, 0x3FFF}, {"PIC12F509", kPic12f509, 0x0FFF}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.device);
        use(row.device, row.shape, 0x0FFF);
        // The word must be read before the erase, because the bulk erase wipes it along with the
        // program; after that SavedOscCal is the copy that RestoreOscCal writes back.
        chip.ReadOscCal();
        EXPECT_EQ(chip.SavedOscCal, row.shape.oscCal);
        chip.BeginDownload();
        EraseTarget(kEraseBulk);
        // Makes sure that the erase really reached the last program word. Otherwise the check
        // after the restore would pass without RestoreOscCal doing anything.
        ASSERT_EQ(word(0x3FF), row.erased);
        chip.RestoreOscCal();
        EXPECT_EQ(word(0x3FF), row.shape.oscCal);
        // A zero backup address means that the part has no second copy. The PIC12F509 has one at
        // 0x404, which must be restored as well.
        if (row.shape.oscCalBackup != 0) {
            EXPECT_EQ(word(row.shape.oscCalBackup), row.shape.oscCal);
        }
    }
}

TEST_F(Pic16, BlankImagesHoldErasedWordsAndEeprom)
{
    // Sizes are in bytes: 8192 words make 16384 and 1024 words make 2048. The erased word follows
    // the cell width, 0x3FFF or 0x0FFF, and a part without EEPROM gets no EEPROM image.
    const struct {
        const char *device;
        std::string word;
        int programBytes;
        int eepromBytes;
    } rows[] = {{"PIC16F877A", "\xFF\x3F"s, 16384, 256}, {"PIC12F509", "\xFF\x0F"s, 2048, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.device);
        chip.SetDevice(test::standardDevice(row.device));
        // Some content is put in first, so that the empty block at the end shows that FillBlank
        // cleared it.
        chip.ConfigBlock.Data = "\x01\x02"s;
        chip.FillBlank();
        EXPECT_EQ(chip.Caption, "Blank");
        EXPECT_EQ(chip.ProgramSize(), row.programBytes);
        EXPECT_EQ(chip.ProgramBlocks.front().Data.substr(0, 2), row.word);
        EXPECT_EQ(chip.ProgramBlocks.back().Data.substr(0, 2), row.word);
        EXPECT_EQ(chip.EepromSize(), row.eepromBytes);
        EXPECT_TRUE(chip.GetConfigBlock().Data.empty());
    }
    chip.FillBlankProgram();
    EXPECT_EQ(chip.Caption, "Blank Program");
    // The table left the PIC12F509 selected, which has no EEPROM, so the EEPROM image needs the
    // other part.
    chip.SetDevice(test::standardDevice("PIC16F877A"));
    chip.FillBlankEeprom();
    EXPECT_EQ(chip.Caption, "Blank EEPROM");
    EXPECT_EQ(chip.ProgramSize(), 0);
    EXPECT_EQ(chip.EepromSize(), 256);
}

TEST_F(Pic16, ARomPatchReplacesWordsOfTheBlockThatHoldsItOrStandsAlone)
{
    // Addresses count words and the data counts bytes. The block at 0x10 holds three words, so a
    // patch at 0x11 starts at byte 2. Two words at 0x12 start at byte 4 and lengthen the block
    // from six bytes to eight. A patch that no block holds is added at the end of the list, not
    // sorted in by address.
    const struct {
        const char *name;
        std::uint32_t address;
        std::string patch;
        BlockList expected;
    } rows[] = {
        {"inside", 0x11, "\xAA\x01"s, {{0x10, "\x00\x01\xAA\x01\x04\x05"s}, {0x40, "\x06\x07"s}}},
        {"past the end", 0x12, "\xAA\x01\xBB\x02"s,
         {{0x10, "\x00\x01\x02\x03\xAA\x01\xBB\x02"s}, {0x40, "\x06\x07"s}}},
        {"in no block", 0x20, "\xCC\x03"s,
         {{0x10, "\x00\x01\x02\x03\x04\x05"s}, {0x40, "\x06\x07"s}, {0x20, "\xCC\x03"s}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        chip.ProgramBlocks = {{0x10, "\x00\x01\x02\x03\x04\x05"s}, {0x40, "\x06\x07"s}};
        // Staging just stores the patch; the blocks change when MergeRomPatch runs, which also
        // empties the patch so that a second merge cannot apply it again.
        chip.StageRomPatch(row.address, static_cast<std::uint32_t>(row.patch.size()),
                           reinterpret_cast<const std::uint8_t *>(row.patch.data()));
        chip.MergeRomPatch();
        ASSERT_EQ(chip.ProgramBlocks.size(), row.expected.size());
        for (std::size_t i = 0; i < row.expected.size(); ++i) {
            EXPECT_EQ(chip.ProgramBlocks[i].Address, row.expected[i].Address);
            EXPECT_EQ(chip.ProgramBlocks[i].Data, row.expected[i].Data);
        }
        EXPECT_TRUE(chip.RomPatch.Data.empty());
    }
}

// ---- Debugging ------------------------------------------------------------------------------

class Pic16Debug : public Pic16 {
protected:
    // The part with its program and a debuggable configuration, the executive downloaded and
    // the target reset into it.
    void debugTarget(std::string_view device, const WordTarget &shape, std::uint16_t config,
                     std::uint8_t selector, const std::string &program)
    {
        // The order matters: use makes a fresh part, so memory is filled after it, and the debug
        // information must be set before the executive is downloaded. The simulator is given the
        // executive's image and address too, so that it knows the code when the target runs it.
        use(device, shape, config);
        sim.setMemory(unit, Memory::Program, 0, program);
        const DeviceRecord info = test::standardInfo(selector);
        chip.SetDebugInfo(info);
        const auto image = info.infoExecImage();
        // The length in the record counts words, hence the doubling to get bytes. The named local
        // image keeps the data alive while the string is copied from it.
        sim.setExecutive(unit, info.infoExecAddress(),
                         std::string(reinterpret_cast<const char *>(image.data()), info.infoExecLength() * 2u));
        sim.setFreeRunAddress(unit, info.infoExecAddress());
        chip.BeginDownload();
        chip.DownloadDebugExecutive(nullptr, false, false, 0, 50, 50, 100);
        chip.PowerDown();
        chip.EnterDebugMode();
    }

    // Words that fit 12-bit cells too.
    const std::string m_program = wordBytes({0x0C55, 0x0086, 0x0183, 0x0683, 0x0186, 0x0283,
                                             0x090B, 0x0A03, 0x02A0, 0x0A0B, 0x0800, 0x0000});
};

TEST_F(Pic16Debug, AHardwareBreakTravelsWithGoAndSoftwareBreaksPatchProgramMemory)
{
    debugTarget("PIC16F877A", kPic16f877a, 0x3772, 1, m_program);
    // File address 0x4008 is word 0x2004. In the 14-bit instruction set 0x2F00 is a GOTO to 0x700.
    EXPECT_EQ(word(0x2004), 0x2F00) << "the jump to the executive at file address 0x4008";
    EXPECT_FALSE(sim.targetRunning(unit));
    EXPECT_EQ(chip.LastPc, 1u);

    // The path passes 5 and goes on to 9, so a pc of 5 shows that the breakpoint stopped the run
    // and not the end of the path.
    sim.setRunPath(unit, {1, 2, 3, 4, 5, 6, 7, 9}, 2);
    ASSERT_TRUE(chip.AddBreakpoint(5, 0, 0));
    EXPECT_EQ(chip.BreakpointCapacity(), 1);
    std::int32_t pc = 0;
    EXPECT_TRUE(chip.Go(pc, false));
    EXPECT_EQ(pc, 5);
    EXPECT_FALSE(chip.Running);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, m_program.size()), m_program)
        << "a hardware breakpoint writes nothing";

    // A second breakpoint is accepted although the hardware capacity is 1. Switching to software
    // mode then writes 0x0061 over both words, while the neighbouring word 4 keeps its value.
    ASSERT_TRUE(chip.AddBreakpoint(9, 0, 0));
    chip.SetBreakMode(kSoftwareBreaks);
    EXPECT_EQ(chip.BreakpointCapacity(), -1);
    EXPECT_EQ(word(5), 0x0061);
    EXPECT_EQ(word(9), 0x0061);
    EXPECT_EQ(word(4), 0x0186);
    EXPECT_TRUE(chip.Go(pc, false)) << "the executive runs free and the break word halts";
    EXPECT_EQ(pc, 5);
    EXPECT_TRUE(chip.StepOffBreak);

    chip.SetBreakMode(kHardwareBreaks);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, m_program.size()), m_program)
        << "program memory word for word as it was";
}

TEST_F(Pic16Debug, SwitchingToTheModeInForceSendsNothing)
{
    debugTarget("PIC16F877A", kPic16f877a, 0x3772, 1, m_program);
    ASSERT_TRUE(chip.AddBreakpoint(5, 0, 0));
    // The counters of commands 0x52 and 0x64 are compared before and after, because a repeated
    // switch that reset the target or rewrote memory would leave no other trace.
    const int resets = sim.executed(unit, 0x52);
    const int writes = sim.executed(unit, 0x64);
    chip.SetBreakMode(kHardwareBreaks);
    EXPECT_EQ(sim.executed(unit, 0x52), resets);
    EXPECT_EQ(sim.executed(unit, 0x64), writes);
    // Removing an address that was not set reports false and leaves the real entry, which the next
    // line can still remove.
    EXPECT_FALSE(chip.RemoveBreakpoint(6, 0));
    EXPECT_TRUE(chip.RemoveBreakpoint(5, 0));
    EXPECT_EQ(chip.Breakpoints.Count(), 0);
}

TEST_F(Pic16Debug, ATwelveBitSoftwareBreakpointRewritesItsWholeRow)
{
    debugTarget("PIC16F505", kPic16f505, 0x0FFF, 5, m_program);
    chip.SetBreakMode(kSoftwareBreaks);
    // Clears out the traffic of the setup and the mode switch, so the lengths and the single read
    // below belong to this breakpoint.
    sim.clearTrace();
    ASSERT_TRUE(chip.AddBreakpoint(6, 0, 0));
    EXPECT_EQ(commandDataLengths("65", 3), std::vector<std::size_t>{1}) << "one count byte";
    EXPECT_EQ(commandDataLengths("64", 3), std::vector<std::size_t>{8}) << "four words";
    // Word 6 lies in the row of words 4 to 7. The read asks for 8 bytes from address 4, which
    // appears low byte first as 04 00 00 and then the count 08.
    const std::vector<std::string> reads = traced("link executes packet 65");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].find(": 04 00 00 08"), std::string::npos) << reads[0];
    // Words 4 and 5 are the program's bytes 8 to 11 and word 7 its bytes 14 and 15. They must come
    // back unchanged around the break word, since the whole row is written.
    EXPECT_EQ(sim.memory(unit, Memory::Program, 4, 8),
              m_program.substr(8, 4) + "\x61\x00"s + m_program.substr(14, 2));

    sim.setRunPath(unit, {2, 3, 4, 5, 6, 7}, 2);
    std::int32_t pc = 0;
    EXPECT_TRUE(chip.Go(pc, false));
    EXPECT_EQ(pc, 6);
    ASSERT_TRUE(chip.RemoveBreakpoint(6, 0));
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, m_program.size()), m_program);
}

TEST_F(Pic16Debug, APopOfAnEmptyStackFailsTheRunAndLeavesTheTargetHalted)
{
    debugTarget("PIC16F877A", kPic16f877a, 0x3772, 1, m_program);
    sim.setRunPath(unit, {1, 2, 3}, 2); // never reaches the breakpoint: only a halt stops it
    // The script pops from the debug stream at the start of the run, when nothing has been pushed.
    // The exception leaves Go in mid-run, and Go still has to halt the target and clear Running on
    // the way out.
    sim.setStreamScript(unit, {{StreamKey::Time, 0, StreamAction::Pop}});
    ASSERT_TRUE(chip.AddBreakpoint(4, 0, 0));
    std::int32_t pc = 0;
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Go(pc, true); }), "The TByteStack was empty");
    EXPECT_FALSE(chip.Running);
    EXPECT_FALSE(sim.targetRunning(unit));
}

TEST_F(Pic16Debug, CalibrationBisectsTheOscillatorTowardFourMegahertz)
{
    // The expected word is 0x34 in the high byte and the crossing value with its two low bits
    // clear: 0x5A gives 0x3458, 0x7E gives 0x347C and 0x31 gives 0x3430. The start values lie on
    // both sides of the crossing, so the search is tested in both directions.
    const struct {
        const char *name;
        const char *device;
        WordTarget shape;
        std::uint8_t selector;
        std::uint16_t config;
        std::uint16_t oscCalRam;
        std::uint8_t start;    // the OSCCAL register before
        std::uint8_t crossing; // where the clock is 4.0 MHz
        std::uint16_t cal;
    } rows[] = {
        {"from below", "PIC12F675", kPic12f675, 2, 0x37FF, 0x90, 0x20, 0x5A, 0x3458},
        {"exact on the first probe", "PIC12F675", kPic12f675, 2, 0x37FF, 0x90, 0x20, 0x7E, 0x347C},
        {"from above, 12-bit", "PIC16F505", kPic16f505, 5, 0x0FFF, 0x05, 0xC0, 0x31, 0x3430},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        debugTarget(row.device, row.shape, row.config, row.selector, m_program);
        sim.setRamMap(unit, "");
        // Set after debugTarget, which makes a fresh part; the search has to move the register
        // from this value.
        sim.setMemory(unit, Memory::Ram, row.oscCalRam, std::string(1, static_cast<char>(row.start)));
        sim.setClockModel(unit, row.oscCalRam, row.crossing, 0.02);
        std::uint16_t cal = 0;
        double frequency = 0;
        chip.Calibrate(cal, frequency);
        EXPECT_EQ(cal, row.cal);
        EXPECT_EQ(chip.SavedOscCal, row.cal);
        EXPECT_DOUBLE_EQ(frequency, 4.0);
        // Reads the register from the simulated RAM, so the check covers what the search left in
        // the target and not just the word it returned. The bytes are promoted to int, so the
        // difference can be negative before abs.
        const auto last = static_cast<std::uint8_t>(sim.memory(unit, Memory::Ram, row.oscCalRam, 1)[0]);
        EXPECT_LE(std::abs(last - row.crossing), 1) << "the unit's clock within one step";
    }
}

TEST_F(Pic16Debug, CalibrationNeedsAnOscillatorRegisterAndTheExecutive)
{
    // The PIC16F877A has no OSCCAL word, so even a target that is ready for debugging is refused,
    // with a message of its own.
    debugTarget("PIC16F877A", kPic16f877a, 0x3772, 1, m_program);
    std::uint16_t cal = 0;
    double frequency = 0;
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Calibrate(cal, frequency); }),
              "Cannot calibrate target, the device does not support this functionality.");

    // A fresh part with debug information set but no executive downloaded and the target held in
    // reset. The test asks for some failure and leaves its text open.
    use("PIC12F675", kPic12f675, 0x3FFF);
    chip.SetDebugInfo(test::standardInfo(2));
    HoldReset();
    EXPECT_NE(test::failure<EICDException>([&] { chip.Calibrate(cal, frequency); }), "no exception")
        << "the unit measures nothing without a program that answers";

    // A calibration program the unit knows, released to run, answers as the executive does.
    sim.setMemory(unit, Memory::Program, 0, m_program);
    // The same bytes are in program memory and registered with the simulator, which is how it
    // recognises the running program as one that answers.
    sim.addCalibrationProgram(unit, 0, m_program);
    sim.setClockModel(unit, 0x90, 0x7E, 0.02);
    // Comes last, after program and clock are in place; the calibration that failed under reset
    // now succeeds without an executive.
    ReleaseReset();
    EXPECT_EQ(test::failure<EICDException>([&] { chip.Calibrate(cal, frequency); }), "no exception");
    EXPECT_EQ(cal, 0x347C);
}

} // namespace
} // namespace qvx
