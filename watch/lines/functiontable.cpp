/*
 * Keeps the COD function entries and derives from them the function at an address, its parameters
 * and its return type. A complete load goes through finish, which neutralises empty nested entries
 * and then sorts; a partial one is only copied. Lookups scan in table order and return pointers
 * into the table, which the next assign, finish or clear makes invalid. Return types are found by
 * following type ids through the symbol table to a built-in type.
 */
#include "watch/lines/functiontable.h"

#include <array>
#include <utility>

namespace qvx::watch {

// Not a stable sort, and lookups depend on the resulting order. With first addresses 20a, 20b, 10,
// 30 the gap of 2 swaps 20a with 10, so 20b ends up before 20a; std::sort or std::stable_sort
// could order them differently.
void shellSortByFirst(std::span<CodFunctionEntry> e)
{
    const std::size_t n = e.size();
    for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
        for (std::size_t i = 0; i + gap < n; ++i) {
            // Walks back by gap while the pair is out of order; equal first addresses stay.
            for (std::size_t j = i; e[j].first > e[j + gap].first; j -= gap) {
                std::swap(e[j], e[j + gap]);
                // j is unsigned: with gap 2 and j 1, the loop's j -= gap would wrap round to a
                // huge index.
                if (j < gap)
                    break;
            }
        }
    }
}

void FunctionTable::assign(std::span<const CodFunctionEntry> asRead)
{
    m_entries.assign(asRead.begin(), asRead.end());
    if (m_entries.size() > kMaxFunctions)
        m_entries.resize(kMaxFunctions);
}

void FunctionTable::finish(std::span<const CodFunctionEntry> asRead)
{
    assign(asRead);
    // Must come before the sort, as it changes the sort key. A nested entry 0x120 to 0x11F gets
    // 0xFFFF twice and moves behind the lower addresses; it is not erased, so named still finds
    // it.
    for (CodFunctionEntry &entry : m_entries)
        if ((entry.relation & kRelationNested) && entry.last < entry.first)
            entry.first = entry.last = kRemovedAddress;
    shellSortByFirst(m_entries);
}

const CodFunctionEntry *FunctionTable::functionOf(std::uint32_t address) const
{
    const CodFunctionEntry *found = nullptr;
    // Skipping (not stopping at) a first address above A keeps an unfinished table right too.
    for (const CodFunctionEntry &entry : m_entries) {
        if (entry.first > address || address > entry.last)
            continue;
        // With a parent at 0x100-0x1FF and a nested entry at 0x140-0x14F, address 0x145 first
        // finds the parent and then the nested entry replaces it; 0x150 stays with the parent.
        if (!found || (entry.relation & kRelationNested))
            found = &entry;
    }
    return found;
}

const CodFunctionEntry *FunctionTable::named(std::string_view name,
                                             const WatchTables &tables) const
{
    for (const CodFunctionEntry &entry : m_entries)
        if (tables.symbols.nameOf(entry.symbol, tables.names) == name)
            return &entry;
    return nullptr;
}

// If type 30 has an entry of type 26, and that one an entry of type 12, the result is 12. A type
// that is already built in is returned unchanged.
std::uint16_t baseTypeOf(const SymbolTable &symbols, std::uint16_t type)
{
    // A chain longer than the table has a loop in it.
    for (std::size_t steps = 0; type >= kFirstSymbolId; ++steps) {
        if (!symbols.has(type) || steps > kSymbolCapacity)
            return 0;
        type = symbols.entry(type).type;
    }
    return type;
}

namespace {

struct ReturnType {
    std::string_view name;
    std::uint8_t code;
};
// Built-in types 8-14.
constexpr std::uint16_t kFirstReturnType = 8;
constexpr std::array<ReturnType, 7> kReturnTypes = {{
    {"int8", 1},
    {"signed int8", 5},
    {"int16", 2},
    {"signed int16", 6},
    {"int32", 3},
    {"signed int32", 4},
    {"float", 7},
}};
// Shares its text with the first row but not its code, so the watch shows an int8 while the code
// still marks the type as another one.
constexpr ReturnType kOtherReturnType = {"int8", 8};

const ReturnType &returnType(std::uint16_t baseType)
{
    // Type 12 gives index 4, int32 with code 3. Below 8 the unsigned subtraction wraps, and the
    // range test rejects it before the array is read.
    const std::size_t index = std::size_t(baseType) - kFirstReturnType;
    return baseType >= kFirstReturnType && index < kReturnTypes.size() ? kReturnTypes[index]
                                                                       : kOtherReturnType;
}

} // namespace

std::string_view returnTypeName(std::uint16_t baseType)
{
    return returnType(baseType).name;
}

std::uint8_t returnTypeCode(std::uint16_t baseType)
{
    return returnType(baseType).code;
}

std::uint16_t returnBaseType(const SymbolTable &symbols, SymbolId function)
{
    return symbols.has(function) ? baseTypeOf(symbols, symbols.entry(function).type) : 0;
}

std::string returnWatch(const SymbolTable &symbols, SymbolId function)
{
    return "*((" + std::string(returnTypeName(returnBaseType(symbols, function))) + " *)_return_)";
}

std::vector<SymbolId> parametersOf(const SymbolTable &symbols, SymbolId function)
{
    std::vector<SymbolId> parameters;
    // For function 40 with automatic entries 41 and 42 and another class at 43, the result is 41,
    // 42. The id is narrowed to SymbolId only after has() accepted it.
    for (std::uint32_t id = std::uint32_t(function) + 1;
         symbols.has(id) && symbols.entry(SymbolId(id)).cls == kClassAuto; ++id)
        parameters.push_back(SymbolId(id));
    return parameters;
}

} // namespace qvx::watch
