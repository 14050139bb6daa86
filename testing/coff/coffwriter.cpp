/*
 * Collects the parts of a COFF file through the add calls and then lays them out and writes them
 * in one pass. The add calls fix symbol indexes and string-table offsets at once, because other
 * records refer to them, while file offsets stay open until build(). build() first places every
 * table, then replays the order of the reader's reads to find where the last one ends, and only
 * then writes bytes, patching the values that depend on the layout. It is const and adds no
 * strings, so any text it needs an offset for must have been registered earlier.
 */
#include "testing/coff/coffwriter.h"

#include <stdexcept>

#include "testing/coff/bytesink.h"

namespace qvx::test {

namespace {

// Also the size of an auxiliary entry, so one index step is 18 bytes whether it lands on a symbol
// or on an auxiliary entry.
constexpr std::uint32_t kSymbolSize = 18;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kLineSize = 16;
constexpr std::uint32_t kRelocSize = 12;
constexpr std::uint32_t kExtHeaderSize = 26;
constexpr std::uint32_t kListLineSize = 8;
constexpr std::uint32_t kFunctionSize = 9;
// The name field of an embedded record; the 61-byte stride used in build() leaves 19 bytes after
// it for the entry.
constexpr std::uint32_t kEmbeddedNameSize = 42;

// Builds an entry from (byte offset, value) pairs; bytes no pair covers stay zero. The 16-bit
// fields are written after the 32-bit ones and win where they overlap. A field must end by byte
// 18, since only the first 18 bytes are kept.
CoffAux aux(std::initializer_list<std::pair<std::size_t, std::uint32_t>> fields32,
            std::initializer_list<std::pair<std::size_t, std::uint16_t>> fields16 = {})
{
    std::vector<std::uint8_t> bytes(18, 0);
    ByteSink sink(bytes);
    for (const auto &[at, value] : fields32)
        sink.put32(at, value);
    for (const auto &[at, value] : fields16)
        sink.put16(at, value);
    CoffAux out{};
    std::copy(bytes.begin(), bytes.begin() + 18, out.begin());
    return out;
}

} // namespace

CoffAux auxFile(std::uint32_t offset, std::uint32_t incline)
{
    return aux({{0, offset}, {4, incline}});
}

CoffAux auxScn(std::uint32_t length, std::uint16_t nreloc, std::uint16_t nlineno)
{
    return aux({{0, length}}, {{4, nreloc}, {6, nlineno}});
}

// endndx is a symbol-table index, so it has to count auxiliary entries too, as addSymbol() and
// nextSymbolIndex() do.
CoffAux auxTag(std::uint16_t size, std::uint32_t endndx)
{
    return aux({{12, endndx}}, {{6, size}});
}

CoffAux auxEos(std::uint32_t tagndx, std::uint16_t size)
{
    return aux({{0, tagndx}}, {{6, size}});
}

CoffAux auxField(std::uint16_t size)
{
    return aux({}, {{6, size}});
}

// The five dimensions take bytes 8 to 17 and so fill the entry to its end; unused ones are passed
// as 0.
CoffAux auxArr(std::uint32_t tagndx, std::uint16_t lnno, std::uint16_t size,
               std::array<std::uint16_t, 5> dimen)
{
    return aux({{0, tagndx}}, {{4, lnno},
                               {6, size},
                               {8, dimen[0]},
                               {10, dimen[1]},
                               {12, dimen[2]},
                               {14, dimen[3]},
                               {16, dimen[4]}});
}

// lnnoptr at byte 8 is a file offset, which is not known before build(). Set lineNumbersOf on the
// symbol to have build() overwrite it.
CoffAux auxFcn(std::uint32_t tagndx, std::uint32_t size, std::uint32_t lnnoptr,
               std::uint32_t endndx)
{
    return aux({{0, tagndx}, {4, size}, {8, lnnoptr}, {12, endndx}});
}

CoffAux auxBobf(std::uint16_t lnno, std::uint32_t endndx)
{
    return aux({{12, endndx}}, {{4, lnno}});
}

CoffAux auxEobf(std::uint16_t lnno)
{
    return aux({}, {{4, lnno}});
}

CoffAux auxVar(std::uint32_t tagndx, std::uint16_t size)
{
    return aux({{0, tagndx}}, {{6, size}});
}

CoffAux auxFixedPt(std::uint16_t place)
{
    return aux({}, {{0, place}});
}

CoffSymbolSpec coffSymbol(std::string name, std::uint32_t value, std::int16_t scnum,
                          std::uint16_t type, std::uint8_t sclass, std::vector<CoffAux> aux)
{
    CoffSymbolSpec symbol;
    symbol.name = std::move(name);
    symbol.value = value;
    symbol.scnum = scnum;
    symbol.type = type;
    symbol.sclass = sclass;
    symbol.aux = std::move(aux);
    return symbol;
}

// The basic type takes the low 4 bits and each derived type the next 2 bits up. For example, basic
// 4 with {2, 1} gives 4 | 2 << 4 | 1 << 6 = 0x64, a function returning a pointer. Six derived
// types fill the 16 bits.
std::uint16_t coffType(unsigned basic, std::initializer_list<unsigned> derived)
{
    unsigned type = basic & 0xF;
    unsigned shift = 4;
    for (unsigned d : derived) {
        type |= (d & 3) << shift;
        shift += 2;
    }
    return static_cast<std::uint16_t>(type);
}

// Looks up without adding: build() has already sized the string table from m_stringEnd when it
// calls this, so a new text would have no room. A miss throws.
std::uint32_t CoffWriter::stringOffset(std::string_view text) const
{
    for (const auto &[offset, known] : m_strings)
        if (known == text)
            return offset;
    throw std::logic_error("CoffWriter: text not in the string table");
}

CoffWriter &CoffWriter::optionalHeader(std::uint32_t procType, std::uint32_t romWidth,
                                       std::uint32_t ramWidth, std::uint16_t magic,
                                       std::uint16_t vstamp)
{
    std::vector<std::uint8_t> bytes;
    ByteSink sink(bytes);
    sink.put16(0, magic);
    sink.put16(2, vstamp);
    sink.put32(4, procType);
    sink.put32(8, romWidth);
    sink.put32(12, ramWidth);
    std::copy(bytes.begin(), bytes.end(), m_optional.begin());
    // Sets the size as well as the content, so a different size from optionalHeaderSize() holds
    // only when that call comes later.
    m_opthdr = 16;
    return *this;
}

// Offsets count from the start of the table, whose length field takes the first 4 bytes. A first
// text "abc" gets offset 4 and, with its terminating zero, moves the end to 8, where the next text
// goes. A repeated text returns its old offset and adds nothing.
std::uint32_t CoffWriter::addString(std::string_view text)
{
    for (const auto &[offset, known] : m_strings)
        if (known == text)
            return offset;
    const std::uint32_t offset = m_stringEnd;
    m_strings.emplace_back(offset, std::string(text));
    m_stringEnd += static_cast<std::uint32_t>(text.size()) + 1;
    return offset;
}

std::uint32_t CoffWriter::addSymbol(CoffSymbolSpec symbol)
{
    Symbol stored{std::move(symbol), 0};
    // A name of exactly 8 characters still fits the inline field, without a terminator. build()
    // repeats this condition to choose between the two forms, so the two must stay the same.
    if (stored.spec.longName || stored.spec.name.size() > 8)
        stored.nameOffset = addString(stored.spec.name);
    const std::uint32_t index = m_nextIndex;
    // Indexes advance by the entries really stored, not by a forged numaux: a symbol at index 5
    // with two auxiliary entries makes the next index 8.
    m_nextIndex += 1 + static_cast<std::uint32_t>(stored.spec.aux.size());
    m_symbols.push_back(std::move(stored));
    return index;
}

// Section number -1 marks an absolute symbol in COFF, so the value is a plain number and not an
// address within a section; class 3 is static.
std::uint32_t CoffWriter::marker(std::string_view name, std::uint32_t value)
{
    return addSymbol(coffSymbol(std::string(name), value, -1, 0, 3));
}

std::uint32_t CoffWriter::define(std::string_view name, std::string_view body)
{
    const std::uint32_t offset = addString(body);
    return addSymbol(coffSymbol(std::string(name), offset, -2, 0, 201));
}

std::int16_t CoffWriter::addSection(CoffSectionSpec section)
{
    // The offset is not kept; build() finds it again with stringOffset(). Registering the name
    // here makes the string table's size final before the layout starts.
    if (section.name.size() > 8)
        addString(section.name);
    m_sections.push_back(std::move(section));
    // The size after the push is the number counted from 1. lineNumbersOf counts sections from 0,
    // so it needs this value less one.
    return static_cast<std::int16_t>(m_sections.size());
}

CoffWriter &CoffWriter::extension(CoffExtensionSpec extension)
{
    addString(extension.listFile);
    m_extension = std::move(extension);
    // The 0 is a placeholder: the header's file offset is unknown until build(), which recognises
    // the symbol by this index and writes the offset in its place.
    m_extMarker = marker(".qvxext", 0);
    return *this;
}

CoffWriter &CoffWriter::embeddedSymbols(std::vector<EmbeddedSymbol> symbols,
                                        std::optional<std::uint32_t> countOverride)
{
    // An empty vector still counts as a table: build() then writes the 4-byte count and no
    // records.
    m_embedded = std::move(symbols);
    m_embeddedCount = countOverride;
    return *this;
}

CoffImage CoffWriter::build() const
{
    CoffImage image;
    CoffLayout &layout = image.layout;
    const auto nscns = static_cast<std::uint32_t>(m_sections.size());
    // m_nextIndex includes the auxiliary entries, so this is the size of the whole table.
    const std::uint32_t symbolBytes = kSymbolSize * m_nextIndex;
    const std::uint32_t stringBytes = m_stringEnd;
    const std::uint32_t embeddedBytes =
        m_embedded ? 4 + 61 * static_cast<std::uint32_t>(m_embedded->size()) : 0;
    layout.sectionHeaders = 20 + m_opthdr;
    const std::uint32_t afterHeaders = layout.sectionHeaders + kSectionHeaderSize * nscns;

    // Section data and the extension, in the order the reader reads them, so that the last of
    // them that holds any bytes ends where the embedded table must start.
    std::uint32_t dataBytes = 0;
    // This total only decides which layout is used below. It must count the same parts that
    // placeData() places, or the embedded table would get the wrong position.
    for (const CoffSectionSpec &s : m_sections)
        dataBytes += static_cast<std::uint32_t>(s.data.size() + kLineSize * s.lines.size() +
                                                kRelocSize * s.relocs.size());
    if (m_extension) {
        dataBytes += kExtHeaderSize;
        if (!(m_extension->flags & 1))
            dataBytes += kListLineSize * static_cast<std::uint32_t>(m_extension->listLines.size());
        if (!(m_extension->flags & 2))
            dataBytes += kFunctionSize * static_cast<std::uint32_t>(m_extension->functions.size());
    }

    std::uint32_t cursor = afterHeaders;
    auto placeTables = [&] {
        layout.symbols = cursor;
        layout.strings = layout.symbols + symbolBytes;
        layout.stringsEnd = layout.strings + stringBytes;
        cursor = layout.stringsEnd;
    };
    auto placeData = [&] {
        for (const CoffSectionSpec &s : m_sections) {
            CoffLayout::Section placed;
            auto take = [&](std::uint32_t bytes) {
                // An empty part gets offset 0 and leaves the cursor alone, so its header field
                // says that nothing is in the file.
                const std::uint32_t at = bytes ? cursor : 0;
                cursor += bytes;
                return at;
            };
            placed.raw = take(static_cast<std::uint32_t>(s.data.size()));
            placed.lines = take(kLineSize * static_cast<std::uint32_t>(s.lines.size()));
            placed.relocs = take(kRelocSize * static_cast<std::uint32_t>(s.relocs.size()));
            layout.sections.push_back(placed);
        }
        if (m_extension) {
            layout.extHeader = cursor;
            cursor += kExtHeaderSize;
            if (!(m_extension->flags & 1) && !m_extension->listLines.empty()) {
                layout.listLines = cursor;
                cursor += kListLineSize * static_cast<std::uint32_t>(m_extension->listLines.size());
            }
            if (!(m_extension->flags & 2) && !m_extension->functions.empty()) {
                layout.functions = cursor;
                cursor += kFunctionSize * static_cast<std::uint32_t>(m_extension->functions.size());
            }
        }
    };
    // With data present, the tables come first and the data last. One section of 4 bytes, with no
    // symbols, strings or optional header, puts the headers at 20, the symbols at 60, the strings
    // at 60 to 64 and the data at 64 to 68; the embedded table then starts at 68.
    if (dataBytes > 0) {
        placeTables();
        placeData();
        layout.embedded = m_embedded ? cursor : 0;
    } else if (nscns > 0) {
        // With sections but no data, the last read that yields bytes is that of the section
        // headers, so the embedded table goes right behind them and the symbol and string tables
        // move past it.
        layout.embedded = m_embedded ? cursor : 0;
        cursor += embeddedBytes;
        placeTables();
        // Moves nothing here, but it still appends one layout entry per section, which the header
        // loop below indexes.
        placeData();
    } else {
        placeTables();
        placeData();
        layout.embedded = m_embedded ? cursor : 0;
    }
    for (std::uint32_t i = 0; i < nscns; ++i)
        layout.sections[i].header = layout.sectionHeaders + kSectionHeaderSize * i;

    // Where the reader's last read that reads bytes ends.
    const std::uint32_t length = m_forgedLength.value_or(stringBytes);
    std::uint64_t readEnd = 0;
    // Keeps the end of the latest read, not the highest offset, because the reader jumps back and
    // forth. A read of zero bytes leaves the previous end in force. The calls below must therefore
    // stay in the reader's order.
    auto read = [&](std::uint64_t at, std::uint64_t count) {
        if (count)
            readEnd = at + count;
    };
    read(layout.strings, 4);
    // The guard keeps a forged length below 4 from wrapping round to a huge count.
    read(layout.strings + 4, length > 4 ? length - 4 : 0);
    read(layout.symbols, symbolBytes);
    read(layout.sectionHeaders, kSectionHeaderSize * nscns);
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        read(layout.sections[i].raw, m_sections[i].data.size());
        read(layout.sections[i].lines, kLineSize * m_sections[i].lines.size());
        read(layout.sections[i].relocs, kRelocSize * m_sections[i].relocs.size());
    }
    if (m_extension) {
        read(layout.extHeader, kExtHeaderSize);
        if (!(m_extension->flags & 1))
            read(layout.listLines, kListLineSize * m_extension->listLines.size());
        if (!(m_extension->flags & 2))
            read(layout.functions, kFunctionSize * m_extension->functions.size());
    }
    layout.readEnd = readEnd;
    // With one symbol, no sections and no optional header, the symbols lie at 20 to 38 and the
    // strings at 38 to 42. The symbols are read after the strings, so the last read ends at 38
    // while the embedded table would start at 42. A forged string-table length can also cause the
    // mismatch when the strings are read last.
    if (m_embedded && layout.embedded != readEnd)
        throw std::logic_error("CoffWriter: the embedded symbol table cannot start where the "
                               "reader's last read ends (symbols but no sections)");

    std::vector<std::uint8_t> &bytes = image.bytes;
    ByteSink out(bytes);
    out.put16(0, m_magic);
    out.put16(2, static_cast<std::uint16_t>(nscns));
    out.put32(4, m_timdat);
    out.put32(8, layout.symbols);
    out.put32(12, m_nextIndex);
    out.put16(16, m_opthdr);
    out.put16(18, m_flags);
    // A size above 16 is filled up with zeros and a smaller one cuts the stored header short, so
    // the section headers still start where the layout put them.
    for (std::uint32_t i = 0; i < m_opthdr; ++i)
        out.put8(20 + i, i < m_optional.size() ? m_optional[i] : 0);

    for (std::uint32_t i = 0; i < nscns; ++i) {
        const CoffSectionSpec &s = m_sections[i];
        const CoffLayout::Section &placed = layout.sections[i];
        const std::size_t at = placed.header;
        // A long name is stored as a zero word followed by its string-table offset, the same form
        // symbols use.
        if (s.name.size() > 8) {
            out.put32(at, 0);
            out.put32(at + 4, stringOffset(s.name));
        } else {
            out.putText(at, s.name);
        }
        out.put32(at + 8, s.paddr);
        out.put32(at + 12, s.vaddr);
        // An explicit size changes this field alone; the layout goes by the bytes in data.
        out.put32(at + 16, s.size.value_or(static_cast<std::uint32_t>(s.data.size())));
        out.put32(at + 20, placed.raw);
        // The header names relocations before line numbers, although in the file the line numbers
        // are placed first.
        out.put32(at + 24, placed.relocs);
        out.put32(at + 28, placed.lines);
        out.put16(at + 32, static_cast<std::uint16_t>(s.relocs.size()));
        out.put16(at + 34, static_cast<std::uint16_t>(s.lines.size()));
        out.put32(at + 36, s.flags);
        out.putBytes(placed.raw, s.data);
        for (std::size_t j = 0; j < s.lines.size(); ++j) {
            const CoffLineSpec &l = s.lines[j];
            const std::size_t p = placed.lines + kLineSize * j;
            out.put32(p, l.srcndx);
            out.put16(p + 4, l.lnno);
            out.put32(p + 6, l.paddr);
            out.put16(p + 10, l.flags);
            out.put32(p + 12, l.fcnndx);
        }
        for (std::size_t j = 0; j < s.relocs.size(); ++j) {
            const CoffRelocSpec &r = s.relocs[j];
            const std::size_t p = placed.relocs + kRelocSize * j;
            out.put32(p, r.vaddr);
            out.put32(p + 4, r.symndx);
            out.put16(p + 8, static_cast<std::uint16_t>(r.offset));
            out.put16(p + 10, r.type);
        }
    }

    std::size_t at = layout.symbols;
    for (const Symbol &symbol : m_symbols) {
        const CoffSymbolSpec &s = symbol.spec;
        if (s.longName || s.name.size() > 8) {
            out.put32(at, 0);
            out.put32(at + 4, symbol.nameOffset);
        } else {
            out.putText(at, s.name);
            for (std::size_t k = s.name.size(); k < 8; ++k)
                out.put8(at + k, 0);
        }
        // Recovers the symbol's index from its position: 36 bytes into the table is index 2.
        // Auxiliary entries are counted, as they were when the marker's index was recorded.
        const bool isExtMarker = m_extMarker && (at - layout.symbols) / kSymbolSize == *m_extMarker;
        out.put32(at + 8, isExtMarker ? layout.extHeader : s.value);
        out.put16(at + 12, static_cast<std::uint16_t>(s.scnum));
        out.put16(at + 14, s.type);
        out.put8(at + 16, s.sclass);
        // A forged count changes only this byte; the loop below writes all the auxiliary entries
        // in any case.
        out.put8(at + 17, s.numaux.value_or(static_cast<std::uint8_t>(s.aux.size())));
        at += kSymbolSize;
        for (std::size_t k = 0; k < s.aux.size(); ++k, at += kSymbolSize) {
            out.putBytes(at, s.aux[k]);
            // Has to follow putBytes(), which would otherwise overwrite the pointer. With the
            // section's line table at 200, line index 3 gives 200 + 16 * 3 = 248. A section index
            // out of range throws, but the line index is not checked.
            if (k == 0 && s.lineNumbersOf) {
                const auto [section, line] = *s.lineNumbersOf;
                out.put32(at + 8, layout.sections.at(section).lines + kLineSize * line);
            }
        }
    }

    // The length may be forged, but the texts still go to their real offsets, for which the layout
    // reserved room.
    out.put32(layout.strings, length);
    for (const auto &[offset, text] : m_strings) {
        out.putText(layout.strings + offset, text);
        out.put8(layout.strings + offset + text.size(), 0);
    }

    if (m_extension) {
        const CoffExtensionSpec &e = *m_extension;
        const std::size_t h = layout.extHeader;
        out.put16(h, e.magic);
        out.put32(h + 2, stringOffset(e.listFile));
        out.put32(h + 6, layout.listLines);
        // The counts are written even when a flag bit leaves the table out; its offset is then 0.
        out.put32(h + 10, static_cast<std::uint32_t>(e.listLines.size()));
        out.put32(h + 14, layout.functions);
        out.put32(h + 18, static_cast<std::uint32_t>(e.functions.size()));
        out.put32(h + 22, e.flags);
        // Offset 0 can stand for "not written" because the file header occupies that place.
        if (layout.listLines)
            for (std::size_t k = 0; k < e.listLines.size(); ++k) {
                out.put32(layout.listLines + kListLineSize * k, e.listLines[k].first);
                out.put32(layout.listLines + kListLineSize * k + 4, e.listLines[k].second);
            }
        if (layout.functions)
            for (std::size_t k = 0; k < e.functions.size(); ++k) {
                // The 9-byte entries are packed: a 4-byte index, a type byte, then the 4-byte
                // parent at the unaligned offset 5.
                const std::size_t p = layout.functions + kFunctionSize * k;
                out.put32(p, e.functions[k].symndx);
                out.put8(p + 4, e.functions[k].type);
                out.put32(p + 5, e.functions[k].parent);
            }
    }

    if (m_embedded) {
        const std::size_t e = layout.embedded;
        // An override changes the stored count only; the records that follow are those given.
        out.put32(e, m_embeddedCount.value_or(static_cast<std::uint32_t>(m_embedded->size())));
        for (std::size_t k = 0; k < m_embedded->size(); ++k) {
            const std::size_t p = e + 4 + 61 * k;
            // Clears the whole field first, so that what a short name leaves over is zero. The
            // limit passed for the name is 41, one less than the field.
            for (std::size_t z = 0; z < kEmbeddedNameSize; ++z)
                out.put8(p + z, 0);
            out.putPascal(p, (*m_embedded)[k].name, kEmbeddedNameSize - 1);
            out.putBytes(p + kEmbeddedNameSize, (*m_embedded)[k].entry);
        }
    }
    return image;
}

} // namespace qvx::test
