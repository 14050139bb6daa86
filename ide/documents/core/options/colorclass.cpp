/*
 * Supplies the element names and built-in presets of the editor's colour scheme and moves a scheme
 * between memory and the settings file. The element index ties the parts together: names, presets,
 * Colors and Styles share one order, and the file's keys are built from the names. Colours missing
 * from the file fall back to preset 0, while missing style keys leave the bits already held.
 * MoveOldColorKeys has to run before ReadColors if the moved colours are to be seen.
 */
#include "ide/documents/core/options/colorclass.h"

#include <algorithm>

#include "platform/inifile.h"

namespace qvx {

namespace {

// These texts are part of the stored keys, such as "fgNumber" and "FONT-Number", so a changed
// spelling would no longer find the settings saved under the old one. The order must match
// ColorElement.
constexpr std::string_view kElementNames[kColorElementCount] = {
    "Active Line", "Font", "Selection", "Comments", "Keywords",
    "Preprocessors", "Strings", "Number", "symbols", "Block Match",
};

// The hex digits run blue, green, red: c(0x0000FF) is red and c(0xFF0000) is blue.
constexpr Color c(std::uint32_t bgr)
{
    return Color::fromBgr(bgr);
}
constexpr Color kNone = Color::none();

// Foreground/background per element, in element order.
const TColorSpeedSettingDesc kPresets[] = {
    {"Default",
     {{{c(0x000000), c(0xD5FFFC)}, {c(0x000000), c(0xFFFFFF)}, {c(0xFFFFFF), c(0x800000)},
       {c(0x808080), kNone}, {c(0xFF0000), kNone}, {c(0x0000FF), c(0xFFFFFF)},
       {c(0x800080), kNone}, {c(0x008000), kNone}, {c(0x808080), c(0xFFFFFF)},
       {c(0x00FF00), c(0xFFFF00)}}}},
    {"Classic",
     {{{c(0x000000), c(0xC0C0C0)}, {c(0x00FFFF), c(0x800000)}, {c(0x800000), c(0xC0C0C0)},
       {c(0xC0C0C0), kNone}, {c(0xFFFFFF), kNone}, {c(0x00FF00), kNone},
       {c(0x000000), kNone}, {c(0x0000FF), c(0x800000)}, {c(0x808080), c(0x800000)},
       {c(0x00FF00), c(0xFFFF00)}}}},
    {"Twilight",
     {{{c(0x000000), c(0xC0C0C0)}, {c(0xFFFFFF), c(0x000000)}, {c(0x800000), c(0xC0C0C0)},
       {c(0xC0C0C0), kNone}, {c(0xFFFF00), kNone}, {c(0x00FFFF), kNone},
       {c(0x000000), c(0x00FF00)}, {c(0x0000FF), c(0x000000)}, {c(0x808080), c(0x000000)},
       {c(0x00FF00), c(0xFFFF00)}}}},
    {"Ocean",
     {{{c(0x000000), c(0xC0C0C0)}, {c(0xFF0000), c(0xFFFF00)}, {c(0xFFFF00), c(0xFF0000)},
       {c(0x808000), kNone}, {c(0x000000), kNone}, {c(0x008000), kNone},
       {c(0xFFFF00), c(0x800080)}, {c(0x0000FF), c(0xFFFF00)}, {c(0x808080), c(0xFFFF00)},
       {c(0x00FF00), c(0xFFFF00)}}}},
    {"Visual Studio (TM)",
     {{{c(0x000000), c(0xC0C0C0)}, {c(0x000000), c(0xFFFFFF)}, {c(0xFFFFFF), c(0x000000)},
       {c(0x008000), kNone}, {c(0xFF0000), kNone}, {c(0xFF0000), kNone},
       {kNone, c(0x00FF00)}, {c(0x0000FF), c(0xFFFFFF)}, {c(0x808080), c(0xFFFFFF)},
       {c(0x00FF00), c(0xFFFF00)}}}},
};

// The style bits and the key each is stored under.
struct StyleKey {
    // The same bits go to FontStyles::fromBits when the options are applied, so the numbering here
    // must agree with it.
    std::uint8_t bit;
    const char *key;
};
constexpr StyleKey kStyleKeys[] = {
    {1, "EditOptionsBOLD"},
    {2, "EditOptionsItalic"},
    {4, "EditOptionsUnderLine"},
    {8, "EditOptionsStrikeout"},
};

std::int32_t stored(Color color)
{
    // The file holds signed integers, so a value with its top bit set is written as a negative
    // number; the cast in readColor brings back the same colour.
    return static_cast<std::int32_t>(color.bgr());
}

Color readColor(const IniFile &file, const std::string &key, Color defaultColor)
{
    return Color::fromBgr(
        static_cast<std::uint32_t>(file.ReadInteger(kColorsSection, key, stored(defaultColor))));
}

} // namespace

std::string_view ColorElementName(int element)
{
    // ColorKey and StyleSection build on this name, so for an index out of range they give just
    // "fg", "bg" or the bare prefix.
    if (element < 0 || element >= kColorElementCount)
        return {};
    return kElementNames[element];
}

std::span<const TColorSpeedSettingDesc> ColorPresets()
{
    return kPresets;
}

TColorClass::TColorClass() : Colors(kPresets[0].Colors) {}

void TColorClass::LoadPreset(int index)
{
    // 130 is 0x82 and so chooses preset 2. -1 becomes 127, which is past the presets and changes
    // nothing.
    const auto preset = static_cast<std::size_t>(index & 0x7F);
    if (preset < std::size(kPresets))
        Colors = kPresets[preset].Colors;
}

std::string TColorClass::ColorKey(int element, bool foreground)
{
    std::string name(ColorElementName(element));
    std::replace(name.begin(), name.end(), ' ', '_');
    return (foreground ? "fg" : "bg") + name;
}

std::string TColorClass::StyleSection(int element)
{
    // Unlike in ColorKey, the blank stays: "FONT-Block Match".
    return std::string(kStyleSectionPrefix) + std::string(ColorElementName(element));
}

void TColorClass::ReadColors(const IniFile &file)
{
    for (int element = 0; element < kColorElementCount; ++element) {
        // The default is preset 0 and not the colour now held, so a key missing from the file
        // resets that colour instead of keeping it.
        const ColorPair &preset = kPresets[0].Colors[element];
        ColorPair &pair = Colors[element];
        pair.Foreground = readColor(file, ColorKey(element, true), preset.Foreground);
        pair.Background = readColor(file, ColorKey(element, false), preset.Background);
    }
}

void TColorClass::WriteColors(IniFile &file) const
{
    for (int element = 0; element < kColorElementCount; ++element) {
        const ColorPair &pair = Colors[element];
        file.WriteInteger(kColorsSection, ColorKey(element, true), stored(pair.Foreground));
        file.WriteInteger(kColorsSection, ColorKey(element, false), stored(pair.Background));
    }
}

void TColorClass::ReadStyles(const IniFile &file)
{
    for (int element = 0; element < kColorElementCount; ++element) {
        const std::string section = StyleSection(element);
        std::uint8_t &style = Styles[element];
        for (const StyleKey &key : kStyleKeys) {
            const bool on = file.ReadBool(section, key.key, (style & key.bit) != 0);
            // Sets or clears just this bit: a style of 5 with bold read as false becomes 4, and
            // underline stays. A missing key reads as the current bit and changes nothing.
            style = on ? std::uint8_t(style | key.bit) : std::uint8_t(style & ~key.bit);
        }
    }
}

void TColorClass::WriteStyles(IniFile &file) const
{
    // Writes a section for every element, also for those where ElementHasStyle is false.
    for (int element = 0; element < kColorElementCount; ++element) {
        const std::string section = StyleSection(element);
        for (const StyleKey &key : kStyleKeys)
            file.WriteBool(section, key.key, (Styles[element] & key.bit) != 0);
    }
}

void MoveOldColorKeys(IniFile &file)
{
    // This key marks settings in the old form. It is deleted by the first move below, so a second
    // call returns here and cannot overwrite newer colours.
    if (!file.ValueExists("font", "color"))
        return;
    // The stored texts move as they stand, so nothing is lost to a parse.
    const auto move = [&file](std::string_view fromSection, std::string_view fromKey,
                              int element, bool foreground) {
        // The new key is written before the old one is deleted, as the text is read from the old
        // one.
        file.WriteString(kColorsSection, TColorClass::ColorKey(element, foreground),
                         file.ReadString(fromSection, fromKey, ""));
        file.DeleteKey(fromSection, fromKey);
    };
    const auto none = [&file](int element, bool foreground) {
        file.WriteInteger(kColorsSection, TColorClass::ColorKey(element, foreground),
                          stored(Color::none()));
    };
    move("font", "color", ceFont, true);

    struct OldKey {
        const char *key;
        int element;
        bool foreground;    // the side the old key held
        bool otherSideNone; // the other side becomes none
    };
    const OldKey oldKeys[] = {
        {"background", ceFont, false, false},
        {"selection", ceSelection, false, true},
        {"comments", ceComments, true, true},
        {"keywords", ceKeywords, true, true},
        {"preproc", cePreprocessors, true, true},
        {"bracematch", ceBlockMatch, false, true},
    };
    for (const OldKey &old : oldKeys) {
        // A missing old key leaves both sides of its element unwritten, so the other side is not
        // set to none either.
        if (!file.ValueExists(kColorsSection, old.key))
            continue;
        // "keywords", for instance, becomes fgKeywords and bgKeywords is set to none, while
        // "selection" becomes bgSelection with fgSelection none. "background" sets no other side,
        // because fgFont has just come from the font colour.
        move(kColorsSection, old.key, old.element, old.foreground);
        if (old.otherSideNone)
            none(old.element, !old.foreground);
    }
}

} // namespace qvx
