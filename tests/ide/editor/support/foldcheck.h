// Reading fold regions back from the line marks, and the invariant check the folding tests run
// after every step.
#pragma once

#include <compare>
#include <ostream>
#include <string>
#include <vector>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memofolding.h"

namespace qvx::test {

struct Region {
    int start;
    int end;
    friend auto operator<=>(const Region &, const Region &) = default;
};

inline std::ostream &operator<<(std::ostream &out, const Region &region)
{
    return out << '(' << region.start << ", " << region.end << ')';
}

struct MarkReading {
    std::vector<Region> regions; // sorted
    std::string fault;           // empty when every start has its end
};

// The regions the fold-start and fold-end marks describe, ends matched to the nearest open
// start.
MarkReading readRegions(const LineStore &lines);

// Empty when the marks and the folding agree: every start has one end, the forward walk
// finds it, the inside marks are exactly the lines inside regions, the region count is
// right, and the fold map shows exactly the lines no collapsed region hides, in order.
std::string checkFolds(const LineStore &lines, const MemoFolding &folds);

} // namespace qvx::test
