// The colour styles of menus, tool bars, the ribbon and the status bar, chosen by the toolbar
// style code ([LAST_STYLE] "TOOLBAR_STYLE"), in one table; and the banded gradient behind the
// dock areas. Colours are stored values ($00BBGGRR); only the Qt side turns them into pixels.
#pragma once

#include <span>
#include <vector>

#include "platform/color.h"

namespace qvx {

struct WindowStyle {
    int Code;
    const char *Name;
    Color Light;          // tool bars and ribbon pages, top
    Color Dark;           // tool bars and ribbon pages, bottom; the gradient's end
    Color Border;
    Color Highlight;      // the hovered or chosen menu item
    Color Menu;           // menu background
    Color StatusBar;
    Color Text;
    // Tool-bar handle colours; none but for one scheme.
    Color HandleLight = Color::none();
    Color HandleDark = Color::none();
};

// The styles in the editor properties' order.
std::span<const WindowStyle> WindowStyles();
// The first style with that code; the last entry when none has it.
const WindowStyle &WindowStyleFor(int code);

// count bands from first to last, evenly spaced in each of red, green and blue (plain colours).
std::vector<Color> GradientBands(Color first, Color last, int count);
// How many bands the dock background is painted in.
inline constexpr int kDockGradientBands = 30;

} // namespace qvx
