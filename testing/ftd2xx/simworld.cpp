/*
 * Keeps the state behind a simulated D2XX library: devices in list order, the handles given out
 * for them, and a queue of statuses to answer per entry point. A device and its open handle point
 * at each other, and unplugging, removing or closing cuts that link so that neither side keeps a
 * stale pointer. Callers turn a raw handle into a SimHandle with use(). Nothing here takes the
 * mutex, so callers must hold it.
 */
#include "testing/ftd2xx/simworld.h"

#include <algorithm>

namespace qvx::sim {

SimWorld &SimWorld::instance()
{
    static SimWorld world;
    return world;
}

void SimWorld::reset()
{
    m_handles.clear();
    m_devices.clear();
    m_injected.clear();
    m_callLog.clear();
    serialPaths.clear();
    fixtures.clear();
    trace.clear();
    // A number kept from before the reset can name a different device afterwards.
    m_nextNumber = 0;
}

int SimWorld::addDevice(std::uint16_t vendorId, std::uint16_t productId,
                        std::string eepromDescription, std::string serialNumber,
                        std::string listDescription)
{
    auto device = std::make_unique<SimDevice>();
    device->number = m_nextNumber++;
    device->vendorId = vendorId;
    device->productId = productId;
    device->eepromDescription = std::move(eepromDescription);
    device->serialNumber = std::move(serialNumber);
    device->listDescription = std::move(listDescription);
    device->unit =
        std::make_unique<SimUnit>(clock, trace, "unit " + std::to_string(device->number));
    // A trigger that unplugs the unit takes its device off the bus the way a test would.
    device->unit->setPlugger([this, each = device.get()](bool plugIn) {
        if (plugIn)
            replug(*each);
        else
            unplug(*each);
    });
    // Only the unique_ptr moves here and when the vector grows, so the raw pointer in the plugger
    // keeps naming this device.
    m_devices.push_back(std::move(device));
    return m_devices.back()->number;
}

void SimWorld::removeDevice(int number)
{
    SimDevice *gone = device(number);
    if (!gone)
        return;
    // Must precede the erase, which frees the device. The handle itself stays in m_handles, so
    // use() answers an I/O error and close() still accepts it.
    orphanHandle(*gone);
    std::erase_if(m_devices, [gone](const auto &each) { return each.get() == gone; });
}

SimFixture *SimWorld::openFixture(void *handle)
{
    // Compares addresses only and never dereferences handle, so any pointer value may be passed.
    for (auto &[path, slot] : fixtures)
        if (slot.open && slot.fixture.get() == handle)
            return slot.fixture.get();
    return nullptr;
}

SimDevice *SimWorld::device(int number)
{
    for (const auto &each : m_devices)
        if (each->number == number)
            return each.get();
    return nullptr;
}

std::vector<SimDevice *> SimWorld::attached()
{
    // Indexes shift with plugging: of devices 0, 1 and 2 with 1 unplugged, index 1 is device 2.
    std::vector<SimDevice *> list;
    for (const auto &each : m_devices)
        if (each->plugged)
            list.push_back(each.get());
    return list;
}

void SimWorld::orphanHandle(SimDevice &device)
{
    if (device.handle)
        device.handle->device = nullptr;
    device.handle = nullptr;
}

void SimWorld::unplug(SimDevice &device)
{
    if (!device.plugged)
        return;
    device.plugged = false;
    orphanHandle(device);
    device.unit->unplug();
}

void SimWorld::replug(SimDevice &device)
{
    if (device.plugged)
        return;
    device.plugged = true;
    device.unit->replug();
}

SimHandle *SimWorld::open(SimDevice &device)
{
    auto handle = std::make_unique<SimHandle>();
    handle->device = &device;
    SimHandle *made = handle.get();
    // The map owns the handle, keyed by its own address, so close() and use() can look up a
    // foreign pointer without reading through it.
    m_handles.emplace(made, std::move(handle));
    device.handle = made;
    return made;
}

bool SimWorld::close(void *handle)
{
    const auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return false;
    // An orphaned handle has no device to update; a replugged device may already have a newer
    // handle, which must stay.
    if (SimDevice *device = found->second->device)
        device->handle = nullptr;
    m_handles.erase(found);
    return true;
}

SimStatus SimWorld::use(void *handle, SimHandle *&live)
{
    const auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return kInvalidHandle;
    // Own choice: a device that went away answers every call on its old handle with an I/O
    // error, as a failed transfer would.
    if (!found->second->device)
        return kIoError;
    live = found->second.get();
    return kOk;
}

std::optional<SimStatus> SimWorld::injected(const std::string &entry)
{
    const auto found = m_injected.find(entry);
    if (found == m_injected.end() || found->second.empty())
        return std::nullopt;
    // Statuses leave in the order they were injected. After inject(entry, kIoError, 2), two calls
    // get the error and the third gets nothing.
    const SimStatus status = found->second.front();
    found->second.erase(found->second.begin());
    return status;
}

void SimWorld::inject(const std::string &entry, SimStatus status, int times)
{
    std::vector<SimStatus> &queue = m_injected[entry];
    // A negative count adds nothing instead of turning into a huge size.
    queue.insert(queue.end(), static_cast<std::size_t>(std::max(times, 0)), status);
}

std::string SimWorld::callLog() const
{
    std::string text;
    for (const std::string &line : m_callLog) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace qvx::sim
