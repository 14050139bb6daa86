// The output writer: items, the wrap column that counts the CR LF of a line break, and a buffer
// that never receives more than its size.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "watch/core/outputwriter.h"

namespace qvx::watch {
namespace {

// A buffer with guard bytes behind it.
struct Buffer {
    std::array<char, 64> bytes;
    Buffer() { bytes.fill('#'); }
    // Reads up to the first zero. The fill supplies none, so this may be called only after the
    // writer has ended its text, and not after an output of size 0.
    std::string text() const { return bytes.data(); }
    // Pass the size given to the writer: from there to the end of the 64 bytes, the fill must
    // still be in place.
    bool untouchedFrom(std::size_t at) const
    {
        for (std::size_t i = at; i < bytes.size(); ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
};

TEST(OutputWriter, WrapsBeforeAnItemThatWouldPassTheColumn)
{
    Buffer buffer;
    OutputWriter out;
    out.SetOutputBuffer(buffer.bytes.data(), 40, false, 10);
    out.WriteOutputItem("abcdef");
    // 6 + 5 = 11 columns would pass 10, so the break goes in front of this item and the item stays
    // whole.
    out.WriteOutputItem("ghijk");
    EXPECT_EQ(buffer.text(), "abcdef\r\nghijk");
    // The line break counts two columns: 2 + 5.
    EXPECT_EQ(out.column(), 7u);
    EXPECT_FALSE(out.OutputTruncated());
}

TEST(OutputWriter, ItemLineBreakOnlyWhenAsked)
{
    Buffer with, without;
    OutputWriter out;
    out.SetOutputBuffer(with.bytes.data(), 40, true, 0);
    out.WriteOutputItem("a");
    out.ItemLineBreak();
    out.WriteOutputItem("b");
    out.ItemLineBreak();
    EXPECT_EQ(with.text(), "a\r\nb\r\n");
    out.SetOutputBuffer(without.bytes.data(), 40, false, 0);
    out.WriteOutputItem("a");
    // With the line break setting off this call writes nothing, and the two items join.
    out.ItemLineBreak();
    out.WriteOutputItem("b");
    EXPECT_EQ(without.text(), "ab");
}

// At most size - 1 characters and the zero; nothing at all with size 0.
struct Limit {
    const char *name;
    std::uint16_t size;
    std::vector<std::string> items;
    const char *text; // nullptr: the buffer stays untouched
    bool truncated;
};
class OutputLimits : public ::testing::TestWithParam<Limit> {};
TEST_P(OutputLimits, KeepToTheBuffer)
{
    const Limit &row = GetParam();
    Buffer buffer;
    OutputWriter out;
    out.SetOutputBuffer(buffer.bytes.data(), row.size, true, 0);
    for (const std::string &item : row.items)
        out.WriteOutputItem(item);
    // With size 0 not even the ending zero is written, so reading the text would run through the
    // fill and past the array; such rows rely on the guard check below.
    if (row.text) {
        EXPECT_EQ(buffer.text(), row.text);
    }
    EXPECT_EQ(out.OutputTruncated(), row.truncated);
    // For size 10 this covers bytes 10 to 63, for size 0 the whole buffer.
    EXPECT_TRUE(buffer.untouchedFrom(row.size));
}
// Size 10 leaves room for nine characters. 7 + 3 is one too many, so the second item is cut inside
// and its "9" is lost; 4 + 5 fits exactly and does not count as truncated. Size 0 has no room for
// the zero itself, which is why it reports truncation before any item is written.
INSTANTIATE_TEST_SUITE_P(
    Rows, OutputLimits,
    ::testing::Values(Limit{"TenHoldsNine", 10, {"0123456", "789"}, "012345678", true},
                      Limit{"NineFitTen", 10, {"0123", "45678"}, "012345678", false},
                      Limit{"OneHoldsTheZero", 1, {}, "", false},
                      Limit{"OneDropsAnyCharacter", 1, {"x"}, "", true},
                      Limit{"ZeroWritesNothing", 0, {"abc", "\r\n"}, nullptr, true},
                      Limit{"ZeroIsTruncatedAtOnce", 0, {}, nullptr, true}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(OutputWriter, EachOutputStartsAfresh)
{
    Buffer buffer;
    OutputWriter out;
    out.SetOutputBuffer(buffer.bytes.data(), 3, false, 0);
    out.WriteOutputItem("abcdef");
    ASSERT_TRUE(out.OutputTruncated());
    // Setting a buffer clears the truncation left by the three-byte output and writes the ending
    // zero at once, so the old "ab" is gone before any new item arrives.
    out.SetOutputBuffer(buffer.bytes.data(), 20, false, 0);
    EXPECT_FALSE(out.OutputTruncated());
    EXPECT_EQ(buffer.text(), "");
}

struct EvaluateSetup {
    std::uint32_t flags;
    bool lineBreak;
    std::uint8_t wrap;
};
class EvaluateOutput : public ::testing::TestWithParam<EvaluateSetup> {};
TEST_P(EvaluateOutput, FollowsTheFlags)
{
    const OutputSetup setup = evaluateOutput(GetParam().flags);
    EXPECT_EQ(setup.lineBreakAfterItem, GetParam().lineBreak);
    EXPECT_EQ(setup.wrapColumn, GetParam().wrap);
}
// The rows show two independent switches: 0x100 turns on the break after each item, and 0x200
// makes the low byte the wrap column. So 0x228 wraps at 0x28, 40 columns, while 0x028 lacks the
// switch and gives 0.
INSTANTIATE_TEST_SUITE_P(Flags, EvaluateOutput,
                         ::testing::Values(EvaluateSetup{0, false, 0},
                                           EvaluateSetup{0x100, true, 0},
                                           EvaluateSetup{0x228, false, 0x28},
                                           EvaluateSetup{0x328, true, 0x28},
                                           EvaluateSetup{0x028, false, 0}));

} // namespace
} // namespace qvx::watch
