// The disassembly listing: a program image (Intel HEX, or raw binary for the 12- and 14-bit
// families) becomes an assembler listing text. The 12- and 14-bit words go through this
// listing's own decoders, which resolve branch pages, print labels and three number formats;
// PIC18 and dsPIC/PIC24 words go through the target disassembler.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace qvx {

enum class ListingWidth { Bits12, Bits14, Bits16, Bits24 };
enum class ListingNumbers { Simple = 0, Asm = 1, C = 2 }; // 12, 12H, 0x12
enum class ListingLabels { Addresses = 0, CLabel = 1, McAsmLabel = 2 };

struct ListingOptions {
    ListingWidth width = ListingWidth::Bits14;
    ListingNumbers numbers = ListingNumbers::C;
    ListingLabels labels = ListingLabels::CLabel;
    bool hexInput = true; // 12/14-bit only: false reads a raw binary image
};

// A word the file does not set holds all ones.
inline constexpr std::uint16_t kErasedWord = 0xFFFF;
inline constexpr std::uint32_t kErasedDsPicWord = 0xFFFFFF;

// 12/14-bit program memory as the listing sees it: word addresses 0 to 3FFFh.
inline constexpr std::size_t kSmallImageWords = 0x4000;
// The dsPIC/PIC24 listing covers instruction indexes 0 to 4096.
inline constexpr std::size_t kDsPicListedWords = 4097;

// The 12/14-bit image of a HEX file: data records stored two bytes a word (low byte first) at
// their linear byte address / 2; words at 4000h and above are not stored.
std::vector<std::uint16_t> readSmallWordHex(std::string_view text);
// The 12/14-bit image of a binary file: its first 16384 bytes as little-endian words.
std::vector<std::uint16_t> readSmallWordBinary(std::string_view bytes);

struct Pic18Image {
    std::vector<std::uint16_t> words;     // by word address, erased where nothing was stored
    std::uint32_t lastByteAddress = 0;    // of the highest word stored; 0 when none was
};
// Program memory records (linear byte address below 200000h) by their full linear address;
// the ID, configuration and EEPROM areas are skipped.
Pic18Image readPic18Hex(std::string_view text);

// Four bytes a word (low, middle, high, unused) by linear byte address / 4; indexes above 4096
// are not stored.
std::vector<std::uint32_t> readDsPicHex(std::string_view text);

// The target of a 12- or 14-bit CALL or GOTO at address, with its page bits taken from the
// instructions just before it; nothing for any other word.
std::optional<std::uint32_t> branchTarget(std::span<const std::uint16_t> words,
                                          std::uint32_t address, bool fourteenBit);

// One instruction as the listing writes it; target is the resolved branch target, used by
// CALL and GOTO only.
std::string listingInstruction(std::uint32_t word, bool fourteenBit, std::uint32_t target,
                               ListingNumbers numbers, ListingLabels labels);

// The listings; words must hold kSmallImageWords entries for the 12/14-bit one.
std::string listSmallWords(std::span<const std::uint16_t> words, bool fourteenBit,
                           ListingNumbers numbers, ListingLabels labels);
std::string listPic18(const Pic18Image &image);
std::string listDsPic(std::span<const std::uint32_t> words);

// The listing of an input file's bytes with the given options.
std::string disassemble(const ListingOptions &options, std::string_view input);

// Reads inputFile and writes the listing to outputFile (LF line ends); the error names the
// file and the reason.
Result<void> writeDisassembly(const ListingOptions &options, const std::string &inputFile,
                              const std::string &outputFile);

} // namespace qvx
