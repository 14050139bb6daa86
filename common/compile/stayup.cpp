#include "common/compile/stayup.h"

namespace qvx {

StayUpPlan planStayUp(StayUpWord word, bool hadError, bool pinned)
{
    StayUpPlan plan;
    if (hadError) {
        plan.waitForUser = (word & kHoldAfterErrors) || pinned;
    } else {
        // 0x80 holds unless the word asks for the timer instead (0x80 with 0x20).
        const bool timedInstead = (word & kTimedOnly) == kTimedOnly;
        plan.waitForUser = ((word & kHoldAfterSuccess) && !timedInstead) || pinned;
    }
    plan.remainingWord = plan.waitForUser ? StayUpWord(word & ~kCloseByTimer) : word;
    // The timed-only word closes a failed compile at once: the errors are in the list.
    const bool timerSkipped = hadError && (word & 0xFF) == kTimedOnly;
    plan.closeByTimer = (plan.remainingWord & kCloseByTimer) && !timerSkipped;
    plan.timerSeconds = plan.closeByTimer ? timerSeconds(word) : 0;
    plan.hideAtOnce = !plan.closeByTimer;
    return plan;
}

} // namespace qvx
