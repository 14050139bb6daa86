// A pseudo-terminal for the serial tests: the test keeps the master, the driver opens the
// slave through a COM entry. The master can echo what the slave writes, on its own thread.
// Every wait has a time-out, so a fault cannot hang the test.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace qvx::test {

class Pty {
public:
    // std::runtime_error when the system gives no pseudo-terminal.
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    const std::string &slavePath() const { return m_slavePath; }
    // Sends every byte the slave writes back to it until the object goes.
    void startEcho();
    // The slave's baud rate as the kernel holds it (read through the master).
    std::uint32_t slaveBaud() const;

private:
    void echo();

    int m_master = -1;
    std::string m_slavePath;
    std::atomic<bool> m_stop{false};
    std::thread m_echo;
};

} // namespace qvx::test
