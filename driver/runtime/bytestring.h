// The driver's byte strings: packets, received bytes, saved program bytes. Bytes, not text; a
// std::string so that they compare, append and slice as the link code needs.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

using ByteString = std::string;

inline std::uint8_t byteAt(const ByteString &bytes, std::size_t index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}

} // namespace qvx
