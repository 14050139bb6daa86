/*
 * Loads a COFF file's strings, symbols, sections and the maker's extension into memory and prints
 * them as text. Strings are parsed first, because long symbol and section names are offsets into
 * them; the symbol pass then picks out the marker symbols that say where the extension lies, and
 * the extension is read last. Symbols stay at their positions in the file's table, auxiliary
 * entries included, so an index found in the file can be used directly. Loading throws on damaged
 * input and leaves the tables empty, while a bad string offset only yields a placeholder text.
 */
#include "common/coff/coff_dump.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/coff/addrmap.h"
#include "common/coff/dumptext.h"

namespace qvx {

using coffdump::hex;
using coffdump::hex4;
using coffdump::hex8;

namespace {

// A section without file data reads as zeros; far beyond any PIC memory means a damaged header.
constexpr std::uint32_t kMaxUnbackedSection = 16 * 1024 * 1024;

// Cuts a byte run into fixed-size records. A remainder shorter than one record is dropped: 20
// bytes with a size of 8 give two records, at 0 and 8. The size must not be 0, since it is a
// divisor and the loop's step.
template <class Record>
std::vector<Record> decodeAll(std::span<const std::uint8_t> bytes, std::size_t size)
{
    std::vector<Record> records;
    records.reserve(bytes.size() / size);
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        records.push_back(Record::decode(bytes.subspan(at, size)));
    return records;
}

// One number inside an auxiliary entry; the offset counts from the entry's first byte.
struct AuxField {
    const char *name;
    std::uint8_t offset;
    std::uint8_t width; // 2 or 4 bytes
};

// How one kind of auxiliary entry is printed: its label, then its fields in the order listed.
struct AuxLayout {
    CoffEntryKind kind;
    const char *label;
    std::vector<AuxField> fields;
};

const std::vector<AuxLayout> &auxLayouts()
{
    // Built on the first call and then shared, so the references handed out stay valid. A kind
    // without a row here is printed by dumpAux as an error entry.
    static const std::vector<AuxLayout> layouts = {
        {CoffEntryKind::File, "Aux File: ", {{"x_offset", 0, 4}, {"x_incline", 4, 4}}},
        {CoffEntryKind::Eos, "Aux Eos: ", {{"x_tagndx", 0, 4}, {"x_size", 6, 2}}},
        {CoffEntryKind::Field, "Aux Field: ", {{"x_size", 6, 2}}},
        {CoffEntryKind::Arr, "Aux Arr: ",
         {{"x_tagndx", 0, 4}, {"x_lnno", 4, 2}, {"x_size", 6, 2}, {"x_dimen[0]", 8, 2},
          {"x_dimen[1]", 10, 2}, {"x_dimen[2]", 12, 2}, {"x_dimen[3]", 14, 2},
          {"x_dimen[4]", 16, 2}}},
        {CoffEntryKind::Fcn, "Aux Fcn: ",
         {{"x_tagndx", 0, 4}, {"x_size", 4, 4}, {"x_lnnoptr", 8, 4}, {"x_endnds", 12, 4}}},
        {CoffEntryKind::Bobf, "Aux Bobf: ", {{"x_lnno", 4, 2}, {"x_endndx", 12, 4}}},
        {CoffEntryKind::Eobf, "Aux Eobf: ", {{"x_lnno", 4, 2}}},
        {CoffEntryKind::Tag, "Aux Tag: ", {{"x_size", 6, 2}, {"x_endndx", 12, 4}}},
        {CoffEntryKind::Var, "Aux Var: ", {{"x_tagndx", 0, 4}, {"x_size", 6, 2}}},
        {CoffEntryKind::Scn, "Aux Scn: ",
         {{"x_scnlen", 0, 4}, {"x_nreloc", 4, 2}, {"x_nlineno", 6, 2}}},
        {CoffEntryKind::FixedPt, "Aux FixedPt: ", {{"x_place", 0, 2}}},
    };
    return layouts;
}

void dumpAux(std::ostream &out, const CoffSymbolEntry &entry)
{
    const auto &layouts = auxLayouts();
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [&](const AuxLayout &l) { return l.kind == entry.kind; });
    if (layout == layouts.end()) {
        out << "Error Aux Entry";
        return;
    }
    out << layout->label;
    const char *separator = "";
    for (const AuxField &field : layout->fields) {
        // Any width other than 4 is read as two bytes, so a field of another size needs a new case
        // here as well as its row in the table.
        const std::uint32_t value =
            field.width == 4 ? entry.u32(field.offset) : entry.u16(field.offset);
        out << separator << field.name << '=' << value;
        separator = ", ";
    }
}

} // namespace

// --- TCoffExt ---------------------------------------------------------------------------------

bool TCoffExt::IsMarker(std::string_view Name)
{
    return Name == ".qvxptr" || Name == ".qvxext" || Name == ".qvxcase" || Name == ".qvx_short" ||
           Name == ".qvx_int" || Name == ".qvx_long";
}

// Takes the value of one marker symbol; a later marker of the same name replaces the earlier
// value. The names must match those in IsMarker, because ReadSymbols passes on only what that
// accepts.
void TCoffExt::SetMarker(std::string_view Name, std::uint32_t Value)
{
    // The value turns signed so that -1 can stand for "not given". A marker holding 0xFFFFFFFF
    // therefore counts as absent where -1 is tested, as for the header offset and the pointer
    // size.
    const auto datum = static_cast<std::int32_t>(Value);
    if (Name == ".qvxptr")
        m_pointerSize = datum;
    else if (Name == ".qvxext")
        m_headerOffset = datum;
    else if (Name == ".qvxcase")
        m_caseSensitive = Value == 1;
    else if (Name == ".qvx_short")
        m_shortWidth = datum;
    else if (Name == ".qvx_int")
        m_intWidth = datum;
    else if (Name == ".qvx_long")
        m_longWidth = datum;
}

// Needs the markers already collected and the owner's string table already parsed, since the list
// file's name is an offset into that table. This is why TCoff::ReadHeaders calls it last.
void TCoffExt::Read(CoffInput &Input)
{
    // Without a header offset there is no extension to read; the widths and case state taken from
    // the markers still stand.
    if (m_headerOffset == -1)
        return;
    m_header = CoffExtHeader::decode(Input.read(static_cast<std::uint32_t>(m_headerOffset),
                                                kExtHeaderSize,
                                                " couldn't read QVX Extended file header."));
    if (m_header.f_magic != kCoffExtMagic)
        Input.fail(" doesn't appear to be a valid QVX Extended COFF.");
    // A set flag means the table is missing, so its offset and count in the header are not used
    // and the list stays empty. The function table below follows the same rule with its own flag.
    if (!(m_header.f_flags & kExtNoListLines)) {
        m_listFileName = m_owner.StringAt(m_header.f_offslstfile);
        // The byte count is multiplied in 64 bits, so a large record count from the file cannot
        // wrap to a small read that looks valid.
        const auto bytes =
            Input.read(m_header.f_lstlnnoptr, std::uint64_t(kListLineSize) * m_header.f_nlstlnno,
                       " couldn't read QVX Extended list line information.");
        m_listLines = decodeAll<CoffListLine>(bytes, kListLineSize);
    }
    if (!(m_header.f_flags & kExtNoFunctions)) {
        const auto bytes = Input.read(m_header.f_fninfoptr,
                                      std::uint64_t(kFunctionEntrySize) * m_header.f_nfninfo,
                                      " couldn't read QVX function information.");
        m_functions = decodeAll<CoffFunctionEntry>(bytes, kFunctionEntrySize);
    }
}

const CoffFunctionEntry &TCoffExt::FunctionEntry(std::ptrdiff_t Index) const
{
    // The negative test comes before the cast to an unsigned type, and the index is the position
    // in the function table, not a symbol index.
    if (Index < 0 || static_cast<std::size_t>(Index) >= m_functions.size())
        throw TCoffError("Error: Function entry #" + std::to_string(Index) + " is out of range");
    return m_functions[static_cast<std::size_t>(Index)];
}

void TCoffExt::Dump(std::ostream &Out) const
{
    Out << "QVX Extended COFF Information:\n" << std::string(35, '=') << "\n\n";
    Out << "Information extracted from the symbol table:\n";
    // The offset is cast back to unsigned for printing, so an offset of -1 goes to hex8 as
    // 0xFFFFFFFF.
    Out << "QVX header offset=" << hex8(static_cast<std::uint32_t>(m_headerOffset)) << '\n';
    if (m_pointerSize != -1)
        Out << "Pointer Size=" << m_pointerSize << '\n';
    Out << "Case State=" << (m_caseSensitive ? "TRUE" : "FALSE") << '\n'
        << "short Width=" << m_shortWidth << '\n'
        << "int Width=" << m_intWidth << '\n'
        << "long Width=" << m_longWidth << '\n'
        << '\n';
    // The header fields are printed only when the magic number matches, while the marker values
    // above appear either way.
    if (m_header.f_magic == kCoffExtMagic) {
        const CoffExtHeader &h = m_header;
        Out << "Header:\n"
            << "f_magic=" << hex4(h.f_magic) << '\n'
            << "f_offslstfile=" << h.f_offslstfile << " [" << m_listFileName << "]\n"
            << "f_lstlnnoptr=" << hex8(h.f_lstlnnoptr) << '\n'
            << "f_nlstlnno=" << h.f_nlstlnno << '\n'
            << "f_fninfoptr=" << hex8(h.f_fninfoptr) << '\n'
            << "f_nfninfo=" << h.f_nfninfo << '\n'
            << "f_flags=" << hex8(h.f_flags) << '\n'
            << '\n';
    }
    for (const CoffListLine &line : m_listLines)
        Out << "List Line Number: l_lstlnno=" << line.l_lstlnno
            << ", l_paddr=" << hex8(line.l_paddr) << '\n';
    if (!m_listLines.empty())
        Out << '\n';
    for (std::size_t i = 0; i < m_functions.size(); ++i) {
        const CoffFunctionEntry &f = m_functions[i];
        // A type other than these three gets an empty tag, and its number is still printed.
        const char *tag = f.f_type == F_INLINEDIN ? "[F_INLINEDIN]"
                          : f.f_type == F_GOTOFROM ? "[F_GOTOFROM]"
                          : f.f_type == F_ISR      ? "[F_ISR]"
                                                   : "";
        Out << "Function[" << i << "]: f_symndx=" << f.f_symndx
            << ", f_type=" << unsigned(f.f_type) << ' ' << tag << ", f_parentfn=" << f.f_parentfn
            << '\n';
    }
    if (!m_functions.empty())
        Out << '\n';
    Out << '\n';
}

// --- TCoff ------------------------------------------------------------------------------------

TCoff::~TCoff()
{
    Clear();
}

// Empties the tables and drops the extension, which was built with a reference to this object.
void TCoff::Clear()
{
    m_strings.clear();
    m_symbols.clear();
    m_sections.clear();
    m_extension.reset();
}

FileOffset TCoff::Open(const std::string &FileName)
{
    // The previous file's data must go before reading starts: ReadSymbols and ReadSections append
    // to their vectors, and an extension left over would be reused with its old marker values.
    Clear();
    try {
        return TCoffBase::Open(FileName);
    } catch (...) {
        Clear(); // nothing of a failed read stays usable
        throw;
    }
}

// The order of steps matters. The base class comes first because the file header gives every
// offset used here; strings come before symbols because marker names may lie in the string table;
// the extension comes after the symbols that announce it.
FileOffset TCoff::ReadHeaders()
{
    TCoffBase::ReadHeaders();
    CoffInput &input = Input();
    const CoffFileHeader &f = FileHeader();

    // 64-bit sums: a huge symbol count must not wrap round to a small offset.
    const std::uint64_t symbolBytes = std::uint64_t(kSymbolSize) * f.f_nsyms;
    // The string table has no offset of its own in the header: it starts right after the last
    // symbol entry.
    const FileOffset stringsAt = FileOffset(f.f_symptr) + symbolBytes;
    const std::uint32_t length =
        readLe32(input.read(stringsAt, 4, " could not read string table length."), 0);
    // The length counts its own four bytes, so 4 or less means no texts and keeps the subtraction
    // from wrapping. A length of 10 leaves 6 bytes of text to read.
    if (length > 4)
        ParseStringTable(input.read(stringsAt + 4, length - 4, " could not read string table."));

    ReadSymbols(input.read(f.f_symptr, symbolBytes, " could not read symbol table."));
    ReadSections(input.read(kFileHeaderSize + FileOffset(f.f_opthdr),
                            std::uint64_t(kSectionHeaderSize) * f.f_nscns,
                            " could not read section headers."));
    if (m_extension)
        m_extension->Read(input);
    return input.position();
}

// Splits the texts at their zeros and records each with its offset. Offsets count from the length
// field in front of the texts, hence the 4 added: "abc", a zero and "de" give offsets 4 and 8.
// They come out in ascending order, which FindString's bisection relies on.
void TCoff::ParseStringTable(std::span<const std::uint8_t> Texts)
{
    m_strings.clear();
    std::size_t at = 0;
    while (at < Texts.size()) {
        const auto rest = Texts.subspan(at);
        // If no zero is left, this is the end of the data, so the last text takes all the
        // remaining bytes and the step past it ends the loop.
        const auto end = std::find(rest.begin(), rest.end(), 0);
        if (end == rest.begin())
            break; // an empty text ends the table
        m_strings.push_back({static_cast<std::uint32_t>(4 + at), std::string(rest.begin(), end)});
        at += static_cast<std::size_t>(end - rest.begin()) + 1; // a last text may lack its zero
    }
}

// Matches only the start of a text. An offset pointing into the middle of one gives -1, just as an
// offset outside the table does.
std::ptrdiff_t TCoff::FindString(std::uint32_t Offset) const
{
    const SearchResult result = BinarySearch(
        std::span<const tStringEntry>(m_strings), Offset,
        [](std::uint32_t key, const tStringEntry &entry) {
            return key < entry.offset ? -1 : key > entry.offset ? 1 : 0;
        });
    return result.found ? result.index : -1;
}

// A bad offset gives a readable placeholder instead of an exception, so one damaged name does not
// stop a load or a dump. Callers receive it like any other text and cannot tell it apart by a
// result code.
std::string TCoff::StringAt(std::uint32_t Offset) const
{
    const std::ptrdiff_t index = FindString(Offset);
    if (index < 0)
        return "Wrong reference to symbol table:" + std::to_string(Offset);
    return m_strings[static_cast<std::size_t>(index)].text;
}

std::string TCoff::SymbolName(const CoffSymbolEntry &Entry) const
{
    std::string text;
    std::uint32_t offset = 0;
    // A name held in the entry itself is returned at once; otherwise offset has been filled in and
    // leads to the string table.
    if (Entry.inlineName(text, offset))
        return text;
    return StringAt(offset);
}

std::string TCoff::SectionName(const CoffSectionHeader &Header) const
{
    // Four zero bytes at the start mean the name is not inline, and the next four bytes hold its
    // string table offset, low byte first.
    if (readLe32(Header.s_name, 0) == 0)
        return StringAt(readLe32(Header.s_name, 4));
    return inlineText(Header.s_name);
}

// The index counts auxiliary entries too, because ReadSymbols stores them in place. The result may
// therefore be an auxiliary entry, which a caller can tell by its kind.
const CoffSymbolEntry &TCoff::Symbol(std::ptrdiff_t Index) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= m_symbols.size())
        throw TCoffError("Error: Symbol entry #" + std::to_string(Index) + " is out of range");
    return m_symbols[static_cast<std::size_t>(Index)];
}

const tSectionInfo &TCoff::Section(std::ptrdiff_t Index) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= m_sections.size())
        throw TCoffError("Error: Section #" + std::to_string(Index) + " is out of range");
    return m_sections[static_cast<std::size_t>(Index)];
}

// Walks the table one primary symbol at a time, each followed by its auxiliary entries. Every
// entry is stored, so position i in m_symbols is entry i of the file.
void TCoff::ReadSymbols(std::span<const std::uint8_t> Table)
{
    const std::size_t count = Table.size() / kSymbolSize;
    m_symbols.reserve(count);
    auto entryAt = [&](std::size_t index, CoffEntryKind kind) {
        CoffSymbolEntry entry;
        entry.kind = kind;
        std::copy_n(Table.begin() + static_cast<std::ptrdiff_t>(index * kSymbolSize), kSymbolSize,
                    entry.raw.begin());
        return entry;
    };
    for (std::size_t i = 0; i < count;) {
        const CoffSymbolEntry primary = entryAt(i, CoffEntryKind::Symbol);
        m_symbols.push_back(primary);
        const std::string name = SymbolName(primary);
        // The extension object comes into being with the first marker, so a file without markers
        // has none and ReadHeaders skips that step.
        if (TCoffExt::IsMarker(name)) {
            if (!m_extension)
                m_extension = std::make_unique<TCoffExt>(*this);
            m_extension->SetMarker(name, primary.n_value());
        }
        // The last symbols' n_numaux may claim entries past the end of the table.
        const std::size_t aux = std::min<std::size_t>(primary.n_numaux(), count - i - 1);
        // Only the first auxiliary entry has a layout, chosen from its symbol; further ones are
        // kept as Error entries so that later indices do not shift. The limit above cuts a false
        // count: with 10 entries, a symbol at 8 claiming 3 gets 1.
        for (std::size_t j = 1; j <= aux; ++j)
            m_symbols.push_back(
                entryAt(i + j, j == 1 ? firstAuxKind(primary, name) : CoffEntryKind::Error));
        // Steps over the auxiliary entries, whose bytes would otherwise be taken for symbols and
        // might even pass for markers.
        i += 1 + aux;
    }
}

// Reads each section's bytes, line numbers and relocations from the offsets in its header.
// Sections keep their file order, starting at index 0.
void TCoff::ReadSections(std::span<const std::uint8_t> Headers)
{
    CoffInput &input = Input();
    for (std::size_t at = 0; at + kSectionHeaderSize <= Headers.size(); at += kSectionHeaderSize) {
        tSectionInfo section;
        section.header = CoffSectionHeader::decode(Headers.subspan(at, kSectionHeaderSize));
        const CoffSectionHeader &h = section.header;
        // A section of size 0 has no raw data, whatever its file offset says. One with a size but
        // no offset is accepted up to and including 16 MiB, and its bytes are left unset.
        if (h.s_size != 0) {
            // Zeros the file does not hold are not held in memory either (see zeroFilled).
            if (h.s_scnptr != 0)
                section.rawData = input.read(h.s_scnptr, h.s_size, " could not read raw data.");
            else if (h.s_size > kMaxUnbackedSection)
                input.fail(" could not read raw data.");
        }
        // The line number and relocation counts are widened to 64 bits before they are multiplied
        // by the record size, as for the other tables.
        section.lineNumbers = decodeAll<CoffLineNumber>(
            input.read(h.s_lnnoptr, std::uint64_t(kLineNumberSize) * h.s_nlnno,
                       " could not read line numbers."),
            kLineNumberSize);
        section.relocations = decodeAll<CoffRelocation>(
            input.read(h.s_relptr, std::uint64_t(kRelocationSize) * h.s_nreloc,
                       " could not read relocation entries."),
            kRelocationSize);
        m_sections.push_back(std::move(section));
    }
}

// --- Dump -------------------------------------------------------------------------------------

void TCoff::dumpSection(std::ostream &out, const tSectionInfo &section) const
{
    const CoffSectionHeader &h = section.header;
    out << "Section Header:\n"
        << "s_name=" << SectionName(h) << '\n'
        << "s_paddr=" << hex8(h.s_paddr) << '\n'
        << "s_vaddr=" << hex8(h.s_vaddr) << '\n'
        << "s_size=" << hex8(h.s_size) << '\n'
        << "s_scnptr=" << hex8(h.s_scnptr) << '\n'
        << "s_relptr=" << hex8(h.s_relptr) << '\n'
        << "s_lnnoptr=" << hex8(h.s_lnnoptr) << '\n'
        << "s_nreloc=" << h.s_nreloc << '\n'
        << "s_nlnno=" << h.s_nlnno << '\n'
        << "s_flags=" << hex8(h.s_flags) << '\n'
        << '\n';
    for (const CoffLineNumber &l : section.lineNumbers)
        out << "Line Number: l_srcndx=" << l.l_srcndx << ", l_lnno=" << l.l_lnno
            << ", l_paddr=" << hex8(l.l_paddr) << ", l_flags=" << hex4(l.l_flags)
            << ", l_fcnndx=" << l.l_fcnndx << '\n';
    if (!section.lineNumbers.empty())
        out << '\n';
    for (const CoffRelocation &r : section.relocations)
        out << "Relocation: r_vaddr=" << hex8(r.r_vaddr) << ", r_symndx=" << r.r_symndx
            << ", r_offset=" << r.r_offset << ", r_type=" << r.r_type << '\n';
    if (!section.relocations.empty())
        out << '\n';
    if (section.rawData || section.zeroFilled()) {
        // The bytes of a section without file data are zeros that are never held in memory.
        static constexpr std::uint8_t kZeroRow[32] = {};
        const std::size_t size = h.s_size;
        // A null pointer here stands for a section whose bytes are all implied zeros; the loop
        // below tests it to choose the fast path.
        const std::uint8_t *data = section.rawData ? section.rawData->data() : nullptr;
        out << "Raw Data:\n";
        // Rows of 32 bytes built in place, rows of zeros written whole and many at a time: a
        // section without file data may hold megabytes of zeros, too many for a formatted write
        // per byte.
        static constexpr char kDigits[] = "0123456789abcdef";
        static constexpr std::string_view kZeroText =
            "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 \n";
        static constexpr std::size_t kZeroRunRows = 64;
        // Built once, on first use: 64 copies of the zero row, which stand for 2048 section bytes
        // in a single write.
        static const std::string kZeroRun = [] {
            std::string run;
            for (std::size_t i = 0; i < kZeroRunRows; ++i)
                run += kZeroText;
            return run;
        }();
        // Each pass writes either a run of implied zero rows or one row. For 100 bytes without
        // file data, the first pass writes three whole rows and moves to 96; the second writes the
        // last 4 bytes through the digit loop, reading them from kZeroRow.
        for (std::size_t row = 0; row < size;) {
            const std::size_t count = std::min<std::size_t>(32, size - row);
            const std::uint8_t *bytes = data ? data + row : kZeroRow;
            if (!data && count == 32) {
                const std::size_t rows = std::min(kZeroRunRows, (size - row) / 32);
                out.write(kZeroRun.data(), static_cast<std::streamsize>(rows * kZeroText.size()));
                row += rows * 32;
                continue;
            }
            // Advanced before the shortcut below, whose continue would otherwise repeat the same
            // row for ever; bytes already points at the current row.
            row += count;
            // Only full rows may use the ready text, since it always shows 32 bytes; a shorter row
            // of zeros is spelled out.
            if (count == 32 && std::memcmp(bytes, kZeroRow, 32) == 0) {
                out << kZeroText;
                continue;
            }
            // The zero row's length is exactly what a full row needs: 64 digits, 8 spaces and the
            // line end make 73 characters. Wider rows or other grouping must change both.
            char text[kZeroText.size()];
            std::size_t n = 0;
            for (std::size_t i = 0; i < count; ++i) {
                text[n++] = kDigits[bytes[i] >> 4];
                text[n++] = kDigits[bytes[i] & 0xF];
                if (i % 4 == 3)
                    text[n++] = ' ';
            }
            // A short last row gets no line end of its own; the two written after the loop close
            // it.
            if (count == 32)
                text[n++] = '\n';
            out.write(text, static_cast<std::streamsize>(n));
        }
        out << "\n\n";
        // A section without file data holds no code to show.
        if (h.isCode() && section.rawData)
            DumpExtra(out, h.s_paddr, h.s_size, *section.rawData);
    }
    out << '\n';
}

void TCoff::dumpSymbol(std::ostream &out, const CoffSymbolEntry &entry) const
{
    // Auxiliary entries share the vector with symbols, and reading their bytes as a symbol's name
    // and value would print nonsense.
    if (entry.kind != CoffEntryKind::Symbol) {
        dumpAux(out, entry);
        return;
    }
    out << "Symbol: n_name=" << SymbolName(entry) << ", n_value=" << hex8(entry.n_value())
        << ", n_scnum=" << entry.n_scnum() << ", n_type=" << hex4(entry.n_type())
        << ", n_sclass=" << unsigned(entry.n_sclass())
        << ", n_numaux=" << unsigned(entry.n_numaux());
}

// Prints the base class's part first, then sections, symbols, strings and the extension, and the
// file size last. Without a loaded file it writes nothing at all.
void TCoff::Dump(std::ostream &Out) const
{
    if (!IsLoaded())
        return;
    TCoffBase::Dump(Out);
    for (const tSectionInfo &section : m_sections)
        dumpSection(Out, section);
    if (!m_symbols.empty()) {
        Out << "Symbol Table:\n";
        // The printed index is the entry's place in the file's table, so references such as
        // x_tagndx or f_symndx can be looked up in this list by number.
        for (std::size_t i = 0; i < m_symbols.size(); ++i) {
            Out << "Index[" << i << "]= ";
            dumpSymbol(Out, m_symbols[i]);
            Out << '\n';
        }
        Out << '\n';
    }
    if (!m_strings.empty()) {
        Out << "String Table:\n";
        for (const tStringEntry &entry : m_strings)
            Out << "Offset[" << entry.offset << "]= " << entry.text << '\n';
        Out << '\n';
    }
    if (m_extension)
        m_extension->Dump(Out);
    Out << "Size=" << FileSize() << '\n';
}

} // namespace qvx
