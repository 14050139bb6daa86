// Screen-free pieces of the main window's editor events: the completion prefix, the identifier
// under a column, which keys refresh the fold regions, the status bar's panel widths and the
// rearranging of a tab set's documents.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The member chain that ends the text ("x = p->next" gives "p->next"; "f(x)" gives "x)").
// Bytes of 0x80 and above stop the scan.
[[nodiscard]] std::string ExtractTrailingExpression(std::string_view text);

// The hover hint's expression for the mouse at 0-based column x of a line: the completion
// prefix of the first x characters, extended over the identifier that follows, with "."
// appended when it is a member access.
[[nodiscard]] std::string HoverHintExpression(std::string_view line, int x);

struct IdentifierAt {
    std::string word;
    int startColumn = 0; // 1-based, first character
    int endColumn = 0;   // 1-based, last character
};

// The identifier at a 1-based column of a line, with a "#" before it and "#use NAME" taken
// whole. Text ends at its first NUL. A column outside 1 .. length + 1 gives no word.
[[nodiscard]] bool GetIdentifierAt(std::string_view text, int column, bool digitFirstAllowed,
                                   IdentifierAt &result);

// Escape, the navigation keys and Insert leave the fold regions alone (key codes as the
// editor's key-down event gives them).
[[nodiscard]] bool KeyRefreshesFolds(int key);

// The status bar's eight panels: the last three share what the first five leave.
inline constexpr std::size_t kStatusPanelCount = 8;
using StatusPanelWidths = std::array<int, kStatusPanelCount>;
// Panels 4 .. 7 laid out for a bar of the given width; no width below 0.
[[nodiscard]] StatusPanelWidths StatusBarWidths(StatusPanelWidths widths, int barWidth,
                                                bool linkUnits);
// Whether UpdateStatusBar must lay the panels out again for the link setting.
[[nodiscard]] bool StatusWidthsStale(int panel5Width, bool linkUnits);

// The caret panel's text: 1-based "line:column", or "   " without a caret.
[[nodiscard]] std::string CaretPanelText(bool hasCaret, int line0, int column0);

// A tab set's model: what each tab holds travels together.
template <typename Tab>
void MoveTab(std::vector<Tab> &tabs, std::size_t from, std::size_t to)
{
    if (from >= tabs.size() || to >= tabs.size() || from == to)
        return;
    Tab moving = std::move(tabs[from]);
    if (from < to) {
        for (std::size_t i = from; i < to; ++i)
            tabs[i] = std::move(tabs[i + 1]);
    } else {
        for (std::size_t i = from; i > to; --i)
            tabs[i] = std::move(tabs[i - 1]);
    }
    tabs[to] = std::move(moving);
}

// Case-insensitive caption comparison of "Order Open Files".
[[nodiscard]] bool CaptionLess(std::string_view a, std::string_view b);

} // namespace qvx
