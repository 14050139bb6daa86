// File to C: the four readers (binary, Intel HEX as objcopy writes it, integers, floats), the
// 32-bit range check, and the "#ROM" and "const" writers of each size.
#include "ide/build/core/filetoc.h"

#include "common/picfloat.h"
#include "datafiles.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using Values = std::vector<std::uint32_t>;

// The 20 bytes behind the golden output.
std::string twentyBytes()
{
    std::string bytes;
    // 37 is odd, so the twenty values are all distinct and a swapped or shifted byte shows up.
    // They begin 0x05, 0x2A, 0x4F, 0x74, and the mask first wraps at i = 7, where 264 becomes
    // 0x08.
    for (int i = 0; i < 20; ++i)
        bytes += static_cast<char>((i * 37 + 5) & 0xFF);
    return bytes;
}

// Each test works on files in the scratch directory, because objcopy reads and writes real files
// while the readers take their contents as strings.
class FileToCFiles : public test::ScratchTest {
protected:
    std::string path(const std::string &name) const { return (scratch / name).string(); }
    // objcopy's HEX of the twenty bytes placed at offset.
    std::string twentyBytesAsHex(unsigned offset) const
    {
        test::writeFile(scratch / "twenty.bin", twentyBytes());
        // The offset goes into the name in decimal, so 0xFFC gives "twenty4092.hex" and calls with
        // different offsets keep separate HEX files, though they rewrite the same binary.
        const std::string hex = path("twenty" + std::to_string(offset) + ".hex");
        // A failed ASSERT inside this helper returns from the helper alone; the read below still
        // runs.
        test::binaryToHex(path("twenty.bin"), hex, offset);
        return test::readFile(hex);
    }
};

TEST_F(FileToCFiles, BinaryAndItsObjcopyHexGiveTheGoldenTable)
{
    const std::string golden = test::readFile(test::dataFixture("twenty-bytes-const-int8.golden"));
    const auto fromBinary =
        ReadFileToCValues(twentyBytes(), FileToCInput::Binary, FileToCSize::Int8, 1);
    // Offset 0 puts byte i at address i, so the HEX route has no leading gap and must give the
    // same table as the binary one.
    const auto fromHex =
        ReadFileToCValues(twentyBytesAsHex(0), FileToCInput::Hex, FileToCSize::Int8, 1);
    ASSERT_TRUE(fromBinary && fromHex);
    EXPECT_EQ(FileToCText(*fromBinary, FileToCOutput::Const, FileToCSize::Int8), golden);
    EXPECT_EQ(FileToCText(*fromHex, FileToCOutput::Const, FileToCSize::Int8), golden);
}

TEST_F(FileToCFiles, HexBytesPastTheLimitAreDropped)
{
    // Placed at 0xFFC, only the first four bytes lie at or below 4095; objcopy also writes a
    // start-address record, whose bytes are no memory.
    const Values straddling = ReadHexValues(twentyBytesAsHex(0xFFC), FileToCSize::Int8);
    // 0xFFC is 4092: that many zeros fill the gap below the data, and the four bytes that fit
    // bring the table to 4096 values.
    ASSERT_EQ(straddling.size(), 4096u);
    // A start-address record carries address 0 in its own address field, so a reader that took it
    // for data would overwrite these first entries.
    EXPECT_EQ((Values(straddling.begin(), straddling.begin() + 4)), (Values{0, 0, 0, 0}))
        << "the start address taken as data";
    EXPECT_EQ((Values(straddling.end() - 4, straddling.end())), (Values{0x05, 0x2A, 0x4F, 0x74}));
    // Above 64K objcopy moves the lines with a segment record: nothing is left.
    EXPECT_EQ(ReadHexValues(twentyBytesAsHex(0x10000), FileToCSize::Int8), Values{});
    // 0x2000 is 8192, past the limit without any segment record. Dropped bytes must not leave a
    // zero-filled table behind either.
    EXPECT_EQ(ReadHexValues(twentyBytesAsHex(0x2000), FileToCSize::Int16), Values{});
}

struct HexRead {
    const char *name;
    const char *hex;
    FileToCSize size;
    Values expected;
};
// The length of each expected table follows from the highest address kept. In GapsStayZero the
// byte at address 6 is the low half of the fourth int16, hence three zeros before 0x00AA. In
// LinearAddressRecordMovesLines the second data byte moves to 0x10001, past the limit, so 0xBB
// must not replace the 0xAA at address 1.
const HexRead kHexReads[] = {
    {"BytesMakeLittleEndianValues", ":0400000001020304F2\n", FileToCSize::Int16,
     {0x0201, 0x0403}},
    {"LowerCaseDigits", ":04000000aabbccddee\n", FileToCSize::Int32, {0xDDCCBBAA}},
    {"GapsStayZero", ":01000600AA4F\n", FileToCSize::Int16, {0, 0, 0, 0x00AA}},
    {"LinearAddressRecordMovesLines",
     ":020000040000FA\n:01000100AA54\n:020000040001F9\n:01000100BB43\n", FileToCSize::Int8,
     {0, 0xAA}},
    {"EndRecordAddsNothing", ":01000000AA55\n:00000001FF\n", FileToCSize::Int8, {0xAA}},
    // A line cut short must not read its neighbours' or nobody's bytes.
    {"ShortLineSkipped", ":04000000AABB\n:01000100CC32\n", FileToCSize::Int8, {0, 0xCC}},
    {"LineWithoutColonGivesNoData", "X01000000AA55\n", FileToCSize::Int8, {}},
};
class ReadsHexValues : public ::testing::TestWithParam<HexRead> {};
TEST_P(ReadsHexValues, AtTheirAddresses)
{
    EXPECT_EQ(ReadHexValues(GetParam().hex, GetParam().size), GetParam().expected);
}
// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, ReadsHexValues, ::testing::ValuesIn(kHexReads),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FileToCReaders, BinaryGroupsAndTheTableLimit)
{
    EXPECT_EQ(ReadBinaryValues(std::string("\x01\x02\x03\x04\x05", 5), FileToCSize::Int16),
              (Values{0x0201, 0x0403, 0x0005}))
        << "a short last group is a value too";
    // Float size only groups four bytes, low byte first; the bits are taken as they stand, with no
    // conversion to the PIC format.
    EXPECT_EQ(ReadBinaryValues(std::string("\x01\x02\x03\x84", 4), FileToCSize::Float),
              (Values{0x84030201}));
    // All three readers cut a longer input at 4180 values and report no error.
    EXPECT_EQ(ReadBinaryValues(std::string(5000, '\x11'), FileToCSize::Int8).size(), 4180u);
    std::string numbers;
    for (int i = 0; i < 5000; ++i)
        numbers += "1 ";
    EXPECT_EQ(ReadFloatValues(numbers, 1).size(), 4180u);
    EXPECT_EQ(ReadIntegerValues(numbers, 1)->size(), 4180u);
}

struct TextRead {
    const char *name;
    FileToCInput format;
    const char *text;
    double scale;
    Values expected;
};
// Scaling 3 and 5 by 0.5 gives 1.5 and 2.5, which must become 2 and 3: halves round up, not to the
// even neighbour. The minus sign is dropped for floats too, so "-1.5" scaled by 2 is 3.0.
const TextRead kTextReads[] = {
    {"MinusOnlySeparates", FileToCInput::Integers, "-7", 1, {7}},
    {"AnythingButDigitsSeparates", FileToCInput::Integers, "1,22;333 x4\n5.6", 1,
     {1, 22, 333, 4, 5, 6}},
    {"ScaledAndRounded", FileToCInput::Integers, "3 5", 0.5, {2, 3}},
    {"NegativeScaleKeepsTwosComplement", FileToCInput::Integers, "7", -1, {0xFFFFFFF9}},
    {"LargestUnsigned", FileToCInput::Integers, "4294967295", 1, {0xFFFFFFFF}},
    {"Floats", FileToCInput::Floats, "2.5 0.5", 1,
     {IeeeToPicFloat(2.5), IeeeToPicFloat(0.5)}},
    {"FloatsScaled", FileToCInput::Floats, "-1.5", 2, {IeeeToPicFloat(1.5 * 2)}},
    // A run of digits and points that is not one number holds several.
    {"TwoPointsMakeTwoNumbers", FileToCInput::Floats, "1.2.3", 1,
     {IeeeToPicFloat(1.2), IeeeToPicFloat(0.3)}},
    {"PointEndingASentence", FileToCInput::Floats, "is 2.5.", 1, {IeeeToPicFloat(2.5)}},
    {"LonePointIsNoNumber", FileToCInput::Floats, ". .. .5", 1, {IeeeToPicFloat(0.5)}},
};
class ReadsTextValues : public ::testing::TestWithParam<TextRead> {};
TEST_P(ReadsTextValues, OneValuePerNumber)
{
    // Int8 is passed for every row, yet 333 and 0xFFFFFFFF are expected back whole: the size does
    // not narrow numbers read from text.
    const auto values = ReadFileToCValues(GetParam().text, GetParam().format, FileToCSize::Int8,
                                          GetParam().scale);
    ASSERT_TRUE(values) << values.error().text();
    EXPECT_EQ(*values, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, ReadsTextValues, ::testing::ValuesIn(kTextReads),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FileToCReaders, IntegersOutsideThirtyTwoBitsAreRefusedByName)
{
    // The first row is 2^32, one past the largest value, and a good number before it does not save
    // the read. Scaling takes 3000000000 to 6000000000, above the range, and to -3000000000, below
    // the smallest signed 32-bit value. Four hundred nines exceed even a double, and must still be
    // refused, not wrapped.
    const struct {
        std::string text;
        double scale;
        const char *named;
    } outside[] = {
        {"1 4294967296 2", 1, "4294967296"},
        {"3000000000", 2, "3000000000 scaled by 2"},
        {"3000000000", -1, "3000000000 scaled by -1"},
        {std::string(400, '9'), 1, "999999"},
    };
    for (const auto &row : outside) {
        const auto values = ReadIntegerValues(row.text, row.scale);
        ASSERT_FALSE(values) << row.text;
        // Only the offending number, with its scale where that matters, has to appear in the
        // message; the wording around it is free.
        EXPECT_NE(values.error().text().find(row.named), std::string::npos)
            << values.error().text();
    }
}

struct Written {
    const char *name;
    FileToCOutput format;
    FileToCSize size;
    Values values;
    const char *expected;
};
// Hex widths are minimums: 0x1ABCD in an int16 table keeps its fifth digit. Four-byte values go to
// "#ROM" as two words, low one first, so 0x12345678 becomes 0x5678,0x1234, and 1.0, whose PIC form
// is 0x0000007F, becomes 0x007F,0x0000. The "const" form turns float bits back into decimal text.
// An empty table still gets its indented line.
const Written kWritten[] = {
    {"RomInt8", FileToCOutput::Rom, FileToCSize::Int8, {0x1, 0xAB},
     "#ROM int8 0x1000={\n      0x01,0xAB\n};\n"},
    {"RomInt16", FileToCOutput::Rom, FileToCSize::Int16, {0x1, 0x1ABCD},
     "#ROM 0x1000={\n      0x0001,0x1ABCD\n};\n"},
    {"RomInt32LowThenHigh", FileToCOutput::Rom, FileToCSize::Int32, {0x12345678, 0xA},
     "#ROM 0x1000={\n      0x5678,0x1234,0x000A,0x0000\n};\n"},
    {"RomFloatAsInt32", FileToCOutput::Rom, FileToCSize::Float, {IeeeToPicFloat(1.0)},
     "#ROM 0x1000={\n      0x007F,0x0000\n};\n"},
    {"ConstInt32", FileToCOutput::Const, FileToCSize::Int32, {0xBEEF},
     "const int32 table[1] = {\n      0x0000BEEF\n};\n"},
    {"ConstFloat", FileToCOutput::Const, FileToCSize::Float,
     {IeeeToPicFloat(2.5), IeeeToPicFloat(0.5)},
     "const float table[2] = {\n      2.500000,.5000000\n};\n"},
    {"ConstInt16Empty", FileToCOutput::Const, FileToCSize::Int16, {},
     "const int16 table[0] = {\n      \n};\n"},
};
class WritesC : public ::testing::TestWithParam<Written> {};
TEST_P(WritesC, HeaderValuesAndClose)
{
    EXPECT_EQ(FileToCText(GetParam().values, GetParam().format, GetParam().size),
              GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, WritesC, ::testing::ValuesIn(kWritten),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FileToCWriter, SixteenValuesALine)
{
    // Exactly sixteen values is the edge case: the line break follows the sixteenth at once,
    // leaving an indented empty line before the closing brace, and the last value takes no comma.
    const Values sixteen(16, 0);
    const std::string zeros = "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,"
                              "0x00,0x00,0x00,0x00";
    EXPECT_EQ(FileToCText(sixteen, FileToCOutput::Rom, FileToCSize::Int8),
              "#ROM int8 0x1000={\n      " + zeros + "\n      \n};\n");
}

} // namespace
} // namespace qvx
