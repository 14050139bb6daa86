// qvxicdv.dll loaded and bound by name as the IDE does, over the simulated D2XX library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/process.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/driver/support/driverlibrary.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::ListedUnit;

// The count is reported by the driver, so it is capped at the size of the device array before it
// serves as a length; a larger value would make listedUnits read past the records.
std::vector<ListedUnit> listed(const test::DriverLibrary::DeviceList &list)
{
    return test::listedUnits(list.devices.data(),
                             std::min<std::uint32_t>(list.count, list.devices.size()));
}

// The driver library loaded with QVX_FTD2XX and QVX_CLOCK as a test sets them.
test::DriverLibrary loadDriver(const char *d2xx)
{
    // Both guards are locals: they are alive while the returned DriverLibrary is constructed and
    // gone once the function returns, so whatever the driver takes from these variables it has to
    // read during the load.
    const test::ScopedEnv library("QVX_FTD2XX", d2xx);
    // The clock is set to the simulator whatever d2xx is, so the WithoutD2xx cases differ from the
    // other tests only in the D2XX library.
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    return test::DriverLibrary(QVX_USB_DRIVER);
}

// The fixture and the driver load the same simulator library, so a device added through sim is one
// the driver finds. That state belongs to the library and not to the fixture object, which is why
// the constructor resets it before each test.
class UsbDriverLibrary : public ::testing::Test {
protected:
    UsbDriverLibrary() { sim.reset(); }

    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
};

TEST_F(UsbDriverLibrary, NamesItselfAndListsTheAttachedUnits)
{
    sim.addDevice(sim::icdV40("QV40A001"));
    sim.addDevice(sim::foreignFtdi());
    // Attachment order gives the table positions: V40 0, foreign unit 1, held ICD-V 2, TAVRO 3.
    // The foreign and the held unit are left out of the list, yet the TAVRO still reports 3, its
    // place in the full table and not its place in the list.
    sim.setHeldOpen(sim.addDevice(sim::icdV("QV00B001")), true);
    sim.addDevice({0x0403, 0xF9D2, "QVX TAVRO", "QVT0C001", "QVX TAVRO A"});
    const test::DriverLibrary driver = loadDriver(QVX_FTD2XX_SIM);

    EXPECT_EQ(driver.name(), "ZOR-EDI");
    EXPECT_EQ(driver.version(), "0.01");
    const auto list = driver.deviceInfo();
    EXPECT_TRUE(list.result);
    EXPECT_EQ(list.count, 2u);
    EXPECT_THAT(listed(list), ElementsAre(ListedUnit{"QVX ICD-V40", "QV40A001", 0},
                                          ListedUnit{"QVX TAVRO A", "QVT0C001", 3}));
    EXPECT_FALSE(driver.icdvCheck());
    EXPECT_FALSE(driver.tavroCheck());

    // The driver stays loaded while its devices change, so the checks below have to look at the
    // device table again. The ICD-V check was false with a V40 and a TAVRO attached and turns true
    // with the V40 alone.
    sim.reset();
    sim.addDevice(sim::icdV40("QV40A001"));
    EXPECT_TRUE(driver.icdvCheck());
    EXPECT_FALSE(driver.tavroCheck());
}

// The second list holds Itanium-mangled names: _ZN3qvx13DriversLoadedEv is qvx::DriversLoaded().
// Such a name has to follow its function when that is renamed or its parameters change, or its
// check no longer tests a real symbol.
TEST_F(UsbDriverLibrary, ExportsOnlyItsDbgFunctions)
{
    const test::DriverLibrary driver = loadDriver(QVX_FTD2XX_SIM);
    for (const char *name : {"DBG_NAME", "DBG_DLL_VERSION", "DBG_SET_MESSAGE_PUMP",
                             "DBG_GET_DEVICE_INFO", "DBG_ICDV_CHECK", "DBG_TAVRO_CHECK"})
        EXPECT_TRUE(driver.exports(name)) << name;
    // Units of the driver's core, the platform layer and the C++ run time stay inside.
    for (const char *name : {"_ZN3qvx13DriversLoadedEv", "_ZN3qvx13driverContextEv",
                             "_ZN3qvx7TD2CommC1Ev", "_ZN3qvx11startDriverEv"})
        EXPECT_FALSE(driver.exports(name)) << name;
}

TEST_F(UsbDriverLibrary, TakesAMessagePumpAndGivesItBack)
{
    test::DriverLibrary driver = loadDriver(QVX_FTD2XX_SIM);
    // The count is shared by every use of countingPump, so it starts from zero here.
    test::resetPumpCount();
    driver.setMessagePump(test::countingPump);
    driver.unload(); // the unload waits 100 ms, pumping on every step
    EXPECT_EQ(test::pumpCount(), 100);

    test::DriverLibrary again = loadDriver(QVX_FTD2XX_SIM);
    again.setMessagePump(test::countingPump);
    // A null pump replaces the counting one. The count is not reset before this second unload, so
    // a total still at 100 means that the pump was not called again.
    again.setMessagePump(nullptr);
    again.unload();
    EXPECT_EQ(test::pumpCount(), 100);
}

// Without a usable D2XX library the driver still loads and lists nothing.
class WithoutD2xx : public UsbDriverLibrary, public ::testing::WithParamInterface<const char *> {};

TEST_P(WithoutD2xx, TheDriverLoadsButFindsNoUnits)
{
    // A unit is attached so that the empty list cannot be put down to an empty device table.
    sim.addDevice(sim::icdV40());
    const test::DriverLibrary driver = loadDriver(GetParam());
    EXPECT_EQ(driver.name(), "ZOR-EDI");
    const auto list = driver.deviceInfo();
    EXPECT_FALSE(list.result);
    EXPECT_EQ(list.count, 0u);
    EXPECT_FALSE(driver.icdvCheck());
    EXPECT_FALSE(driver.tavroCheck());
    // The log is that of the simulator the fixture holds open; it stays empty because the driver
    // made no D2XX call there.
    EXPECT_THAT(sim.callLog(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Libraries, WithoutD2xx,
                         ::testing::Values("/nonexistent/libftd2xx.so",
                                           QVX_FTD2XX_SIM_NOGETSTATUS));

TEST_F(UsbDriverLibrary, RefusesNullPointersWithoutTouchingAnything)
{
    sim.addDevice(sim::icdV40());
    const test::DriverLibrary driver = loadDriver(QVX_FTD2XX_SIM);
    const auto getDeviceInfo = driver.bind<decltype(&DBG_GET_DEVICE_INFO)>("DBG_GET_DEVICE_INFO");
    // Starting from 7 shows that the function itself writes the zero, even though it refuses the
    // null record pointer.
    std::uint32_t count = 7;
    EXPECT_EQ(getDeviceInfo(&count, nullptr), 0);
    EXPECT_EQ(count, 0u);
    TUsbDeviceInfo record{};
    EXPECT_EQ(getDeviceInfo(nullptr, &record), 0);
    // This call has no result to compare; the test passes if it returns without crashing.
    driver.bind<decltype(&DBG_NAME)>("DBG_NAME")(nullptr);
}

// Both builds load the D2XX library by name and list the units through it.
class DriverLibraryByName : public ::testing::TestWithParam<const char *> {};

TEST_P(DriverLibraryByName, FindsLibftd2xxOnTheLoadersSearchPath)
{
    // The loader reads LD_LIBRARY_PATH when a process starts, so the search needs a child process,
    // and the variables have to be set before Process::start for the child to inherit them.
    const test::ScopedEnv searchPath("LD_LIBRARY_PATH", QVX_FTD2XX_SIM_DIR);
    const test::ScopedEnv library("QVX_FTD2XX", nullptr);
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    StartOptions options;
    options.captureOutput = true;
    Process probe = Process::start(QVX_EXPORTS_PROBE, {GetParam()}, options);
    ASSERT_TRUE(probe.started()) << probe.startError();
    EXPECT_EQ(probe.wait(), 0);
    EXPECT_EQ(probe.output(), "1 1 QVX ICD-V40\n");
}

// The suffix comes from the position in Values, so index 0 must remain the USB driver.
INSTANTIATE_TEST_SUITE_P(Builds, DriverLibraryByName,
                         ::testing::Values(QVX_USB_DRIVER, QVX_SERIAL_DRIVER),
                         [](const auto &row) {
                             return std::string(row.index == 0 ? "Usb" : "Serial");
                         });

} // namespace
} // namespace qvx
