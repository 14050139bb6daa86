#pragma once

#include <map>
#include <numeric>

namespace qvx::sim {

// How many faults of each kind the simulator really applied (not merely armed), so a test can
// tell an injected fault from one that never met its trigger.
class FaultCounts {
public:
    void add(int kind) { ++m_counts[kind]; }
    int count(int kind) const
    {
        const auto found = m_counts.find(kind);
        return found == m_counts.end() ? 0 : found->second;
    }
    int total() const
    {
        return std::accumulate(m_counts.begin(), m_counts.end(), 0,
                               [](int sum, const auto &entry) { return sum + entry.second; });
    }
    void clear() { m_counts.clear(); }

private:
    std::map<int, int> m_counts;
};

} // namespace qvx::sim
