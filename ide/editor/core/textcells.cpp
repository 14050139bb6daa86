/*
 * Walks a line from character to character and converts between byte columns and display cells.
 * sequenceLength decides where a character ends, cellsOf how wide it is. Both conversions add up
 * from the line start, because a TAB's width depends on the cells before it. Past the end of the
 * line one column is one cell.
 */
#include "ide/editor/core/textcells.h"

#include <algorithm>

namespace qvx {

namespace {

bool continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[at], or 1 when none starts there.
int sequenceLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 1;
    unsigned min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 1;
    }
    if (at + static_cast<std::size_t>(length) > text.size())
        return 1;
    // Keeps the payload bits of the lead byte: for length 2 the mask is 0xFF >> 3 = 0x1F, so C3 A9
    // starts with 3 and becomes 3 * 64 + 0x29 = 0xE9.
    unsigned code = lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if (!continuation(byte))
            return 1;
        code = (code << 6) | (byte & 0x3F);
    }
    // The minimum turns down overlong forms: E0 80 80 decodes to 0, below 0x800, so E0 counts as a
    // single byte.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 1;
    return length;
}

int cellsOf(char ch, int display, TabRule tabs)
{
    if (ch == '\t' && tabs.keepTabs) {
        const int size = std::max(tabs.tabSize, 1);
        // With size 4, a TAB at display 5 takes 4 - 1 = 3 cells and ends at 8; one at a tab stop
        // takes all 4.
        return size - display % size;
    }
    return 1;
}

} // namespace

int CharLength(std::string_view line, int column)
{
    if (column < 0 || column >= static_cast<int>(line.size()))
        return 0;
    return sequenceLength(line, static_cast<std::size_t>(column));
}

int CharStart(std::string_view line, int column)
{
    if (column <= 0 || column >= static_cast<int>(line.size()))
        return column;
    if (!continuation(static_cast<unsigned char>(line[static_cast<std::size_t>(column)])))
        return column;
    // A sequence is at most four bytes: its start lies at most three back.
    for (int start = column - 1; start >= std::max(column - 3, 0); --start) {
        // The nearest lead byte owns the column only if its sequence reaches that far. In C3 A9
        // A9, column 2 lies behind the two-byte character, so the stray byte is its own start.
        if (!continuation(static_cast<unsigned char>(line[static_cast<std::size_t>(start)])))
            return start + sequenceLength(line, static_cast<std::size_t>(start)) > column ? start
                                                                                          : column;
    }
    return column;
}

int NextCharColumn(std::string_view line, int column)
{
    if (column < 0)
        return 0;
    if (column >= static_cast<int>(line.size()))
        return column + 1;
    return column + CharLength(line, column);
}

int PrevCharColumn(std::string_view line, int column)
{
    if (column <= 0)
        return 0;
    if (column > static_cast<int>(line.size()))
        return column - 1;
    return CharStart(line, column - 1);
}

int CharCells(char first, int display, TabRule tabs)
{
    return cellsOf(first, display, tabs);
}

int DisplayColumn(std::string_view line, int column, TabRule tabs)
{
    const int length = static_cast<int>(line.size());
    int display = 0;
    int at = 0;
    while (at < std::min(column, length)) {
        display += cellsOf(line[static_cast<std::size_t>(at)], display, tabs);
        at += sequenceLength(line, static_cast<std::size_t>(at));
    }
    return display + std::max(column - length, 0);
}

int CharColumnAtDisplay(std::string_view line, int display, TabRule tabs)
{
    if (display <= 0)
        return 0;
    const int length = static_cast<int>(line.size());
    int cells = 0;
    int at = 0;
    while (at < length) {
        // A display column inside a TAB gives the character after it: for a TAB of 4 cells
        // followed by x, display 2 returns column 1.
        if (cells >= display)
            return at;
        cells += cellsOf(line[static_cast<std::size_t>(at)], cells, tabs);
        at += sequenceLength(line, static_cast<std::size_t>(at));
    }
    return length + std::max(display - cells, 0);
}

} // namespace qvx
