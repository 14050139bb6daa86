// The COD debug file's layout: 512-byte blocks numbered from 0; a chain of directory blocks,
// each naming the blocks of its tables. 16-bit fields are little-endian. The watch library's
// loader and the IDE's COD dump read the file through these numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvx::codlayout {

using BlockNumber = std::uint16_t;

inline constexpr std::size_t kBlockSize = 512;
using Block = std::array<std::uint8_t, kBlockSize>;

// Directory block fields (byte offsets; 16-bit block numbers, a first block of 0 means none).
inline constexpr std::size_t kCodePages = 0;        // 128 blocks of 512 code bytes
inline constexpr std::size_t kCodePageCount = 128;
inline constexpr std::size_t kSourcePath = 256;     // strings: a length byte, then characters
inline constexpr std::size_t kDate = 320;
inline constexpr std::size_t kTime = 328;           // hours * 100 + minutes
inline constexpr std::size_t kCompilerVersion = 330;
inline constexpr std::size_t kCompilerName = 350;
inline constexpr std::size_t kNotice = 362;
inline constexpr std::size_t kFirstSymbolBlock = 426;
inline constexpr std::size_t kLastSymbolBlock = 428;
inline constexpr std::size_t kFirstFileNameBlock = 430;
inline constexpr std::size_t kLastFileNameBlock = 432;
inline constexpr std::size_t kFirstLineBlock = 434;
inline constexpr std::size_t kLastLineBlock = 436;
inline constexpr std::size_t kAddressSize = 438;    // a byte
inline constexpr std::size_t kHighAddressWord = 439;
inline constexpr std::size_t kNextDirectory = 441;
inline constexpr std::size_t kFirstMemoryMapBlock = 443;
inline constexpr std::size_t kLastMemoryMapBlock = 445;
inline constexpr std::size_t kFirstLocalSymbolBlock = 447;
inline constexpr std::size_t kLastLocalSymbolBlock = 449;
inline constexpr std::size_t kCodType = 451;
inline constexpr std::size_t kProcessor = 453;
inline constexpr std::size_t kFirstLongSymbolBlock = 462;
inline constexpr std::size_t kLastLongSymbolBlock = 464;
inline constexpr std::size_t kFirstMessageBlock = 466;
inline constexpr std::size_t kLastMessageBlock = 468;

// Short symbols: 16-byte entries (name string of up to 12 characters, type byte at 13, 16-bit
// value at 14), 32 a block.
inline constexpr std::size_t kSymbolSize = 16;
inline constexpr std::size_t kSymbolNameCapacity = 12;
inline constexpr std::size_t kSymbolType = 13;
inline constexpr std::size_t kSymbolValue = 14;

// Source file names: 64-byte strings, 8 a block.
inline constexpr std::size_t kFileNameSize = 64;

// Memory map: (start, end) pairs of 16-bit byte addresses, 128 a block.
inline constexpr std::size_t kMemoryRangeSize = 4;

// Line blocks: 85 records of 6 bytes (file, flags, 16-bit line, 16-bit address).
inline constexpr std::size_t kLineRecordSize = 6;
inline constexpr std::size_t kLineRecordsPerBlock = 85;
inline constexpr std::uint8_t kLineNoListLine = 0x04; // flags: no listing line of its own

// A long-symbol entry: length byte L, L characters, 16-bit type, 32-bit value (most significant
// byte first).
inline constexpr std::size_t kLongSymbolExtra = 7;
// A local-symbol entry: length byte L, L characters, type byte, 16-bit value (most significant
// byte first); a "__LOCAL" scope record holds two 32-bit addresses after the name instead and is
// 5 bytes longer.
inline constexpr std::size_t kLocalSymbolExtra = 4;
inline constexpr std::size_t kLocalScopeExtra = 9;

} // namespace qvx::codlayout
