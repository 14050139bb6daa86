// Small text helpers shared by the formatter's units. A blank is a space or a TAB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/textkit.h"

namespace qvx::format {

inline constexpr int kIndentUnit = 3;

inline bool isBlankChar(char c) { return isBlankByte(c); }

inline std::string_view trimLeft(std::string_view text) { return trimLeftIf(text, isBlankByte); }
inline bool isBlank(std::string_view text) { return trimLeft(text).empty(); }
inline std::size_t leadingBlankCount(std::string_view text) { return text.size() - trimLeft(text).size(); }
inline std::string_view trimRight(std::string_view text) { return trimRightIf(text, isBlankByte); }
inline std::string_view trim(std::string_view text) { return trimBlanks(text); }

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
