// A host that loads a library, calls it and exits without unloading it must end cleanly: the
// library's clean-up then runs among the process's exit handlers.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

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

// The simulated D2XX library's world is gone by the time the driver's unload function runs at
// exit, as a real D2XX library's statics are: the driver must not call into it then.
TEST(ExitWhileConnected, EndsTheProcessCleanly)
{
    const test::ScratchDir work;
    const std::string settings = (work / "zdw.ini").string();
    test::writeFile(settings, "[ZOR-EDI]\nPORT=QVX ICD-V40\nBAUD_RATE=250000\n");
    const test::ScopedEnv d2xx("QVX_FTD2XX", QVX_FTD2XX_SIM);
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    StartOptions options;
    options.captureOutput = true;
    Process probe = Process::start(
        QVX_EXIT_PROBE,
        {QVX_USB_DRIVER, "DBG_ESTABLISH_COMMUNICATION1", QVX_FTD2XX_SIM, settings}, options);
    ASSERT_TRUE(probe.started()) << probe.startError();
    EXPECT_EQ(probe.wait(), 0) << "128 + n: signal n";
    EXPECT_EQ(probe.output(), "DBG_ESTABLISH_COMMUNICATION1 called\n");
}

} // namespace
} // namespace qvx
