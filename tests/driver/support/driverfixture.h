// A running driver on a virtual clock for each test: the driver context is started with a
// ManualClock as its clock and stopped (its 100 ms unload wait included) before the clock goes.
#pragma once

#include <vector>

#include "driver/runtime/drivercontext.h"
#include "platform/clock.h"
#include "tests/driver/support/scriptedtransport.h"
#include "tests/support/scratch.h"

namespace qvx::test {

class DriverTest : public ScratchTest {
protected:
    DriverTest();
    ~DriverTest() override;

    // A scripted transport made the driver's Transport.
    ScriptedTransport &useScriptedTransport();
    // Installs a message pump that records the virtual time of each call in pumpCalls().
    void recordPumping();
    static const std::vector<Milliseconds> &pumpCalls();

    ManualClock clock;
    DriverContext &driver;
};

} // namespace qvx::test
