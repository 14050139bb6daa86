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
        advanceTo(m_now + ms);
}

std::optional<SimTime> SimClock::earliestEvent() const
{
    std::optional<SimTime> earliest;
    for (const Timed *timed : m_timed) {
        const std::optional<SimTime> next = timed->nextEvent();
        if (next && (!earliest || *next < *earliest))
            earliest = next;
    }
    return earliest;
}

void SimClock::advanceTo(SimTime at)
{
    for (;;) {
        const std::optional<SimTime> next = earliestEvent();
        if (!next || *next > at)
            break;
        m_now = std::max(m_now, *next);
        // A copy: an event may add or remove units.
        const std::vector<Timed *> timed = m_timed;
        for (Timed *each : timed)
            each->runDue(m_now);
    }
    m_now = std::max(m_now, at);
}

void SimClock::idlePoll(const Timed &timed)
{
    const std::optional<SimTime> next = timed.nextEvent();
    const SimTime cap = m_now + std::max<SimTime>(kIdlePollCapMs, 1);
    advanceTo(next && *next > m_now ? std::min(*next, cap) : m_now + 1);
}

} // namespace qvx::sim
