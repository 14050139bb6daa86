// qvxwatch.dll's line and function lookups as the IDE makes them: every code line of the demo
// round trips through FIND_LINE's three kinds; the function of an address, a function's address,
// parameters and return type; a damaged high address word.
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/coff/codwriter.h"
#include "testing/coff/demo.h"
#include "tests/support/filetree.h"
#include "watchdll.h"

namespace qvx::test {
namespace {

// Checks address, line and function lookups by running many probe commands in one process and
// comparing the whole list of output lines, so that a missing or extra line fails as well.
// Expected places are formatted here exactly as the probe prints them. Two tests use the demo's
// COD file, and the third builds a small COD image in memory, writes it to the scratch directory
// and loads that.
std::string placeLine(std::uint32_t file, std::uint32_t line, std::uint32_t list,
                      std::uint32_t address, int exact)
{
    char text[96];
    std::snprintf(text, sizeof text, "0x0001 file=%u line=%u list=%u address=0x%04X exact=%d",
                  file, line, list, address, exact);
    return text;
}

TEST_F(WatchDll, EveryCodeLineOfTheDemoRoundTrips)
{
    demo::writeDemoFiles(scratch.path());
    // A line's address is its lowest: 51 and 53 of main.c have two runs of code.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> lineAddress;
    // emplace keeps the first address given for a file and line and ignores later ones. The result
    // is the lowest address only if kLineMap lists a line's runs in ascending order.
    for (const demo::LineAddress &code : demo::kLineMap)
        lineAddress.emplace(std::pair{code.file, code.line}, code.address);
    const auto listLines = demo::listLineOfAddress();

    std::vector<std::string> commands = {"load-cod", "2", path(demo::kCodName)};
    std::vector<std::string> expected = {"0x0001"};
    for (const auto &[fileLine, address] : lineAddress) {
        const auto [file, line] = fileLine;
        const std::uint32_t list = listLines.at(address);
        const std::string found = placeLine(file, line, list, address, 1);
        // The values are kind, file, line, list line and address. Kind 1 searches by file and
        // line, 3 by address and 2 by list line; the fields a kind does not search by are passed
        // as 0, so a correct answer has to fill them in. The three searches must agree on one
        // place.
        for (std::vector<std::string> command :
             {std::vector<std::string>{"1", std::to_string(file), std::to_string(line), "0", "0"},
              {"3", "0", "0", "0", std::to_string(address)},
              {"2", "0", "0", std::to_string(list), "0"}}) {
            commands.push_back("find-line");
            commands.insert(commands.end(), command.begin(), command.end());
            expected.push_back(found);
        }
    }
    // Expected lines and commands come from the same map, so a map that lost entries would still
    // match itself. The fixed count rules that out: 14 lines give 42 lookups plus the load.
    EXPECT_EQ(lineAddress.size(), 14u);
    EXPECT_EQ(probe(commands), expected);
}

TEST_F(WatchDll, FunctionsOfTheDemo)
{
    demo::writeDemoFiles(scratch.path());
    // 0x3F lies in main too, which starts at 0x25 and ends at 0x45, yet the answer is scale.
    // "Main" is not found because of its capital letter: the result is still 1 and the address is
    // 0xFFFFFFFF. Kind 9 does not exist, so find-line returns 0 and leaves the place it was given,
    // 1 2 3 4, as it was.
    const std::vector<std::string> expected = {
        "0x0001",
        "0x0001 end=0x00000042 \"scale\" \"*((signed int16 *)_return_)\"",
        "0x0001 end=0x00000045 \"main\" \"*((int8 *)_return_)\"",
        "0x0001 end=0x00000000 \"@cinit\" \"\"",
        "0x0001 address=0x0025",
        "0x0001 address=0xFFFFFFFF",
        "0x0001 \"a,b,\"",
        "0x0001",
        "0x0000 file=1 line=2 list=3 address=0x0004 exact=255",
    };
    EXPECT_EQ(probe({"load-cod", "2", path(demo::kCodName), "find-function", "0x3F",
                     "find-function", "0x30", "find-function", "0", "function-addr", "main",
                     "function-addr", "Main", "function-params", "f", "100",
                     "function-returntype", "0x3F", "find-line", "9", "1", "2", "3", "4"}),
              expected);
}

TEST_F(WatchDll, AHighAddressWordOfFFFFLoads)
{
    CodDirectorySpec low;
    low.messages.push_back(codHeader("QVX Inc. 2"));
    low.lines = {{0, kCodSourceLine | kCodNoCode, 7, 0}};
    CodDirectorySpec high;
    // The high word is joined to each line's 16-bit address: 0xFFFF and 0x0010 become 0xFFFF0010.
    high.highAddress = 0xFFFF;
    high.lines = {{0, kCodSourceLine, 7, 0x0010}};
    const CodImage image = CodWriter().directory(low).directory(high).build();
    writeFile(scratch / "high.cod", std::string(image.bytes.begin(), image.bytes.end()));
    // The second lookup is one past the only code address. It returns 4 with file, line and list
    // 0, and repeats the address asked for.
    EXPECT_EQ(probe({"load-cod", "2", path("high.cod"), "find-line", "3", "0", "0", "0",
                     "0xFFFF0010", "find-line", "3", "0", "0", "0", "0xFFFF0011"}),
              (std::vector<std::string>{
                  "0x0001", "0x0001 file=0 line=7 list=1 address=0xFFFF0010 exact=1",
                  "0x0004 file=0 line=0 list=0 address=0xFFFF0011 exact=0"}));
}

} // namespace
} // namespace qvx::test
