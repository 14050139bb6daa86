// The program breakpoints a chip model keeps: addresses in insertion order, each with the
// break mode it was armed under and the program bytes a software breakpoint replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "driver/runtime/bytestring.h"

namespace qvx {

struct TBreakPoint {
    std::uint32_t Address = 0; // program address
    std::uint8_t Mode = 0;     // the break mode it was armed under
    ByteString Saved;          // the program bytes a software breakpoint replaced
};

class TBreakPointList {
public:
    // False when a breakpoint with that address is in the list; else appends one.
    bool Add(std::uint32_t Address);
    // Removes the first breakpoint with that address; false when there is none.
    bool Remove(std::uint32_t Address);
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // The breakpoint at index (from 0); std::out_of_range for an index not in the list.
    // A breakpoint keeps its place in memory while it is in the list.
    TBreakPoint &Items(int Index) { return *m_items.at(static_cast<std::size_t>(Index)); }
    const TBreakPoint &Items(int Index) const
    {
        return *m_items.at(static_cast<std::size_t>(Index));
    }
    void SetSaved(TBreakPoint &Breakpoint, ByteString Bytes) { Breakpoint.Saved = std::move(Bytes); }

    // The break mode the owning model last applied.
    std::uint8_t Mode = 0;

private:
    std::vector<std::unique_ptr<TBreakPoint>> m_items;
};

} // namespace qvx
