// The call stack as text: one line per frame, "name(value,value)" with " Interrupt" for an
// interrupt routine, a frame that continues in its parent followed by the parent's frame, and
// "Code outside all functions" for an address no function holds.
#pragma once

#include <cstdint>

#include "watch/core/memorysource.h"
#include "watch/core/outputwriter.h"
#include "watch/core/watchtables.h"
#include "watch/lines/functiontable.h"

namespace qvx::watch {

inline constexpr std::string_view kOutsideAllFunctions = "Code outside all functions";

// The frames of the address into out; the parameters are evaluated in the function's scope
// (the current scope is restored afterwards).
void writeFrame(std::uint32_t address, const FunctionTable &functions, WatchTables &tables,
                const MemorySource &memory, OutputWriter &out);

// The frame of pc, then those of stack[count - 1] down to stack[0] (no stack words when stack
// is null). Stops once the output is truncated.
void writeCallStack(std::uint32_t pc, std::uint8_t count, const std::uint32_t *stack,
                    const FunctionTable &functions, WatchTables &tables,
                    const MemorySource &memory, OutputWriter &out);

} // namespace qvx::watch
