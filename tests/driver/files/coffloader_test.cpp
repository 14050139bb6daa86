// COFF files that gputils linked, loaded through the driver's COFF loader: code sections at
// the addresses their HEX twin gives, the refusal of a format the reader does not take, and
// the disassembly listing in the reader's dump.
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/files/coff2.h"
#include "driver/files/fileloaders.h"
#include "recordingchip.h"
#include "testing/devdb/standarddb.h"
#include "tests/common/coff/devicefolder.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using ::testing::HasSubstr;

const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";

class CoffLoad : public test::ScratchTest {
protected:
    test::DeviceFolder folder{scratch.path(), devdb::standardDatabase()};
};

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
