// CodWriter: builds COD debug files for tests. The file is a chain of 512-byte directory
// blocks; each directory names its line blocks (6-byte records, 85 a block), long-symbol
// blocks, debug-message blocks (the maker's "C" records among them), source file name blocks
// and the code pages of its 64K window. The writer numbers the blocks itself and returns where
// it put each part, so that a test can forge any field afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/coff/watchsymbol.h"

namespace qvx::test {

inline constexpr std::size_t kCodBlockSize = 512;

// Directory fields (offsets in a directory block).
inline constexpr std::size_t kCodFirstLineBlock = 434;
inline constexpr std::size_t kCodLastLineBlock = 436;
inline constexpr std::size_t kCodHighAddress = 439;
inline constexpr std::size_t kCodNextDirectory = 441;
inline constexpr std::size_t kCodFirstLongSymbolBlock = 462;
inline constexpr std::size_t kCodLastLongSymbolBlock = 464;
inline constexpr std::size_t kCodFirstMessageBlock = 466;
inline constexpr std::size_t kCodLastMessageBlock = 468;

// Line record flags.
inline constexpr std::uint8_t kCodSourceLine = 0x80;
inline constexpr std::uint8_t kCodNoListLine = 0x04;
inline constexpr std::uint8_t kCodNoCode = 0x02;

struct CodLineRecord {
    std::uint8_t file = 0;
    std::uint8_t flags = 0;
    std::uint16_t line = 0;
    std::uint16_t address = 0; // low 16 bits; the directory gives the high word
};

struct CodLongSymbol {
    std::string name;
    std::uint16_t type = 0;
    std::uint32_t value = 0; // stored most significant byte first
};

// A short symbol: a 16-byte entry (name of up to 12 characters, type byte, 16-bit value).
struct CodShortSymbol {
    std::string name;
    std::uint8_t type = 0;
    std::uint16_t value = 0;
};

// A local symbol (name, type byte, 16-bit value most significant byte first), or with scope set
// a "__LOCAL" record holding the ROM range first..last (32-bit little-endian).
struct CodLocalSymbol {
    std::string name;
    std::uint8_t type = 0;
    std::uint16_t value = 0;
    bool scope = false;
    std::uint32_t first = 0, last = 0;
};

// One debug-message record: 6 header bytes, then the data.
struct CodMessage {
    std::uint16_t type = 0; // big-endian in the file
    char command = 'C';
    std::vector<std::uint8_t> data; // at most 255 bytes
    std::uint8_t lead = 0x01;       // byte 0; a zero ends the block
};

// A function entry of the maker's 0x05xx records.
struct CodFunction {
    std::uint16_t symbol = 0;
    std::uint16_t relation = 0; // parent id, 0x2000 interrupt, 0x4000 continues, 0x8000 nested
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// The maker's records.
CodMessage codHeader(std::string_view text); // "QVX Inc. " + version digit + ...
// "QVX Inc. ", the version digit, one unread character, the five type settings and the two
// debugger I/O values.
CodMessage codHeader(char version, const std::uint8_t (&settings)[5], std::uint32_t ioA,
                     std::uint32_t ioB);
CodMessage codFileName(std::uint8_t file, std::string_view name);
CodMessage codScopes(std::uint8_t file,
                     const std::vector<std::pair<std::uint16_t, std::uint16_t>> &pairs);
CodMessage codSymbols(std::uint8_t low, const std::vector<WatchSymbolBytes> &entries);
CodMessage codDefine(std::uint8_t low, std::string_view line);
CodMessage codFunctions8(const std::vector<CodFunction> &entries);
CodMessage codFunctions12(std::uint8_t low, const std::vector<CodFunction> &entries);

struct CodDirectorySpec {
    std::uint16_t highAddress = 0;
    std::uint8_t leadingNoCode = 0; // byte 4 of the first line record
    std::vector<CodLineRecord> lines;
    std::vector<CodLongSymbol> longSymbols;
    std::vector<CodMessage> messages;
    // Each debug message in a block of its own. gputils' gpvc finds a record's end by the zero
    // byte after its text, so it follows only the first record of a block.
    bool messageBlockEach = false;
    // Descriptive fields of the directory.
    std::string sourcePath;
    std::string date = "01Jan25";
    std::uint16_t time = 1200; // hours * 100 + minutes
    std::string compilerVersion = "1.0";
    std::string compiler = "QVX C";
    std::string notice;
    std::string processor;              // up to 8 characters
    std::vector<std::string> fileNames; // the source file name table, 64 bytes each
    std::vector<std::uint8_t> rom;      // code bytes from byte address 0 of the window
    std::vector<CodShortSymbol> symbols;     // the short symbol table, 32 a block
    std::vector<CodLocalSymbol> localSymbols; // variable length, none crossing a block
    // The memory map's (start, end) byte ranges; when empty, one range covers the rom bytes.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> memoryMap;
};

// Block numbers the writer chose for one directory (0: none).
struct CodDirectoryLayout {
    std::uint16_t block = 0;
    std::uint16_t firstLine = 0, lastLine = 0;
    std::uint16_t firstLongSymbol = 0, lastLongSymbol = 0;
    std::uint16_t firstMessage = 0, lastMessage = 0;
    std::uint16_t firstFileName = 0, lastFileName = 0;
    std::uint16_t memoryMap = 0, lastMemoryMap = 0;
    std::uint16_t firstSymbol = 0, lastSymbol = 0;
    std::uint16_t firstLocalSymbol = 0, lastLocalSymbol = 0;
    std::vector<std::uint16_t> codePages; // 128 entries
};

struct CodImage {
    std::vector<std::uint8_t> bytes;
    std::vector<CodDirectoryLayout> directories;
};

class CodWriter {
public:
    CodWriter &directory(CodDirectorySpec spec)
    {
        m_directories.push_back(std::move(spec));
        return *this;
    }
    CodImage build() const;

private:
    std::vector<CodDirectorySpec> m_directories;
};

} // namespace qvx::test
