/*
 * Converts between Intel HEX text and a map from byte address to byte value. Reading goes through
 * hexBytes(), whose map fileRange() and bytesWhere() turn into strings, with a filler for absent
 * addresses. Writing goes from hexRecords() through hexRecord() to record(), which adds the
 * checksum, and writeHexFile() appends the end record.
 */
#include "tests/driver/support/hexfiles.h"

#include <fstream>

namespace qvx::test {

namespace {

std::uint8_t hexByte(const std::string &line, std::size_t at)
{
    return static_cast<std::uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16));
}

std::string record(std::uint8_t type, std::uint16_t address, const std::string &data)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = ":";
    std::uint32_t sum = 0;
    // Appends a byte as two digits and adds it to the sum in one step, so the checksum covers all
    // that was put before it.
    const auto put = [&](std::uint32_t value) {
        line += kDigits[(value >> 4) & 0xF];
        line += kDigits[value & 0xF];
        sum += value & 0xFF;
    };
    put(static_cast<std::uint32_t>(data.size()));
    put(address >> 8);
    put(address & 0xFF);
    put(type);
    for (const char byte : data)
        put(static_cast<std::uint8_t>(byte));
    // The checksum brings the sum of the record's bytes to a multiple of 256: 02 00 00 04 00 20
    // adds up to 26 hex, so DA follows. The outer mask turns 100 hex into 00 when the sum is
    // already a multiple.
    put((0x100 - (sum & 0xFF)) & 0xFF);
    return line + "\n";
}

} // namespace

std::map<std::uint32_t, std::uint8_t> hexBytes(const std::string &fileName)
{
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::ifstream file(fileName);
    std::uint32_t page = 0;
    for (std::string line; std::getline(file, line);) {
        // Eleven characters are the shortest record: the colon and the digit pairs of count,
        // address, type and checksum.
        if (line.size() < 11 || line[0] != ':')
            continue;
        const std::uint8_t count = hexByte(line, 1);
        const std::uint32_t address = hexByte(line, 3) << 8 | hexByte(line, 5);
        const std::uint8_t type = hexByte(line, 7);
        // The upper half of the address holds for the data records that follow until another type
        // 4 record: 0020 gives 0x200000.
        if (type == 4)
            page = (hexByte(line, 9) << 8 | hexByte(line, 11)) << 16;
        if (type != 0)
            continue;
        // Data starts at character 9, two digits a byte. A later record replaces earlier bytes at
        // the same address.
        for (std::uint8_t i = 0; i < count; ++i)
            bytes[page + address + i] = hexByte(line, 9 + 2 * i);
    }
    return bytes;
}

std::string fileRange(const std::map<std::uint32_t, std::uint8_t> &bytes, std::uint32_t address,
                      std::size_t count)
{
    std::string range;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = bytes.find(address + static_cast<std::uint32_t>(i));
        range += static_cast<char>(found == bytes.end() ? 0xFF : found->second);
    }
    return range;
}

std::string bytesWhere(const std::map<std::uint32_t, std::uint8_t> &from,
                       const std::map<std::uint32_t, std::uint8_t> &where)
{
    std::string bytes;
    for (const auto &entry : where) {
        const auto found = from.find(entry.first);
        bytes += found == from.end() ? '?' : static_cast<char>(found->second);
    }
    return bytes;
}

std::string hexRecord(std::uint32_t address, const std::string &data)
{
    std::string lines;
    // Low addresses get no page record, so in one file they must come before the high ones, as the
    // map's order ensures in hexRecords().
    if (address >> 16 != 0) {
        const auto page = static_cast<std::uint16_t>(address >> 16);
        lines = record(4, 0,
                       std::string{static_cast<char>(page >> 8), static_cast<char>(page & 0xFF)});
    }
    return lines + record(0, static_cast<std::uint16_t>(address & 0xFFFF), data);
}

std::string hexRecords(const std::map<std::uint32_t, std::uint8_t> &bytes)
{
    constexpr std::size_t kRecordBytes = 16;
    std::string lines;
    for (auto at = bytes.begin(); at != bytes.end();) {
        const std::uint32_t start = at->first;
        std::string data;
        // A record ends at a gap or at 16 bytes: addresses 0 to 17 and 32 give records of 16, 2
        // and 1 bytes. The condition holds for the first byte, so each pass moves on.
        for (; at != bytes.end() && at->first == start + data.size() && data.size() < kRecordBytes;
             ++at)
            data += static_cast<char>(at->second);
        lines += hexRecord(start, data);
    }
    return lines;
}

std::string writeHexFile(const std::filesystem::path &dir, const char *name,
                         const std::string &records)
{
    const std::string fileName = (dir / name).string();
    std::ofstream(fileName) << records << ":00000001FF\n";
    return fileName;
}

} // namespace qvx::test
