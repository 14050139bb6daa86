// The world of the simulated D2XX library: the device table with one simulated unit per
// device, the handles the library gave out, the call log, the injected statuses, and the
// clock and trace every unit shares. One world per loaded library, so per process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/unit/simclock.h"
#include "testing/unit/simfixture.h"
#include "testing/unit/simtrace.h"
#include "testing/unit/simunit.h"

namespace qvx::sim {

// D2XX statuses the simulated library answers.
using SimStatus = std::uint32_t;
inline constexpr SimStatus kOk = 0;
inline constexpr SimStatus kInvalidHandle = 1;
inline constexpr SimStatus kDeviceNotFound = 2;
inline constexpr SimStatus kDeviceNotOpened = 3;
inline constexpr SimStatus kIoError = 4;
inline constexpr SimStatus kInvalidParameter = 6;
inline constexpr SimStatus kInvalidBaudRate = 7;

struct SimHandle;

struct SimDevice {
    int number = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string eepromDescription;
    std::string serialNumber;    // as listed
    std::string listDescription; // as listed
    bool heldOpen = false;
    bool plugged = true;
    std::uint32_t writeLimit = 0;
    std::unique_ptr<SimUnit> unit;
    SimHandle *handle = nullptr; // this process's open handle
};

struct SimHandle {
    SimDevice *device = nullptr; // null once the device is gone
};

class SimWorld {
public:
    static SimWorld &instance();

    // Every entry point and control call holds this for its whole run.
    std::mutex mutex;
    SimClock clock;
    SimTrace trace;

    void reset();

    int addDevice(std::uint16_t vendorId, std::uint16_t productId, std::string eepromDescription,
                  std::string serialNumber, std::string listDescription);
    void removeDevice(int number);
    SimDevice *device(int number);
    // The attached devices in list order: index i of the D2XX list is attached()[i].
    std::vector<SimDevice *> attached();
    void unplug(SimDevice &device);
    void replug(SimDevice &device);

    // A new handle for device; the device must not be open.
    SimHandle *open(SimDevice &device);
    // Frees a handle; false when it is not one of ours.
    bool close(void *handle);
    // The live handle, or the status that a call on it answers: invalid handle for one that
    // is not ours, an I/O error for one whose device is gone.
    SimStatus use(void *handle, SimHandle *&live);

    // An injected status for the next call of entry, consumed.
    std::optional<SimStatus> injected(const std::string &entry);
    void inject(const std::string &entry, SimStatus status, int times);

    // The device paths of the serial layer (slice 12), each naming a device of the table.
    std::map<std::string, int> serialPaths;
    // Slice 13: production-test fixtures at serial device paths of their own. An open
    // fixture's handle is the fixture itself.
    struct FixtureSlot {
        std::unique_ptr<SimFixture> fixture;
        bool open = false;
    };
    std::map<std::string, FixtureSlot> fixtures;
    // The open fixture a serial handle names, or none.
    SimFixture *openFixture(void *handle);

    void log(std::string line) { m_callLog.push_back(std::move(line)); }
    std::string callLog() const;
    void clearCallLog() { m_callLog.clear(); }

private:
    void orphanHandle(SimDevice &device);

    std::vector<std::unique_ptr<SimDevice>> m_devices;
    std::map<void *, std::unique_ptr<SimHandle>> m_handles;
    std::map<std::string, std::vector<SimStatus>> m_injected;
    std::vector<std::string> m_callLog;
    int m_nextNumber = 0;
};

// Stops every pty bridge (testing/ftd2xx/ptybridge.cpp); the caller must not hold the world's
// lock.
void stopPtyBridges();

} // namespace qvx::sim
