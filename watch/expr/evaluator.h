// The evaluator of watch texts: "expression [, format]", a C expression over the loaded
// symbols evaluated against target memory (assignments write to it), printed as its value in
// the format, or as an error line.
#pragma once

#include <string>
#include <string_view>

#include "watch/core/memorysource.h"
#include "watch/core/outputwriter.h"
#include "watch/core/watchtables.h"
#include "watch/expr/valueprinter.h"

namespace qvx::watch {

// The nesting one evaluation allows: of parentheses, casts, sizeof, conditionals, prefix
// operators, assignments, subscripts and operands of a tighter operator, each taking at most
// about 750 bytes of stack, so the deepest text stays well inside a thread stack of 256 KB.
inline constexpr unsigned kMaxNesting = 100;

// The text the watch text evaluates to, in the current scope of tables.
std::string evaluateWatch(std::string_view watchText, WatchTables &tables,
                          const MemorySource &memory, PrintStyle style = {});

// The same, written to out as one item.
void Evaluate(std::string_view watchText, WatchTables &tables, const MemorySource &memory,
              OutputWriter &out);

} // namespace qvx::watch
