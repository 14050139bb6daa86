// The pure helpers of the C documents: the own-comment toggle and the lines it covers, and the
// search for the line a typed closing brace belongs under.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/source/bracereposition.h"
#include "ide/documents/core/source/commenttoggle.h"

namespace qvx {
namespace {

// A line that starts with the mark, blanks aside, loses that mark and keeps the blanks on both
// sides of it: "  //! x //! y" keeps two before and one after, giving three. Other lines get the
// mark at column 0, even when they hold one further on.
TEST(ToggleOwnComment, AddsBeforeTheIndentationAndRemovesTheFirstMarkOnly)
{
    const struct {
        const char *line;
        const char *toggled;
    } kRows[] = {
        {"    x = 1;", "//!    x = 1;"},
        {"\tx = 1;", "//!\tx = 1;"},
        {"//!    x = 1;", "    x = 1;"},
        {"  //! x //! y", "   x //! y"},
        {"", "//!"},
        {"//!", ""},
        {"// plain comment", "//!// plain comment"},
        {"x; //! not at the start", "//!x; //! not at the start"},
        {"  //!  \t", "    \t"},
    };
    for (const auto &row : kRows)
        EXPECT_EQ(ToggleOwnComment(row.line), row.toggled) << '"' << row.line << '"';
}

TEST(ToggleOwnComment, TwiceGivesTheLineBackByteForByte)
{
    // An indented mark would not survive the round trip: "  //! x" becomes "   x" and then "//!
    // x". None of these lines starts with one.
    for (const char *line : {"    if (a) {", "\t\tb();  ", "", " x\r", "// c", "x //! y"})
        EXPECT_EQ(ToggleOwnComment(ToggleOwnComment(line)), line) << '"' << line << '"';
}

TEST(CommentToggleSpan, CoversTheSelectedLinesWhicheverWayTheyWereSelected)
{
    EXPECT_EQ(CommentToggleSpan({4, 7}, {2, 5}, 5, true), (LineSpan{5, 7})); // upwards
    EXPECT_EQ(CommentToggleSpan({2, 5}, {4, 7}, 7, true), (LineSpan{5, 7}));
    EXPECT_EQ(CommentToggleSpan({0, 0}, {0, 0}, 3, false), (LineSpan{3, 3}));
}

// The expected move holds the whole new line and the caret column just after the brace; nullopt
// means the line is left alone.
struct BraceRow {
    const char *name;
    std::vector<std::string> lines;
    int line;
    std::optional<BraceMove> expected;
};

// The order of braces within a line matters: "} else {" still opens a block, while "{ c(); }"
// cancels out. Braces inside literals count too, so "}" in a string uses up the if's brace and no
// opening line is left.
const BraceRow kBraceRows[] = {
    {"UnderAnIndentedIf",
     {"void f(void)", "{", "    if (a)", "    {", "        b();", "}"},
     5,
     BraceMove{"    }", 5}},
    {"OpeningBraceOnTheIfLine",
     {"  if (a) {", "    b();", "}  // end"},
     2,
     BraceMove{"  }  // end", 3}},
    {"BalancedPairAbove",
     {"\tif (a) {", "\t\tint v[] = { 1, 2 };", "\t\tif (b) { c(); }", "        }"},
     3,
     BraceMove{"\t}", 2}},
    {"ClosedBlockAbove",
     {"  for (;;) {", "      if (a) {", "          b();", "      }", "          }"},
     4,
     BraceMove{"  }", 3}},
    {"ElseLineOpensTheBlock", {"   } else {", "x();", "}"}, 2, BraceMove{"   }", 4}},
    {"TabsAndBlanksKept", {" \t \tswitch (x) {", "case 1:", "}"}, 2, BraceMove{" \t \t}", 5}},
    {"BlankLinesPassed", {"  {", "", "", "}"}, 3, BraceMove{"  }", 3}},
    {"BracesInStringsCount", {"  if (a) {", "    s = \"}\";", "}"}, 2, std::nullopt},
    {"NoOpeningLine", {"x = 1;", "}"}, 1, std::nullopt},
    {"LineNotStartingWithBrace", {"  if (a) {", "  x; }"}, 1, std::nullopt},
    {"LineOutsideTheText", {"{", "}"}, 2, std::nullopt},
    {"OpeningLineOfOneBrace", {"{", "    }"}, 1, BraceMove{"}", 1}},
};

class RepositionBrace : public ::testing::TestWithParam<BraceRow> {};

TEST_P(RepositionBrace, FindsTheOpeningLineAndTakesItsIndentation)
{
    const BraceRow &row = GetParam();
    EXPECT_EQ(RepositionedBrace(VectorLines(row.lines), row.line), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RepositionBrace, ::testing::ValuesIn(kBraceRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FindOpeningLine, AnswersTheLineAndNothingAboveTheTop)
{
    const std::vector<std::string> lines = {"a {", "  b {", "  }", "  c;", "}"};
    EXPECT_EQ(FindOpeningLine(VectorLines(lines), 4), 0);
    EXPECT_EQ(FindOpeningLine(VectorLines(lines), 2), 1);
    EXPECT_EQ(FindOpeningLine(VectorLines(lines), 0), std::nullopt);
}

} // namespace
} // namespace qvx
