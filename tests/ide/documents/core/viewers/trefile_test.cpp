// The call-tree file read into the viewer's tree: a realistic file with three levels and two
// roots (the later root first), the fields of a line, and the files the viewer refuses.
#include "ide/documents/core/viewers/trefile.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/fileio.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

const std::string kFixtures = std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/";

// The arguments follow the order of the node's fields, and the children are passed nested, so an
// expected tree reads like the file's indentation.
TreNode node(std::string item, std::string page, std::string rom, std::string ram,
             std::vector<TreNode> children = {})
{
    return {std::move(item), std::move(page), std::move(rom), std::move(ram),
            std::move(children)};
}

TEST(TreFile, RealisticFileBuildsTheLevelsWithTheLaterRootFirst)
{
    const auto bytes = readFileBytes(kFixtures + "calls.tre");
    ASSERT_TRUE(bytes);
    TreModel expected;
    expected.Roots = {
        node("@const1", "0", "4", ""),
        node("main", "0", "40", "3",
             {node("delay_ms", "0", "12", "2", {node("@delay_us", "0", "8", "")}),
              node("isr", "0", "72", "5")}),
    };
    EXPECT_EQ(ParseTreFile(*bytes), expected);
}

TEST(TreFile, FieldsSplitAtTheSlashAndLoseTheirRamKey)
{
    // The mark is a literal of its own because a hex escape takes in all hex digits that follow,
    // and the f would become part of it. "2" has no slash, so it is the page and the rom field
    // stays empty; "7x" is kept as text.
    const TreModel model = ParseTreFile("\xC0\xC4" "f 2 ram=7x\n"
                                        "   \xC0\xC4" "g\n"
                                        "   \xC0\xC4   \n");
    TreModel expected;
    expected.Roots = {node("f", "2", "", "7x", {node("g", "", "", "")})};
    EXPECT_EQ(model, expected) << "a line with nothing after its mark is skipped";
}

// An empty shown text means that the file is accepted.
struct BadTre {
    const char *name;
    const char *bytes;
    const char *shown;
};

const BadTre kBadFiles[] = {
    {"LevelJumpOfTwoGroups", "\xC0\xC4main\n      \xC0\xC4x\n", "Error in file on line 2."},
    {"BlankLinesAreSkipped", "\xC0\xC4main\n\n", ""},
    {"ChildBeforeAnyRoot", "\xC0\xC4\n   \xC0\xC4x 0/1\n", "Error in file on line 2."},
    {"OtherLineDrawing", "+-main 0/4\n", "Not a valid \".tre\" file."},
    {"Utf8LineDrawing", "\xE2\x94\x94\xE2\x94\x80main\n", "Not a valid \".tre\" file."},
    {"OneByte", "\xC0", "Not a valid \".tre\" file."},
};

class TreFileShows : public ::testing::TestWithParam<BadTre> {};

TEST_P(TreFileShows, ASingleNodeOrNone)
{
    const TreModel model = ParseTreFile(GetParam().bytes);
    EXPECT_EQ(model.Message, GetParam().shown);
    if (!model.Message.empty()) {
        EXPECT_TRUE(model.Roots.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TreFileShows, ::testing::ValuesIn(kBadFiles),
                         [](const auto &row) { return std::string(row.param.name); });

// No bytes at all give a tree without a message, unlike a file of one byte, which is refused.
TEST(TreFile, EmptyFileIsAnEmptyTree)
{
    EXPECT_EQ(ParseTreFile(""), TreModel());
}

} // namespace
} // namespace qvx
