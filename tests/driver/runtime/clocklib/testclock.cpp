// A clock library for the driver's QVX_CLOCK tests: virtual time that moves only when the
// driver sleeps, and counters the test reads through the same loaded library.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::int64_t g_now = 5000;
std::int64_t g_slept = 0;
int g_nowCalls = 0;
} // namespace

EXPORT std::int64_t qvx_clock_now_ms()
{
    ++g_nowCalls;
    return g_now;
}

#ifndef TESTCLOCK_WITHOUT_SLEEP
EXPORT void qvx_clock_sleep_ms(std::int64_t ms)
{
    g_now += ms;
    g_slept += ms;
}
#endif

EXPORT std::int64_t testclock_slept_ms()
{
    return g_slept;
}

EXPORT int testclock_now_calls()
{
    return g_nowCalls;
}
