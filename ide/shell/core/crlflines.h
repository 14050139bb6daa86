// The lines of a text file as the editor inserts them: each line, whatever ended it (LF, CR LF
// or a lone CR), followed by CR LF.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

// A final line without a line end gets one too; an empty text has no lines.
std::string CrLfLines(std::string_view bytes);

} // namespace qvx
