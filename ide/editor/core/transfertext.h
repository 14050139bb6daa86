// Text that comes in from outside the control (the clipboard, a drop) as the control stores
// it.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

// Every line break (CR LF, a lone CR, a lone LF) as CR LF; the text ends at its first NUL,
// as a C string does, whatever the block held after it.
std::string clipboardToText(std::string_view raw);

} // namespace qvx
