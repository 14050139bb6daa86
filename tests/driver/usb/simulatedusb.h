// The driver running in this test process over the simulated D2XX library: the library is its
// D2XX library and its clock, and the test drives the same library's world.
#pragma once

#include <gtest/gtest.h>

#include "driver/runtime/drivercontext.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx::test {

class SimulatedUsb : public ::testing::Test {
protected:
    SimulatedUsb() { sim.reset(); }
    ~SimulatedUsb() override { stopDriver(); }

    const ScopedEnv d2xxLibrary{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    const ScopedEnv clockLibrary{"QVX_CLOCK", QVX_FTD2XX_SIM};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    DriverContext &driver{startDriver()};
};

} // namespace qvx::test
