// TPortTracker: which COM ports this driver library holds open, ports 0 to 99; higher numbers
// are never tracked. One per loaded library, kept in its driver context.
#pragma once

#include <bitset>
#include <cstdint>

namespace qvx {

class TPortTracker {
public:
    static constexpr std::int32_t kPorts = 100;

    bool IsInUse(std::int32_t port) const { return tracked(port) && m_inUse[port]; }
    void SetInUse(std::int32_t port) { set(port, true); }
    void SetFree(std::int32_t port) { set(port, false); }

private:
    static bool tracked(std::int32_t port) { return port >= 0 && port < kPorts; }
    void set(std::int32_t port, bool inUse)
    {
        if (tracked(port))
            m_inUse[static_cast<std::size_t>(port)] = inUse;
    }

    std::bitset<kPorts> m_inUse;
};

// The running driver's tracker.
TPortTracker &PortTracker();

// Whether COM port number port is there for this library: held open by it, or a device that
// opens (and is closed again at once). A port another process holds counts as absent.
bool PortExists(std::int32_t port);

} // namespace qvx
