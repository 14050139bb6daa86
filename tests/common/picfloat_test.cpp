#include "common/picfloat.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct Conversion {
    double value;
    std::uint32_t pic; // bytes in address order: exponent, sign and high mantissa, middle, low
    const char *text;
};

TEST(PicFloat, RearrangesTheSingleAndWritesIt)
{
    const Conversion rows[] = {
        {1.0, 0x0000007F, "1.000000"},
        {-1.0, 0x0000807F, "-1.00000"},
        {0.5, 0x0000007E, ".5000000"}, // leading zeros go
        {-0.5, 0x0000807E, "-0.50000"},
        {0.0, 0x00000000, ".0000000"},
        {12.5, 0x00004882, "12.50000"},
        {100.0, 0x00004885, "100.0000"},
        {3.14159265358979, 0xDB0F4980, "3.141592"},    // 3.1415927 cut, not rounded
        {123456789.0, 0xA3796B99, "123456792.0"},      // cut only down to one decimal
        {0.001, 0x6F120375, ".0010000"},
    };
    for (const Conversion &row : rows) {
        EXPECT_EQ(IeeeToPicFloat(row.value), row.pic) << row.value;
        EXPECT_EQ(PicFloatToIeee(row.pic), static_cast<float>(row.value)) << row.value;
        EXPECT_EQ(PicFloatToText(row.pic), row.text) << row.value;
    }
}

TEST(PicFloat, SignComesFromBelowZero)
{
    // -0.0 is not below 0; a NaN is not either, whatever its own sign bit.
    EXPECT_EQ(IeeeToPicFloat(-0.0), 0u);
    EXPECT_EQ(IeeeToPicFloat(-std::numeric_limits<double>::quiet_NaN()) & 0x8000u, 0u);
}

TEST(PicFloat, OutOfSingleRangeRoundsLikeTheHardware)
{
    EXPECT_EQ(IeeeToPicFloat(1e300), 0x000000FFu);  // infinity
    EXPECT_EQ(IeeeToPicFloat(-1e300), 0x000080FFu);
    EXPECT_EQ(IeeeToPicFloat(std::numeric_limits<double>::infinity()), 0x000000FFu);
    const double justAboveMax = static_cast<double>(std::numeric_limits<float>::max()) * (1 + 1e-9);
    EXPECT_EQ(IeeeToPicFloat(justAboveMax), 0xFFFF7FFEu); // still the largest single
    EXPECT_EQ(IeeeToPicFloat(std::ldexp(1.0, 128) - std::ldexp(1.0, 103)), 0x000000FFu);
    EXPECT_EQ(IeeeToPicFloat(1e-50), 0u);
}

TEST(PicFloat, TextOfLargeValuesKeepsOneDecimal)
{
    const std::string text = PicFloatToText(0xFFFF7FFE);
    EXPECT_EQ(text, "340282346638528859811704183484516925440.0");
}

} // namespace
} // namespace qvx
