// TCoff: a whole COFF file in memory (strings, symbols with their auxiliary entries, sections
// with raw data, line numbers and relocations) and TCoffExt, the maker's extension that the
// marker symbols announce (type widths, list-file lines, function relations).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/coff/coff_dump_base.h"

namespace qvx {

struct tStringEntry {
    std::uint32_t offset = 0; // from the start of the string table; the first text has 4
    std::string text;
};

struct tSectionInfo {
    CoffSectionHeader header;
    // The s_size bytes from the file; none when s_size is 0 or the section has no file data.
    std::optional<std::vector<std::uint8_t>> rawData;
    // A section without file data (s_scnptr 0) holds s_size zeros, which are not kept.
    bool zeroFilled() const { return header.s_size != 0 && header.s_scnptr == 0; }
    std::vector<CoffLineNumber> lineNumbers;
    std::vector<CoffRelocation> relocations;
};

class TCoff;

class TCoffExt {
public:
    explicit TCoffExt(const TCoff &Owner) : m_owner(Owner) {}

    // The six marker symbols: ".qvxptr", ".qvxext", ".qvxcase", ".qvx_short", ".qvx_int",
    // ".qvx_long".
    static bool IsMarker(std::string_view Name);
    // Records the datum of a marker symbol.
    void SetMarker(std::string_view Name, std::uint32_t Value);

    // Reads the header, list lines and function entries when a header offset was given.
    void Read(CoffInput &Input);
    void Dump(std::ostream &Out) const;

    std::size_t ListLineCount() const { return m_listLines.size(); }
    // Throws TCoffError for an index outside 0 .. FunctionCount() - 1.
    const CoffFunctionEntry &FunctionEntry(std::ptrdiff_t Index) const;
    std::size_t FunctionCount() const { return m_functions.size(); }

    std::int32_t PointerSize() const { return m_pointerSize; } // -1: not given
    bool CaseSensitive() const { return m_caseSensitive; }
    std::int32_t ShortWidth() const { return m_shortWidth; }
    std::int32_t IntWidth() const { return m_intWidth; }
    std::int32_t LongWidth() const { return m_longWidth; }
    std::int32_t HeaderOffset() const { return m_headerOffset; } // -1: not given
    const CoffExtHeader &Header() const { return m_header; }
    const std::string &ListFileName() const { return m_listFileName; }
    // The watch library sorts the list lines in place.
    coff_lstlinenoArray &ListLines() { return m_listLines; }
    const coff_lstlinenoArray &ListLines() const { return m_listLines; }
    const std::vector<CoffFunctionEntry> &Functions() const { return m_functions; }

private:
    const TCoff &m_owner;
    std::int32_t m_pointerSize = -1;
    bool m_caseSensitive = false;
    std::int32_t m_shortWidth = 1;
    std::int32_t m_intWidth = 8;
    std::int32_t m_longWidth = 16;
    std::int32_t m_headerOffset = -1;
    CoffExtHeader m_header;
    std::string m_listFileName;
    coff_lstlinenoArray m_listLines;
    std::vector<CoffFunctionEntry> m_functions;
};

class TCoff : public TCoffBase {
public:
    TCoff() = default;
    ~TCoff() override;

    // Clears everything, then reads the file as TCoffBase::Open does.
    FileOffset Open(const std::string &FileName) override;
    void Dump(std::ostream &Out) const override;
    // The base headers, then string table, symbols, sections and the extension, in this
    // order. Returns the position at which the last read that read bytes ended.
    FileOffset ReadHeaders() override;

    void Clear();
    bool HasExtension() const { return m_extension != nullptr; }
    const TCoffExt *Extension() const { return m_extension.get(); }
    TCoffExt *Extension() { return m_extension.get(); }

    // Splits the texts after the table's 4-byte length into (offset, text) entries.
    void ParseStringTable(std::span<const std::uint8_t> Texts);
    // The index of the entry with this offset; -1 when none has it.
    std::ptrdiff_t FindString(std::uint32_t Offset) const;
    // The text at Offset, or "Wrong reference to symbol table:" and the offset.
    std::string StringAt(std::uint32_t Offset) const;
    std::size_t StringCount() const { return m_strings.size(); }
    const std::vector<tStringEntry> &Strings() const { return m_strings; }

    // The inline name, or the string-table text its bytes 4-7 point at.
    std::string SymbolName(const CoffSymbolEntry &Entry) const;
    // These throw TCoffError for an index outside 0 .. count - 1.
    const CoffSymbolEntry &Symbol(std::ptrdiff_t Index) const;
    std::size_t SymbolCount() const { return m_symbols.size(); }
    const tSectionInfo &Section(std::ptrdiff_t Index) const;
    std::size_t SectionCount() const { return m_sections.size(); }
    // A section name: 8 characters, or the string-table text of a long one.
    std::string SectionName(const CoffSectionHeader &Header) const;

protected:
    // Stores the entries of the symbol table (18 bytes each) and records the markers.
    void ReadSymbols(std::span<const std::uint8_t> Table);
    // Reads each section's raw data, line numbers and relocations.
    void ReadSections(std::span<const std::uint8_t> Headers);

private:
    void dumpSection(std::ostream &out, const tSectionInfo &section) const;
    void dumpSymbol(std::ostream &out, const CoffSymbolEntry &entry) const;

    std::vector<tStringEntry> m_strings;
    std::vector<CoffSymbolEntry> m_symbols;
    std::vector<tSectionInfo> m_sections;
    std::unique_ptr<TCoffExt> m_extension;
};

} // namespace qvx
