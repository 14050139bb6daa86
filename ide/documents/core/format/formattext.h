// Small text helpers shared by the formatter's units. A blank is a space or a TAB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvx::format {

inline constexpr int kIndentUnit = 3;

inline bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

inline bool isBlank(std::string_view text)
{
    for (char c : text)
        if (!isBlankChar(c))
            return false;
    return true;
}

inline std::size_t leadingBlankCount(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && isBlankChar(text[n]))
        ++n;
    return n;
}

inline std::string_view trimLeft(std::string_view text) { return text.substr(leadingBlankCount(text)); }

inline std::string_view trimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && isBlankChar(text[end - 1]))
        --end;
    return text.substr(0, end);
}

inline std::string_view trim(std::string_view text) { return trimRight(trimLeft(text)); }

inline std::string indented(int blanks, std::string_view text)
{
    std::string line(static_cast<std::size_t>(blanks > 0 ? blanks : 0), ' ');
    line += text;
    return line;
}

// A preprocessor line: its first non-blank character is '#'.
inline bool isDirective(std::string_view line)
{
    const std::string_view text = trimLeft(line);
    return !text.empty() && text.front() == '#';
}

// The line's first c is its last character (the formatter's "ends with").
inline bool endsWithFirst(std::string_view line, char c)
{
    const std::string_view text = trimRight(line);
    return !text.empty() && text.find(c) == text.size() - 1;
}

inline bool contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

} // namespace qvx::format
