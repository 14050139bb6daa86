// How the device-name combo draws a name: each character with its own font, colours and style.
// The family part of a name takes the family's colour and the digits of the part number are
// bold black, so that long lists of similar names stay readable.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace qvx {

// A family's style: the attributes of its characters but the bold flag.
struct FamilyStyle {
    std::string fontName;
    Color color;
    int fontSize = 0;
    Color background;
    Color selectedBackground;
    Color selectedColor;
    friend bool operator==(const FamilyStyle &, const FamilyStyle &) = default;
};

// The drawing attributes of one character.
struct TlineAttrib : FamilyStyle {
    bool bold = false;
    friend bool operator==(const TlineAttrib &, const TlineAttrib &) = default;
};

inline constexpr int kDeviceFamilies = 5;
using FamilyStyles = std::array<FamilyStyle, kDeviceFamilies>;

// The combo's default selected-item background.
inline constexpr Color kPicHighLightColor = Color::fromBgr(0xF0FBFF);

// 0-3 for the first of "PIC12", "PIC14", "PIC16", "PIC18" found in the upper-cased name, in
// that order; 4 for any other name.
int DeviceFamilyIndex(std::string_view name);

// The five styles in the control's font: white background, the system highlight as selected
// background, yellow selected text, and magenta, grey, green, blue and black text.
FamilyStyles DefaultFamilyStyles(const std::string &fontName, int fontSize);

// One element per character of text: the family's colour, size and background; digits from
// the sixth character after the start of "PIC" on (when the name holds "PIC") bold black. The
// selected background is highlight, the selected text colour the character's own.
std::vector<TlineAttrib> PicLineAttributes(std::string_view text, const FamilyStyles &styles,
                                           const std::string &fontName, Color highlight);

} // namespace qvx
