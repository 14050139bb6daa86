// The simulated D2XX library as a test drives it: loads the library file by path (the same
// file the driver loads, so both see one world) and calls its control interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dynlib.h"

namespace qvx::sim {

// One attached device as the table holds it.
struct DeviceSpec {
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::string eepromDescription;
    std::string serialNumber;    // as listed
    std::string listDescription; // as listed
};

// The units and a foreign device, as a test's table holds them.
DeviceSpec icdV40(std::string serialNumber = "QV40A001");
DeviceSpec icdV(std::string serialNumber = "QV00B001");
DeviceSpec tavro(std::string serialNumber = "QVT0C001");
DeviceSpec foreignFtdi(std::string serialNumber = "FT9XK2L1");

enum class GreetingKind : int { Packet = 0, Nothing = 1, Garbage = 2 };

class Ftd2xxSim {
public:
    // std::runtime_error when the library does not load or lacks its control interface.
    explicit Ftd2xxSim(const std::string &path);

    const std::string &path() const { return m_library.path(); }

    void reset();
    int addDevice(const DeviceSpec &device);
    void removeDevice(int device);
    void setHeldOpen(int device, bool held);
    void unplug(int device);
    void replug(int device);
    void setWriteLimit(int device, std::uint32_t bytesPerCall);
    // The next times calls of entry answer status.
    void injectStatus(const std::string &entry, std::uint32_t status, int times = 1);

    void unitSend(int device, std::string_view bytes);
    std::string unitReceived(int device);
    void clearUnitReceived(int device);
    void setUnitBaud(int device, std::uint32_t baud);
    std::uint32_t unitBaud(int device);
    std::uint32_t hostBaud(int device);
    void setGreeting(int device, GreetingKind kind, std::uint8_t major = 1,
                     std::uint8_t minor = 5);
    void setBootDelay(int device, std::int64_t ms);
    void setUnitCts(int device, bool high);
    bool unitDtr(int device);
    bool unitRts(int device);
    int unitBoots(int device);

    std::vector<std::string> callLog();
    // The log without the calls of one entry point (the probes, say).
    std::vector<std::string> callLogExcept(std::string_view entry);
    void clearCallLog();
    std::string trace();
    void clearTrace();

    std::int64_t now();
    void advance(std::int64_t ms);

private:
    template <class Function>
    Function bound(const char *name) const;

    DynamicLibrary m_library;
};

} // namespace qvx::sim
