/*
 * Holds the memory of a simulated target with 12-bit or 14-bit words as a sparse map from word
 * address to value, where an absent entry reads as the erased word. configure() comes first, since
 * the shape it sets fixes the cell width, the program size and the protection bits that the other
 * methods use. Bytes from a caller are joined by wordOf() and written by store(); they come back
 * through word() and raw(), and read() lays the code protection over that result.
 */
#include "testing/unit/simwordtarget.h"

#include <algorithm>
#include <iterator>

namespace qvx::sim {

namespace {

constexpr std::uint32_t kDeviceIdWord = 0x2006;
constexpr std::uint16_t kBandGapBits = 0x3000;
constexpr std::uint32_t kWordAddressMask = 0xFFFFFF;

// The algorithm codes whose names say "program erase" or "erase program" (PIC16, PIC16A,
// PIC16F62x, PIC16F81x, PIC16F83/84, PIC16F84A).
constexpr std::uint8_t kEraseAlgorithms[] = {0x10, 0x12, 0x15, 0x04, 0x18, 0x19};

std::uint16_t wordOf(std::string_view bytes, std::size_t offset)
{
    const auto low = static_cast<std::uint8_t>(bytes[offset]);
    // Own choice: an odd last byte is a word with high byte 0.
    const auto high = offset + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[offset + 1]) : 0;
    // Low byte first: the bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(low | high << 8);
}

} // namespace

bool ProgramEraseAlgorithm(std::uint8_t code)
{
    return std::find(std::begin(kEraseAlgorithms), std::end(kEraseAlgorithms), code) !=
           std::end(kEraseAlgorithms);
}

void SimWordTarget::configure(const WordTargetShape &shape)
{
    m_active = true;
    m_shape = shape;
    m_words.clear();
    if (shape.deviceId != 0)
        store(kDeviceIdWord, shape.deviceId);
    if (shape.oscCal != 0) {
        // The last program word: with 1024 words the calibration goes to 0x3FF.
        store(shape.programWords - 1, shape.oscCal);
        if (shape.oscCalBackup != 0)
            store(shape.oscCalBackup, shape.oscCal);
    }
}

std::uint16_t SimWordTarget::word(std::uint32_t address) const
{
    const auto found = m_words.find(address & kWordAddressMask);
    return found == m_words.end() ? erased() : found->second;
}

void SimWordTarget::store(std::uint32_t address, std::uint16_t value)
{
    // The mask keeps a value within the cell width, so 0xFFFF is stored as 0x3FFF on a 14-bit
    // part.
    m_words[address & kWordAddressMask] = static_cast<std::uint16_t>(value & erased());
}

bool SimWordTarget::codeProtected() const
{
    // A configuration word that was never written reads erased and so counts as unprotected,
    // provided the mask lies within the cell width. With mask 0x2000, the value 0x1FFF means
    // protected.
    return (word(m_shape.configWord) & m_shape.protectMask) != m_shape.protectMask;
}

std::string SimWordTarget::raw(std::uint32_t address, std::size_t bytes) const
{
    std::string data;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint16_t value = word(address + static_cast<std::uint32_t>(i / 2));
        data += static_cast<char>(i % 2 == 0 ? value & 0xFF : value >> 8);
    }
    return data;
}

std::string SimWordTarget::read(std::uint32_t address, std::size_t bytes) const
{
    std::string data = raw(address, bytes);
    if (!codeProtected())
        return data;
    // The test is made per byte, so a read across the end of program memory is blanked just up to
    // it: with 1024 words, four bytes from 0x3FF give two zeros and then the word at 0x400.
    for (std::size_t i = 0; i < bytes; ++i)
        if (address + i / 2 < m_shape.programWords)
            data[i] = '\0';
    return data;
}

void SimWordTarget::setRaw(std::uint32_t address, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        store(address + static_cast<std::uint32_t>(i / 2), wordOf(bytes, i));
}

void SimWordTarget::program(std::uint32_t address, std::string_view bytes, bool overwrite)
{
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i / 2);
        const std::uint16_t value = wordOf(bytes, i);
        // Without overwrite a bit can go from 1 to 0 but not back: 0x300F programmed over 0x3FF0
        // leaves 0x3000.
        store(at, overwrite ? value : static_cast<std::uint16_t>(word(at) & value));
    }
}

void SimWordTarget::erase(std::uint8_t kind)
{
    if (kind == 1)
        return;
    // Removing the entries is enough, as word() then finds nothing and returns the erased value.
    // The calibration in the last program word goes too.
    if (kind == 0) {
        // Own choice: a program-memory erase leaves the configuration, ids and protection.
        std::erase_if(m_words, [&](const auto &cell) { return cell.first < m_shape.programWords; });
        return;
    }
    // Both words have to be read before the map is cleared, or they would come back erased.
    const std::uint16_t bandGap = word(m_shape.configWord) & kBandGapBits;
    const std::uint16_t deviceId = word(kDeviceIdWord);
    m_words.clear();
    if (m_shape.deviceId != 0)
        store(kDeviceIdWord, deviceId);
    // Example for 14 bits: erased without the band-gap bits is 0x0FFF, and saved bits of 0x1000
    // make it 0x1FFF.
    if (m_shape.bandGap)
        store(m_shape.configWord, static_cast<std::uint16_t>(erased() & ~kBandGapBits) | bandGap);
}

} // namespace qvx::sim
