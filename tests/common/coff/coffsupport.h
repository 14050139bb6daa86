// Opening writer-built COFF images from memory, and reading the reader's error text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/coff/bytesource.h"
#include "common/coff/coff_dump.h"

namespace qvx::test {

inline FileOffset openBytes(TCoff &coff, std::vector<std::uint8_t> bytes,
                            const std::string &name = "x.cof")
{
    return coff.OpenSource(name, std::make_shared<MemoryByteSource>(std::move(bytes)));
}

// The TCoffError text of opening bytes; "" when it opens.
inline std::string openError(std::vector<std::uint8_t> bytes, const std::string &name = "x.cof")
{
    TCoff coff;
    try {
        openBytes(coff, std::move(bytes), name);
    } catch (const TCoffError &error) {
        return error.what();
    }
    return "";
}

inline void patch32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void patch16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

} // namespace qvx::test
