// CoffWriter: builds Microchip COFF files with the maker's extension, field by field, for tests.
// It computes every offset itself: section data, line numbers, relocations, the symbol and
// string tables, the extension header with its list lines and function entries (pointed at by
// the ".qvxext" marker), and the watch library's embedded symbol table, which it places exactly
// where the reader's last read ends. Any field can be forged afterwards through the layout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/coff/watchsymbol.h"

namespace qvx::test {

// One 18-byte auxiliary entry.
using CoffAux = std::array<std::uint8_t, 18>;
CoffAux auxFile(std::uint32_t offset, std::uint32_t incline);
CoffAux auxScn(std::uint32_t length, std::uint16_t nreloc, std::uint16_t nlineno);
CoffAux auxTag(std::uint16_t size, std::uint32_t endndx);
CoffAux auxEos(std::uint32_t tagndx, std::uint16_t size);
CoffAux auxField(std::uint16_t size);
CoffAux auxArr(std::uint32_t tagndx, std::uint16_t lnno, std::uint16_t size,
               std::array<std::uint16_t, 5> dimen);
CoffAux auxFcn(std::uint32_t tagndx, std::uint32_t size, std::uint32_t lnnoptr,
               std::uint32_t endndx);
CoffAux auxBobf(std::uint16_t lnno, std::uint32_t endndx);
CoffAux auxEobf(std::uint16_t lnno);
CoffAux auxVar(std::uint32_t tagndx, std::uint16_t size);
CoffAux auxFixedPt(std::uint16_t place);

// n_type of a basic type with derived-type fields, lowest first (1 pointer, 2 function, 3 array).
std::uint16_t coffType(unsigned basic, std::initializer_list<unsigned> derived = {});

struct CoffSymbolSpec {
    std::string name;
    std::uint32_t value = 0;
    std::int16_t scnum = 0;
    std::uint16_t type = 0;
    std::uint8_t sclass = 0;
    std::vector<CoffAux> aux;
    std::optional<std::uint8_t> numaux; // forges n_numaux; aux.size() otherwise
    bool longName = false;              // a name of 8 or fewer characters in the string table
    // Function symbols: the first auxiliary entry's x_lnnoptr becomes the file offset of line
    // entry (section index from 0, line index) once the layout is known.
    std::optional<std::pair<std::size_t, std::size_t>> lineNumbersOf;
};

// A symbol with the fields most symbols need; forge the others on the result.
CoffSymbolSpec coffSymbol(std::string name, std::uint32_t value, std::int16_t scnum,
                          std::uint16_t type, std::uint8_t sclass, std::vector<CoffAux> aux = {});

struct CoffLineSpec {
    std::uint32_t srcndx = 0;
    std::uint16_t lnno = 0;
    std::uint32_t paddr = 0;
    std::uint16_t flags = 0;
    std::uint32_t fcnndx = 0;
};

struct CoffRelocSpec {
    std::uint32_t vaddr = 0;
    std::uint32_t symndx = 0;
    std::int16_t offset = 0;
    std::uint16_t type = 0;
};

struct CoffSectionSpec {
    std::string name; // more than 8 characters go to the string table
    std::uint32_t paddr = 0;
    std::uint32_t vaddr = 0;
    std::uint32_t flags = 0;
    std::vector<std::uint8_t> data;    // raw data in the file
    std::optional<std::uint32_t> size; // s_size with no data in the file (s_scnptr 0)
    std::vector<CoffLineSpec> lines;
    std::vector<CoffRelocSpec> relocs;
};

struct CoffFunctionSpec {
    std::uint32_t symndx = 0;
    std::uint8_t type = 0;
    std::uint32_t parent = 0;
};

struct CoffExtensionSpec {
    std::uint16_t magic = 0x9179;
    std::uint32_t flags = 0; // bit 0: list lines not written; bit 1: functions not written
    std::string listFile;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> listLines; // (l_lstlnno, l_paddr)
    std::vector<CoffFunctionSpec> functions;
};

struct EmbeddedSymbol {
    std::string name; // up to 41 characters
    WatchSymbolBytes entry{};
};

// Where build() put each part (file offsets).
struct CoffLayout {
    struct Section {
        std::uint32_t header = 0;
        std::uint32_t raw = 0; // 0: none in the file
        std::uint32_t lines = 0;
        std::uint32_t relocs = 0;
    };
    std::uint32_t optionalHeader = 20;
    std::uint32_t sectionHeaders = 0;
    std::vector<Section> sections;
    std::uint32_t symbols = 0;     // f_symptr
    std::uint32_t strings = 0;     // the string table's length field
    std::uint32_t stringsEnd = 0;  // just past the string table
    std::uint32_t extHeader = 0;   // 0: no extension header
    std::uint32_t listLines = 0;
    std::uint32_t functions = 0;
    std::uint32_t embedded = 0;    // 0: no embedded symbol table
    std::uint64_t readEnd = 0;     // where the reader's last read ends
    std::uint32_t symbolOffset(std::uint32_t index) const { return symbols + 18 * index; }
};

struct CoffImage {
    std::vector<std::uint8_t> bytes;
    CoffLayout layout;
};

class CoffWriter {
public:
    CoffWriter &magic(std::uint16_t value) { m_magic = value; return *this; }
    CoffWriter &timeStamp(std::uint32_t value) { m_timdat = value; return *this; }
    CoffWriter &flags(std::uint16_t value) { m_flags = value; return *this; }
    // The 16-byte optional header (f_opthdr 16).
    CoffWriter &optionalHeader(std::uint32_t procType, std::uint32_t romWidth = 14,
                               std::uint32_t ramWidth = 8, std::uint16_t magic = 0x5678,
                               std::uint16_t vstamp = 1);
    // f_opthdr with that many bytes reserved (0: no optional header; not 16: never read).
    CoffWriter &optionalHeaderSize(std::uint16_t size) { m_opthdr = size; return *this; }

    // The offset of text in the string table (one entry per distinct text).
    std::uint32_t addString(std::string_view text);
    // Index of the new symbol; its auxiliary entries take the following indexes.
    std::uint32_t addSymbol(CoffSymbolSpec symbol);
    std::uint32_t nextSymbolIndex() const { return m_nextIndex; }
    // A marker symbol (".qvxptr", ".qvxcase", ".qvx_short" ...) with its datum.
    std::uint32_t marker(std::string_view name, std::uint32_t value);
    // A #define symbol of class 201: n_value is the string-table offset of body.
    std::uint32_t define(std::string_view name, std::string_view body);
    // Section number (from 1, as n_scnum counts).
    std::int16_t addSection(CoffSectionSpec section);
    // The extension header and its tables; adds the ".qvxext" marker symbol here.
    CoffWriter &extension(CoffExtensionSpec extension);
    // The watch library's table after the last read: N (or countOverride), then the records.
    CoffWriter &embeddedSymbols(std::vector<EmbeddedSymbol> symbols,
                                std::optional<std::uint32_t> countOverride = {});
    // A string-table length forged to this value (the texts are written all the same).
    CoffWriter &stringTableLength(std::uint32_t value) { m_forgedLength = value; return *this; }

    CoffImage build() const;

private:
    std::uint32_t stringOffset(std::string_view text) const;

    struct Symbol {
        CoffSymbolSpec spec;
        std::uint32_t nameOffset = 0; // string-table offset of a long name
    };

    std::uint16_t m_magic = 0x1234;
    std::uint32_t m_timdat = 0;
    std::uint16_t m_flags = 0;
    std::uint16_t m_opthdr = 0;
    std::array<std::uint8_t, 16> m_optional{};
    std::vector<Symbol> m_symbols;
    std::uint32_t m_nextIndex = 0;
    std::vector<std::pair<std::uint32_t, std::string>> m_strings;
    std::uint32_t m_stringEnd = 4;
    std::optional<std::uint32_t> m_forgedLength;
    std::vector<CoffSectionSpec> m_sections;
    std::optional<CoffExtensionSpec> m_extension;
    std::optional<std::uint32_t> m_extMarker; // index of the ".qvxext" symbol
    std::optional<std::vector<EmbeddedSymbol>> m_embedded;
    std::optional<std::uint32_t> m_embeddedCount;
};

} // namespace qvx::test
