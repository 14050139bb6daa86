/*
 * Chooses the source of the driver's time and adapts a clock library's two functions to the Clock
 * interface. The library is looked for once, when DriverClock is constructed, and a failed load
 * leaves a null pointer. clock() makes its choice again on each call, so a clock given to set()
 * takes effect at the next one.
 */
#include "driver/runtime/driverclock.h"

#include <cstdlib>

#include "driver/runtime/clocklibrary.h"
#include "driver/runtime/drivercontext.h"
#include "platform/dynlib.h"

namespace qvx {

// Time from a clock library's two functions. Wall time starts at the real time of loading and
// moves on with the library's time.
class LibraryClock final : public Clock {
public:
    LibraryClock(DynamicLibrary library, QvxClockNowMs now, QvxClockSleepMs sleep)
        : m_library(std::move(library)), m_now(now), m_sleep(sleep),
          m_wallStart(std::chrono::system_clock::now()), m_monotonicStart(monotonic())
    {
    }
    Milliseconds monotonic() const override { return Milliseconds(m_now()); }
    WallTime now() const override
    {
        // If the library's time was 5000 ms at loading and is 7500 now, the result is m_wallStart
        // plus 2.5 seconds.
        return m_wallStart + std::chrono::duration_cast<WallTime::duration>(monotonic() -
                                                                            m_monotonicStart);
    }
    void sleep(Milliseconds duration) override
    {
        if (duration > Milliseconds(0))
            m_sleep(duration.count());
    }

private:
    DynamicLibrary m_library;
    QvxClockNowMs m_now;
    QvxClockSleepMs m_sleep;
    WallTime m_wallStart;
    // Must stay declared after m_now: members are initialized in declaration order, and its
    // initializer calls monotonic(), which calls m_now.
    Milliseconds m_monotonicStart;
};

namespace {

std::unique_ptr<LibraryClock> loadClockLibrary()
{
    const char *path = std::getenv(kClockVariable);
    if (!path || !*path)
        return nullptr;
    auto library = DynamicLibrary::load(path);
    if (!library)
        return nullptr;
    const auto now = library->function<QvxClockNowMs>(kClockNowFunction);
    const auto sleep = library->function<QvxClockSleepMs>(kClockSleepFunction);
    if (!now || !sleep)
        return nullptr;
    return std::make_unique<LibraryClock>(std::move(*library), now, sleep);
}

} // namespace

DriverClock::DriverClock() : m_library(loadClockLibrary()) {}

// Defined here because destroying the unique_ptr needs the complete LibraryClock, which the header
// only declares.
DriverClock::~DriverClock() = default;

Clock &DriverClock::clock()
{
    if (m_set)
        return *m_set;
    if (m_library)
        return *m_library;
    return processClock();
}

Clock &driverClock()
{
    return driverContext().clock.clock();
}

} // namespace qvx
