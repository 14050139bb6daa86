/*
 * Converts shortcuts between the packed 16-bit form and menu text. Both directions share one table
 * of 256 names indexed by virtual-key code: writing looks the low byte up, reading strips the
 * modifier prefixes and searches the table for what is left. A key name written by one side is
 * therefore found again by the other, as long as no two keys share a name.
 */
#include "ui/core/shortcut.h"

#include <array>

#include "platform/textkit.h"

namespace qvx {

namespace {

struct KeyName {
    std::uint8_t key;
    std::string_view name;
};

// The names of the Windows menus for keys that are not a letter, a digit or a function key.
// The punctuation keys carry the characters of the US layout.
constexpr KeyName kNamedKeys[] = {
    {vk::Back, "BkSp"},      {vk::Tab, "Tab"},        {vk::Return, "Enter"},
    {vk::Escape, "Esc"},     {vk::Space, "Space"},    {vk::Prior, "PgUp"},
    {vk::Next, "PgDn"},      {vk::End, "End"},        {vk::Home, "Home"},
    {vk::Left, "Left"},      {vk::Up, "Up"},          {vk::Right, "Right"},
    {vk::Down, "Down"},      {vk::Insert, "Ins"},     {vk::Delete, "Del"},
    {vk::Multiply, "Num *"}, {vk::Add, "Num +"},      {vk::Subtract, "Num -"},
    {vk::Decimal, "Num Del"}, {vk::Divide, "Num /"},  {vk::Oem1, ";"},
    {vk::OemPlus, "="},      {vk::OemComma, ","},     {vk::OemMinus, "-"},
    {vk::OemPeriod, "."},    {vk::Oem2, "/"},         {vk::Oem3, "`"},
    {vk::Oem4, "["},         {vk::Oem5, "\\"},        {vk::Oem6, "]"},
    {vk::Oem7, "'"},
};

// Every key's name, built once: letters and digits name themselves, "F1".."F24", "Num 0"..
const std::array<std::string, 256> &keyNames()
{
    // The static is initialised once, even when several threads arrive together, and is constant
    // afterwards. The views virtualKeyName hands out point into its strings, so a caller may keep
    // them.
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> table;
        for (char c = '0'; c <= '9'; ++c)
            table[static_cast<std::uint8_t>(c)] = std::string(1, c);
        for (char c = 'A'; c <= 'Z'; ++c)
            table[static_cast<std::uint8_t>(c)] = std::string(1, c);
        for (int n = 0; n <= 9; ++n)
            table[vk::Numpad0 + n] = "Num " + std::to_string(n);
        // F1 is 0x70 and F24 is 0x87, so n runs from 0 to 23 and the last entry written is "F24".
        for (int n = 0; vk::F1 + n <= vk::F24; ++n)
            table[vk::F1 + n] = "F" + std::to_string(n + 1);
        for (const KeyName &named : kNamedKeys)
            table[named.key] = std::string(named.name);
        return table;
    }();
    return names;
}

struct Modifier {
    std::string_view text;
    TShortCut bit;
};
// The order here is the order in which ShortCutToText writes the prefixes.
constexpr Modifier kModifiers[] = {{"Shift+", kScShift}, {"Ctrl+", kScCtrl}, {"Alt+", kScAlt}};

} // namespace

std::string_view virtualKeyName(std::uint8_t key)
{
    return keyNames()[key];
}

std::string ShortCutToText(TShortCut shortCut)
{
    // 0x6074 has key 0x74, "F5", and the Shift and Ctrl bits, which gives "Shift+Ctrl+F5".
    // Modifiers alone, such as 0x4000, leave key 0, which has no name, so the text is empty.
    const std::string_view name = virtualKeyName(shortCutKey(shortCut));
    if (shortCut == kNoShortCut || name.empty())
        return {};
    std::string text;
    for (const Modifier &modifier : kModifiers) {
        if (shortCut & modifier.bit)
            text += modifier.text;
    }
    return text + std::string(name);
}

TShortCut TextToShortCut(std::string_view text)
{
    TShortCut modifiers = 0;
    // Passes repeat until one strips nothing, which is what allows any order: "Alt+Shift+A" loses
    // "Alt+" in the first pass and "Shift+" in the second. A repeated modifier only sets its bit
    // again.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier &modifier : kModifiers) {
            // "Ctrl++" is Ctrl with the '+' key of the number pad's name, never two modifiers.
            if (text.size() > modifier.text.size() && startsWithIgnoringCase(text, modifier.text)) {
                modifiers |= modifier.bit;
                text.remove_prefix(modifier.text.size());
                found = true;
            }
        }
    }
    if (text.empty())
        return kNoShortCut;
    const auto &names = keyNames();
    for (std::size_t key = 1; key < names.size(); ++key) {
        // Unnamed codes hold empty strings and are skipped; the lowest code with a matching name
        // wins.
        if (!names[key].empty() && equalsIgnoringCase(names[key], text))
            return makeShortCut(static_cast<std::uint8_t>(key), modifiers);
    }
    return kNoShortCut;
}

} // namespace qvx
