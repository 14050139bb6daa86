// The project label of the compile window: the file to compile, shortened in its middle until
// it fits the label's 342 pixels.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qvx {

inline constexpr int kProjectLabelWidth = 342;

// While the text is wider than maxWidth, it becomes its first three characters, "..." and the
// rest from character 6, then from character 7, and so on (characters counted from 1, each
// UTF-8 sequence one character). Ends with the first three characters and "..." at the least.
// Measures about log2 of the length times, so a name of any length is shortened at once.
std::string elideProjectText(std::string_view text,
                             const std::function<int(const std::string &)> &widthOf,
                             int maxWidth = kProjectLabelWidth);

} // namespace qvx
