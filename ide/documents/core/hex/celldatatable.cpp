/*
 * Turns an address into its block's first address, the map key, and an offset inside that block;
 * only SetCell adds blocks, the lookups never do.
 */
#include "ide/documents/core/hex/celldatatable.h"

namespace qvx {

namespace {

constexpr CellAddress blockFirst(CellAddress address)
{
    // Address 130 gives 130 - 2 = 128.
    return address - address % TcellBlock::kCells;
}

// The cell of the block holding the address, const when the blocks are; none without a block.
template <class Blocks>
auto *cellIn(Blocks &blocks, CellAddress address)
{
    const auto found = blocks.find(blockFirst(address));
    return found == blocks.end() ? nullptr : &found->second.Cells[address - found->first];
}

} // namespace

void TcellDataTable::SetCell(CellAddress address, std::uint32_t value)
{
    const CellAddress first = blockFirst(address);
    auto [place, made] = m_blocks.try_emplace(first);
    TcellBlock &block = place->second;
    if (made) {
        block.First = first;
        // The highest block starts at 0xFFFFFFC0, so this sum reaches 0xFFFFFFFF without wrapping.
        block.Last = first + (TcellBlock::kCells - 1);
    }
    block.Cells[address - first] = {value, true};
}

std::uint32_t TcellDataTable::GetCell(CellAddress address) const
{
    const auto *cell = cellIn(m_blocks, address);
    return cell ? cell->Value : 0;
}

bool TcellDataTable::IsUsed(CellAddress address) const
{
    const auto *cell = cellIn(m_blocks, address);
    return cell && cell->Used;
}

std::uint32_t *TcellDataTable::CellRef(CellAddress address)
{
    auto *cell = cellIn(m_blocks, address);
    // Writing through the pointer leaves Used as it was, so an unset cell stays unused.
    return cell ? &cell->Value : nullptr;
}

std::uint32_t TcellDataTable::Span() const
{
    if (m_blocks.empty())
        return 0;
    // Gaps count too: blocks at 0 and 128 give 191 - 0 = 191.
    return m_blocks.rbegin()->second.Last - m_blocks.begin()->second.First;
}

} // namespace qvx
