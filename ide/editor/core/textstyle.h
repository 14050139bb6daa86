// Fonts and character styles as plain values. The painter turns them into real fonts; the
// core only stores and compares them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/color.h"

namespace qvx {

// Bold, italic, underline and strike-out; the bits are those the settings file stores (bit 0
// bold, bit 1 italic, bit 2 underline, bit 3 strike-out).
enum class FontStyle : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

class FontStyles {
public:
    constexpr FontStyles() = default;
    constexpr FontStyles(FontStyle style) : m_bits(static_cast<std::uint8_t>(style)) {}
    static constexpr FontStyles fromBits(std::uint8_t bits) { return FontStyles(bits & 0x0F); }

    constexpr std::uint8_t bits() const { return m_bits; }
    constexpr bool has(FontStyle style) const { return m_bits & static_cast<std::uint8_t>(style); }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr void set(FontStyle style, bool on)
    {
        const auto bit = static_cast<std::uint8_t>(style);
        m_bits = on ? std::uint8_t(m_bits | bit) : std::uint8_t(m_bits & ~bit);
    }

    friend constexpr FontStyles operator|(FontStyles a, FontStyles b)
    {
        return FontStyles(a.m_bits | b.m_bits);
    }
    friend constexpr bool operator==(FontStyles, FontStyles) = default;

private:
    constexpr explicit FontStyles(int bits) : m_bits(static_cast<std::uint8_t>(bits)) {}

    std::uint8_t m_bits = 0;
};

constexpr FontStyles operator|(FontStyle a, FontStyle b)
{
    return FontStyles(a) | FontStyles(b);
}

// A font as the forms store it. Height follows the Windows rule: negative, the character
// height in pixels; positive, the cell height. Size is in points at 96 pixels an inch.
struct FontValue {
    static constexpr int kPixelsPerInch = 96;

    std::string Name = "Courier New";
    int Height = -11; // size 8
    Color FontColor = colors::black;
    FontStyles Style;

    int Size() const { return -mulDiv(Height, 72, kPixelsPerInch); }
    void SetSize(int points) { Height = -mulDiv(points, kPixelsPerInch, 72); }

    friend bool operator==(const FontValue &, const FontValue &) = default;

private:
    // a * b / c rounded half away from zero, as the platform's MulDiv.
    static int mulDiv(int a, int b, int c)
    {
        const long long product = static_cast<long long>(a) * b;
        const long long half = c / 2;
        return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
    }
};

// The colours and style of one class of text (comments, numbers).
struct CharStyle {
    Color TextColor = colors::black;
    Color BkColor = colors::white;
    FontStyles Style;

    friend bool operator==(const CharStyle &, const CharStyle &) = default;
};

} // namespace qvx
