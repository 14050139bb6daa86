/*
 * Builds the row images that set and clear a software breakpoint. Both directions read the row
 * afresh from the target and change just the breakpoint's bytes, so the rest is written back as it
 * was read; writing the row is left to the caller. ArmedRow must come first, since it fills the
 * Saved bytes that RestoredRow puts back.
 */
#include "driver/chips/softwarebreak.h"

#include <algorithm>

#include "driver/commands/qvxcommands.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// The count byte of the executive's read counts bytes; a long row goes in pieces.
constexpr std::uint32_t kReadPiece = 64;

} // namespace

namespace {

struct Row {
    memdata bytes;
    std::size_t offset; // of the breakpoint's bytes in the row
};

Row readRow(const TBreakPoint &Breakpoint, const BreakRowShape &Shape)
{
    const std::uint32_t rowAddresses = std::max<std::uint32_t>(Shape.RowAddresses, 1);
    // With 32 addresses a row and 2 bytes an address, a breakpoint at 0x105 gives start 0x100, 64
    // bytes and offset 10.
    const std::uint32_t start = Breakpoint.Address - Breakpoint.Address % rowAddresses;
    const std::uint32_t bytes = rowAddresses * Shape.BytesPerAddress;
    memdata row{start, {}, kDataBlock};
    for (std::uint32_t done = 0; done < bytes;) {
        const std::uint32_t count = std::min(kReadPiece, bytes - done);
        memdata piece;
        ReadRomDebug(start + done / Shape.BytesPerAddress, static_cast<std::uint8_t>(count), piece);
        if (piece.Data.size() != count)
            throw EICDMemoryReadFailed(std::string(texts::kShortVerifyRead));
        row.Data += piece.Data;
        done += count;
    }
    return {row, (Breakpoint.Address - start) * Shape.BytesPerAddress};
}

} // namespace

memdata ArmedRow(TBreakPoint &Breakpoint, const BreakRowShape &Shape)
{
    Row row = readRow(Breakpoint, Shape);
    // Saved must be taken before the replacement, or it would hold the break instruction.
    Breakpoint.Saved = row.bytes.Data.substr(row.offset, Shape.Instruction.size());
    row.bytes.Data.replace(row.offset, Shape.Instruction.size(), Shape.Instruction);
    return row.bytes;
}

memdata RestoredRow(const TBreakPoint &Breakpoint, const BreakRowShape &Shape)
{
    Row row = readRow(Breakpoint, Shape);
    row.bytes.Data.replace(row.offset, Breakpoint.Saved.size(), Breakpoint.Saved);
    return row.bytes;
}

} // namespace qvx
