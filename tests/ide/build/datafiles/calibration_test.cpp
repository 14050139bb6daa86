// Calibration extraction: the word-range reading of a HEX image (byte order switch, damaged
// and lower-case lines), the PIC float comments of the PIC14000 block, the oscillator word at
// the last program address, and the devices offered.
#include "ide/build/core/calibration.h"

#include <cstdio>
#include <limits>

#include "common/zk_chipr.h"
#include "datafiles.h"
#include "tests/common/zdwinc/projecttree.h"

namespace qvx {
namespace {

struct WordRead {
    const char *name;
    const char *hex;
    std::uint16_t expected; // the word at 0x3FF
};
const WordRead kWordReads[] = {
    // A RETLW at the start word switches to the file's low-byte-first order.
    {"RetlwReadLowByteFirst", ":0207FE00703455\n", 0x3470},
    {"LowerCaseDigits", ":0207fe00703455\n", 0x3470},
    {"CrLfLines", ":020000040000FA\r\n:0207FE00703455\r\n", 0x3470},
    // Before a RETLW turns up at the start, words are read as written.
    {"OtherWordReadAsWritten", ":0207FE00FF3FBB\n", 0xFF3F},
    {"NoDataThereGivesZero", ":020000000028D6\n", 0x0000},
    // A line cut short must not read its neighbours' or nobody's bytes.
    {"ShortLineSkipped", ":1007F000" "0000000000000000000000000000" "70\n", 0x0000},
    {"CountLongerThanLineSkipped", ":0407FE007034\n", 0x0000},
    {"NonHexDataSkipped", ":0207FE0070G455\n", 0x0000},
    {"LineWithoutColonSkipped", "0207FE00703455\n", 0x0000},
    {"FirstNonZeroWordKept", ":0207FE00703455\n:0207FE00123455\n", 0x3470},
    {"ZeroWordFilledLater", ":0207FE00000055\n:0207FE00703455\n", 0x3470},
};

class ReadsTheCalibrationWord : public ::testing::TestWithParam<WordRead> {};
TEST_P(ReadsTheCalibrationWord, FromTheHexLines)
{
    const auto words = ReadProgramWords(GetParam().hex, 0x3FF, 0x3FF);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], GetParam().expected) << std::hex << words[0];
}
INSTANTIATE_TEST_SUITE_P(Rows, ReadsTheCalibrationWord, ::testing::ValuesIn(kWordReads),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ReadProgramWords, OnlyTheStartWordDecidesTheOrder)
{
    // A RETLW at the start: every later word is read low byte first; an odd byte is no word.
    EXPECT_EQ(ReadProgramWords(":0507FC0070341234AA00\n", 0x3FE, 0x3FF),
              (std::vector<ProgramMemoryWord>{0x3470, 0x3412}));
    // Something else at the start: a RETLW further on does not switch.
    EXPECT_EQ(ReadProgramWords(":0407FC00FF3F703400\n", 0x3FE, 0x3FF),
              (std::vector<ProgramMemoryWord>{0xFF3F, 0x7034}));
}

struct Scientific {
    const char *name;
    float value;
    const char *expected;
};
const Scientific kScientific[] = {
    {"One", 1.0f, " 1.0000000E+00"},
    {"CutNotRounded", 2.0f / 3.0f, " 6.6666668E-01"},     // 0.666666686...
    {"NegativeCut", -12345.678f, "-1.2345677E+04"},       // 12345.677734375
    {"SmallExponent", 3e-5f, " 2.9999999E-05"},           // 2.99999992e-05
    {"Zero", 0.0f, " 0.0000000E+00"},
    {"Largest", std::numeric_limits<float>::max(), " 3.4028234E+38"},
    {"Infinite", -std::numeric_limits<float>::infinity(), "-INF"},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), "NAN"},
};
class WritesPicFloats : public ::testing::TestWithParam<Scientific> {};
TEST_P(WritesPicFloats, InScientificNotation)
{
    EXPECT_EQ(PicFloatScientific(IeeeToPicFloat(GetParam().value)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, WritesPicFloats, ::testing::ValuesIn(kScientific),
                         [](const auto &row) { return std::string(row.param.name); });

class CalibrationFromAssembledImages : public test::ProjectTree {};

TEST_F(CalibrationFromAssembledImages, OscillatorWordAtTheLastProgramAddress)
{
    const std::string hex = path("osccal.hex");
    test::assembleInto(test::dataFixture("pic12f675-osccal.asm"), "12f675", hex);
    const auto record = FindDevice("PIC12F675");
    ASSERT_TRUE(record);
    EXPECT_EQ(CalibrationIncludeText(test::readFile(hex), "PIC12F675", record->programWords()),
              "#rom 0x03FF={0x3470}\n");
    // A part with more memory looks elsewhere and finds nothing.
    EXPECT_EQ(CalibrationIncludeText(test::readFile(hex), "PIC16F505", 2048),
              "#rom 0x07FF={0x0000}\n");
}

TEST_F(CalibrationFromAssembledImages, Pic14000BlockWithItsConstants)
{
    const double constants[] = {2.0 / 3.0, -12345.678, 0.1, 3e-5};
    write("cal14000.asm", test::pic14000Source(constants, 0x9C, 0x41));
    const std::string hex = path("cal14000.hex");
    test::assembleInto(path("cal14000.asm"), "14000", hex);
    const std::uint32_t kref = IeeeToPicFloat(2.0 / 3.0);
    char first[64];
    std::snprintf(first, sizeof first, "#rom 0x0FC0={0x34%02X,0x34%02X,0x34%02X,0x34%02X}",
                  kref & 0xFF, kref >> 8 & 0xFF, kref >> 16 & 0xFF, kref >> 24);
    const std::string text = CalibrationIncludeText(test::readFile(hex), "PIC14000", 4096);

    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0], std::string(first) + " // Kref= 6.6666668E-01");
    EXPECT_TRUE(lines[1].starts_with("#rom 0x0FC4={0x34")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(" // Kbg=-1.2345677E+04")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(" // Ktherm= 1.0000000E-01")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(" // Ktc= 2.9999999E-05")) << lines[3];
    EXPECT_EQ(lines[4], "#rom 0x0FD0={0x349C,0x3400,0x3441,0x3400} // Fosc=13468, Twdt=13377");
}

TEST_F(CalibrationFromAssembledImages, OffersThePartsWithCalibrationData)
{
    const std::vector<std::string> names = CalibrationDeviceNames(kAllCompilers);
    EXPECT_EQ(names, (std::vector<std::string>{"PIC12F629", "PIC12F675", "PIC16F630",
                                               "PIC16F676", "PIC12F509", "PIC14000",
                                               "PIC16F505"}));
    EXPECT_EQ(CalibrationDeviceNames(compilerBit(1)),
              (std::vector<std::string>{"PIC12F629", "PIC12F675", "PIC16F630", "PIC16F676",
                                        "PIC14000"}));
}

} // namespace
} // namespace qvx
