// The COD debug file as the watch library reads it: 512-byte blocks; a chain of directory
// blocks, each naming its line blocks, long-symbol blocks and debug-message blocks. 16-bit and
// 32-bit fields are little-endian except a debug message's record type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/codlayout.h"

namespace qvx::watch::cod {

using codlayout::Block;
using codlayout::BlockNumber;
using codlayout::kBlockSize;

// Directory block fields (16-bit block numbers; a first block of 0 means none).
using codlayout::kFirstLineBlock;
using codlayout::kFirstLongSymbolBlock;
using codlayout::kFirstMessageBlock;
using codlayout::kHighAddressWord;
using codlayout::kLastLineBlock;
using codlayout::kLastLongSymbolBlock;
using codlayout::kLastMessageBlock;
using codlayout::kNextDirectory;

// Line blocks: 85 records of 6 bytes (file, flags, 16-bit line, 16-bit address).
using codlayout::kLineRecordSize;
using codlayout::kLineRecordsPerBlock;
inline constexpr std::uint8_t kLineIsSource = 0x80;
using codlayout::kLineNoListLine;
inline constexpr std::uint8_t kLineNoCode = 0x02;

// A long-symbol entry: length byte L, L characters, 2-byte type, 4-byte value.
using codlayout::kLongSymbolExtra;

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
