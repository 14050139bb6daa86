/*
 * Turns wanted address ranges into a short list of reads. Ranges are collected as they come,
 * overlapping or unordered; Optimize marks them in one coverage map, walks it upwards to join what
 * lies close together, and replaces the list with pieces of limited size.
 */
#include "driver/chips/optimizealiases.h"

#include <algorithm>

namespace qvx {

void TOptimizeAliases::Add(std::uint32_t Address, std::uint32_t Count)
{
    m_groups.push_back({Address, Count});
}

void TOptimizeAliases::Optimize(int Gap, int MaxSize)
{
    std::uint64_t lowest = UINT64_MAX;
    std::uint64_t highest = 0;
    for (const TMemoryGroup &group : m_groups) {
        if (group.Count == 0)
            continue;
        lowest = std::min<std::uint64_t>(lowest, group.Address);
        highest = std::max<std::uint64_t>(highest, std::uint64_t(group.Address) + group.Count - 1);
    }
    // No group had a count above 0, so the list stays as it was.
    if (lowest > highest)
        return;

    // The coverage map: which addresses from lowest to highest a group asks for.
    std::vector<bool> wanted(highest - lowest + 1, false);
    for (const TMemoryGroup &group : m_groups)
        for (std::uint32_t i = 0; i < group.Count; ++i)
            wanted[group.Address + i - lowest] = true;

    std::vector<TMemoryGroup> merged;
    bool open = false;
    std::uint64_t start = 0;
    std::uint64_t lastWanted = 0;
    int holes = 0;
    const auto close = [&](std::uint64_t last) {
        merged.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(last - start + 1)});
        open = false;
    };
    // With Gap 2, wanted addresses 0, 1 and 4 give one group of 5, as holes 2 and 3 are read
    // through; 0, 1 and 5 give two, as the third hole closes the first group at 1.
    for (std::uint64_t a = lowest; a <= highest; ++a) {
        if (wanted[a - lowest]) {
            if (!open) {
                open = true;
                start = a;
            }
            lastWanted = a;
            holes = 0;
        } else if (open && ++holes > Gap) {
            close(lastWanted); // the hole is not part of it
        }
    }
    if (open)
        close(highest);

    // Runs of groups that touch become one, cut into pieces of at most MaxSize.
    const auto size = static_cast<std::uint64_t>(std::max(MaxSize, 1));
    m_groups.clear();
    for (std::size_t i = 0; i < merged.size();) {
        const std::uint64_t runStart = merged[i].Address;
        std::uint64_t runEnd = runStart + merged[i].Count;
        for (++i; i < merged.size() && merged[i].Address == runEnd; ++i)
            runEnd += merged[i].Count;
        // Ten addresses with size 4 become groups of 4, 4 and 2.
        for (std::uint64_t at = runStart; at < runEnd; at += size)
            m_groups.push_back({static_cast<std::uint32_t>(at),
                                static_cast<std::uint32_t>(std::min(size, runEnd - at))});
    }
}

} // namespace qvx
