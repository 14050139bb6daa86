// Scenario presets of the simulated world: named configurations of the attached units, each
// loaded in one call, that the end-to-end tests share. A unit preset says what kind of unit it
// is and how it greets, its firmware, family mask, packet size, supply, hardware revision and
// the target part behind it (a part of the standard test database, with its device id).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testing/ftd2xx/control/ftd2xxsim.h"

namespace qvx::sim {

enum class UnitMode {
    Debugger,       // debugger firmware answers the reset
    Programmer,     // production-programmer firmware answers the reset
    BootloaderOnly, // the debugger's bootloader, which does not start its firmware
    NeedsReloading, // the firmware reports it needs reloading
    Silent,         // nothing answers
};

struct UnitPreset {
    DeviceSpec device = icdV40();
    UnitMode mode = UnitMode::Debugger;
    std::uint8_t major = 1;
    std::uint8_t minor = 5;
    std::uint8_t familyMask = 0x07;
    int packetSize = 64;
    std::int32_t supplyMillivolts = 5000;
    std::uint8_t revision = 0x60;
    // A part of the standard test database (PIC16F877A, PIC18F4520, PIC24FJ128GA010) or
    // empty: no target.
    std::string targetPart;
    // The target executes its program (PIC16F877A and PIC18F4520): the part's executive,
    // free-run address and RAM map as the standard database has them, and a core behind them.
    bool executes = false;
};

struct Scenario {
    std::string name;
    std::vector<UnitPreset> units;
};

// The shared presets by name; std::invalid_argument for an unknown name.
//   "debugger 1.05 with PIC16F877A"   debugger firmware 1.05 at index 0, PIC16F877A target
//   "debugger 1.05 with PIC18F4520"   the same with a PIC18 target
//   "debugger 1.05 with PIC24FJ128GA010"  the same with a 24-bit target
//   "debugger 1.05 with PIC16F877A running its program"  the PIC16F877A target executes what
//                                     program memory holds; runs stop at breaks, steps take
//                                     one instruction
//   "debugger 1.05 with PIC18F4520 running its program"  the same with the PIC18 target
//   "debugger 1.05 without target"    nothing attached to the unit
//   "debugger 1.05 family mask 5"     PIC12/16 and 24-bit families only, PIC16F877A target
//   "bootloader only"                 only the debugger's bootloader answers
//   "silent unit"                     the unit answers nothing
//   "two debuggers"                   two units, each with a PIC16F877A target
const Scenario &scenario(std::string_view name);

// Empties the world and attaches the scenario's units; their device numbers in order.
std::vector<int> loadScenario(Ftd2xxSim &sim, const Scenario &scenario);
inline std::vector<int> loadScenario(Ftd2xxSim &sim, std::string_view name)
{
    return loadScenario(sim, scenario(name));
}
// Sets up one more unit as preset says; its device number.
int attachUnit(Ftd2xxSim &sim, const UnitPreset &preset);
// The unit loses power and comes back: it reboots at 19200 baud and the host's handle dies.
void powerCycle(Ftd2xxSim &sim, int device);

} // namespace qvx::sim
