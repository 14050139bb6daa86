// The HEX memory view without a screen: the family layouts, the reading of an Intel HEX text
// into a cell table, the map of grid rows to memory rows, and the writing of edited cells back
// into the text of the file they came from.
//
// A byte's cell and its place in the cell are worked out from the byte's absolute byte address
// in both directions, so that a record at an odd address (the 14-bit configuration word at
// 0x400E, anything after an odd org) reads and writes the same lanes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ide/documents/core/hex/celldatatable.h"

namespace qvx {

struct TMemoryLayout {
    std::uint32_t AddressStep = 1; // address units from one cell to the next
    std::uint32_t CellSize = 2;    // bytes per cell: 1, 2 or 4
    bool SwapBytes = true;         // the first byte of a cell is its low byte
    bool HalveAddresses = true;    // cell addresses are half the byte addresses
    std::uint32_t BytesPerRow = 16;
};

// The layout of a compiler id (0-7); an id beyond the table gets the layout of id 7.
TMemoryLayout MemoryLayoutForCompiler(int compilerId);

inline constexpr CellAddress kRangeEndAll = 0xFFFFFFFF;

struct TCellRange {
    CellAddress Start = 0;
    CellAddress End = kRangeEndAll;
    bool Holds(CellAddress address) const { return address >= Start && address <= End; }
};

// The cells of the data records (type 00) within the range, placed by the extended linear
// address records (type 04). Other lines and record types are passed over; a damaged record
// gives the bytes it holds and nothing past the line's text.
TcellDataTable LoadHex(std::string_view text, const TMemoryLayout &layout, TCellRange range);

// The text with the edits rebuilt into its data records, each with a fresh checksum: a byte is
// taken from the cells where its lane of a used cell in the range differs from that lane as
// loaded. Every other line, every unchanged or damaged record and every line end stays exactly
// as it was, so records that disagree about a byte stay as they were until it is edited.
std::string RewriteHex(std::string_view text, const TcellDataTable &cells,
                       const TcellDataTable &loaded, const TMemoryLayout &layout,
                       TCellRange range);

// The grid's rows: memory rows of CellsPerRow cells from BaseAddress, of which only those with
// a used cell are kept.
class TMemoryRows {
public:
    TMemoryRows() = default;
    TMemoryRows(const TcellDataTable &cells, const TMemoryLayout &layout, CellAddress base);

    std::size_t Count() const { return m_rows.size(); }
    std::uint32_t CellsPerRow() const { return m_cellsPerRow; }
    // The data row (from 1) of a grid row (from 0).
    std::uint32_t DataRow(std::size_t gridRow) const { return m_rows[gridRow]; }
    // The address of a grid row's first cell, and of its cell in column (from 0).
    std::uint64_t RowAddress(std::size_t gridRow) const;
    std::uint64_t CellAddressAt(std::size_t gridRow, std::uint32_t column) const;

private:
    std::vector<std::uint32_t> m_rows; // RowMap: grid row to data row
    std::uint32_t m_cellsPerRow = 8;
    std::uint32_t m_step = 1;
    CellAddress m_base = 0;
};

// Texts of the grid: the column headings ("Address", then each cell's offset in the row with at
// least two hex digits), a row's address with at least four, and a cell's value with two digits
// per byte of the cell.
std::vector<std::string> MemoryHeadings(const TMemoryLayout &layout);
std::string MemoryAddressText(std::uint64_t address);
std::string MemoryValueText(std::uint32_t value, std::uint32_t cellSize);

// What an edit may write into a cell: at most the hex digits of the cell, up to the upper limit
// (hex digits carry no sign, so the grid's lower limit never binds).
struct TCellInput {
    int Digits = 4;
    std::uint32_t Upper = 65535;
};
TCellInput CellInputFor(std::uint32_t cellSize);
// The value typed, or false when it is not hex digits within the limits.
bool ParseCellInput(std::string_view text, const TCellInput &input, std::uint32_t &value);

} // namespace qvx
