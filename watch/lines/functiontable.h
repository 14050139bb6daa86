// The COD function table as the lookups read it: the entries of the last load, finished (nested
// entries with no code removed, sorted by first address), and what is derived from an entry:
// the function of an address, the parameters, the return type.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "watch/cod/codtables.h"
#include "watch/core/watchtables.h"

namespace qvx::watch {

// The relation word of a function entry.
inline constexpr std::uint16_t kRelationParent = 0x0FFF;     // the parent's symbol id
inline constexpr std::uint16_t kRelationInterrupt = 0x2000;  // an interrupt routine
inline constexpr std::uint16_t kRelationContinues = 0x4000;  // the frame continues in the parent
inline constexpr std::uint16_t kRelationNested = 0x8000;     // inlined into the parent; wins
// Both addresses of a nested entry whose last address is below its first.
inline constexpr std::uint32_t kRemovedAddress = 0xFFFF;

// Sorts by first address, ascending: the Shell sort whose order among equal first addresses
// decides which of them a lookup finds first.
void shellSortByFirst(std::span<CodFunctionEntry> entries);

class FunctionTable {
public:
    void clear() { m_entries.clear(); }
    // The entries of a load that did not read all its blocks: as read, unfinished.
    void assign(std::span<const CodFunctionEntry> asRead);
    // The entries of a complete load: nested entries with last below first get kRemovedAddress
    // for both addresses, then the whole table is sorted.
    void finish(std::span<const CodFunctionEntry> asRead);

    // The function of an address: the first entry containing it, unless a later containing
    // entry with the nested bit follows (the last such one wins). Only entries whose first
    // address is at or below the address take part.
    const CodFunctionEntry *functionOf(std::uint32_t address) const;
    // The first entry, in table order, whose function name is exactly name.
    const CodFunctionEntry *named(std::string_view name, const WatchTables &tables) const;

    const std::vector<CodFunctionEntry> &entries() const { return m_entries; }

private:
    std::vector<CodFunctionEntry> m_entries; // at most kMaxFunctions
};

// The built-in type at the end of a type chain: the type field is followed while it names an
// entry (above 23). 0 when the chain leads to an id without an entry or does not end.
std::uint16_t baseTypeOf(const SymbolTable &symbols, std::uint16_t type);
// The base type of what a function returns (0 when the function has no entry).
std::uint16_t returnBaseType(const SymbolTable &symbols, SymbolId function);
// The type text of a return watch ("int8" for anything but the types 8-14).
std::string_view returnTypeName(std::uint16_t baseType);
// The return-type code of GET_FUNCTION_RETURNTYPE: 1-7 for the types 8-14, 8 for any other.
std::uint8_t returnTypeCode(std::uint16_t baseType);
// "*((" + type + " *)_return_)": the watch that shows a function's return value.
std::string returnWatch(const SymbolTable &symbols, SymbolId function);

// The parameters of a function: the automatic locals that directly follow its entry, up to the
// first entry of another class. (Later entries of class 6 belong to later functions.)
std::vector<SymbolId> parametersOf(const SymbolTable &symbols, SymbolId function);

} // namespace qvx::watch
