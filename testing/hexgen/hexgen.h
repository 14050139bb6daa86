// Writes Intel HEX files from tables of (word address, word), the way the assembler lays out
// program memory: two bytes per word (low byte first) at byte address 2 x word address for the
// 12-, 14- and 16-bit families, and four bytes per instruction (low, middle, high, 0) at byte
// address 4 x word index for the 24-bit family.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace qvx::hexgen {

enum class WordLayout { Bits12, Bits14, Bits16, Bits24 };

struct ProgramWord {
    std::uint32_t address; // word address (instruction index for Bits24)
    std::uint32_t word;
};

// The file text: an extended linear address record (type 04) first and wherever the upper 16
// bits of the byte address change, data records of up to 16 bytes that never cross a 16-byte
// boundary, and the end record; upper-case hex, one record per line. A later entry for the same
// address replaces an earlier one. Throws std::invalid_argument for a word wider than the
// layout or an address beyond the 32-bit byte address space.
std::string intelHex(WordLayout layout, std::span<const ProgramWord> words);

Result<void> writeIntelHex(const std::string &fileName, WordLayout layout,
                           std::span<const ProgramWord> words);

} // namespace qvx::hexgen
