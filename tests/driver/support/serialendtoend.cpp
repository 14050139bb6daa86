#include "tests/driver/support/serialendtoend.h"

#include <filesystem>

#include "testing/devdb/standarddb.h"
#include "testing/ftd2xx/control/scenarios.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx::test {

SerialPortFolder::SerialPortFolder()
{
    for (const int port : {1, 2, 3, 5})
        std::filesystem::create_symlink(comPath(port), comFolder / ("COM" + std::to_string(port)));
}

void SerialDriverEndToEnd::useScenario(const sim::Scenario &scenario)
{
    DriverEndToEnd::useScenario(scenario);
    spares.clear();
    std::size_t next = 0;
    for (const int port : kUnitPorts) {
        int device = -1;
        if (next < units.size()) {
            device = units[next++];
        } else {
            sim::UnitPreset spare;
            spare.mode = sim::UnitMode::Silent;
            device = sim::attachUnit(sim, spare);
            spares.push_back(device);
        }
        sim.attachSerial(comPath(port), device);
    }
}

SerialDriverOverPty::SerialDriverOverPty() : unit(startUnit()), driver(QVX_SERIAL_DRIVER) {}

SerialDriverOverPty::~SerialDriverOverPty()
{
    driver.unload();
    sim.stopPtyBridge(unit);
}

int SerialDriverOverPty::startUnit()
{
    writeFile((install / "devices4.dat").string(), devdb::standardDatabase());
    sim.reset();
    sim::UnitPreset preset;
    preset.targetPart = "PIC16F877A";
    const int device = sim::attachUnit(sim, preset);
    // A pty carries no DTR, so the bridge resets the unit when the port reopens, 200 ms before
    // the reset's DTR pulse ends and its purge runs: a unit that boots for 300 ms greets after
    // them, as it does after the pulse on a real line.
    sim.setBootDelay(device, 300);
    std::filesystem::create_symlink(sim.startPtyBridge(device),
                                    comFolder / ("COM" + std::to_string(kPort)));
    return device;
}

std::string SerialDriverOverPty::settingsFile(int baud)
{
    const std::string path = (work / "zdw.ini").string();
    writeFile(path, "[ICD-SERIAL]\nPORT=Com" + std::to_string(kPort) +
                        "\nBAUD_RATE=" + std::to_string(baud) + "\n");
    return path;
}

} // namespace qvx::test
