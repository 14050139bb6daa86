// The sparse memory behind the HEX view: cells of a 32-bit value and a used flag, kept in blocks
// of 64 consecutive addresses ordered by their first address. Addresses are cell addresses in
// the units of the family layout (words, or bytes for the 16-bit family).
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace qvx {

using CellAddress = std::uint32_t;

struct TcellBlock {
    static constexpr CellAddress kCells = 64;
    struct Cell {
        std::uint32_t Value = 0;
        bool Used = false;
    };
    CellAddress First = 0;
    CellAddress Last = 0; // First + 63
    std::array<Cell, kCells> Cells{};
};

class TcellDataTable {
public:
    // The cell takes the value and becomes used; a missing block is made at the address rounded
    // down to 64, so blocks never overlap and no cell is ever held twice.
    void SetCell(CellAddress address, std::uint32_t value);
    std::uint32_t GetCell(CellAddress address) const; // 0 when no block holds it
    bool IsUsed(CellAddress address) const;
    // The stored value, for editing in place; none when no block holds the address.
    std::uint32_t *CellRef(CellAddress address);
    // Last of the last block minus First of the first; 0 when empty.
    std::uint32_t Span() const;

    bool Empty() const { return m_blocks.empty(); }
    // The blocks in address order, keyed by First.
    const std::map<CellAddress, TcellBlock> &Blocks() const { return m_blocks; }

private:
    std::map<CellAddress, TcellBlock> m_blocks;
};

} // namespace qvx
