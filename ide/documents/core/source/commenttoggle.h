// The IDE's own line comment "//!": toggling it on a line, and the lines a toggle covers.
#pragma once

#include <string>
#include <string_view>

#include "ide/editor/core/textpos.h"

namespace qvx {

inline constexpr std::string_view kOwnLineComment = "//!";

// A line whose trimmed text begins with "//!" loses its first "//!"; any other line gets "//!"
// in front of it, before its indentation.
std::string ToggleOwnComment(std::string_view line);

struct LineSpan {
    int first = 0;
    int last = 0;
    friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

// From the first to the last selected line, whichever way the selection was made; the caret
// line without a selection.
LineSpan CommentToggleSpan(TextPos selStart, TextPos selEnd, int caretLine, bool hasSelection);

} // namespace qvx
