// EVALUATE2 and EVALUATE of qvxwatch.dll, driven by watchprobe over demo.cod and a RAM image
// file: the table of watch texts with their output, and the image bytes afterwards.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "platform/process.h"
#include "testing/coff/demo.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// Turns a table of watch texts into one long watchprobe command line, runs it over a RAM image
// file, and compares the printed lines and the saved image with what the table expects. The rows
// are evaluated in order in one process over one image, so a row sees what earlier rows wrote, and
// the byte checks at the end look at the combined result. The same table serves the two ways of
// reaching RAM, through a callback and as an image passed in, which differ in the expected text of
// a single row.
const std::string kLibrary = std::string(QVX_STAGE_DIR) + "/dll/qvxwatch.dll";
const std::string kProbe = std::string(QVX_BUILD_DIR) + "/testing/bin/watchprobe";

struct Row {
    std::string text;
    std::string output; // the probe's line for it
};

// An evaluation error arrives as output text with the same result code, 0x0001, as a value; the
// rows tell the two apart by the quoted text alone.
std::string errorLine(const std::string &line)
{
    return "0x0001 \"" + line + "\"";
}

// The image has 256 bytes, 0x00 to 0xFF, so 0x100 is the first address past it. The text has a
// name because expectTable looks for this row by it.
const std::string kBeyondImage = "*(int8 *)0x100";
const std::string kReadError = errorLine("ERROR : Error reading RAM from the Target Device.");

// Order matters, since assignments stay in the image for the rows after them. 300 is 0x12C and one
// byte keeps 0x2C, which is 44. SQR(2+1) gives 5 because its body x*x has no parentheses and
// becomes 2+1*2+1.
const std::vector<Row> kRows = {
    {"g_s8", "0x0001 \"-1\""},
    {"g_s8,H", "0x0001 \"0xFFFFFFFF\""},
    {"g_s8,B", "0x0001 \"11111111\""},
    {"g_u8 = 300", "0x0001 \"44\""},
    {"3 = g_u8", errorLine("ERROR #61 : LVALUE required")},
    {"1/0", errorLine("ERROR #65 : Divide by zero")},
    {"g_text[3]", errorLine("ERROR #45 : Subscript out of range")},
    {"g_float,.2", "0x0001 \"2.50\""},
    {"g_flags.mode = 2", "0x0001 \"2\""},
    {"*g_ptr", "0x0001 \"44\""},
    {"SQR(2+1)", "0x0001 \"5\""},
    {"A", errorLine("ERROR #11 : Define expansion is too large")},
    {"1 ? (g_u16 = 1) : (g_s16 = 2)", "0x0001 \"1\""},
    {kBeyondImage, errorLine("ERROR : The address 0x100 is not within the valid range")},
};

class WatchEvaluate : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        demo::writeDemoFiles(scratch.path());
        std::vector<std::uint8_t> ram(256, 0);
        const auto demoRam = demo::demoRam();
        std::copy(demoRam.begin(), demoRam.end(), ram.begin());
        ram[0x22] = 0xFF;                                    // g_s8
        // The four bytes fill 0x2F to 0x32 and stop just short of the bit-field byte checked at
        // 0x33.
        const std::uint8_t twoAndAHalf[] = {0x80, 0x20, 0, 0}; // g_float 2.5
        std::copy(std::begin(twoAndAHalf), std::end(twoAndAHalf), ram.begin() + 0x2F);
        ramFile = (scratch / "ram.bin").string();
        ASSERT_TRUE(writeFileBytes(ramFile, std::string(ram.begin(), ram.end())));
    }
    // The probe's lines for the rows, evaluated by the given command.
    std::vector<std::string> run(const std::string &command, std::vector<std::string> options = {})
    {
        // Without the write-back option the assignments would not reach ramFile, which expectTable
        // reads afterwards. Probe options have to come before the library path.
        std::vector<std::string> args = {"--ram", ramFile, "--write-back"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {kLibrary, "load-cod", "2", (scratch / demo::kCodName).string(),
                                 "define", "SQR(x)", "x*x", "define", "A", "A"});
        // The fourth value after the command, 256, is the size of the output buffer.
        for (const Row &row : kRows)
            args.insert(args.end(), {command, "0", "0", "0", "256", row.text});
        StartOptions start;
        start.captureOutput = true;
        Process process = Process::start(kProbe, args, start);
        EXPECT_TRUE(process.started()) << process.startError();
        EXPECT_EQ(process.wait(), 0);
        std::vector<std::string> lines;
        std::istringstream in(process.output());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void expectTable(const std::vector<std::string> &lines, bool callback)
    {
        // Three lines come before the rows: one for the load and one for each of the two defines.
        // Row i is therefore on line i + 3.
        ASSERT_EQ(lines.size(), kRows.size() + 3);
        EXPECT_EQ(lines[0], "0x0001");
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            // The probe's reader serves the image and fails beyond it.
            const bool beyond = callback && kRows[i].text == kBeyondImage;
            EXPECT_EQ(lines[i + 3], beyond ? kReadError : kRows[i].output) << kRows[i].text;
        }
        const auto ram = readFileBytes(ramFile);
        ASSERT_TRUE(ram);
        auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(ram->at(i)); };
        EXPECT_EQ(at(0x21), 0x2C); // g_u8 = 300
        // 0x05 is ready = 1 in bit 0 plus mode = 2 shifted left by one, 1 + 4.
        EXPECT_EQ(at(0x33), 0x05); // only mode's bits changed
        EXPECT_EQ(at(0x34), 7);    // count untouched
        // The conditional row assigns in both branches, but its condition is 1. A wrongly
        // evaluated second branch would leave 2 at 0x25 instead of 0xD4.
        EXPECT_EQ(at(0x23), 1);    // g_u16 written ...
        EXPECT_EQ(at(0x25), 0xD4); // ... g_s16 not
    }
    std::string ramFile;
};

TEST_F(WatchEvaluate, ThroughTheCallback)
{
    expectTable(run("evaluate"), true);
}

TEST_F(WatchEvaluate, WithTheImagePassedDirectly)
{
    expectTable(run("evaluate-image"), false);
}

TEST_F(WatchEvaluate, AFailingCallbackIsAReadError)
{
    const auto lines = run("evaluate", {"--fail", "0x22"});
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], kReadError);
}

} // namespace
} // namespace qvx::test
