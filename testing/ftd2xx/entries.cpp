// The 26 D2XX entry points of the simulated library, over the simulated world's device table.
// Each call is logged as "name(arguments)", with " = status" when it is not 0; an injected
// status answers the call without doing anything. Calls on a handle do not show the handle.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "testing/ftd2xx/simworld.h"

#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

using Word = std::uint32_t;
using Handle = void *;

// The EEPROM program-data block as callers hand it in: two signature words, a version, the
// ids and four text buffers; the library writes no further field.
struct ProgramData {
    std::uint32_t signature1;
    std::uint32_t signature2;
    std::uint32_t version;
    std::uint16_t vendorId;
    std::uint16_t productId;
    char *manufacturer;   // 32 bytes
    char *manufacturerId; // 16 bytes
    char *description;    // 64 bytes
    char *serialNumber;   // 16 bytes
};

constexpr Word kListNumberOnly = 0x80000000;
constexpr Word kListByIndex = 0x40000000;
constexpr Word kBySerialNumber = 1;
constexpr Word kByDescription = 2;
constexpr Word kPurgeReceive = 1;
constexpr Word kModemCts = 0x10;
constexpr Word kModemDsr = 0x20;
// Own choice: the listing gives at most the text sizes of the EEPROM fields.
constexpr std::size_t kSerialNumberSize = 16;
constexpr std::size_t kDescriptionSize = 64;
// Own choice: the highest rate the interface chip takes.
constexpr Word kMaxBaud = 3000000;

// Copies text into a buffer of size bytes, cut to leave room for the zero byte.
void copyText(char *buffer, std::size_t size, const std::string &text)
{
    if (!buffer || size == 0)
        return;
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

std::string number(std::uint64_t value)
{
    return std::to_string(value);
}

// Runs one entry point: locks the world, answers an injected status, else runs body, and logs
// the call with its status.
template <class Body>
SimStatus call(const char *entry, const std::string &arguments, Body &&body)
{
    SimWorld &world = SimWorld::instance();
    const std::lock_guard lock(world.mutex);
    const std::optional<SimStatus> injected = world.injected(entry);
    const SimStatus status = injected ? *injected : body(world);
    std::string line = std::string(entry) + '(' + arguments + ')';
    if (status != kOk)
        line += " = " + number(status);
    world.log(std::move(line));
    return status;
}

// A call on an open handle: body gets the handle's device.
template <class Body>
SimStatus onDevice(const char *entry, Handle handle, const std::string &arguments, Body &&body)
{
    return call(entry, arguments, [&](SimWorld &world) -> SimStatus {
        SimHandle *live = nullptr;
        const SimStatus status = world.use(handle, live);
        return status == kOk ? body(world, *live->device) : status;
    });
}

SimStatus openDevice(SimWorld &world, SimDevice *device, Handle *handle)
{
    if (!handle)
        return kInvalidParameter;
    if (!device)
        return kDeviceNotFound;
    // Own choice: a device held open, by another program or by us, refuses a second open
    // with "device not opened".
    if (device->heldOpen || device->handle)
        return kDeviceNotOpened;
    *handle = world.open(*device);
    return kOk;
}

} // namespace

QVXSIM_EXPORT SimStatus FT_EE_Read(Handle handle, ProgramData *data)
{
    return onDevice("FT_EE_Read", handle, "", [&](SimWorld &, SimDevice &device) -> SimStatus {
        // Own choice: a block without the current layout's signature words is refused.
        if (!data || data->signature1 != 0x00000000 || data->signature2 != 0xFFFFFFFF)
            return kInvalidParameter;
        data->vendorId = device.vendorId;
        data->productId = device.productId;
        // Own choice: every device's EEPROM names the same manufacturer.
        copyText(data->manufacturer, 32, "QVX");
        copyText(data->manufacturerId, 16, "QV");
        copyText(data->description, 64, device.eepromDescription);
        copyText(data->serialNumber, 16, device.serialNumber);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_EE_Program(Handle handle, ProgramData *)
{
    // Own choice: programming is accepted and changes nothing.
    return onDevice("FT_EE_Program", handle, "", [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_SetDivisor(Handle handle, std::uint16_t divisor)
{
    return onDevice("FT_SetDivisor", handle, number(divisor),
                    [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_Open(int index, Handle *handle)
{
    return call("FT_Open", number(static_cast<std::uint32_t>(index)), [&](SimWorld &world) {
        const std::vector<SimDevice *> list = world.attached();
        SimDevice *device =
            index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index] : nullptr;
        return openDevice(world, device, handle);
    });
}

QVXSIM_EXPORT SimStatus FT_OpenEx(void *key, Word flags, Handle *handle)
{
    const std::string text = key ? static_cast<const char *>(key) : "";
    const char *form = flags == kBySerialNumber ? "serial" : flags == kByDescription ? "description" : "?";
    // Own choice: the keys are the listing's serial number and description.
    return call("FT_OpenEx", '"' + text + "\"," + form, [&](SimWorld &world) -> SimStatus {
        if (!key || (flags != kBySerialNumber && flags != kByDescription))
            return kInvalidParameter;
        for (SimDevice *device : world.attached()) {
            const std::string &listed =
                flags == kBySerialNumber ? device->serialNumber : device->listDescription;
            if (listed == text)
                return openDevice(world, device, handle);
        }
        return kDeviceNotFound;
    });
}

// Own choice: closing the handle of a device that went away succeeds and frees it.
QVXSIM_EXPORT SimStatus FT_Close(Handle handle)
{
    return call("FT_Close", "", [&](SimWorld &world) {
        return world.close(handle) ? kOk : kInvalidHandle;
    });
}

// Own choice: received bytes stay in the interface chip while no handle is open, and across a
// close and a new open; only an unplug or a purge drops them.
QVXSIM_EXPORT SimStatus FT_Read(Handle handle, void *buffer, Word count, Word *read)
{
    return onDevice("FT_Read", handle, number(count), [&](SimWorld &, SimDevice &device) {
        if (!buffer || !read)
            return kInvalidParameter;
        // Own choice: a read returns what has arrived at once instead of waiting for count.
        const std::string bytes = device.unit->hostRead(count);
        std::memcpy(buffer, bytes.data(), bytes.size());
        *read = static_cast<Word>(bytes.size());
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_Write(Handle handle, void *buffer, Word count, Word *written)
{
    const std::string bytes(static_cast<const char *>(buffer ? buffer : ""), buffer ? count : 0);
    return onDevice("FT_Write", handle, hexBytes(bytes), [&](SimWorld &, SimDevice &device) {
        if (!buffer || !written)
            return kInvalidParameter;
        const std::size_t taken =
            device.writeLimit ? std::min<std::size_t>(count, device.writeLimit) : count;
        device.unit->hostWrite(std::string_view(bytes).substr(0, taken));
        *written = static_cast<Word>(taken);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetBaudRate(Handle handle, Word baud)
{
    return onDevice("FT_SetBaudRate", handle, number(baud), [&](SimWorld &, SimDevice &device) {
        if (baud == 0 || baud > kMaxBaud)
            return kInvalidBaudRate;
        device.unit->setHostBaud(baud);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetDataCharacteristics(Handle handle, std::uint8_t wordLength,
                                                  std::uint8_t stopBits, std::uint8_t parity)
{
    // Own choice: every framing is taken; framing does not garble bytes here.
    return onDevice("FT_SetDataCharacteristics", handle,
                    number(wordLength) + ',' + number(stopBits) + ',' + number(parity),
                    [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_SetFlowControl(Handle handle, std::uint16_t mode, std::uint8_t xon,
                                          std::uint8_t xoff)
{
    return onDevice("FT_SetFlowControl", handle,
                    number(mode) + ',' + number(xon) + ',' + number(xoff),
                    [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_ResetDevice(Handle handle)
{
    return onDevice("FT_ResetDevice", handle, "", [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_SetDtr(Handle handle)
{
    return onDevice("FT_SetDtr", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->setDtr(true);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_ClrDtr(Handle handle)
{
    return onDevice("FT_ClrDtr", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->setDtr(false);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetRts(Handle handle)
{
    return onDevice("FT_SetRts", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->setRts(true);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_ClrRts(Handle handle)
{
    return onDevice("FT_ClrRts", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->setRts(false);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_GetModemStatus(Handle handle, Word *status)
{
    return onDevice("FT_GetModemStatus", handle, "", [&](SimWorld &, SimDevice &device) {
        if (!status)
            return kInvalidParameter;
        // Own choice: DSR is high while the unit has power.
        *status = (device.unit->cts() ? kModemCts : 0) | (device.unit->powered() ? kModemDsr : 0);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetChars(Handle handle, std::uint8_t, std::uint8_t, std::uint8_t,
                                    std::uint8_t)
{
    return onDevice("FT_SetChars", handle, "", [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_Purge(Handle handle, Word mask)
{
    return onDevice("FT_Purge", handle, number(mask), [&](SimWorld &, SimDevice &device) {
        // Bytes written went to the unit at once; only received ones can be purged.
        if (mask & kPurgeReceive)
            device.unit->purgeHostQueue();
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetTimeouts(Handle handle, Word readMs, Word writeMs)
{
    return onDevice("FT_SetTimeouts", handle, number(readMs) + ',' + number(writeMs),
                    [](SimWorld &, SimDevice &) { return kOk; });
}

QVXSIM_EXPORT SimStatus FT_GetQueueStatus(Handle handle, Word *queued)
{
    return onDevice("FT_GetQueueStatus", handle, "", [&](SimWorld &world, SimDevice &device) {
        if (!queued)
            return kInvalidParameter;
        *queued = static_cast<Word>(device.unit->hostQueued());
        // Nothing there: time moves on to what the unit does next, so waits cost no real time.
        if (*queued == 0)
            world.clock.idlePoll(*device.unit);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_ListDevices(void *first, void *second, Word flags)
{
    if (flags == kListNumberOnly) {
        return call("FT_ListDevices", "number", [&](SimWorld &world) {
            if (!first)
                return kInvalidParameter;
            *static_cast<Word *>(first) = static_cast<Word>(world.attached().size());
            return kOk;
        });
    }
    const auto index = reinterpret_cast<std::uintptr_t>(first);
    const Word form = flags & ~kListByIndex;
    const bool byIndex = (flags & kListByIndex) && (form == kBySerialNumber || form == kByDescription);
    const std::string arguments =
        number(index) + ',' + (form == kBySerialNumber ? "serial" : form == kByDescription ? "description" : "?");
    return call("FT_ListDevices", arguments, [&](SimWorld &world) {
        // Own choice: only the two by-index forms the driver uses are served.
        if (!byIndex || !second)
            return kInvalidParameter;
        const std::vector<SimDevice *> list = world.attached();
        if (index >= list.size())
            return kDeviceNotFound;
        const SimDevice &device = *list[index];
        if (form == kBySerialNumber)
            copyText(static_cast<char *>(second), kSerialNumberSize, device.serialNumber);
        else
            copyText(static_cast<char *>(second), kDescriptionSize, device.listDescription);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetBreakOff(Handle handle)
{
    return onDevice("FT_SetBreakOff", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->setBreak(false);
        return kOk;
    });
}

QVXSIM_EXPORT SimStatus FT_SetBreakOn(Handle handle)
{
    return onDevice("FT_SetBreakOn", handle, "", [](SimWorld &, SimDevice &device) {
        device.unit->setBreak(true);
        return kOk;
    });
}

#ifndef QVXSIM_WITHOUT_GETSTATUS
QVXSIM_EXPORT SimStatus FT_GetStatus(Handle handle, Word *received, Word *transmit, Word *events)
{
    return onDevice("FT_GetStatus", handle, "", [&](SimWorld &, SimDevice &device) {
        if (!received || !transmit || !events)
            return kInvalidParameter;
        *received = static_cast<Word>(device.unit->hostQueued());
        *transmit = 0;
        *events = 0;
        return kOk;
    });
}
#endif
