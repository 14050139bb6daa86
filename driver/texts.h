// Every fixed text of the driver, as the unit, the IDE and the user see it. These are external
// texts: keep them character for character, spelling included.
#pragma once

#include <string_view>

namespace qvx::texts {

// Start values of the export unit's identity texts.
inline constexpr std::string_view kUnknown = "Unknown";

// The tail of a no-response message: the bytes of the failed exchange and those still waiting.
inline constexpr std::string_view kDataInBuffer = " Data in buffer: ";
inline constexpr std::string_view kDataCut = "...";

// Fuse-table keywords with a meaning of their own for the 14-bit family.
inline constexpr std::string_view kReservedFuse = "RESERVED";
inline constexpr std::string_view kNoDebugFuse = "NODEBUG";

} // namespace qvx::texts
