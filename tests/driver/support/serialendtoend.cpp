#include "tests/driver/support/serialendtoend.h"

#include <filesystem>

#include "testing/ftd2xx/control/scenarios.h"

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

} // namespace qvx::test
