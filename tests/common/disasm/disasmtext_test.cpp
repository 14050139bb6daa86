// The shared text conventions of the decoders.
#include "common/disasm/disasmtext.h"

#include <gtest/gtest.h>

namespace qvx::disasm {
namespace {

// Pins the text rules the decoders share by chaining appends on a LineText and comparing the
// finished line, including what happens when it is full.
TEST(LineText, HexWithoutLeadingZerosKeepsAZeroBeforeALetter)
{
    // A zero stays in front when the first remaining digit is a letter: 00A0 gives 0A0, but 0010
    // gives 10.
    const std::pair<std::uint32_t, const char *> cases[] = {
        {0x0005, "5"},   {0x00A0, "0A0"}, {0x0000, "0"},     {0x0010, "10"},
        {0x0ABC, "0ABC"}, {0x1234, "1234"}, {0x000F, "0F"}, {0x12345, "12345"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(LineText().hexNoLeadingZeros(value).view(), expected) << value;
}

TEST(LineText, HexHasAtLeastTheGivenDigitsInUpperCase)
{
    EXPECT_EQ(LineText().hex(0xab, 2).view(), "AB");
    EXPECT_EQ(LineText().hex(0x5, 3).view(), "005");
    EXPECT_EQ(LineText().hex(0x1FFFFE, 4).view(), "1FFFFE");
    EXPECT_EQ(LineText().hex(0xFFFFFFFF, 1).view(), "FFFFFFFF");
}

TEST(LineText, WRegistersAndPadding)
{
    // Padding counts from the line's start, and text already that long gets no blank.
    EXPECT_EQ(LineText().wRegister(0).text(",").wRegister(15).view(), "W0,W15");
    EXPECT_EQ(LineText().text("BRA").padTo(9).text("x").view(), "BRA      x");
    EXPECT_EQ(LineText().text("DECFSZ").padTo(6).view(), "DECFSZ");
}

TEST(LineText, AppendsPastTheCapacityAreDropped)
{
    // Offers 1000 characters; the size stops at the capacity, and later padding and hex leave it
    // there.
    LineText line;
    for (int i = 0; i < 100; ++i)
        line.text("0123456789");
    EXPECT_EQ(line.size(), LineText::kCapacity);
    line.padTo(1000).hex(0x1234, 8);
    EXPECT_EQ(line.size(), LineText::kCapacity);
}

} // namespace
} // namespace qvx::disasm
