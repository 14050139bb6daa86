// Read grouping for target RAM: the real addresses one RAM read needs, merged into few groups
// so that a hole of a few unread addresses is read through rather than costing a command of
// its own, and no group is longer than one packet carries.
#pragma once

#include <cstdint>
#include <vector>

namespace qvx {

struct TMemoryGroup {
    std::uint32_t Address = 0;
    std::uint32_t Count = 0;
};

class TOptimizeAliases {
public:
    void Add(std::uint32_t Address, std::uint32_t Count);
    int Count() const { return static_cast<int>(m_groups.size()); }
    const TMemoryGroup &Items(int Index) const { return m_groups.at(static_cast<std::size_t>(Index)); }
    // Rebuilds the groups: holes of up to Gap addresses are read through, and no group holds
    // more than MaxSize addresses.
    void Optimize(int Gap, int MaxSize);

private:
    std::vector<TMemoryGroup> m_groups;
};

} // namespace qvx
