// A host that loads a library, calls it and exits without unloading it must end cleanly: the
// library's clean-up then runs among the process's exit handlers.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"

namespace qvx {
namespace {

struct LoadedAtExit {
    const char *name;
    const char *library;
    const char *exportName; // nullptr: only loaded
};

const LoadedAtExit kLibraries[] = {
    {"UsbDriver", QVX_USB_DRIVER, "DBG_NAME"},
    {"SerialDriver", QVX_SERIAL_DRIVER, "DBG_NAME"},
    {"WatchLibrary", QVX_WATCH_LIBRARY, "QVXWATCH_LOAD_COFF"},
};

void PrintTo(const LoadedAtExit &row, std::ostream *out)
{
    *out << row.name;
}

class ExitWithoutUnloading : public ::testing::TestWithParam<LoadedAtExit> {};

TEST_P(ExitWithoutUnloading, EndsTheProcessCleanly)
{
    const test::ScopedEnv clock("QVX_CLOCK", nullptr);
    StartOptions options;
    options.captureOutput = true;
    const LoadedAtExit &row = GetParam();
    std::vector<std::string> arguments{row.library};
    if (row.exportName)
        arguments.emplace_back(row.exportName);
    Process probe = Process::start(QVX_EXIT_PROBE, arguments, options);
    ASSERT_TRUE(probe.started()) << probe.startError();
    EXPECT_EQ(probe.wait(), 0) << "128 + n: signal n";
    EXPECT_EQ(probe.output(), row.exportName ? std::string(row.exportName) + " called\n"
                                             : std::string("loaded\n"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ExitWithoutUnloading, ::testing::ValuesIn(kLibraries),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
