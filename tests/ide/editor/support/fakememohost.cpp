/*
 * Collapses the queued caret updates into one UpdateCaret call, in which the value posted last
 * wins.
 */
#include "tests/ide/editor/support/fakememohost.h"

#include "ide/editor/core/memocore.h"

namespace qvx::test {

bool FakeMemoHost::drainCaretUpdates(MemoCore &core)
{
    if (postedCaretUpdates.empty())
        return false;
    const bool show = postedCaretUpdates.back();
    // Emptied before the call, so an update posted during UpdateCaret waits for the next drain.
    postedCaretUpdates.clear();
    core.UpdateCaret(show);
    return true;
}

} // namespace qvx::test
