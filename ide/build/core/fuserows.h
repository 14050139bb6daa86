// The rows of the "Fuse Review" list: where each configuration fuse of a device lives, its
// keyword for the compiler's fuse directive and its description from "fuses.txt".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/devicerecord.h"

namespace qvx {

struct FuseRow {
    std::string position;    // "word.bit", the lowest bit of the mask: 1.05
    std::string keyword;
    std::string description;
    friend bool operator==(const FuseRow &, const FuseRow &) = default;
};

// The review lists fuse entries 1-130 only.
inline constexpr int kReviewedFuseEntries = 130;

// "word.bit" with the bit number of the mask's lowest set bit in two digits; mask not 0.
std::string FusePosition(std::uint8_t word, std::uint16_t mask);

// The rows of entries 1-130 with a mask, sorted by keyword: "RESERVED" (in any case) left out,
// each description from the first "fuses.txt" line of its keyword. headerText gives the header
// text of a keyword number (GetHeaderString after the record was read).
std::vector<FuseRow> FuseRows(const DeviceRecord &record, const std::vector<std::string> &fuseLines,
                              const std::function<std::string(int)> &headerText);

} // namespace qvx
