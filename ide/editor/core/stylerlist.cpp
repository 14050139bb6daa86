/*
 * Keeps one ObservedPtr per announced styler and drops the nulled ones before it adds, counts or
 * looks one up, so positions can shift when a styler dies.
 */
#include "ide/editor/core/stylerlist.h"

#include <algorithm>

namespace qvx {

void StylerList::Register(MemoStyler *styler)
{
    prune();
    if (!styler)
        return;
    for (const auto &entry : m_stylers) {
        if (entry->get() == styler)
            return;
    }
    // The entry needs a heap address of its own: the styler's watcher list points to it, and it
    // cannot be moved.
    m_stylers.push_back(std::make_unique<ObservedPtr<MemoStyler>>());
    m_stylers.back()->reset(styler);
}

void StylerList::Unregister(MemoStyler *styler)
{
    std::erase_if(m_stylers, [styler](const auto &entry) { return entry->get() == styler; });
}

int StylerList::Count() const
{
    prune();
    return static_cast<int>(m_stylers.size());
}

MemoStyler *StylerList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_stylers[static_cast<std::size_t>(index)]->get();
}

void StylerList::prune() const
{
    std::erase_if(m_stylers, [](const auto &entry) { return !*entry; });
}

} // namespace qvx
