// Little-endian (and, where a format asks, big-endian) stores into a growing byte vector.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qvx::test {

// Writes values at offsets the caller chooses, not at the end. Each store first grows the vector
// with zeros as far as it needs, so fields can be filled in any order and gaps read as zero. The
// vector belongs to the caller, must outlive the sink, and may be changed directly between stores
// because the sink keeps no size or position.
class ByteSink {
public:
    explicit ByteSink(std::vector<std::uint8_t> &bytes) : m_bytes(bytes) {}

    void put8(std::size_t at, std::uint8_t value) { fit(at, 1)[at] = value; }
    void put16(std::size_t at, std::uint16_t value)
    {
        fit(at, 2);
        m_bytes[at] = static_cast<std::uint8_t>(value);
        m_bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void put32(std::size_t at, std::uint32_t value)
    {
        // Low half first: 0x11223344 is stored as 44 33 22 11.
        put16(at, static_cast<std::uint16_t>(value));
        put16(at + 2, static_cast<std::uint16_t>(value >> 16));
    }
    void put16be(std::size_t at, std::uint16_t value)
    {
        fit(at, 2);
        m_bytes[at] = static_cast<std::uint8_t>(value >> 8);
        m_bytes[at + 1] = static_cast<std::uint8_t>(value);
    }
    void put32be(std::size_t at, std::uint32_t value)
    {
        // High half first: 0x11223344 is stored as 11 22 33 44.
        put16be(at, static_cast<std::uint16_t>(value >> 16));
        put16be(at + 2, static_cast<std::uint16_t>(value));
    }
    void putBytes(std::size_t at, std::span<const std::uint8_t> bytes)
    {
        // Growing may move the storage, so the source must not lie in the same vector.
        fit(at, bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void putText(std::size_t at, std::string_view text)
    {
        fit(at, text.size());
        std::copy(text.begin(), text.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // A length byte, then the characters (cut to maxChars).
    void putPascal(std::size_t at, std::string_view text, std::size_t maxChars)
    {
        const std::string_view cut = text.substr(0, maxChars);
        // One byte holds the length, so maxChars must not exceed 255; the field takes up to
        // maxChars + 1 bytes.
        put8(at, static_cast<std::uint8_t>(cut.size()));
        putText(at + 1, cut);
    }

private:
    std::vector<std::uint8_t> &fit(std::size_t at, std::size_t count)
    {
        if (m_bytes.size() < at + count)
            m_bytes.resize(at + count, 0);
        return m_bytes;
    }

    std::vector<std::uint8_t> &m_bytes;
};

} // namespace qvx::test
