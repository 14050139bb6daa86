/*
 * Keeps breakpoints unique by address with a linear search before each append; removal closes the
 * gap, so later indexes drop by one.
 */
#include "driver/verify/breakpointlist.h"

#include <algorithm>

namespace qvx {

bool TBreakPointList::Add(std::uint32_t Address)
{
    const auto same = [Address](const auto &item) { return item->Address == Address; };
    if (std::any_of(m_items.begin(), m_items.end(), same))
        return false;
    // Allocated separately, so growth of the vector moves only the pointer and references from
    // Items stay valid.
    auto item = std::make_unique<TBreakPoint>();
    item->Address = Address;
    m_items.push_back(std::move(item));
    return true;
}

bool TBreakPointList::Remove(std::uint32_t Address)
{
    const auto same = [Address](const auto &item) { return item->Address == Address; };
    const auto found = std::find_if(m_items.begin(), m_items.end(), same);
    if (found == m_items.end())
        return false;
    m_items.erase(found);
    return true;
}

} // namespace qvx
