/*
 * Pins the exact text of the verification report. Problems go in through AddProblem with address,
 * expected value, actual value and kind, and ReportText prints the actual value before the
 * expected one. The text has program lines, an empty line, EEPROM lines, an empty line, then
 * configuration lines, and it is empty when there are no problems. Configuration bytes are joined
 * in pairs into words, whose fuse names come from the device set in SetUp.
 */
#include "driver/verify/verificationresults.h"

#include <gtest/gtest.h>

#include "tests/driver/support/standarddb.h"

namespace qvx {
namespace {

// The device record the report names fuses from: PIC18F4520, whose configuration word 1 has
// XT, HS, INTRC_IO (mask 0x0F00), NOFCMEN, FCMEN (0x4000) and NOIESO, IESO (0x8000).
class Report : public test::StandardDbTest {
protected:
    void SetUp() override
    {
        StandardDbTest::SetUp();
        results.SetDevice(test::standardDevice("PIC18F4520"));
    }
    TVerificationResults results;
};

TEST_F(Report, NoProblemsNoText)
{
    EXPECT_EQ(results.ReportText(), "");
    results.AddProblem(0x10, 0x55, 0xAA, 4); // no such kind: ignored
    EXPECT_EQ(results.ReportText(), "");
    EXPECT_FALSE(results.HasEepromProblems());
    EXPECT_FALSE(results.HasProgramProblems());
}

TEST_F(Report, OneEepromByte)
{
    results.AddProblem(0x0010, 0x55, 0xAA, kEepromByteProblem);
    // The leading line break closes the empty program group, the last one closes the EEPROM group.
    EXPECT_EQ(results.ReportText(), "\r\n0010\tAA\t55\t\r\n\r\n");
    EXPECT_TRUE(results.HasEepromProblems());
    EXPECT_FALSE(results.HasProgramProblems());
}

TEST_F(Report, ConfigurationBytesPairIntoWordsWithTheirFuseNames)
{
    results.AddProblem(0x300000, 0x3F, 0x3E, kConfigByteProblem);
    // This byte matches, yet it is added: a configuration line needs both bytes of its word. The
    // words are 0xFF3E and 0xFF3F; their oscillator bits, 0x0F00, match none of the names, so only
    // FCMEN and IESO appear.
    results.AddProblem(0x300001, 0xFF, 0xFF, kConfigByteProblem);
    EXPECT_EQ(results.ReportText(), "\r\n"
                                    "\r\n"
                                    "00300000\t3E\t3F\t\r\n"
                                    "00300001\tFF\tFF\t\r\n"
                                    "FCMEN\tIESO\r\n"
                                    "FCMEN\tIESO\r\n");
    // Configuration problems set neither of the two flags, although the report has text.
    EXPECT_FALSE(results.HasEepromProblems());
    EXPECT_FALSE(results.HasProgramProblems());
}

TEST_F(Report, ActualWordFirstAndALastSingleByteLeftOut)
{
    results.AddProblem(0x300000, 0x3F, 0x3F, kConfigByteProblem);
    // The high byte comes second: the actual word is 0x023F, whose bits under 0x0F00 are 0x0200,
    // named HS. The expected word 0x0F3F has 0x0F00 there, which has no name.
    results.AddProblem(0x300001, 0x0F, 0x02, kConfigByteProblem);
    // Its partner at 0x300003 never comes, so this byte gets no line at all.
    results.AddProblem(0x300002, 0x1F, 0x1E, kConfigByteProblem);
    EXPECT_EQ(results.ReportText(), "\r\n"
                                    "\r\n"
                                    "00300000\t3F\t3F\t\r\n"
                                    "00300001\t02\t0F\t\r\n"
                                    "HS\tNOFCMEN\tNOIESO\r\n"
                                    "NOFCMEN\tNOIESO\r\n");
}

TEST_F(Report, TheSecondPairIsConfigurationWordTwo)
{
    // Both actual words are 0x0101 and both expected words 0x0000. In word 1 the actual 0x0100 is
    // XT; in word 2 bit 0 gives NOPUT when set and PUT when clear, and 0x0100 gives WDT or NOWDT.
    for (std::uint32_t address = 0x300000; address < 0x300004; ++address)
        results.AddProblem(address, 0x00, 0x01, kConfigByteProblem);
    // Word 2 has NOPUT, PUT (mask 0x0001), NOBROWNOUT, BROWNOUT (0x0006), NOWDT, WDT (0x0100).
    EXPECT_EQ(results.ReportText(), "\r\n"
                                    "\r\n"
                                    "00300000\t01\t00\t\r\n"
                                    "00300001\t01\t00\t\r\n"
                                    "XT\tNOFCMEN\tNOIESO\r\n"
                                    "NOFCMEN\tNOIESO\r\n"
                                    "00300002\t01\t00\t\r\n"
                                    "00300003\t01\t00\t\r\n"
                                    "NOPUT\tNOBROWNOUT\tWDT\r\n"
                                    "PUT\tNOBROWNOUT\tNOWDT\r\n");
}

TEST_F(Report, GroupsInTheirOrderWithTheirWidths)
{
    results.AddProblem(0x12345, 0x55, 0xAA, kEepromByteProblem); // wider than 4 digits
    results.AddProblem(0x0020, 0x3FFF, 0x0000, kProgramWordProblem);
    results.AddProblem(0x1A, 0xFF, 0x0, kProgramByteProblem);
    results.AddProblem(0x0001, 0x5, 0x123, kEepromByteProblem); // value wider than 2 digits
    // Program bytes come before program words, though the word was added first; within the EEPROM
    // group the order of adding stays, so 12345 precedes 0001. Widths are minimums: longer values
    // are printed whole, not cut.
    EXPECT_EQ(results.ReportText(), "0000001A\t00\tFF\t\r\n"
                                    "0020\t0000\t3FFF\t\r\n"
                                    "\r\n"
                                    "12345\tAA\t55\t\r\n"
                                    "0001\t123\t05\t\r\n"
                                    "\r\n");
    EXPECT_TRUE(results.HasProgramProblems());
}

TEST_F(Report, ProblemsAccumulateUntilCleared)
{
    results.AddProblem(0x0020, 0x3FFF, 0x0000, kProgramWordProblem);
    results.AddProblem(0x0021, 0x3FFF, 0x0000, kProgramWordProblem);
    EXPECT_EQ(results.Problems(kProgramWordProblem).size(), 2u);
    results.Clear();
    EXPECT_EQ(results.ReportText(), "");
}

// A total mismatch of a 128 KB PIC18 image: one problem per byte, every line in the text.
TEST_F(Report, AWholeImageOfProblems)
{
    constexpr std::uint32_t kBytes = 128 * 1024;
    for (std::uint32_t address = 0; address < kBytes; ++address)
        results.AddProblem(address, 0xFF, address & 0xFF, kProgramByteProblem);
    const std::string text = results.ReportText();
    // A line is 17 characters, 8 + 2 + 2 digits, three tabs and the line break; the 4 extra are
    // the two group-closing line breaks.
    ASSERT_EQ(text.size(), kBytes * std::string("00000000\tAA\tFF\t\r\n").size() + 4);
    // Lines have equal length, so address 0x1234 starts at 17 * 0x1234; its actual value is the
    // low address byte, 0x34.
    EXPECT_EQ(text.substr(17 * 0x1234, 17), "00001234\t34\tFF\t\r\n");
    EXPECT_EQ(text.substr(text.size() - 21), "0001FFFF\tFF\tFF\t\r\n\r\n\r\n");
}

} // namespace
} // namespace qvx
