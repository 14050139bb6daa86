/*
 * Builds the per-character drawing attributes of a device name. The family index found in the text
 * picks one of the styles, which is copied to every character before the part-number digits are
 * overridden.
 */
#include "ide/build/core/devicenameattributes.h"

#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kFamilyTexts[] = {"PIC12", "PIC14", "PIC16", "PIC18"};
// Indexed by DeviceFamilyIndex, so the order must follow kFamilyTexts, with the last entry for
// other names. Blue is the high byte: 0xFF0000 is blue.
constexpr Color kFamilyColors[kDeviceFamilies] = {
    Color::fromBgr(0xFF00FF), Color::fromBgr(0x808080), Color::fromBgr(0x008000),
    Color::fromBgr(0xFF0000), Color::fromBgr(0x000000)};
// The part number starts this many characters after the "P" of "PIC".
constexpr std::size_t kPartNumberOffset = 6;

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

int DeviceFamilyIndex(std::string_view name)
{
    const std::string upper = asciiUpperCased(name);
    // The table's order decides, not the place in the name: "PIC18 PIC12" gives 0.
    for (int family = 0; family < 4; ++family) {
        if (upper.find(kFamilyTexts[family]) != std::string::npos)
            return family;
    }
    return 4;
}

FamilyStyles DefaultFamilyStyles(const std::string &fontName, int fontSize)
{
    FamilyStyles styles;
    for (int family = 0; family < kDeviceFamilies; ++family) {
        styles[family] = {fontName,         kFamilyColors[family],
                          fontSize,         colors::white,
                          Color::system(SystemColor::Highlight), colors::yellow};
    }
    return styles;
}

std::vector<TlineAttrib> PicLineAttributes(std::string_view text, const FamilyStyles &styles,
                                           const std::string &fontName, Color highlight)
{
    const FamilyStyle &family = styles[DeviceFamilyIndex(text)];
    const std::size_t pic = asciiUpperCased(text).find("PIC");
    TlineAttrib plain{family, false};
    plain.fontName = fontName;
    plain.selectedBackground = highlight;
    // Selected text keeps its own colour, so the style's selectedColor has no effect here.
    plain.selectedColor = plain.color;
    std::vector<TlineAttrib> attributes(text.size(), plain);
    for (std::size_t n = 0; n < text.size(); ++n) {
        // The npos test must come first, since npos + 6 would wrap to 5. In "PIC16F877" the offset
        // skips "PIC16F", so 16 stays plain and 877 turns bold.
        if (pic == std::string::npos || n < pic + kPartNumberOffset || !isDigit(text[n]))
            continue;
        TlineAttrib &digit = attributes[n];
        digit.bold = true;
        digit.color = colors::black;
        digit.selectedColor = colors::black;
    }
    return attributes;
}

} // namespace qvx
