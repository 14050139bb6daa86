/*
 * Gives the input queue its checked reads, which throw on an empty queue or a bad index, and
 * passes output bytes straight on without storing them.
 */
#include "driver/link/userstream.h"

#include <stdexcept>
#include <string>

#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

std::uint8_t TByteFifo::Pop()
{
    // The queue's own text: to the target this is still the input queue.
    if (m_cells.empty())
        throw EBSStructEmpty(std::string(texts::kByteQueueEmpty));
    // Copied out first, because pop_front destroys the element.
    const std::uint8_t value = m_cells.front();
    m_cells.pop_front();
    return value;
}

std::unique_ptr<TByteStructure> TByteFifo::Clone() const
{
    return fill(std::make_unique<TByteFifo>());
}

std::uint8_t TByteFifo::GetItem(std::int32_t index) const
{
    // With three bytes waiting, 0 to 2 pass, while 3 and -1 throw.
    if (index < 0 || static_cast<std::size_t>(index) >= m_cells.size())
        throw std::out_of_range("input queue index " + std::to_string(index) + " of " +
                                std::to_string(m_cells.size()));
    return m_cells[static_cast<std::size_t>(index)];
}

void TUserStream::Push(std::uint8_t value)
{
    if (m_output)
        m_output(value);
}

} // namespace qvx
