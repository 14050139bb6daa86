/*
 * Loads a COFF file into the watch tables and answers queries that link addresses, functions,
 * source lines and list-file lines. A load opens the file, resets the symbol tables, applies the
 * type settings, reads the embedded symbol table and then builds sorted indexes over the reader's
 * line entries. The queries search these indexes and follow references back into the reader, so
 * the indexes and the reader are cleared together. Functions and procedures are numbered
 * separately and are matched by name. List-file lines and defines exist only with the maker's
 * extension.
 */
#include "watch/coff/coffwatch.h"

#include <algorithm>
#include <array>
#include <span>
#include <tuple>

#include "common/coff/addrmap.h"
#include "common/inouterror.h"
#include "platform/textkit.h"
#include "watch/cod/codloader.h"

namespace qvx::watch {

namespace {

constexpr std::size_t kEmbeddedNameSize = 42;
constexpr std::size_t kEmbeddedRecordSize = kEmbeddedNameSize + kSymbolEntrySize; // 61
constexpr std::uint8_t kTokenWidth32 = 15;

std::uint8_t widthToken(std::int32_t width)
{
    // Widths other than 1, 16 and 32 bits, so 8 as well, give the int token.
    switch (width) {
    case 1: return kTokenShort;
    case 16: return kTokenLong;
    case 32: return kTokenWidth32;
    default: return kTokenInt;
    }
}

TypeSettings coffSettings(const TCoffExt *ext)
{
    TypeSettings settings;
    if (ext) {
        settings.caseFlag = ext->CaseSensitive() ? 1 : 0;
        settings.pointerBits = static_cast<std::uint8_t>(ext->PointerSize());
        settings.shortToken = widthToken(ext->ShortWidth());
        settings.intToken = widthToken(ext->IntWidth());
        settings.longToken = widthToken(ext->LongWidth());
    } else {
        // Without an extension the file says nothing about its types, so fixed defaults apply,
        // with short and int sharing one token.
        settings.caseFlag = 1;
        settings.pointerBits = 8;
        settings.shortToken = kTokenInt;
        settings.intToken = kTokenInt;
        settings.longToken = kTokenLong;
    }
    return settings;
}

// An address map from pairs in insertion order: ascending addresses, and of several pairs with
// one address the last inserted, as inserting them one by one with replacement would leave.
template <class Pair>
void keepLastPerAddress(std::vector<Pair> &pairs)
{
    // The sort must be stable, or the insertion order within an address is lost. Pairs (5,a),
    // (3,b), (5,c) sort to (3,b), (5,a), (5,c); reversed, the last inserted of each address comes
    // first, so unique keeps (5,c) and (3,b), and the second reversal gives (3,b), (5,c).
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair &a, const Pair &b) { return a.address < b.address; });
    std::reverse(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const Pair &a, const Pair &b) { return a.address == b.address; }),
                pairs.end());
    std::reverse(pairs.begin(), pairs.end());
}

// One record of the embedded table: its name (a length byte and up to 41 characters), then the
// symbol entry.
void storeEmbeddedRecord(std::span<const std::uint8_t, kEmbeddedRecordSize> record, SymbolId id,
                         WatchTables &tables, std::vector<TQvxProc> &procs)
{
    // The length byte is cut to 41, so a larger value cannot make the name run on into the symbol
    // entry.
    const std::size_t length = std::min<std::size_t>(record[0], kEmbeddedNameSize - 1);
    const std::string name(reinterpret_cast<const char *>(record.data()) + 1, length);
    const SymbolEntry entry =
        SymbolEntry::fromBytes(record.subspan<kEmbeddedNameSize, kSymbolEntrySize>());
    // Functions are also listed by name and id, which is how procedureNamed gets from a COFF
    // function to its symbol.
    if (entry.cls == kClassFunction)
        procs.push_back({id, name});
    tables.nameNextSymbol(name);
    tables.symbols.storeNext(entry);
}

} // namespace

void CoffWatch::clear()
{
    // The line lists hold positions within the reader's data, so they have to go whenever the
    // reader goes.
    m_coff.reset();
    m_fileNames.clear();
    m_fileSymbols.clear();
    m_functions.clear();
    m_procs.clear();
    m_lineList.clear();
    m_lineMap.clear();
    m_listLineMap.clear();
}

std::uint16_t CoffWatch::load(const std::string &fileName, WatchTables &tables)
{
    std::shared_ptr<const ByteSource> source;
    try {
        source = std::make_shared<FileByteSource>(fileName);
    } catch (const InOutError &error) {
        // A file that cannot be opened drops the previous COFF data but leaves the watch tables as
        // they were.
        clear();
        return ioErrorResult(error.errorCode());
    }
    return load(fileName, std::move(source), tables);
}

std::uint16_t CoffWatch::load(const std::string &fileName,
                              std::shared_ptr<const ByteSource> source, WatchTables &tables)
{
    clear();
    try {
        m_coff = std::make_unique<TCoff>();
        const FileOffset end = m_coff->OpenSource(fileName, source);
        // The reset comes after the source has been opened, so a file that the reader rejects by
        // an exception leaves the previous symbols in place. It must come before the embedded
        // table, whose ids are counted from the first symbol id.
        tables.symbols.reset();
        tables.resetNames();
        tables.applySettings(coffSettings(m_coff->Extension()));
        readEmbeddedTable(*source, end, tables);
        buildFiles();
        buildFunctions();
        buildDefines(tables);
        buildLines();
        buildListLines();
        return QVXWATCH_DONE;
    } catch (const TCoffError &) {
        clear();
        return QVXWATCH_COFF_FORMAT;
    } catch (const InOutError &error) {
        clear();
        return ioErrorResult(error.errorCode());
    }
}

void CoffWatch::readEmbeddedTable(const ByteSource &source, FileOffset at, WatchTables &tables)
{
    std::array<std::uint8_t, 4> countBytes{};
    // A file that ends before the four count bytes simply has no table; this is no error.
    if (at > source.size() || source.readAt(at, countBytes) != countBytes.size())
        return;
    // The count is widened to 64 bits so that the size check below cannot wrap: 61 times a large
    // 32-bit count no longer fits in 32 bits.
    const std::uint64_t count = readLe32(countBytes, 0);
    const FileOffset first = at + countBytes.size();
    // Files of other tools have no table here: without the maker's extension the bytes at this
    // place are only taken for one when all the records they announce are present.
    if (!m_coff->HasExtension() && first + kEmbeddedRecordSize * count > source.size())
        return;
    // Records are read a batch at a time: one read each would cost a system call per symbol.
    constexpr std::uint64_t kBatch = 1024;
    std::vector<std::uint8_t> batch;
    // The inner loop advances k once per stored record, so k is both the next record to read and
    // the offset of its id. Both loops stop once the symbol table is full.
    for (std::uint64_t k = 0; k < count && !tables.symbols.full();) {
        const std::uint64_t wanted = std::min(kBatch, count - k);
        batch.resize(static_cast<std::size_t>(wanted * kEmbeddedRecordSize));
        const std::size_t got = source.readAt(first + kEmbeddedRecordSize * k, batch);
        const std::span<const std::uint8_t> bytes(batch.data(), got);
        // Only complete records are taken: with 130 bytes read, those at 0 and 61 are stored and
        // the last 8 bytes are left.
        for (std::size_t at = 0; at + kEmbeddedRecordSize <= got && !tables.symbols.full();
             at += kEmbeddedRecordSize, ++k)
            storeEmbeddedRecord(bytes.subspan(at).first<kEmbeddedRecordSize>(),
                                static_cast<SymbolId>(kFirstSymbolId + k), tables, m_procs);
        if (got < batch.size())
            return; // the last complete record ends the table
    }
}

void CoffWatch::buildFiles()
{
    for (std::size_t i = 0; i < m_coff->SymbolCount(); ++i) {
        const CoffSymbolEntry &entry = m_coff->Symbol(static_cast<std::ptrdiff_t>(i));
        // A file entry belongs to the symbol just before it, so one at index 0 has no owner and is
        // skipped.
        if (entry.kind != CoffEntryKind::File || i == 0)
            continue;
        const std::string name = m_coff->StringAt(entry.u32(0));
        // Names that differ only in case count as one file, and the first one's symbol index is
        // kept. Both vectors grow together, because a file index is a position in each of them.
        const bool known = std::any_of(m_fileNames.begin(), m_fileNames.end(),
                                       [&](const std::string &n) { return equalsIgnoringCase(n, name); });
        if (!known) {
            m_fileNames.push_back(name);
            m_fileSymbols.push_back(static_cast<std::uint32_t>(i - 1));
        }
    }
}

void CoffWatch::buildFunctions()
{
    // The .ef at or after each index, found in one pass from the end.
    const std::size_t count = m_coff->SymbolCount();
    // The extra last element stays empty, so the pass can read efFrom[i + 1] at the last symbol
    // too.
    std::vector<std::optional<std::uint32_t>> efFrom(count + 1);
    for (std::size_t i = count; i-- > 0;) {
        efFrom[i] = efFrom[i + 1];
        const CoffSymbolEntry &entry = m_coff->Symbol(static_cast<std::ptrdiff_t>(i));
        // The name alone is not enough: an .ef counts only when its own auxiliary entry follows,
        // and the index test keeps that look ahead inside the table.
        if (entry.kind == CoffEntryKind::Symbol && i + 1 < count &&
            inlineText(std::span<const std::uint8_t>(entry.raw).first(8)) == ".ef" &&
            m_coff->Symbol(static_cast<std::ptrdiff_t>(i + 1)).kind == CoffEntryKind::Eobf)
            efFrom[i] = entry.n_value();
    }
    // The function entry at i describes the symbol at i - 1, which supplies the name and start
    // address; hence the start at 1. With a function entry at 5 and the next .ef at 9, symbol 4 is
    // stored with the value of symbol 9 as its end.
    for (std::size_t i = 1; i < count; ++i) {
        if (m_coff->Symbol(static_cast<std::ptrdiff_t>(i)).kind != CoffEntryKind::Fcn)
            continue;
        const CoffSymbolEntry &symbol = m_coff->Symbol(static_cast<std::ptrdiff_t>(i - 1));
        if (!efFrom[i])
            continue; // without its .ef a function answers no query
        m_functions.push_back({static_cast<std::uint32_t>(i - 1), m_coff->SymbolName(symbol),
                               symbol.n_value(), *efFrom[i]});
    }
}

void CoffWatch::buildDefines(WatchTables &tables)
{
    if (!m_coff->HasExtension())
        return;
    for (std::size_t i = 0; i < m_coff->SymbolCount(); ++i) {
        const CoffSymbolEntry &entry = m_coff->Symbol(static_cast<std::ptrdiff_t>(i));
        // The value of a define symbol is used as a string offset; name and text are joined by a
        // space into one definition.
        if (entry.kind == CoffEntryKind::Symbol && entry.n_sclass() == C_DEFINE)
            tables.Define(m_coff->SymbolName(entry) + " " + m_coff->StringAt(entry.n_value()));
    }
}

const CoffLineNumber &CoffWatch::lineEntry(CoffLineRef ref) const
{
    // A reference is a section number and a position in that section's line entries, so it holds
    // only while the reader is loaded and those entries keep their order.
    return m_coff->Section(ref.section).lineNumbers[ref.entry];
}

void CoffWatch::buildLines()
{
    // Kept in section and entry order for the address map below, while a copy is sorted for the
    // line list.
    std::vector<CoffLineRef> all;
    for (std::size_t i = 0; i < m_coff->SectionCount(); ++i) {
        const auto &lines = m_coff->Section(static_cast<std::ptrdiff_t>(i)).lineNumbers;
        for (std::size_t j = 0; j < lines.size(); ++j)
            all.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
    }
    // The line list: one entry per (file, line), the lowest address (the first of equal ones).
    m_lineList = all;
    std::stable_sort(m_lineList.begin(), m_lineList.end(), [&](CoffLineRef a, CoffLineRef b) {
        const CoffLineNumber &x = lineEntry(a);
        const CoffLineNumber &y = lineEntry(b);
        return std::tie(x.l_srcndx, x.l_lnno, x.l_paddr) < std::tie(y.l_srcndx, y.l_lnno, y.l_paddr);
    });
    m_lineList.erase(std::unique(m_lineList.begin(), m_lineList.end(),
                                 [&](CoffLineRef a, CoffLineRef b) {
                                     const CoffLineNumber &x = lineEntry(a);
                                     const CoffLineNumber &y = lineEntry(b);
                                     return x.l_srcndx == y.l_srcndx && x.l_lnno == y.l_lnno;
                                 }),
                     m_lineList.end());

    // The address map: the later entry of an address wins.
    for (CoffLineRef ref : all)
        m_lineMap.push_back({lineEntry(ref).l_paddr, ref});
    keepLastPerAddress(m_lineMap);
}

void CoffWatch::buildListLines()
{
    TCoffExt *ext = m_coff->Extension();
    if (!ext)
        return;
    coff_lstlinenoArray &lines = ext->ListLines();
    // This sorts the extension's own array, since findLine searches it by list line. It must
    // happen before the map is built, because the map stores positions in the sorted array.
    std::stable_sort(lines.begin(), lines.end(), [](const CoffListLine &a, const CoffListLine &b) {
        return a.l_lstlnno < b.l_lstlnno;
    });
    for (std::size_t i = 0; i < lines.size(); ++i)
        m_listLineMap.push_back({lines[i].l_paddr, static_cast<std::uint32_t>(i)});
    keepLastPerAddress(m_listLineMap);
}

const CoffFunctionInfo *CoffWatch::functionAt(std::uint32_t address) const
{
    for (const CoffFunctionInfo &f : m_functions)
        if (f.start <= address && address <= f.end)
            return &f;
    return nullptr;
}

const CoffFunctionInfo *CoffWatch::functionNamed(std::string_view name,
                                                 const CompareFunction &compare) const
{
    for (const CoffFunctionInfo &f : m_functions)
        if (compare.equal(f.name, name))
            return &f;
    return nullptr;
}

const CoffFunctionInfo *CoffWatch::functionOfSymbol(std::uint32_t symbol) const
{
    // The number compared is the index of the function's own symbol, not of the auxiliary entry
    // after it.
    for (const CoffFunctionInfo &f : m_functions)
        if (f.symbol == symbol)
            return &f;
    return nullptr;
}

SymbolId CoffWatch::procedureNamed(std::string_view name, const CompareFunction &compare) const
{
    for (const TQvxProc &proc : m_procs)
        if (compare.equal(proc.name, name))
            return proc.id;
    return 0;
}

std::ptrdiff_t CoffWatch::searchLines(std::uint32_t fileSymbol, std::uint32_t line,
                                      bool &found) const
{
    // Keys are ordered by file symbol, then by line. On a miss the callers take the index as that
    // of the last entry below the key, -1 when there is none, so index + 1 is the next entry.
    const SearchResult result = BinarySearch(
        std::span<const CoffLineRef>(m_lineList), std::pair{fileSymbol, line},
        [&](const std::pair<std::uint32_t, std::uint32_t> &key, CoffLineRef ref) {
            const CoffLineNumber &entry = lineEntry(ref);
            const std::pair<std::uint32_t, std::uint32_t> other{entry.l_srcndx, entry.l_lnno};
            return key < other ? -1 : (other < key ? 1 : 0);
        });
    found = result.found;
    return result.index;
}

SymbolId CoffWatch::scopeAt(std::uint32_t fileIndex, std::uint32_t line,
                            const CompareFunction &compare) const
{
    if (fileIndex >= m_fileSymbols.size())
        return 0;
    const std::uint32_t fileSymbol = m_fileSymbols[fileIndex];
    bool found = false;
    const std::ptrdiff_t index = searchLines(fileSymbol, line, found);
    if (index < 0)
        return 0;
    const CoffLineNumber &entry = lineEntry(m_lineList[static_cast<std::size_t>(index)]);
    // The entry below may be another file's: its function is no scope of this file.
    if (entry.l_srcndx != fileSymbol || (entry.l_flags & 1) == 0)
        return 0;
    const CoffFunctionInfo *function = functionOfSymbol(entry.l_fcnndx);
    return function ? procedureNamed(function->name, compare) : 0;
}

std::optional<CoffLineRef> CoffWatch::sourceLineAt(std::uint32_t address, bool &exact) const
{
    // An address belongs to the last entry at or below it. With entries at 0x10 and 0x20, address
    // 0x18 gives the line of 0x10 and is not exact, 0x20 is exact, and 0x0F gives nothing and
    // leaves exact unset.
    const auto at = std::upper_bound(m_lineMap.begin(), m_lineMap.end(), address,
                                     [](std::uint32_t a, const CoffLineAt &e) { return a < e.address; });
    if (at == m_lineMap.begin())
        return std::nullopt;
    exact = std::prev(at)->address == address;
    return std::prev(at)->line;
}

std::optional<std::uint32_t> CoffWatch::listLineAt(std::uint32_t address, bool &exact) const
{
    // Unlike sourceLineAt, this looks upward to the first entry at or after the address: with
    // entries at 0x10 and 0x20, address 0x18 gives the list line of 0x20. The map has entries only
    // when there is an extension, so the access below finds one.
    const auto at = std::lower_bound(m_listLineMap.begin(), m_listLineMap.end(), address,
                                     [](const CoffListLineAt &e, std::uint32_t a) { return e.address < a; });
    if (at == m_listLineMap.end())
        return std::nullopt;
    exact = at->address == address;
    return m_coff->Extension()->ListLines()[at->index].l_lstlnno;
}

std::optional<std::uint32_t> CoffWatch::fileIndexOf(std::uint32_t fileSymbol) const
{
    // Line entries name a file by its symbol index, while callers use its position in the file
    // list; a symbol that buildFiles did not keep has no position.
    const auto at = std::find(m_fileSymbols.begin(), m_fileSymbols.end(), fileSymbol);
    if (at == m_fileSymbols.end())
        return std::nullopt;
    return static_cast<std::uint32_t>(at - m_fileSymbols.begin());
}

std::uint16_t CoffWatch::findLine(std::uint8_t kind, LinePlace &place) const
{
    const bool extension = m_coff->HasExtension();
    switch (kind) {
    // From file and line to an address and, with an extension, a list line.
    case 1: {
        if (place.file >= m_fileSymbols.size())
            return QVXWATCH_NOT_FOUND;
        const std::uint32_t fileSymbol = m_fileSymbols[place.file];
        bool found = false;
        std::ptrdiff_t index = searchLines(fileSymbol, place.line, found);
        if (!found) {
            // Without an exact match the next line that has an entry is used, and a miss below the
            // whole list moves from -1 to 0. The file is checked again because the next entry may
            // already belong to another file.
            ++index;
            if (static_cast<std::size_t>(index) >= m_lineList.size() ||
                lineEntry(m_lineList[static_cast<std::size_t>(index)]).l_srcndx != fileSymbol)
                return QVXWATCH_NOT_FOUND;
        }
        place.address = lineEntry(m_lineList[static_cast<std::size_t>(index)]).l_paddr;
        // Exact speaks of the source line only; whether the list line starts at this very address
        // is not reported.
        place.exact = found ? 1 : 0;
        if (extension) {
            bool exactList = false;
            const auto listLine = listLineAt(place.address, exactList);
            if (!listLine)
                return QVXWATCH_NOT_FOUND;
            place.listLine = *listLine;
        }
        return QVXWATCH_DONE;
    }
    // From a list line to its address and source line. The list line itself is left as asked, even
    // when a later one was used.
    case 2: {
        if (!extension)
            return QVXWATCH_NOT_FOUND;
        const coff_lstlinenoArray &lines = m_coff->Extension()->ListLines();
        const SearchResult result = BinarySearch(
            std::span<const CoffListLine>(lines), place.listLine,
            [](std::uint32_t key, const CoffListLine &e) {
                return key < e.l_lstlnno ? -1 : (key > e.l_lstlnno ? 1 : 0);
            });
        // A miss moves on to the next list line that has an entry: asked for 13 with entries at 12
        // and 15, the search uses 15.
        const std::size_t index = static_cast<std::size_t>(result.index + (result.found ? 0 : 1));
        if (index >= lines.size())
            return QVXWATCH_NOT_FOUND;
        const std::uint32_t address = lines[index].l_paddr;
        bool exactSource = false;
        const auto source = sourceLineAt(address, exactSource);
        if (!source)
            return QVXWATCH_NOT_FOUND;
        const CoffLineNumber &entry = lineEntry(*source);
        const auto file = fileIndexOf(entry.l_srcndx);
        if (!file)
            return QVXWATCH_NOT_FOUND;
        place.exact = result.found ? 1 : 0;
        place.line = entry.l_lnno;
        place.file = *file;
        place.address = address;
        return QVXWATCH_DONE;
    }
    // From an address to its source line and, with an extension, its list line.
    case 3: {
        bool exactSource = false;
        const auto source = sourceLineAt(place.address, exactSource);
        if (!source)
            return QVXWATCH_NOT_FOUND;
        const CoffLineNumber &entry = lineEntry(*source);
        const auto file = fileIndexOf(entry.l_srcndx);
        if (!file)
            return QVXWATCH_NOT_FOUND;
        // Starts as true so that without an extension the source line alone decides.
        bool exactList = true;
        if (extension) {
            const auto listLine = listLineAt(place.address, exactList);
            if (!listLine)
                return QVXWATCH_NOT_FOUND;
            place.listLine = *listLine;
        }
        place.file = *file;
        place.line = entry.l_lnno;
        // Both sides must start at the address itself. The source search goes down and the list
        // search goes up, so an address between entries can find both lines and still not be
        // exact.
        place.exact = exactSource && exactList ? 1 : 0;
        return QVXWATCH_DONE;
    }
    default:
        return QVXWATCH_NOT_FOUND;
    }
}

} // namespace qvx::watch
