// The cell table against independent peers: gpasm builds the fixture programs (gaps, an odd
// org, the configuration and data EEPROM), hexgen writes a 24-bit image, and every used cell
// must equal the word objcopy's byte image holds at that place.
#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/hex/hexmemory.h"
#include "platform/fileio.h"
#include "testing/hexgen/hexgen.h"
#include "tests/ide/documents/core/hex/hexpeers.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

class HexPeers : public test::ScratchTest {
protected:
    // Every used cell of the file under the layout against the image; the number of cells.
    int expectCellsMatchImage(const std::string &hexFile, const TMemoryLayout &layout)
    {
        const auto text = readFileBytes(hexFile);
        EXPECT_TRUE(text) << hexFile;
        const std::string image = test::byteImage(hexFile);
        const TcellDataTable cells = LoadHex(text ? *text : std::string(), layout, {});
        int compared = 0;
        for (const auto &[first, block] : cells.Blocks()) {
            for (CellAddress i = 0; i < TcellBlock::kCells; ++i) {
                if (!block.Cells[i].Used)
                    continue;
                EXPECT_EQ(block.Cells[i].Value, test::imageCell(image, first + i, layout))
                    << std::hex << "cell " << first + i;
                ++compared;
            }
        }
        return compared;
    }
};

TEST_F(HexPeers, Gpasm16f877aUnderZke)
{
    const std::string hex = test::assembleFixture("gaps16f877a", "p16f877a", scratch.dir());
    ASSERT_FALSE(hex.empty());
    const TMemoryLayout zke = MemoryLayoutForCompiler(1);
    EXPECT_EQ(expectCellsMatchImage(hex, zke), 13);
    const TcellDataTable cells = LoadHex(*readFileBytes(hex), zke, {});
    EXPECT_EQ(cells.GetCell(0x2007), 0x3F72u) << "the configuration word";
    EXPECT_EQ(cells.GetCell(0x2101), 0x0022u) << "data EEPROM";
}

TEST_F(HexPeers, Gpasm18f452UnderZki)
{
    const std::string hex = test::assembleFixture("gaps18f452", "p18f452", scratch.dir());
    ASSERT_FALSE(hex.empty());
    EXPECT_GT(expectCellsMatchImage(hex, MemoryLayoutForCompiler(3)), 10);
}

TEST_F(HexPeers, Hexgen24BitImageUnderZko)
{
    const hexgen::ProgramWord words[] = {
        {0x0000, 0x040200}, {0x0001, 0x000000}, {0x0002, 0xFA0004}, {0x0101, 0x123456},
        {0x0102, 0xABCDEF}, {0x2000, 0x000001}, {0x7FFF, 0xFFFFFF},
    };
    const std::string hex = scratch.dir() + "image24.hex";
    ASSERT_TRUE(hexgen::writeIntelHex(hex, hexgen::WordLayout::Bits24, words));
    const TMemoryLayout zko = MemoryLayoutForCompiler(6);
    EXPECT_EQ(expectCellsMatchImage(hex, zko), 7);
    const TcellDataTable cells = LoadHex(*readFileBytes(hex), zko, {});
    EXPECT_EQ(cells.GetCell(2 * 0x0101), 0x123456u);
}

} // namespace
} // namespace qvx
