// The control interface of the simulated unit's MC firmware.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "testing/ftd2xx/qvxsimmc.h"
#include "testing/ftd2xx/simworld.h"

// Exposes the MC firmware model of a simulated unit as plain C functions, for setting it up,
// injecting faults and reading back what it saw. Nearly all calls go through onMc, which finds the
// device and runs a lambda under the world's lock. Results are copied into the caller's buffers,
// so no pointer into the model leaves this interface.
#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

// Runs body on the MC firmware of a device's unit, under the world's lock; fallback for an
// unknown device.
template <class Body, class Result = std::invoke_result_t<Body, SimMc &>>
Result onMc(int number, Body &&body, Result fallback = {})
{
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    SimDevice *device = world.device(number);
    return device ? body(device->unit->mc()) : fallback;
}

} // namespace

// All three settings change under one lock, so no other locked call sees a mix of old and new.
QVXSIM_EXPORT void qvxsim_unit_set_mc(int device, int on, int strictRts, uint16_t version)
{
    onMc(device, [&](SimMc &mc) {
        mc.setOn(on != 0);
        mc.setStrictRts(strictRts != 0);
        mc.setVersion(version);
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_mc_set_bootloader_after_flash(int device, int on)
{
    // This flag belongs to the unit, not to its MC model, so onMc does not fit and the lookup is
    // done here.
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    if (SimDevice *unit = world.device(device))
        unit->unit->setMcBootloaderAfterFlash(on != 0);
}

QVXSIM_EXPORT void qvxsim_unit_mc_set_garbled_answer(int device, int byte)
{
    onMc(device, [&](SimMc &mc) {
        // A negative byte switches the garbled answer off. Other values keep their low eight bits,
        // so 0x1FF becomes 0xFF and 0 is a real answer byte.
        mc.setGarbledSyncAnswer(byte < 0 ? std::nullopt
                                         : std::optional<std::uint8_t>(byte & 0xFF));
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_mc_set_random_faults(int device, uint32_t seed, double rate)
{
    onMc(device, [&](SimMc &mc) {
        mc.setRandomFaults(seed, rate);
        return 0;
    });
}

QVXSIM_EXPORT int qvxsim_unit_mc_random_faults_fired(int device)
{
    return onMc(device, [](SimMc &mc) { return mc.randomFaultsFired(); });
}

QVXSIM_EXPORT void qvxsim_unit_mc_lose(int device, int what, int skip)
{
    onMc(device, [&](SimMc &mc) {
        // 0 picks the acknowledgement; every other value picks the answer.
        if (what == 0)
            mc.loseAcknowledgement(skip);
        else
            mc.loseAnswer(skip);
        return 0;
    });
}

QVXSIM_EXPORT void qvxsim_unit_mc_read(int device, int memory, uint32_t address, int32_t *values,
                                       uint32_t count)
{
    // Checked before the cast to McMemory. On this early return values is left untouched.
    if (!values || memory < 0 || memory > 2)
        return;
    // Filled first, so -1 remains for cells without a value and for an unknown device.
    std::fill_n(values, count, -1);
    onMc(device, [&](SimMc &mc) {
        for (uint32_t i = 0; i < count; ++i)
            if (const auto value = mc.read(static_cast<McMemory>(memory), address + i))
                values[i] = *value;
        return 0;
    });
}

// Size counts 16-bit entries, not bytes. The return value is the full number of commands, which
// may exceed what was copied.
QVXSIM_EXPORT uint32_t qvxsim_unit_mc_commands(int device, uint16_t *buffer, uint32_t size)
{
    return onMc(device, [&](SimMc &mc) {
        const auto &commands = mc.commands();
        if (buffer)
            std::copy_n(commands.begin(), std::min<std::size_t>(size, commands.size()), buffer);
        return static_cast<uint32_t>(commands.size());
    });
}

QVXSIM_EXPORT uint32_t qvxsim_unit_mc_errors(int device, char *buffer, uint32_t size)
{
    // The lines are joined into an own string under the lock, so the copying below can run without
    // it.
    const std::string text = onMc(device, [&](SimMc &mc) {
        std::string lines;
        for (const std::string &error : mc.protocolErrors())
            lines += error + "\n";
        return lines;
    });
    if (buffer && size > 0) {
        // One place is kept for the zero byte: a text of 10 characters and a size of 4 give 3
        // characters plus the zero, and 10 is returned.
        const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
    }
    return static_cast<uint32_t>(text.size());
}
