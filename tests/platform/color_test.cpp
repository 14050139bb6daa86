// Colours as stored: blue in the high byte, "none", and symbolic system colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/color.h"

namespace qvx {
namespace {

// Each row gives one colour in three forms that must agree: the constant, the stored number and
// the three channels.
struct NamedColor {
    const char *name;
    Color color;
    std::uint32_t stored; // the value the settings and the tables hold
    std::uint8_t red, green, blue;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of NamedColor.
void PrintTo(const NamedColor &row, std::ostream *out)
{
    *out << row.name;
}

// $800000 is navy, not maroon: the high byte of the three is blue.
const NamedColor kNamed[] = {
    {"Navy", colors::navy, 0x800000, 0, 0, 0x80},
    {"Lime", colors::lime, 0x00FF00, 0, 0xFF, 0},
    {"Fuchsia", colors::fuchsia, 0xFF00FF, 0xFF, 0, 0xFF},
    {"Silver", colors::silver, 0xC0C0C0, 0xC0, 0xC0, 0xC0},
    {"Maroon", colors::maroon, 0x000080, 0x80, 0, 0},
    {"Red", colors::red, 0x0000FF, 0xFF, 0, 0},
    {"Blue", colors::blue, 0xFF0000, 0, 0, 0xFF},
};

class StoredColor : public ::testing::TestWithParam<NamedColor> {};

TEST_P(StoredColor, KeepsBlueInTheHighByte)
{
    const NamedColor &row = GetParam();
    EXPECT_EQ(row.color.bgr(), row.stored);
    // The way back from the stored number must give an equal colour, otherwise a value read from
    // settings would compare unequal to its constant.
    EXPECT_EQ(Color::fromBgr(row.stored), row.color);
    EXPECT_EQ(row.color.red(), row.red);
    EXPECT_EQ(row.color.green(), row.green);
    EXPECT_EQ(row.color.blue(), row.blue);
    // For Navy, fromRgb(0, 0, 0x80) has to put 0x80 into bits 16 to 23, giving 0x800000.
    EXPECT_EQ(Color::fromRgb(row.red, row.green, row.blue), row.color);
    EXPECT_FALSE(row.color.isNone());
    EXPECT_FALSE(row.color.isSystem());
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredColor, ::testing::ValuesIn(kNamed),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(StoredColor, NoneIsItsOwnValue)
{
    EXPECT_EQ(Color::none().bgr(), 0x1FFFFFFFu);
    // The top bit of 0x1FFFFFFF is clear, so "none" must not count as a system colour either.
    EXPECT_TRUE(Color::fromBgr(0x1FFFFFFF).isNone());
    EXPECT_FALSE(Color::none().isSystem());
    EXPECT_FALSE(colors::white.isNone());
}

TEST(StoredColor, SystemColoursStaySymbolic)
{
    const Color face = Color::system(SystemColor::ButtonFace);
    EXPECT_TRUE(face.isSystem());
    EXPECT_EQ(face.systemColor(), SystemColor::ButtonFace);
    // -16777201 is 0xFF00000F as a signed 32-bit number: 0xFF in the top byte and the index 15 in
    // the lowest.
    EXPECT_EQ(static_cast<std::int32_t>(face.bgr()), -16777201) << "as settings files store it";
    // Here the top byte is 0x80 instead of 0xFF, yet it must still be read as symbolic, with index
    // 0x18, which is 24.
    const Color older = Color::fromBgr(0x80000018);
    EXPECT_TRUE(older.isSystem());
    EXPECT_EQ(older.systemColor(), SystemColor::InfoBackground);
}

} // namespace
} // namespace qvx
