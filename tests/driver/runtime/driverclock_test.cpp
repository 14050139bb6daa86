#include "driver/runtime/driverclock.h"

#include <gtest/gtest.h>

#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "platform/dynlib.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx {
namespace {

using namespace std::chrono_literals;

using Counter = std::int64_t (*)();
using CallCounter = int (*)();

// The test clock library as the test sees it: the same loaded object the driver uses.
struct TestClock {
    TestClock() : library(*DynamicLibrary::load(QVX_TESTCLOCK)) {}
    std::int64_t slept() const { return library.function<Counter>("testclock_slept_ms")(); }
    std::int64_t now() const { return library.function<Counter>("qvx_clock_now_ms")(); }
    int nowCalls() const { return library.function<CallCounter>("testclock_now_calls")(); }
    DynamicLibrary library;
};

// Each test starts and stops the driver itself, with QVX_CLOCK as it sets it. The process
// clock is a manual one, so a driver that falls back to it waits no real time.
class DriverClockSource : public ::testing::Test {
protected:
    ~DriverClockSource() override { stopDriver(); }
    ManualClock processManual;
    const ScopedProcessClock useProcessManual{processManual};
};

TEST_F(DriverClockSource, AClockLibraryDrivesEveryWaitAndTheUnloadWait)
{
    const TestClock testClock;
    const std::int64_t sleptBefore = testClock.slept();
    {
        const test::ScopedEnv variable("QVX_CLOCK", QVX_TESTCLOCK);
        startDriver();
    }
    EXPECT_TRUE(driverContext().clock.fromLibrary());
    const Milliseconds start = driverClock().monotonic();
    Delay(250);
    EXPECT_EQ(driverClock().monotonic() - start, 250ms);
    EXPECT_EQ(testClock.slept() - sleptBefore, 250);
    stopDriver();
    EXPECT_EQ(testClock.slept() - sleptBefore, 350); // the comms globals' unload wait
}

TEST_F(DriverClockSource, TheVariableIsReadOnceWhenTheDriverStarts)
{
    startDriver();
    const test::ScopedEnv variable("QVX_CLOCK", QVX_TESTCLOCK);
    EXPECT_FALSE(driverContext().clock.fromLibrary());
    EXPECT_EQ(&driverClock(), &processClock());
}

struct UnusableClock {
    const char *name;
    const char *path;
};

class UnusableClockLibrary : public DriverClockSource,
                             public ::testing::WithParamInterface<UnusableClock> {};

TEST_P(UnusableClockLibrary, FallsBackToTheRealClock)
{
    {
        const test::ScopedEnv variable("QVX_CLOCK", GetParam().path);
        startDriver();
    }
    EXPECT_FALSE(driverContext().clock.fromLibrary());
    EXPECT_EQ(&driverClock(), &processClock());
}

const UnusableClock kUnusableClocks[] = {
    {"Missing", "/nonexistent/clock.dll"},
    {"LacksSleep", QVX_TESTCLOCK_NOSLEEP},
    {"Empty", ""},
};
INSTANTIATE_TEST_SUITE_P(Rows, UnusableClockLibrary, ::testing::ValuesIn(kUnusableClocks),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(DriverClockSource, AClockSetFromCodeComesFirst)
{
    startDriver();
    ManualClock manual;
    driverContext().clock.set(&manual);
    Delay(40);
    EXPECT_EQ(manual.monotonic(), 40ms);
    stopDriver(); // its wait runs on the manual clock too
    EXPECT_EQ(manual.monotonic(), 140ms);
}

TEST_F(DriverClockSource, WithoutASourceTheProcessClockServes)
{
    startDriver();
    Delay(15);
    EXPECT_EQ(processManual.slept(), 15ms);
    stopDriver();
    EXPECT_EQ(processManual.slept(), 115ms);
}

// The driver libraries start their units when loaded and stop them when unloaded: the clock
// library named at load time serves both.
class DriverLibraryLoad : public ::testing::TestWithParam<const char *> {};

TEST_P(DriverLibraryLoad, ReadsQvxClockAtLoadAndWaitsOnItAtUnload)
{
    const TestClock testClock;
    const int callsBefore = testClock.nowCalls();
    const std::int64_t sleptBefore = testClock.slept();
    auto driver = [&] {
        const test::ScopedEnv variable("QVX_CLOCK", QVX_TESTCLOCK);
        return DynamicLibrary::load(GetParam());
    }();
    ASSERT_TRUE(driver) << driver.error().text();
    EXPECT_GT(testClock.nowCalls(), callsBefore); // the driver's clock started on it
    driver->unload();
    EXPECT_EQ(testClock.slept() - sleptBefore, 100);
}

INSTANTIATE_TEST_SUITE_P(Builds, DriverLibraryLoad,
                         ::testing::Values(QVX_USB_DRIVER, QVX_SERIAL_DRIVER));

} // namespace
} // namespace qvx
