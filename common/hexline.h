// One line of an Intel HEX text as a record whose checksum is not read: ":", the byte count, the
// 16-bit address, the record type and the data bytes. The calibration extraction,
// File to C and the disassembly listing read their HEX input through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/hexrecord.h"

namespace qvx {

struct HexLine {
    bool colon = false;             // the line began with ":"
    std::uint16_t address = 0;      // characters 4-7
    std::uint8_t type = 0;          // characters 8-9
    std::vector<std::uint8_t> data; // as many bytes as characters 2-3 announce
};

// The line's fields; none when the line is too short for its byte count or a field holds a
// character that is not a hex digit. A trailing CR is ignored.
std::optional<HexLine> ReadHexLine(std::string_view line);

// Calls take(line) for each readable line of text, in order; other lines are skipped.
template <class Take>
void ForEachHexLine(std::string_view text, Take &&take)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const std::optional<HexLine> read = ReadHexLine(line))
            take(*read);
    }
}

} // namespace qvx
