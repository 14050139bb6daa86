// DBG_IS_PORT_AVALIBLE in both driver libraries, loaded and bound by name as the IDE does.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "serialfixtures.h"
#include "tests/driver/support/driverlibrary.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using IsPortAvailable = std::uint8_t (*)(std::int32_t);

struct DriverBuild {
    const char *name;
    const char *file;
};
const DriverBuild kBuilds[] = {{"Usb", QVX_USB_DRIVER}, {"Serial", QVX_SERIAL_DRIVER}};

// Runs the same check against each driver build, through the exported function alone.
class PortCheckExport : public test::SerialTest,
                        public ::testing::WithParamInterface<DriverBuild> {
protected:
    // The library loaded with QVX_SERIAL as given (nullptr: the driver's own layer).
    test::DriverLibrary load(const char *serialLibrary)
    {
        const test::ScopedEnv serial("QVX_SERIAL", serialLibrary);
        const test::ScopedEnv clock("QVX_CLOCK", serialLibrary);
        // The returned library is constructed before the two environment guards are destroyed, so
        // both settings are in force while it loads.
        return test::DriverLibrary(GetParam().file);
    }

    static bool available(const test::DriverLibrary &driver, std::int32_t port)
    {
        const auto check = driver.bind<IsPortAvailable>("DBG_IS_PORT_AVALIBLE");
        // Raising here makes a missing export a test failure instead of a call through a null
        // pointer.
        if (!check)
            throw std::runtime_error("DBG_IS_PORT_AVALIBLE is not exported");
        return check(port) != 0;
    }
};

TEST_P(PortCheckExport, FindsAPtyAndNoPortWithoutAnEntryOrHeldElsewhere)
{
    test::Pty pty;
    link("COM3", pty.slavePath());
    {
        // The inner scope ends this driver's life before the same file is loaded again with
        // another QVX_SERIAL.
        test::DriverLibrary driver = load(nullptr);
        EXPECT_TRUE(available(driver, 3));
        EXPECT_FALSE(available(driver, 12));
        EXPECT_FALSE(available(driver, -1));
        // Another program holds the pty, with the lock a second driver takes.
        const int other = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // An flock belongs to the open file description, not to the process, so this lock
        // conflicts with the driver's even though both live in one process. LOCK_NB makes a
        // conflict fail at once instead of blocking the test.
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(available(driver, 3));
        ::close(other);
        // Closing the only descriptor of that description released its lock.
        EXPECT_TRUE(available(driver, 3));
    }

    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    sim.reset();
    const int unit = sim.addDevice(sim::icdV("QV00B001"));
    // The link's target is not a real device. It is only the path under which attachSerial makes
    // the unit known to the simulated serial layer.
    link("COM4", "/sim/com4");
    sim.attachSerial("/sim/com4", unit);
    test::DriverLibrary driver = load(QVX_FTD2XX_SIM);
    EXPECT_TRUE(available(driver, 4));
    sim.setHeldOpen(unit, true);
    EXPECT_FALSE(available(driver, 4)) << "a simulated port another process holds";
}

INSTANTIATE_TEST_SUITE_P(Builds, PortCheckExport, ::testing::ValuesIn(kBuilds),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
