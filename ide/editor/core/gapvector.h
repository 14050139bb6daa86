// A vector with a gap where the last insertion or removal happened: the line store's index.
// Consecutive edits near one place move only the entries between two edit points, not every
// entry after the edit, so Enter on line 10 of a million-line file moves a handful of entries
// once the gap is there. Elements are trivially copyable and moved with memmove.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace qvx {

template <class T>
class GapVector {
    static_assert(std::is_trivially_copyable_v<T>, "entries are moved with memmove");

public:
    std::size_t size() const { return m_items.size() - gapLength(); }
    bool empty() const { return size() == 0; }

    T &operator[](std::size_t index) { return m_items[physical(index)]; }
    const T &operator[](std::size_t index) const { return m_items[physical(index)]; }

    void clear()
    {
        m_items.clear();
        m_gapStart = m_gapEnd = 0;
    }

    // Room for count elements in all without another allocation, and a little more, so that
    // the first edits after a whole text was loaded do not copy the whole index.
    void reserve(std::size_t count)
    {
        if (count > size() && gapLength() < count - size())
            growGap(count - size() + count / 16 + 16);
    }

    void push_back(const T &item) { insert(size(), std::span<const T>(&item, 1)); }

    // Inserts the items before index (0..size()).
    void insert(std::size_t index, std::span<const T> items)
    {
        assert(index <= size());
        if (items.empty())
            return;
        moveGap(index);
        if (gapLength() < items.size())
            growGap(items.size());
        std::memcpy(m_items.data() + m_gapStart, items.data(), items.size() * sizeof(T));
        m_gapStart += items.size();
    }

    // Removes count items from index on.
    void erase(std::size_t index, std::size_t count)
    {
        assert(index + count <= size());
        if (count == 0)
            return;
        moveGap(index);
        m_gapEnd += count;
    }

private:
    std::size_t gapLength() const { return m_gapEnd - m_gapStart; }
    std::size_t physical(std::size_t index) const
    {
        return index < m_gapStart ? index : index + gapLength();
    }

    // The gap starts at index afterwards; only the entries between the two places move.
    void moveGap(std::size_t index)
    {
        if (index == m_gapStart)
            return;
        T *data = m_items.data();
        if (index < m_gapStart) {
            const std::size_t count = m_gapStart - index;
            std::memmove(data + m_gapEnd - count, data + index, count * sizeof(T));
            m_gapStart = index;
            m_gapEnd -= count;
        } else {
            const std::size_t count = index - m_gapStart;
            std::memmove(data + m_gapStart, data + m_gapEnd, count * sizeof(T));
            m_gapStart += count;
            m_gapEnd += count;
        }
    }

    // At least needed more free slots in the gap; the store grows by half again so that a
    // run of insertions costs amortised constant time each.
    void growGap(std::size_t needed)
    {
        const std::size_t used = size();
        const std::size_t capacity = std::max(used + needed, used + used / 2 + 16);
        std::vector<T> grown(capacity);
        const std::size_t tail = m_items.size() - m_gapEnd;
        if (m_gapStart)
            std::memcpy(grown.data(), m_items.data(), m_gapStart * sizeof(T));
        if (tail)
            std::memcpy(grown.data() + capacity - tail, m_items.data() + m_gapEnd, tail * sizeof(T));
        m_gapEnd = capacity - tail;
        m_items = std::move(grown);
    }

    std::vector<T> m_items; // the gap's slots hold stale values
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace qvx
