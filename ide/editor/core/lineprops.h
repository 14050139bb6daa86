// The marks one line may carry. A line gets a LineProps only when something is set on it; a
// line without one reads the defaults below (expanded, no marks).
#pragma once

#include <cstdint>
#include <vector>

#include "ide/editor/core/lexerstate.h"

namespace qvx {

// What a caller stores with a line through GetObject/PutObject: opaque, pointer-sized.
using LineObject = std::intptr_t;

struct LineProps {
    LineObject object = 0; // the user object; kept here once the line has props

    // Fold marks.
    bool expanded = true;
    bool foldStart = false;
    int foldEndCount = 0; // regions ending on this line, never below 0
    bool insideRegion = false;

    bool breakpoint = false;
    bool modified = false;
    bool bookmark = false;

    bool wrapContinuation = false; // continues the previous line after automatic wrapping

    // The painter's scanner state at the start of the line; trusted only as far as the line
    // store's watermark says (LineStore::CachedLexerState).
    LexerState lexerState;
    bool lexerStateValid = false;

    // The word checker's two lists.
    std::vector<std::int32_t> checkerMarks1;
    std::vector<std::int32_t> checkerMarks2;
};

} // namespace qvx
