// Software breakpoints the families share: the break instruction is written into program
// memory through the debug executive, a whole row at a time where the part programs rows, and
// the bytes it replaced are kept in the breakpoint to be written back.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/chips/memdata.h"
#include "driver/verify/breakpointlist.h"

namespace qvx {

struct BreakRowShape {
    std::uint32_t RowAddresses;      // program addresses a row spans (1 where words go singly)
    std::uint32_t BytesPerAddress;   // 2 where program addresses count words, 1 for bytes
    std::string_view Instruction;    // the break instruction's bytes, low byte first
};

// Reads the row that holds the breakpoint's address with ReadRomDebug (every byte of it),
// keeps the bytes the instruction replaces as the breakpoint's Saved bytes, and gives the row
// with the instruction in place, ready for WriteRomDebug.
memdata ArmedRow(TBreakPoint &Breakpoint, const BreakRowShape &Shape);
// A fresh read of the same row with the breakpoint's Saved bytes put back.
memdata RestoredRow(const TBreakPoint &Breakpoint, const BreakRowShape &Shape);

} // namespace qvx
