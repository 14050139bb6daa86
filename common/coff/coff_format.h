// The Microchip COFF layout as the reader takes it, with the maker's extension: the fixed-size
// records, their field names, and the little-endian decoding of each. Counts and offsets are
// taken from the file as they stand; the reader checks them against the file size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytefields.h"

namespace qvx {

inline constexpr std::uint16_t kCoffMagic = 0x1234;
inline constexpr std::uint16_t kCoffMagicAlt = 0x1236;
inline constexpr std::uint16_t kCoffExtMagic = 0x9179;

inline constexpr std::size_t kFileHeaderSize = 20;
inline constexpr std::size_t kOptionalHeaderSize = 16;
inline constexpr std::size_t kSectionHeaderSize = 40;
inline constexpr std::size_t kLineNumberSize = 16;
inline constexpr std::size_t kRelocationSize = 12;
inline constexpr std::size_t kSymbolSize = 18;
inline constexpr std::size_t kExtHeaderSize = 26;
inline constexpr std::size_t kListLineSize = 8;
inline constexpr std::size_t kFunctionEntrySize = 9;

// Storage classes the reader and its users interpret.
inline constexpr std::uint8_t C_FIELD = 18;
inline constexpr std::uint8_t C_STRTAG = 10;
inline constexpr std::uint8_t C_UNTAG = 12;
inline constexpr std::uint8_t C_ENTAG = 15;
inline constexpr std::uint8_t C_EOS = 102;
inline constexpr std::uint8_t C_FILE = 103;
inline constexpr std::uint8_t C_SECTION = 109;
inline constexpr std::uint8_t C_DEFINE = 201; // the maker's #define: n_value is its body

// Derived-type fields of n_type (six 2-bit fields above the 4-bit basic type).
inline constexpr unsigned DT_PTR = 1;
inline constexpr unsigned DT_FCN = 2;
inline constexpr unsigned DT_ARY = 3;

// s_flags bit of a code section.
inline constexpr std::uint32_t STYP_TEXT = 0x20;

// f_type of a function entry of the extension.
inline constexpr std::uint8_t F_INLINEDIN = 1;
inline constexpr std::uint8_t F_GOTOFROM = 2;
inline constexpr std::uint8_t F_ISR = 3;

// f_flags bits of the extension header.
inline constexpr std::uint32_t kExtNoListLines = 1;
inline constexpr std::uint32_t kExtNoFunctions = 2;

struct CoffFileHeader {
    std::uint16_t f_magic = 0;
    std::uint16_t f_nscns = 0;
    std::uint32_t f_timdat = 0;
    std::uint32_t f_symptr = 0;
    std::uint32_t f_nsyms = 0;
    std::uint16_t f_opthdr = 0;
    std::uint16_t f_flags = 0;

    static CoffFileHeader decode(std::span<const std::uint8_t> bytes);
};

struct CoffOptionalHeader {
    std::uint16_t magic = 0;
    std::uint16_t vstamp = 0;
    std::uint32_t proc_type = 0;
    std::uint32_t rom_width_bits = 0;
    std::uint32_t ram_width_bits = 0;

    static CoffOptionalHeader decode(std::span<const std::uint8_t> bytes);
};

struct CoffSectionHeader {
    std::array<std::uint8_t, 8> s_name{}; // 8 characters, or 4 zeros and a string offset
    std::uint32_t s_paddr = 0;
    std::uint32_t s_vaddr = 0;
    std::uint32_t s_size = 0;
    std::uint32_t s_scnptr = 0; // 0: no raw data in the file
    std::uint32_t s_relptr = 0;
    std::uint32_t s_lnnoptr = 0;
    std::uint16_t s_nreloc = 0;
    std::uint16_t s_nlnno = 0;
    std::uint32_t s_flags = 0;

    bool isCode() const { return (s_flags & STYP_TEXT) != 0; }
    static CoffSectionHeader decode(std::span<const std::uint8_t> bytes);
};

struct CoffLineNumber {
    std::uint32_t l_srcndx = 0; // symbol index of the source file's .file symbol
    std::uint16_t l_lnno = 0;
    std::uint32_t l_paddr = 0;
    std::uint16_t l_flags = 0; // bit 0: l_fcnndx is valid
    std::uint32_t l_fcnndx = 0;

    static CoffLineNumber decode(std::span<const std::uint8_t> bytes);
};

struct CoffRelocation {
    std::uint32_t r_vaddr = 0;
    std::uint32_t r_symndx = 0;
    std::int16_t r_offset = 0;
    std::uint16_t r_type = 0;

    static CoffRelocation decode(std::span<const std::uint8_t> bytes);
};

struct CoffExtHeader {
    std::uint16_t f_magic = 0;
    std::uint32_t f_offslstfile = 0;
    std::uint32_t f_lstlnnoptr = 0;
    std::uint32_t f_nlstlnno = 0;
    std::uint32_t f_fninfoptr = 0;
    std::uint32_t f_nfninfo = 0;
    std::uint32_t f_flags = 0;

    static CoffExtHeader decode(std::span<const std::uint8_t> bytes);
};

struct CoffListLine {
    std::uint32_t l_lstlnno = 0;
    std::uint32_t l_paddr = 0;

    static CoffListLine decode(std::span<const std::uint8_t> bytes);
};
using coff_lstlinenoArray = std::vector<CoffListLine>;

struct CoffFunctionEntry {
    std::uint32_t f_symndx = 0;
    std::uint8_t f_type = 0;
    std::uint32_t f_parentfn = 0;

    static CoffFunctionEntry decode(std::span<const std::uint8_t> bytes);
};

// What the reader stored for one 18-byte entry of the symbol table.
enum class CoffEntryKind : std::uint8_t {
    Symbol = 0, // a primary symbol
    File = 1,
    Scn = 2,
    Tag = 3,
    Eos = 4,
    Fcn = 5,
    Arr = 6,
    Eobf = 7,
    Bobf = 8,
    Var = 9,
    Field = 10,
    FixedPt = 11,
    Error = 255, // no rule fits, or not the first auxiliary entry
};

// One stored entry: the kind, then the 18 bytes as the file holds them.
struct CoffSymbolEntry {
    CoffEntryKind kind = CoffEntryKind::Symbol;
    std::array<std::uint8_t, kSymbolSize> raw{};

    // Fields of a primary symbol.
    std::uint32_t n_value() const { return readLe32(raw, 8); }
    std::int16_t n_scnum() const { return static_cast<std::int16_t>(readLe16(raw, 12)); }
    std::uint16_t n_type() const { return readLe16(raw, 14); }
    std::uint8_t n_sclass() const { return raw[16]; }
    std::uint8_t n_numaux() const { return raw[17]; }
    // The name held in the entry itself: true with the inline text, or false with the
    // string-table offset of bytes 4-7 when bytes 0-3 are zero.
    bool inlineName(std::string &text, std::uint32_t &offset) const;

    // Fields of an auxiliary entry, by offset.
    std::uint16_t u16(std::size_t at) const { return readLe16(raw, at); }
    std::uint32_t u32(std::size_t at) const { return readLe32(raw, at); }
};

// The basic type (low 4 bits) and derived-type field i (0-5, lowest first) of an n_type.
constexpr unsigned basicType(std::uint16_t type) { return type & 0xF; }
constexpr unsigned derivedType(std::uint16_t type, unsigned i) { return (type >> (4 + 2 * i)) & 3; }

// The kind of the first auxiliary entry of a symbol with this name: the first rule that fits.
CoffEntryKind firstAuxKind(const CoffSymbolEntry &symbol, std::string_view name);

// An 8-byte name field: the characters up to the first zero.
std::string inlineText(std::span<const std::uint8_t> field);

} // namespace qvx
