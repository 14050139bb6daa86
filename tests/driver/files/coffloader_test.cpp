// COFF files that gputils linked, loaded through the driver's COFF loader: code sections at
// the addresses their HEX twin gives, the refusal of a format the reader does not take, and
// the disassembly listing in the reader's dump.
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/files/coff2.h"
#include "driver/files/fileloaders.h"
#include "recordingchip.h"
#include "testing/coff/coffwriter.h"
#include "testing/devdb/standarddb.h"
#include "tests/common/coff/devicefolder.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";

class CoffLoad : public test::ScratchTest {
protected:
    // A file of the device whose number is procType with one code section and one data section.
    std::string written(const char *name, std::uint16_t procType, std::uint32_t paddr,
                        std::vector<std::uint8_t> code)
    {
        test::CoffWriter writer;
        writer.optionalHeader(procType);
        writer.addSection({".code", paddr, paddr, STYP_TEXT, std::move(code), {}, {}, {}});
        writer.addSection({".data", 0x40, 0x40, 0x40, {1, 2, 3, 4}, {}, {}, {}});
        const test::CoffImage image = writer.build();
        const auto path = scratch.path() / name;
        test::writeFile(path, std::string(image.bytes.begin(), image.bytes.end()));
        return path.string();
    }

    test::DeviceFolder folder{scratch.path(), devdb::standardDatabase()};
};

TEST_F(CoffLoad, WordAddressedFamiliesDoubleTheAddressAndTheWideOneDropsItsFourthBytes)
{
    const struct {
        const char *name;
        std::uint16_t procType;
        std::string expected; // the block's bytes at 0x200 (wide and 14-bit) or 0x100
        BlockAddress address;
    } rows[] = {
        {"PIC18F4520", devdb::kNumberPic18f4520, "\x01\x02\x03\x00\x04\x05\x06\x00"s, 0x100},
        {"PIC16F877A", devdb::kNumberPic16f877a, "\x01\x02\x03\x00\x04\x05\x06\x00"s, 0x200},
        {"PIC24FJ64GA002", devdb::kNumberPic24fj64ga002, "\x01\x02\x03\x04\x05\x06"s, 0x200},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file =
            written("part.cof", row.procType, 0x100, {1, 2, 3, 0, 4, 5, 6, 0});
        test::RecordingChip chip;
        std::string error;
        TCoffFileLoader(file).LoadInto(chip, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(chip.added.size(), 1u) << "code sections only";
        EXPECT_EQ(chip.added[0].Address, row.address);
        EXPECT_EQ(chip.added[0].Data, row.expected);
        EXPECT_EQ(chip.added[0].Kind, kDataBlock);
    }
}

TEST_F(CoffLoad, ThePic18ListingTakesTheSecondWordOfATwoWordInstruction)
{
    // MOVLW 0x55; GOTO 0x100 (two words); NOP.
    TCoff2 coff;
    coff.Open(written("p18.cof", devdb::kNumberPic18f4520, 0x100,
                      {0x55, 0x0E, 0x80, 0xEF, 0x00, 0xF0, 0x00, 0x00}));
    ASSERT_TRUE(coff.IsLoaded());
    std::ostringstream dump;
    coff.Dump(dump);
    EXPECT_THAT(dump.str(), HasSubstr("vadr[padr]:  mem         opcode\n"));
    EXPECT_THAT(dump.str(), HasSubstr("0000[0100]:  0E55        "));
    EXPECT_THAT(dump.str(), HasSubstr("0002[0102]:  EF80 F000   "));
    EXPECT_THAT(dump.str(), HasSubstr("0006[0106]:  0000        "));
}

TEST_F(CoffLoad, CodeSectionsLandWhereTheHexFilePutsThem)
{
    test::RecordingChip chip;
    std::string error = "untouched";
    TCoffFileLoader(kFixtures + "t16.cof").LoadInto(chip, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(chip.added.empty());
    EXPECT_EQ(chip.log.front(), "ClearImage");
    EXPECT_EQ(chip.log.back(), "FinishLoad t16.cof");
    EXPECT_EQ(chip.Caption, "t16.cof");
    EXPECT_EQ(chip.lastSource, nullptr);

    // The 14-bit family counts COFF addresses in words: each block sits at twice its address.
    const auto hex = test::hexBytes(kFixtures + "t16.hex");
    std::size_t bytes = 0;
    for (const memdata &block : chip.added) {
        EXPECT_EQ(block.Data, test::fileRange(hex, block.Address, block.Data.size()))
            << test::describe(block);
        bytes += block.Data.size();
    }
    std::size_t programBytes = 0;
    for (const auto &[address, value] : hex)
        programBytes += address < 0x4000 ? 1 : 0;
    EXPECT_GE(bytes, programBytes) << "every program word came from a code section";
}

TEST_F(CoffLoad, AFileTheReaderRefusesLeavesTheTextAndNoRecords)
{
    test::RecordingChip chip;
    std::string error;
    TCoffFileLoader(kFixtures + "t18.cof").LoadInto(chip, error);
    EXPECT_EQ(error, "Error loading the COF file: " + kFixtures + "t18.cof");
    EXPECT_TRUE(chip.added.empty());

    TCoffFileLoader(kFixtures + "missing.cof").LoadInto(chip, error);
    EXPECT_EQ(error, "Error loading the COF file: " + kFixtures + "missing.cof");
}

TEST_F(CoffLoad, TheDumpListsTheCodeOfA14BitFile)
{
    TCoff2 coff;
    coff.Open(kFixtures + "t16.cof");
    ASSERT_TRUE(coff.IsLoaded());
    std::ostringstream dump;
    coff.Dump(dump);
    EXPECT_THAT(dump.str(), HasSubstr("vadr[padr]:  mem    opcode\n"));
    // Byte offsets in the section, word addresses on the chip.
    EXPECT_THAT(dump.str(), HasSubstr("0000[0000]:  118A   BCF    0A.3\n"));
    EXPECT_THAT(dump.str(), HasSubstr("0000[0003]:  3055   MOVLW  55\n"
                                      "0002[0004]:  0086   MOVWF  06\n"));
}

} // namespace
} // namespace qvx
