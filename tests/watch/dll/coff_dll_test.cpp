// QVXWATCH_LOAD_COFF and the COFF forms of the exports through qvxwatch.dll: demo.cof with its
// RAM image, then gputils' old-format file in the same process, then the loads that fail.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "testing/coff/demo.h"
#include "testing/coff/peerlistings.h"
#include "tests/support/buildpaths.h"
#include "tests/watch/dll/watchdll.h"

namespace qvx::test {
namespace {

// Drives the DLL through one run of the probe program and checks what it prints. A single command
// list loads four files in turn, so each query is answered from the state the latest load left
// behind. The probe prints one line per command, which ties the order of the commands to the order
// of the checks: a command added or moved needs the same change below.
TEST_F(WatchDll, LoadsCoffFilesOfTheMakerAndOfGputils)
{
    demo::writeDemoFiles(scratch.path());
    const auto demoRam = demo::demoRam();
    const std::string ramFile = path("ram.bin");
    ASSERT_TRUE(writeFileBytes(ramFile, std::string(demoRam.begin(), demoRam.end())));
    const std::string gputils = std::string(QVX_BUILD_DIR) + "/testing/coff/gputils/blink";

    std::map<unsigned, unsigned> lastLine; // gpvo: address -> the last line listed for it
    // An address may be listed for several lines; each assignment overwrites the one before, so
    // the last listed line stays.
    for (const auto &section : gpvoListing(gputils + ".cof").sections)
        for (const auto &[line, address] : section.lines)
            lastLine[address] = line;
    // With an empty map the loops over it would check nothing and still pass.
    ASSERT_FALSE(lastLine.empty());

    // The first three find-line commands ask for the same place by source line, by list line and
    // by address, hence three equal lines in expected.
    std::vector<std::string> commands = {
        "load-coff", path(demo::kCofName), "filename", "0", "filename", "1",
        "filename", "2", "find-line", "1", "0", "37", "0", "0", "find-line", "2", "0", "0",
        std::to_string(demo::listLineOfAddress()[0x1D]), "0", "find-line", "3", "0", "0", "0",
        "0x1D", "find-function", "0x20", "function-addr", "main", "evaluate", "0", "37", "0",
        "64", "a+b", "evaluate", "0", "0", "0", "64", "LIMIT", "stack", "0x11", "0x36", "256",
        "stack", "0x5", "-", "256", "load-coff", gputils + ".cof", "filename", "0", "stack",
        "0", "-", "64", "symbols", "0", "0", "7", "256"};
    for (const auto &[address, line] : lastLine)
        commands.insert(commands.end(),
                        {"find-line", "3", "0", "0", "0", std::to_string(address)});
    commands.insert(commands.end(), {"find-line", "2", "0", "0", "1", "0", "load-coff",
                                     gputils + "-new.cof", "filename", "0", "load-coff",
                                     path("missing.cof"), "find-line", "3", "0", "0", "0", "0"});
    commands.insert(commands.begin(), {"--ram", ramFile});

    // Goes in behind "--ram" and its file, so the library is the third argument and the commands
    // follow it.
    commands.insert(commands.begin() + 2, kLibrary);
    StartOptions options;
    options.captureOutput = true;
    Process process = Process::start(kProbe, commands, options);
    ASSERT_TRUE(process.started()) << process.startError();
    // The probe ends with 0 even though its last two loads fail; their codes are part of the
    // printed text.
    EXPECT_EQ(process.wait(), 0);
    const std::vector<std::string> out = lines(process.output());

    const std::string list37 = std::to_string(demo::listLineOfAddress()[0x1D]);
    std::vector<std::string> expected = {
        "0x0001",
        "0x0001 \"main.c\"",
        "0x0001 \"util.c\"",
        "0x0004 \"\"",
        "0x0001 file=0 line=37 list=" + list37 + " address=0x001D exact=1",
        "0x0001 file=0 line=37 list=" + list37 + " address=0x001D exact=1",
        "0x0001 file=0 line=37 list=" + list37 + " address=0x001D exact=1",
        "0x0001 end=0x00000024 \"f\" \"\"",
        "0x0001 address=0x0025",
        "0x0001 \"7\"",
        "0x0001 \"10\"",
        "0x0001 \"@MUL88()\\r\\nf(3,4)\\r\\nmain(1)\\r\\n\"",
        "0x0001 \"isr() Interrupt\\r\\n\"",
        "0x0001",
    };
    // Besides expected there are three lines for the gputils file, one for each listed address and
    // five for the closing commands. It must be an ASSERT, since the code below indexes out
    // without further checks.
    ASSERT_GE(out.size(), expected.size() + 3 + lastLine.size() + 5);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    // Stands on the first line not yet checked. That one is read as it is; the later checks step
    // forward first, so at rests on the last line read.
    std::size_t at = expected.size();
    EXPECT_TRUE(out[at].starts_with("0x0001 \"") && out[at].ends_with("blink.asm\""))
        << out[at];
    EXPECT_EQ(out[++at], "0x0006 -"); // no maker's extension: buffer untouched
    EXPECT_EQ(out[++at], "0x0001 \"\""); // no garbage symbols
    // The map runs in address order here as it did when the commands were built, so each output
    // line meets its own address.
    for (const auto &[address, line] : lastLine) {
        ++at;
        EXPECT_TRUE(out[at].starts_with("0x0001 file=0 line=" + std::to_string(line) + " "))
            << out[at] << " at " << address;
    }
    // Only the result code is compared; the values printed after it are left open.
    EXPECT_EQ(out[++at].substr(0, 6), "0x0004");
    EXPECT_EQ(out[++at], "0x9000");
    EXPECT_EQ(out[++at].substr(0, 6), "0x0000");
    EXPECT_EQ(out[++at], "0x0200");
    // After the failed load of the missing file, the address query no longer gets an answer from
    // the files loaded earlier.
    EXPECT_EQ(out[++at].substr(0, 6), "0x0000");
}

} // namespace
} // namespace qvx::test
