// The rows of the fuse review: position, keyword and description of fuse entries 1-130.
#include "ide/build/core/fuserows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "printers.h"

#include "common/zk_chipr.h"
#include "testing/devdb/devdbbuilder.h"
#include "tests/common/zdwinc/projecttree.h"

namespace qvx {
namespace {

namespace db = devdb;

// Duplicate keywords, leading blanks and a line without a description.
const std::vector<std::string> kFuseLines = {
    "HS High speed oscillator",
    "MCLR Master clear pin used for reset",
    "MCLR Master clear pin used for I/O",
    "NOWDT    No watch dog timer",
    "PROTECT Code protected from reads",
    "WDT",
    "hs lower case is another keyword",
};

// The position is the word number, a dot and the lowest set bit of the mask. For 0x0600 bits 9 and
// 10 are set, so word 1 gives "1.09". The bit is padded to two digits, the word is not.
TEST(FusePosition, WordAndLowestBitInTwoDigits)
{
    const std::tuple<int, int, const char *> rows[] = {
        {1, 0x0020, "1.05"}, {2, 0x0100, "2.08"}, {1, 0x0003, "1.00"},
        {1, 0x0600, "1.09"}, {3, 0x8000, "3.15"}, {12, 0x0400, "12.10"},
    };
    for (const auto &[word, mask, position] : rows)
        EXPECT_EQ(FusePosition(std::uint8_t(word), std::uint16_t(mask)), position) << position;
}

class FuseRowsOfStandardDb : public test::ProjectTree {};

TEST_F(FuseRowsOfStandardDb, TwoWordPartSortedByKeywordWithoutReservedAndPast130)
{
    const std::optional<DeviceRecord> record = FindDevice("TESTFUSES6");
    ASSERT_TRUE(record);
    // Rows follow the keyword, not the position. Both MCLR rows get the first MCLR line, because
    // descriptions are looked up by keyword alone. FRC and LVP have no line and WDT has one
    // without text; all three are still listed with an empty description. HS does not match the
    // "hs" line.
    const std::vector<FuseRow> expected = {
        {"1.12", "FRC", ""}, // keyword text above 256
        {"1.00", "HS", "High speed oscillator"},
        {"2.02", "LVP", ""}, // entry 130 is the last one listed
        {"2.05", "MCLR", "Master clear pin used for reset"},
        {"2.06", "MCLR", "Master clear pin used for reset"},
        {"2.08", "NOWDT", "No watch dog timer"},
        {"1.07", "PROTECT", "Code protected from reads"},
        {"2.15", "WDT", ""},
    };
    EXPECT_EQ(FuseRows(*record, kFuseLines, GetHeaderString), expected);
}

TEST_F(FuseRowsOfStandardDb, Pic16f877aListsItsNineteenKeywords)
{
    const std::optional<DeviceRecord> record = FindDevice("PIC16F877A");
    ASSERT_TRUE(record);
    // Without description lines the rows are still all there, just with empty descriptions. The
    // count together with the first and last keyword checks the sorting and that nothing was
    // dropped.
    const std::vector<FuseRow> rows = FuseRows(*record, {}, GetHeaderString);
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows.front(), (FuseRow{"1.06", "BROWNOUT", ""}));
    EXPECT_EQ(rows.back(), (FuseRow{"1.00", "XT", ""}));
}

TEST(FuseRows, ReservedInAnyCaseIsSkippedAndHeaderTextsEndAtTheirNul)
{
    db::DeviceBuilder device("X", 1);
    // Entries 1 to 3 get bits 0, 1 and 2 and the header texts 1 to 3, which the lambda below
    // supplies in place of the database's.
    device.fuse(1, 0x0001, 0, 1, 1).fuse(2, 0x0002, 0, 2, 1).fuse(3, 0x0004, 0, 3, 1);
    DeviceRecord record;
    const std::string_view bytes = device.record().view();
    // The record is filled byte for byte from the builder, so this test needs no device database.
    // std::copy does not check the target's size: the built record must fit into record.bytes().
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
    const auto header = [](int number) -> std::string {
        switch (number) {
        case 1:
            return "Reserved";
        case 2:
            // The explicit length keeps the NUL in the string; built from the literal alone it
            // would end before it. If FuseRows() did not cut there, the keyword would not equal
            // "HS" and would find no description.
            return std::string("HS\0", 3);
        default:
            return "";
        }
    };
    const std::vector<FuseRow> rows = FuseRows(record, kFuseLines, header);
    // Text 1 is skipped as reserved despite its mixed case. The empty text 3 is kept and sorts
    // before "HS", so bit 2 comes ahead of bit 1.
    EXPECT_EQ(rows, (std::vector<FuseRow>{{"1.02", "", ""}, {"1.01", "HS", "High speed oscillator"}}));
}

} // namespace
} // namespace qvx
