// The IDE's optional trace file, <tmp>/zdwdbg.txt. The command line sets the trace level; only
// level 1 writes the file. Tracing is best effort: a file that cannot be written is ignored.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

// Stores the level; level 1 also creates (or empties) the trace file and writes its first line.
void SetDebugTrace(int level);
// Appends the line to the trace file when the level is 1; every line reaches the file at once.
void DebugTrace(std::string_view line);
// Whether the stored level is level.
bool IsDebugTrace(int level);

// The trace file's path.
std::string zdwdbgFileName();

} // namespace qvx
