// File to C: a data file (raw binary, Intel HEX, or a text of integers or decimal numbers)
// turned into C source, a "#ROM" directive or a "const" table that the compiler places in
// program memory. Reading gives a table of unsigned 32-bit values; writing formats them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace qvx {

enum class FileToCInput { Binary, Hex, Integers, Floats };
enum class FileToCOutput { Rom, Const };
enum class FileToCSize { Int8, Int16, Int32, Float };

// Input beyond this many values is ignored.
inline constexpr std::size_t kFileToCMaxValues = 4180;
// HEX bytes at higher addresses are dropped.
inline constexpr std::uint64_t kFileToCHexLastAddress = 4095;

// Bytes per value of Binary and Hex input: 1, 2, 4 and 4.
std::size_t ElementBytes(FileToCSize Size);

// Consecutive little-endian groups of ElementBytes; a last, shorter group is a value too.
std::vector<std::uint32_t> ReadBinaryValues(std::string_view bytes, FileToCSize Size);
// The data records of an Intel HEX text at their addresses (extended linear and segment
// address records move them): the byte at address a is byte a mod ElementBytes of value
// a div ElementBytes, up to the highest value written.
std::vector<std::uint32_t> ReadHexValues(std::string_view text, FileToCSize Size);
// Each run of decimal digits is a number (anything else, a sign too, only separates), times
// Scale rounded to an integer; an error names a result outside the 32-bit range.
Result<std::vector<std::uint32_t>> ReadIntegerValues(std::string_view text, double Scale);
// Each number of digits and at most one "." (a run such as "1.2.3" holds 1.2 and .3), times
// Scale, as a PIC float.
std::vector<std::uint32_t> ReadFloatValues(std::string_view text, double Scale);
// The reader of the input format.
Result<std::vector<std::uint32_t>> ReadFileToCValues(std::string_view content,
                                                     FileToCInput Format, FileToCSize Size,
                                                     double Scale);

// The C text: a header line, the values 16 to a line after six blanks, and "};".
std::string FileToCText(std::span<const std::uint32_t> Values, FileToCOutput Format,
                        FileToCSize Size);

} // namespace qvx
