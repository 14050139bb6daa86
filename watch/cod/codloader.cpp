/*
 * Reads a COD debug file block by block and decodes it into m_cod and m_tables. load() clears the
 * names, then follows the directory chain; each directory leads in turn to its line blocks, its
 * header record, its long symbol names and its debug messages. The directory's number steers the
 * work, since the first one builds the list index and supplies the long names, while later ones
 * only patch that index. An unreadable block ends the walk early, and what was decoded before it
 * stays.
 */
#include "watch/cod/codloader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytefields.h"
#include "common/coddirectories.h"
#include "common/inouterror.h"

namespace qvx::watch {

using namespace cod;

namespace {

// One debug message of a block.
struct Message {
    std::size_t at = 0; // offset of its header in the block
    std::uint16_t type = 0;
    std::uint8_t command = 0;
    // A view into the block's own bytes, so it holds only until that buffer is refilled.
    std::span<const std::uint8_t> data;
};

// The message at offset at, when one starts there and fits in the block.
std::optional<Message> messageAt(const Block &block, std::size_t at)
{
    // The size test comes first so that block[at] is never read past the block; the last offset
    // where a header fits is 506.
    if (at + kMessageHeaderSize > kBlockSize || block[at] == 0)
        return std::nullopt;
    const std::size_t length = block[at + 5];
    if (at + kMessageHeaderSize + length > kBlockSize)
        return std::nullopt; // the block ends where a record no longer fits
    Message m;
    m.at = at;
    // Bytes 01 07 give 0x0107, which makerRecord() splits into kind 0x01 and file number 7.
    m.type = static_cast<std::uint16_t>(block[at + 2] << 8 | block[at + 3]); // big-endian
    m.command = block[at + 4];
    m.data = std::span<const std::uint8_t>(block).subspan(at + kMessageHeaderSize, length);
    return m;
}

std::string_view text(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

} // namespace

std::uint16_t ioErrorResult(int errorNumber)
{
    // Only 1 to 255 survive the shift: 2 becomes 0x0200, but 256 would be cut to 0 in 16 bits.
    if (errorNumber <= 0 || errorNumber > 0xFF)
        return QVXWATCH_COD_FORMAT; // no number to report: at least not "loaded"
    return static_cast<std::uint16_t>(errorNumber << 8);
}

// An InOutError skips the assignment to readComplete and returns its own code. Otherwise the
// result is that of the last directory read whole, or what m_result held before if there was none.
std::uint16_t CodLoader::load()
{
    m_tables.resetNames();
    m_cod.startReading();
    try {
        m_cod.readComplete = readDirectories() == Ended::Normally;
    } catch (const InOutError &error) {
        return ioErrorResult(error.errorCode());
    }
    return m_result;
}

bool CodLoader::readBlock(std::uint32_t block, Block &into) const
{
    // Block 3 starts at byte 1536. A short read counts as a failure, so a block cut off by the end
    // of the file is not decoded.
    return m_file.readAt(FileOffset(block) * kBlockSize, into) == kBlockSize;
}

CodLoader::Ended CodLoader::readDirectories()
{
    unsigned number = 0;
    const CodChainStop stop = walkCodDirectories(
        [&](BlockNumber block, Block &into) { return readBlock(block, into); },
        [&](BlockNumber, const Block &directory) {
            if (!readDirectory(directory, ++number))
                return false;
            m_result = signatureResult();
            return true;
        });
    // A chain that comes back ends as if it named no next block.
    return stop.end == CodChainEnd::Ends || stop.end == CodChainEnd::ComesBack ? Ended::Normally
                                                                                : Ended::Early;
}

// Both ends are included, and a last below first reads nothing and succeeds. One buffer serves
// every block, so a view taken in each is good for that call only.
template <class Each>
bool CodLoader::eachBlock(std::uint32_t first, std::uint32_t last, Each &&each)
{
    Block block{};
    // The counter is wider than the 16-bit block numbers: with last at 0xFFFF a 16-bit one would
    // wrap to 0 and never end.
    for (std::uint32_t b = first; b <= last; ++b) {
        if (!readBlock(b, block))
            return false;
        each(b, block);
    }
    return true;
}

bool CodLoader::readDirectory(const Block &directory, unsigned number)
{
    const BlockNumber firstLine = readLe16(directory, kFirstLineBlock);
    if (firstLine != 0) {
        const std::uint32_t highWord = readLe16(directory, kHighAddressWord);
        // Each directory's line records count list lines from the start again, so later
        // directories address the same index entries as the first.
        m_listCounter = 0;
        auto records = [&](std::uint32_t b, const Block &block) {
            lineBlock(block, b == firstLine, number, highWord);
        };
        if (!eachBlock(firstLine, readLe16(directory, kLastLineBlock), records))
            return false;
    }

    const BlockNumber firstMessage = readLe16(directory, kFirstMessageBlock);
    if (firstMessage != 0) {
        Block block{};
        if (!readBlock(firstMessage, block))
            return false;
        // Decoded ahead of the names and symbols so that the type settings are applied before
        // them; messages() reads this block again below.
        decodeHeader(block);
    }

    const BlockNumber firstLong = readLe16(directory, kFirstLongSymbolBlock);
    auto names = [&](std::uint32_t, const Block &block) { longSymbols(block); };
    if (number == 1 && firstLong != 0 &&
        !eachBlock(firstLong, readLe16(directory, kLastLongSymbolBlock), names))
        return false;

    auto records = [&](std::uint32_t, const Block &block) { messages(block); };
    return firstMessage == 0 ||
           eachBlock(firstMessage, readLe16(directory, kLastMessageBlock), records);
}

void CodLoader::lineBlock(const Block &block, bool firstBlock, unsigned directoryNumber,
                          std::uint32_t highWord)
{
    // 85 records of 6 bytes fill 510 bytes; the last two of the block are not looked at.
    for (std::size_t i = 0; i < kLineRecordsPerBlock; ++i)
        lineRecord(std::span<const std::uint8_t>(block).subspan(i * kLineRecordSize,
                                                                kLineRecordSize),
                   firstBlock && i == 0, directoryNumber, highWord);
}

// Directory 1 builds the list-file index (rule A); later directories fill in the code
// addresses of its entries above 64K (rule B).
void CodLoader::lineRecord(std::span<const std::uint8_t> record, bool firstOfDirectory,
                           unsigned directoryNumber, std::uint32_t highWord)
{
    const bool ruleA = directoryNumber == 1;
    if (firstOfDirectory) {
        // No line: byte 4 counts the leading list-file lines without code.
        const std::uint8_t leading = record[4];
        if (ruleA)
            m_cod.listIndex.insert(m_cod.listIndex.end(), leading, kNoCodeAddress);
        // Counted in every directory to keep positions in step: after 3 leading lines the next
        // list line is entry 3.
        m_listCounter += leading;
        return;
    }
    const std::uint8_t flags = record[1];
    const std::uint16_t line = readLe16(record, 2);
    const bool listLine = (flags & kLineNoListLine) == 0;
    const bool code = (flags & kLineNoCode) == 0;
    if (line == 0 || (!listLine && !code))
        return;
    const std::uint32_t low = readLe16(record, 4);
    // High word 1 and low word 0x0234 give 0x10234. The first directory ignores the high word.
    const std::uint32_t address = ruleA ? low : highWord << 16 | low;
    if (listLine) {
        ++m_listCounter;
        // Lines without code still get an entry, so that position equals list line. Later
        // directories never lengthen the index or blank an entry.
        if (ruleA)
            m_cod.listIndex.push_back(code ? address : kNoCodeAddress);
        else if (code && m_listCounter - 1 < m_cod.listIndex.size())
            m_cod.listIndex[m_listCounter - 1] = address;
    }
    // One past the highest address seen, added in 64 bits so that 0xFFFFFFFF does not wrap to 0.
    if (code)
        m_cod.addressMapLength = std::max<std::uint64_t>(m_cod.addressMapLength, address + 1ull);
    if ((flags & kLineIsSource) && listLine && code)
        m_cod.sourceLines.push_back({record[0], line, address});
}

void CodLoader::decodeHeader(const Block &block)
{
    const std::optional<Message> first = messageAt(block, 0);
    if (!first)
        return;
    // Characters beyond the record's length keep what they held.
    std::copy(first->data.begin(), first->data.end(), m_cod.header.begin());
    m_cod.headerLength = first->data.size();
    const std::size_t length = m_cod.headerLength;
    const auto &h = m_cod.header;
    if (length > 10) {
        TypeSettings settings;
        settings.caseFlag = h[kSettingsAt];
        settings.pointerBits = h[kSettingsAt + 1];
        settings.shortToken = h[kSettingsAt + 2];
        settings.intToken = h[kSettingsAt + 3];
        settings.longToken = h[kSettingsAt + 4];
        m_tables.applySettings(settings);
    }
    // One byte of the field is enough: at length 17 only h[16] is new, and the other three are
    // those already held.
    if (length > 16)
        m_cod.debuggerIoA = readLe32(h, kDebuggerIoAAt);
    if (length > 20)
        m_cod.debuggerIoB = readLe32(h, kDebuggerIoBAt);
}

void CodLoader::longSymbols(const Block &block)
{
    forEachCodLongSymbol(block, [&](const CodLongSymbol &symbol) {
        std::string_view name = symbol.name;
        if (name.starts_with('?') && !name.starts_with("??"))
            name.remove_prefix(1);
        m_tables.nameNextSymbol(name);
    });
}

void CodLoader::messages(const Block &block)
{
    // Each step moves on by the header and its data, at least 6 bytes, so the loop ends. Records
    // with other commands are stepped over.
    for (std::optional<Message> m = messageAt(block, 0); m;
         m = messageAt(block, m->at + kMessageHeaderSize + m->data.size()))
        if (m->command == kMakerCommand)
            makerRecord(m->type, m->data, block);
}

void CodLoader::makerRecord(std::uint16_t type, std::span<const std::uint8_t> data,
                            const Block &block)
{
    const std::uint8_t low = static_cast<std::uint8_t>(type);
    switch (type >> 8) {
    case 0x00:
        if (type == kHeaderRecord)
            decodeHeader(block); // from the block's first record, as the first time
        break;
    case kFileNameRecords:
        if (low < kMaxCodFiles) { // the tables hold files 0-99
            m_cod.fileNames[low] = text(data);
            m_cod.lastFileName = low;
        }
        break;
    case kScopeRecords:
        // Each pair takes 4 bytes: 10 bytes of data give two pairs and the odd two are ignored, as
        // are pairs beyond kScopePairs.
        if (low < kMaxCodFiles)
            for (std::size_t k = 0; k < data.size() / 4 && k < kScopePairs; ++k)
                m_cod.scopes[low][k] = {readLe16(data, 4 * k), readLe16(data, 4 * k + 2)};
        break;
    case kSymbolRecords:
        for (std::size_t at = 0; at + kSymbolEntrySize <= data.size(); at += kSymbolEntrySize)
            m_tables.symbols.storeNext(SymbolEntry::fromBytes(
                data.subspan(at).first<kSymbolEntrySize>()));
        break;
    case kDefineRecords:
        m_tables.Define(text(data));
        break;
    case kFunctionRecords:
        functionEntries(data, low == 0 ? kShortFunctionSize : kLongFunctionSize);
        break;
    default:
        break;
    }
}

void CodLoader::functionEntries(std::span<const std::uint8_t> data, std::size_t entrySize)
{
    // Only whole entries are taken: 20 bytes of short entries give two, and the last 4 bytes are
    // dropped.
    for (std::size_t at = 0; at + entrySize <= data.size(); at += entrySize) {
        if (m_cod.functions.size() >= kMaxFunctions)
            return; // the table is full; the load goes on without them
        CodFunctionEntry entry;
        entry.symbol = readLe16(data, at);
        entry.relation = readLe16(data, at + 2);
        if (entrySize == kShortFunctionSize) {
            entry.first = readLe16(data, at + 4);
            entry.last = readLe16(data, at + 6);
        } else {
            entry.first = readLe32(data, at + 4);
            entry.last = readLe32(data, at + 8);
        }
        m_cod.functions.push_back(entry);
    }
}

std::uint16_t CodLoader::signatureResult() const
{
    const auto &h = m_cod.header;
    // The length is tested first because bytes past the record's length may be left from an
    // earlier header.
    if (m_cod.headerLength < kSignatureLength ||
        std::memcmp(h.data(), kSignature, kSignatureLength) != 0)
        return QVXWATCH_BAD_SIGNATURE;
    // With m_version 2, '3' passes and '1' is old. Compared as int, a character below '0' stays
    // negative and counts as old even when m_version is 0.
    const int version = int(h[kVersionAt]) - '0';
    if (version < int(m_version))
        return QVXWATCH_OLD_VERSION;
    if (m_version == 0)
        return QVXWATCH_NO_VERSION;
    return QVXWATCH_DONE;
}

} // namespace qvx::watch
