/*
 * Reads byte ranges from a ByteSource after checking them against its size, and throws through
 * fail otherwise, so the caller never gets a short buffer.
 */
#include "common/coff/coff_input.h"

#include "common/coff/coff_error.h"

namespace qvx {

std::vector<std::uint8_t> CoffInput::read(FileOffset offset, std::uint64_t count,
                                          std::string_view step)
{
    if (count == 0)
        return {};
    const FileOffset size = m_source->size();
    // Adding offset and count could wrap for a huge count; the first test keeps size - offset from
    // going below zero.
    if (offset > size || count > size - offset)
        fail(step);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    if (m_source->readAt(offset, bytes) != bytes.size())
        fail(step); // the file shrank under us
    m_position = offset + count;
    return bytes;
}

void CoffInput::fail(std::string_view step) const
{
    throw TCoffError("Coff file '" + m_fileName + "'" + std::string(step));
}

} // namespace qvx
