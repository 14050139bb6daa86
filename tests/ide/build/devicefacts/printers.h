// How the tests print the device tools' values in their failure messages.
#pragma once

#include <ostream>

#include "ide/build/core/chipfacts.h"
#include "ide/build/core/fuserows.h"
#include "ide/build/core/zk_int.h"

namespace qvx {

// Turns fact and row values into readable text for googletest, which finds these overloads by
// argument-dependent lookup. They must stay in the namespace of the types and be included where a
// failing comparison prints such a value.
inline void PrintTo(const ChipFacts &facts, std::ostream *out)
{
    *out << "{" << facts.compiler << " beta " << facts.betaSupport << " debugger beta "
         << facts.debuggerBeta << " 3V " << facts.threeVolt << " no id " << facts.noDeviceId
         << " header " << facts.icdHeader << " programming " << facts.programming
         << " debugging " << facts.debugging << "}";
}

// The description stands in quotes so that an empty one still shows.
inline void PrintTo(const FuseRow &row, std::ostream *out)
{
    *out << "{" << row.position << ", " << row.keyword << ", \"" << row.description << "\"}";
}

inline void PrintTo(const InterruptRow &row, std::ostream *out)
{
    *out << "{" << row.name << ", \"" << row.description << "\"}";
}

} // namespace qvx
