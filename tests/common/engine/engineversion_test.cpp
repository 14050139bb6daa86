/*
 * Checks the steps that turn an engine's version text into a version and a date. readVersionBuffer
 * takes the text out of a fixed-size buffer, parseEngineDate reads a month/day/year date, and
 * splitVersionText parts the text at its first semicolon and falls back to the modification time
 * of the library file when no date can be read. Tests that want the date from the text alone pass
 * a path that does not exist, so the file cannot supply one.
 */
#include "common/engine/engineversion.h"

#include <clocale>
#include <cstring>

#include <gtest/gtest.h>

#include "common/engine/engine_abi.h"
#include "tests/support/enginetree.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

struct DateRow {
    const char *name;
    const char *text;
    int year, month, day; // year 0: no date
};
// Two-digit years up to 49 fall in the 2000s and those from 50 on in the 1900s, so 12/31/49 is in
// 2049 and 01/01/50 in 1950. 15/03/09 is refused because 15 is no month; the order is not swapped
// to make a text fit.
const DateRow kDates[] = {
    {"Plain", "03/15/09", 2009, 3, 15},
    {"Year49IsThisCentury", "12/31/49", 2049, 12, 31},
    {"Year50IsLastCentury", "01/01/50", 1950, 1, 1},
    {"OneDigitMonthAndDay", "3/5/12", 2012, 3, 5},
    {"FourDigitYear", "03/15/2012", 2012, 3, 15},
    {"BlanksAround", " 03/15/09 ", 2009, 3, 15},
    {"LeapDay", "02/29/24", 2024, 2, 29},
    {"NoLeapDay", "02/29/23", 0, 0, 0},
    {"DayMonthOrder", "15/03/09", 0, 0, 0},
    {"DayZero", "03/00/09", 0, 0, 0},
    {"OtherSeparator", "03.15.09", 0, 0, 0},
    {"ThreeDigitYear", "03/15/009", 0, 0, 0},
    {"TrailingText", "03/15/09x", 0, 0, 0},
    {"Empty", "", 0, 0, 0},
    {"Words", "March 15", 0, 0, 0},
};
class EngineDateParse : public ::testing::TestWithParam<DateRow> {};
TEST_P(EngineDateParse, ReadsMonthDayYearOnly)
{
    const DateRow &row = GetParam();
    const auto date = parseEngineDate(row.text);
    if (row.year == 0) {
        // The message is evaluated only when the check fails, that is when there is a date to
        // dereference.
        EXPECT_FALSE(date) << date->year << "-" << date->month << "-" << date->day;
        return;
    }
    // Must be an ASSERT: the lines below dereference the date.
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, row.year);
    EXPECT_EQ(date->month, row.month);
    EXPECT_EQ(date->day, row.day);
    EXPECT_EQ(date->hour, 0);
}
INSTANTIATE_TEST_SUITE_P(Rows, EngineDateParse, ::testing::ValuesIn(kDates),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EngineVersionBuffer, StopsAtTheZeroOrAfterOneHundredCharacters)
{
    char buffer[ENGINE_VERSION_SIZE + 16];
    std::memset(buffer, 'x', sizeof buffer); // nothing terminates the version text
    EXPECT_EQ(readVersionBuffer(buffer), std::string(100, 'x'));
    // strcpy puts a zero after the text and leaves the x characters behind it, which must not
    // appear in the result.
    std::strcpy(buffer, "5.012;03/15/09");
    EXPECT_EQ(readVersionBuffer(buffer), "5.012;03/15/09");
}

TEST(EngineVersionText, DateIsTheSameWhateverTheLocaleSays)
{
    // Must come before setlocale, which takes the locale from the environment when given an empty
    // name.
    test::ScopedEnv all("LC_ALL", "C.utf8");
    std::setlocale(LC_ALL, "");
    const EngineVersion version = splitVersionText("5.012;03/15/09", "/no/such/file");
    // The locale belongs to the whole process, so it is put back before the checks and later
    // tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(version.version, "5.012");
    EXPECT_EQ(test::dateText(version.date), "2009-03-15 00:00:00");
}

TEST(EngineVersionText, OnlyTheFirstSemicolonAndTwelveCharactersCount)
{
    EXPECT_EQ(splitVersionText("4.1;02/03/04;x", "/no/such/file").version, "4.1");
    // The date is read from at most 12 characters after the ';'.
    EXPECT_EQ(test::dateText(splitVersionText("4.1;  02/03/2004  ", "/x").date),
              "2004-02-03 00:00:00");
    // Twelve characters "      02/03/" are no date; the missing file has none either.
    EXPECT_EQ(splitVersionText("4.1;      02/03/2004", "/x").date.year, 0);
}

class EngineVersionFileDate : public test::ScratchTest {};
TEST_F(EngineVersionFileDate, TakenWithoutDateOrWhenTheDateDoesNotRead)
{
    const auto library = scratch / "ZKE.dll";
    test::writeFile(library, "x");
    const std::time_t stamp = 1234567890; // 2009-02-13 23:31:30 UTC
    test::setModificationTime(library, stamp);
    // In turn: no semicolon, a month and day out of range, nothing after the semicolon, and words.
    for (const char *text : {"2.5", "2.5;13/45/09", "2.5;", "2.5;yesterday"}) {
        const EngineVersion version = splitVersionText(text, library.string());
        EXPECT_EQ(version.version, "2.5") << text;
        // The file time is compared as local time, so the test holds in whatever time zone it
        // runs.
        EXPECT_EQ(test::dateText(version.date), test::localDateText(stamp)) << text;
    }
}

} // namespace
} // namespace qvx
