#include "common/hexline.h"

#include <utility>

namespace qvx {

std::optional<std::uint8_t> HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<std::uint8_t>(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return static_cast<std::uint8_t>(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'f')
        return static_cast<std::uint8_t>(ch - 'a' + 10);
    return std::nullopt;
}

std::optional<HexLine> ReadHexLine(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.empty())
        return std::nullopt;
    // Only the line is read, so a cut record cannot take its neighbour's bytes.
    HexRecord record = ReadHexRecord(line, 1, {.checksum = HexChecksum::Skipped});
    if (record.fault != HexRecordFault::None)
        return std::nullopt;
    HexLine read;
    read.colon = line.front() == ':';
    read.address = record.address;
    read.type = record.type;
    read.data = std::move(record.data);
    return read;
}

} // namespace qvx
