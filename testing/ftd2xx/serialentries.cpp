// Slice 12: the serial layer's entry points over the simulated world's units. Each call is
// logged as "name(arguments)", with " = errno" when it fails; calls on a handle do not show it.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "testing/ftd2xx/qvxsim.h"
#include "testing/ftd2xx/simworld.h"

#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

using Handle = std::int64_t;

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

template <class Body>
int onDevice(const char *entry, Handle handle, const std::string &arguments, Body &&body)
{
    return call(entry, arguments, [&](SimWorld &world) -> int {
        SimHandle *live = nullptr;
        // Own choice: a handle whose device was unplugged fails as a pulled-out adapter does.
        const SimStatus status = world.use(reinterpret_cast<void *>(handle), live);
        if (status != kOk)
            return status == kIoError ? EIO : EBADF;
        return body(world, *live->device);
    });
}

} // namespace

QVXSIM_EXPORT void qvxsim_serial_attach(const char *path, int device)
{
    if (!path)
        return;
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    world.serialPaths[path] = device;
}

QVXSIM_EXPORT int qvx_serial_open(const char *path, Handle *handle)
{
    const std::string name = path ? path : "";
    return call("qvx_serial_open", name, [&](SimWorld &world) -> int {
        if (!path || !handle)
            return EINVAL;
        const auto found = world.serialPaths.find(name);
        SimDevice *device = found == world.serialPaths.end() ? nullptr
                                                             : world.device(found->second);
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
        return world.close(reinterpret_cast<void *>(handle)) ? 0 : EBADF;
    });
}

QVXSIM_EXPORT int qvx_serial_read(Handle handle, std::uint8_t *buffer, std::uint32_t size,
                                  std::uint32_t *count)
{
    return onDevice("qvx_serial_read", handle, std::to_string(size),
                    [&](SimWorld &world, SimDevice &device) -> int {
                        if (!count || (!buffer && size != 0))
                            return EINVAL;
                        const std::string bytes = device.unit->hostRead(size);
                        std::memcpy(buffer, bytes.data(), bytes.size());
                        *count = static_cast<std::uint32_t>(bytes.size());
                        // Nothing there: time moves on to what the unit does next.
                        if (bytes.empty())
                            world.clock.idlePoll(*device.unit);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_write(Handle handle, const std::uint8_t *bytes, std::uint32_t count,
                                   std::uint32_t *written)
{
    return onDevice("qvx_serial_write", handle, std::to_string(count),
                    [&](SimWorld &, SimDevice &device) -> int {
                        if (!written || (!bytes && count != 0))
                            return EINVAL;
                        const std::size_t taken =
                            device.writeLimit ? std::min<std::size_t>(count, device.writeLimit)
                                              : count;
                        device.unit->hostWrite(
                            std::string_view(reinterpret_cast<const char *>(bytes), taken));
                        *written = static_cast<std::uint32_t>(taken);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_set_baud(Handle handle, std::uint32_t baud)
{
    return onDevice("qvx_serial_set_baud", handle, std::to_string(baud),
                    [&](SimWorld &, SimDevice &device) -> int {
                        if (baud == 0)
                            return EINVAL;
                        device.unit->setHostBaud(baud);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_set_dtr(Handle handle, int high)
{
    return onDevice("qvx_serial_set_dtr", handle, std::to_string(high),
                    [&](SimWorld &, SimDevice &device) {
                        device.unit->setDtr(high != 0);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_set_rts(Handle handle, int high)
{
    return onDevice("qvx_serial_set_rts", handle, std::to_string(high),
                    [&](SimWorld &, SimDevice &device) {
                        device.unit->setRts(high != 0);
                        return 0;
                    });
}

QVXSIM_EXPORT int qvx_serial_get_cts(Handle handle, int *high)
{
    return onDevice("qvx_serial_get_cts", handle, "", [&](SimWorld &, SimDevice &device) {
        if (!high)
            return EINVAL;
        *high = device.unit->cts() ? 1 : 0;
        return 0;
    });
}

QVXSIM_EXPORT int qvx_serial_purge_input(Handle handle)
{
    return onDevice("qvx_serial_purge_input", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->purgeHostQueue();
        return 0;
    });
}

// Bytes written went to the unit at once: nothing waits to be purged.
QVXSIM_EXPORT int qvx_serial_purge_output(Handle handle)
{
    return onDevice("qvx_serial_purge_output", handle, "",
                    [](SimWorld &, SimDevice &) { return 0; });
}
