// Small path and number helpers of the IDE that need no screen.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// The absolute form of Name seen from Folder (empty: the current folder). An absolute Name is
// returned unchanged. Name's segments are taken from the left: each ".." removes the last
// folder of what has been built so far, never going above the root, and "." is skipped.
std::string ExpandFileNameFrom(const std::string &Folder, const std::string &Name);

void SwapIntegers(std::int32_t &A, std::int32_t &B);

} // namespace qvx
