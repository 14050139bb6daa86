// Short strings across the driver boundary: a length byte followed by up to 255 characters.
// Both sides of the boundary read and write them with these.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qvx {

inline constexpr int kShortStringMax = 255;

// Writes text into buffer with at most maxLength characters, of which only the low byte
// counts: the buffer must hold that many plus the length byte.
inline void WriteShortString(std::uint8_t *buffer, std::string_view text, std::int32_t maxLength)
{
    const std::size_t limit = static_cast<std::uint8_t>(maxLength);
    const std::size_t count = std::min(text.size(), limit);
    buffer[0] = static_cast<std::uint8_t>(count);
    if (count > 0) // an empty view may have no data at all, which memcpy must not see
        std::memcpy(buffer + 1, text.data(), count);
}

// Writes text into a full 256-byte short-string buffer.
inline void WriteShortString(std::uint8_t *buffer, std::string_view text)
{
    WriteShortString(buffer, text, kShortStringMax);
}

inline std::string ReadShortString(const std::uint8_t *buffer)
{
    return std::string(reinterpret_cast<const char *>(buffer + 1), buffer[0]);
}

} // namespace qvx
