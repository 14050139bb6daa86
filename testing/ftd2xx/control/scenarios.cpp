/*
 * Turns named presets into a series of simulator calls. Loading a scenario resets the simulator,
 * then attaches its units in list order: greeting and firmware by mode, next the link and the
 * settings common to all modes, then the target and, if wanted, the core that executes its
 * program. Parts are matched by exact name against short fixed lists, and an unknown one throws
 * after its device has already been added.
 */
#include "testing/ftd2xx/control/scenarios.h"

#include <stdexcept>

#include "testing/devdb/standarddb.h"

namespace qvx::sim {

namespace {

// The PIC18F4520's programming information in the standard database: the executive's byte
// address and the RAM address of W.
constexpr std::uint32_t kExecutive4520 = 0x7DC0;
constexpr std::uint16_t kW4520 = 0x05F4;

// A target that executes its program, with what the driver's debug download and runs expect
// of the part: its executive in place, the executive's address answered as a free run, W
// where the executive leaves it.
void attachExecution(Ftd2xxSim &sim, int device, const std::string &part)
{
    if (part == "PIC16F877A") {
        const devdb::InfoData info = devdb::info877aData();
        // execLength counts two-byte words, so a length of 256 keeps the first 512 bytes of the
        // image.
        sim.setExecutive(device, info.execAddress, info.execImage.substr(0, 2 * info.execLength));
        sim.setFreeRunAddress(device, info.execAddress);
        sim.setRamMap(device, devdb::ramMapBytes(info));
        sim.setExecution(device, part, info.wRegister);
        return;
    }
    if (part == "PIC18F4520") {
        sim.setFreeRunAddress(device, kExecutive4520);
        sim.setExecution(device, part, kW4520);
        return;
    }
    // An empty part ends here too, as does PIC24FJ128GA010, which has a shape in attachTarget but
    // no core.
    throw std::invalid_argument("no executing core for " + part);
}

// The simulated shapes of the standard database's parts a scenario may attach.
void attachTarget(Ftd2xxSim &sim, int device, const std::string &part)
{
    // No target is a valid preset, so the unit is left as it is instead of throwing.
    if (part.empty())
        return;
    if (part == "PIC16F877A") {
        // The values follow the field order of WordTarget: bits, program words, configuration
        // address, device id, protection mask, band gap, then the two calibration fields.
        // Reordering that struct would silently change their meaning.
        sim.setWordTarget(device, WordTarget{14, 8192, 0x2007, 0x0E20, 0x2000, false, 0, 0});
        return;
    }
    if (part == "PIC18F4520") {
        // The size is in bytes here, unlike the 8192 words above.
        sim.setByteTarget(device, 32768, 0x1080);
        return;
    }
    if (part == "PIC24FJ128GA010") {
        sim.setWideTarget(device, 0x0418);
        return;
    }
    throw std::invalid_argument("no simulated shape for " + part);
}

// Everything else keeps the defaults of UnitPreset, which is why the scenarios built from it are
// debuggers with firmware 1.05.
UnitPreset withTarget(std::string part, bool executes = false)
{
    UnitPreset preset;
    preset.targetPart = std::move(part);
    preset.executes = executes;
    return preset;
}

std::vector<Scenario> makeScenarios()
{
    UnitPreset mask5 = withTarget("PIC16F877A");
    // Binary 101: the default 0x07 without bit 1, the PIC18 family.
    mask5.familyMask = 0x05;
    UnitPreset bootloader;
    bootloader.mode = UnitMode::BootloaderOnly;
    UnitPreset silent;
    silent.mode = UnitMode::Silent;
    UnitPreset second = withTarget("PIC16F877A");
    // The default serial number is already used by the first unit, so this one needs its own to be
    // told apart.
    second.device = icdV40("QV40A002");
    return {
        {"debugger 1.05 with PIC16F877A", {withTarget("PIC16F877A")}},
        {"debugger 1.05 with PIC18F4520", {withTarget("PIC18F4520")}},
        {"debugger 1.05 with PIC24FJ128GA010", {withTarget("PIC24FJ128GA010")}},
        {"debugger 1.05 with PIC16F877A running its program", {withTarget("PIC16F877A", true)}},
        {"debugger 1.05 with PIC18F4520 running its program", {withTarget("PIC18F4520", true)}},
        {"debugger 1.05 without target", {UnitPreset{}}},
        {"debugger 1.05 family mask 5", {mask5}},
        {"bootloader only", {bootloader}},
        {"silent unit", {silent}},
        {"two debuggers", {withTarget("PIC16F877A"), second}},
    };
}

} // namespace

const Scenario &scenario(std::string_view name)
{
    // Built once, on the first lookup, and kept until the program ends, so the returned references
    // stay valid.
    static const std::vector<Scenario> scenarios = makeScenarios();
    for (const Scenario &candidate : scenarios)
        if (candidate.name == name)
            return candidate;
    throw std::invalid_argument("no scenario " + std::string(name));
}

int attachUnit(Ftd2xxSim &sim, const UnitPreset &preset)
{
    // The number returned here addresses the unit in all later calls.
    const int device = sim.addDevice(preset.device);
    switch (preset.mode) {
    case UnitMode::Debugger:
        sim.setGreeting(device, GreetingKind::Packet, preset.major, preset.minor);
        sim.setFirmware(device, 0x90, preset.major, preset.minor);
        break;
    case UnitMode::Programmer:
        sim.setGreeting(device, GreetingKind::TavroBootloader, preset.major, preset.minor);
        sim.setBootloader(device, preset.revision);
        sim.setFirmware(device, 0xA1, preset.major, preset.minor);
        break;
    case UnitMode::BootloaderOnly:
        sim.setGreeting(device, GreetingKind::IcdBootloader, preset.major, preset.minor);
        // The false is acksStart: the start command goes unacknowledged, and no firmware is set
        // for this mode.
        sim.setBootloader(device, preset.revision, false);
        break;
    case UnitMode::NeedsReloading:
        // The preset's version is not passed, so major and minor have no effect in this mode.
        sim.setGreeting(device, GreetingKind::NeedsReloading);
        break;
    case UnitMode::Silent:
        sim.setGreeting(device, GreetingKind::Nothing);
        break;
    }
    sim.setLink(device, preset.mode != UnitMode::Silent);
    sim.setFamilyMask(device, preset.familyMask);
    sim.setPacketSize(device, preset.packetSize);
    sim.setSupplyMillivolts(device, preset.supplyMillivolts);
    // The revision is also stored as the first byte of the unit's EEPROM. The count constructor
    // keeps a revision of 0 as one byte, where a C string would be empty.
    sim.setMemory(device, Memory::UnitEeprom, 0,
                  std::string(1, static_cast<char>(preset.revision)));
    attachTarget(sim, device, preset.targetPart);
    // Runs after the shape is set, and only for parts that both helpers know.
    if (preset.executes)
        attachExecution(sim, device, preset.targetPart);
    return device;
}

std::vector<int> loadScenario(Ftd2xxSim &sim, const Scenario &scenario)
{
    // Device numbers from an earlier load must not be used after this.
    sim.reset();
    std::vector<int> devices;
    for (const UnitPreset &preset : scenario.units)
        devices.push_back(attachUnit(sim, preset));
    return devices;
}

// Both calls take the same device number, so the caller can go on using it afterwards.
void powerCycle(Ftd2xxSim &sim, int device)
{
    sim.unplug(device);
    sim.replug(device);
}

} // namespace qvx::sim
