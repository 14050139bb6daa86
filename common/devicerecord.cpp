/*
 * Decodes fields of a record from its raw bytes at fixed offsets, on each call and without
 * caching. Multi-byte numbers and texts pass through slice(), which checks the bounds; accessors
 * that index the bytes directly first limit their argument. Entry numbers out of range mostly give
 * 0, false or an empty entry, while bad offsets and register-name indexes throw.
 */
#include "common/devicerecord.h"

#include <algorithm>
#include <stdexcept>

namespace qvx {

namespace {

constexpr std::size_t kFuseField = 180; // entry i at 180 + 6i
constexpr std::size_t kInterruptField = 1086;
// The record's kind decides what a byte means: this map lies where a device record has fuse
// entries, and offset 60 is also a device's compiler id.
constexpr std::size_t kInfoRamMapField = 276;
constexpr std::size_t kRegisterCountField = 60;
constexpr std::size_t kRegisterEntriesField = 63;

bool isFuseEntry(int entry) { return entry >= 1 && entry <= kFuseEntries; }

// Entries count from 1: entry 1 is at 186, and entry 150 ends at 1085, just before the interrupt
// bits.
std::size_t fuseOffset(int entry) { return kFuseField + 6 * static_cast<std::size_t>(entry); }

} // namespace

std::uint16_t DeviceRecord::wordAt(std::size_t offset) const
{
    const auto field = slice(offset, 2);
    return static_cast<std::uint16_t>(field[0] | field[1] << 8);
}

std::uint32_t DeviceRecord::longAt(std::size_t offset) const
{
    const auto field = slice(offset, 4);
    // Each byte is widened first; as a plain int, a top byte of 0x80 or more would be shifted into
    // the sign bit.
    return std::uint32_t(field[0]) | std::uint32_t(field[1]) << 8 | std::uint32_t(field[2]) << 16 |
           std::uint32_t(field[3]) << 24;
}

std::span<const std::uint8_t> DeviceRecord::slice(std::size_t offset, std::size_t count) const
{
    // Comparing with the remaining space avoids offset + count, which could wrap; the first test
    // keeps the subtraction from going below zero.
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        throw std::out_of_range("device record field at " + std::to_string(offset) + " (" +
                                std::to_string(count) + " bytes) lies beyond the record");
    return std::span<const std::uint8_t>(m_bytes).subspan(offset, count);
}

std::string_view DeviceRecord::textField(std::size_t offset, std::size_t maxChars) const
{
    // One byte more than maxChars, for the length byte. The returned view points into this record
    // and must not outlive it.
    const auto field = slice(offset, maxChars + 1);
    const std::size_t length = std::min<std::size_t>(field[0], maxChars);
    return {reinterpret_cast<const char *>(field.data() + 1), length};
}

std::uint8_t DeviceRecord::portMask(char port) const
{
    // A-H at 141-148 and J, K at 150, 151: there is no port I.
    if ((port < 'A' || port > 'K') || port == 'I')
        return 0;
    return m_bytes[141 + (port - 'A')];
}

std::uint16_t DeviceRecord::fuseMask(int entry) const
{
    return isFuseEntry(entry) ? wordAt(fuseOffset(entry)) : 0;
}

std::uint16_t DeviceRecord::fuseValue(int entry) const
{
    return isFuseEntry(entry) ? wordAt(fuseOffset(entry) + 2) : 0;
}

std::uint16_t DeviceRecord::fuseKeyword(int entry) const
{
    if (!isFuseEntry(entry))
        return 0;
    const std::size_t at = fuseOffset(entry);
    // Byte 5 of an entry is shared: its top two bits are keyword bits 8 and 9, its low six the
    // word number. Bytes 0x34 and 0x85 give keyword 0x234 and word 5.
    return static_cast<std::uint16_t>(m_bytes[at + 4] | (m_bytes[at + 5] & 0xC0) << 2);
}

std::uint8_t DeviceRecord::fuseWord(int entry) const
{
    return isFuseEntry(entry) ? m_bytes[fuseOffset(entry) + 5] & 0x3F : 0;
}

bool DeviceRecord::hasInterrupt(int k) const
{
    if (k < 1 || k > 127)
        return false;
    // Interrupt 13 is bit 5 of byte 1087.
    return (m_bytes[kInterruptField + k / 8] >> (k % 8) & 1) != 0;
}

std::uint8_t DeviceRecord::peripheralByte(std::size_t offset) const
{
    if (offset < kPeripheralFirst || offset > kPeripheralLast)
        throw std::out_of_range("offset " + std::to_string(offset) +
                                " is not a peripheral byte of a device record");
    return m_bytes[offset];
}

InfoRamMapEntry DeviceRecord::infoRamMapEntry(int entry) const
{
    if (entry < 1 || entry > kInfoRamMapEntries)
        return {};
    // Four bytes an entry: entry 1 is at 276, entry 47 at 460.
    const std::size_t at = kInfoRamMapField + 4 * static_cast<std::size_t>(entry - 1);
    return {wordAt(at), m_bytes[at + 2], m_bytes[at + 3]};
}

std::size_t DeviceRecord::registerNameField() const
{
    return kind() == kWideRegisterNamesKind ? 48 : 32;
}

std::size_t DeviceRecord::registerNameCount() const
{
    // Byte 60 may announce up to 255 entries, more than the record holds.
    const std::size_t entrySize = registerNameField() + 2;
    // 4033 bytes remain after offset 63, enough for 118 entries of 34 bytes or 80 of 50.
    const std::size_t fits = (kDeviceRecordSize - kRegisterEntriesField) / entrySize;
    return std::min<std::size_t>(m_bytes[kRegisterCountField], fits);
}

RegisterName DeviceRecord::registerName(std::size_t index) const
{
    if (index >= registerNameCount())
        throw std::out_of_range("register name " + std::to_string(index) + " is not in the record");
    const std::size_t field = registerNameField();
    // The field width includes the length byte, and the number follows the field: wide entry 2
    // starts at 163 and has its number at 211.
    const std::size_t at = kRegisterEntriesField + index * (field + 2);
    return {std::string(textField(at, field - 1)), wordAt(at + field)};
}

} // namespace qvx
