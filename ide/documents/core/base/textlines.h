// The blank-separated fields of a line, as the compiler pads the columns of its text outputs;
// the viewers of those outputs read their lines with splitLines.
#pragma once

#include <string_view>
#include <vector>

namespace qvx {

// The blank-separated fields of a line, each trimmed of blanks and control bytes, empty ones
// dropped.
std::vector<std::string_view> BlankFields(std::string_view line);

} // namespace qvx
