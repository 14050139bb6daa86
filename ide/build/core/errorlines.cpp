#include "ide/build/core/errorlines.h"

#include "platform/textkit.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kDigits = "0123456789";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The run of digits at the start of text as a number up to limit; none when there is no digit
// or the run is larger.
std::optional<std::int64_t> leadingDigits(std::string_view text, std::int64_t limit)
{
    if (text.empty() || !isDigit(text.front()))
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

// A whole text as a decimal integer, as the conversion of the position tokens reads it: leading
// blanks, an optional sign, digits and nothing else. The range leaves room for the "- 1" that
// turns a 1-based number into the editor's.
std::optional<int> positionNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of(kDigits) != npos)
        return std::nullopt;
    const auto value = leadingDigits(text, std::numeric_limits<int>::max());
    if (!value)
        return std::nullopt;
    return static_cast<int>(negative ? -*value : *value);
}

// "line(first,last" or "line(first,last)" with the last character already dropped by the caller.
std::optional<TextRange> lineAndColumns(std::string_view token)
{
    const std::size_t open = token.find('(');
    if (open == npos)
        return std::nullopt;
    const std::size_t comma = token.find(',', open + 1);
    if (comma == npos)
        return std::nullopt;
    const auto line = positionNumber(token.substr(0, open));
    const auto first = positionNumber(token.substr(open + 1, comma - open - 1));
    const auto last = positionNumber(token.substr(comma + 1));
    if (!line || !first || !last)
        return std::nullopt;
    return TextRange{*line - 1, *first - 1, *last - 1};
}

// The text between the last blank before position end and end (from the start when there is
// no blank).
std::string_view tokenBefore(std::string_view text, std::size_t end)
{
    const std::size_t blank = end == 0 ? npos : text.rfind(' ', end - 1);
    const std::size_t start = blank == npos ? 0 : blank + 1;
    return text.substr(start, end - start);
}

// Form A: "ERROR..." with, after the first ']', the file name, a blank, the line number, one
// further character and a ':' (or the end of the line).
std::optional<SourceLocation> formA(std::string_view line)
{
    const std::size_t a = line.find(']');
    if (a == npos)
        return std::nullopt;
    std::size_t c = line.find(':', a + 1);
    if (c == npos)
        c = line.size();
    if (c < a + 3) // c - 2 must lie after the ']'
        return std::nullopt;
    const std::size_t b = line.rfind(' ', c - 2);
    if (b == npos || b <= a)
        return std::nullopt;
    const std::string_view fileName = trimBlanks(line.substr(a + 1, b - a - 1));
    const auto number = positionNumber(line.substr(b, c - 1 - b));
    if (fileName.empty() || !number || line.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    // The whole line is selected: from column 0 to its length, each less one for the editor.
    return SourceLocation{fromStoredName(fileName),
                          {*number - 1, -1, static_cast<int>(line.size()) - 1}};
}

// Form B: the file name in double quotes, then "line" or "line(first,last)" before the next ':'.
std::optional<SourceLocation> formB(std::string_view line)
{
    const std::size_t open = line.find('"');
    if (open == npos)
        return std::nullopt;
    const std::size_t close = line.find('"', open + 1);
    if (close == npos || close == open + 1)
        return std::nullopt;
    const std::string_view fileName = line.substr(open + 1, close - open - 1);
    const std::string_view rest = line.substr(close + 1);
    const std::size_t c = rest.find(':');
    if (c == npos)
        return std::nullopt;
    const std::string_view token = tokenBefore(rest, c);
    if (token.find('(') == npos) {
        const auto number = positionNumber(token);
        if (!number)
            return std::nullopt;
        return SourceLocation{fromStoredName(fileName), {*number - 1, -2, -2}};
    }
    if (token.size() < 2) // the last character of "line(first,last)" is dropped
        return std::nullopt;
    const auto range = lineAndColumns(token.substr(0, token.size() - 1));
    if (!range)
        return std::nullopt;
    return SourceLocation{fromStoredName(fileName), *range};
}

// The first position of word in line without regard to ASCII case.
std::size_t findIgnoringCase(std::string_view line, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= line.size(); ++i) {
        if (equalsIgnoringCase(line.substr(i, word.size()), word))
            return i;
    }
    return npos;
}

// The number that starts at the first digit at or after from.
std::optional<std::int64_t> firstNumberFrom(std::string_view line, std::size_t from, std::int64_t limit)
{
    const std::size_t digit = line.find_first_of(kDigits, from);
    if (digit == npos)
        return std::nullopt;
    return leadingDigits(line.substr(digit), limit);
}

} // namespace

bool IsMarkedErrorLine(std::string_view line)
{
    if (line.empty())
        return false;
    switch (line.front()) {
    case '*':
    case '-':
    case '>':
        return true;
    case '.':
        return line.size() > 4 && line[4] == '"';
    default:
        return false;
    }
}

bool IsFindResultLine(std::string_view line)
{
    return !line.empty() && std::string_view("*->.").find(line.front()) != npos;
}

std::optional<SourceLocation> ErrorLineLocation(std::string_view line)
{
    if (startsWithIgnoringCase(line, "ERROR"))
        return formA(line);
    if (IsMarkedErrorLine(line))
        return formB(line);
    return std::nullopt;
}

std::optional<TextRange> FindResultRange(std::string_view line)
{
    if (!IsFindResultLine(line))
        return std::nullopt;
    const std::size_t marker = line.find("\" Line ");
    if (marker == npos)
        return std::nullopt;
    const std::string_view rest = line.substr(marker + 4);
    const std::size_t c = rest.find(':');
    if (c == npos || c == 0)
        return std::nullopt;
    // The token runs to the character before the ':' (the closing parenthesis), not including it.
    const std::string_view token = tokenBefore(rest, c);
    if (token.empty())
        return std::nullopt;
    return lineAndColumns(token.substr(0, token.size() - 1));
}

std::string FindResultDisplayText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        if (ch == '\t')
            shown += "   ";
        else
            shown += ch;
    }
    return shown;
}

std::optional<std::uint16_t> MessageHelpNumber(std::string_view line)
{
    if (line.empty() || std::string_view("*->").find(line.front()) == npos)
        return std::nullopt;
    const std::size_t error = line.find("Error");
    if (error == npos)
        return std::nullopt;
    constexpr std::int64_t kOffset = 1000;
    const auto number = firstNumberFrom(line, error, std::numeric_limits<std::uint16_t>::max() - kOffset);
    if (!number)
        return std::nullopt;
    return static_cast<std::uint16_t>(*number + kOffset);
}

std::optional<std::int32_t> ErrorNumberOfLine(std::string_view line)
{
    if (findIgnoringCase(line, "ERRORS") != npos)
        return std::nullopt;
    const std::size_t error = findIgnoringCase(line, "ERROR");
    if (error == npos)
        return std::nullopt;
    const auto number = firstNumberFrom(line, error, std::numeric_limits<std::int32_t>::max());
    if (!number)
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

} // namespace qvx
