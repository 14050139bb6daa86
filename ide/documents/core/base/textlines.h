// A file's bytes cut into lines: LF, CR LF and CR all end a line, and a last line without an
// end counts. The viewers of the compiler's text outputs and the COD dump read files this way.
#pragma once

#include <string_view>
#include <vector>

namespace qvx {

std::vector<std::string_view> TextLines(std::string_view bytes);

// Blanks and control characters off both ends (what the compiler pads its columns with).
std::string_view TrimControls(std::string_view text);

// The blank-separated fields of a line, each trimmed, empty ones dropped.
std::vector<std::string_view> BlankFields(std::string_view line);

} // namespace qvx
