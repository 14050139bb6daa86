// The COD debug file as the watch library reads it: 512-byte blocks; a chain of directory
// blocks, each naming its line blocks, long-symbol blocks and debug-message blocks. 16-bit and
// 32-bit fields are little-endian except a debug message's record type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvx::watch::cod {

using BlockNumber = std::uint16_t;

inline constexpr std::size_t kBlockSize = 512;
using Block = std::array<std::uint8_t, kBlockSize>;

// Directory block fields (16-bit block numbers; a first block of 0 means none).
inline constexpr std::size_t kFirstLineBlock = 434;
inline constexpr std::size_t kLastLineBlock = 436;
inline constexpr std::size_t kHighAddressWord = 439;
inline constexpr std::size_t kNextDirectory = 441;
inline constexpr std::size_t kFirstLongSymbolBlock = 462;
inline constexpr std::size_t kLastLongSymbolBlock = 464;
inline constexpr std::size_t kFirstMessageBlock = 466;
inline constexpr std::size_t kLastMessageBlock = 468;

// Line blocks: 85 records of 6 bytes (file, flags, 16-bit line, 16-bit address).
inline constexpr std::size_t kLineRecordSize = 6;
inline constexpr std::size_t kLineRecordsPerBlock = 85;
inline constexpr std::uint8_t kLineIsSource = 0x80;
inline constexpr std::uint8_t kLineNoListLine = 0x04;
inline constexpr std::uint8_t kLineNoCode = 0x02;

// A long-symbol entry: length byte L, L characters, 2-byte type, 4-byte value.
inline constexpr std::size_t kLongSymbolExtra = 7;

// A debug message: lead byte (0 ends the block), unread byte, big-endian type, command, data
// length n, n bytes of data.
inline constexpr std::size_t kMessageHeaderSize = 6;
inline constexpr std::uint8_t kMakerCommand = 'C';

// The maker's record types (high byte; the low byte is a file number or free).
inline constexpr std::uint16_t kHeaderRecord = 0x0001;
inline constexpr std::uint8_t kFileNameRecords = 0x01;
inline constexpr std::uint8_t kScopeRecords = 0x02;
inline constexpr std::uint8_t kSymbolRecords = 0x03;
inline constexpr std::uint8_t kDefineRecords = 0x04;
inline constexpr std::uint8_t kFunctionRecords = 0x05;
inline constexpr std::size_t kShortFunctionSize = 8; // type 0x0500: 16-bit addresses
inline constexpr std::size_t kLongFunctionSize = 12; // other 0x05xx: 32-bit addresses

// The header record's text.
inline constexpr std::size_t kHeaderCapacity = 255;
inline constexpr const char kSignature[] = "QVX Inc. ";
inline constexpr std::size_t kSignatureLength = 9;
inline constexpr std::size_t kVersionAt = 9;        // character 10
inline constexpr std::size_t kSettingsAt = 11;      // characters 12-16
inline constexpr std::size_t kDebuggerIoAAt = 16;   // characters 17-20
inline constexpr std::size_t kDebuggerIoBAt = 20;   // characters 21-24

} // namespace qvx::watch::cod
