/*
 * Builds the text of a watch by walking a value record together with the symbol table. value()
 * sends arrays and structures to their own methods and prints the rest as one number; structure()
 * calls value() again for its members, and array() calls structure() for structure elements. They
 * all append to m_text, which formatValue moves out at the end. Nesting is held by the depth
 * argument and length by full(). A RangeError from a memory read passes through formatValue, so no
 * partial text is returned.
 */
#include "watch/expr/valueprinter.h"

#include <algorithm>

#include "watch/expr/valueformat.h"

namespace qvx::watch {

namespace {

class ValuePrinter {
public:
    ValuePrinter(const TargetMemory &memory, const WatchTables &tables, PrintStyle style)
        : m_memory(memory), m_symbols(tables.symbols), m_names(tables.names), m_style(style)
    {
    }

    void value(const ValueRecord &r, std::uint16_t format, unsigned depth);
    std::string take() { return std::move(m_text); }

private:
    // The limit is soft: loops test it before starting an item, so the item in progress and the
    // closing brackets still go in and the brackets stay balanced.
    bool full() const { return m_text.size() > m_style.limit; }
    std::uint32_t flagsOf(SymbolId id) const
    {
        // An id without an entry counts as having no flags, so records that carry no symbol need
        // no separate test.
        return m_symbols.has(id) ? m_symbols.entry(id).flags : 0;
    }
    void array(const ValueRecord &r, std::uint16_t format, unsigned depth);
    void structure(std::uint32_t address, SymbolId defining, std::uint16_t format, unsigned depth);
    void enumeration(SymbolId defining, std::uint32_t v);

    const TargetMemory &m_memory;
    const SymbolTable &m_symbols;
    const NameTable &m_names;
    PrintStyle m_style;
    std::string m_text;
};

// The record of a structure member at the structure's address.
ValueRecord memberRecord(const SymbolTable &symbols, SymbolId member, std::uint32_t structure)
{
    const SymbolEntry &e = symbols.entry(member);
    const TypeDescriptor d = describeSymbol(symbols, member);
    const TypeId base = baseType(symbols, member).value_or(kTypeVoid);
    ValueRecord r;
    // An array of pointers is an Array record whose type is the pointer type, since the kind
    // depends on the dimensions alone.
    r.kind = d.dimensionCount > 0 ? ValueKind::Array : ValueKind::Object;
    // Void is id 23, so adding it to the pointer base would give 0x8017; pointers to void have the
    // separate id 0x800F. A broken chain also counts as void.
    r.type = d.pointer ? (base == kTypeVoid ? kPointerToVoid : TypeId(kPointerType + base)) : base;
    // A member's location counts bits: 19 means byte 2, bit 3. The mask keeps the top bits zero,
    // which for an array means that no subscript is applied yet.
    r.value = (structure + e.location / 8u) & kAddressMask;
    r.bitOffset = static_cast<std::uint8_t>(e.location % 8);
    r.symbol = member;
    return r;
}

void ValuePrinter::value(const ValueRecord &r, std::uint16_t format, unsigned depth)
{
    std::uint8_t f = format & 0xFF;
    const bool character = (flagsOf(r.symbol) & kFlagCharacter) != 0;
    if (r.kind == ValueKind::Array) {
        // Only the low byte is replaced, so the precision in the high byte survives. An explicitly
        // chosen format is left alone.
        if (f == kFormatDefault && character)
            format = static_cast<std::uint16_t>((format & 0xFF00) | kFormatString);
        return array(r, format, depth);
    }
    const bool has = m_symbols.has(r.symbol);
    const TypeDescriptor d = has ? describeSymbol(m_symbols, r.symbol) : TypeDescriptor{};
    // This comes before ReadValue, because a structure has no single value to read. A pointer to a
    // structure goes on and prints as a number.
    if (r.kind != ValueKind::Value && d.structure && !d.pointer && d.defining != 0)
        return structure(r.value, d.defining, format, depth);
    if (f == kFormatDefault && character) {
        // A character pointer shows the text it points to, a plain character its quoted form.
        f = d.pointer || isPointerType(r.type) ? kFormatString : kFormatChar;
        format = static_cast<std::uint16_t>((format & 0xFF00) | f);
    }
    const std::uint32_t v = m_memory.ReadValue(r);
    const SymbolId defining = has ? definingEntry(m_symbols, r.symbol) : 0;
    const bool isEnum = !d.pointer && (flagsOf(defining) & kFlagEnum) != 0;
    // enumeration() writes the name and the opening bracket, and the number and closing bracket
    // follow here, as in "NAME (2)".
    if (isEnum)
        enumeration(defining, v);
    m_text += formatNumber(r.type, v, format, m_memory);
    if (isEnum)
        m_text += ')';
}

void ValuePrinter::enumeration(SymbolId defining, std::uint32_t v)
{
    for (std::uint32_t id = defining + 1u; id <= m_symbols.lastStored(); ++id) {
        const SymbolEntry &e = m_symbols.entry(static_cast<SymbolId>(id));
        // An enumerator keeps its value in the location field. When two share a value, the one
        // stored first supplies the name.
        if (e.parent == defining && e.cls == kClassMember && e.location == v) {
            m_text += m_symbols.nameOf(id, m_names) + " (";
            return;
        }
    }
    m_text += "??? (";
}

void ValuePrinter::structure(std::uint32_t address, SymbolId defining, std::uint16_t format,
                             unsigned depth)
{
    // This bound ends the recursion even when the symbol table makes a structure contain itself.
    if (depth >= kMaxStructureNesting) {
        m_text += "...";
        return;
    }
    m_text += '(';
    bool first = true;
    for (std::uint32_t id = defining + 1u; id <= m_symbols.lastStored() && !full(); ++id) {
        const SymbolEntry &e = m_symbols.entry(static_cast<SymbolId>(id));
        // Membership is decided by the parent field, so entries of other parents may lie between
        // the members; the scan relies only on members being stored after the defining entry.
        if (e.parent != defining || e.cls != kClassMember)
            continue;
        if (!first) {
            m_text += ", ";
            if (m_style.lineBreakAfterItem)
                m_text += kItemLineBreak;
        }
        first = false;
        m_text += m_symbols.nameOf(id, m_names) + ": ";
        value(memberRecord(m_symbols, static_cast<SymbolId>(id), address), format, depth + 1);
    }
    m_text += ')';
}

void ValuePrinter::array(const ValueRecord &r, std::uint16_t format, unsigned depth)
{
    // With no entry the dimensions are unknown, so just the element at the address is printed.
    if (!m_symbols.has(r.symbol)) {
        m_text += formatNumber(r.type, m_memory.ReadValue({ValueKind::Object, r.type,
                                                            r.value & kAddressMask, 0, 0}),
                               format, m_memory);
        return;
    }
    const TypeDescriptor d = describeSymbol(m_symbols, r.symbol);
    // The top three bits of the address count the subscripts already applied. The cap keeps a
    // larger count from indexing past the stored dimensions.
    const std::size_t applied = std::min<std::size_t>(r.value >> kSubscriptShift, d.dimensionCount);
    const bool structures = d.structure && !d.pointer && d.defining != 0;
    const TypeSettings &settings = m_memory.settings();
    // Elements wider than 4 bytes show their low 4 bytes and step by their full width.
    std::uint32_t step = std::max(1u, typeBytes(r.type, settings));
    // The entry's size is in bits, so 48 gives a step of 6; the minimum of 1 keeps the cursor
    // moving when the size is 0.
    if (structures)
        step = std::max(1u, m_symbols.entry(d.defining).size / 8u);
    // Joining elements into one quoted string needs one-byte elements. For wider ones the string
    // format goes to formatNumber, which takes each element as the address of a string.
    const bool string = (format & 0xFF) == kFormatString && !structures &&
                        accessBytes(r.type, settings) == 1;
    // All levels share this cursor and only the innermost one moves it, so rows follow one
    // another: for a 2 by 3 array of 16-bit values at 0x20, the second row starts at 0x26.
    std::uint32_t cursor = r.value & kAddressMask;

    // A lambda cannot name itself, so it receives itself as an argument. Each level adds one pair
    // of brackets, as in "((1,2,3),(4,5,6))".
    auto dimension = [&](auto &self, std::size_t k) -> void {
        m_text += '(';
        const bool last = k + 1 >= d.dimensionCount;
        bool inString = false, ended = false;
        for (std::uint32_t i = 0; i < d.dimensions[k] && !full(); ++i) {
            if (!last) {
                if (i > 0)
                    m_text += ',';
                self(self, k + 1);
            } else if (string) {
                if (i == 0) {
                    m_text += '"';
                    inString = true;
                }
                if (!ended) {
                    const std::uint8_t c = m_memory.read(static_cast<std::uint16_t>(cursor));
                    ended = c == 0;
                    if (!ended)
                        m_text += charInCForm(c);
                }
                // The cursor advances even after the terminating zero, so that the next row starts
                // at its own first byte: "ab" in a row of 8 still uses up 8.
                cursor += step;
            } else {
                if (i > 0)
                    m_text += ',';
                if (structures)
                    structure(cursor, d.defining, format, depth + 1);
                else
                    m_text += formatNumber(
                        r.type, m_memory.ReadValue({ValueKind::Object, r.type, cursor, 0, 0}),
                        format, m_memory);
                cursor += step;
            }
        }
        // The quote is closed only if one was opened; a dimension of 0 prints as "()".
        if (inString)
            m_text += '"';
        m_text += ')';
    };
    // With each dimension subscripted a single element remains; returning here also keeps
    // dimension() from indexing past the stored counts.
    if (applied >= d.dimensionCount) {
        const std::uint32_t v = m_memory.ReadValue({ValueKind::Object, r.type, cursor, 0, 0});
        m_text += formatNumber(r.type, v, format, m_memory);
        return;
    }
    // Starts at the first dimension without a subscript, so one subscript on a 2 by 3 array prints
    // a single row of three.
    dimension(dimension, applied);
}

} // namespace

std::string formatValue(const ValueRecord &record, std::uint16_t format,
                        const TargetMemory &memory, const WatchTables &tables, PrintStyle style)
{
    ValuePrinter printer(memory, tables, style);
    printer.value(record, format, 0);
    return printer.take();
}

} // namespace qvx::watch
