// Reading HEX text into cells by family layout, the grid's rows, and writing edited cells back:
// a byte goes to the same cell and lane both ways, whatever address its record starts at.
#include "ide/documents/core/hex/hexmemory.h"

#include "common/hexline.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// The three layouts stand above the tables that copy them, since objects at namespace scope in one
// file are initialized in the order of their definitions.
const TMemoryLayout kZke = MemoryLayoutForCompiler(1); // 14-bit words, halved addresses
const TMemoryLayout kZki = MemoryLayoutForCompiler(3); // PIC18: byte addresses, step 2
const TMemoryLayout kZko = MemoryLayoutForCompiler(6); // 24-bit: 4 bytes per instruction

// Builds one record as text: byte count, address with the high byte first, type, data and
// checksum. For address 0x0010 and data 12 34 56 78 the bytes add up to 0x128, so the checksum is
// D8 and the line is :0400100012345678D8.
std::string record(std::uint16_t address, std::uint8_t type, const std::vector<int> &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = ":";
    unsigned sum = 0;
    // Every byte written also enters the sum, so the checksum has to be put last.
    const auto put = [&](unsigned byte) {
        line += kDigits[byte >> 4 & 0xF];
        line += kDigits[byte & 0xF];
        sum += byte;
    };
    put(static_cast<unsigned>(bytes.size()));
    put(address >> 8);
    put(address & 0xFF);
    put(type);
    for (const int byte : bytes)
        put(static_cast<unsigned>(byte));
    // The outer remainder is for a sum that is already a multiple of 0x100: its checksum is 0, not
    // 0x100.
    put((0x100 - sum % 0x100) % 0x100);
    return line;
}

// Ends each record with LF and adds the end-of-file record, so callers list only what comes before
// it.
std::string lines(const std::vector<std::string> &records)
{
    std::string text;
    for (const std::string &line : records)
        text += line + "\n";
    return text + ":00000001FF\n";
}

TEST(MemoryLayout, EachCompilerIdHasItsFamilyLayout)
{
    // Whatever the family, BytesPerRow / CellSize is 8, which gives the grid eight cells in a row.
    const struct {
        int id;
        std::uint32_t step, cellSize, bytesPerRow;
        bool halve;
    } kRows[] = {
        {0, 1, 2, 16, true},  {1, 1, 2, 16, true},  {2, 2, 4, 32, true}, {3, 2, 2, 16, false},
        {4, 2, 2, 16, false}, {5, 2, 4, 32, true},  {6, 2, 4, 32, true}, {7, 2, 4, 32, true},
    };
    for (const auto &row : kRows) {
        const TMemoryLayout layout = MemoryLayoutForCompiler(row.id);
        EXPECT_EQ(layout.AddressStep, row.step) << row.id;
        EXPECT_EQ(layout.CellSize, row.cellSize) << row.id;
        EXPECT_EQ(layout.BytesPerRow, row.bytesPerRow) << row.id;
        EXPECT_EQ(layout.HalveAddresses, row.halve) << row.id;
        EXPECT_TRUE(layout.SwapBytes) << row.id;
    }
}

// One text with the cells it must fill. The same rows serve loading, saving without edits and
// saving with edits, so a new row is checked in all three ways.
struct Placement {
    const char *name;
    TMemoryLayout layout;
    std::string text;
    std::vector<std::pair<CellAddress, std::uint32_t>> used; // every used cell, in order
};

// The expected cells follow from the byte address: the cell is address / CellSize * AddressStep,
// the lane is address % CellSize, and lane 0 is the lowest byte. Under kZke byte 0x11 is lane 1 of
// cell 8, so AA gives 0xAA00. Under kZko byte 6 is lane 2 of cell 2, so 02 gives 0x00020000, and
// byte 8 starts cell 4. A lane that no record gives stays 0.
std::vector<Placement> placements()
{
    return {
        {"ZkeWordsAtHalfTheByteAddress", kZke, lines({record(0x0010, 0, {0x12, 0x34, 0x56, 0x78})}),
         {{8, 0x3412}, {9, 0x7856}}},
        {"ZkeConfigurationWordAtAnOddWord", kZke, lines({":02400E00723FFF"}), {{0x2007, 0x3F72}}},
        {"ZkeRecordAtAnOddByteAddress", kZke, lines({record(0x0011, 0, {0xAA, 0xBB, 0xCC})}),
         {{8, 0xAA00}, {9, 0xCCBB}}},
        {"ZkiByteAddressesStepTwo", kZki, lines({record(0x0010, 0, {0x12, 0x34, 0x56, 0x78})}),
         {{0x10, 0x3412}, {0x12, 0x7856}}},
        {"ZkiRecordAtAnOddByteAddressStaysOnEvenCells", kZki,
         lines({record(0x0001, 0, {0x11, 0x22, 0x33})}), {{0, 0x1100}, {2, 0x3322}}},
        {"ZkoInstructionOfFourBytes", kZko, lines({record(0x0000, 0, {0x00, 0x01, 0x02, 0x00})}),
         {{0, 0x00020100}}},
        {"ZkoRecordInsideAnInstruction", kZko, lines({record(0x0006, 0, {0x02, 0x00, 0x44})}),
         {{2, 0x00020000}, {4, 0x44}}},
        {"ExtendedLinearAddress", kZki,
         lines({record(0, 4, {0x00, 0x30}), record(0x0001, 0, {0x27, 0x0F})}),
         {{0x300000, 0x2700}, {0x300002, 0x0F}}},
        {"OtherRecordTypesAndLinesPassedOver", kZke,
         lines({"; comment", record(0, 2, {0x10, 0x00}), record(0, 5, {0, 0, 0, 1}),
                ":0000", record(0x0002, 0, {0x01, 0x02})}),
         {{1, 0x0201}}},
        {"ShortRecordGivesTheBytesItHolds", kZke, lines({":040000001234"}), {{0, 0x3412}}},
        {"NonHexDigitEndsTheData", kZke, lines({":04000000AABBxD11"}), {{0, 0xBBAA}}},
        {"ExtendedRecordWithOneByteIsPassedOver", kZki,
         lines({":0100000430CF", record(0x0002, 0, {0x01, 0x02})}), {{2, 0x0201}}},
        {"CrLfAndCrLineEnds", kZke,
         record(0, 0, {1, 2}) + "\r\n" + record(2, 0, {3, 4}) + "\r" + record(4, 0, {5, 6}),
         {{0, 0x0201}, {1, 0x0403}, {2, 0x0605}}},
    };
}

class HexPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(HexPlacement, BytesReachTheirCellsAndLanes)
{
    const Placement &row = GetParam();
    const TcellDataTable cells = LoadHex(row.text, row.layout, {});
    std::vector<std::pair<CellAddress, std::uint32_t>> used;
    // The blocks come in ascending address order, so the collected cells are sorted and the used
    // list of each row has to be written in that order too.
    for (const auto &[first, block] : cells.Blocks()) {
        for (CellAddress i = 0; i < TcellBlock::kCells; ++i) {
            if (block.Cells[i].Used)
                used.emplace_back(first + i, block.Cells[i].Value);
        }
    }
    EXPECT_EQ(used, row.used);
}

// The same table is passed as edited and as loaded, so no cell differs and no record may be
// rebuilt. That must hold for comments, damaged records and mixed line ends as well.
TEST_P(HexPlacement, SavingWithoutEditsGivesTheSameText)
{
    const Placement &row = GetParam();
    const TcellDataTable cells = LoadHex(row.text, row.layout, {});
    EXPECT_EQ(RewriteHex(row.text, cells, cells, row.layout, {}), row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, HexPlacement, ::testing::ValuesIn(placements()),
                         [](const auto &info) { return std::string(info.param.name); });

// The bytes of the whole records of a text by absolute byte address, read by the shared line
// reader; damaged records are left out.
std::map<std::uint64_t, std::uint8_t> byteImage(const std::string &text)
{
    std::map<std::uint64_t, std::uint8_t> image;
    // Stays in force for all records that follow, until the next extended address record replaces
    // it.
    std::uint64_t extended = 0;
    ForEachHexLine(text, [&](const HexLine &line) {
        // The two data bytes are the upper 16 bits of the address: 00 30 gives 0x300000. The
        // record then leaves at the type check below, as it holds no data for the image.
        if (line.type == kHexLinearAddressRecord && line.data.size() == 2)
            extended = std::uint64_t{static_cast<unsigned>(line.data[0] << 8 | line.data[1])} << 16;
        if (line.type != kHexDataRecord)
            return;
        // A later record replaces the byte of an earlier one, as it does in the cells.
        for (std::size_t k = 0; k < line.data.size(); ++k)
            image[extended + line.address + k] = line.data[k];
    });
    return image;
}

// Splits at LF only, so a CR would stay at the end of its line; a final LF adds no empty line.
std::vector<std::string> textLines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Every line of after that differs from its line in before is a record whose checksum holds.
bool changedChecksumsHold(const std::string &before, const std::string &after)
{
    const auto oldLines = textLines(before);
    const auto newLines = textLines(after);
    // A save may alter lines but not add or remove them; the loop below also relies on equal
    // counts for its index.
    if (oldLines.size() != newLines.size())
        return false;
    for (std::size_t i = 0; i < newLines.size(); ++i) {
        const std::string &line = newLines[i];
        if (line == oldLines[i])
            continue;
        // The shortest record is a colon and five bytes: count, two for the address, type and
        // checksum, 11 characters in all. Whole digit pairs after the colon make every valid
        // length odd.
        if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0)
            return false;
        unsigned sum = 0;
        for (std::size_t at = 1; at + 1 < line.size(); at += 2)
            sum += static_cast<unsigned>(std::stoul(line.substr(at, 2), nullptr, 16));
        // The checksum is part of the sum, so an intact record adds up to a multiple of 0x100.
        if (sum % 0x100 != 0)
            return false;
    }
    return true;
}

// Every used cell edited and saved: each byte of the file now holds its lane of the edited cell
// of its byte address, so loading and saving agree on every lane.
TEST(HexRewrite, EveryByteTakesItsLaneOfTheEditedCell)
{
    for (const Placement &row : placements()) {
        if (std::string(row.name) == "CrLfAndCrLineEnds")
            continue; // the shared line reader knows LF ends only
        TcellDataTable cells = LoadHex(row.text, row.layout, {});
        // The copy has to be taken before the edits, since saving finds the changed cells by
        // comparing the two tables.
        const TcellDataTable loaded = cells;
        // The four bytes of this value all differ, so a byte written to the wrong lane shows.
        // Adding 0x11111111 changes every lane for the next cell, which shows a byte taken from
        // the wrong cell.
        std::uint32_t next = 0x8C7B6A59;
        for (const auto &[address, value] : row.used) {
            *cells.CellRef(address) = next;
            next += 0x11111111;
        }
        const std::string saved = RewriteHex(row.text, cells, loaded, row.layout, {});
        EXPECT_TRUE(changedChecksumsHold(row.text, saved)) << row.name << "\n" << saved;
        const auto before = byteImage(row.text);
        const auto after = byteImage(saved);
        // Equal sizes, together with the lookup of each address below, prove that both images
        // cover exactly the same bytes.
        ASSERT_EQ(after.size(), before.size()) << row.name;
        for (const auto &[byteAddress, byte] : after) {
            ASSERT_TRUE(before.contains(byteAddress)) << row.name;
            // The expected place is worked out here from the byte address alone: under kZko byte 6
            // is in cell 6 / 4 * 2 = 2, lane 2, so the shift is 16.
            const std::uint64_t cell = byteAddress / row.layout.CellSize * row.layout.AddressStep;
            const unsigned lane = byteAddress % row.layout.CellSize;
            EXPECT_EQ(byte, static_cast<std::uint8_t>(cells.GetCell(cell) >> (8 * lane)))
                << row.name << " byte " << byteAddress;
        }
    }
}

TEST(HexRewrite, OnlyTheChangedRecordIsRebuiltEverythingElseStaysByteForByte)
{
    const std::string text = ":020000040000FA\r\n"
                             ":0400000005ef00f018\r\n" // lower case: kept unless changed
                             ":080008001000120E206E000032\r\n"
                             ":04000000AABB\r\n" // damaged: kept even when its cells change
                             "garbage line\r\n"
                             ":00000001FF";
    TcellDataTable cells = LoadHex(text, kZki, {});
    const TcellDataTable loaded = cells;
    // Bytes 0x0A and 0x0B are the third and fourth data bytes of the record at 8, 12 and 0E with
    // the low one first. The edit turns 12 into AB, which adds 0x99 to the sum and moves the
    // checksum from 32 to 99.
    ASSERT_EQ(cells.GetCell(0x0A), 0x0E12u);
    *cells.CellRef(0x0A) = 0x0EAB;
    *cells.CellRef(0x00) = 0x1234; // the damaged record's cell
    const std::string saved = RewriteHex(text, cells, loaded, kZki, {});
    // Two records cover cell 0. The whole one is rebuilt in upper case throughout, so f0 becomes
    // F0 although its cell did not change; the damaged one keeps AABB.
    EXPECT_EQ(saved, ":020000040000FA\r\n"
                     ":04000000341200F0C6\r\n"
                     ":080008001000AB0E206E000099\r\n"
                     ":04000000AABB\r\n"
                     "garbage line\r\n"
                     ":00000001FF");
}

// Two records that disagree about a byte: the later one shows, both stay as they were until the
// cell is edited, and then both take the edit.
TEST(HexRewrite, RecordsThatDisagreeStayUntilTheirCellIsEdited)
{
    // The second record repeats bytes 2 and 3, which are cell 1 under kZke: the first says 0x0403,
    // the second 0x0605.
    const std::string text = lines({record(0x0000, 0, {1, 2, 3, 4}), record(0x0002, 0, {5, 6})});
    TcellDataTable cells = LoadHex(text, kZke, {});
    const TcellDataTable loaded = cells;
    EXPECT_EQ(cells.GetCell(1), 0x0605u);
    EXPECT_EQ(RewriteHex(text, cells, loaded, kZke, {}), text);
    *cells.CellRef(0) = 0x0B0A; // another cell: the disagreement stays
    // The first record is rebuilt for cell 0, yet its bytes 3 and 4 must come from its own text.
    // Filling them from cell 1 would write 5 and 6 and silently settle the disagreement.
    EXPECT_EQ(RewriteHex(text, cells, loaded, kZke, {}),
              lines({record(0x0000, 0, {0x0A, 0x0B, 3, 4}), record(0x0002, 0, {5, 6})}));
    *cells.CellRef(1) = 0x0D0C;
    // Now cell 1 differs from the loaded table, so both records that hold it take 0C 0D.
    EXPECT_EQ(RewriteHex(text, cells, loaded, kZke, {}),
              lines({record(0x0000, 0, {0x0A, 0x0B, 0x0C, 0x0D}),
                     record(0x0002, 0, {0x0C, 0x0D})}));
}

TEST(HexRewrite, CellsOutsideTheRangeAreNeitherReadNorWritten)
{
    const std::string text = lines({record(0x0000, 0, {1, 2, 3, 4, 5, 6})});
    // The range is in cell addresses with both ends included: {1, 1} is the single word at bytes 2
    // and 3.
    TcellDataTable cells = LoadHex(text, kZke, {1, 1});
    const TcellDataTable loaded = cells;
    EXPECT_FALSE(cells.IsUsed(0));
    EXPECT_EQ(cells.GetCell(1), 0x0403u);
    EXPECT_FALSE(cells.IsUsed(2));
    *cells.CellRef(1) = 0xBBAA;
    cells.SetCell(2, 0xEEEE); // outside the range: not written
    EXPECT_EQ(RewriteHex(text, cells, loaded, kZke, {1, 1}),
              lines({record(0x0000, 0, {1, 2, 0xAA, 0xBB, 5, 6})}));
}

// A text and the address of the first cell of each row the grid must show, in ascending order.
struct RowCase {
    const char *name;
    TMemoryLayout layout;
    std::string text;
    std::vector<std::uint64_t> rowAddresses;
};

class MemoryRowMap : public ::testing::TestWithParam<RowCase> {};

TEST_P(MemoryRowMap, KeepsExactlyTheRowsWithAUsedCell)
{
    const RowCase &row = GetParam();
    const TMemoryRows rows(LoadHex(row.text, row.layout, {}), row.layout, 0);
    std::vector<std::uint64_t> addresses;
    for (std::size_t i = 0; i < rows.Count(); ++i)
        addresses.push_back(rows.RowAddress(i));
    EXPECT_EQ(addresses, row.rowAddresses);
}

// A row spans eight cells, so its address is a multiple of 8 under kZke and of 0x10 under the
// other two. Byte 0x007C is word 0x3E, which falls in row 0x0038; the block's rows between that
// and row 0 have no data and are left out. Under kZko byte 0x0040 is cell 0x40 / 4 * 2 = 0x20,
// itself the start of a row.
const RowCase kRowCases[] = {
    {"ZkeWordEightInTheSecondRow", kZke, lines({record(0x0010, 0, {0x12, 0x34, 0x56, 0x78})}),
     {0x0008}},
    {"DataAt0000And4000MakeTwoGroups", kZke,
     lines({record(0x0000, 0, {1, 2, 3, 4}), record(0x0010, 0, {5, 6}),
            record(0x4000, 0, {7, 8})}),
     {0x0000, 0x0008, 0x2000}},
    {"DataFarAboveTheBaseIsShown", kZke, lines({record(0x8000, 0, {1, 2})}), {0x4000}},
    {"RowsOfABlockWithoutDataLeftOut", kZke,
     lines({record(0x0000, 0, {1, 2}), record(0x007C, 0, {3, 4})}), {0x0000, 0x0038}},
    {"ZkiRowsOfSixteenBytes", kZki, lines({record(0x0012, 0, {1, 2})}), {0x0010}},
    {"ZkoRowsOfEightInstructions", kZko, lines({record(0x0040, 0, {1, 2, 3, 0})}), {0x0020}},
    {"ConfigurationAboveTheExtendedAddress", kZki,
     lines({record(0x0000, 0, {1, 2}), record(0, 4, {0x00, 0x30}), record(0x0001, 0, {0x27})}),
     {0x0000, 0x300000}},
    {"Empty", kZke, lines({}), {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, MemoryRowMap, ::testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Column headings count in address steps, so eight columns end at 07 under kZke and at 0E under
// the other two. An address has at least four digits and grows when needed; a value has two digits
// for each byte of the cell, and 0x1F5 in a one-byte cell keeps only F5.
TEST(MemoryTexts, HeadingsAddressesAndValues)
{
    EXPECT_EQ(MemoryHeadings(kZke), (std::vector<std::string>{"Address", "00", "01", "02", "03",
                                                               "04", "05", "06", "07"}));
    EXPECT_EQ(MemoryHeadings(kZki), (std::vector<std::string>{"Address", "00", "02", "04", "06",
                                                               "08", "0A", "0C", "0E"}));
    EXPECT_EQ(MemoryHeadings(kZko).size(), 9u);
    EXPECT_EQ(MemoryHeadings(kZko).back(), "0E");
    EXPECT_EQ(MemoryAddressText(0x8), "0008");
    EXPECT_EQ(MemoryAddressText(0x300000), "300000");
    EXPECT_EQ(MemoryValueText(0x3412, 2), "3412");
    EXPECT_EQ(MemoryValueText(0x00020100, 4), "00020100");
    EXPECT_EQ(MemoryValueText(0x1F5, 1), "F5");
}

TEST(CellInput, HexDigitsOfTheCellWithinTheLimit)
{
    // Input is hex in either case, with blanks around it allowed. A number too large for the cell
    // is refused, not cut: 100 fails for one byte and 13F72 for two. A four-byte cell takes at
    // most 7FFFFFFF.
    const struct {
        const char *text;
        std::uint32_t cellSize;
        bool taken;
        std::uint32_t value;
    } kInputs[] = {
        {"3F72", 2, true, 0x3F72},      {"3f72", 2, true, 0x3F72},   {" 7 ", 2, true, 7},
        {"FFFF", 2, true, 0xFFFF},      {"13F72", 2, false, 0},      {"", 2, false, 0},
        {"G1", 2, false, 0},            {"-1", 2, false, 0},         {"FF", 1, true, 0xFF},
        {"100", 1, false, 0},           {"7FFFFFFF", 4, true, 0x7FFFFFFF},
        {"80000000", 4, false, 0},      {"00020100", 4, true, 0x00020100},
    };
    for (const auto &input : kInputs) {
        std::uint32_t value = 0;
        EXPECT_EQ(ParseCellInput(input.text, CellInputFor(input.cellSize), value), input.taken)
            << input.text;
        // For refused input only the result is checked; what value holds then is left open.
        if (input.taken) {
            EXPECT_EQ(value, input.value) << input.text;
        }
    }
}

} // namespace
} // namespace qvx
