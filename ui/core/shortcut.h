// Keyboard shortcuts in the form stored settings and the action tables use: a Windows
// virtual-key code in the low byte and modifier bits above it, with the text form of the
// Windows menus ("Shift+Ctrl+F5", "Ctrl+]", "Shift+Ins"). Qt key events reach this form only
// through the key adapter of ui/keyadapter.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

using TShortCut = std::uint16_t;

inline constexpr TShortCut kNoShortCut = 0;
inline constexpr TShortCut kScShift = 0x2000;
inline constexpr TShortCut kScCtrl = 0x4000;
inline constexpr TShortCut kScAlt = 0x8000;

// Virtual-key codes the IDE names.
namespace vk {
inline constexpr std::uint8_t Back = 0x08;
inline constexpr std::uint8_t Tab = 0x09;
inline constexpr std::uint8_t Return = 0x0D;
inline constexpr std::uint8_t Shift = 0x10;
inline constexpr std::uint8_t Control = 0x11;
inline constexpr std::uint8_t Menu = 0x12; // Alt
inline constexpr std::uint8_t Escape = 0x1B;
inline constexpr std::uint8_t Space = 0x20;
inline constexpr std::uint8_t Prior = 0x21;
inline constexpr std::uint8_t Next = 0x22;
inline constexpr std::uint8_t End = 0x23;
inline constexpr std::uint8_t Home = 0x24;
inline constexpr std::uint8_t Left = 0x25;
inline constexpr std::uint8_t Up = 0x26;
inline constexpr std::uint8_t Right = 0x27;
inline constexpr std::uint8_t Down = 0x28;
inline constexpr std::uint8_t Insert = 0x2D;
inline constexpr std::uint8_t Delete = 0x2E;
inline constexpr std::uint8_t Numpad0 = 0x60;
inline constexpr std::uint8_t Multiply = 0x6A;
inline constexpr std::uint8_t Add = 0x6B;
inline constexpr std::uint8_t Subtract = 0x6D;
inline constexpr std::uint8_t Decimal = 0x6E;
inline constexpr std::uint8_t Divide = 0x6F;
inline constexpr std::uint8_t F1 = 0x70;
inline constexpr std::uint8_t F24 = 0x87;
inline constexpr std::uint8_t LShift = 0xA0;
inline constexpr std::uint8_t RShift = 0xA1;
inline constexpr std::uint8_t LControl = 0xA2;
inline constexpr std::uint8_t RControl = 0xA3;
inline constexpr std::uint8_t LMenu = 0xA4;
inline constexpr std::uint8_t RMenu = 0xA5;
inline constexpr std::uint8_t Oem1 = 0xBA;      // ;
inline constexpr std::uint8_t OemPlus = 0xBB;   // =
inline constexpr std::uint8_t OemComma = 0xBC;  // ,
inline constexpr std::uint8_t OemMinus = 0xBD;  // -
inline constexpr std::uint8_t OemPeriod = 0xBE; // .
inline constexpr std::uint8_t Oem2 = 0xBF;      // /
inline constexpr std::uint8_t Oem3 = 0xC0;      // `
inline constexpr std::uint8_t Oem4 = 0xDB;      // [
inline constexpr std::uint8_t Oem5 = 0xDC;      // backslash
inline constexpr std::uint8_t Oem6 = 0xDD;      // ]
inline constexpr std::uint8_t Oem7 = 0xDE;      // '
} // namespace vk

constexpr TShortCut makeShortCut(std::uint8_t key, TShortCut modifiers)
{
    return static_cast<TShortCut>(key | (modifiers & (kScShift | kScCtrl | kScAlt)));
}
constexpr std::uint8_t shortCutKey(TShortCut shortCut)
{
    return static_cast<std::uint8_t>(shortCut & 0xFF);
}

// The key's name in shortcut texts ("F5", "Ins", "]", "A"); empty for a key without one.
std::string_view virtualKeyName(std::uint8_t key);

// "Shift+", "Ctrl+" and "Alt+" in that order, then the key's name; empty for no shortcut or a
// key without a name.
std::string ShortCutToText(TShortCut shortCut);
// Reads the modifiers in any order and the key's name, all without regard to case; no
// shortcut for an empty text or one that names no key.
TShortCut TextToShortCut(std::string_view text);

} // namespace qvx
