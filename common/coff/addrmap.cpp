/*
 * Keeps address and value pairs in ascending address order in one vector. Lookups and inserts both
 * go through the same bisection, so an insert must land where Find points or later searches go
 * wrong.
 */
#include "common/coff/addrmap.h"

#include <stdexcept>

namespace qvx {

namespace {

int compareAddress(std::uint32_t key, const std::pair<std::uint32_t, std::uint32_t> &pair)
{
    return key < pair.first ? -1 : key > pair.first ? 1 : 0;
}

} // namespace

bool TAddrMap::Find(std::uint32_t Address, std::ptrdiff_t &Index) const
{
    const SearchResult result =
        BinarySearch(std::span<const std::pair<std::uint32_t, std::uint32_t>>(m_pairs), Address,
                     compareAddress);
    Index = result.index;
    return result.found;
}

void TAddrMap::Item(std::ptrdiff_t Index, std::uint32_t &Address, std::uint32_t &Value) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= m_pairs.size())
        throw std::out_of_range("TAddrMap: item " + std::to_string(Index) + " is out of range");
    Address = m_pairs[static_cast<std::size_t>(Index)].first;
    Value = m_pairs[static_cast<std::size_t>(Index)].second;
}

void TAddrMap::SetValue(std::uint32_t Address, std::uint32_t Value)
{
    std::ptrdiff_t index = -1;
    if (Find(Address, index)) {
        m_pairs[static_cast<std::size_t>(index)].second = Value;
        return;
    }
    // Find left the index of the last pair below Address, so the new pair goes one after it. With
    // addresses 10 and 30, adding 20 gives index 0 and inserts at 1; adding 5 gives -1 and inserts
    // at 0.
    m_pairs.insert(m_pairs.begin() + (index + 1), {Address, Value});
}

} // namespace qvx
