// The line forms of the compiler's error file (".err") and of find results: where a line leads
// in the source, and which message number it carries. Pure text work, no screen.
//
// Error-file lines:
//   form A  "Error[113] /p/main.c 12 : text"        file after ']', line number before " :"
//   form B  "*** Error 12 "/p/main.c" Line 5(3,8): text"   file in quotes, position before ':'
//           (lines beginning with '*', '-', '>', or '.' with '"' as the fifth character; the
//           position is "line" or "line(first,last)")
// Find results: "... "/p/main.c" Line 5(3,8): text", the file coming from a parallel list.
// A line that does not fit its form, to the last index, leads nowhere.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qvx {

// A stretch of one line as the editor receives it: line 0-based, columns 0-based. A form-A line
// gives first column -1 and last column its length - 1 (the whole line); a form-B line without
// columns gives -2 for both.
struct TextRange {
    int line = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

struct SourceLocation {
    std::string fileName; // '\' written as '/'
    TextRange range;
    friend bool operator==(const SourceLocation &, const SourceLocation &) = default;
};

// ErrorNumber's answer when there is none.
constexpr std::int32_t kNoErrorNumber = std::numeric_limits<std::int32_t>::min(); // 0x80000000

// Begins with '*', '-' or '>', or with '.' when the fifth character is a double quote.
bool IsMarkedErrorLine(std::string_view line);
// Begins with '*', '-', '>' or '.'.
bool IsFindResultLine(std::string_view line);

// Where an error-file line of form A or B leads; none for any other line.
std::optional<SourceLocation> ErrorLineLocation(std::string_view line);
// The stretch a find-result line reports; none when its position does not read.
std::optional<TextRange> FindResultRange(std::string_view line);

// A find result as the list shows it: each TAB written as three blanks.
std::string FindResultDisplayText(std::string_view text);

// "Help on this message": the number after "Error" on a marked line ('*', '-', '>') plus 1000,
// the help number of a compiler message; none without "Error" and a digit after it, or when
// the sum is no 16-bit help number.
std::optional<std::uint16_t> MessageHelpNumber(std::string_view line);
// ErrorNumber's rule: the decimal number after the first "ERROR" (any case); none when the line
// says "ERRORS" (any case) or no number follows.
std::optional<std::int32_t> ErrorNumberOfLine(std::string_view line);

} // namespace qvx
