// The one Intel HEX record reader under the policies of its three users: checksum skipped, read
// or tested, and the driver's 24-bit words.
#include "common/hexrecord.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// With the checksum skipped, reading ends right after the data, and what follows the last data
// byte is not looked at.
constexpr HexRecordPolicy kSkipped{.checksum = HexChecksum::Skipped};
constexpr HexRecordPolicy kRead{.checksum = HexChecksum::Read};
constexpr HexRecordPolicy kTested{.checksum = HexChecksum::Tested};
// Data comes in groups of four bytes, and the fourth of each is dropped before the sum is taken.
constexpr HexRecordPolicy kWords{.checksum = HexChecksum::Tested, .threeByteWords = true};

struct RecordRow {
    const char *name;
    const char *text; // read from after its first character
    HexRecordPolicy policy;
    HexRecordFault fault;
    // True once the four header bytes are read, so it stays true when the data or the checksum
    // fails later.
    bool header;
    std::vector<std::uint8_t> data;
    // Index into text, its first character included: just past the last pair read, or at the start
    // of the pair that could not be read. In ":0207FE0070A4E" the lone E stands at 13, so end is
    // 13.
    std::size_t end;
};

// The sum of the first row is 02+07+FE+00+70+A4 = 21B, and its low byte 1B negated gives E5. In
// the word rows 08+10+1+2+3+4+5+6 = 2D gives D3, while 7E would fit only if the dropped 55 were
// counted.
const RecordRow kRows[] = {
    {"WholeAndTested", ":0207fE0070a4e5\r\n", kTested, HexRecordFault::None, true, {0x70, 0xA4}, 15},
    {"SkippedStopsAtTheData", ":0207FE0070A4", kSkipped, HexRecordFault::None, true, {0x70, 0xA4}, 13},
    {"SkippedNeverTestsTheSum", ":0207FE0070A400", kSkipped, HexRecordFault::None, true, {0x70, 0xA4}, 13},
    {"ReadTakesAWrongSum", ":0207FE0070A400", kRead, HexRecordFault::None, true, {0x70, 0xA4}, 15},
    {"TestedFailsAWrongSum", ":0207FE0070A400", kTested, HexRecordFault::BadChecksum, true, {0x70, 0xA4}, 15},
    {"ReadNeedsTheSum", ":0207FE0070A4\n", kRead, HexRecordFault::NotHexDigit, true, {0x70, 0xA4}, 13},
    {"TextEndsInTheSum", ":0207FE0070A4E", kTested, HexRecordFault::TextEnds, true, {0x70, 0xA4}, 13},
    {"DataKeptUpToTheFault", ":0307FE0070X455", kRead, HexRecordFault::NotHexDigit, true, {0x70}, 11},
    {"TextEndsInTheHeader", ":0207FE", kTested, HexRecordFault::TextEnds, false, {}, 7},
    {"BlankInTheHeader", ":02 7FE0070A455", kTested, HexRecordFault::NotHexDigit, false, {}, 3},
    {"EmptyText", ":", kSkipped, HexRecordFault::TextEnds, false, {}, 1},
    // 24-bit words: three of each four bytes kept, and only those summed.
    {"WordsKeepThreeOfFour", ":080010000102030004050600D3", kWords, HexRecordFault::None, true,
     {1, 2, 3, 4, 5, 6}, 27},
    {"WordsDroppedByteIsNotSummed", ":0800100001020355040506007E", kWords,
     HexRecordFault::BadChecksum, true, {1, 2, 3, 4, 5, 6}, 27},
    {"WordsCountNotAGroup", ":03000000010203F7", kWords, HexRecordFault::PartialWords, true, {}, 9},
    {"WordsOnlyInDataRecords", ":0400000500001234B1", kWords, HexRecordFault::None, true,
     {0, 0, 0x12, 0x34}, 19},
};

class ReadHexRecordRows : public ::testing::TestWithParam<RecordRow> {};

TEST_P(ReadHexRecordRows, FieldsFaultAndEnd)
{
    const RecordRow &row = GetParam();
    const HexRecord record = ReadHexRecord(row.text, 1, row.policy);
    EXPECT_EQ(record.fault, row.fault);
    EXPECT_EQ(record.header, row.header);
    EXPECT_EQ(record.data, row.data);
    EXPECT_EQ(record.end, row.end);
}

// GoogleTest makes test names from these, so row names must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, ReadHexRecordRows, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ReadHexRecord, ReadsFromTheGivenPlaceAndGivesTheFields)
{
    // The first colon is at 4, so reading starts at 5; 14 digits bring page.end to 19, the next
    // colon.
    const std::string text = "junk:020000040001F9:00000001FF";
    const HexRecord page = ReadHexRecord(text, 5, kTested);
    EXPECT_EQ(page.fault, HexRecordFault::None);
    EXPECT_EQ(page.count, 2);
    EXPECT_EQ(page.address, 0);
    EXPECT_EQ(page.type, kHexLinearAddressRecord);
    EXPECT_EQ(page.checksum, 0xF9);
    // Asserted, because the second read starts one past this place and would prove nothing if no
    // colon stood here.
    ASSERT_EQ(text[page.end], ':');
    const HexRecord end = ReadHexRecord(text, page.end + 1, kTested);
    EXPECT_EQ(end.fault, HexRecordFault::None);
    EXPECT_EQ(end.type, kHexEndOfFileRecord);
    EXPECT_EQ(end.end, text.size());
}

TEST(HexRecordChecksum, IsTheTwosComplementOfTheSum)
{
    const std::uint8_t data[] = {0x70, 0xA4};
    // The address counts as its two bytes, 07 and FE.
    EXPECT_EQ(HexRecordChecksum(2, 0x07FE, 0, data), 0xE5);
    EXPECT_EQ(HexRecordChecksum(0, 0, 1, {}), 0xFF);
    EXPECT_EQ(HexRecordChecksum(0, 0, 0, {}), 0x00) << "a sum of 0 gives 0, not 0x100";
}

} // namespace
} // namespace qvx
