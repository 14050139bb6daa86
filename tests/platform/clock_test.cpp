/*
 * Checks that the manual clock moves only when told to, that the process clock can be swapped for
 * a scope, that the real clock waits, and that wall time splits into local date fields.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace qvx {
namespace {

using namespace std::chrono_literals;

// 30 s of sleep plus 250 ms of advance make 30250 ms. The negative sleep adds nothing, and slept()
// leaves out the advance.
TEST(ManualClock, SleepAdvancesTimeAtOnce)
{
    ManualClock clock;
    const WallTime start = clock.now();
    EXPECT_EQ(clock.monotonic(), 0ms);
    clock.sleep(30s);
    clock.sleep(-5ms); // nothing
    clock.advance(250ms);
    EXPECT_EQ(clock.monotonic(), 30250ms);
    EXPECT_EQ(clock.now() - start, 30250ms);
    EXPECT_EQ(clock.slept(), 30s);
}

TEST(ProcessClock, RealUnlessReplacedAndRestored)
{
    Clock &real = processClock();
    EXPECT_NE(dynamic_cast<RealClock *>(&real), nullptr);
    ManualClock manual;
    {
        const ScopedProcessClock use(manual);
        EXPECT_EQ(&processClock(), &manual);
        processClock().sleep(10s);
        EXPECT_EQ(manual.monotonic(), 10s);
    }
    EXPECT_EQ(&processClock(), &real);
}

TEST(RealClock, MonotonicNeverGoesBackAndSleepWaits)
{
    RealClock clock;
    const Milliseconds before = clock.monotonic();
    clock.sleep(2ms);
    EXPECT_GE(clock.monotonic() - before, 2ms);
}

TEST(LocalDateTime, BreaksDownWallTime)
{
    const char *oldZone = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv; the pointer
    // itself is later only tested for null, to tell an unset variable from a set one.
    const std::string saved = oldZone ? oldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The base is midnight UTC on 1 January 2020, so adding 61 s and 7 ms gives 00:01:01.007.
    const DateTime parts = localDateTime(WallTime(std::chrono::seconds(1577836800)) + 61s + 7ms);
    EXPECT_EQ(parts.year, 2020);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 1);
    EXPECT_EQ(parts.hour, 0);
    EXPECT_EQ(parts.minute, 1);
    EXPECT_EQ(parts.second, 1);
    EXPECT_EQ(parts.millisecond, 7);
    if (oldZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
} // namespace qvx
