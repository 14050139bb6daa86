// What the commands' tests read off the unit's trace and off a failed call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "driver/runtime/bytestring.h"

namespace qvx::test {

// A packet as the unit's trace shows it: "41 : 28", "10".
std::string packetPairs(std::uint8_t code, const ByteString &payload = {});
// The message of the EICDException that call raises, empty when none.
std::string messageOf(const std::function<void()> &call);

} // namespace qvx::test
