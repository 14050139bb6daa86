// The COFF form of QVXWATCH_INTERPRET_STACK(2): one line per frame, the function's name with
// its parameter values, " Interrupt" for an interrupt routine, and the frames of the functions
// an inlined or jumped-to function belongs to.
#pragma once

#include <cstdint>

#include "watch/coff/coffwatch.h"
#include "watch/core/memorysource.h"
#include "watch/core/outputwriter.h"

namespace qvx::watch {

// Writes the frame of pc, then of stack[count - 1] down to stack[0]. Returns 6 without the
// maker's extension, else 1 or 5 (truncated). Throws TCoffError for a damaged parent index.
std::uint16_t writeCoffStack(const CoffWatch &coff, WatchTables &tables,
                             const MemorySource &memory, OutputWriter &out, std::uint32_t pc,
                             std::uint8_t count, const std::uint32_t *stack);

} // namespace qvx::watch
