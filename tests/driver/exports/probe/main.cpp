// Loads "libftd2xx.so" by name (the loader searches LD_LIBRARY_PATH), puts one debugger in its
// device table, loads the driver given as the argument and lists the units through it. Prints
// "<result> <count> <description of the first record>".
#include <cstdio>
#include <exception>

#include "tests/driver/support/driverlibrary.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <driver library>\n", argv[0]);
        return 2;
    }
    try {
        qvx::sim::Ftd2xxSim sim("libftd2xx.so");
        sim.reset();
        sim.addDevice(qvx::sim::icdV40());
        const qvx::test::DriverLibrary driver(argv[1]);
        const auto list = driver.deviceInfo();
        std::printf("%d %u %s\n", list.result ? 1 : 0, list.count,
                    list.count ? qvx::test::fromShortString(list.devices[0].Description).c_str()
                               : "-");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
