// The cell table: blocks of 64 at multiples of 64, found by address whatever the order the
// cells came in.
#include "ide/documents/core/hex/celldatatable.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(CellDataTable, CellsKeepTheirValuesWhateverTheOrderTheyCameIn)
{
    TcellDataTable cells;
    // A first record above a multiple of 64, then one below it: the second block must not
    // hide the cells of the first.
    cells.SetCell(0x10, 0x1111);
    cells.SetCell(0x30, 0x3333);
    cells.SetCell(0x00, 0x0A0A);
    cells.SetCell(0x95, 0x9595);
    EXPECT_EQ(cells.GetCell(0x10), 0x1111u);
    EXPECT_EQ(cells.GetCell(0x30), 0x3333u);
    EXPECT_EQ(cells.GetCell(0x00), 0x0A0Au);
    EXPECT_TRUE(cells.IsUsed(0x10));
    EXPECT_FALSE(cells.IsUsed(0x11)) << "in a block, never set";
    EXPECT_FALSE(cells.IsUsed(0x200)) << "in no block";
    EXPECT_EQ(cells.GetCell(0x200), 0u);
    ASSERT_EQ(cells.Blocks().size(), 2u);
    EXPECT_EQ(cells.Blocks().begin()->second.First, 0x00u);
    EXPECT_EQ(cells.Blocks().rbegin()->second.First, 0x80u);
    EXPECT_EQ(cells.Blocks().rbegin()->second.Last, 0xBFu);
    EXPECT_EQ(cells.Span(), 0xBFu);
}

TEST(CellDataTable, CellRefEditsInPlaceAndIsNoneWithoutABlock)
{
    TcellDataTable cells;
    EXPECT_EQ(cells.Span(), 0u);
    EXPECT_EQ(cells.CellRef(5), nullptr);
    cells.SetCell(0xFFFFFFFF, 7); // the last block of the address space
    ASSERT_NE(cells.CellRef(0xFFFFFFC0), nullptr);
    *cells.CellRef(0xFFFFFFFF) = 9;
    EXPECT_EQ(cells.GetCell(0xFFFFFFFF), 9u);
    EXPECT_FALSE(cells.IsUsed(0xFFFFFFC0)) << "in the block, never set";
    EXPECT_EQ(cells.Span(), 63u);
}

} // namespace
} // namespace qvx
