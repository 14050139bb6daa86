/*
 * Removes, reads and copies bytes in two vector-backed stores that differ in how they number their
 * items. Both take bytes off the vector's end. Cloning goes through GetItem and Push, so the
 * numbering decides the order of the copy.
 */
#include "driver/link/bytestructures.h"

#include <stdexcept>
#include <string>

#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

std::size_t checkedIndex(std::int32_t index, std::size_t count)
{
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw std::out_of_range("byte store index " + std::to_string(index) + " of " +
                                std::to_string(count));
    return static_cast<std::size_t>(index);
}

std::uint8_t popBack(std::vector<std::uint8_t> &cells, std::string_view emptyText)
{
    // back() and pop_back() are undefined on an empty vector, so this check must come first.
    if (cells.empty())
        throw EBSStructEmpty(std::string(emptyText));
    const std::uint8_t value = cells.back();
    cells.pop_back();
    return value;
}

} // namespace

std::unique_ptr<TByteStructure> TByteStructure::fill(std::unique_ptr<TByteStructure> copy) const
{
    for (std::int32_t i = 0; i < Count(); ++i)
        copy->Push(GetItem(i));
    return copy;
}

std::uint8_t TByteStack::Pop()
{
    return popBack(m_cells, texts::kByteStackEmpty);
}

std::unique_ptr<TByteStructure> TByteStack::Clone() const
{
    return fill(std::make_unique<TByteStack>());
}

std::uint8_t TByteStack::GetItem(std::int32_t index) const
{
    return m_cells[checkedIndex(index, m_cells.size())];
}

std::uint8_t TByteQueue::Pop()
{
    return popBack(m_cells, texts::kByteQueueEmpty);
}

std::unique_ptr<TByteStructure> TByteQueue::Clone() const
{
    // After pushes of 1, 2, 3 the items read 3, 2, 1, so the clone's first Pop gives 1.
    return fill(std::make_unique<TByteQueue>());
}

std::uint8_t TByteQueue::GetItem(std::int32_t index) const
{
    // With three cells, index 0 reads cell 2.
    return m_cells[m_cells.size() - 1 - checkedIndex(index, m_cells.size())];
}

} // namespace qvx
