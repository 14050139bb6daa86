/*
 * Prepares a list of texts for a tick dialog and afterwards reduces it to the chosen ones, matched
 * by position, so the list must keep its order in between.
 */
#include "ui/core/checklist.h"

#include <cstddef>

namespace qvx {

std::vector<CheckListEntry> offerCheckList(std::vector<std::string> &list)
{
    std::vector<CheckListEntry> entries;
    entries.reserve(list.size());
    for (std::string &entry : list) {
        const bool unticked = !entry.empty() && entry.front() == '~';
        // Only one mark goes: "~~a" is offered unticked as "~a".
        if (unticked)
            entry.erase(0, 1);
        entries.push_back({entry, !unticked});
    }
    return entries;
}

void keepTicked(std::vector<std::string> &list, const std::optional<std::vector<bool>> &ticks)
{
    if (!ticks) {
        list.clear();
        return;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i < ticks->size() && (*ticks)[i])
            kept.push_back(std::move(list[i]));
    }
    list = std::move(kept);
}

} // namespace qvx
