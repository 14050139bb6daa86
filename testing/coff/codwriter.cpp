/*
 * Turns directory descriptions into one image made of equal blocks. The cod... functions pack
 * message payloads, and CodWriter::build places those messages along with code, symbols, file
 * names and lines. Blocks are numbered in the order they are claimed, the directory first and then
 * table by table. The first and last block of each table are noted in a layout and written into
 * the directory block at the end, when they are known. Block 0 is the first directory, so a
 * table's block number of 0 can mean that it has none yet.
 */
#include "testing/coff/codwriter.h"

#include <stdexcept>

#include "testing/coff/bytesink.h"

namespace qvx::test {

namespace {

constexpr std::size_t kLineRecordSize = 6;
// 85 records of 6 bytes take 510 bytes, so no record is split between blocks.
constexpr std::size_t kLinesPerBlock = 85;
// A length byte and up to 63 characters.
constexpr std::size_t kFileNameSize = 64;
// 128 two-byte entries fill the directory's first 256 bytes, up to the source path.
constexpr std::size_t kCodePages = 128;

CodMessage message(std::uint16_t type, std::vector<std::uint8_t> data)
{
    // build() stores the length in one byte, so longer data could not be described.
    if (data.size() > 255)
        throw std::logic_error("CodWriter: a debug message holds at most 255 bytes");
    CodMessage m;
    m.type = type;
    m.data = std::move(data);
    return m;
}

std::vector<std::uint8_t> textBytes(std::string_view text)
{
    // The braces pick the range constructor, since iterators are not byte values. No ending zero
    // is added.
    return {text.begin(), text.end()};
}

// Directory fields beyond those the watch library reads.
constexpr std::size_t kSourcePath = 256;
// Text fields adjoin, which fixes the longest text each can take: 256 + 1 + 63 = 320 for the
// source path, 320 + 1 + 7 = 328 for the date. A longer limit in build() would run into the next
// field.
constexpr std::size_t kDate = 320;
constexpr std::size_t kTime = 328;
constexpr std::size_t kVersion = 330;
constexpr std::size_t kCompiler = 350;
constexpr std::size_t kNotice = 362;
constexpr std::size_t kFirstFileName = 430;
constexpr std::size_t kLastFileName = 432;
constexpr std::size_t kMemoryMap = 443;
constexpr std::size_t kCodType = 451;
constexpr std::size_t kFirstSymbol = 426;
constexpr std::size_t kLastSymbol = 428;
constexpr std::size_t kFirstLocalSymbol = 447;
constexpr std::size_t kLastLocalSymbol = 449;
// Length byte, 12 characters, type byte and two-byte value: 1 + 12 + 1 + 2 = 16.
constexpr std::size_t kShortSymbolSize = 16;
// A range is two 16-bit addresses, 4 bytes.
constexpr std::size_t kRangesPerBlock = 128;
constexpr std::size_t kProcessor = 453;

class BlockAllocator {
public:
    // Gives the number before the step, so the first block is 0.
    std::uint16_t next() { return m_next++; }

private:
    std::uint16_t m_next = 0;
};

} // namespace

CodMessage codHeader(std::string_view text)
{
    return message(0x0001, textBytes(text));
}

CodMessage codHeader(char version, const std::uint8_t (&settings)[5], std::uint32_t ioA,
                     std::uint32_t ioB)
{
    std::vector<std::uint8_t> data = textBytes("QVX Inc. ");
    data.push_back(static_cast<std::uint8_t>(version));
    data.push_back(' ');
    data.insert(data.end(), std::begin(settings), std::end(settings));
    // The text has 9 bytes, version and space make 11, and the settings bring it to 16, just where
    // ioA starts. The finished data has 24 bytes.
    ByteSink sink(data);
    sink.put32(16, ioA);
    sink.put32(20, ioB);
    return message(0x0001, std::move(data));
}

CodMessage codFileName(std::uint8_t file, std::string_view name)
{
    // The low byte of the type carries the file number: file 3 gives 0x0103.
    return message(static_cast<std::uint16_t>(0x0100 | file), textBytes(name));
}

CodMessage codScopes(std::uint8_t file,
                     const std::vector<std::pair<std::uint16_t, std::uint16_t>> &pairs)
{
    std::vector<std::uint8_t> data;
    ByteSink sink(data);
    // Four bytes per pair, so 63 pairs fit in a message and a 64th makes message() throw.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        sink.put16(4 * i, pairs[i].first);
        sink.put16(4 * i + 2, pairs[i].second);
    }
    return message(static_cast<std::uint16_t>(0x0200 | file), std::move(data));
}

CodMessage codSymbols(std::uint8_t low, const std::vector<WatchSymbolBytes> &entries)
{
    std::vector<std::uint8_t> data;
    for (const WatchSymbolBytes &entry : entries)
        data.insert(data.end(), entry.begin(), entry.end());
    // Entries are joined as they stand, with no count; their total length must stay within 255
    // bytes.
    return message(static_cast<std::uint16_t>(0x0300 | low), std::move(data));
}

CodMessage codDefine(std::uint8_t low, std::string_view line)
{
    return message(static_cast<std::uint16_t>(0x0400 | low), textBytes(line));
}

CodMessage codFunctions8(const std::vector<CodFunction> &entries)
{
    std::vector<std::uint8_t> data;
    ByteSink sink(data);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sink.put16(8 * i, entries[i].symbol);
        sink.put16(8 * i + 2, entries[i].relation);
        // This form keeps only the low 16 bits of both addresses; codFunctions12 stores them
        // whole.
        sink.put16(8 * i + 4, static_cast<std::uint16_t>(entries[i].first));
        sink.put16(8 * i + 6, static_cast<std::uint16_t>(entries[i].last));
    }
    return message(0x0500, std::move(data));
}

CodMessage codFunctions12(std::uint8_t low, const std::vector<CodFunction> &entries)
{
    // A low byte of 0 would produce the type that codFunctions8 uses, and a reader could not tell
    // the two entry sizes apart.
    if (low == 0)
        throw std::logic_error("CodWriter: type 0x0500 holds 8-byte function entries");
    std::vector<std::uint8_t> data;
    ByteSink sink(data);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sink.put16(12 * i, entries[i].symbol);
        sink.put16(12 * i + 2, entries[i].relation);
        sink.put32(12 * i + 4, entries[i].first);
        sink.put32(12 * i + 8, entries[i].last);
    }
    return message(static_cast<std::uint16_t>(0x0500 | low), std::move(data));
}

CodImage CodWriter::build() const
{
    CodImage image;
    std::vector<std::uint8_t> &bytes = image.bytes;
    ByteSink out(bytes);
    BlockAllocator blocks;
    auto blockAt = [](std::uint16_t block) { return std::size_t(block) * kCodBlockSize; };
    // Takes the next number and grows the image to that block's end at once, so a partly filled
    // block still has its full length. It must run before the block's contents are stored, as it
    // writes the last byte.
    auto claim = [&] {
        const std::uint16_t block = blocks.next();
        out.put8(blockAt(block) + kCodBlockSize - 1, 0); // the whole block exists
        return block;
    };

    for (const CodDirectorySpec &d : m_directories) {
        CodDirectoryLayout placed;
        placed.block = claim();
        // The new directory is not in the list yet, so back() is the one before it. Its link is
        // filled in now; the last directory's link stays zero.
        if (!image.directories.empty())
            out.put16(blockAt(image.directories.back().block) + kCodNextDirectory, placed.block);
        // An offset and not a pointer, because the image moves as it grows.
        const std::size_t dir = blockAt(placed.block);

        // Pages without code keep block number 0.
        placed.codePages.assign(kCodePages, 0);
        for (std::size_t page = 0; page < kCodePages && page * kCodBlockSize < d.rom.size();
             ++page) {
            placed.codePages[page] = claim();
            const std::size_t from = page * kCodBlockSize;
            // The last page may be short; the rest of its block stays zero.
            const std::size_t count = std::min(kCodBlockSize, d.rom.size() - from);
            out.putBytes(blockAt(placed.codePages[page]), std::span(d.rom).subspan(from, count));
            out.put16(dir + 2 * page, placed.codePages[page]);
        }
        std::vector<std::pair<std::uint16_t, std::uint16_t>> ranges = d.memoryMap;
        // Without a map of its own, the code gets one range with both ends included: 600 bytes
        // give 0 to 599. The check for empty code keeps size - 1 from wrapping.
        if (ranges.empty() && !d.rom.empty())
            ranges.emplace_back(0, static_cast<std::uint16_t>(d.rom.size() - 1));
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // Range 128 opens a second block at slot 0. Nothing else claims blocks inside this
            // loop, so the table's blocks are consecutive and the first and last numbers describe
            // them all.
            if (i % kRangesPerBlock == 0)
                placed.lastMemoryMap = claim();
            if (i == 0)
                placed.memoryMap = placed.lastMemoryMap;
            const std::size_t at = blockAt(placed.lastMemoryMap) + 4 * (i % kRangesPerBlock);
            out.put16(at, ranges[i].first);
            out.put16(at + 2, ranges[i].second);
        }

        for (std::size_t i = 0; i < d.symbols.size(); ++i) {
            if (i % (kCodBlockSize / kShortSymbolSize) == 0)
                placed.lastSymbol = claim();
            if (i == 0)
                placed.firstSymbol = placed.lastSymbol;
            const std::size_t slot = i % (kCodBlockSize / kShortSymbolSize);
            const std::size_t at = blockAt(placed.lastSymbol) + kShortSymbolSize * slot;
            // Names are cut to 12 characters, which keeps them clear of the type byte at 13.
            out.putPascal(at, d.symbols[i].name, 12);
            out.put8(at + 13, d.symbols[i].type);
            out.put16(at + 14, d.symbols[i].value);
        }

        // Starting as if a block were full makes the first symbol claim one, while an empty list
        // claims none.
        std::size_t localUsed = kCodBlockSize;
        for (const CodLocalSymbol &symbol : d.localSymbols) {
            const std::string name = symbol.scope ? "__LOCAL" : symbol.name;
            // Beyond the name, a scope entry needs a length byte and two 32-bit addresses, 9
            // bytes; a symbol needs length, type and a 16-bit value, 4 bytes. A scope entry is
            // thus 7 + 9 = 16 bytes.
            const std::size_t size = name.size() + (symbol.scope ? 9 : 4);
            // An empty name would store a zero length byte, which looks the same as the unused
            // rest of a block.
            if (name.empty() || size > kCodBlockSize)
                throw std::logic_error("CodWriter: local symbol names have 1 to 255 characters");
            // An entry that does not fit goes whole into a new block, and the space left behind
            // stays zero.
            if (localUsed + size > kCodBlockSize) {
                placed.lastLocalSymbol = claim();
                if (!placed.firstLocalSymbol)
                    placed.firstLocalSymbol = placed.lastLocalSymbol;
                localUsed = 0;
            }
            const std::size_t at = blockAt(placed.lastLocalSymbol) + localUsed;
            out.putPascal(at, name, 255);
            if (symbol.scope) {
                // Scope addresses are stored low byte first, unlike the symbol value below, which
                // is high byte first.
                out.put32(at + 1 + name.size(), symbol.first);
                out.put32(at + 5 + name.size(), symbol.last);
            } else {
                out.put8(at + 1 + name.size(), symbol.type);
                out.put16be(at + 2 + name.size(), symbol.value);
            }
            localUsed += size;
        }

        for (std::size_t i = 0; i < d.fileNames.size(); ++i) {
            if (i % (kCodBlockSize / kFileNameSize) == 0)
                placed.lastFileName = claim();
            if (i == 0)
                placed.firstFileName = placed.lastFileName;
            // Eight names share a block, so name 8 starts the next one at slot 0.
            out.putPascal(blockAt(placed.lastFileName) + kFileNameSize * (i % 8), d.fileNames[i],
                          kFileNameSize - 1);
        }

        if (!d.lines.empty()) {
            std::vector<CodLineRecord> records;
            // One extra record, zero but for leadingNoCode, goes ahead of the caller's lines. So
            // 85 lines make 86 records and need a second block; with no lines there is no such
            // record either.
            records.push_back({0, 0, 0, d.leadingNoCode});
            records.insert(records.end(), d.lines.begin(), d.lines.end());
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (i % kLinesPerBlock == 0)
                    placed.lastLine = claim();
                if (i == 0)
                    placed.firstLine = placed.lastLine;
                const std::size_t at =
                    blockAt(placed.lastLine) + kLineRecordSize * (i % kLinesPerBlock);
                out.put8(at, records[i].file);
                out.put8(at + 1, records[i].flags);
                out.put16(at + 2, records[i].line);
                out.put16(at + 4, records[i].address);
            }
        }

        std::size_t used = kCodBlockSize;
        for (const CodLongSymbol &symbol : d.longSymbols) {
            // A length byte, a 16-bit type and a 32-bit value: 7 bytes beside the name.
            const std::size_t size = symbol.name.size() + 7;
            if (symbol.name.empty() || size > kCodBlockSize)
                throw std::logic_error("CodWriter: long symbol names have 1 to 255 characters");
            if (used + size > kCodBlockSize) {
                placed.lastLongSymbol = claim();
                if (!placed.firstLongSymbol)
                    placed.firstLongSymbol = placed.lastLongSymbol;
                used = 0;
            }
            const std::size_t at = blockAt(placed.lastLongSymbol) + used;
            out.putPascal(at, symbol.name, 255);
            out.put16(at + 1 + symbol.name.size(), symbol.type);
            // Byte order differs within one entry: the type is low byte first, the value high byte
            // first.
            out.put32be(at + 3 + symbol.name.size(), symbol.value);
            used += size;
        }

        // Marks the block as full again, so messages never continue in a block of long symbols.
        used = kCodBlockSize;
        for (const CodMessage &m : d.messages) {
            // The 6 bytes are lead, a zero, the two-byte type, the command and the data length.
            const std::size_t size = 6 + m.data.size();
            // With messageBlockEach set, used is above 0 after any message, so each gets its own
            // block. The first message claims just one, because both conditions lead to the same
            // claim.
            if (used + size > kCodBlockSize || (d.messageBlockEach && used > 0)) {
                placed.lastMessage = claim();
                if (!placed.firstMessage)
                    placed.firstMessage = placed.lastMessage;
                used = 0;
            }
            const std::size_t at = blockAt(placed.lastMessage) + used;
            out.put8(at, m.lead);
            out.put8(at + 1, 0);
            // High byte first, so type 0x0103 appears as 01 03.
            out.put16be(at + 2, m.type);
            out.put8(at + 4, static_cast<std::uint8_t>(m.command));
            out.put8(at + 5, static_cast<std::uint8_t>(m.data.size()));
            out.putBytes(at + 6, m.data);
            used += size;
        }

        // The directory's own fields come last because the block numbers among them exist only
        // after the tables are placed.
        out.putPascal(dir + kSourcePath, d.sourcePath, 63);
        out.putPascal(dir + kDate, d.date, 7);
        out.put16(dir + kTime, d.time);
        out.putPascal(dir + kVersion, d.compilerVersion, 19);
        out.putPascal(dir + kCompiler, d.compiler, 11);
        out.putPascal(dir + kNotice, d.notice, 63);
        out.put16(dir + kFirstFileName, placed.firstFileName);
        out.put16(dir + kLastFileName, placed.lastFileName);
        out.put16(dir + kCodFirstLineBlock, placed.firstLine);
        out.put16(dir + kCodLastLineBlock, placed.lastLine);
        out.put16(dir + kCodHighAddress, d.highAddress);
        out.put16(dir + kMemoryMap, placed.memoryMap);
        out.put16(dir + kMemoryMap + 2, placed.lastMemoryMap);
        out.put16(dir + kFirstSymbol, placed.firstSymbol);
        out.put16(dir + kLastSymbol, placed.lastSymbol);
        out.put16(dir + kFirstLocalSymbol, placed.firstLocalSymbol);
        out.put16(dir + kLastLocalSymbol, placed.lastLocalSymbol);
        out.put16(dir + kCodType, 1);
        out.putPascal(dir + kProcessor, d.processor, 8);
        out.put16(dir + kCodFirstLongSymbolBlock, placed.firstLongSymbol);
        out.put16(dir + kCodLastLongSymbolBlock, placed.lastLongSymbol);
        out.put16(dir + kCodFirstMessageBlock, placed.firstMessage);
        out.put16(dir + kCodLastMessageBlock, placed.lastMessage);
        // Must come after the last use of placed, which is moved from here; the next round links
        // from this entry.
        image.directories.push_back(std::move(placed));
    }
    return image;
}

} // namespace qvx::test
