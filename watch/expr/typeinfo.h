// Types of the watch symbol table: the widths of the built-in type ids, and the walks along an
// entry's type field (base type, defining entry, the type descriptor the evaluator works from).
// Every walk is bounded and checks each id, so a file whose type fields form a cycle or point
// past the table cannot hang or misread it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "watch/core/symboltable.h"
#include "watch/core/typesettings.h"

namespace qvx::watch {

using TypeId = std::uint16_t;

inline constexpr TypeId kTypeBit = 1;      // 1-bit value; 2-7 bit fields of that many bits
inline constexpr TypeId kTypeU8 = 8;
inline constexpr TypeId kTypeS8 = 9;
inline constexpr TypeId kTypeU16 = 10;
inline constexpr TypeId kTypeS16 = 11;
inline constexpr TypeId kTypeU32 = 12;
inline constexpr TypeId kTypeS32 = 13;
inline constexpr TypeId kTypeFloat = 14;
inline constexpr TypeId kTypeVoid = 23;
inline constexpr TypeId kLastBuiltinType = 23;
inline constexpr TypeId kPointerType = 0x8000; // + the pointed-to base id
inline constexpr TypeId kPointerToVoid = 0x800F;

inline constexpr std::uint32_t kFlagPointer = 0x08;
inline constexpr std::uint32_t kFlagArray = 0x40;
inline constexpr std::uint32_t kFlagEnum = 0x80;
inline constexpr std::uint32_t kFlagReference = 0x400;
inline constexpr std::uint32_t kFlagCharacter = 0x4000;

inline constexpr std::size_t kMaxDimensions = 5;

constexpr bool isBitField(TypeId type)
{
    return type >= 1 && type <= 7;
}
constexpr bool isPointerType(TypeId type)
{
    return type >= kPointerType;
}

// The width in bits (sizeof and pointer steps) and in bytes (what a read or write moves).
unsigned typeBits(TypeId type, const TypeSettings &settings);
unsigned typeBytes(TypeId type, const TypeSettings &settings);

// The built-in id at the end of id's type chain (id itself when it is built in); none when the
// chain loops or leaves the table.
std::optional<TypeId> baseType(const SymbolTable &symbols, std::uint32_t id);
// The last entry on id's chain before a built-in id (id itself when its type is built in); 0
// when id has no entry or the chain is broken.
SymbolId definingEntry(const SymbolTable &symbols, std::uint32_t id);

struct TypeDescriptor {
    std::uint16_t address = 0; // the location field
    std::uint16_t sizeBits = 0;
    std::array<std::uint16_t, kMaxDimensions> dimensions{};
    std::size_t dimensionCount = 0;
    bool pointer = false;
    bool structure = false; // the defining entry is a structure or union
    bool isFloat = false;
    SymbolId defining = 0;
};

// What the evaluator needs of a symbol: the dimensions of every array entry on its type chain
// (each followed by the class-7 entries after it, at most five in all), and whether the chain
// holds a pointer, ends in a structure or union, or is a float.
TypeDescriptor describeSymbol(const SymbolTable &symbols, SymbolId id);

} // namespace qvx::watch
