// Slice 12's pseudo-terminal bridge: a unit of the table behind a pty master, run on a thread
// of its own in real time, so the driver's own termios layer reaches it through the slave. The
// world's clock follows the real clock while a bridge runs; bytes cross in each direction at
// most as fast as the slave's baud rate allows (10 bit times a byte), and the unit's host rate
// is the slave's rate, so a rate mismatch garbles as on a cable. A pty has no modem lines:
// each open of the slave that is still open when the bridge looks is taken as the reset a DTR
// pulse would be; opens are seen through inotify, so a close and a quick reopen count too.
#include <algorithm>
#include <asm/termbits.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "testing/ftd2xx/qvxsim.h"
#include "testing/ftd2xx/simworld.h"

#define QVXSIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qvx::sim;

namespace {

using RealClock = std::chrono::steady_clock;

constexpr auto kStep = std::chrono::milliseconds(1);

class Bridge {
public:
    Bridge(int device, int master, int opens) : m_device(device), m_master(master), m_opens(opens)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Bridge()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_opens);
        ::close(m_master);
    }
    Bridge(const Bridge &) = delete;
    Bridge &operator=(const Bridge &) = delete;

private:
    void run();
    // One step with the world locked; elapsedUs of real time since the last one.
    void step(SimWorld &world, std::int64_t elapsedUs);
    std::uint32_t slaveBaud() const;
    bool slaveOpen() const;
    // Whether the slave was opened since the last look.
    bool opened();

    int m_device;
    int m_master;
    int m_opens; // inotify on the slave's device node
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Bits the line may still carry in each direction, carried over between steps.
    std::int64_t m_toUnitBits = 0;
    std::int64_t m_toHostBits = 0;
    std::int64_t m_realUs = 0; // real time not yet handed to the world's clock
};

std::uint32_t Bridge::slaveBaud() const
{
    // Termios requests on a master reach its slave.
    termios2 state{};
    return ::ioctl(m_master, TCGETS2, &state) == 0 ? state.c_ospeed : 0;
}

bool Bridge::slaveOpen() const
{
    pollfd poll{m_master, POLLIN, 0};
    return ::poll(&poll, 1, 0) >= 0 && (poll.revents & POLLHUP) == 0;
}

bool Bridge::opened()
{
    bool seen = false;
    alignas(inotify_event) char events[1024];
    for (;;) {
        const ssize_t got = ::read(m_opens, events, sizeof events);
        if (got <= 0)
            return seen;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            seen = seen || (event->mask & IN_OPEN) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void Bridge::run()
{
    auto last = RealClock::now();
    while (!m_stop) {
        std::this_thread::sleep_for(kStep);
        const auto now = RealClock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
        last = now;
        SimWorld &world = SimWorld::instance();
        const std::lock_guard lock(world.mutex);
        step(world, elapsed.count());
    }
}

void Bridge::step(SimWorld &world, std::int64_t elapsedUs)
{
    SimDevice *device = world.device(m_device);
    if (!device)
        return;
    SimUnit &unit = *device->unit;
    m_realUs += elapsedUs;
    world.clock.sleep(m_realUs / 1000);
    m_realUs %= 1000;

    // An open that is closed again by now (a probe whether the port exists) resets nothing.
    // Opens first: an open between the two looks then waits for the next step.
    const bool wasOpened = opened();
    const bool open = slaveOpen();
    if (wasOpened && open) {
        // The reset of an open: DTR low for a pulse, then high.
        unit.setDtr(false);
        world.clock.sleep(kResetPulseMs);
        unit.setDtr(true);
    }
    if (!open)
        return;

    const std::uint32_t baud = slaveBaud();
    if (baud != 0 && baud != unit.hostBaud())
        unit.setHostBaud(baud);
    // A line idle for a while does not save up: at most 64 bytes of backlog.
    const std::int64_t maxBits = 640;
    const std::int64_t earned = static_cast<std::int64_t>(unit.hostBaud()) * elapsedUs / 1000000;
    m_toUnitBits = std::min(m_toUnitBits + earned, maxBits);
    m_toHostBits = std::min(m_toHostBits + earned, maxBits);

    char buffer[64];
    if (const std::size_t room = static_cast<std::size_t>(m_toUnitBits / 10); room > 0) {
        const ssize_t got = ::read(m_master, buffer, std::min(room, sizeof buffer));
        if (got > 0) {
            unit.hostWrite(std::string_view(buffer, static_cast<std::size_t>(got)));
            m_toUnitBits -= got * 10;
        }
    }
    if (const std::size_t room = static_cast<std::size_t>(m_toHostBits / 10); room > 0) {
        const std::string bytes = unit.hostRead(std::min(room, sizeof buffer));
        const ssize_t put = bytes.empty() ? 0 : ::write(m_master, bytes.data(), bytes.size());
        // Own choice: what the slave cannot take now is lost, as on an overrun line.
        if (put > 0)
            m_toHostBits -= put * 10;
    }
}

std::mutex g_bridgesMutex;

std::map<int, std::unique_ptr<Bridge>> &bridges()
{
    static std::map<int, std::unique_ptr<Bridge>> running;
    return running;
}

} // namespace

QVXSIM_EXPORT int qvxsim_pty_bridge_start(int device, char *slavePath, std::uint32_t size)
{
    if (!slavePath || size == 0)
        return EINVAL;
    slavePath[0] = '\0';
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0)
        return errno;
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0 || std::strlen(name) >= size) {
        ::close(master);
        return EIO;
    }
    // A master reports a hang-up only once its slave has been opened and closed: do that, so
    // the driver's first open is seen as one.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return EIO;
    }
    ::close(slave);
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (opens < 0 || ::inotify_add_watch(opens, name, IN_OPEN) < 0) {
        if (opens >= 0)
            ::close(opens);
        ::close(master);
        return EIO;
    }
    std::strcpy(slavePath, name);
    const std::lock_guard lock(g_bridgesMutex);
    bridges()[device] = std::make_unique<Bridge>(device, master, opens);
    return 0;
}

QVXSIM_EXPORT void qvxsim_pty_bridge_stop(int device)
{
    std::unique_ptr<Bridge> stopped;
    {
        const std::lock_guard lock(g_bridgesMutex);
        const auto found = bridges().find(device);
        if (found == bridges().end())
            return;
        stopped = std::move(found->second);
        bridges().erase(found);
    }
}

namespace qvx::sim {

void stopPtyBridges()
{
    std::map<int, std::unique_ptr<Bridge>> stopped;
    const std::lock_guard lock(g_bridgesMutex);
    stopped.swap(bridges());
}

} // namespace qvx::sim
