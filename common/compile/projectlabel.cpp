#include "common/compile/projectlabel.h"

#include <algorithm>
#include <vector>

namespace qvx {

namespace {

constexpr std::size_t kKeptCharacters = 3;
constexpr std::size_t kFirstDroppedTo = 5; // the rest starts at character 6 (index 5)

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset where each character begins.
std::vector<std::size_t> characterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || !isContinuationByte(text[i]))
            starts.push_back(i);
    }
    return starts;
}

} // namespace

std::string elideProjectText(std::string_view text,
                             const std::function<int(const std::string &)> &widthOf, int maxWidth)
{
    std::string shown(text);
    if (widthOf(shown) <= maxWidth)
        return shown;
    const std::vector<std::size_t> starts = characterStarts(text);
    const auto byteAt = [&](std::size_t character) {
        return character < starts.size() ? starts[character] : text.size();
    };
    const std::string head = std::string(text.substr(0, byteAt(kKeptCharacters))) + "...";
    const auto from = [&](std::size_t character) {
        return head + std::string(text.substr(byteAt(character)));
    };
    // Dropping more characters never widens the text, so the first start that fits is found by
    // halving: a measure costs the length of the text, and one per character was quadratic.
    // The head alone, at the end, is taken without a measure.
    std::size_t first = kFirstDroppedTo;
    std::size_t last = std::max(starts.size(), kFirstDroppedTo);
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (widthOf(from(middle)) <= maxWidth)
            last = middle;
        else
            first = middle + 1;
    }
    return from(first);
}

} // namespace qvx
