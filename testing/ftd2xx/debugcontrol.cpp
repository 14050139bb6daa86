// The control interface of the units' debug executive and run model.
#include <mutex>
#include <vector>

#include "testing/ftd2xx/qvxsim.h"
#include "testing/ftd2xx/simworld.h"

// Lets a test harness load and steer the debug slice of one simulated unit through plain C
// functions. Each call turns its raw pointers and counts into owned strings or vectors, then
// passes a lambda to onDebug, which finds the device and runs it while the world is locked. An
// unknown device number is silently ignored by the setters, and the getters then return the zero
// they started with.
#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

// Runs body on the debug slice of a device's unit, under the world's lock; nothing for an
// unknown device.
template <class Body>
void onDebug(int number, Body &&body)
{
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    if (SimDevice *device = world.device(number))
        body(device->unit->commands().debug());
}

// A null pointer gives an empty string whatever count says. The explicit length keeps zero bytes
// inside binary images.
std::string bytesOf(const std::uint8_t *bytes, std::uint32_t count)
{
    return bytes ? std::string(reinterpret_cast<const char *>(bytes), count) : std::string();
}

} // namespace

QVXSIM_EXPORT void qvxsim_unit_set_executive(int device, std::uint32_t wordAddress,
                                             const std::uint8_t *image, std::uint32_t count)
{
    onDebug(device, [&](SimDebug &debug) { debug.setExecutive(wordAddress, bytesOf(image, count)); });
}

QVXSIM_EXPORT void qvxsim_unit_set_reset_counter(int device, std::uint32_t counter)
{
    onDebug(device, [&](SimDebug &debug) { debug.setResetCounter(counter); });
}

QVXSIM_EXPORT void qvxsim_unit_set_ram_map(int device, const std::uint8_t *entries,
                                           std::uint32_t count)
{
    onDebug(device, [&](SimDebug &debug) { debug.setRamMap(bytesOf(entries, count)); });
}

QVXSIM_EXPORT int qvxsim_unit_ram_reads(int device, std::uint32_t realAddress)
{
    int reads = 0;
    onDebug(device, [&](SimDebug &debug) { reads = debug.ramReads(realAddress); });
    return reads;
}

QVXSIM_EXPORT void qvxsim_unit_set_run_path(int device, const std::uint32_t *path,
                                            std::uint32_t count, std::int64_t msPerStep)
{
    std::vector<std::uint32_t> steps;
    // With a null path, steps stays empty and is still handed on, so count is not looked at.
    if (path)
        steps.assign(path, path + count);
    onDebug(device, [&](SimDebug &debug) { debug.setRunPath(steps, msPerStep); });
}

QVXSIM_EXPORT void qvxsim_unit_set_free_run_address(int device, std::uint32_t address)
{
    onDebug(device, [&](SimDebug &debug) { debug.setFreeRunAddress(address); });
}

QVXSIM_EXPORT void qvxsim_unit_set_stream_script(int device, const qvxsim_stream_event *events,
                                                 std::uint32_t count)
{
    std::vector<StreamEvent> script;
    // The null test sits in the loop condition, so null events give an empty script, which is
    // still set.
    for (std::uint32_t i = 0; events && i < count; ++i) {
        const qvxsim_stream_event &event = events[i];
        // Own choice: an event of an unknown key or action is left out.
        if (event.key < 0 || event.key > 1 || event.action < 0 || event.action > 3)
            continue;
        script.push_back({static_cast<StreamKey>(event.key), event.at,
                          static_cast<StreamAction>(event.action), event.value});
    }
    // Moving the script out is fine because onDebug runs the body at most once.
    onDebug(device, [&](SimDebug &debug) { debug.setStreamScript(std::move(script)); });
}

// Returns 1 when the part is known, even if the device number is not. A null or unknown part
// clears the execution set before and returns 0.
QVXSIM_EXPORT int qvxsim_unit_set_execution(int device, const char *part, std::uint16_t wRegister,
                                            std::uint32_t instructionsPerMs)
{
    CoreShape shape;
    const bool known = part && coreShapeOf(part, shape);
    onDebug(device, [&](SimDebug &debug) {
        // An instructionsPerMs of 0 selects the default rate rather than a stopped core.
        if (known)
            debug.setExecution(shape, wRegister,
                               instructionsPerMs ? instructionsPerMs : kDefaultInstructionsPerMs);
        else
            debug.clearExecution();
    });
    return known ? 1 : 0;
}

QVXSIM_EXPORT std::uint64_t qvxsim_unit_instructions(int device)
{
    std::uint64_t count = 0;
    onDebug(device, [&](SimDebug &debug) {
        // Without a core there is nothing to count, so the result stays 0.
        if (const SimCore *core = debug.core())
            count = core->instructions();
    });
    return count;
}
