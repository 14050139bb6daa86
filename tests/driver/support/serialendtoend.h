// The serial driver end to end: qvxicd.dll loaded by path with the simulated unit's serial layer
// (QVX_SERIAL) and a port folder (QVX_COM_DIR) of its own mapping COM1, COM2, COM3 and COM5 to
// simulated devices. A scenario's units sit on COM3, COM5 and COM1 in that order; a port left
// over gets a silent unit, so that every mapped port opens. COM2 is the production-test
// fixture's path, there only once a test attaches a fixture to it.
//
// SerialDriverOverPty instead runs one unit behind the simulator's pty bridge, on the bridge's
// thread in real time, and the driver on its own termios layer and the real clock.
#pragma once

#include <string>
#include <vector>

#include "tests/driver/support/endtoend.h"
#include "tests/support/buildpaths.h"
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

class SerialDriverOverPty : public ::testing::Test {
protected:
    static constexpr int kPort = 5;

    // A debugger with a PIC16F877A target on COM5; qvxicd.dll loaded after it.
    SerialDriverOverPty();
    ~SerialDriverOverPty() override;

    // A settings file naming COM5 at baud.
    std::string settingsFile(int baud);

    ScratchDir install;
    ScratchDir comFolder;
    ScratchDir work;
    const ScopedEnv d2xxLibrary{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    const ScopedEnv serialLibrary{"QVX_SERIAL", nullptr};
    // While a bridge runs the simulated world follows the real clock, and so does the driver.
    const ScopedEnv clockLibrary{"QVX_CLOCK", nullptr};
    const ScopedEnv comDir{"QVX_COM_DIR", comFolder.dir().c_str()};
    const ScopedEnv installDir{"QVX_INSTALL_DIR", install.dir().c_str()};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    const int unit;
    DriverLibrary driver;

private:
    int startUnit();
};

} // namespace qvx::test
