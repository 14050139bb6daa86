// What the device database says about a device, as the "Select Target Chip" dialog shows it:
// its compiler, whether its support is beta, and which programming and debugging tools take it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/devicerecord.h"

namespace qvx {

struct ChipFacts {
    std::string compiler;       // the compiler id's name
    bool betaSupport = false;   // the compiler's support is beta
    bool debuggerBeta = false;  // debugger support not released
    bool threeVolt = false;     // 3 V programming
    bool noDeviceId = false;    // cannot be detected automatically
    bool icdHeader = false;     // needs the special debug header
    bool programming = false;   // both programming tools take it
    bool debugging = false;     // both debugging tools take it
    friend bool operator==(const ChipFacts &, const ChipFacts &) = default;
};

// The programming tools support algorithm codes 1-12, 14-17, 20 and 24-40.
bool ProgrammingToolsSupport(std::uint8_t algorithmCode);

// The facts of a device record; every fact cleared when the device was not found.
ChipFacts ChipFactsOf(const std::optional<DeviceRecord> &record);

} // namespace qvx
