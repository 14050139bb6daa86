// Splitting a text at a separator character into views of it.
#pragma once

#include <string_view>
#include <vector>

namespace qvx {

// The pieces between separators, empty ones included ("a//b" gives "a", "", "b"; "" gives "").
inline std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        pieces.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        text.remove_prefix(end + 1);
    }
}

} // namespace qvx
