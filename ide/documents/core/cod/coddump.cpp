/*
 * Turns the bytes of a COD file into a readable text listing. CodDumper first walks the chain of
 * directory blocks and keeps a copy of each, then dumps every directory's tables in turn,
 * appending to one string. Some tables feed later ones: the memory map decides which code words
 * are shown, and the source names let the line table quote source text. Damage in the file is
 * reported as lines inside the listing, while WriteCodDump throws when the COD file can't be read
 * or the text can't be written.
 */
#include "ide/documents/core/cod/coddump.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/bytefields.h"
#include "common/coddirectories.h"
#include "common/codlayout.h"
#include "ide/documents/core/base/textlines.h"
#include "platform/textkit.h"
#include "platform/fileio.h"

namespace qvx {

namespace {

using namespace codlayout;

// A crafted chain could name thousands of directories; real files have a handful.
constexpr std::size_t kMaxDirectories = 256;
// Names past this count are still listed, but the line table shows no source text for them.
constexpr std::size_t kMaxSourceNames = 128;
// Longer source lines are cut to this many characters in the line table.
constexpr std::size_t kMaxSourceLine = 150;

// Text already wider than the column comes back whole, so a large value shifts the row instead of
// losing digits.
std::string padLeft(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string number(std::uint32_t value, std::size_t width)
{
    return padLeft(std::to_string(value), width);
}

// A length-prefixed string of a field that holds at most capacity characters; never past the
// bytes given.
std::string pascal(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t capacity)
{
    // The stored length is cut to the field and to the bytes that follow it: a length byte of 200
    // with a capacity of 63 yields at most 63 characters. The position must lie inside the span,
    // because the length byte is read without a check and the subtraction would wrap.
    const std::size_t length =
        std::min<std::size_t>({bytes[at], capacity, bytes.size() - at - 1});
    return std::string(reinterpret_cast<const char *>(bytes.data()) + at + 1, length);
}

// A type without a name shows its number alone, as "(7)"; 147 gives "BIT 2(147)".
std::string typeText(unsigned type)
{
    std::string text;
    switch (type) {
    case 2: text = "SBYTE"; break;
    case 3: text = "SWORD"; break;
    case 4: text = "BYTE"; break;
    case 5: text = "WORD"; break;
    case 255: text = "FLOAT"; break;
    case 46: text = "ROM"; break;
    default:
        if (type >= 145 && type <= 152)
            text = "BIT " + std::to_string(type - 145);
    }
    return text + "(" + std::to_string(type) + ")";
}

// The position in the array is the bit number, so the order must not change: bit 0 is ASSERT and
// bit 7 is SOURCE_LINE.
constexpr std::array<const char *, 8> kFlagNames = {
    "ASSERT",     "NO_CODE",         "NO_LIST_LINE",   "CONSTANTS_IN_CODE",
    "DEFINITION", "INTERRUPT_START", "FUNCTION_START", "SOURCE_LINE",
};

// Lists the names of the set bits from the lowest up, each followed by a blank: 0x81 gives "ASSERT
// SOURCE_LINE ".
std::string flagNames(std::uint8_t flags)
{
    std::string text;
    for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
        if (flags & (1u << bit))
            text += std::string(kFlagNames[bit]) + " ";
    }
    return text;
}

// A text file read once into lines; lines are numbered from 1.
class LineFile {
public:
    static std::unique_ptr<LineFile> open(const std::string &fileName)
    {
        auto bytes = readFileBytes(fileName);
        if (!bytes)
            return nullptr;
        auto file = std::make_unique<LineFile>();
        file->m_bytes = std::move(*bytes);
        // The lines are views into m_bytes, so the bytes must reach their final place before the
        // split. The object stays on the heap behind its pointer, since moving it could leave the
        // views dangling.
        file->m_lines = splitLines(file->m_bytes);
        return file;
    }
    std::string_view line(std::size_t number) const
    {
        return number >= 1 && number <= m_lines.size() ? m_lines[number - 1] : std::string_view();
    }

private:
    std::string m_bytes;
    std::vector<std::string_view> m_lines;
};

// The error_code overload reports a bad path as false instead of throwing; a folder counts as not
// found too.
bool fileExists(const std::string &name)
{
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(name, error);
}

struct Directory {
    BlockNumber Number = 0;
    Block Bytes{};
};

// Builds one listing for one file. The line helpers append to m_text, and the remaining members
// carry state from one table to the next, so an object serves for a single run.
class CodDumper {
public:
    CodDumper(std::string_view cod, const std::string &listingFile, bool extended)
        : m_cod(cod), m_extended(extended), m_listing(LineFile::open(listingFile))
    {
    }

    std::string run()
    {
        // The chain is read in full first, because the page list at the top names every directory
        // before any is dumped.
        readChain();
        line();
        line();
        line("Directory page list:");
        for (const Directory &directory : m_chain) {
            // Each directory covers 64 KB, and its high word supplies the upper digits: 1 gives
            // 010000 to 01FFFF.
            const std::string base = hexText(readLe16(directory.Bytes, kHighAddressWord), 2);
            line("   Block" + number(directory.Number, 4) + " Range: " + base + "0000 to " +
                 base + "FFFF");
        }
        if (!m_chainEnd.empty())
            line(m_chainEnd);
        for (const Directory &directory : m_chain)
            dumpDirectory(directory);
        // The reason for an early stop is repeated after the last directory, where a reader of a
        // long listing would otherwise take the dump for complete.
        if (!m_chainEnd.empty())
            line(m_chainEnd);
        // Moves the text out, leaving nothing useful for a second call.
        return std::move(m_text);
    }

private:
    void line(std::string_view text = {})
    {
        m_text += text;
        m_text += '\n';
    }

    // Rounds up, so a partial block at the end of the file counts as one.
    std::size_t blocksInFile() const { return (m_cod.size() + kBlockSize - 1) / kBlockSize; }

    // The block's bytes, zero past the end of the file. A block that is not whole writes the
    // error line; false when nothing of it is in the file.
    bool readBlock(std::uint32_t number, Block &block)
    {
        block.fill(0);
        const std::size_t at = std::size_t(number) * kBlockSize;
        const std::size_t count = at < m_cod.size() ? std::min(kBlockSize, m_cod.size() - at) : 0;
        // The offset is limited to the file size so that the pointer stays within the data even
        // when the block lies beyond it; the count is then 0 and the block stays zero.
        std::copy_n(m_cod.data() + std::min(at, m_cod.size()), count, block.begin());
        if (count < kBlockSize)
            line("**** Error reading block " + std::to_string(number));
        return count > 0;
    }

    // The chain stops at a block that is not whole, at one met before and after the longest
    // chain a file may hold, so a forged next field cannot make the dump endless.
    void readChain()
    {
        // Stricter than readBlock: a directory cut off by the end of the file is refused instead
        // of being filled with zeros, and no error line is written here. Comparing the offset with
        // the size first keeps the subtraction from wrapping.
        const auto whole = [&](BlockNumber number, Block &block) {
            const std::size_t at = std::size_t(number) * kBlockSize;
            if (at >= m_cod.size() || m_cod.size() - at < kBlockSize)
                return false;
            std::copy_n(m_cod.data() + at, kBlockSize, block.begin());
            return true;
        };
        const CodChainStop stop = walkCodDirectories(whole, [&](BlockNumber number,
                                                                const Block &block) {
            m_chain.push_back({number, block});
            return true;
        }, kMaxDirectories);
        // The message is only stored, because run writes it in two places; it stays empty when the
        // chain ends normally.
        const std::string block = std::to_string(stop.block);
        switch (stop.end) {
        case CodChainEnd::ComesBack:
            m_chainEnd = "**** Directory chain comes back to block " + block;
            break;
        case CodChainEnd::TooLong:
            m_chainEnd = "**** More than " + std::to_string(kMaxDirectories) +
                         " directory blocks; the rest are not listed";
            break;
        case CodChainEnd::Unreadable:
            m_chainEnd = "**** Error reading block " + block;
            break;
        case CodChainEnd::Ends:
        case CodChainEnd::Stopped:
            break;
        }
    }

    // Calls each(block bytes) for the blocks first..last that are in the file and that no
    // earlier directory listed; false when the table does not exist (first is 0).
    template <class Each>
    bool eachTableBlock(const Block &directory, std::size_t firstField, std::size_t lastField,
                        Each &&each)
    {
        const std::uint32_t first = readLe16(directory, firstField);
        if (first == 0)
            return false;
        Block block{};
        // The directory does name a table, so the result is true and the caller doesn't add that
        // the table does not exist. The test also ensures at least one block in the file, so the
        // subtraction below can't wrap.
        if (first >= blocksInFile()) {
            readBlock(first, block); // its error line
            return true;
        }
        // A range that reaches past the end of the file stops at the file's last block.
        const std::uint32_t last =
            std::min<std::uint32_t>(readLe16(directory, lastField), blocksInFile() - 1);
        std::uint32_t skipped = 0;
        // Block numbers are 16-bit in the file but counted here in 32 bits, so a range ending at
        // 65535 still terminates. A last block below the first leaves the loop without a pass.
        for (std::uint32_t number = first; number <= last; ++number) {
            // Only blocks of earlier directories are skipped. Two tables of the same directory may
            // share a block, and each then reads it in its own layout.
            if (m_listedEarlier.count(number)) {
                ++skipped;
                continue;
            }
            m_listedNow.insert(number);
            readBlock(number, block);
            each(block);
        }
        if (skipped > 0)
            line(std::to_string(skipped) + " block(s) of this table are listed above");
        return true;
    }

    // The order of the tables matters: memoryMap must run before codeTable, which prints only
    // marked words, and sourceNames before lineTable, which looks up files by number. m_base is
    // set first because the header and the code rows print it.
    void dumpDirectory(const Directory &directory)
    {
        const Block &d = directory.Bytes;
        m_base = readLe16(d, kHighAddressWord);
        line();
        line();
        line("Directory page #" + std::to_string(directory.Number));
        directoryFields(d);
        memoryMap(d);
        codeTable(d);
        sourceNames(d);
        shortSymbols(d);
        longSymbols(d);
        localSymbols(d);
        debugMessages(d);
        lineTable(d);
        // Merged only once the whole directory is done, so that its own tables don't hide blocks
        // from one another.
        m_listedEarlier.insert(m_listedNow.begin(), m_listedNow.end());
        m_listedNow.clear();
    }

    void sectionEnd()
    {
        line();
        line();
    }

    void directoryFields(const Block &d)
    {
        line();
        // The capacity of each text field is the distance to the next field less one for the
        // length byte, so a wrong length can't run into the neighbouring field.
        line("Source path:  " + pascal(d, kSourcePath, kDate - kSourcePath - 1));
        // Hours and minutes are packed as a decimal number: 1435 is shown as 14:35.
        const unsigned time = readLe16(d, kTime);
        line("Date/Time:    " + pascal(d, kDate, kTime - kDate - 1) + "  " +
             std::to_string(time / 100) + ":" + std::to_string(time % 100));
        line("Compiler:     " + pascal(d, kCompilerName, kNotice - kCompilerName - 1) + "  " +
             pascal(d, kCompilerVersion, kCompilerName - kCompilerVersion - 1) + "  " +
             pascal(d, kNotice, kFirstSymbolBlock - kNotice - 1) +
             "  COD type=" + std::to_string(readLe16(d, kCodType)));
        line("Address base: " + hexText(m_base, 4) + "0000");
        line("Processor:    " + pascal(d, kProcessor, kFirstLongSymbolBlock - kProcessor - 1));
        if (m_extended)
            blockRanges(d);
        sectionEnd();
    }

    void blockRanges(const Block &d)
    {
        line("Address Size: " + std::to_string(d[kAddressSize]));
        line("Next directory block: " + std::to_string(readLe16(d, kNextDirectory)));
        line();
        // Only the offset of each first-block field is given; the last block of the range is the
        // 16-bit word right after it.
        const std::pair<const char *, std::size_t> ranges[] = {
            {"symbol table", kFirstSymbolBlock},
            {"source file name table", kFirstFileNameBlock},
            {"line number information", kFirstLineBlock},
            {"memory map", kFirstMemoryMapBlock},
            {"local symbol information", kFirstLocalSymbolBlock},
            {"long symbol name table", kFirstLongSymbolBlock},
            {"debug message table", kFirstMessageBlock},
        };
        for (const auto &[name, first] : ranges) {
            line(std::string("Block range for the ") + name + ": " +
                 std::to_string(readLe16(d, first)) + "-" + std::to_string(readLe16(d, first + 2)));
        }
        line("Blocks for code: ");
        std::string row;
        for (std::size_t page = 0; page < kCodePageCount; ++page) {
            row += number(readLe16(d, kCodePages + 2 * page), 5);
            // A row is written after its sixteenth number, so the page count must be a multiple of
            // 16 for all of them to appear.
            if (page % 16 == 15) {
                line(row);
                row.clear();
            }
        }
    }

    void memoryMap(const Block &d)
    {
        line("Memory Map");
        line("----------");
        // Ranges from every block of the table are collected and marked together at the end, since
        // they may overlap across blocks.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
        unsigned entry = 0;
        const bool exists = eachTableBlock(d, kFirstMemoryMapBlock, kLastMemoryMapBlock,
                                           [&](const Block &block) {
            for (std::size_t at = 0; at + kMemoryRangeSize <= kBlockSize;
                 at += kMemoryRangeSize) {
                const std::uint16_t start = readLe16(block, at);
                const std::uint16_t end = readLe16(block, at + 2);
                // A pair of zeros ends the block's entries, except in first place, where it is
                // taken as a real range covering address 0.
                if (at > 0 && start == 0 && end == 0)
                    break;
                if (entry == 0)
                    line("         Start     End");
                line(number(entry++, 4) + ": " + padLeft(hexText(start, 4), 8) +
                     padLeft(hexText(end, 4), 8));
                // A reversed range is still listed above but marks nothing.
                if (start <= end)
                    ranges.emplace_back(start, end);
            }
        });
        if (!exists) {
            line();
            line("Memory map does not exist");
        }
        // Runs even when the table is missing, which clears the marks of the previous directory;
        // the code table then shows no rows.
        markRanges(std::move(ranges));
        sectionEnd();
    }

    // The marked byte addresses, as sorted ranges that do not touch: a forged map of many
    // overlapping ranges costs no more than its entries, and a test costs a binary search.
    void markRanges(std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges)
    {
        // Sorting by start lets a single pass merge everything, since a range can only join the
        // last one kept. With 0-3, 2-9 and 10-15 the result is 0-15: 2 lies inside the first
        // range, and 10 directly follows 9. The addresses are held in 32 bits, so adding one to
        // FFFF doesn't wrap.
        std::sort(ranges.begin(), ranges.end());
        m_marked.clear();
        for (const auto &range : ranges) {
            if (!m_marked.empty() && range.first <= m_marked.back().second + 1)
                m_marked.back().second = std::max(m_marked.back().second, range.second);
            else
                m_marked.push_back(range);
        }
    }

    bool isMarked(std::uint32_t address) const
    {
        // Finds the first range that starts beyond the address; only the one before it can hold
        // the address. With 0-15 and 32-47, address 40 falls in the second range, while 20 is
        // checked against 0-15 and fails.
        auto after = std::upper_bound(
            m_marked.begin(), m_marked.end(), address,
            [](std::uint32_t value, const auto &range) { return value < range.first; });
        return after != m_marked.begin() && address <= std::prev(after)->second;
    }

    void codeTable(const Block &d)
    {
        line("Code Table");
        line("-------------------");
        Block block{};
        std::uint32_t skipped = 0;
        // The index in the page table gives the code address and the entry gives the block that
        // holds it; 0 means that the page has no code.
        for (std::size_t page = 0; page < kCodePageCount; ++page) {
            const std::uint32_t number = readLe16(d, kCodePages + 2 * page);
            if (number == 0)
                continue;
            // A block that two pages name, or that an earlier table named, is listed once.
            if (m_listedEarlier.count(number) || !m_listedNow.insert(number).second) {
                ++skipped;
                continue;
            }
            // A block wholly outside the file has already written its error line; a partial one is
            // still shown, with zeros for the absent bytes.
            if (!readBlock(number, block))
                continue;
            codePage(page, block);
        }
        if (skipped > 0)
            line(std::to_string(skipped) + " block(s) of this table are listed above");
        sectionEnd();
    }

    // Prints a page as 32 rows of eight words. With 512-byte blocks, row 1 of page 2 starts at 2 *
    // 512 + 16 = 1040, hex 0410.
    void codePage(std::size_t page, const Block &block)
    {
        for (std::size_t row = 0; row < 32; ++row) {
            const std::size_t rowAddress = page * kBlockSize + row * 16;
            std::string words;
            bool any = false;
            for (std::size_t word = 0; word < 8; ++word) {
                const std::size_t address = rowAddress + word * 2;
                // The address of a word's first byte decides for the whole word.
                if (isMarked(static_cast<std::uint32_t>(address))) {
                    words += hexText(readLe16(block, row * 16 + word * 2), 4) + " ";
                    any = true;
                } else {
                    words += "---- ";
                }
            }
            // Rows without a marked word are left out, so unused memory takes no space. The low
            // byte of the base goes in front of the four digits to form a six-digit address.
            if (any)
                line(hexText(m_base & 0xFF, 2) + hexText(std::uint32_t(rowAddress), 4) + ": " + words);
        }
    }

    // The name the line section reads: as given (with '/' for '\'), else the name part in the
    // current folder; the status says whether either exists.
    void sourceNames(const Block &d)
    {
        line("Source File Name Table");
        line("----------------------");
        std::vector<std::string> sources;
        unsigned count = 0;
        const bool exists = eachTableBlock(d, kFirstFileNameBlock, kLastFileNameBlock,
                                           [&](const Block &block) {
            for (std::size_t at = 0; at < kBlockSize; at += kFileNameSize) {
                std::string name = pascal(block, at, kFileNameSize - 1);
                // An empty name ends this block only; the next block goes on with the same
                // numbering.
                if (name.empty())
                    break;
                std::replace(name.begin(), name.end(), '\\', '/');
                bool found = fileExists(name);
                if (!found) {
                    // Without a slash, find_last_of returns npos, and adding one wraps it to 0, so
                    // the name stays whole.
                    name = name.substr(name.find_last_of('/') + 1);
                    found = fileExists(name);
                }
                if (count == 0)
                    line("File#      Source File Name");
                // The name is read from the block again so that the listing shows it as recorded,
                // not with its slashes changed or its folder removed.
                line(number(count++, 4) + ": " + padLeft(found ? "Found" : "Not Found", 10) +
                     "  " + pascal(block, at, kFileNameSize - 1));
                // A file that was not found is stored as an empty name, because the line table
                // uses the position as the file number and a gap would shift all later files.
                if (sources.size() < kMaxSourceNames)
                    sources.push_back(found ? name : std::string());
            }
        });
        // A directory without a name table leaves the names of the previous one in force for its
        // line table.
        if (exists) {
            m_sources = std::move(sources);
        } else {
            line();
            line("Source name table does not exist");
        }
        sectionEnd();
    }

    void symbolHeading()
    {
        line(" Sym#      Type   Value      Symbol Name");
    }

    void symbolLine(unsigned index, unsigned type, std::uint32_t value, std::string_view name)
    {
        line(number(index, 4) + ": " + padLeft(typeText(type), 9) + padLeft(hexText(value, 4), 8) +
             "      " + std::string(name));
    }

    // Entries are slots of a fixed size, and the first empty name ends the block. The index runs
    // on through all blocks, so the heading appears once, just before the first symbol.
    void shortSymbols(const Block &d)
    {
        line("Symbol Table Information");
        line("------------------------");
        unsigned index = 0;
        const bool exists = eachTableBlock(d, kFirstSymbolBlock, kLastSymbolBlock,
                                           [&](const Block &block) {
            for (std::size_t at = 0; at < kBlockSize; at += kSymbolSize) {
                const std::string name = pascal(block, at, kSymbolNameCapacity);
                if (name.empty())
                    break;
                if (index == 0)
                    symbolHeading();
                symbolLine(index++, block[at + kSymbolType], readLe16(block, at + kSymbolValue),
                           name);
            }
        });
        if (!exists) {
            line();
            line("Symbol table does not exist");
        }
        sectionEnd();
    }

    void longSymbols(const Block &d)
    {
        line("Long Symbol Table");
        line("------------------");
        unsigned index = 0;
        const bool exists = eachTableBlock(d, kFirstLongSymbolBlock, kLastLongSymbolBlock,
                                           [&](const Block &block) {
            forEachCodLongSymbol(block, [&](const CodLongSymbol &symbol) {
                if (index == 0)
                    symbolHeading();
                // Only the low 16 bits are shown, to fit the four-digit column: 12345 in hex
                // appears as 2345.
                symbolLine(index++, symbol.type, symbol.value & 0xFFFF, symbol.name);
            });
        });
        if (!exists) {
            line();
            line("Long symbol table does not exist");
        }
        sectionEnd();
    }

    // Entries vary in length, so each one's position depends on the size of the one before, and a
    // zero length byte ends the block. Two kinds share the table: ordinary symbols and scope
    // markers.
    void localSymbols(const Block &d)
    {
        line("Local Symbol Table");
        line("------------------");
        unsigned index = 0;
        const bool exists = eachTableBlock(d, kFirstLocalSymbolBlock, kLastLocalSymbolBlock,
                                           [&](const Block &block) {
            for (std::size_t at = 0; at < kBlockSize && block[at] != 0;) {
                const std::size_t length = block[at];
                if (at + 1 + length > kBlockSize)
                    break; // a name that would cross the block's end ends the block
                const std::string name = pascal(block, at, length);
                // This name marks a scope entry, which holds two 32-bit addresses after the name
                // in place of a type and a value. The name has 7 characters, so they lie at
                // offsets 8 and 12 of the entry.
                const bool scope = name == "__LOCAL";
                const std::size_t size = length + (scope ? kLocalScopeExtra : kLocalSymbolExtra);
                // Must come before the fields after the name are read, since those reads rely on
                // the entry fitting in the block.
                if (at + size > kBlockSize)
                    break; // an entry that would cross the block's end ends the block
                if (index == 0)
                    symbolHeading();
                if (scope) {
                    line(number(index++, 4) + ": <<< ROM Range " +
                         hexText(readLe32(block, at + length + 1), 6) + " to " +
                         hexText(readLe32(block, at + length + 5), 6) + " >>>");
                } else {
                    // The value is stored high byte first here, unlike in the short symbol table.
                    symbolLine(index++, block[at + 1 + length], readBe16(block, at + 2 + length),
                               name);
                }
                at += size;
            }
        });
        if (!exists) {
            line();
            line("Local symbol table does not exist");
        }
        sectionEnd();
    }

    void debugMessages(const Block &d)
    {
        line("Debug Message Table");
        line("-------------------");
        // Only the first-block field is looked at; the message blocks themselves are not read.
        if (readLe16(d, kFirstMessageBlock) != 0)
            line("  Exists, but this utility is unable to display the information");
        else
            line(" Debug message table does not exist");
        sectionEnd();
    }

    // Gives the text of a source line, or an empty view when the file number has no name, the file
    // was not found or can't be opened, or the line is past its end.
    std::string_view sourceLine(std::uint8_t file, std::uint16_t lineNumber)
    {
        if (file >= m_sources.size() || m_sources[file].empty())
            return {};
        // A new entry starts as a null pointer and is filled once. A file that fails to open stays
        // null in the map, so it is not tried again for every line entry.
        auto [cached, added] = m_sourceFiles.try_emplace(m_sources[file]);
        if (added)
            cached->second = LineFile::open(cached->first);
        if (!cached->second)
            return {};
        return cached->second->line(lineNumber).substr(0, kMaxSourceLine);
    }

    // The counter moves on even without a listing file, so the line numbers printed in the table
    // stay the same and only the text is absent.
    std::string_view nextListingLine()
    {
        ++m_listingCounter;
        return m_listing ? m_listing->line(m_listingCounter) : std::string_view();
    }

    void lineTable(const Block &d)
    {
        line("Source/Listing File Information Table");
        line("-------------------------------------");
        // Each directory's table counts the listing lines from the start again.
        m_listingCounter = 0;
        // Lives outside the block callback, so only the first record of the whole table is taken
        // as the leading one, not the first of each block.
        bool first = true;
        const bool exists = eachTableBlock(d, kFirstLineBlock, kLastLineBlock,
                                           [&](const Block &block) {
            for (std::size_t at = 0; at + kLineRecordSize <= kBlockSize; at += kLineRecordSize) {
                if (first) {
                    // The leading record counts the listing lines before the first entry.
                    for (unsigned skip = block[at + 4]; skip > 0; --skip)
                        nextListingLine();
                    first = false;
                    continue;
                }
                if (std::all_of(&block[at], &block[at + kLineRecordSize],
                                [](std::uint8_t byte) { return byte == 0; }))
                    break; // an unused record (line 0 at 0) ends the block's entries
                // A record holds the file number, the flags, then the line number and the address
                // as 16-bit words, low byte first.
                lineEntry(block[at], block[at + 1], readLe16(block, at + 2), readLe16(block, at + 4));
            }
        });
        if (!exists) {
            line();
            line("Source/listing file table does not exist");
        }
        sectionEnd();
    }

    // Writes one entry and takes the next listing line for it. The order matters: nextListingLine
    // must run before m_listingCounter is printed, so that number and text belong together. With
    // the no-list-line flag the counter stays put, and the number shown is that of the last line
    // taken.
    void lineEntry(std::uint8_t file, std::uint8_t flags, std::uint16_t lineNumber,
                   std::uint16_t address)
    {
        // An entry without a listing line of its own shows none.
        const std::string_view listing =
            flags & kLineNoListLine ? std::string_view() : nextListingLine();
        const std::string_view source = sourceLine(file, lineNumber);
        line("Code Address: " + hexText(address, 4) + " Flags: " + flagNames(flags));
        std::string text = "List File:   " + std::to_string(m_listingCounter);
        // Pads to 21 characters, or by a single blank when the number is long. "Source file: " is
        // 13 characters and its pair is padded to 8, so the ">" signs of both rows line up.
        text.append(text.size() < 20 ? 21 - text.size() : 1, ' ');
        line(text + "> " + std::string(listing));
        std::string pair = std::to_string(file) + ":" + std::to_string(lineNumber);
        pair.append(pair.size() < 8 ? 8 - pair.size() : 1, ' ');
        line("Source file: " + pair + "> " + std::string(source));
        line();
    }

    // Borrowed from the caller; the bytes must stay valid until run has returned.
    std::string_view m_cod;
    bool m_extended;
    // Null when the listing file could not be opened; the dump then goes on without listing text.
    std::unique_ptr<LineFile> m_listing;
    std::string m_text;
    std::vector<Directory> m_chain;
    std::string m_chainEnd; // why the chain stopped early
    // The upper 16 bits of the addresses in the directory being dumped.
    std::uint16_t m_base = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_marked; // from the memory map
    std::set<std::uint32_t> m_listedEarlier; // table and code blocks of earlier directories
    std::set<std::uint32_t> m_listedNow;
    // The last name table read, by file number (empty: not found); each file is read once.
    std::vector<std::string> m_sources;
    // Keyed by the name found on disk and kept for the whole run, so later directories reuse files
    // already read.
    std::map<std::string, std::unique_ptr<LineFile>> m_sourceFiles;
    std::size_t m_listingCounter = 0;
};

} // namespace

// A listing file that can't be read is no error: the line table then just has no listing text.
std::string CodDumpText(std::string_view codBytes, const std::string &listingFile, bool extended)
{
    return CodDumper(codBytes, listingFile, extended).run();
}

void WriteCodDump(const std::string &codFile, const std::string &textFile,
                  const std::string &listingFile, bool extended)
{
    const auto cod = readFileBytes(codFile);
    if (!cod)
        throw std::runtime_error(cod.error().text());
    // The whole text is built before the output is opened, so a COD file that can't be read leaves
    // an existing text file untouched.
    const std::string text = CodDumpText(*cod, listingFile, extended);
    if (const auto written = writeFileBytes(textFile, text); !written)
        throw std::runtime_error(written.error().text());
}

} // namespace qvx
