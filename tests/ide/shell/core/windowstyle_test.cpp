/*
 * Checks which window style a numeric code selects, which style has fixed handle colours, and how
 * a gradient is split into bands of colour between two ends.
 */
#include "ide/shell/core/windowstyle.h"

#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct StyleRow {
    int code;
    const char *name;
};
// The codes have gaps: 10 has a style of its own, while 8, -1 and 99 fall back to Whidbey, the
// style of code 7.
const StyleRow kStyleRows[] = {
    {0, "Office 2003 Blue"},  {1, "Office 2003 Silver"},   {2, "Office 2003 Olive"},
    {3, "Office 2003 Classic"}, {4, "Office 2007 Luna"},   {5, "Office 2007 Obsidian"},
    {6, "Windows XP"},        {7, "Whidbey"},              {10, "Office XP"},
    {8, "Whidbey"},           {-1, "Whidbey"},             {99, "Whidbey"},
};

TEST(WindowStyle, EachCodeChoosesItsStyleAndAnUnknownOneTheLast)
{
    for (const StyleRow &row : kStyleRows)
        EXPECT_EQ(std::string(WindowStyleFor(row.code).Name), row.name) << row.code;
}

TEST(WindowStyle, OnlyLunaHasTheFixedHandleColours)
{
    for (const WindowStyle &style : WindowStyles()) {
        if (style.Code == 4) {
            EXPECT_EQ(style.HandleLight.bgr(), 16641761u);
            EXPECT_EQ(style.HandleDark.bgr(), 14190928u);
        } else {
            EXPECT_TRUE(style.HandleLight.isNone()) << style.Name;
        }
    }
}

TEST(WindowStyle, GradientBandsRunEvenlyFromFirstToLast)
{
    // Red falls by 180, green rises by 255 and blue stays, so each direction is covered. Over 29
    // gaps these are steps of about 6 and 9, large enough for the strict comparisons to hold after
    // rounding.
    const Color first = Color::fromRgb(200, 0, 90);
    const Color last = Color::fromRgb(20, 255, 90);
    const auto bands = GradientBands(first, last, kDockGradientBands);
    ASSERT_EQ(bands.size(), 30u);
    EXPECT_EQ(bands.front(), first);
    EXPECT_EQ(bands.back(), last);
    for (std::size_t i = 1; i < bands.size(); ++i) {
        EXPECT_LT(bands[i].red(), bands[i - 1].red()) << i;
        EXPECT_GT(bands[i].green(), bands[i - 1].green()) << i;
        EXPECT_EQ(bands[i].blue(), 90) << i;
    }
    // One band leaves no gap to divide by, so the result is the first colour alone.
    EXPECT_EQ(GradientBands(first, last, 1), std::vector<Color>{first});
    EXPECT_TRUE(GradientBands(first, last, 0).empty());
}

} // namespace
} // namespace qvx
