// The lines of qvxc's chip list and the header file a line leads to, without a screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/devicerecord.h"

namespace qvx {


// Every family qvxc compiles for: ZKA, ZKE, ZKY, ZKI, ZKR and ZKO (ids 5 and 7 are left out).
inline constexpr CompilerSet kChipListFamilies = 0x5F;

// The device name and a tab, cut at 33 characters together, then the compiler id (one tab
// further for ZKR). None for a record of a family the list leaves out.
std::optional<std::string> ChipListLine(const DeviceRecord &record);

// The header file name of a line: its text up to the first tab, without a leading "PIC" (any
// case), with ".h".
std::string ChipHeaderFileName(std::string_view line);

} // namespace qvx
