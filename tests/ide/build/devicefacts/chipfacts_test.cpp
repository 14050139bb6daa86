// The facts "Select Target Chip" shows of a device record.
#include "ide/build/core/chipfacts.h"

#include <gtest/gtest.h>

#include "printers.h"

#include "common/zk_chipr.h"
#include "ide/build/core/devicelookup.h"
#include "tests/common/zdwinc/projecttree.h"

namespace qvx {
namespace {

TEST(ChipFacts, ProgrammingToolsTakeTheirAlgorithmCodes)
{
    // 1-12, 14-17, 20 and 24-40; 13, 18, 19, 21-23, 0 and above 40 not.
    const std::string expected = "-YYYYYYYYYYYY-YYYY--Y---YYYYYYYYYYYYYYYYY-";
    ASSERT_EQ(expected.size(), 42u);
    for (int code = 0; code <= 41; ++code)
        EXPECT_EQ(ProgrammingToolsSupport(std::uint8_t(code)), expected[code] == 'Y') << code;
    EXPECT_FALSE(ProgrammingToolsSupport(255));
}

class ChipFactsOfRecord : public test::ProjectTree {};

TEST_F(ChipFactsOfRecord, FactsComeFromTheDeviceRecord)
{
    ChipFacts pic24;
    pic24.compiler = "ZKO";
    pic24.betaSupport = true; // byte 1217
    pic24.threeVolt = true;
    pic24.programming = true; // algorithm 39
    EXPECT_EQ(ChipFactsOf(FindDevice("PIC24FJ64GA002")), pic24);

    ChipFacts pic12;
    pic12.compiler = "ZKE";
    pic12.threeVolt = true;
    pic12.icdHeader = true;
    pic12.programming = true; // algorithm 3
    pic12.debugging = true;   // programming information 2
    EXPECT_EQ(ChipFactsOf(FindDevice("PIC12F629")), pic12);

    ChipFacts sx;
    sx.compiler = "ZKR";
    sx.debuggerBeta = true; // not released
    sx.noDeviceId = true;
    EXPECT_EQ(ChipFactsOf(FindDevice("SX28AC")), sx) << "algorithm 13 has no programming tool";
}

TEST_F(ChipFactsOfRecord, UnknownDeviceClearsEveryFact)
{
    // The reader's buffer then holds the file's last record; none of it may show.
    EXPECT_EQ(ChipFactsOf(FindDeviceRecord("PIC16F999")), ChipFacts{});
    // FindDevice itself finds a nameless programming-information record for "".
    ASSERT_TRUE(FindDevice(""));
    EXPECT_EQ(ChipFactsOf(FindDeviceRecord("")), ChipFacts{});
    EXPECT_EQ(ChipFactsOf(FindDeviceRecord("PIC16F877A")).compiler, "ZKE");
}

} // namespace
} // namespace qvx
