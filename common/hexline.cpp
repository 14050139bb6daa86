#include "common/hexline.h"

#include <utility>

namespace qvx {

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
