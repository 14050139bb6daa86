/*
 * Gives the widths of types and follows the type fields of symbol entries down to a built-in id.
 * Pointer ids take their width from the settings, the others from one table. Each walk tests an id
 * with has() before reading its entry and is held to chainBound steps, so a cycle ends it.
 * describeSymbol walks once for pointers and dimensions, then uses definingEntry to classify the
 * end of the chain.
 */
#include "watch/expr/typeinfo.h"

namespace qvx::watch {

namespace {

// Neither width follows from the other: id 3 is 3 bits wide but moves 1 byte, and void (23) has 0
// bits and 255 bytes.
struct Widths {
    std::uint8_t bits;
    std::uint8_t bytes;
};

// By built-in id 0-23; 0 (a structure's base type) moves nothing.
constexpr Widths kWidths[] = {
    {0, 0},   {1, 1},   {2, 1},   {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
    {8, 1},   {8, 1},   {16, 2},  {16, 2}, {32, 4}, {32, 4}, {32, 4}, {24, 3},
    {40, 5},  {24, 3},  {40, 5},  {64, 5}, {64, 8}, {64, 8}, {16, 2}, {0, 255},
};

// A chain visits at most every stored entry once.
std::size_t chainBound(const SymbolTable &symbols)
{
    // The last id minus the first plus 1 counts the entries; one more step lets a walk examine the
    // built-in id after the final entry.
    return symbols.lastStored() - kFirstSymbolId + 2u;
}

} // namespace

unsigned typeBits(TypeId type, const TypeSettings &settings)
{
    if (isPointerType(type))
        return settings.pointerBits;
    return type < std::size(kWidths) ? kWidths[type].bits : 0;
}

unsigned typeBytes(TypeId type, const TypeSettings &settings)
{
    if (isPointerType(type))
        return settings.pointerBytes();
    return type < std::size(kWidths) ? kWidths[type].bytes : 0;
}

std::optional<TypeId> baseType(const SymbolTable &symbols, std::uint32_t id)
{
    for (std::size_t steps = 0; steps < chainBound(symbols); ++steps) {
        // This test precedes the table lookup, so a built-in id needs no entry of its own.
        if (id <= kLastBuiltinType)
            return static_cast<TypeId>(id);
        if (!symbols.has(id))
            return std::nullopt;
        id = symbols.entry(static_cast<SymbolId>(id)).type;
    }
    return std::nullopt;
}

SymbolId definingEntry(const SymbolTable &symbols, std::uint32_t id)
{
    for (std::size_t steps = 0; steps < chainBound(symbols); ++steps) {
        if (!symbols.has(id))
            return 0;
        const std::uint16_t next = symbols.entry(static_cast<SymbolId>(id)).type;
        // Stops one step before baseType would: for a chain A, B, 8 it returns B, where baseType
        // returns 8.
        if (next <= kLastBuiltinType)
            return static_cast<SymbolId>(id);
        id = next;
    }
    return 0;
}

TypeDescriptor describeSymbol(const SymbolTable &symbols, SymbolId id)
{
    TypeDescriptor d;
    if (!symbols.has(id))
        return d;
    const SymbolEntry &symbol = symbols.entry(id);
    d.address = symbol.location;
    d.sizeBits = symbol.size;
    auto addDimension = [&](std::uint16_t count) {
        if (d.dimensionCount < kMaxDimensions) // further ones are ignored
            d.dimensions[d.dimensionCount++] = count;
    };
    std::uint32_t at = id;
    for (std::size_t steps = 0; steps < chainBound(symbols) && symbols.has(at); ++steps) {
        const SymbolEntry &e = symbols.entry(static_cast<SymbolId>(at));
        // One pointer anywhere on the chain is enough; later entries cannot clear the flag.
        d.pointer = d.pointer || (e.flags & kFlagPointer) != 0;
        if (e.flags & kFlagArray) {
            addDimension(e.dimension);
            // The further dimensions of an array lie in the entries directly after it, so the run
            // ends at the first entry of another class.
            for (std::uint32_t next = at + 1;
                 symbols.has(next) && symbols.entry(static_cast<SymbolId>(next)).cls == kClassDimension;
                 ++next)
                addDimension(symbols.entry(static_cast<SymbolId>(next)).dimension);
        }
        if (e.type <= kLastBuiltinType)
            break;
        at = e.type;
    }
    d.defining = definingEntry(symbols, id);
    // A broken chain has no defining entry and leaves structure and isFloat false, while the
    // address and size are still filled in.
    if (d.defining != 0) {
        const SymbolEntry &defining = symbols.entry(d.defining);
        d.structure = defining.cls == kClassStruct || defining.cls == kClassUnion;
        d.isFloat = defining.type == kTypeFloat;
    }
    return d;
}

} // namespace qvx::watch
