// The small text helpers every folder uses, written once: ASCII case, trims, hexadecimal in and
// out, splitting at a separator and into lines. Text here is bytes; a byte above 0x7f is never
// changed or taken for a letter, a digit or a blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qvx {

// ---- ASCII case (names that Windows compared without regard to case) ----

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiLowerCased(std::string_view text);
std::string asciiUpperCased(std::string_view text);

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// <0, 0 or >0 as a is before, equal to or after b without regard to ASCII case.
constexpr int compareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---- trims ----

constexpr bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

// The space and every control byte below it.
constexpr bool isControlByte(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// What C's isspace takes in the "C" locale.
constexpr bool isWhitespaceByte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Trimmed>
constexpr std::string_view trimLeftIf(std::string_view text, Trimmed trimmed)
{
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    return text;
}

template <class Trimmed>
constexpr std::string_view trimRightIf(std::string_view text, Trimmed trimmed)
{
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

template <class Trimmed>
constexpr std::string_view trimIf(std::string_view text, Trimmed trimmed)
{
    return trimRightIf(trimLeftIf(text, trimmed), trimmed);
}

// Blanks and tabs off both ends.
constexpr std::string_view trimBlanks(std::string_view text)
{
    return trimIf(text, isBlankByte);
}

// Blanks and every control byte (up to and including the space) off both ends.
constexpr std::string_view trimControls(std::string_view text)
{
    return trimIf(text, isControlByte);
}

// Spaces only.
constexpr std::string_view trimSpaces(std::string_view text)
{
    return trimIf(text, [](char c) { return c == ' '; });
}

// Spaces, tabs, line ends, vertical tabs and form feeds.
constexpr std::string_view trimWhitespace(std::string_view text)
{
    return trimIf(text, isWhitespaceByte);
}

// ---- hexadecimal ----

// 0-15 for a hex digit of either case, else -1.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class HexCase { Upper, Lower };

// The number of digits value takes in hexadecimal, at least minDigits.
int hexDigitCount(std::uint64_t value, int minDigits = 1);
// Appends value in hexadecimal with leading zeros up to minDigits; a value that needs more
// digits gets them all.
void appendHex(std::string &text, std::uint64_t value, int minDigits = 1,
               HexCase letters = HexCase::Upper);
std::string hexText(std::uint64_t value, int minDigits = 1, HexCase letters = HexCase::Upper);
// Two digits per byte.
std::string hexOfBytes(std::string_view bytes, HexCase letters = HexCase::Upper);

// The value of digits, which must be one or more hex digits and no more than max; nothing else
// is taken (no sign, no "0x", no blanks).
std::optional<std::uint64_t> parseHex(std::string_view digits,
                                      std::uint64_t max = UINT64_MAX);
// The bytes two digits each stand for; none when the count is odd or a digit is not hex.
std::optional<std::string> bytesOfHex(std::string_view digits);

// ---- splitting ----

// The pieces between separators, empty ones included ("a//b" gives "a", "", "b"; "" gives "").
std::vector<std::string_view> splitAt(std::string_view text, char separator);

// Line ends: LF, CR LF and CR are all read; a file is written back with the one it had.
enum class LineBreak { LF, CRLF, CR };

constexpr std::string_view lineBreakBytes(LineBreak style)
{
    switch (style) {
    case LineBreak::CRLF:
        return "\r\n";
    case LineBreak::CR:
        return "\r";
    case LineBreak::LF:
        break;
    }
    return "\n";
}

struct LineBreakInfo {
    LineBreak style = LineBreak::LF; // of the first break met; LF when there was none
    bool endsWithBreak = false;      // the last line was followed by a break
    std::size_t lineCount = 0;
};

// Calls visit(line) or visit(line, lineEnd) for each line of bytes; the line holds no break and
// lineEnd is its own break ("" for a last line without one). A break at the very end ends the
// last line and starts no empty one; empty bytes hold no line.
template <class Visit>
LineBreakInfo forEachLine(std::string_view bytes, Visit &&visit)
{
    LineBreakInfo info;
    const char *const end = bytes.data() + bytes.size();
    const char *at = bytes.data();
    bool sawBreak = false;
    // The next LF is looked for once per LF, so a file of CR breaks alone is not scanned to
    // its end for every line.
    const char *lf = nullptr;
    while (at < end) {
        if (!lf || lf < at) {
            lf = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            if (!lf)
                lf = end;
        }
        const auto *cr = static_cast<const char *>(std::memchr(at, '\r', static_cast<std::size_t>(lf - at)));
        const char *stop = cr ? cr : lf;
        std::size_t breakLength = 0;
        if (stop < end)
            breakLength = *stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1;
        const std::string_view line(at, static_cast<std::size_t>(stop - at));
        if constexpr (std::is_invocable_v<Visit &, std::string_view, std::string_view>)
            visit(line, std::string_view(stop, breakLength));
        else
            visit(line);
        ++info.lineCount;
        if (breakLength != 0 && !sawBreak) {
            info.style = breakLength == 2 ? LineBreak::CRLF
                         : *stop == '\r'  ? LineBreak::CR
                                          : LineBreak::LF;
            sawBreak = true;
        }
        info.endsWithBreak = breakLength != 0;
        at = stop + breakLength;
    }
    return info;
}

// The lines of bytes as forEachLine cuts them.
std::vector<std::string_view> splitLines(std::string_view bytes);

} // namespace qvx
