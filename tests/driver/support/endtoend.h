// A driver library end to end, as the IDE meets it: the simulated unit's world, an install
// folder holding the standard test database as "devices4.dat", and the library (qvxicdv.dll
// unless a test names another build) loaded by path with QVX_FTD2XX, QVX_CLOCK and
// QVX_INSTALL_DIR set before it starts, every export bound by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "testing/ftd2xx/control/scenarios.h"
#include "tests/driver/support/driverlibrary.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// A driver build as a test loads it: its file, its communication log's name, and the PORT and
// BAUD_RATE of a plain connection.
struct DriverBuild {
    const char *library;
    const char *logFile;
    const char *port;
    const char *baud;
};
inline const DriverBuild kUsbBuild{QVX_USB_DRIVER, "icdVlog.txt", "QVX ICD-V40", "250000"};
inline const DriverBuild kSerialBuild{QVX_SERIAL_DRIVER, "icdjlog.txt", "Com3", "115200"};

class DriverEndToEnd : public ::testing::Test {
protected:
    explicit DriverEndToEnd(const DriverBuild &build = kUsbBuild);

    // Loads the scenario into the world (after emptying it); its device numbers go to units.
    virtual void useScenario(const sim::Scenario &scenario);
    void useScenario(std::string_view name) { useScenario(sim::scenario(name)); }
    // A settings file with the driver's section holding the given keys (none: key left out).
    std::string settingsFile(std::optional<std::string> port, std::optional<std::string> baud,
                             const std::string &name = "zdw.ini");
    // DBG_SET_DIRECTORY, then a connection with the build's PORT and BAUD_RATE.
    DriverLibrary::Answer connect(bool withDetection = false);
    // The communication log file beside the host program.
    std::string logFilePath() const;

    ScratchDir install;
    ScratchDir work;
    const ScopedEnv d2xxLibrary{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    const ScopedEnv clockLibrary{"QVX_CLOCK", QVX_FTD2XX_SIM};
    const ScopedEnv installDir;
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    std::vector<int> units;
    const DriverBuild build;
    DriverLibrary driver;
    // The driver's settings section: its name upper-cased, blanks turned into '_'.
    const std::string section;
};

} // namespace qvx::test
