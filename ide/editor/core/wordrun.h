// The run of characters around a column up to the nearest boundary character on either side,
// the shape every word rule of the editor core shares; each rule names its own boundaries.
#pragma once

#include <algorithm>
#include <string_view>
#include <utility>

namespace qvx {

// [first, last) of the run around column, which is clamped to the line.
template <class Boundary>
std::pair<int, int> RunAround(std::string_view line, int column, Boundary boundary)
{
    const int length = static_cast<int>(line.size());
    column = std::clamp(column, 0, length);
    int first = column;
    while (first > 0 && !boundary(line[std::size_t(first - 1)]))
        --first;
    int last = column;
    while (last < length && !boundary(line[std::size_t(last)]))
        ++last;
    return {first, last};
}

} // namespace qvx
