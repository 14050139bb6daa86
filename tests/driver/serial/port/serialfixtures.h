// The serial port in this test process: on the driver's own termios layer over a
// pseudo-terminal, or on the simulated unit's serial layer. Each fixture has a port folder of
// its own (QVX_COM_DIR), so no test sees the machine's serial devices.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "driver/runtime/drivercontext.h"
#include "driver/serial/port/serialport.h"
#include "pty.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// Starts the driver (which reads the environment then) and stops it last.
struct DriverRun {
    DriverRun() { startDriver(); }
    ~DriverRun() { stopDriver(); }
    DriverRun(const DriverRun &) = delete;
    DriverRun &operator=(const DriverRun &) = delete;
};

// The message of the SerialPortError that body raises, or "(nothing raised)".
template <class Body>
std::string raised(Body &&body)
{
    try {
        body();
    } catch (const SerialPortError &error) {
        return error.Message();
    }
    return "(nothing raised)";
}

class SerialTest : public ScratchTest {
protected:
    // An entry "COMn" of the port folder naming target.
    void link(const std::string &entry, const std::string &target)
    {
        std::filesystem::create_symlink(target, scratch / entry);
    }

    const ScopedEnv comDir{"QVX_COM_DIR", scratch.dir().c_str()};
};

class SerialOverPty : public SerialTest {
protected:
    SerialOverPty()
    {
        link("COM3", pty.slavePath());
        pty.startEcho();
    }

    Pty pty;
    const ScopedEnv serialLibrary{"QVX_SERIAL", nullptr};
    DriverRun driver;
};

class SerialOverSim : public SerialTest {
protected:
    static constexpr const char *kUnitPath = "/sim/com4";

    SerialOverSim()
    {
        sim.reset();
        unit = sim.addDevice(sim::icdV("QV00B001"));
        link("COM4", kUnitPath);
        sim.attachSerial(kUnitPath, unit);
    }

    const ScopedEnv serialLibrary{"QVX_SERIAL", QVX_FTD2XX_SIM};
    const ScopedEnv clockLibrary{"QVX_CLOCK", QVX_FTD2XX_SIM};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    int unit = -1;
    DriverRun driver;
};

// A simulated unit behind the simulator's pty bridge, reached in real time through the
// driver's own termios layer.
class SerialOverPtyBridge : public SerialTest {
protected:
    SerialOverPtyBridge()
    {
        sim.reset();
        unit = sim.addDevice(sim::icdV("QV00B001"));
        link("COM7", sim.startPtyBridge(unit));
    }
    ~SerialOverPtyBridge() override { sim.stopPtyBridge(unit); }

    const ScopedEnv serialLibrary{"QVX_SERIAL", nullptr};
    const ScopedEnv clockLibrary{"QVX_CLOCK", nullptr};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    int unit = -1;
    DriverRun driver;
};

} // namespace qvx::test
