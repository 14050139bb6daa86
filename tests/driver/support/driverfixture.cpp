/*
 * Starts the driver for each test, swaps in the fixture's virtual clock, and undoes the pump
 * recording afterwards.
 */
#include "tests/driver/support/driverfixture.h"

#include <memory>

namespace qvx::test {

namespace {

// The pump is a plain function, so what it records lives here.
ManualClock *g_pumpClock = nullptr;
std::vector<Milliseconds> g_pumpCalls;

void recordingPump()
{
    if (g_pumpClock)
        g_pumpCalls.push_back(g_pumpClock->monotonic());
}

} // namespace

DriverTest::DriverTest() : driver(startDriver())
{
    driver.clock.set(&clock);
}

DriverTest::~DriverTest()
{
    // The driver stops here because members, the clock among them, are destroyed only after this
    // body.
    stopDriver();
    g_pumpClock = nullptr;
    g_pumpCalls.clear();
}

ScriptedTransport &DriverTest::useScriptedTransport()
{
    auto transport = std::make_unique<ScriptedTransport>(clock);
    // The reference is taken before the move and stays valid while the driver keeps this
    // transport.
    ScriptedTransport &made = *transport;
    driver.comms.Transport = std::move(transport);
    return made;
}

void DriverTest::recordPumping()
{
    g_pumpClock = &clock;
    g_pumpCalls.clear();
    SetMessagePump(recordingPump);
}

const std::vector<Milliseconds> &DriverTest::pumpCalls()
{
    return g_pumpCalls;
}

} // namespace qvx::test
