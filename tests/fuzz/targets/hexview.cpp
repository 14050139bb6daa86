// The bytes as a HEX file in the memory grid, under each cell layout: the load, the row map, a
// save without edits (which must give the text back byte for byte) and a save after every used
// cell was edited (which must keep every line).
#include <string>
#include <string_view>

#include "ide/documents/core/hex/hexmemory.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

namespace {

std::size_t lineEnds(std::string_view text)
{
    std::size_t count = 0;
    for (const char ch : text)
        count += ch == '\n' || ch == '\r';
    return count;
}

} // namespace

int fuzzHexView(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const TMemoryLayout bytes{.AddressStep = 1, .CellSize = 1, .SwapBytes = true,
                              .HalveAddresses = false, .BytesPerRow = 16};
    for (const TMemoryLayout &layout : {MemoryLayoutForCompiler(1), MemoryLayoutForCompiler(3),
                                        MemoryLayoutForCompiler(6), bytes}) {
        TcellDataTable cells = LoadHex(text, layout, {});
        std::size_t used = 0;
        for (const auto &entry : cells.Blocks()) {
            for (const TcellBlock::Cell &cell : entry.second.Cells)
                used += cell.Used;
        }
        if (TMemoryRows(cells, layout, 0).Count() > used)
            oracleFailed("more grid rows than used cells");
        const TcellDataTable loaded = cells;
        if (RewriteHex(text, cells, loaded, layout, {}) != text)
            oracleFailed("a save without edits changed the text");
        for (const auto &entry : cells.Blocks()) {
            for (CellAddress i = 0; i < TcellBlock::kCells; ++i) {
                if (entry.second.Cells[i].Used)
                    *cells.CellRef(entry.first + i) ^= 0xA5A5A5A5;
            }
        }
        if (lineEnds(RewriteHex(text, cells, loaded, layout, {})) != lineEnds(text))
            oracleFailed("a save changed the lines of the file");
    }
    return 0;
}

} // namespace qvx::fuzz
