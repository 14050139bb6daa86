// The USB driver end to end, as the IDE meets it: the simulated unit's world, an install folder
// holding the standard test database as "devices4.dat", and qvxicdv.dll loaded by path with
// QVX_FTD2XX, QVX_CLOCK and QVX_INSTALL_DIR set before it starts, every export bound by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "testing/ftd2xx/control/scenarios.h"
#include "tests/driver/support/driverlibrary.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

class DriverEndToEnd : public ::testing::Test {
protected:
    DriverEndToEnd();

    // Loads the scenario into the world (after emptying it); its device numbers go to units.
    void useScenario(std::string_view name);
    // A settings file with the driver's section holding the given keys (none: key left out).
    std::string settingsFile(std::optional<std::string> port, std::optional<std::string> baud,
                             const std::string &name = "zdw.ini");
    // DBG_SET_DIRECTORY, then a connection with PORT "QVX ICD-V40" and BAUD_RATE 250000.
    DriverLibrary::Answer connect(bool withDetection = false);
    // The communication log file beside the host program.
    static std::string logFilePath();

    ScratchDir install;
    ScratchDir work;
    const ScopedEnv d2xxLibrary{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    const ScopedEnv clockLibrary{"QVX_CLOCK", QVX_FTD2XX_SIM};
    const ScopedEnv installDir;
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    std::vector<int> units;
    DriverLibrary driver;
};

} // namespace qvx::test
