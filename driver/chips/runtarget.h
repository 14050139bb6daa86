// Running a debug-capable target until it halts: the run loop the families share. The target
// is continued with a break address, its status packets and user stream are served while it
// runs, and a stop asked meanwhile (StopGo clears Running) halts it through the stop byte.
#pragma once

#include <cstdint>

#include "driver/chips/debugcapable.h"

namespace qvx {

// True when the target halted by itself (PC: where), false when a stop ended the run (PC:
// where the unit stopped it). IdleAddress is the break address that means "no breakpoint":
// the unit then answers the continue at once. Whatever ends the run leaves Running false; an
// EICDException halts the target first (failures of that halt are ignored) and passes on,
// so the unit is never left running behind a failed run.
bool RunTarget(TDebugCapable &Chip, std::uint32_t BreakAddress, std::uint32_t IdleAddress,
               std::int32_t &PC, bool UserStream);

} // namespace qvx
