// The folds of small C texts, the comment table's line rule and the code-position rule.
#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/folding/foldcompute.h"

namespace qvx {

// gtest finds this by argument-dependent lookup, which does not reach into an unnamed namespace,
// so it must stay above the one that follows.
void PrintTo(const FoldRange &fold, std::ostream *out)
{
    *out << "(" << fold.start << "," << fold.end << ")";
}

namespace {

// A final "\n" adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The stop flag stays false, so a missing result is a failure here; value_or then lets the
// comparison go on without reading an empty optional.
std::vector<FoldRange> folds(const std::string &text)
{
    const std::atomic<bool> stop{false};
    auto computed = ComputeFolds(linesOf(text), stop);
    EXPECT_TRUE(computed.has_value());
    return computed.value_or(std::vector<FoldRange>{});
}

struct FoldCase {
    const char *name;
    const char *text;
    std::vector<FoldRange> expected; // in the order of the passes: braces, #if, comments
};

const FoldCase kFoldCases[] = {
    {"SignatureThenBraceLine",
     "void f(void)\n{\n a;\n a;\n a;\n a;\n a;\n a;\n a;\n a;\n a;\n a;\n}\n",
     {{0, 12}}},
    {"BlankLineBetweenSignatureAndBrace", "void f(void)\n\n{\n a;\n}\n", {{0, 4}}},
    {"BraceAloneOnLineZero", "{\n a;\n}\n", {{0, 2}}},
    {"NestedBlocksEachFold", "void f() {\n if (a) {\n  b;\n }\n}\n", {{0, 4}, {1, 3}}},
    {"BracesInCommentsDoNotCount",
     "void f() { // }\n /* } */ a;\n}\n// {\n",
     {{0, 2}}},
    {"BraceOnOneLineGivesNoFold", "int a[] = {1, 2};\n", {}},
    {"UnclosedBraceAddsNothingButInnerBlocksFold",
     "void f() {\n if (a) {\n  b;\n }\n", {{1, 3}}},
    {"ElseBlockOpensBelowZeroAndFindsNoEnd",
     "void f() {\n if (a) {\n  b;\n } else {\n  c;\n }\n}\n", {{0, 6}, {1, 3}}},
    {"IfElseEndif",
     "#if A\n1\n2\n3\n4\n#else\n6\n7\n8\n#endif\n",
     {{0, 4}, {5, 9}}},
    {"IfElifElseEndif",
     "#if A\n1\n2\n#elif B\n4\n#else\n6\n7\n8\n#endif\n",
     {{0, 2}, {3, 4}, {5, 9}}},
    {"DirectivesInAnyCase", "#IfDef A\n1\n#ENDif\n", {{0, 2}}},
    {"NestedIfKeepsTheOuterRegionWhole",
     "#ifdef A\n#if B\n2\n#else\n4\n#endif\n6\n#endif\n",
     {{0, 7}, {1, 2}, {3, 5}}},
    {"ElifOfANestedBlockSplitsTheOuterOneToo",
     "#ifdef A\n#if B\n2\n#elif C\n4\n#endif\n6\n#endif\n",
     {{0, 2}, {3, 7}, {1, 2}, {3, 5}}},
    {"IfInsideABlockCommentStartsNothing", "/*\n#if A\n*/\n#endif\n", {{0, 2}}},
    {"IfAfterLineCommentStartsNothing", "// #if A\n1\n#endif\n", {}},
    {"ElifAndIfOnOneLineSplitFirstThenCount",
     "#if A\n1\n#elif B #if C\n3\n#endif\n5\n#endif\n",
     {{0, 1}, {2, 6}, {2, 4}}},
    {"UnclosedIfKeepsTheRegionsSplitOff", "#if A\n1\n#else\n3\n4\n", {{0, 1}}},
    {"EndregionCountsAsEnd", "#if A\n1\n#endregion\n3\n#endif\n", {{0, 2}}},
    {"BlockCommentLinesTwoToSix",
     "int a;\nint b;\n/* one\ntwo\nthree\nfour\n*/\nint c;\n",
     {{2, 6}}},
    {"TwoLineCommentGivesNoFold", "/* one\n two */\n", {}},
    {"BlockCommentInsideLineCommentStartsNothing", "// see /* here\n1\n2\n*/\n", {}},
    {"CommentOpenAtTheEnd", "int a;\n/* one\ntwo\nthree\n", {}},
    {"ApostropheBeforeAnOpeningInsideAComment", "/* first\n don't /* stall\n*/\n", {{0, 2}}},
    {"QuotedOpeningIsNoComment", "char c = '/*';\n1\n2\n3 */\n", {}},
    {"CommentClosedAndReopenedOnOneLineStaysOpen", "/* a\nb */ x /* c\nd\ne */\n", {{0, 3}}},
    {"AllThreeKindsInPassOrder",
     "/* head\n two\n*/\n#if A\nvoid f()\n{\n}\n#endif\n",
     {{4, 6}, {3, 7}, {0, 2}}},
    {"EmptyText", "", {}},
};

class FoldsOf : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldsOf, Text)
{
    // The vectors are compared in order, so swapping the brace, #if and comment passes breaks rows
    // that have folds of more than one kind.
    EXPECT_EQ(folds(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Rows, FoldsOf, ::testing::ValuesIn(kFoldCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CommentTable, MarksTheLinesThatBeginInsideAComment)
{
    const auto lines = linesOf("a /* b\nc\nd */ e\n/* f */\n// g /*\n'x' /* h\ni\n*/\n");
    const TinMultiLineComment expected = {false, true, false, false, false, false, true, false};
    EXPECT_EQ(BuildCommentTable(lines), expected);
}

struct CodeCase {
    const char *line;
    int column;
    bool code;
};

TEST(IsCode, FollowsTheLineRule)
{
    // Columns count from 0. In "a { // {" the braces stand at 2 and 7, one before the "//" and one
    // behind it.
    const CodeCase cases[] = {
        {"a { // {", 2, true},          {"a { // {", 7, false},
        {"x /* { */ {", 5, false},      {"x /* { */ {", 10, true},
        {"x /* {", 5, false},           {"*/ x /* {", 8, true}, // the close stands first
        {"{", 0, true},
    };
    for (const CodeCase &row : cases) {
        const std::vector<std::string> lines{row.line};
        EXPECT_EQ(IsCode(lines, BuildCommentTable(lines), 0, row.column), row.code)
            << row.line << " at " << row.column;
    }
    const auto lines = linesOf("/*\n{\n*/\n");
    const auto table = BuildCommentTable(lines);
    EXPECT_FALSE(IsCode(lines, table, 1, 0));
    EXPECT_TRUE(IsCode(lines, table, 7, 0)) << "a line beyond the table";
}

TEST(ComputeFolds, AStopRequestedBeforehandEndsItWithoutAResult)
{
    // With the flag already set, the result is an empty optional. That differs from a text without
    // folds, which gives a vector of size zero.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(ComputeFolds(linesOf("void f()\n{\n}\n"), stop).has_value());
}

} // namespace
} // namespace qvx
