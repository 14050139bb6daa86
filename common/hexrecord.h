// One Intel HEX record read from its text: the byte count, the 16-bit address, the record type,
// the data bytes and the checksum, each as hex digits of either case. The HEX document, the
// driver's loader and the data files' line reader all read records here; what each of them
// asks of a record (the checksum, the 24-bit words of the driver) is its policy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr std::uint8_t kHexDataRecord = 0x00;
inline constexpr std::uint8_t kHexEndOfFileRecord = 0x01;
inline constexpr std::uint8_t kHexSegmentAddressRecord = 0x02;
inline constexpr std::uint8_t kHexLinearAddressRecord = 0x04;

enum class HexChecksum {
    Skipped, // not read: the record ends with its data
    Read,    // read but not tested
    Tested,  // read and tested against the record's sum
};

struct HexRecordPolicy {
    HexChecksum checksum = HexChecksum::Tested;
    // 24-bit words: a data record holds groups of four bytes whose fourth is 0; only the first
    // three are kept, and only the kept bytes count in the sum.
    bool threeByteWords = false;
};

enum class HexRecordFault {
    None,
    TextEnds,     // the text ends within the record
    NotHexDigit,  // a field holds a character that is not a hex digit
    PartialWords, // a 24-bit data record whose count is not a multiple of 4
    BadChecksum,  // the checksum does not match the record's sum
};

struct HexRecord {
    std::uint8_t count = 0;         // as written in the file
    std::uint16_t address = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data; // the bytes kept, as far as they read
    std::uint8_t checksum = 0;
    bool header = false;            // count, address and type read
    HexRecordFault fault = HexRecordFault::None; // what stopped the read; None: all of it read
    std::size_t end = 0;            // just past the last field read
};

// The record whose byte count starts at text[at] (just after the ":"). The read stops at the
// first fault and keeps what it read before it.
HexRecord ReadHexRecord(std::string_view text, std::size_t at, HexRecordPolicy policy);

// The checksum field of a record with these fields: the two's complement of the low byte of
// their sum.
std::uint8_t HexRecordChecksum(std::uint8_t count, std::uint16_t address, std::uint8_t type,
                               std::span<const std::uint8_t> data);

} // namespace qvx
