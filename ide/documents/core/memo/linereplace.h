// Whole lines replaced through the editor as one undo step, so that Undo gives them back and the
// steps recorded before replay on the text they were recorded on.
#pragma once

#include <string>
#include <vector>

#include "ide/editor/core/memocore.h"

namespace qvx {

// Replaces the lines first .. first + lines.size() - 1 by lines; the caret ends after the last
// of them. False, changing nothing, when the editor is read-only, the range is not in the text,
// or nothing would change.
bool ReplaceLinesAsOneStep(MemoCore &memo, int first, const std::vector<std::string> &lines);

} // namespace qvx
