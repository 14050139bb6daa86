// What a COD load keeps beside the symbol tables: the source file names, the scope pairs of
// each file, the header record, the debugger I/O values, and the line records and function
// entries from which the line and function tables are built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "watch/cod/codformat.h"
#include "watch/core/symboltable.h"

namespace qvx::watch {

inline constexpr std::size_t kMaxCodFiles = 100; // file numbers 0-99
inline constexpr std::size_t kScopePairs = 128;  // per file
inline constexpr std::size_t kMaxFunctions = 1000;
// A list-file line without code.
inline constexpr std::uint32_t kNoCodeAddress = 0xFFFF;

// From this line on (up to the next pair's line) the function's locals are visible.
struct ScopePair {
    SymbolId function = 0;
    std::uint16_t line = 0;
};
using ScopeTable = std::array<ScopePair, kScopePairs>;

struct CodSourceLine {
    std::uint8_t file = 0;
    std::uint16_t line = 0;
    std::uint32_t address = 0;
    bool operator==(const CodSourceLine &) const = default;
};

struct CodFunctionEntry {
    SymbolId symbol = 0;
    std::uint16_t relation = 0; // parent id in bits 0-11; 0x2000, 0x4000, 0x8000
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool operator==(const CodFunctionEntry &) const = default;
};

struct CodTables {
    CodTables() : scopes(kMaxCodFiles) {}

    // Load start: the header, the debugger I/O values, every scope table and the function
    // entries emptied.
    void startLoad();
    // After the file opened: no file names, no line records.
    void startReading();

    // The function whose locals are visible at (file, line); 0 when none.
    SymbolId scopeAt(std::uint32_t file, std::uint32_t line) const;

    std::array<std::string, kMaxCodFiles> fileNames;
    std::uint8_t lastFileName = 0; // number of the last file-name record read
    std::vector<ScopeTable> scopes; // per file number

    std::array<std::uint8_t, cod::kHeaderCapacity> header{};
    std::size_t headerLength = 0;
    std::uint32_t debuggerIoA = 0;
    std::uint32_t debuggerIoB = 0;

    // Line records as read: one list-file index entry per list-file line (its code address or
    // kNoCodeAddress), the source lines with code, and the length of the address map (highest
    // code address + 1).
    std::vector<std::uint32_t> listIndex;
    std::vector<CodSourceLine> sourceLines;
    std::uint64_t addressMapLength = 0;
    std::vector<CodFunctionEntry> functions; // at most kMaxFunctions, in load order
    // Whether the last load read all its blocks (the line and function tables may be finished).
    bool readComplete = false;
};

} // namespace qvx::watch
