// The clock every wait and sleep goes through: monotonic milliseconds, the wall-clock date and
// time, and sleeping. One clock serves the whole process; it is the real one unless a test
// installs a ManualClock, whose sleep advances its time at once so that waits of seconds cost
// nothing.
#pragma once

#include <chrono>
#include <mutex>

namespace qvx {

using Milliseconds = std::chrono::milliseconds;
using WallTime = std::chrono::system_clock::time_point;

// A wall-clock time broken down in the local time zone.
struct DateTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
DateTime localDateTime(WallTime time);

class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary start; never goes back.
    virtual Milliseconds monotonic() const = 0;
    virtual WallTime now() const = 0;
    // Returns after duration (at once for zero or less).
    virtual void sleep(Milliseconds duration) = 0;
};

class RealClock final : public Clock {
public:
    Milliseconds monotonic() const override;
    WallTime now() const override;
    void sleep(Milliseconds duration) override;
};

// Time that moves only when told to or when someone sleeps. Safe to share between threads.
class ManualClock final : public Clock {
public:
    // Wall time starts at start (by default 2020-01-01 00:00:00 UTC), monotonic time at 0.
    explicit ManualClock(WallTime start = WallTime(std::chrono::seconds(1577836800)));
    Milliseconds monotonic() const override;
    WallTime now() const override;
    void sleep(Milliseconds duration) override;
    void advance(Milliseconds duration);
    // The sum of every sleep so far.
    Milliseconds slept() const;

private:
    mutable std::mutex m_mutex;
    WallTime m_start;
    Milliseconds m_elapsed{0};
    Milliseconds m_slept{0};
};

// The process-wide clock.
Clock &processClock();
// Installs clock as the process-wide clock (nullptr: the real clock again). The caller keeps it
// alive while installed.
void setProcessClock(Clock *clock);

// Installs a clock for the life of the object, then restores the one before it.
class ScopedProcessClock {
public:
    explicit ScopedProcessClock(Clock &clock);
    ~ScopedProcessClock();
    ScopedProcessClock(const ScopedProcessClock &) = delete;
    ScopedProcessClock &operator=(const ScopedProcessClock &) = delete;

private:
    Clock *m_previous;
};

} // namespace qvx
