// A value record printed whole: arrays dimension by dimension (character arrays as strings),
// structures and unions member by member, enumerations by name, everything else as a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "watch/core/watchtables.h"
#include "watch/expr/targetmemory.h"

namespace qvx::watch {

// Structures nested deeper than this (only a damaged file makes a structure contain itself)
// print "..." in place of their value.
inline constexpr unsigned kMaxStructureNesting = 16;

struct PrintStyle {
    // ", " between members is followed by CR LF.
    bool lineBreakAfterItem = false;
    // The walk stops once the text is longer than this: the rest could not be shown anyway,
    // and each element may cost a call into the IDE's memory reader.
    std::size_t limit = std::numeric_limits<std::size_t>::max();
};

std::string formatValue(const ValueRecord &record, std::uint16_t format,
                        const TargetMemory &memory, const WatchTables &tables,
                        PrintStyle style = {});

} // namespace qvx::watch
