/*
 * Gives the process one replaceable source of time: processClock answers the installed clock or,
 * with none, a shared real one. ManualClock moves only through sleep and advance, so code that
 * sleeps on it returns without waiting. ScopedProcessClock installs a clock for its lifetime and
 * then puts back the one before. Installed clocks are not owned and must outlive their use.
 */
#include "platform/clock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace qvx {

namespace {

std::atomic<Clock *> g_clock{nullptr}; // none installed: the real clock

Clock &realClock()
{
    static RealClock clock;
    return clock;
}

} // namespace

DateTime localDateTime(WallTime time)
{
    const auto since = time.time_since_epoch();
    // floor rounds down even before the epoch, which keeps the milliseconds between 0 and 999:
    // -1.5 s becomes -2 s and 500 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const std::time_t stamp = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    ::localtime_r(&stamp, &parts);
    DateTime result;
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    result.millisecond =
        static_cast<int>(std::chrono::duration_cast<Milliseconds>(since - seconds).count());
    return result;
}

Milliseconds RealClock::monotonic() const
{
    return std::chrono::duration_cast<Milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

WallTime RealClock::now() const
{
    return std::chrono::system_clock::now();
}

void RealClock::sleep(Milliseconds duration)
{
    if (duration > Milliseconds(0))
        std::this_thread::sleep_for(duration);
}

ManualClock::ManualClock(WallTime start) : m_start(start) {}

Milliseconds ManualClock::monotonic() const
{
    std::lock_guard lock(m_mutex);
    return m_elapsed;
}

WallTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_start + m_elapsed;
}

void ManualClock::sleep(Milliseconds duration)
{
    if (duration <= Milliseconds(0))
        return;
    std::lock_guard lock(m_mutex);
    m_elapsed += duration;
    // Counted here but not in advance, so slept() reports only the time spent through sleep.
    m_slept += duration;
}

void ManualClock::advance(Milliseconds duration)
{
    if (duration <= Milliseconds(0))
        return;
    std::lock_guard lock(m_mutex);
    m_elapsed += duration;
}

Milliseconds ManualClock::slept() const
{
    std::lock_guard lock(m_mutex);
    return m_slept;
}

Clock &processClock()
{
    Clock *installed = g_clock.load();
    return installed ? *installed : realClock();
}

void setProcessClock(Clock *clock)
{
    g_clock.store(clock);
}

ScopedProcessClock::ScopedProcessClock(Clock &clock) : m_previous(&processClock())
{
    setProcessClock(&clock);
}

// Nested scopes must end in reverse order, or an earlier clock would be restored too soon.
ScopedProcessClock::~ScopedProcessClock()
{
    setProcessClock(m_previous);
}

} // namespace qvx
