/*
 * Turns a table of program words into Intel HEX text. intelHex first spreads the words into a map
 * from byte address to byte, which sorts them and lets a later entry overwrite an earlier one. It
 * then walks the map, cutting it into runs that RecordWriter formats with their checksums.
 */
#include "testing/hexgen/hexgen.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "platform/fileio.h"

namespace qvx::hexgen {

namespace {

// Must stay a power of two, since the boundary is computed with it as a bit mask.
constexpr std::size_t kRecordBytes = 16;

unsigned wordBits(WordLayout layout)
{
    switch (layout) {
    case WordLayout::Bits12: return 12;
    case WordLayout::Bits14: return 14;
    case WordLayout::Bits16: return 16;
    case WordLayout::Bits24: return 24;
    }
    return 0;
}

std::uint32_t bytesPerWord(WordLayout layout)
{
    return layout == WordLayout::Bits24 ? 4 : 2;
}

class RecordWriter {
public:
    void record(std::uint8_t type, std::uint16_t offset, const std::vector<std::uint8_t> &data)
    {
        std::uint8_t sum = 0;
        m_text += ':';
        auto put = [&](std::uint8_t byte) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            m_text += kDigits[byte >> 4];
            m_text += kDigits[byte & 0xF];
            sum = std::uint8_t(sum + byte);
        };
        // The length field is one byte, so data may hold at most 255 bytes.
        put(std::uint8_t(data.size()));
        put(std::uint8_t(offset >> 8));
        put(std::uint8_t(offset));
        put(type);
        for (std::uint8_t byte : data)
            put(byte);
        // Makes all bytes of the record add up to 0 modulo 256. The end record sums to 1, so its
        // checksum is FF.
        put(std::uint8_t(-sum));
        m_text += '\n';
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

} // namespace

std::string intelHex(WordLayout layout, std::span<const ProgramWord> words)
{
    const std::uint32_t width = bytesPerWord(layout);
    const std::uint64_t wordLimit = 1ull << wordBits(layout);
    std::map<std::uint32_t, std::uint8_t> bytes;
    for (const ProgramWord &entry : words) {
        if (entry.word >= wordLimit)
            throw std::invalid_argument("word " + std::to_string(entry.word) + " at address " +
                                        std::to_string(entry.address) + " is wider than " +
                                        std::to_string(wordBits(layout)) + " bits");
        // Computed in 64 bits so that a large address is caught below instead of wrapping round to
        // a low one.
        const std::uint64_t byteAddress = std::uint64_t(entry.address) * width;
        if (byteAddress + width - 1 > 0xFFFFFFFFull)
            throw std::invalid_argument("word address " + std::to_string(entry.address) +
                                        " lies beyond the 32-bit byte address space");
        // Low byte first: 0x3FFF at word address 5 puts FF at byte 10 and 3F at byte 11. For
        // Bits24 the fourth byte is 0, as the limit above keeps the word to 24 bits.
        for (std::uint32_t i = 0; i < width; ++i)
            bytes[std::uint32_t(byteAddress + i)] = std::uint8_t(entry.word >> (8 * i));
    }

    RecordWriter out;
    std::uint32_t upper = 0;
    out.record(4, 0, {0, 0});
    for (auto it = bytes.begin(); it != bytes.end();) {
        const std::uint32_t start = it->first;
        if (start >> 16 != upper) {
            upper = start >> 16;
            out.record(4, 0, {std::uint8_t(upper >> 8), std::uint8_t(upper)});
        }
        // A run of consecutive bytes up to the next 16-byte boundary.
        const std::uint32_t boundary = (start | (kRecordBytes - 1));
        std::vector<std::uint8_t> data;
        std::uint32_t next = start;
        // Bytes 0A to 13 give one record of six bytes up to 0F and one of four from 10. Since 64
        // KB edges are also 16-byte boundaries, no record needs two upper halves.
        while (it != bytes.end() && it->first == next && next <= boundary) {
            data.push_back(it->second);
            ++it;
            if (next == boundary)
                break;
            ++next;
        }
        out.record(0, std::uint16_t(start), data);
    }
    out.record(1, 0, {});
    return out.take();
}

Result<void> writeIntelHex(const std::string &fileName, WordLayout layout,
                           std::span<const ProgramWord> words)
{
    // A bad word or address leaves as an exception from intelHex, before the file is written, and
    // not as an error in the Result.
    return writeFileBytes(fileName, intelHex(layout, words));
}

} // namespace qvx::hexgen
