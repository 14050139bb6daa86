/*
 * Holds the table of colour styles and computes the colours of a banded gradient. WindowStyles
 * hands out the whole table in its stored order, WindowStyleFor searches it by code, and
 * GradientBands works on any two plain colours with the help of between. The table is constant and
 * lives as long as the program, so the span and reference given out stay valid.
 */
#include "ide/shell/core/windowstyle.h"

namespace qvx {

namespace {

constexpr Color rgb(int red, int green, int blue)
{
    // The casts keep only the low eight bits, so components must lie in 0 to 255.
    return Color::fromRgb(std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
}

constexpr Color kText = rgb(30, 30, 30);
constexpr Color kWarmHighlight = rgb(255, 231, 162);
constexpr Color kCoolHighlight = rgb(193, 210, 238);

// code, name, light, dark, border, highlight, menu, status bar.
const WindowStyle kStyles[] = {
    {1, "Office 2003 Silver", rgb(243, 243, 247), rgb(215, 215, 229), rgb(124, 124, 148),
     kWarmHighlight, rgb(253, 252, 255), rgb(230, 230, 236), kText},
    {0, "Office 2003 Blue", rgb(221, 236, 254), rgb(158, 190, 236), rgb(59, 97, 156),
     kWarmHighlight, rgb(246, 246, 246), rgb(196, 218, 250), kText},
    {2, "Office 2003 Olive", rgb(244, 247, 222), rgb(193, 206, 157), rgb(96, 128, 88),
     kWarmHighlight, rgb(244, 244, 238), rgb(217, 226, 187), kText},
    {10, "Office XP", rgb(249, 248, 247), rgb(219, 216, 209), rgb(138, 134, 122),
     rgb(182, 189, 210), rgb(252, 252, 249), rgb(236, 233, 216), kText},
    {3, "Office 2003 Classic", rgb(240, 240, 240), rgb(212, 208, 200), rgb(128, 128, 128),
     rgb(192, 200, 220), rgb(240, 240, 240), rgb(212, 208, 200), kText},
    // The two handle colours are stored values of this scheme.
    {4, "Office 2007 Luna", rgb(227, 239, 255), rgb(175, 210, 255), rgb(101, 147, 207),
     kWarmHighlight, rgb(250, 250, 250), rgb(205, 225, 252), kText, Color::fromBgr(16641761),
     Color::fromBgr(14190928)},
    {5, "Office 2007 Obsidian", rgb(233, 234, 238), rgb(190, 194, 200), rgb(76, 83, 92),
     kWarmHighlight, rgb(250, 250, 250), rgb(201, 205, 210), kText},
    {6, "Windows XP", rgb(250, 250, 247), rgb(225, 222, 210), rgb(160, 160, 146), kCoolHighlight,
     rgb(255, 255, 255), rgb(236, 233, 216), kText},
    {7, "Whidbey", rgb(251, 250, 246), rgb(228, 226, 213), rgb(193, 190, 176), kCoolHighlight,
     rgb(252, 252, 249), rgb(237, 235, 225), kText},
};

std::uint8_t between(std::uint8_t first, std::uint8_t last, int step, int steps)
{
    // Worked in int because last may be below first. From 227 to 175 in 29 steps, step 10 adds
    // -520 / 29 = -17 and gives 210; the final step lands exactly on last.
    return std::uint8_t(first + (int(last) - int(first)) * step / steps);
}

} // namespace

std::span<const WindowStyle> WindowStyles()
{
    return kStyles;
}

const WindowStyle &WindowStyleFor(int code)
{
    // Codes are not row positions: code 1 stands first and code 10 fourth, so the table has to be
    // searched.
    for (const WindowStyle &style : kStyles) {
        if (style.Code == code)
            return style;
    }
    // A row appended to the table becomes the fallback for unknown codes.
    return kStyles[std::size(kStyles) - 1];
}

std::vector<Color> GradientBands(Color first, Color last, int count)
{
    std::vector<Color> bands;
    if (count <= 0)
        return bands;
    // A single band would otherwise divide by zero; with one step it gets the first colour. Thirty
    // bands make 29 steps, so both end colours appear.
    const int steps = count > 1 ? count - 1 : 1;
    for (int i = 0; i < count; ++i)
        bands.push_back(Color::fromRgb(between(first.red(), last.red(), i, steps),
                                       between(first.green(), last.green(), i, steps),
                                       between(first.blue(), last.blue(), i, steps)));
    return bands;
}

} // namespace qvx
