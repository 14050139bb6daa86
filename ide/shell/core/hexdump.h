// The hex dump that shows a binary file as text: per line 16 bytes as upper-case hexadecimal
// pairs in two groups of 8, then the bytes as characters in two groups ("." for the bytes below
// 0x20 and above 0x7E), each full line ended by CR LF. A last, partial line holds its hex part
// only.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace qvx {

// The dump of bytes; it grows in proportion to them (88 characters per 16 bytes).
std::string HexDumpText(std::string_view bytes);
// The dump of a file's bytes; the error names the file and the system's reason.
Result<std::string> HexDumpOfFile(const std::string &fileName);

} // namespace qvx
