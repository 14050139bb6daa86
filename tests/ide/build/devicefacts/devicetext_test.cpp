// Description lines of "fuses.txt" and "ints.txt", and the text "Copy" makes of list rows.
#include "ide/build/core/devicetext.h"

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// The cut to 100 characters comes before leading blanks are removed. With four blanks after "HS",
// the first ends the word, the other three use up part of the 100, and 97 letters remain. Trailing
// blanks are kept.
TEST(DeviceText, DescriptionIsUpTo100CharactersAfterTheFirstBlankWithoutLeadingBlanks)
{
    const std::string long100(100, 'x');
    const std::pair<std::string, std::string> rows[] = {
        {"HS High speed", "High speed"},
        {"HS   \t padded  ", "padded  "},
        {"NOBLANK", ""},
        {"HS " + long100 + "yz", long100},
        {"HS    " + long100, std::string(97, 'x')}, // the blanks count among the 100
        {" leading", "leading"},
    };
    for (const auto &[line, description] : rows)
        EXPECT_EQ(DescriptionOf(line), description) << line;
    EXPECT_EQ(FirstWord("HS High"), "HS");
    EXPECT_EQ(FirstWord("NOBLANK"), "NOBLANK");
    // A line that begins with a blank has an empty first word, and all the text after that blank
    // is its description.
    EXPECT_EQ(FirstWord(" x"), "");
}

// The whole first word must match: "A" does not take "AB three" as its last line, and "B" finds
// nothing and gives an empty description.
TEST(DeviceText, FirstAndLastMatchingLineAndCaseSensitiveNames)
{
    const std::vector<std::string> lines = {"A one", "a lower", "A two", "AB three"};
    EXPECT_EQ(FirstDescription(lines, "A"), "one");
    EXPECT_EQ(LastDescription(lines, "A"), "two");
    EXPECT_EQ(FirstDescription(lines, "a"), "lower");
    EXPECT_EQ(LastDescription(lines, "B"), "");
}

TEST(DeviceText, RowsJoinByTabAndCrLfWithTrimmedCells)
{
    // Cells lose outer blanks and tabs, since a tab inside one would read as a column break. An
    // empty cell keeps its tab, and the last row gets no line end.
    EXPECT_EQ(JoinListRows({{" 1.05 ", "WDT", "Watch dog\t"}, {"2.08", "", "x"}}),
              "1.05\tWDT\tWatch dog\r\n2.08\t\tx");
    EXPECT_EQ(JoinListRows({}), "");
}

class DeviceTextFile : public test::ScratchTest {
protected:
    void SetUp() override { SetInstallDirForTesting(scratch.dir()); }
    // The folder is set through a free function and outlives the fixture, so it has to be reset
    // for the tests that follow.
    void TearDown() override { SetInstallDirForTesting(""); }
};

TEST_F(DeviceTextFile, ReadsTheProductFolderFileInAnyLineEnd)
{
    // Each line end occurs once, and "RC" has none but still counts as a line. CR LF must not
    // produce an empty line between its two characters. The name on disk differs in case from the
    // one asked for.
    test::writeFile(scratch / "Fuses.TXT", "HS one\r\nXT two\nLP three\rRC");
    const auto lines = ReadDeviceTextFile("fuses.txt");
    ASSERT_TRUE(lines) << lines.error().text();
    EXPECT_EQ(*lines, (std::vector<std::string>{"HS one", "XT two", "LP three", "RC"}));

    const auto missing = ReadDeviceTextFile("ints.txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().text().find("ints.txt"), std::string::npos)
        << missing.error().text();
}

} // namespace
} // namespace qvx
