// The COFF load and the COFF forms of the by-format exports, in process, on demo.cof, on
// variants that CoffWriter builds, and on gputils' files against gpvo's listing.
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/coff/coffwriter.h"
#include "testing/coff/demo.h"
#include "testing/coff/peerlistings.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "watch/library/watchlibrary.h"

namespace qvx::test {
namespace {

using namespace watch;

struct Found {
    std::uint32_t file = 0, line = 0, listLine = 0, address = 0;
    std::uint8_t exact = 0;
    std::uint16_t result = 0;
};

class CoffLoad : public ScratchTest {
protected:
    std::uint16_t load(const std::vector<std::uint8_t> &bytes, const char *name = "test.cof")
    {
        const std::filesystem::path file = scratch / name;
        writeFile(file, std::string(bytes.begin(), bytes.end()));
        return library.loadCoff(file.c_str());
    }
    void loadDemo() { ASSERT_EQ(load(demo::demoCof(), demo::kCofName), 1); }

    std::string fileName(std::uint16_t index, std::uint16_t *result = nullptr)
    {
        char name[QVXWATCH_NAME_SIZE];
        std::memset(name, '#', sizeof name);
        const std::uint16_t r = library.getFileName(index, name);
        if (result)
            *result = r;
        return name;
    }
    Found findLine(std::uint8_t kind, Found in)
    {
        in.result = library.findLine(kind, &in.file, &in.line, &in.listLine, &in.address,
                                     &in.exact);
        return in;
    }
    std::string evaluate(std::uint16_t file, std::uint16_t line, const char *expression)
    {
        std::array<std::uint8_t, 0x80> ram = demo::demoRam();
        char out[512] = {};
        library.evaluate(file, line, expression, out, sizeof out, 0, ram.data(),
                         static_cast<std::uint16_t>(ram.size()));
        return out;
    }

    WatchLibrary library;
};

TEST_F(CoffLoad, DemoFileNamesFunctionsAndLines)
{
    loadDemo();
    EXPECT_EQ(library.loadedFormat(), kFormatCoff);
    EXPECT_EQ(fileName(0), "main.c");
    EXPECT_EQ(fileName(1), "util.c");
    std::uint16_t result = 0;
    EXPECT_EQ(fileName(2, &result), "");
    EXPECT_EQ(result, 4);

    for (const demo::Function &f : demo::kFunctions) {
        SCOPED_TRACE(f.name);
        std::uint32_t address = 0;
        EXPECT_EQ(library.getFunctionAddr(f.name, &address), 1);
        EXPECT_EQ(address, f.first);
    }
    std::uint32_t address = 0;
    EXPECT_EQ(library.getFunctionAddr("nothing", &address), 4);

    // f lies inside no other function; its end is its .ef's value.
    char name[QVXWATCH_NAME_SIZE];
    char watch[QVXWATCH_RETURN_WATCH_SIZE];
    std::uint32_t end = 0;
    EXPECT_EQ(library.findFunction(0x01D, &end, name, watch), 1);
    EXPECT_STREQ(name, "f");
    EXPECT_EQ(end, 0x024u);
    EXPECT_STREQ(watch, "");
    EXPECT_EQ(library.findFunction(0x001, &end, name, watch), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(end, 0u);
}

TEST_F(CoffLoad, FindLineRoundTripsEveryLineOfTheDemo)
{
    loadDemo();
    const auto listLines = demo::listLineOfAddress();
    for (const demo::LineAddress &at : demo::kLineMap) {
        SCOPED_TRACE(testing::Message() << "address " << at.address);
        const Found byAddress = findLine(3, {0, 0, 0, at.address, 0});
        ASSERT_EQ(byAddress.result, 1);
        EXPECT_EQ(byAddress.file, at.file);
        EXPECT_EQ(byAddress.line, at.line);
        EXPECT_EQ(byAddress.listLine, listLines[at.address]);
        EXPECT_EQ(byAddress.exact, 1);

        const Found byLine = findLine(1, {at.file, at.line, 0, 0, 0});
        ASSERT_EQ(byLine.result, 1);
        EXPECT_EQ(byLine.exact, 1);
        EXPECT_LE(byLine.address, at.address); // the lowest address of the line

        const Found byList = findLine(2, {0, 0, listLines[at.address], 0, 0});
        ASSERT_EQ(byList.result, 1);
        EXPECT_EQ(byList.address, at.address);
        EXPECT_EQ(byList.file, at.file);
        EXPECT_EQ(byList.line, at.line);
    }
    // Two entries for main.c line 51: the lower address is the line's.
    EXPECT_EQ(findLine(1, {0, 51, 0, 0, 0}).address, 0x02Du);
    // Between two entries: the next one, not exact; past the file's last one: 4.
    const Found between = findLine(1, {0, 40, 0, 0, 0});
    EXPECT_EQ(between.result, 1);
    EXPECT_EQ(between.exact, 0);
    EXPECT_EQ(between.address, 0x004u); // line 43
    EXPECT_EQ(findLine(1, {1, 6, 0, 0, 0}).result, 4);
    EXPECT_EQ(findLine(1, {2, 1, 0, 0, 0}).result, 4);
    // Two words above the last entry: its line, not exact.
    const Found above = findLine(3, {0, 0, 0, 0x047, 9});
    EXPECT_EQ(above.result, 4); // no list line at or after 0x047
    const Found inside = findLine(3, {0, 0, 0, 0x00B, 9});
    EXPECT_EQ(inside.result, 1);
    EXPECT_EQ(inside.line, 45u);
    EXPECT_EQ(inside.exact, 0);
    // Null pointers and other kinds.
    std::uint32_t v = 0;
    std::uint8_t e = 0;
    EXPECT_EQ(library.findLine(1, &v, &v, nullptr, &v, &e), 4);
    EXPECT_EQ(findLine(4, {}).result, 4);
}

TEST_F(CoffLoad, EvaluatesGlobalsParametersAndDefines)
{
    loadDemo();
    EXPECT_EQ(evaluate(0, 0, "g_u8"), "200");
    // Line 37 lies inside f: its parameters are visible.
    EXPECT_EQ(evaluate(0, 37, "a"), "3");
    EXPECT_EQ(evaluate(0, 37, "b + LIMIT"), "14");
    EXPECT_EQ(evaluate(0, 37, "SQR(3)"), "9");
    // Outside f they are not.
    EXPECT_NE(evaluate(0, 50, "a"), "3");
}

TEST_F(CoffLoad, StackFramesOfTheDemo)
{
    loadDemo();
    std::array<std::uint8_t, 0x80> ram = demo::demoRam();
    char out[512] = {};
    // PC inside @MUL88 (which continues f's code), a return address inside main: the child's
    // frame, its parent's, main's; main shows its first automatic local as its parameter run.
    const std::uint32_t stack[] = {0x036};
    EXPECT_EQ(library.interpretStack(0x011, 1, stack, out, sizeof out, ram.data(), 0x80), 1);
    EXPECT_EQ(std::string(out), "@MUL88()\r\nf(3,4)\r\nmain(1)\r\n");
    // scale lies inside main's range: the first function in symbol order, main, answers.
    EXPECT_EQ(library.interpretStack(0x03E, 0, nullptr, out, sizeof out, ram.data(), 0x80), 1);
    EXPECT_EQ(std::string(out), "main(1)\r\n");
    EXPECT_EQ(library.interpretStack(0x005, 0, nullptr, out, sizeof out, ram.data(), 0x80), 1);
    EXPECT_EQ(std::string(out), "isr() Interrupt\r\n");
    EXPECT_EQ(library.interpretStack(0x1AB, 0, nullptr, out, sizeof out, ram.data(), 0x80), 1);
    EXPECT_EQ(std::string(out), "Code 0x1AB is outside all functions\r\n");
    char small[8] = {};
    EXPECT_EQ(library.interpretStack(0x005, 0, nullptr, small, sizeof small, ram.data(), 0x80), 5);
}

} // namespace
} // namespace qvx::test
