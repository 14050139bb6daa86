// The device-name combo's drawing rule: the family colour by the name, the part number's
// digits bold black.
#include "ide/build/core/devicenameattributes.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// The size 9 set here reaches the drawn characters, but "Sans" does not: PicLineAttributes() uses
// the font name it is given.
const FamilyStyles kStyles = DefaultFamilyStyles("Sans", 9);
const Color kGreen = Color::fromBgr(0x008000);
// fromBgr() takes blue in the high byte, so 0xFF0000 is blue, not red.
const Color kBlue = Color::fromBgr(0xFF0000);

// The characters drawn bold, as a text with '.' for the others.
std::string boldPattern(const std::vector<TlineAttrib> &attributes)
{
    std::string pattern;
    for (const TlineAttrib &attribute : attributes)
        pattern += attribute.bold ? 'B' : '.';
    return pattern;
}

TEST(DeviceNameAttributes, FamilyByTheFirstFamilyTextFoundInTableOrder)
{
    // Family 4 is the result when no family text matches, as for SX28AC, DSPIC30F4013 and the
    // empty name. The text may stand anywhere and in either case: "DSPIC16X" contains PIC16 and
    // gives 2.
    const std::pair<const char *, int> rows[] = {
        {"PIC12F629", 0}, {"pic14000", 1},  {"PIC16F877A", 2}, {"PIC18F4520", 3},
        {"SX28AC", 4},    {"DSPIC30F4013", 4}, {"", 4},
        {"PIC18PIC12", 0}, // table order, not position in the name
        {"DSPIC16X", 2},
    };
    for (const auto &[name, family] : rows)
        EXPECT_EQ(DeviceFamilyIndex(name), family) << name;
}

TEST(DeviceNameAttributes, PartNumberDigitsAreBoldBlack)
{
    const auto pic16 = PicLineAttributes("PIC16F877A", kStyles, "Mono", kPicHighLightColor);
    // The six characters from "PIC" on, here "PIC16F", keep the family look; digits after them are
    // bold and the closing "A" is not. In "dspic30f4013" "PIC" stands at index 2, so bold starts
    // at index 8.
    EXPECT_EQ(boldPattern(pic16), "......BBB.");
    for (std::size_t n = 0; n < pic16.size(); ++n) {
        EXPECT_EQ(pic16[n].color, pic16[n].bold ? colors::black : kGreen) << n;
        // Selecting a line changes its background but not its text colour; the yellow
        // selectedColor of the styles is not used here.
        EXPECT_EQ(pic16[n].selectedColor, pic16[n].color) << n;
        EXPECT_EQ(pic16[n].selectedBackground, kPicHighLightColor) << n;
        EXPECT_EQ(pic16[n].background, colors::white) << n;
        EXPECT_EQ(pic16[n].fontName, "Mono") << n;
        EXPECT_EQ(pic16[n].fontSize, 9) << n;
    }

    const auto pic18 = PicLineAttributes("PIC18F4520", kStyles, "Mono", kPicHighLightColor);
    EXPECT_EQ(boldPattern(pic18), "......BBBB");
    EXPECT_EQ(pic18[5].color, kBlue) << "PIC18F keeps the family colour";

    // The offset counts from where "PIC" stands, in any case.
    EXPECT_EQ(boldPattern(PicLineAttributes("dspic30f4013", kStyles, "Mono", colors::red)),
              "........BBBB");
}

// The digits of "SX28AC" stay plain because there is no "PIC" to count from. The result has one
// entry per character, so an empty name gives an empty list.
TEST(DeviceNameAttributes, NameWithoutPicIsAllFamilyBlackAndNeverBold)
{
    const auto sx = PicLineAttributes("SX28AC", kStyles, "Mono", kPicHighLightColor);
    ASSERT_EQ(sx.size(), 6u);
    EXPECT_EQ(boldPattern(sx), "......");
    for (const TlineAttrib &attribute : sx)
        EXPECT_EQ(attribute.color, colors::black);
    EXPECT_TRUE(PicLineAttributes("", kStyles, "Mono", kPicHighLightColor).empty());
}

TEST(DeviceNameAttributes, DefaultStylesFollowTheFamilyTable)
{
    // Indexed by family number, in the order DeviceFamilyIndex() returns. The loop runs to
    // kDeviceFamilies, so a new family needs an entry here too.
    const Color text[] = {Color::fromBgr(0xFF00FF), Color::fromBgr(0x808080), kGreen, kBlue,
                          colors::black};
    for (int family = 0; family < kDeviceFamilies; ++family) {
        EXPECT_EQ(kStyles[family].color, text[family]) << family;
        EXPECT_EQ(kStyles[family].selectedColor, colors::yellow) << family;
        EXPECT_EQ(kStyles[family].selectedBackground, Color::system(SystemColor::Highlight));
    }
}

} // namespace
} // namespace qvx
