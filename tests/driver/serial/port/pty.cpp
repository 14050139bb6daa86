#include "pty.h"

#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qvx::test {

namespace {

constexpr int kPollMs = 10;
// A write back that the slave does not take within this long is dropped.
constexpr int kEchoStallMs = 2000;

} // namespace

Pty::Pty()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_slavePath = name;
}

Pty::~Pty()
{
    m_stop = true;
    if (m_echo.joinable())
        m_echo.join();
    if (m_master >= 0)
        ::close(m_master);
}

void Pty::startEcho()
{
    m_echo = std::thread([this] { echo(); });
}

void Pty::echo()
{
    unsigned char buffer[512];
    while (!m_stop) {
        pollfd in{m_master, POLLIN, 0};
        if (::poll(&in, 1, kPollMs) != 1 || !(in.revents & POLLIN)) {
            // No slave open yet, or it closed: the master reports a hang-up until one opens.
            if (in.revents & POLLHUP)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        for (ssize_t done = 0; got > 0 && done < got && !m_stop;) {
            const ssize_t put = ::write(m_master, buffer + done, static_cast<size_t>(got - done));
            if (put > 0) {
                done += put;
                continue;
            }
            pollfd out{m_master, POLLOUT, 0};
            if (::poll(&out, 1, kEchoStallMs) != 1)
                break;
        }
    }
}

std::uint32_t Pty::slaveBaud() const
{
    // Termios requests on a master reach its slave.
    termios2 state{};
    if (::ioctl(m_master, TCGETS2, &state) != 0)
        return 0;
    return state.c_ospeed;
}

} // namespace qvx::test
