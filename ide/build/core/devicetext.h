// The device description files of the product folder ("fuses.txt", "ints.txt"): one entry a
// line, a name, a blank and its description; and the text that "Copy" makes of list rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace qvx {

// The lines of GetVircDir() + name (LF, CR LF or CR); the error names the file and the reason.
Result<std::vector<std::string>> ReadDeviceTextFile(std::string_view name);

// The text before the first blank (the whole line when it has none).
std::string_view FirstWord(std::string_view line);
// Up to 100 characters after the first blank, without leading blanks; empty without a blank.
std::string DescriptionOf(std::string_view line);

// The description of the first, or the last, line whose first word is name (case-sensitive);
// empty when no line has it.
std::string FirstDescription(const std::vector<std::string> &lines, std::string_view name);
std::string LastDescription(const std::vector<std::string> &lines, std::string_view name);

// Each row's cells trimmed and joined by TAB, the rows joined by CR LF.
std::string JoinListRows(const std::vector<std::vector<std::string>> &rows);

} // namespace qvx
