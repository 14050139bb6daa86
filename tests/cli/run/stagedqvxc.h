// Runs the staged qvxc as scripts run it: in a folder, its standard output and standard error
// caught in one file, the exit code read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvx::test {

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and standard error
};

RunResult runStagedQvxc(const std::vector<std::string> &arguments,
                        const std::filesystem::path &folder,
                        const std::filesystem::path &outputFile);

} // namespace qvx::test
