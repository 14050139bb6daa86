// The one place that knows where a character of a line begins and how many cells it takes.
// Columns count bytes; a valid UTF-8 sequence is one character in one cell, any other byte one
// (Windows-1252) character; a TAB under keepTabs advances to the next tab stop.
#pragma once

#include <string_view>

namespace qvx {

struct TabRule {
    bool keepTabs = false;
    int tabSize = 4;
};

// Bytes of the character starting at column (1 for a byte that starts no valid sequence,
// 0 at or past the end).
int CharLength(std::string_view line, int column);
// The column snapped back to the start of the character it falls inside; columns at or past
// the end and below 0 come back unchanged.
int CharStart(std::string_view line, int column);
// The start of the next character (column + 1 past the end) and of the previous one (0 at
// the start; column - 1 past the end + 1).
int NextCharColumn(std::string_view line, int column);
int PrevCharColumn(std::string_view line, int column);

// The display column (cells from the line start) of a byte column; a column past the end
// adds one cell per column.
int DisplayColumn(std::string_view line, int column, TabRule tabs);
// The cells of the character starting with byte first at display column display.
int CharCells(char first, int display, TabRule tabs);
// The smallest character column whose display column is at least display (0 below 0).
int CharColumnAtDisplay(std::string_view line, int display, TabRule tabs);

} // namespace qvx
