// The simulated world's virtual clock. Time moves only when someone sleeps on it or a poll
// finds nothing, and every scheduled event of the units runs at its own time on the way, so a
// time-out of 50 seconds costs microseconds and a unit's timing is exact. It keeps
// microseconds: a byte on the wire lands when its last bit does, not on the next millisecond.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qvx::sim {

// Virtual milliseconds.
using SimTime = std::int64_t;
// Virtual microseconds.
using SimTimeUs = std::int64_t;

// The furthest one empty poll moves time on. A poller checks its deadline between polls, so a
// bigger jump would let a stall that outlasts a time-out end before the time-out is seen.
inline constexpr SimTime kIdlePollCapMs = 1;

// Something with scheduled events: a simulated unit.
class Timed {
public:
    virtual ~Timed() = default;
    virtual std::optional<SimTime> nextEvent() const = 0;
    // Runs every event due at or before now.
    virtual void runDue(SimTime now) = 0;
    // The same to the microsecond, for what happens between two milliseconds.
    virtual std::optional<SimTimeUs> nextEventUs() const
    {
        const std::optional<SimTime> next = nextEvent();
        return next ? std::optional<SimTimeUs>(*next * 1000) : std::nullopt;
    }
    virtual void runDueUs(SimTimeUs now) { runDue(now / 1000); }
};

class SimClock {
public:
    // Whole milliseconds passed, rounded down.
    SimTime now() const { return m_nowUs / 1000; }
    SimTimeUs nowUs() const { return m_nowUs; }

    void attach(Timed &timed);
    void detach(Timed &timed);

    // Moves time on by ms (nothing for 0 or less).
    void sleep(SimTime ms);
    // Moves time on to at, running each event at its own time; never goes back.
    void advanceTo(SimTime at) { advanceToUs(at * 1000); }
    void advanceToUs(SimTimeUs at);
    // A poll of timed that found nothing: on to its next event, but by kIdlePollCapMs at most
    // (1 ms when it has none), so that a poller with a deadline looks again before the
    // deadline passes and bytes that come later than it are not taken in time.
    void idlePoll(const Timed &timed);

private:
    std::optional<SimTimeUs> earliestEvent() const;

    SimTimeUs m_nowUs = 0;
    std::vector<Timed *> m_timed;
};

} // namespace qvx::sim
