// Reading the simulated unit's trace for the driver benchmarks.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::bench {

// The blank-separated words of line after marker; none when the line lacks it.
inline std::vector<std::string> tokensAfter(const std::string &line, std::string_view marker)
{
    std::vector<std::string> tokens;
    const auto at = line.find(marker);
    if (at == std::string::npos)
        return tokens;
    std::istringstream rest(line.substr(at + marker.size()));
    for (std::string token; rest >> token;)
        tokens.push_back(token);
    return tokens;
}

} // namespace qvx::bench
