// What the compile driver reads in an error file: the line that marks a compile as failed, and
// an engine's answer that another compiler should compile the file ("- Try ZKI").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The first line that is not empty and begins with "*" or with "Error"; none when no line
// does (the compile then has no errors).
std::optional<std::size_t> FirstErrorLine(const std::vector<std::string> &lines);

// The compiler id of a "- Try" answer: the text after "- Try" and one further character,
// trimmed; none when the line holds no "- Try".
std::optional<std::string> TryCompilerId(std::string_view line);

} // namespace qvx
