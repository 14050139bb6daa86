// The simulated world's trace: every byte that crosses a line and every line change, with its
// virtual time and the unit it happened at, as one text line each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testing/unit/simclock.h"

namespace qvx::sim {

struct TraceEntry {
    SimTime at;
    std::string unit; // "unit 0"
    std::string what; // "host>unit 04 01 10 11", "DTR low", "reboot at 19200 baud"
};

class SimTrace {
public:
    void add(SimTime at, std::string_view unit, std::string what);
    const std::vector<TraceEntry> &entries() const { return m_entries; }
    // One line per entry: "    120 ms unit 0: DTR low".
    std::string text() const;
    void clear() { m_entries.clear(); }

private:
    std::vector<TraceEntry> m_entries;
};

// Upper-case hex pairs separated by blanks: "04 03 90".
std::string hexBytes(std::string_view bytes);

} // namespace qvx::sim
