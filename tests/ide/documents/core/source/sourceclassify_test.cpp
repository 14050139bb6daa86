// Where a position of C text stands for the spelling check, and how the walker steps over the
// text: the rules position by position, the one-pass form of the same rules over whole lines,
// the block state carried from line to line, and stepping over empty, first and last lines.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/source/sourceclassify.h"

namespace qvx {

// Checks how C text is sorted into strings, comments and code, and how a walker moves through it.
// ClassifyPosition answers for one column and ClassifyLine for a whole line at once, so the tests
// hold the two against each other. Both take the block comment state at the start of the line,
// which BlockCommentIndex works out from the lines above. StepPosition moves over the same
// positions, with lines counted from 0 and columns from 1. The stream operators make failed
// comparisons readable.
std::ostream &operator<<(std::ostream &out, SourceClass cls)
{
    // Indexed by the enumerator's value, so the names must stay in the order of SourceClass.
    static const char *const kNames[] = {"String", "Comment", "Code", "OwnComment"};
    return out << kNames[static_cast<int>(cls)];
}

// Both operators stand directly in qvx, where argument-dependent lookup from GoogleTest finds
// them; inside the unnamed namespace it would not.
std::ostream &operator<<(std::ostream &out, const SourcePos &pos)
{
    return out << '(' << pos.line << ", " << pos.column << ')';
}

namespace {

constexpr BlockState kClosed{};
constexpr BlockState kOpen{true, false};
constexpr BlockState kOwnOpen{true, true};

struct ClassRow {
    const char *name;
    const char *line;
    int column; // 1-based
    // Null means that the state above the line is not known, which differs from kClosed in
    // meaning. An open comment from an earlier line then goes unnoticed, and its body counts as
    // code.
    const BlockState *before;
    SourceClass expected;
};

// What stands before the column decides. In s = "ab"; the opening quote at 5 is still code, while
// the closing quote at 8 is still string, since the string has been opened but not yet closed. A
// column one past the end is valid, such as 6 in "// ab". Quotes inside a comment opened on the
// same line do not count, but in a line that merely starts in an open comment a quoted part is a
// string.
const ClassRow kClassRows[] = {
    {"InsideEscapedQuoteString", R"(s = "a\"b";)", 9, &kClosed, SourceClass::String},
    {"StringStart", R"(s = "a\"b";)", 6, &kClosed, SourceClass::String},
    {"AfterEscapedString", R"(s = "a\"b";)", 11, &kClosed, SourceClass::Code},
    {"OpeningQuoteItself", R"(s = "ab";)", 5, &kClosed, SourceClass::Code},
    {"ClosingQuoteItself", R"(s = "ab";)", 8, &kClosed, SourceClass::String},
    {"AfterLineComment", "x = 1; // note", 11, &kClosed, SourceClass::Comment},
    {"BeforeLineComment", "x = 1; // note", 1, &kClosed, SourceClass::Code},
    {"LineCommentEndOfLine", "// ab", 6, nullptr, SourceClass::Comment},
    {"AfterOwnLineComment", "x; //! own", 9, &kClosed, SourceClass::OwnComment},
    {"SlashesInString", R"(p = "http://x";)", 13, &kClosed, SourceClass::String},
    {"LineCommentAfterString", R"(s = "a"; // b)", 13, &kClosed, SourceClass::Comment},
    {"OwnLineCommentAfterString", R"(s = "a"; //! b)", 14, &kClosed, SourceClass::OwnComment},
    {"BodyOfMultiLineComment", "   still inside", 5, &kOpen, SourceClass::Comment},
    {"BodyWithoutWholeTextScan", "   still inside", 5, nullptr, SourceClass::Code},
    {"BodyOfOwnMultiLineComment", "   own words", 5, &kOwnOpen, SourceClass::OwnComment},
    {"ClosedOnTheLine", "*/ x", 4, &kOpen, SourceClass::Code},
    {"OwnBlockComment", "/*! own words */", 5, nullptr, SourceClass::OwnComment},
    {"BlockCommentOnTheLine", "x; /* words */ y", 8, nullptr, SourceClass::Comment},
    {"AfterBlockCommentOnTheLine", "x; /* words */ y", 16, nullptr, SourceClass::Code},
    {"QuoteInsideBlockComment", R"(/* "q" */ s = "w";)", 5, &kClosed, SourceClass::Comment},
    {"StringAfterBlockComment", R"(/* "q" */ s = "w";)", 16, &kClosed, SourceClass::String},
    {"OwnBlockCommentWithQuotes", R"(/*! "q" x */)", 10, &kClosed, SourceClass::OwnComment},
    {"StringOnLineInOpenComment", R"(x "w")", 4, &kOpen, SourceClass::String},
    {"CodeOnLineWithQuoteInOpenComment", R"(x "w")", 1, &kOpen, SourceClass::Comment},
};

class Classify : public ::testing::TestWithParam<ClassRow> {};

TEST_P(Classify, ByTheRules)
{
    const ClassRow &row = GetParam();
    EXPECT_EQ(ClassifyPosition(row.line, row.column, row.before), row.expected);
    // Entries are indexed by the 1-based column itself, without subtracting 1.
    EXPECT_EQ(ClassifyLine(row.line, row.before).at(static_cast<std::size_t>(row.column)),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Classify, ::testing::ValuesIn(kClassRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The one-pass form must agree with the rules at every column of every line, including the
// odd mixes of markers, quotes and escapes a fuzzer would try.
TEST(ClassifyLine, AgreesWithThePositionRulesOnGeneratedLines)
{
    const std::string alphabet = "/*\"\\!a ";
    const BlockState *const befores[] = {nullptr, &kClosed, &kOpen, &kOwnOpen};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string line(next() % 14, ' ');
        for (char &ch : line)
            ch = alphabet[next() % alphabet.size()];
        for (const BlockState *before : befores) {
            const std::vector<SourceClass> classes = ClassifyLine(line, before);
            // Index 0 is a filler and the column after the last character has an entry too: a line
            // of 3 characters gives 5 entries, with columns 1 to 4 in use.
            ASSERT_EQ(classes.size(), line.size() + 2);
            for (int column = 1; column <= static_cast<int>(line.size()) + 1; ++column) {
                ASSERT_EQ(classes[static_cast<std::size_t>(column)],
                          ClassifyPosition(line, column, before))
                    << '"' << line << "\" column " << column << " before "
                    << (before ? (before->open ? (before->own ? "own" : "open") : "closed")
                               : "none");
            }
        }
    }
}

TEST(BlockCommentIndex, CarriesTheStateDownAndForgetsItBelowAChangedLine)
{
    std::vector<std::string> lines = {"a /* b", "c", "d */ e", "f /*! g", "h"};
    VectorLines view(lines);
    BlockCommentIndex index(view);
    const BlockState expected[] = {kClosed, kOpen, kOpen, kClosed, kOwnOpen, kOwnOpen};
    for (int line = 5; line >= 0; --line) // asked out of order, past the end too
        EXPECT_EQ(index.Before(line), expected[line]) << line;
    lines[0] = "a /* b */";
    index.LineChanged(0);
    EXPECT_EQ(index.Before(1), kClosed);
    EXPECT_EQ(index.Before(3), kClosed);
    EXPECT_EQ(index.Before(4), kOwnOpen);
}

// Records the positions reached by successful steps, so the start is not among them.
std::vector<SourcePos> walk(const std::vector<std::string> &lines, SourcePos from, int direction,
                            SourcePos &end)
{
    VectorLines view(lines);
    std::vector<SourcePos> seen;
    SourcePos pos = from;
    while (StepPosition(view, pos, direction))
        seen.push_back(pos);
    // Taken after the step that failed, because StepPosition may move the position even when it
    // returns false.
    end = pos;
    return seen;
}

TEST(StepPosition, ForwardOverEmptyLinesToTheEndOfTheLastLine)
{
    SourcePos end;
    const auto seen = walk({"ab", "", "", "c"}, {0, 1}, +1, end);
    EXPECT_EQ(seen, (std::vector<SourcePos>{{0, 2}, {0, 3}, {3, 1}, {3, 2}}));
    EXPECT_EQ(end, (SourcePos{3, 2}));
}

TEST(StepPosition, BackwardOverEmptyLinesToTheFirstLine)
{
    SourcePos end;
    const auto seen = walk({"ab", "", "", "c"}, {3, 2}, -1, end);
    // Stepping back from column 1 goes to the place after the last character of the nearest line
    // above that is not empty.
    EXPECT_EQ(seen, (std::vector<SourcePos>{{3, 1}, {0, 3}, {0, 2}, {0, 1}}));
    EXPECT_EQ(end, (SourcePos{0, 1}));
}

TEST(StepPosition, EdgesOfTheText)
{
    const struct {
        const char *name;
        std::vector<std::string> lines;
        SourcePos from;
        int direction;
        // A false result does not mean that the position stayed put. From the end of "x" with two
        // empty lines below, the step fails yet leaves {2, 1}. A start beyond the text is brought
        // back to the end of the last line: forward from {5, 1} that counts as no step, backward
        // from {7, 1} it does.
        bool stepped;
        SourcePos to;
    } kRows[] = {
        {"NoLines", {}, {0, 1}, +1, false, {0, 1}},
        {"OneEmptyLine", {""}, {0, 1}, +1, false, {0, 1}},
        {"OneEmptyLineBackward", {""}, {0, 1}, -1, false, {0, 1}},
        {"FirstLineEmpty", {"", "x"}, {0, 1}, +1, true, {1, 1}},
        {"LastLinesEmpty", {"x", "", ""}, {0, 2}, +1, false, {2, 1}},
        {"BackFromFirstLineStart", {"xy"}, {0, 1}, -1, false, {0, 1}},
        {"PastTheLastLine", {"xy"}, {5, 1}, +1, false, {0, 3}},
        {"BackFromBeyondTheText", {"xy", "z"}, {7, 1}, -1, true, {1, 2}},
    };
    for (const auto &row : kRows) {
        VectorLines view(row.lines);
        SourcePos pos = row.from;
        EXPECT_EQ(StepPosition(view, pos, row.direction), row.stepped) << row.name;
        EXPECT_EQ(pos, row.to) << row.name;
    }
}

} // namespace
} // namespace qvx
