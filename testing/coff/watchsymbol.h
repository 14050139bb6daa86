// The watch library's 19-byte symbol entry, as the compiler writes it into both debug formats
// (COD records of type 0x03xx and the COFF file's embedded symbol table).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qvx::test {

inline constexpr std::size_t kWatchSymbolSize = 19;
using WatchSymbolBytes = std::array<std::uint8_t, kWatchSymbolSize>;

// Classes and flag bits of an entry.
inline constexpr std::uint8_t kClassTypedef = 1;
inline constexpr std::uint8_t kClassVariable = 2;
inline constexpr std::uint8_t kClassMember = 3;
inline constexpr std::uint8_t kClassFunction = 4;
inline constexpr std::uint8_t kClassAuto = 6;
inline constexpr std::uint8_t kClassDimension = 7;
inline constexpr std::uint8_t kClassStruct = 8;
inline constexpr std::uint8_t kClassUnion = 9;
inline constexpr std::uint32_t kFlagPointer = 0x08;
inline constexpr std::uint32_t kFlagArray = 0x40;
inline constexpr std::uint32_t kFlagEnum = 0x80;
inline constexpr std::uint32_t kFlagReference = 0x400;
inline constexpr std::uint32_t kFlagCharacter = 0x4000;

struct WatchSymbol {
    const char *name = "";
    std::uint16_t scope = 0;     // symbol id of the owning function; 0 global
    std::uint16_t parent = 0;    // members: the structure's id
    std::uint16_t type = 0;      // built-in id (1-23) or a type entry's id
    std::uint16_t dimension = 0; // first array dimension
    std::uint16_t location = 0;  // address, bit offset of a member, or enumerator value
    std::uint16_t size = 0;      // in bits
    std::uint8_t cls = 0;
    std::uint32_t flags = 0;
    std::uint16_t nameId = 0; // the name field; loaders overwrite it

    WatchSymbolBytes bytes() const;
};

} // namespace qvx::test
