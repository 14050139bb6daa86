// The ordered search that the address map and the watch library's line list share, and
// TAddrMap: (address, value) pairs kept in ascending unsigned address order, one per address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace qvx {

struct SearchResult {
    bool found = false;
    // The match, or the index of the last element below the key (-1 when none).
    std::ptrdiff_t index = -1;
};

// Bisection over elements in ascending order; compare(key, element) is negative, zero or
// positive as the key lies below, at or above the element.
template <class Element, class Key, class Compare>
SearchResult BinarySearch(std::span<const Element> elements, const Key &key, Compare compare)
{
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(elements.size()) - 1;
    while (low <= high) {
        const std::ptrdiff_t middle = low + (high - low) / 2;
        const int order = compare(key, elements[static_cast<std::size_t>(middle)]);
        if (order == 0)
            return {true, middle};
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return {false, low - 1};
}

class TAddrMap {
public:
    // True with the index of address; false with the index of the last pair below it (-1
    // when none).
    bool Find(std::uint32_t Address, std::ptrdiff_t &Index) const;
    std::size_t Count() const { return m_pairs.size(); }
    // Throws std::out_of_range for an index outside 0 .. Count() - 1.
    void Item(std::ptrdiff_t Index, std::uint32_t &Address, std::uint32_t &Value) const;
    // Replaces the value of a known address, else inserts the pair in its place.
    void SetValue(std::uint32_t Address, std::uint32_t Value);

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pairs;
};

} // namespace qvx
