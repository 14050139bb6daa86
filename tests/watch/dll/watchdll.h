// qvxwatch.dll driven by watchprobe from the build tree: the fixture of the library's scenario
// tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx::test {

inline const std::string kLibrary = std::string(QVX_STAGE_DIR) + "/dll/qvxwatch.dll";
inline const std::string kProbe = std::string(QVX_BUILD_DIR) + "/testing/bin/watchprobe";

inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class WatchDll : public ScratchTest {
protected:
    // Runs the probe on the library with these commands; its output lines.
    std::vector<std::string> probe(std::vector<std::string> commands, int exitCode = 0)
    {
        commands.insert(commands.begin(), kLibrary);
        StartOptions options;
        options.captureOutput = true;
        Process process = Process::start(kProbe, commands, options);
        EXPECT_TRUE(process.started()) << process.startError();
        EXPECT_EQ(process.wait(), exitCode);
        return lines(process.output());
    }
    std::string path(const std::string &name) const { return (scratch / name).string(); }
};

} // namespace qvx::test
