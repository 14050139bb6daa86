/*
 * Gives each fuzz input a new scripted transport on a driver and clock that live as long as the
 * process.
 */
#include "tests/fuzz/targets/driverinput.h"

#include <memory>

#include "driver/runtime/comms.h"

namespace qvx::fuzz {

DriverUnderFuzz freshDriver()
{
    // Started once: a start per input would cost more than the input.
    static ManualClock clock;
    static DriverContext &driver = [] () -> DriverContext & {
        DriverContext &started = startDriver();
        started.clock.set(&clock);
        return started;
    }();
    auto transport = std::make_unique<test::ScriptedTransport>(clock);
    // Taken before the move: the driver then owns the transport, and this reference lasts until
    // the next call replaces it.
    test::ScriptedTransport &made = *transport;
    driver.comms.Transport = std::move(transport);
    ClearRxLog();
    return {driver, clock, made};
}

void scheduleChunks(test::ScriptedTransport &transport, ManualClock &clock, std::string_view bytes)
{
    Milliseconds at = clock.monotonic();
    while (bytes.size() >= 2) {
        at += Milliseconds(static_cast<std::uint8_t>(bytes[0]));
        // For 05 02 41 42 0A 09 43, "AB" arrives after 5 ms and "C" 10 ms later, its count 9 cut
        // to 1.
        const std::size_t count = std::min<std::size_t>(static_cast<std::uint8_t>(bytes[1]),
                                                        bytes.size() - 2);
        transport.arrive(at, ByteString(bytes.substr(2, count)));
        bytes.remove_prefix(2 + count);
    }
}

} // namespace qvx::fuzz
