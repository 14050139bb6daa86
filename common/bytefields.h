// Fixed-width numbers inside a record of a binary file. The caller has checked that the bytes
// are there; each reader takes exactly its width from at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qvx {

inline std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{readLe16(bytes, at)} | std::uint32_t{readLe16(bytes, at + 2)} << 16;
}

inline std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

inline std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{readBe16(bytes, at)} << 16 | readBe16(bytes, at + 2);
}

} // namespace qvx
