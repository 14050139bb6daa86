// qvxwatch.dll through watchprobe on the demo's COD file: whole values of arrays, structures,
// enumerations and a pointer as a string, and call stacks through the callback and the image.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "testing/coff/demo.h"
#include "tests/watch/dll/watchdll.h"

namespace qvx::test {
namespace {

// Runs evaluate and stack commands against the demo's own RAM contents and compares the text of
// whole values and call stacks. Set-up writes the demo files and a RAM image into the scratch
// directory; run then puts the image option, the library and the COD load in front of the commands
// of a test and drops the load's output line. A test's expected list therefore matches its
// commands one to one.
class WatchValuesAndStacks : public WatchDll {
protected:
    void SetUp() override
    {
        WatchDll::SetUp();
        demo::writeDemoFiles(scratch.path());
        const auto ram = demo::demoRam();
        ASSERT_TRUE(writeFileBytes(path("ram.bin"), std::string(ram.begin(), ram.end())));
    }
    std::vector<std::string> run(std::vector<std::string> commands)
    {
        // The inherited probe puts the library path first, which leaves no place for the RAM
        // option that has to precede it; hence a separate way to start the process.
        commands.insert(commands.begin(),
                        {"--ram", path("ram.bin"), kLibrary, "load-cod", "2",
                         path(demo::kCodName)});
        StartOptions options;
        options.captureOutput = true;
        Process process = Process::start(kProbe, commands, options);
        EXPECT_TRUE(process.started()) << process.startError();
        EXPECT_EQ(process.wait(), 0);
        std::vector<std::string> out = lines(process.output());
        EXPECT_FALSE(out.empty());
        // Erasing from an empty vector is undefined behaviour, and the EXPECT above reports the
        // failure without stopping.
        if (!out.empty())
            out.erase(out.begin()); // the load
        return out;
    }
};

TEST_F(WatchValuesAndStacks, WholeValuesThroughEvaluate2)
{
    // The third value after the command holds the flags. With 0x100, g_flags is printed with a
    // line end after each member and one after the closing parenthesis. g_word shows two views of
    // the same bytes: 43981 is 0xABCD, stored low byte first as 205 and 171.
    const std::vector<std::string> out = run({
        "evaluate", "0", "0", "0", "256", "g_text",
        "evaluate", "0", "0", "0", "256", "g_grid",
        "evaluate", "0", "0", "0", "256", "g_flags",
        "evaluate", "0", "0", "0x100", "256", "g_flags",
        "evaluate", "0", "0", "0", "256", "g_colour",
        "evaluate", "0", "0", "0", "256", "&g_text[0],s",
        "evaluate", "0", "0", "0", "256", "g_word",
    });
    const std::vector<std::string> expected = {
        "0x0001 \"(\\\"hi\\\")\"",
        "0x0001 \"((10,11,12),(20,21,22))\"",
        "0x0001 \"(ready: 1, mode: 5, count: 7)\"",
        "0x0001 \"(ready: 1, \\r\\nmode: 5, \\r\\ncount: 7)\\r\\n\"",
        "0x0001 \"GREEN (5)\"",
        "0x0001 \"\\\"hi\\\"\"",
        "0x0001 \"(w: 43981, b: (205,171))\"",
    };
    EXPECT_EQ(out, expected);
}

TEST_F(WatchValuesAndStacks, CallStacksThroughTheCallbackAndTheImage)
{
    // The callback and the image must give the same stack. In the last command the buffer of 12
    // holds "@MUL88()", the line end and "f", eleven characters, plus the terminator; result 5
    // reports the cut.
    const std::vector<std::string> out = run({
        "stack", "0x15", "0x36", "256",
        "stack-image", "0x15", "0x36", "256",
        "stack", "0x02", "-", "256",
        "stack", "0x05", "-", "256",
        "stack", "0x15", "0x36", "12",
    });
    const std::vector<std::string> expected = {
        "0x0001 \"@MUL88()\\r\\nf(3,4)\\r\\nmain(1)\\r\\n\"",
        "0x0001 \"@MUL88()\\r\\nf(3,4)\\r\\nmain(1)\\r\\n\"",
        "0x0001 \"Code outside all functions\\r\\n\"",
        "0x0001 \"isr() Interrupt\\r\\n\"",
        "0x0005 \"@MUL88()\\r\\nf\"",
    };
    EXPECT_EQ(out, expected);
}

} // namespace
} // namespace qvx::test
