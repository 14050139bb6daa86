/*
 * Moves bytes between the evaluator and target memory, through a memory image when the source has
 * one and otherwise through its reader callback, and converts them to and from 32-bit values.
 * Single-byte accesses go through byteAt, which raises RangeError; only MoveRam's copy inside an
 * image does its own checks. ReadValue and WriteValue first cut the subscript bits off the
 * record's address, then join or split the value low byte first. MakeValue touches no memory and
 * rewrites a record in place as a plain value.
 */
#include "watch/expr/targetmemory.h"

#include <cstdio>
#include <cstring>

namespace qvx::watch {

namespace {

std::string outOfRange(std::uint32_t address)
{
    char text[80];
    std::snprintf(text, sizeof text, "The address 0x%X is not within the valid range",
                  unsigned(address & 0xFFFF));
    return text;
}

constexpr const char *kReadFailed = "Error reading RAM from the Target Device.";
constexpr const char *kNoSource = "AccessRAM Internal Error.";

std::uint32_t widthMask(unsigned bytes)
{
    // A shift by 32 is undefined for a 32-bit operand, so four bytes get the full mask directly;
    // two bytes give 0xFFFF.
    return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
}

} // namespace

// An image takes precedence over the reader. It is indexed by the low 16 bits, so 0x10005 reaches
// byte 5, while the reader receives the address as passed.
std::uint8_t *TargetMemory::byteAt(std::uint32_t address) const
{
    if (std::uint8_t *image = m_source.image()) {
        const std::uint16_t at = static_cast<std::uint16_t>(address);
        if (at >= m_source.imageSize())
            throw RangeError(outOfRange(at));
        return image + at;
    }
    if (TReadMemoryCallback reader = m_source.reader()) {
        std::uint8_t *data = nullptr;
        if (reader(m_source.context(), address, 1, &data) == 0 || data == nullptr)
            throw RangeError(kReadFailed);
        return data;
    }
    throw RangeError(kNoSource);
}

void TargetMemory::MoveRam(std::uint32_t source, std::uint32_t destination,
                           std::uint32_t count) const
{
    if (std::uint8_t *image = m_source.image()) {
        const std::uint32_t size = m_source.imageSize();
        const std::uint32_t from = source & 0xFFFF, to = destination & 0xFFFF;
        if (from + count > size)
            throw RangeError(outOfRange(from));
        // Both ranges are tested before the copy, so a rejected move leaves the image unchanged.
        if (to + count > size)
            throw RangeError(outOfRange(to));
        std::memmove(image + to, image + from, count);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // The byte is copied out before the second lookup, because a pointer from byteAt is not
        // kept across calls.
        const std::uint8_t byte = *byteAt(source + i);
        *byteAt(destination + i) = byte;
    }
}

unsigned accessBytes(TypeId type, const TypeSettings &settings)
{
    const unsigned bytes = typeBytes(type, settings);
    return bytes == 0 ? 1 : bytes > 4 ? 4 : bytes;
}

std::uint32_t TargetMemory::ReadValue(const ValueRecord &record) const
{
    if (record.kind == ValueKind::Value)
        return record.value;
    const std::uint32_t address = record.value & kAddressMask;
    const unsigned n = accessBytes(record.type, m_settings);
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v |= std::uint32_t(read(static_cast<std::uint16_t>(address + i))) << (8 * i);
    // A bit field's type id is its width: type 3 at bit 2 of 0x34 gives (0x34 >> 2) & 7 = 5.
    if (isBitField(record.type))
        return (v >> record.bitOffset) & ((1u << record.type) - 1);
    if (record.type == kTypeS8)
        return static_cast<std::uint32_t>(static_cast<std::int8_t>(v));
    if (record.type == kTypeS16)
        return static_cast<std::uint32_t>(static_cast<std::int16_t>(v));
    return v;
}

std::uint32_t TargetMemory::WriteValue(const ValueRecord &record, std::uint32_t value) const
{
    const std::uint32_t address = record.value & kAddressMask;
    if (isBitField(record.type)) {
        const std::uint32_t mask = (1u << record.type) - 1;
        const std::uint32_t v = value & mask;
        std::uint8_t *byte = byteAt(static_cast<std::uint16_t>(address));
        // Neighbouring bits survive: writing 5 as type 3 at bit 2 of 0xFF uses field 0x1C and
        // stores 0xF7.
        const auto field = static_cast<std::uint8_t>(mask << record.bitOffset);
        *byte = static_cast<std::uint8_t>((*byte & ~field) | ((v << record.bitOffset) & field));
        return v;
    }
    const unsigned width = typeBytes(record.type, m_settings);
    const unsigned n = width > 4 ? 4 : width;
    for (unsigned i = 0; i < n; ++i)
        write(static_cast<std::uint16_t>(address + i), static_cast<std::uint8_t>(value >> (8 * i)));
    return value;
}

void MakeValue(ValueRecord &record, std::uint32_t value, TypeId type, const TypeSettings &settings)
{
    record.kind = ValueKind::Value;
    record.bitOffset = 0;
    // Type ids serve as ranks: a U8 record (8) given S16 (11) becomes S16, while an S16 record
    // given U8 stays S16.
    if (type > record.type || record.type == 0)
        record.type = type;
    if (!(record.type >= 0x8009 && record.type <= kPointerToVoid))
        record.symbol = 0;
    unsigned bytes = typeBytes(record.type, settings);
    if (bytes < 1 || bytes > 4)
        bytes = 1;
    const std::uint32_t mask = widthMask(bytes);
    value &= mask;
    const bool isSigned = record.type == kTypeS8 || record.type == kTypeS16 || record.type == kTypeS32;
    // For S8, 0x1FF is masked to 0xFF, exceeds 0x7F and becomes 0xFFFFFFFF, that is -1.
    if (isSigned && value > mask / 2)
        value |= ~mask;
    record.value = value;
}

} // namespace qvx::watch
