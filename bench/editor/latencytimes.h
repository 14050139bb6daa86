// Per-operation latencies of an editor benchmark, reported as mean, 99th percentile and count.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace qvx::bench {

// Collects one duration per timed call and turns the whole set into benchmark counters. Calls to
// time() append to the shared sample list, and report() reads that list once the run is over;
// samples are not cleared, so a second report() covers the earlier ones too.
class Times {
public:
    template <class Action>
    void time(Action &&action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        m_us.push_back(std::chrono::duration<double, std::micro>(
                           std::chrono::steady_clock::now() - start)
                           .count());
    }
    void report(benchmark::State &state, const std::string &name)
    {
        if (m_us.empty())
            return;
        double sum = 0;
        for (const double us : m_us)
            sum += us;
        std::sort(m_us.begin(), m_us.end());
        state.counters[name + "_mean_us"] = sum / double(m_us.size());
        // The integer index stays below the size: 200 samples give 198, the second largest, and
        // with 100 or fewer it is the largest.
        state.counters[name + "_p99_us"] = m_us[m_us.size() * 99 / 100];
        state.counters[name + "_count"] = double(m_us.size());
    }

private:
    std::vector<double> m_us;
};

} // namespace qvx::bench
