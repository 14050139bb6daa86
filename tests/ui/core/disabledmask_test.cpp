#include "ui/core/disabledmask.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct Pixel {
    const char *name;
    std::uint8_t red, green, blue;
    bool dark;
};

void PrintTo(const Pixel &row, std::ostream *out)
{
    *out << row.name;
}

const Pixel kPixels[] = {
    {"Black", 0, 0, 0, true},
    {"White", 255, 255, 255, false},
    {"PureRed", 255, 0, 0, true},
    {"PureGreen", 0, 255, 0, true},
    {"PureBlue", 0, 0, 255, true},
    {"MixedLight", 200, 200, 50, false},
    {"Yellow", 255, 255, 0, false},
    {"BrightWithTheLeastOther", 128, 1, 0, false},
    {"MidGrey", 127, 127, 127, true},
    {"DarkColour", 100, 20, 90, true},
};

class PixelShade : public ::testing::TestWithParam<Pixel> {};

TEST_P(PixelShade, FollowsTheChannelRule)
{
    const Pixel &row = GetParam();
    EXPECT_EQ(isDarkPixel(row.red, row.green, row.blue), row.dark);
}

INSTANTIATE_TEST_SUITE_P(Rows, PixelShade, ::testing::ValuesIn(kPixels),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EmbossDisabled, ShadowInPlaceOverHighlightMovedRightAndDown)
{
    constexpr std::uint32_t W = 0xffffff, K = 0x000000;
    const Emboss N = Emboss::None, S = Emboss::Shadow, H = Emboss::Highlight;
    // 3 x 3, dark in the middle and in the bottom right corner. The picture is one column and
    // one row larger: the middle's highlight lands on the corner, where the corner's shadow
    // covers it; the corner's own highlight shows past the image's edges.
    const std::vector<std::uint32_t> pixels{W, W, W, W, K, W, W, W, K};
    EXPECT_EQ(embossDisabled(pixels, 3, 3), (std::vector<Emboss>{N, N, N, N, //
                                                                 N, S, N, N, //
                                                                 N, N, S, N, //
                                                                 N, N, N, H}));

    const std::vector<std::uint32_t> single{K, W, W, W};
    EXPECT_EQ(embossDisabled(single, 2, 2), (std::vector<Emboss>{S, N, N, N, H, N, N, N, N}));
    const std::vector<std::uint32_t> column{K, K};
    EXPECT_EQ(embossDisabled(column, 1, 2), (std::vector<Emboss>{S, N, S, H, N, H}));
}

TEST(EmbossDisabled, TooFewPixelsGiveNothing)
{
    const std::vector<std::uint32_t> pixels(5);
    EXPECT_TRUE(embossDisabled(pixels, 3, 2).empty());
    EXPECT_TRUE(embossDisabled(pixels, 0, 2).empty());
    EXPECT_TRUE(embossDisabled(pixels, -1, -1).empty());
}

} // namespace
} // namespace qvx
