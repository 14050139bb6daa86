// The small pieces of the peripheral-description language: comments, blanks, hexadecimal
// fields and integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvx::periph {

// The line up to its first "//".
std::string_view withoutComment(std::string_view line);

// Without any blank, tab, carriage return or line feed.
std::string withoutBlanks(std::string_view text);

// A hexadecimal field: after trimming, one or more digits 0-9, A-F or a-f and nothing else,
// at most 32 bits. Anything else gives no value.
std::optional<std::uint32_t> parseHexField(std::string_view text);

// An integer as the description files write it: an optional sign, then decimal digits or "$"
// and hexadecimal digits. Not an integer: no value. A value too large for 64 bits saturates,
// so it still reads as out of any range.
std::optional<std::int64_t> parseInteger(std::string_view text);

} // namespace qvx::periph
