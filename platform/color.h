// Colours as the settings, forms and stylers store them: a Windows colour value $00BBGGRR
// (blue in the high byte of the three), the value $1FFFFFFF meaning "none", and system colours
// kept symbolic ($FF000000 or the older $80000000 plus the system colour's index) so that they
// follow the desktop's palette. Only the Qt boundary turns a Color into pixels.
#pragma once

#include <cstdint>

namespace qvx {

// The Windows system colour indexes.
enum class SystemColor : std::uint8_t {
    ScrollBar = 0,
    Background = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkSpace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,    // tooltip text
    InfoBackground = 24, // tooltip background
    HotLight = 26,
    GradientActiveCaption = 27,
    GradientInactiveCaption = 28,
    MenuHighlight = 29,
    MenuBar = 30,
};

class Color {
public:
    static constexpr std::uint32_t kNoneValue = 0x1FFFFFFF;

    constexpr Color() = default; // black

    // The stored value as it stands (a negative stored integer is a system colour).
    static constexpr Color fromBgr(std::uint32_t value) { return Color(value); }
    static constexpr Color fromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        return Color(std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16);
    }
    static constexpr Color none() { return Color(kNoneValue); }
    static constexpr Color system(SystemColor color)
    {
        return Color(kSystemFlag | static_cast<std::uint32_t>(color));
    }

    // The value to store.
    constexpr std::uint32_t bgr() const { return m_value; }
    constexpr bool isNone() const { return m_value == kNoneValue; }
    constexpr bool isSystem() const
    {
        const std::uint32_t high = m_value & 0xFF000000u;
        return high == kSystemFlag || high == kOldSystemFlag;
    }
    // Meaningful only for a system colour.
    constexpr SystemColor systemColor() const { return SystemColor(m_value & 0xFF); }

    // The parts of a plain colour (not none, not a system colour).
    constexpr std::uint8_t red() const { return std::uint8_t(m_value); }
    constexpr std::uint8_t green() const { return std::uint8_t(m_value >> 8); }
    constexpr std::uint8_t blue() const { return std::uint8_t(m_value >> 16); }

    friend constexpr bool operator==(Color, Color) = default;

private:
    static constexpr std::uint32_t kSystemFlag = 0xFF000000u;
    static constexpr std::uint32_t kOldSystemFlag = 0x80000000u;

    constexpr explicit Color(std::uint32_t value) : m_value(value) {}

    std::uint32_t m_value = 0;
};

// The sixteen named colours the settings and stylers use, by their stored values.
namespace colors {
inline constexpr Color black = Color::fromBgr(0x000000);
inline constexpr Color maroon = Color::fromBgr(0x000080);
inline constexpr Color green = Color::fromBgr(0x008000);
inline constexpr Color olive = Color::fromBgr(0x008080);
inline constexpr Color navy = Color::fromBgr(0x800000);
inline constexpr Color purple = Color::fromBgr(0x800080);
inline constexpr Color teal = Color::fromBgr(0x808000);
inline constexpr Color gray = Color::fromBgr(0x808080);
inline constexpr Color silver = Color::fromBgr(0xC0C0C0);
inline constexpr Color red = Color::fromBgr(0x0000FF);
inline constexpr Color lime = Color::fromBgr(0x00FF00);
inline constexpr Color yellow = Color::fromBgr(0x00FFFF);
inline constexpr Color blue = Color::fromBgr(0xFF0000);
inline constexpr Color fuchsia = Color::fromBgr(0xFF00FF);
inline constexpr Color aqua = Color::fromBgr(0xFFFF00);
inline constexpr Color white = Color::fromBgr(0xFFFFFF);
} // namespace colors

} // namespace qvx
