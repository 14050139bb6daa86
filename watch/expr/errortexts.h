// The evaluator's error numbers and their texts (the compiler's message table).
#pragma once

#include <string>

namespace qvx::watch {

// The text of an error number; nullptr for numbers without one (120, 121, above 128).
const char *errorText(unsigned number);
// "ERROR #" number " : " text.
std::string errorLine(unsigned number);

} // namespace qvx::watch
