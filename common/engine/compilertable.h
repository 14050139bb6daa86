// The compiler table: the 26 entries of the compilers the IDE and qvxc can drive, with the
// state of each one's engine library. Entries 0-5 are the compilers; 6 is reserved (and the
// binding's mark for no engine loaded); 7-25 stay empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/engine/engineversion.h"

namespace qvx {

inline constexpr int kCompilerTableSize = 26;
inline constexpr int kCompilerCount = 6;   // entries 0-5
inline constexpr int kNoEngineIndex = 6;   // the loaded index when no engine is loaded
inline constexpr int kUnknownCompiler = 25; // CompilerIndexOf of an id no entry has

// Status of an entry.
inline constexpr std::uint8_t kEngineUnknown = 0;
inline constexpr std::uint8_t kEngineNotUsable = 1;
inline constexpr std::uint8_t kEngineUsable = 2;
// Code of an entry that is not usable.
inline constexpr std::uint8_t kEngineNotLoaded = 5;
inline constexpr std::uint8_t kEngineFileMissing = 6;

struct tsoftware_information {
    std::string Id;          // also the engine library's file stem
    std::string Description;
    std::uint8_t Status = kEngineUnknown;
    std::uint8_t Listed = 0; // non-zero: the compiler selector may show it
    std::string Version;
    DateTime Date;
    std::string EngineSuffix; // passed to the engine after the error-file text's "^"
    std::string Message;      // why the engine is not usable
    std::uint8_t Code = 0;
};

using CompilerTable = std::array<tsoftware_information, kCompilerTableSize>;

// A table whose entries 0-5 carry their Id and Description; nothing is known of the engines.
CompilerTable makeCompilerTable();

// The first entry whose Id equals id without regard to ASCII case; kUnknownCompiler when none.
int CompilerIndexOf(const CompilerTable &table, std::string_view id);

// The compiler selector's line: Id, a blank and the Description without a leading
// "Microchip " and a trailing " compiler" ("ZKE 14 bit").
std::string CompilerSelectorText(const tsoftware_information &entry);

} // namespace qvx
