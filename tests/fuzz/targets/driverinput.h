// What the driver fuzz targets share: a running driver on a manual clock, started once per
// process, and a scripted transport fed with the input's bytes as the unit's, in timed chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/runtime/drivercontext.h"
#include "platform/clock.h"
#include "tests/driver/support/scriptedtransport.h"

namespace qvx::fuzz {

// The driver of this process with a fresh scripted transport (its clock's time goes on).
struct DriverUnderFuzz {
    DriverContext &driver;
    ManualClock &clock;
    test::ScriptedTransport &transport;
};
DriverUnderFuzz freshDriver();

// Feeds bytes to the transport as chunks "delay, count, bytes": each chunk arrives delay ms
// after the one before it; a count beyond the end takes what is left.
void scheduleChunks(test::ScriptedTransport &transport, ManualClock &clock, std::string_view bytes);

} // namespace qvx::fuzz
