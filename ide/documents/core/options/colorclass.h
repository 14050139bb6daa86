// The editor's colour scheme: ten screen elements, each with a foreground and background colour
// and a style byte, the five built-in presets, and how the scheme is kept in the settings file
// (section "colors" for the colours, "FONT-" + element name for the styles).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/color.h"

namespace qvx {

class IniFile;

inline constexpr int kColorElementCount = 10;

// The elements by index; the names are what the element list shows and the keys are made of.
enum ColorElement : int {
    ceActiveLine = 0,
    ceFont = 1,
    ceSelection = 2,
    ceComments = 3,
    ceKeywords = 4,
    cePreprocessors = 5,
    ceStrings = 6,
    ceNumber = 7,
    ceSymbols = 8,
    ceBlockMatch = 9,
};

// "Active Line", "Font", ... "symbols", "Block Match"; "" outside 0..9.
std::string_view ColorElementName(int element);
// Only Comments to symbols carry a style of their own.
constexpr bool ElementHasStyle(int element)
{
    return element >= ceComments && element <= ceSymbols;
}

struct ColorPair {
    Color Foreground;
    Color Background;
    friend bool operator==(const ColorPair &, const ColorPair &) = default;
};

using ElementColors = std::array<ColorPair, kColorElementCount>;

struct TColorSpeedSettingDesc {
    const char *Name;
    ElementColors Colors;
};

// "Default", "Classic", "Twilight", "Ocean", "Visual Studio (TM)".
std::span<const TColorSpeedSettingDesc> ColorPresets();

// The section of the colour keys and the prefix of the style sections.
inline constexpr std::string_view kColorsSection = "colors";
inline constexpr std::string_view kStyleSectionPrefix = "FONT-";

class TColorClass {
public:
    TColorClass(); // preset 0, no styles

    // Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
    std::array<std::uint8_t, kColorElementCount> Styles{};
    ElementColors Colors;

    // The low 7 bits choose the preset; a number past the presets changes nothing. The styles
    // stay.
    void LoadPreset(int index);
    // "fg" or "bg" and the element name with blanks as "_": fgActive_Line, bgBlock_Match.
    static std::string ColorKey(int element, bool foreground);
    static std::string StyleSection(int element);

    // Each colour from "colors", defaulting to preset 0.
    void ReadColors(const IniFile &file);
    void WriteColors(IniFile &file) const;
    // The four style keys of each element's section, defaulting to the current bits.
    void ReadStyles(const IniFile &file);
    void WriteStyles(IniFile &file) const;
};

// An older program kept the font colour as [font] "color" and a few colours under other names
// in "colors": when [font] "color" is there, those move to their new keys (the elements whose
// old key held only one side get "none" on the other) and the old keys go.
void MoveOldColorKeys(IniFile &file);

} // namespace qvx
