/*
 * Moves virtual time from event to event, asking the attached units anew after each step, because
 * running one event may schedule another. The units are not owned, so each must be detached before
 * it dies.
 */
#include "testing/unit/simclock.h"

#include <algorithm>

namespace qvx::sim {

void SimClock::attach(Timed &timed)
{
    m_timed.push_back(&timed);
}

void SimClock::detach(Timed &timed)
{
    std::erase(m_timed, &timed);
}

void SimClock::sleep(SimTime ms)
{
    if (ms > 0)
        advanceToUs(m_nowUs + ms * 1000);
}

std::optional<SimTimeUs> SimClock::earliestEvent() const
{
    std::optional<SimTimeUs> earliest;
    for (const Timed *timed : m_timed) {
        const std::optional<SimTimeUs> next = timed->nextEventUs();
        if (next && (!earliest || *next < *earliest))
            earliest = next;
    }
    return earliest;
}

void SimClock::advanceToUs(SimTimeUs at)
{
    for (;;) {
        const std::optional<SimTimeUs> next = earliestEvent();
        // The loop ends only once nothing is due by the target time, so a unit must drop or
        // reschedule what it has run.
        if (!next || *next > at)
            break;
        m_nowUs = std::max(m_nowUs, *next);
        // A copy: an event may add or remove units.
        const std::vector<Timed *> timed = m_timed;
        for (Timed *each : timed)
            each->runDueUs(m_nowUs);
    }
    m_nowUs = std::max(m_nowUs, at);
}

void SimClock::idlePoll(const Timed &timed)
{
    const std::optional<SimTimeUs> next = timed.nextEventUs();
    const SimTimeUs step = std::max<SimTime>(kIdlePollCapMs, 1) * 1000;
    advanceToUs(next && *next > m_nowUs ? std::min(*next, m_nowUs + step) : m_nowUs + step);
}

} // namespace qvx::sim
