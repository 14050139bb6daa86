// Fonts as values: size and height, and the style bits the settings store.
#include <gtest/gtest.h>

#include "ide/editor/core/textstyle.h"

namespace qvx::test {
namespace {

// Height is the negative of points * 96 / 72, rounded: 10 points give 13.33, so -13, and 12 give
// -16. Going back, 13 * 72 / 96 = 9.75 rounds to 10.
TEST(FontValue, SizeAndHeightAtNinetySixPixelsAnInch)
{
    FontValue font;
    EXPECT_EQ(font.Height, -11);
    EXPECT_EQ(font.Size(), 8);
    font.SetSize(10);
    EXPECT_EQ(font.Height, -13);
    EXPECT_EQ(font.Size(), 10);
    font.SetSize(12);
    EXPECT_EQ(font.Height, -16);
}

TEST(FontStyles, BitsAsStored)
{
    const FontStyles styles = FontStyle::Bold | FontStyle::StrikeOut;
    // Bold is 1 and StrikeOut 8. Taking Bold out and adding Underline, 4, gives 12 below.
    EXPECT_EQ(styles.bits(), 9);
    EXPECT_TRUE(styles.has(FontStyle::Bold));
    EXPECT_FALSE(styles.has(FontStyle::Italic));
    EXPECT_EQ(FontStyles::fromBits(0xF6).bits(), 6) << "only the four style bits";
    FontStyles edited = styles;
    edited.set(FontStyle::Bold, false);
    edited.set(FontStyle::Underline, true);
    EXPECT_EQ(edited.bits(), 12);
}

} // namespace
} // namespace qvx::test
