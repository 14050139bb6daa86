// Slice 12: the serial layer's entry points over the simulated world's units. Each call is
// logged as "name(arguments)", with " = errno" when it fails; calls on a handle do not show it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "testing/ftd2xx/qvxsim.h"
#include "testing/ftd2xx/qvxsimfixture.h"
#include "testing/ftd2xx/simworld.h"

// Exports the C functions of the serial layer and carries them out on simulated units and
// production fixtures. The two attach functions bind a path to a device number or a new fixture.
// Opening such a path yields a handle, which is the address of the opened object as an integer.
// Reads, writes and line changes look that handle up again on every call and then act on whichever
// end it names. All state lives in the one SimWorld, reached under its mutex, and the qvx_serial_
// functions report failure as an errno value.
#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

using Handle = std::int64_t;

// Holds the world's mutex from before the body until the line is logged, so the log has the calls
// in the order they took effect. The body's result is both logged and returned: a rate of 0 on a
// live handle gives "qvx_serial_set_baud(0) = 22" where EINVAL is 22.
template <class Body>
int call(const char *entry, const std::string &arguments, Body &&body)
{
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    const int error = body(world);
    std::string line = std::string(entry) + '(' + arguments + ')';
    if (error != 0)
        line += " = " + std::to_string(error);
    world.log(std::move(line));
    return error;
}

// The far end of a serial handle: a unit's host side, or a production-test fixture (slice 13),
// which has no modem lines: they stay as set and CTS reads low.
struct PortEnd {
    // Exactly one of unit and fixture must be set. Most methods test only unit and otherwise
    // dereference fixture.
    SimUnit *unit = nullptr;
    SimFixture *fixture = nullptr;
    std::uint32_t writeLimit = 0;

    std::size_t hostQueued() const { return unit ? unit->hostQueued() : fixture->hostQueued(); }
    std::string hostRead(std::size_t max) const
    {
        return unit ? unit->hostRead(max) : fixture->hostRead(max);
    }
    void hostWrite(std::string_view bytes) const
    {
        unit ? unit->hostWrite(bytes) : fixture->hostWrite(bytes);
    }
    void setHostBaud(std::uint32_t baud) const
    {
        unit ? unit->setHostBaud(baud) : fixture->setHostBaud(baud);
    }
    void setDtr(bool high) const
    {
        // On a fixture the change is dropped, yet the entry point still returns 0.
        if (unit)
            unit->setDtr(high);
    }
    void setRts(bool high) const
    {
        if (unit)
            unit->setRts(high);
    }
    bool cts() const { return unit && unit->cts(); }
    void purgeHostQueue() const
    {
        unit ? unit->purgeHostQueue() : fixture->purgeHostQueue();
    }
    const Timed &timed() const
    {
        // The cast gives both arms the common type const Timed, so the result refers to the unit
        // or fixture itself.
        return unit ? static_cast<const Timed &>(*unit) : *fixture;
    }
};

// Runs body only once the handle is resolved, so a bad handle gives EBADF even when other
// arguments are invalid too. The PortEnd is built afresh for each call and must not be kept beyond
// it.
template <class Body>
int onDevice(const char *entry, Handle handle, const std::string &arguments, Body &&body)
{
    return call(entry, arguments, [&](SimWorld &world) -> int {
        // A fixture's handle is the address of a SimFixture, not of a SimHandle, so it has to be
        // recognised before world.use is asked.
        if (SimFixture *fixture = world.openFixture(reinterpret_cast<void *>(handle))) {
            PortEnd end{nullptr, fixture, 0};
            return body(world, end);
        }
        SimHandle *live = nullptr;
        // Own choice: a handle whose device was unplugged fails as a pulled-out adapter does.
        const SimStatus status = world.use(reinterpret_cast<void *>(handle), live);
        if (status != kOk)
            return status == kIoError ? EIO : EBADF;
        // The write limit is copied from the device at each call, so a changed limit applies from
        // the next write, even on an open handle.
        PortEnd end{live->device->unit.get(), nullptr, live->device->writeLimit};
        return body(world, end);
    });
}

} // namespace

// Slice 13: a production-test fixture at path, on the board of device's unit.
QVXSIM_EXPORT void qvxsim_fixture_attach(const char *path, int device)
{
    if (!path)
        return;
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    // Keeps the device number, not a pointer, and looks it up whenever the signals are asked for;
    // once the number is unknown, the fixture sees an empty string.
    auto fixture = std::make_unique<SimFixture>([&world, device] {
        SimDevice *unit = world.device(device);
        return unit ? unit->unit->commands().drivenSignals() : std::string();
    });
    // Attaching again at the same path replaces the earlier fixture, and the new one starts
    // closed.
    world.fixtures[path] = SimWorld::FixtureSlot{std::move(fixture), false};
}

QVXSIM_EXPORT void qvxsim_serial_attach(const char *path, int device)
{
    if (!path)
        return;
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    // The number is not checked here; an unknown one shows up as ENOENT when the path is opened.
    world.serialPaths[path] = device;
}

QVXSIM_EXPORT int qvx_serial_open(const char *path, Handle *handle)
{
    // A std::string must not be built from null, so a null path is logged as an empty name and
    // then refused with EINVAL.
    const std::string name = path ? path : "";
    return call("qvx_serial_open", name, [&](SimWorld &world) -> int {
        if (!path || !handle)
            return EINVAL;
        // Fixtures are searched first, so a path attached both ways opens the fixture.
        if (const auto fixture = world.fixtures.find(name); fixture != world.fixtures.end()) {
            if (fixture->second.open)
                return EBUSY;
            fixture->second.open = true;
            *handle = reinterpret_cast<Handle>(fixture->second.fixture.get());
            return 0;
        }
        const auto found = world.serialPaths.find(name);
        SimDevice *device = found == world.serialPaths.end() ? nullptr
                                                             : world.device(found->second);
        // Tested before the busy check: a device that is both unplugged and held open gives
        // ENOENT, not EBUSY.
        if (!device || !device->plugged)
            return ENOENT;
        if (device->heldOpen || device->handle)
            return EBUSY;
        *handle = reinterpret_cast<Handle>(world.open(*device));
        return 0;
    });
}

QVXSIM_EXPORT int qvx_serial_close(Handle handle)
{
    return call("qvx_serial_close", "", [&](SimWorld &world) {
        for (auto &[path, slot] : world.fixtures) {
            // The open flag is tested as well, so a second close of a fixture's handle finds no
            // match here.
            if (slot.open && slot.fixture.get() == reinterpret_cast<void *>(handle)) {
                slot.open = false;
                return 0;
            }
        }
        // Closing does not pass through onDevice, so its EIO answer for an unplugged device does
        // not arise here.
        return world.close(reinterpret_cast<void *>(handle)) ? 0 : EBADF;
    });
}

QVXSIM_EXPORT int qvx_serial_read(Handle handle, std::uint8_t *buffer, std::uint32_t size,
                                  std::uint32_t *count)
{
    return onDevice("qvx_serial_read", handle, std::to_string(size),
                    [&](SimWorld &world, const PortEnd &device) -> int {
                        if (!count || (!buffer && size != 0))
                            return EINVAL;
                        // The copy below has no bound of its own; it relies on hostRead returning
                        // at most size bytes.
                        const std::string bytes = device.hostRead(size);
                        std::memcpy(buffer, bytes.data(), bytes.size());
                        *count = static_cast<std::uint32_t>(bytes.size());
                        // Nothing there: time moves on to what the unit does next.
                        if (bytes.empty())
                            world.clock.idlePoll(device.timed());
                        return 0;
                    });
}

// Asking costs no time: only a read that finds nothing moves the clock on.
QVXSIM_EXPORT int qvx_serial_waiting(Handle handle, std::uint32_t *count)
{
    return onDevice("qvx_serial_waiting", handle, "",
                    [&](SimWorld &, const PortEnd &device) -> int {
                        if (!count)
                            return EINVAL;
                        *count = static_cast<std::uint32_t>(device.hostQueued());
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_write(Handle handle, const std::uint8_t *bytes, std::uint32_t count,
                                   std::uint32_t *written)
{
    return onDevice("qvx_serial_write", handle, std::to_string(count),
                    [&](SimWorld &, const PortEnd &device) -> int {
                        if (!written || (!bytes && count != 0))
                            return EINVAL;
                        // A short write still returns 0, so the caller must look at written: with
                        // a limit of 64, a write of 100 bytes takes 64 and leaves 36 to send
                        // again. The log shows the 100 asked for.
                        const std::size_t taken =
                            device.writeLimit ? std::min<std::size_t>(count, device.writeLimit)
                                              : count;
                        device.hostWrite(
                            std::string_view(reinterpret_cast<const char *>(bytes), taken));
                        *written = static_cast<std::uint32_t>(taken);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_set_baud(Handle handle, std::uint32_t baud)
{
    return onDevice("qvx_serial_set_baud", handle, std::to_string(baud),
                    [&](SimWorld &, const PortEnd &device) -> int {
                        if (baud == 0)
                            return EINVAL;
                        device.setHostBaud(baud);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_set_dtr(Handle handle, int high)
{
    return onDevice("qvx_serial_set_dtr", handle, std::to_string(high),
                    [&](SimWorld &, const PortEnd &device) {
                        // Any non-zero value counts as high, while the log keeps the number as
                        // passed.
                        device.setDtr(high != 0);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_set_rts(Handle handle, int high)
{
    return onDevice("qvx_serial_set_rts", handle, std::to_string(high),
                    [&](SimWorld &, const PortEnd &device) {
                        device.setRts(high != 0);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_get_cts(Handle handle, int *high)
{
    return onDevice("qvx_serial_get_cts", handle, "", [&](SimWorld &, const PortEnd &device) {
        if (!high)
            return EINVAL;
        *high = device.cts() ? 1 : 0;
        return 0;
    });
}

QVXSIM_EXPORT int qvx_serial_purge_input(Handle handle)
{
    return onDevice("qvx_serial_purge_input", handle, "", [](SimWorld &, const PortEnd &device) {
        device.purgeHostQueue();
        return 0;
    });
}

// Bytes written went to the unit at once: nothing waits to be purged.
QVXSIM_EXPORT int qvx_serial_purge_output(Handle handle)
{
    return onDevice("qvx_serial_purge_output", handle, "",
                    [](SimWorld &, const PortEnd &) { return 0; });
}
