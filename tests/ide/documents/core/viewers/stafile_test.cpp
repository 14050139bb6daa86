// The statistics file read into the viewer's model: a realistic file in full, the column rule of
// the metrics, and the lines that make the file unreadable, each with the line it stops at.
#include "ide/documents/core/viewers/stafile.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

const std::string kFixtures = std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/";

// The sections are compared one at a time first, so that a failure names the part that differs.
// The comparison of whole models at the end covers the rest, such as the totals and the other file
// rows.
TEST(StaFile, RealisticFileGivesEverySection)
{
    const auto bytes = readFileBytes(kFixtures + "blink.sta");
    ASSERT_TRUE(bytes);
    StaModel expected;
    expected.RomUsed = {"312/2048 (15%)", "312/2048 (15%) including unused fragments",
                        "1.0 Average locations per line", "2.4 Average locations per statement"};
    expected.RamUsed = {"21/128 (16%) at main() level", "24/128 (19%) worst case"};
    expected.StackUsed = "3 locations (2 in main + 1 for interrupts)";
    // The name is the last field and takes the rest of its line, so the blanks in "my lib/delay
    // util.h" and in the Windows path do not split it.
    expected.Files = {{"120", "64", "44", "blink.c"},
                      {"60", "30", "22", "my lib/delay util.h"},
                      {"12", "5", "3", "C:\\Program Files\\QVX\\Devices\\16F877A.h"}};
    expected.FilesLinesTotal = "192";
    expected.FilesStatementsTotal = "99";
    // A function line has seven fields or five. In the short form, as for @main and its four
    // numbers, the fifth and sixth columns stay empty and the name still goes into the last.
    expected.Functions = {{"0", "40", "13", "3", "120", "5.2", "delay_ms"},
                          {"0", "200", "64", "8", "", "", "@main"},
                          {"0", "72", "23", "5", "80", "3.1", "isr"}};
    expected.Metrics = {{"Functions", "3"},   {"Statements", "99"},
                        {"Comments", "48"},   {"Volume (V)", "4120"},
                        {"Difficutly (D)", "31.4"}};
    expected.Segments = {{"00000-00003", "4", "0"}, {"00004-007FF", "308", "1740"}};
    const StaModel model = ParseStaFile(*bytes);
    EXPECT_EQ(model.Error, "");
    EXPECT_EQ(model.RomUsed, expected.RomUsed);
    EXPECT_EQ(model.RamUsed, expected.RamUsed);
    EXPECT_EQ(model.StackUsed, expected.StackUsed);
    // The size is asserted before the index below is used, since reading past the end of the
    // vector would be undefined.
    ASSERT_EQ(model.Files.size(), 3u);
    EXPECT_EQ(model.Files[2].Files, expected.Files[2].Files);
    EXPECT_EQ(model.Functions, expected.Functions);
    ASSERT_EQ(model.Metrics.size(), expected.Metrics.size());
    for (std::size_t i = 0; i < model.Metrics.size(); ++i) {
        EXPECT_EQ(model.Metrics[i].Label, expected.Metrics[i].Label) << i;
        EXPECT_EQ(model.Metrics[i].Value, expected.Metrics[i].Value) << i;
    }
    EXPECT_EQ(model.Segments, expected.Segments);
    EXPECT_TRUE(model == expected) << "a field outside those compared above differs";
}

// "Lines" and six blanks put the first value at column 11, counted from 0, and that column then
// holds for the whole section. "Functions" and two blanks fit it. "Longer label 99" is cut after
// 11 characters, so the last l falls into the value.
TEST(StaFile, MetricValuesAreCutAtTheColumnOfTheFirstLine)
{
    const StaModel model = ParseStaFile("PROGRAM METRICS\r\n"
                                        "Lines      1234\r\n"
                                        "Functions  12\r\n"
                                        "Longer label 99\r\n");
    ASSERT_EQ(model.Metrics.size(), 3u) << model.Error;
    EXPECT_EQ(model.Metrics[0].Value, "1234");
    EXPECT_EQ(model.Metrics[1].Label, "Functions");
    EXPECT_EQ(model.Metrics[1].Value, "12");
    EXPECT_EQ(model.Metrics[2].Label, "Longer labe") << "a value left of the column is cut there";
    EXPECT_EQ(model.Metrics[2].Value, "l 99");
}

TEST(StaFile, HeadingsAreMatchedOnTheirFirstEightCharactersOnly)
{
    // A heading of 8 characters or fewer selects nothing; "rom used" matches in any case;
    // lines of dashes and blanks are empty; a name holding its own size is kept whole.
    const StaModel model = ParseStaFile("Lines St\n"
                                        "rom USED: 1/2\n"
                                        "lines stmts\n"
                                        "  - -- ---  \n"
                                        "4 4 4 4 4.c\n");
    EXPECT_EQ(model.Error, "");
    // The value is the text behind the colon, without the blank that follows it.
    EXPECT_EQ(model.RomUsed[0], "1/2");
    ASSERT_EQ(model.Files.size(), 1u);
    // The first three fields are the numbers and what remains is the name, "4 4.c". Finding the
    // name by searching the line for a field's text would stop too early, because the same 4
    // stands in front of it.
    EXPECT_EQ(model.Files[0].Files, "4 4.c");
}

struct BadSta {
    const char *name;
    const char *text;
    const char *error;
};

// Each begins with a usage line, so that the model has something to clear.
const BadSta kBadFiles[] = {
    {"FunctionLineOfSixFields", "ROM USED: 5\nPAGE ROM %\n0 1 2 3 4 5\n",
     "Error in file at line 3."},
    {"FunctionLineOfFourFields", "ROM USED: 5\nPAGE ROM %\n0 1 2 f\n",
     "Error in file at line 3."},
    {"FileLineOfTwoFields", "ROM USED: 5\r\nLINES STMTS\r\n\r\n10 a\r\n",
     "Error in file at line 4."},
    {"MetricsWithoutAValueColumn", "ROM USED: 5\nPROGRAM METRICS\nLines\n",
     "Error in file at line 3."},
    {"SegmentOfFourFields", "ROM USED: 5\n SEGMENTS\n0-3 4 0 x\n", "Error in file at line 3."},
};

class StaFileRejects : public ::testing::TestWithParam<BadSta> {};

TEST_P(StaFileRejects, WithTheLineAndNothingElse)
{
    const StaModel model = ParseStaFile(GetParam().text);
    EXPECT_EQ(model.Error, GetParam().error);
    StaModel cleared;
    cleared.Error = model.Error;
    EXPECT_TRUE(model == cleared) << "the model is cleared";
}

// The row names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, StaFileRejects, ::testing::ValuesIn(kBadFiles),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(StaFile, ReadingStopsAtTheFollowingText)
{
    // "The following" ends the reading, so "bad bad" behind it becomes neither a segment nor an
    // error. The single row comes from the line before.
    const StaModel model = ParseStaFile(" SEGMENTS\nA 1 2\nThe following lines\nbad bad\n");
    EXPECT_EQ(model.Error, "");
    EXPECT_EQ(model.Segments.size(), 1u);
}

} // namespace
} // namespace qvx
