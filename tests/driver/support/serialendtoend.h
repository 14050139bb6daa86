// The serial driver end to end: qvxicd.dll loaded by path with the simulated unit's serial layer
// (QVX_SERIAL) and a port folder (QVX_COM_DIR) of its own mapping COM1, COM2, COM3 and COM5 to
// simulated devices. A scenario's units sit on COM3, COM5 and COM1 in that order; a port left
// over gets a silent unit, so that every mapped port opens. COM2 is the production-test
// fixture's path, there only once a test attaches a fixture to it.
#pragma once

#include <string>
#include <vector>

#include "tests/driver/support/endtoend.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// The serial layer and the port folder are read when the driver starts, so they are set before
// the end-to-end base loads it.
struct SerialPortFolder {
    SerialPortFolder();

    // The simulated device path COM n names.
    static std::string comPath(int n) { return "/sim/com" + std::to_string(n); }

    ScratchDir comFolder;
    const ScopedEnv serialLibrary{"QVX_SERIAL", QVX_FTD2XX_SIM};
    const ScopedEnv comDir{"QVX_COM_DIR", comFolder.dir().c_str()};
};

class SerialDriverEndToEnd : protected SerialPortFolder, public DriverEndToEnd {
protected:
    static constexpr int kUnitPorts[] = {3, 5, 1};
    static constexpr int kFixturePort = 2;

    SerialDriverEndToEnd() : DriverEndToEnd(kSerialBuild) {}

    using DriverEndToEnd::useScenario;
    void useScenario(const sim::Scenario &scenario) override;

    // The silent units on the ports the scenario left.
    std::vector<int> spares;
};

} // namespace qvx::test
