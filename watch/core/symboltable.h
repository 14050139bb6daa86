// The table of symbols and types: the 19-byte entries the compiler writes into both debug
// formats, with ids 24-32000 in load order (ids 1-23 are the built-in types and have no entry).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "watch/core/nametable.h"

namespace qvx::watch {

using SymbolId = std::uint16_t;

inline constexpr SymbolId kFirstSymbolId = 24;
inline constexpr SymbolId kLastSymbolId = 32000;
inline constexpr std::size_t kSymbolCapacity = kLastSymbolId - kFirstSymbolId + 1; // 31977
inline constexpr std::size_t kSymbolEntrySize = 19;
// A scope field that makes a symbol visible in every scope.
inline constexpr SymbolId kEveryScope = 0xFFFF;
// A location field of a variable without an address.
inline constexpr std::uint16_t kNoAddress = 0xFFFF;

enum SymbolClass : std::uint8_t {
    kClassTypedef = 1,
    kClassVariable = 2, // a global (scope 0) or a static local
    kClassMember = 3,   // of a structure or union, and enumerators
    kClassFunction = 4,
    kClassAuto = 6,      // automatic local or parameter
    kClassDimension = 7, // a further dimension of the array entry before it
    kClassStruct = 8,
    kClassUnion = 9,
};

struct SymbolEntry {
    std::uint16_t name = 0; // bits 0-14 the name id; bit 15 a flag
    SymbolId scope = 0;
    SymbolId parent = 0;
    std::uint16_t type = 0;
    std::uint16_t dimension = 0;
    std::uint16_t location = 0;
    std::uint16_t size = 0; // bits
    std::uint8_t cls = 0;
    std::uint32_t flags = 0;

    NameId nameId() const { return name & 0x7FFF; }
    // The entry from its 19 file bytes (16-bit fields little-endian).
    static SymbolEntry fromBytes(std::span<const std::uint8_t, kSymbolEntrySize> bytes);
};

class SymbolTable {
public:
    // Load start: no entries, both counters back to 23.
    void reset();

    // Names the entry after the last named one: the name id goes into its name field. Entries
    // past the table's capacity are dropped.
    void nameNext(NameId name);
    // Stores the entry after the last stored one. Its name field is the one a naming step gave
    // it; an entry no naming step reached keeps the name field of its own bytes.
    void storeNext(const SymbolEntry &entry);
    bool full() const { return m_lastStored >= kLastSymbolId; }
    bool namingFull() const { return m_lastNamed >= kLastSymbolId; }

    // The last stored id (23 when none).
    SymbolId lastStored() const { return m_lastStored; }
    SymbolId lastNamed() const { return m_lastNamed; }
    // Whether id is a stored entry.
    bool has(std::uint32_t id) const { return id >= kFirstSymbolId && id <= m_lastStored; }
    // The stored entry of id; has(id) must hold.
    const SymbolEntry &entry(SymbolId id) const { return m_entries[id - kFirstSymbolId]; }

    // The name of a symbol: its name text, or "?0" for a built-in type id and any id without an
    // entry.
    std::string nameOf(std::uint32_t id, const NameTable &names) const;

    // The symbol an identifier names from currentScope: first the lowest entry of that name
    // owned by the current scope (a member only when it is an automatic local); then the lowest
    // one visible from it (owned by it, by every scope, or global). 0 when none.
    SymbolId lookup(NameId name, SymbolId currentScope) const;
    // The lowest member of the structure or union entry s with that name; 0 when none.
    SymbolId lookupMember(SymbolId s, NameId name) const;

private:
    // The stored ids of one name, lowest first. A table of 30,000 symbols would otherwise be
    // walked whole for every identifier of every watch.
    std::span<const SymbolId> idsNamed(NameId name) const;
    void buildNameIndex() const;

    std::vector<SymbolEntry> m_entries; // id - 24, named or stored
    SymbolId m_lastStored = kFirstSymbolId - 1;
    SymbolId m_lastNamed = kFirstSymbolId - 1;
    // The ids grouped by name id: those of name n are m_byName[m_nameStart[n] ..
    // m_nameStart[n + 1]). Built at the first lookup after a change to the entries.
    mutable std::vector<SymbolId> m_byName;
    mutable std::vector<std::uint32_t> m_nameStart;
    mutable bool m_indexValid = false;
};

} // namespace qvx::watch
