// CoffInput: the checked reads of one Open. Each read names its offset, count and the step text
// that its failure reports; a count that does not fit in the rest of the file fails before
// anything is allocated, so a damaged header cannot ask for gigabytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/coff/bytesource.h"

namespace qvx {

class CoffInput {
public:
    CoffInput(std::string fileName, std::shared_ptr<const ByteSource> source)
        : m_fileName(std::move(fileName)), m_source(std::move(source))
    {
    }

    FileOffset size() const { return m_source->size(); }
    // Where the last read that read any bytes ended (0 before the first).
    FileOffset position() const { return m_position; }

    // count bytes from offset, or TCoffError with step when the file holds fewer. A count of
    // 0 reads nothing and leaves the position alone.
    std::vector<std::uint8_t> read(FileOffset offset, std::uint64_t count, std::string_view step);
    // Throws TCoffError: "Coff file '" + name + "'" + step.
    [[noreturn]] void fail(std::string_view step) const;

private:
    std::string m_fileName;
    std::shared_ptr<const ByteSource> m_source;
    FileOffset m_position = 0;
};

} // namespace qvx
