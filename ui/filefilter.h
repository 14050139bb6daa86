// File-dialog filters: the design writes them as "Source Code|*.c;*.h|All files|*.*"
// (description and patterns in turn); Qt's dialogs take one "Source Code (*.c *.h)" per entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// One Qt name filter per entry, in order, so that entry n (1-based) is element n - 1.
// "*.*" means every file, as on Windows (Qt's "*.*" wants a dot in the name).
std::vector<std::string> qtNameFilters(std::string_view filter);

} // namespace qvx
