// The IDE's small helpers that need the screen.
#pragma once

#include <string_view>

namespace qvx {

// A modal error box with an OK button.
void ShowErrorBox(std::string_view text);

} // namespace qvx
