/*
 * Turns the raw records of a COFF file into structs and works out which layout a symbol's first
 * auxiliary entry has. Each decoder picks its fields from fixed byte offsets and does no length
 * test of its own, so the caller passes a span that covers the whole record. The auxiliary kind is
 * not stored in the entry; it follows from the symbol's storage class, type and name through an
 * ordered rule table.
 */
#include "common/coff/coff_format.h"

#include <algorithm>

namespace qvx {

CoffFileHeader CoffFileHeader::decode(std::span<const std::uint8_t> b)
{
    return {readLe16(b, 0), readLe16(b, 2), readLe32(b, 4), readLe32(b, 8),
            readLe32(b, 12), readLe16(b, 16), readLe16(b, 18)};
}

CoffOptionalHeader CoffOptionalHeader::decode(std::span<const std::uint8_t> b)
{
    return {readLe16(b, 0), readLe16(b, 2), readLe32(b, 4), readLe32(b, 8), readLe32(b, 12)};
}

CoffSectionHeader CoffSectionHeader::decode(std::span<const std::uint8_t> b)
{
    CoffSectionHeader h;
    // Copies the name bytes as they are, so a name that fills the field has no terminating zero.
    std::copy_n(b.begin(), h.s_name.size(), h.s_name.begin());
    h.s_paddr = readLe32(b, 8);
    h.s_vaddr = readLe32(b, 12);
    h.s_size = readLe32(b, 16);
    h.s_scnptr = readLe32(b, 20);
    h.s_relptr = readLe32(b, 24);
    h.s_lnnoptr = readLe32(b, 28);
    h.s_nreloc = readLe16(b, 32);
    h.s_nlnno = readLe16(b, 34);
    h.s_flags = readLe32(b, 36);
    return h;
}

CoffLineNumber CoffLineNumber::decode(std::span<const std::uint8_t> b)
{
    // The fields are packed, with a 32-bit value at offset 6, so the record is read field by field
    // rather than overlaid with a struct.
    return {readLe32(b, 0), readLe16(b, 4), readLe32(b, 6), readLe16(b, 10), readLe32(b, 12)};
}

CoffRelocation CoffRelocation::decode(std::span<const std::uint8_t> b)
{
    // The cast makes the 16-bit value signed: 0xFFFF becomes -1.
    return {readLe32(b, 0), readLe32(b, 4), static_cast<std::int16_t>(readLe16(b, 8)),
            readLe16(b, 10)};
}

CoffExtHeader CoffExtHeader::decode(std::span<const std::uint8_t> b)
{
    return {readLe16(b, 0),  readLe32(b, 2),  readLe32(b, 6), readLe32(b, 10),
            readLe32(b, 14), readLe32(b, 18), readLe32(b, 22)};
}

CoffListLine CoffListLine::decode(std::span<const std::uint8_t> b)
{
    return {readLe32(b, 0), readLe32(b, 4)};
}

CoffFunctionEntry CoffFunctionEntry::decode(std::span<const std::uint8_t> b)
{
    // A packed 9-byte record: the single byte at 4 puts the second 32-bit value at offset 5.
    return {readLe32(b, 0), b[4], readLe32(b, 5)};
}

// Stops at the first zero byte; a field without one is taken whole, so an 8-character name in 8
// bytes loses nothing.
std::string inlineText(std::span<const std::uint8_t> field)
{
    const auto end = std::find(field.begin(), field.end(), 0);
    return std::string(field.begin(), end);
}

// Four zero bytes at the start mean that bytes 4-7 hold a string-table offset. Only one output is
// set: offset when the result is false, text when it is true. For example, 00 00 00 00 04 00 00 00
// gives false and offset 4.
bool CoffSymbolEntry::inlineName(std::string &text, std::uint32_t &offset) const
{
    if (readLe32(raw, 0) == 0) {
        offset = readLe32(raw, 4);
        return false;
    }
    text = inlineText(std::span(raw).first(8));
    return true;
}

namespace {

// Looks at all six derivation levels, so a pointer to an array counts as well; the function rule
// below looks at level 0 only.
bool anyDerivedArray(std::uint16_t type)
{
    for (unsigned i = 0; i < 6; ++i)
        if (derivedType(type, i) == DT_ARY)
            return true;
    return false;
}

// What the auxiliary-kind rules look at.
struct Facts {
    std::uint8_t sclass;
    std::uint16_t type;
    // A view of the caller's text, valid only while firstAuxKind runs.
    std::string_view name;

    bool classIs(std::initializer_list<std::uint8_t> classes) const
    {
        return std::find(classes.begin(), classes.end(), sclass) != classes.end();
    }
    bool basicIs(std::initializer_list<unsigned> types) const
    {
        return std::find(types.begin(), types.end(), basicType(type)) != types.end();
    }
};

// The lambdas in the table capture nothing, so they convert to this plain function pointer.
struct AuxRule {
    CoffEntryKind kind;
    bool (*fits)(const Facts &symbol);
};

// Tested in this order; the first that fits gives the kind.
constexpr AuxRule kAuxRules[] = {
    {CoffEntryKind::File, [](const Facts &s) { return s.classIs({C_FILE}); }},
    {CoffEntryKind::Eos, [](const Facts &s) { return s.classIs({C_EOS}); }},
    {CoffEntryKind::Field, [](const Facts &s) { return s.classIs({C_FIELD}); }},
    {CoffEntryKind::Arr, [](const Facts &s) { return anyDerivedArray(s.type); }},
    {CoffEntryKind::Fcn, [](const Facts &s) { return derivedType(s.type, 0) == DT_FCN; }},
    {CoffEntryKind::Bobf, [](const Facts &s) { return s.name == ".bf" || s.name == ".bb"; }},
    {CoffEntryKind::Eobf, [](const Facts &s) { return s.name == ".ef" || s.name == ".eb"; }},
    {CoffEntryKind::Tag, [](const Facts &s) { return s.classIs({C_STRTAG, C_UNTAG, C_ENTAG}); }},
    {CoffEntryKind::Var, [](const Facts &s) { return s.basicIs({8, 9, 10}); }},
    {CoffEntryKind::Scn, [](const Facts &s) { return s.classIs({C_SECTION}); }},
    {CoffEntryKind::FixedPt, [](const Facts &s) { return s.basicIs({2, 3, 4}); }},
};

} // namespace

// The order settles symbols that fit several rules. A function whose basic type is 8 fits both Fcn
// and Var and gives Fcn; an array of that basic type gives Arr. The name must already be resolved,
// since the .bf, .bb, .ef and .eb rules compare the text. When no rule fits, the result is Error
// and nothing is thrown.
CoffEntryKind firstAuxKind(const CoffSymbolEntry &symbol, std::string_view name)
{
    const Facts facts{symbol.n_sclass(), symbol.n_type(), name};
    for (const AuxRule &rule : kAuxRules)
        if (rule.fits(facts))
            return rule.kind;
    return CoffEntryKind::Error;
}

} // namespace qvx
