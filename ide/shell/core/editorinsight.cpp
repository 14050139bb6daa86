/*
 * Holds the text and number work behind the editor's hints, status bar and caption sorting.
 * HoverHintExpression builds on ExtractTrailingExpression, and both share their character tests
 * with GetIdentifierAt; the other functions stand alone. All results depend on the arguments only.
 * Letters are ASCII letters throughout, so any other byte ends an identifier.
 */
#include "ide/shell/core/editorinsight.h"

#include <algorithm>
#include <cstdint>

namespace qvx {
namespace {

constexpr char kDerefParen = '\x01'; // "(*"
constexpr char kArrow = '\x02';      // "->"

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isIdentifierChar(char c)
{
    return isAsciiLetter(c) || isDigit(c) || c == '_';
}

// A lone '-' or '*' is not in the set, so "a-b" yields "b" while "a->b" stays whole.
bool inExpressionSet(char c)
{
    return c == kDerefParen || c == kArrow || c == '(' || c == ')' || c == '.' || c == '['
        || c == ']' || isIdentifierChar(c);
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Codes "(*" and "->" as single characters, walks back from the end while the characters fit, then
// spells the codes out again. "x = (*p).y" gives "(*p).y": the blank before the parenthesis stops
// the walk.
std::string ExtractTrailingExpression(std::string_view text)
{
    std::string coded;
    coded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i + 1 < text.size() && text[i] == '(' && text[i + 1] == '*') {
            coded += kDerefParen;
            ++i;
        } else if (i + 1 < text.size() && text[i] == '-' && text[i + 1] == '>') {
            coded += kArrow;
            ++i;
        } else {
            coded += text[i];
        }
    }

    std::size_t start = coded.size();
    while (start > 0) {
        const std::size_t i = start - 1;
        const char c = coded[i];
        if (!inExpressionSet(c))
            break;
        // A ")" ends a call or a cast unless a member access follows it; at the very end of
        // the text nothing follows, so it is taken.
        if (c == ')' && i + 1 < coded.size() && coded[i + 1] != '.' && coded[i + 1] != kArrow)
            break;
        // An opening parenthesis starts an argument, so "foo(bar" gives "bar". "(*" was coded
        // above and does not stop here.
        if (c == '(' && (i == 0 || coded[i - 1] != '.'))
            break;
        start = i;
    }

    std::string result;
    for (std::size_t i = start; i < coded.size(); ++i) {
        if (coded[i] == kDerefParen)
            result += "(*";
        else if (coded[i] == kArrow)
            result += "->";
        else
            result += coded[i];
    }
    return result;
}

std::string HoverHintExpression(std::string_view line, int x)
{
    const std::size_t prefixLength = std::min(line.size(), static_cast<std::size_t>(std::max(x, 0)));
    const std::string_view prefix = line.substr(0, prefixLength);
    std::string expression = ExtractTrailingExpression(prefix);
    bool memberAccess = prefix.find('.') != std::string_view::npos
                     || prefix.find("->") != std::string_view::npos;
    std::size_t stop = prefixLength;
    // The prefix may end inside a word, so its remainder is added: "p->count" with x = 5 gives
    // "p->co", then "p->count", and finally "p->count." with the member dot.
    while (stop < line.size() && isIdentifierChar(line[stop]))
        expression += line[stop++];
    if (stop < line.size()) {
        // An earlier dot or arrow would lie in the prefix and have set the flag already, so only
        // the line's first one matters here. "rec.field" with x = 1 gives "rec.".
        if ((line[stop] == '.' && line.find('.') == stop)
            || (line.substr(stop, 2) == "->" && line.find("->") == stop))
            memberAccess = true;
    }
    if (memberAccess)
        expression += '.';
    return expression;
}

bool GetIdentifierAt(std::string_view text, int column, bool digitFirstAllowed,
                     IdentifierAt &result)
{
    result = {};
    // Text after a NUL is ignored; with no NUL, find returns npos and min keeps the full length.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    if (text.empty() || column < 1 || static_cast<std::size_t>(column) > text.size() + 1)
        return false;

    const std::size_t at = static_cast<std::size_t>(column) - 1; // 0-based, may be the end
    // Looking left of the position first also finds a word that ends right at the caret: "ab cd"
    // with column 3 gives "ab", columns 1 to 2.
    std::size_t first = at;
    while (first > 0 && isIdentifierChar(text[first - 1]))
        --first;
    if (first > 0 && text[first - 1] == '#')
        --first;
    std::size_t end = at; // one past the last character
    while (end < text.size() && isIdentifierChar(text[end]))
        ++end;

    if (end - first >= 4) {
        std::string head(text.substr(first, 4));
        std::transform(head.begin(), head.end(), head.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        // The directive takes the next word along: "#use delay" with column 2 gives the whole
        // text, columns 1 to 10. With the caret in "delay" the left scan stops at the blank and
        // only "delay" is returned.
        if (head == "#USE") {
            while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
                ++end;
            while (end < text.size() && isIdentifierChar(text[end]))
                ++end;
        }
    }

    if (end == first || (!digitFirstAllowed && isDigit(text[first])))
        return false;
    result.word = std::string(text.substr(first, end - first));
    result.startColumn = static_cast<int>(first) + 1;
    // The 0-based position past the end equals the 1-based column of the last character, so no
    // correction is needed.
    result.endColumn = static_cast<int>(end);
    return true;
}

bool KeyRefreshesFolds(int key)
{
    constexpr int kEscape = 0x1B;
    constexpr int kPageUp = 0x21;
    constexpr int kDown = 0x28;
    constexpr int kInsert = 0x2D;
    return key != kEscape && key != kInsert && !(key >= kPageUp && key <= kDown);
}

StatusPanelWidths StatusBarWidths(StatusPanelWidths widths, int barWidth, bool linkUnits)
{
    // Panel 4 keeps its width too, so it counts with the fixed ones; else the bar overflows.
    const int fixed = widths[0] + widths[1] + widths[2] + widths[3] + widths[4];
    // With a bar of 615 and fixed panels of 100, w is 100: panels 5 to 7 get 100, 100, 300 with
    // linkUnits, else 180, 2, 300. A narrow bar makes w negative, hence the clamp.
    const int w = (barWidth - fixed - 15) / 5;
    const auto clamp = [](int width) { return std::max(width, 0); };
    widths[7] = clamp(3 * w);
    if (linkUnits) {
        widths[5] = clamp(w);
        widths[6] = clamp(w);
    } else {
        widths[5] = clamp(2 * w - 20);
        widths[6] = 2;
    }
    return widths;
}

bool StatusWidthsStale(int panel5Width, bool linkUnits)
{
    return linkUnits ? panel5Width < 10 : panel5Width > 4;
}

std::string CaretPanelText(bool hasCaret, int line0, int column0)
{
    if (!hasCaret)
        return "   ";
    return std::to_string(line0 + 1) + ":" + std::to_string(column0 + 1);
}

bool CaptionLess(std::string_view a, std::string_view b)
{
    // Bytes compare as unsigned, so those above 0x7F sort after ASCII even where char is signed.
    // Captions that differ only in ASCII case are equal, neither less than the other.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char l, char r) {
                                            return static_cast<std::uint8_t>(asciiLower(l))
                                                 < static_cast<std::uint8_t>(asciiLower(r));
                                        });
}

} // namespace qvx
