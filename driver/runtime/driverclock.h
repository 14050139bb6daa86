// The driver's clock: every wait, sleep and elapsed-time test of the driver goes through it.
// Its time comes from, in this order: a clock set from C++ (in-process tests); the clock
// library named by QVX_CLOCK, read once when the driver starts; the process clock (the real
// clock). A QVX_CLOCK library that cannot be loaded or lacks either function is not used.
#pragma once

#include <memory>

#include "platform/clock.h"

namespace qvx {

class LibraryClock;

class DriverClock {
public:
    // Reads QVX_CLOCK and loads the library it names.
    DriverClock();
    ~DriverClock();
    DriverClock(const DriverClock &) = delete;
    DriverClock &operator=(const DriverClock &) = delete;

    Clock &clock();
    // Makes clock the driver's clock (nullptr: back to the library or the real clock). The
    // caller keeps it alive while it is set.
    void set(Clock *clock) { m_set = clock; }
    // Whether a QVX_CLOCK library supplies the time.
    bool fromLibrary() const { return m_library != nullptr; }

private:
    Clock *m_set = nullptr;
    std::unique_ptr<LibraryClock> m_library;
};

// The running driver's clock.
Clock &driverClock();

} // namespace qvx
