// The control interface of the units' command set.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "testing/ftd2xx/qvxsim.h"
#include "testing/ftd2xx/simworld.h"

// Gives tests a plain C interface to a simulated unit: each function takes a device number and C
// values, converts them to the simulator's types and runs a lambda on the unit's SimCommands
// through onCommands(). For an unknown device the lambda does not run, so setters change nothing
// and the functions with a result return 0. Memory and history kinds arrive as ints and are
// range-checked before they are cast to their enums. Buffers stay the caller's. The C linkage
// keeps the exported names unmangled, so they can be looked up by name.
#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

// Runs body on the command set of a device's unit, under the world's lock; nothing for an
// unknown device.
template <class Body>
void onCommands(int number, Body &&body)
{
    SimWorld &world = SimWorld::instance();
    // Held from the device lookup until body returns, so the device found and the work done on it
    // belong to one locked step.
    const std::lock_guard lock(world.mutex);
    if (SimDevice *device = world.device(number))
        body(device->unit->commands());
}

// A null pointer gives an empty string whatever count says. The explicit length keeps zero bytes
// inside the data.
std::string bytesOf(const std::uint8_t *bytes, std::uint32_t count)
{
    return bytes ? std::string(reinterpret_cast<const char *>(bytes), count) : std::string();
}

// Both ends are included. The test relies on Program being the lowest and UnitFlash the highest
// enumerator, so a new memory kind has to lie between them or move a bound.
bool knownMemory(int memory)
{
    return memory >= static_cast<int>(SimMemory::Program) &&
           memory <= static_cast<int>(SimMemory::UnitFlash);
}

} // namespace

QVXSIM_EXPORT void qvxsim_unit_set_supply_mv(int device, std::int32_t millivolts)
{
    // Dividing by 1000.0 keeps the fraction: 3300 becomes 3.3, where an integer division would
    // give 3.
    onCommands(device, [&](SimCommands &commands) { commands.setSupplyVolts(millivolts / 1000.0); });
}

QVXSIM_EXPORT void qvxsim_unit_set_family_mask(int device, std::uint8_t mask)
{
    onCommands(device, [&](SimCommands &commands) { commands.setFamilyMask(mask); });
}

QVXSIM_EXPORT void qvxsim_unit_set_packet_size(int device, int size)
{
    onCommands(device, [&](SimCommands &commands) { commands.setPacketSize(size); });
}

QVXSIM_EXPORT void qvxsim_unit_set_target_speed(int device, std::uint16_t count)
{
    onCommands(device, [&](SimCommands &commands) { commands.setTargetSpeed(count); });
}

QVXSIM_EXPORT void qvxsim_unit_set_target(int device, int running, std::uint32_t programCounter)
{
    onCommands(device,
               [&](SimCommands &commands) { commands.setTarget(running != 0, programCounter); });
}

// Returns 1 while the target runs and 0 otherwise. An unknown device also gives 0 and leaves
// *programCounter untouched, so a caller that must tell the two apart can preset it. Both values
// are read under one lock and so belong to the same moment.
QVXSIM_EXPORT int qvxsim_unit_target(int device, std::uint32_t *programCounter)
{
    int running = 0;
    onCommands(device, [&](SimCommands &commands) {
        running = commands.running() ? 1 : 0;
        if (programCounter)
            *programCounter = commands.programCounter();
    });
    return running;
}

QVXSIM_EXPORT void qvxsim_unit_inject_command_fault(int device, int fault, int times, int command)
{
    onCommands(device, [&](SimCommands &commands) {
        commands.injectFault(static_cast<CommandFault>(fault), times, command);
    });
}

// An unknown memory kind or device leaves the buffer as it was, so a test should fill it
// beforehand if it needs to notice that.
QVXSIM_EXPORT void qvxsim_unit_memory_read(int device, int memory, std::uint32_t address,
                                           std::uint8_t *buffer, std::uint32_t count)
{
    if (!knownMemory(memory))
        return;
    onCommands(device, [&](SimCommands &commands) {
        const std::string bytes = commands.read(static_cast<SimMemory>(memory), address, count);
        // The length copied is that of the string read() returned, not count itself. With a null
        // buffer the read still takes place and its bytes are dropped.
        if (buffer)
            std::memcpy(buffer, bytes.data(), bytes.size());
    });
}

QVXSIM_EXPORT void qvxsim_unit_memory_write(int device, int memory, std::uint32_t address,
                                            const std::uint8_t *bytes, std::uint32_t count)
{
    if (!bytes || !knownMemory(memory))
        return;
    onCommands(device, [&](SimCommands &commands) {
        // The view points straight at the caller's bytes and carries their length, so zero bytes
        // are written like others.
        commands.write(static_cast<SimMemory>(memory), address,
                       std::string_view(reinterpret_cast<const char *>(bytes), count));
    });
}

// Returns how many entries are held, not how many were copied. With 10 entries and a size of 4,
// the first 4 are copied and the result is 10. A null buffer therefore asks for the size, but a
// second call takes the lock anew and may find a longer history.
QVXSIM_EXPORT std::uint32_t qvxsim_unit_history(int device, int kind, std::uint8_t *buffer,
                                                std::uint32_t size)
{
    std::uint32_t held = 0;
    // Rejects the kind before the cast below, so history() is asked only for values between the
    // two enumerators.
    if (kind < static_cast<int>(SimHistory::Algorithms) ||
        kind > static_cast<int>(SimHistory::FlashAddressWidths))
        return held;
    onCommands(device, [&](SimCommands &commands) {
        const auto &history = commands.history(static_cast<SimHistory>(kind));
        held = static_cast<std::uint32_t>(history.size());
        if (buffer)
            std::copy_n(history.begin(), std::min(held, size), buffer);
    });
    return held;
}

QVXSIM_EXPORT void qvxsim_unit_set_word_target(int device, const qvxsim_word_target *shape)
{
    if (!shape)
        return;
    // Any width other than 12 becomes 14, so a bits value of 0 gives a 14-bit target. The values
    // are matched to WordTargetShape by position, so their order here must follow its fields.
    const WordTargetShape target{shape->bits == 12 ? 12 : 14, shape->programWords,
                                 shape->configWord, shape->deviceId, shape->protectMask,
                                 shape->bandGap != 0, shape->oscCal, shape->oscCalBackup};
    onCommands(device, [&](SimCommands &commands) { commands.setWordTarget(target); });
}

QVXSIM_EXPORT void qvxsim_unit_set_byte_target(int device, std::uint32_t programBytes,
                                               std::uint16_t deviceId)
{
    onCommands(device, [&](SimCommands &commands) {
        commands.setByteTarget(ByteTargetShape{programBytes, deviceId});
    });
}

QVXSIM_EXPORT void qvxsim_unit_set_wide_target(int device, std::uint32_t deviceId)
{
    onCommands(device, [&](SimCommands &commands) { commands.setWideTarget(deviceId); });
}

QVXSIM_EXPORT void qvxsim_unit_set_strict_flash(int device, int wordAddressed)
{
    onCommands(device,
               [&](SimCommands &commands) { commands.setStrictUnitFlash(wordAddressed != 0); });
}

QVXSIM_EXPORT void qvxsim_unit_stick_flash_byte(int device, std::uint32_t byteAddress,
                                                std::uint8_t value)
{
    onCommands(device,
               [&](SimCommands &commands) { commands.stickUnitFlashByte(byteAddress, value); });
}

// Builds the whole script before taking the lock. A null accesses pointer or a count of 0 passes
// on an empty script.
QVXSIM_EXPORT void qvxsim_unit_set_ram_accesses(int device, const qvxsim_ram_access *accesses,
                                                std::uint32_t count)
{
    std::vector<RamAccess> script;
    for (std::uint32_t i = 0; accesses && i < count; ++i)
        script.push_back({accesses[i].counter, accesses[i].address, accesses[i].write != 0,
                          accesses[i].value});
    onCommands(device, [&](SimCommands &commands) {
        // The lambda captures script by reference, so this moves the local vector itself. That is
        // fine because onCommands() runs its body at most once.
        commands.byteTarget().setRamAccesses(std::move(script));
    });
}

QVXSIM_EXPORT void qvxsim_unit_lose_row_writes(int device, int count)
{
    onCommands(device, [&](SimCommands &commands) { commands.byteTarget().loseRowWrites(count); });
}

QVXSIM_EXPORT void qvxsim_unit_set_clock_model(int device, std::uint16_t ramAddress,
                                               std::uint8_t crossing, double mhzPerStep)
{
    onCommands(device,
               [&](SimCommands &commands) { commands.setClockModel(ramAddress, crossing, mhzPerStep); });
}

// The image is first copied into a string by bytesOf(), so a null image still adds a program, one
// with no bytes, at fileAddress.
QVXSIM_EXPORT void qvxsim_unit_add_calibration_program(int device, std::uint32_t fileAddress,
                                                       const std::uint8_t *image, std::uint32_t count)
{
    onCommands(device, [&](SimCommands &commands) {
        commands.addCalibrationProgram(fileAddress, bytesOf(image, count));
    });
}
