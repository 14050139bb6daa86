#include "ide/documents/core/hex/hexmemory.h"

#include <algorithm>
#include <optional>

#include "common/hexline.h"
#include "common/hexrecord.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr CellAddress kLastCellAddress = kRangeEndAll;

// A line that begins with ":" and whose count, address and type read; its data is read as far
// as it goes. Its checksum is read but not tested: a save writes fresh ones.
std::optional<HexRecord> readRecord(std::string_view line)
{
    if (!line.starts_with(':'))
        return std::nullopt;
    HexRecord record = ReadHexRecord(line, 1, {.checksum = HexChecksum::Read});
    if (!record.header)
        return std::nullopt;
    return record;
}

// Every field of the record read, the checksum included.
bool complete(const HexRecord &record)
{
    return record.fault == HexRecordFault::None;
}

// The address an extended linear address record gives the records after it, when it holds
// the two bytes of one. Loading and saving read it by the same rule, or a save would take its
// bytes from other cells than the load put them in.
std::optional<std::uint64_t> extendedAddress(const HexRecord &record)
{
    if (record.type != kHexLinearAddressRecord || record.data.size() < 2)
        return std::nullopt;
    return std::uint64_t{static_cast<std::uint32_t>(record.data[0] << 8 | record.data[1])} << 16;
}

// Where a byte of the file goes: its cell and the bit position in the cell.
struct Lane {
    CellAddress cell = 0;
    unsigned shift = 0;
};

std::optional<Lane> laneOf(std::uint64_t byteAddress, const TMemoryLayout &layout)
{
    std::uint64_t cellIndex = 0;
    unsigned lane = 0;
    if (layout.CellSize <= 1) {
        cellIndex = layout.SwapBytes ? byteAddress ^ 1 : byteAddress;
    } else {
        cellIndex = byteAddress / layout.CellSize;
        lane = static_cast<unsigned>(byteAddress % layout.CellSize);
        if (!layout.SwapBytes)
            lane ^= layout.CellSize / 2;
    }
    const std::uint64_t cell = cellIndex * layout.AddressStep;
    if (cell > kLastCellAddress)
        return std::nullopt;
    return Lane{static_cast<CellAddress>(cell), 8 * lane};
}

// The data record with the cells' bytes and a fresh checksum, the rest of the line after the
// checksum kept; none when no byte differs or the record is not a whole data record.
struct Edits {
    const TcellDataTable &cells;
    const TcellDataTable &loaded;
    const TMemoryLayout &layout;
    TCellRange range;
};

std::optional<std::string> rebuiltRecord(const HexRecord &record, std::string_view line,
                                         std::uint64_t extended, const Edits &edits)
{
    if (record.type != kHexDataRecord || !complete(record))
        return std::nullopt;
    std::vector<std::uint8_t> bytes = record.data;
    bool changed = false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto lane = laneOf(extended + record.address + k, edits.layout);
        if (!lane || !edits.range.Holds(lane->cell) || !edits.cells.IsUsed(lane->cell))
            continue;
        const auto byteOf = [&](const TcellDataTable &table) {
            return static_cast<std::uint8_t>(table.GetCell(lane->cell) >> lane->shift);
        };
        const std::uint8_t byte = byteOf(edits.cells);
        if (edits.loaded.IsUsed(lane->cell) && byte == byteOf(edits.loaded))
            continue; // not edited: the file's byte stands
        changed = changed || byte != bytes[k];
        bytes[k] = byte;
    }
    if (!changed)
        return std::nullopt;
    std::string rebuilt = ":";
    appendHex(rebuilt, record.count, 2);
    appendHex(rebuilt, record.address, 4);
    appendHex(rebuilt, record.type, 2);
    for (const std::uint8_t byte : bytes)
        appendHex(rebuilt, byte, 2);
    appendHex(rebuilt, HexRecordChecksum(record.count, record.address, record.type, bytes), 2);
    rebuilt += line.substr(record.end);
    return rebuilt;
}

} // namespace

TMemoryLayout MemoryLayoutForCompiler(int compilerId)
{
    switch (compilerId) {
    case 0: // ZKA
    case 1: // ZKE
        return {.AddressStep = 1, .CellSize = 2, .SwapBytes = true, .HalveAddresses = true,
                .BytesPerRow = 16};
    case 3: // ZKI
    case 4: // ZKR
        return {.AddressStep = 2, .CellSize = 2, .SwapBytes = true, .HalveAddresses = false,
                .BytesPerRow = 16};
    default: // ZKY, ZKT, ZKO, MEM
        return {.AddressStep = 2, .CellSize = 4, .SwapBytes = true, .HalveAddresses = true,
                .BytesPerRow = 32};
    }
}

TcellDataTable LoadHex(std::string_view text, const TMemoryLayout &layout, TCellRange range)
{
    TcellDataTable cells;
    std::uint64_t extended = 0;
    forEachLine(text, [&](std::string_view line, std::string_view) {
        const std::optional<HexRecord> record = readRecord(line);
        if (!record)
            return;
        if (const auto address = extendedAddress(*record)) {
            extended = *address;
            return;
        }
        if (record->type != kHexDataRecord)
            return;
        for (std::size_t k = 0; k < record->data.size(); ++k) {
            const auto lane = laneOf(extended + record->address + k, layout);
            if (!lane || !range.Holds(lane->cell))
                continue;
            const std::uint32_t mask = std::uint32_t{0xFF} << lane->shift;
            const std::uint32_t value = (cells.GetCell(lane->cell) & ~mask) |
                                        std::uint32_t{record->data[k]} << lane->shift;
            cells.SetCell(lane->cell, value);
        }
    });
    return cells;
}

std::string RewriteHex(std::string_view text, const TcellDataTable &cells,
                       const TcellDataTable &loaded, const TMemoryLayout &layout,
                       TCellRange range)
{
    const Edits edits{cells, loaded, layout, range};
    std::string out;
    out.reserve(text.size());
    std::uint64_t extended = 0;
    forEachLine(text, [&](std::string_view line, std::string_view ending) {
        const std::optional<HexRecord> record = readRecord(line);
        std::optional<std::string> rebuilt;
        if (record) {
            if (const auto address = extendedAddress(*record))
                extended = *address;
            rebuilt = rebuiltRecord(*record, line, extended, edits);
        }
        if (rebuilt)
            out += *rebuilt;
        else
            out += line;
        out += ending;
    });
    return out;
}

namespace {

// The grid's cell columns: BytesPerRow div CellSize, at least one.
std::uint32_t cellsPerRowOf(const TMemoryLayout &layout)
{
    const std::uint32_t cellSize = std::max<std::uint32_t>(1, layout.CellSize);
    return std::max<std::uint32_t>(1, layout.BytesPerRow / cellSize);
}

bool rowHasUsedCell(const TcellDataTable &cells, std::uint64_t rowAddress,
                    std::uint32_t cellsPerRow, std::uint32_t step)
{
    for (std::uint32_t j = 0; j < cellsPerRow; ++j) {
        const std::uint64_t address = rowAddress + std::uint64_t{j} * step;
        if (address > kLastCellAddress)
            return false;
        if (cells.IsUsed(static_cast<CellAddress>(address)))
            return true;
    }
    return false;
}

} // namespace

// Only the rows that meet a block can hold a used cell, so the walk goes block by block; rows
// run from the base up to the last block wherever the data starts.
TMemoryRows::TMemoryRows(const TcellDataTable &cells, const TMemoryLayout &layout,
                         CellAddress base)
    : m_cellsPerRow(cellsPerRowOf(layout)),
      m_step(std::max<std::uint32_t>(1, layout.AddressStep)), m_base(base)
{
    const std::uint64_t rowSpan = std::uint64_t{m_cellsPerRow} * m_step;
    std::uint64_t lastKept = 0; // data rows count from 1
    for (const auto &[first, block] : cells.Blocks()) {
        if (block.Last < base)
            continue;
        const std::uint64_t from = std::max(first, base);
        const std::uint64_t firstRow = (from - base) / rowSpan + 1;
        const std::uint64_t lastRow = (block.Last - base) / rowSpan + 1;
        for (std::uint64_t row = std::max(firstRow, lastKept + 1); row <= lastRow; ++row) {
            if (!rowHasUsedCell(cells, base + (row - 1) * rowSpan, m_cellsPerRow, m_step))
                continue;
            m_rows.push_back(static_cast<std::uint32_t>(row));
            lastKept = row;
        }
    }
}

std::uint64_t TMemoryRows::RowAddress(std::size_t gridRow) const
{
    return std::uint64_t{m_rows[gridRow] - 1} * m_cellsPerRow * m_step + m_base;
}

std::uint64_t TMemoryRows::CellAddressAt(std::size_t gridRow, std::uint32_t column) const
{
    return RowAddress(gridRow) + std::uint64_t{column} * m_step;
}

std::vector<std::string> MemoryHeadings(const TMemoryLayout &layout)
{
    std::vector<std::string> headings{"Address"};
    for (std::uint32_t c = 0; c < cellsPerRowOf(layout); ++c)
        headings.push_back(hexText(std::uint64_t{c} * layout.AddressStep, 2));
    return headings;
}

std::string MemoryAddressText(std::uint64_t address)
{
    return hexText(address, 4);
}

std::string MemoryValueText(std::uint32_t value, std::uint32_t cellSize)
{
    const std::uint32_t size = std::clamp<std::uint32_t>(cellSize, 1, 4);
    const std::uint64_t mask = (std::uint64_t{1} << (8 * size)) - 1;
    return hexText(value & mask, static_cast<int>(2 * size));
}

TCellInput CellInputFor(std::uint32_t cellSize)
{
    if (cellSize == 4)
        return {8, 2147483647};
    if (cellSize == 2)
        return {4, 65535};
    return {2, 255};
}

bool ParseCellInput(std::string_view text, const TCellInput &input, std::uint32_t &value)
{
    text = trimSpaces(text);
    if (text.size() > static_cast<std::size_t>(input.Digits))
        return false;
    const auto parsed = parseHex(text, input.Upper);
    if (!parsed)
        return false;
    value = static_cast<std::uint32_t>(*parsed);
    return true;
}

} // namespace qvx
