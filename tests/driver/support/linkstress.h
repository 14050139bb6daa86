// A firmware developer's day on a bad cable: command exchanges of every kind (writes and
// read-backs of target program memory, EEPROM, RAM and stack, the unit's EEPROM,
// identification, baud changes; or writes through a unit's MC firmware) against the simulated
// unit while it injects random faults, the D2XX library fails calls and the unit is unplugged.
// Every call that reports success is checked against the unit's own memories: success with
// wrong or missing data is what must never happen.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::sim {
class Ftd2xxSim;
}

namespace qvx::test {

enum class StressProtocol { Packets, Mc };

struct StressConfig {
    std::uint32_t seed = 1;
    double rate = 0.01;              // chance that a transmission (or a call) meets a fault
    std::uint32_t linkFaults = ~0u;  // bit n: the unit's link fault n
    bool hostFaults = true;          // failed FT_Write, FT_Read and FT_GetQueueStatus calls
    bool unplug = true;              // unplug and replug now and then
    StressProtocol protocol = StressProtocol::Packets;
    int exchanges = 200;             // driver calls to make
    std::int64_t callLimitMs = 300000; // virtual time one call may take before it counts as hung
};

struct StressCounts {
    long exchanges = 0;
    long faults = 0;  // faults fired: the unit's, the library's and unplugs
    long failed = 0;  // calls that raised
    long wrong = 0;   // calls that reported success with wrong or missing data
    long hangs = 0;   // calls over the virtual limit, or a run over its wall limit
    long crashes = 0; // runs that died
    std::vector<std::string> wrongCalls; // what the first few wrong calls were

    StressCounts &operator+=(const StressCounts &other);
};

// One run in this process on sim's world (reset first): a fresh unit, a transport opened on
// it, the driver started and stopped around the run.
StressCounts runLinkStress(sim::Ftd2xxSim &sim, const StressConfig &config);

// The same run in a child process, so that a crash or a hang is counted rather than fatal;
// a run that outlasts wallLimit is killed and counts as hung.
StressCounts runLinkStressIsolated(sim::Ftd2xxSim &sim, const StressConfig &config,
                                   std::chrono::seconds wallLimit);

} // namespace qvx::test
