// The region scan: words of a line for the scan, and the regions the definitions find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ide/editor/support/foldcheck.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/foldscan.h"
#include "tests/ide/editor/support/foldharness.h"

namespace qvx::test {
namespace {

// --- Words --------------------------------------------------------------------------------

struct WordsRow {
    const char *name;
    const char *line;
    // The comment state left by the line above; a block comment can span lines.
    bool inCommentBefore;
    const char *words; // joined with '|'
    bool inCommentAfter;
};

// Googletest finds this by argument-dependent lookup and prints the row's name in failures, so it
// must stay in the row's namespace.
void PrintTo(const WordsRow &row, std::ostream *out)
{
    *out << row.name;
}

// Blanks, ':' and ';' separate words and vanish, while other delimiters become words of their own,
// so 1.5 gives three. A comment separates words like a blank. In the last row the '*' of the
// opening cannot also begin the closing, so the comment stays open. Names become test names and
// must be unique and alphanumeric.
const WordsRow kWords[] = {
    {"Blanks", "namespace motor {", false, "namespace|motor|{", false},
    {"Trimmed", "\t  #region  Main \t", false, "#region|Main", false},
    {"ColonsAndSemicolonsSplitAndGo", "public:int x;;y", false, "public|int|x|y", false},
    {"DelimitersStandAlone", "f(a,b){x=1.5;}", false, "f|(|a|,|b|)|{|x|=|1|.|5|}", false},
    {"HashIsPartOfAWord", "#endregion", false, "#endregion", false},
    {"EmptyLine", "", false, "", false},
    {"LineComment", "x = 1; // {", false, "x|=|1", false},
    {"BlockCommentOnOneLine", "a /* { */ b", false, "a|b", false},
    {"BraceBeforeAOneLineComment", "if (a) { /* count */", false, "if|(|a|)|{", false},
    {"CommentSeparatesWords", "a/* x */b", false, "a|b", false},
    {"TwoBlockComments", "a /* 1 */ b /* 2 */ c", false, "a|b|c", false},
    {"BlockCommentOpens", "x { /* y", false, "x|{", true},
    {"InsideUntilItsEnd", "y } */ z }", true, "z|}", false},
    {"InsideTheWholeLine", "still { inside", true, "", true},
    {"LineCommentInsideABlock", "/* // */ {", false, "{", false},
    {"BlockInsideALineComment", "// /* {", false, "", false},
    {"AClosingThatOverlapsTheOpening", "/*/ {", false, "", true},
};

class FoldWords : public ::testing::TestWithParam<WordsRow> {};

TEST_P(FoldWords, OfALine)
{
    const CStyler styler;
    const FoldWordSplitter splitter(styler);
    // A copy, because forEachWord reads the state before the line and writes back the state after
    // it.
    bool inComment = GetParam().inCommentBefore;
    std::string words;
    splitter.forEachWord(GetParam().line, inComment, [&](std::string_view word) {
        // The separator goes before every word but the first, so a line without words gives an
        // empty string.
        if (!words.empty())
            words += '|';
        words += word;
    });
    EXPECT_EQ(words, GetParam().words);
    EXPECT_EQ(inComment, GetParam().inCommentAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, FoldWords, ::testing::ValuesIn(kWords),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FoldWords, CommentDelimitersMatchWithoutRegardToCase)
{
    // With no delimiter set, only blanks and comments split this line. The block comment around b
    // is skipped and REM, matching "rem", ends the scan before d, which leaves a and c.
    FoldWordSplitter::ByteSet none;
    const FoldWordSplitter splitter("rem", "(*", "*)", none);
    bool inComment = false;
    std::vector<std::string> words;
    splitter.forEachWord("a (* b *) c REM d", inComment,
                         [&](std::string_view word) { words.emplace_back(word); });
    EXPECT_EQ(words, (std::vector<std::string>{"a", "c"}));
}

// --- Regions ------------------------------------------------------------------------------

struct ScanRow {
    const char *name;
    std::vector<std::string> text;
    // Zero-based lines with both ends included, listed by start; the vectors are compared whole,
    // so order matters.
    std::vector<Region> regions;
    // An empty list selects the C styler's definitions, so a row cannot test a styler that has
    // none; the rescan test further down does.
    std::vector<RegionDefinition> definitions; // empty: the C styler's
};

void PrintTo(const ScanRow &row, std::ostream *out)
{
    *out << row.name;
}

const ScanRow kScans[] = {
    {"NamespaceBraceOnItsLine", {"namespace a {", "x;", "}"}, {{0, 2}}, {}},
    {"NamespaceBraceBelow", {"namespace a", "", "{", "x;", "}"}, {{0, 4}}, {}},
    {"BraceBlocksWithoutIdentifierFormNone", {"void f()", "{", "if (x) {", "}", "}"}, {}, {}},
    {"BraceBlockInsideANamespace", {"namespace a {", "void f() {", "}", "x;", "}"}, {{0, 4}}, {}},
    {"CaseDoesNotMatter", {"NameSpace a", "{", "}", "#REGION r", "#EndRegion"}, {{0, 2}, {3, 4}}, {}},
    {"NestedRegions", {"#region a", "#region b", "#endregion", "#endregion"}, {{0, 3}, {1, 2}}, {}},
    {"RegionOnOneLineIsEmpty", {"#region a #endregion", "x"}, {}, {}},
    {"CommentedBraceIsNoBrace", {"namespace a // {", "{", "/* } */", "}"}, {{0, 3}}, {}},
    {"EndWithoutARegionForgetsTheIdentifier", {"namespace a", "}", "{", "}"}, {}, {}},
    {"NewerIdentifierTakesTheBrace",
     {"namespace a", "public", "{", "}", "{", "}"},
     {{0, 5}, {1, 3}},
     {}},
    {"ThirdIdentifierPushesOutTheOldest",
     {"namespace a", "public", "private", "{", "}", "{", "}"},
     {{1, 6}, {2, 4}},
     {}},
    {"BracesAfterAUsedNewerIdentifierAreAnonymous",
     {"namespace a", "public {", "{", "}", "}", "}"},
     {{1, 4}},
     {}},
    // Kept as the definitions have always worked: an end word first closes an anonymous
    // block, whatever its definition ...
    {"RegionEndClosesAnAnonymousBlock",
     {"void f() {", "#region a", "x;", "#endregion", "}"},
     {},
     {}},
    // ... and of two regions recorded for one start line the last recorded stays.
    {"TwoRegionsOnOneStartLineKeepTheLast",
     {"namespace a { namespace b {", "x;", "}", "}"},
     {{0, 3}},
     {}},
    {"OpenRegionsRunToTheNextOrTheEnd",
     {"x", "procedure a", "y", "procedure b", "z", "w"},
     {{1, 2}, {3, 5}},
     {RegionDefinition("procedure", "", "", RegionType::rtOpen)}},
    {"FileRegionRunsToTheEnd",
     {"x", "unit u", "y", "z"},
     {{1, 3}},
     {RegionDefinition("unit", "", "", RegionType::rtFile)}},
    {"IgnoredKindMatchesButMakesNoRegion",
     {"class c", "begin", "record r", "begin", "end", "end"},
     {{0, 5}},
     {RegionDefinition("class", "begin", "end"),
      RegionDefinition("record", "begin", "end", RegionType::rtIgnore)}},
    {"OfCrossingRegionsTheOneStartingFirstStays",
     {"procedure p", "#region r", "procedure q", "#endregion", "x"},
     {{0, 1}, {1, 3}},
     {RegionDefinition("procedure", "", "", RegionType::rtOpen),
      RegionDefinition("#region", "#region", "#endregion")}},
};

class FoldScan : public ::testing::TestWithParam<ScanRow> {};

TEST_P(FoldScan, FindsTheRegions)
{
    CStyler styler;
    // Must happen before the rescan, which reads the definitions through the styler pointer the
    // harness holds.
    if (!GetParam().definitions.empty())
        styler.RegionDefinitions = GetParam().definitions;
    FoldHarness h(&styler);
    h.SetText(GetParam().text);
    h.folds.RescanFoldRegions();
    EXPECT_EQ(readRegions(h.lines).regions, GetParam().regions);
    // Comparing regions alone would miss inside marks or a fold map that disagree with them.
    EXPECT_EQ(checkFolds(h.lines, h.folds), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, FoldScan, ::testing::ValuesIn(kScans),
                         [](const auto &row) { return std::string(row.param.name); });

// --- Rescanning ---------------------------------------------------------------------------

TEST(FoldRescan, KeepsCollapsedTheRegionsWhoseStartStillStartsOne)
{
    CStyler styler;
    FoldHarness h(&styler);
    h.SetText({"#region r", "x", "#endregion", "namespace a", "{", "}"});
    h.folds.RescanFoldRegions();
    // Both starts are collapsed so that the next rescan can keep one mark and lose the other.
    h.folds.SetLineExpanded(0, false);
    h.folds.SetLineExpanded(3, false);

    h.lines.Put(3, "struct a");
    h.folds.RescanFoldRegions();
    EXPECT_EQ(readRegions(h.lines).regions, (std::vector<Region>{{0, 2}}));
    EXPECT_FALSE(h.folds.IsLineExpanded(0));
    EXPECT_TRUE(h.folds.IsLineExpanded(3));

    // The region returns, but its mark went with the rescan before, so it comes back expanded.
    h.lines.Put(3, "namespace a");
    h.folds.RescanFoldRegions();
    EXPECT_FALSE(h.folds.IsLineExpanded(0));
    EXPECT_TRUE(h.folds.IsLineExpanded(3)) << "not a start at the rescan before";
    EXPECT_EQ(checkFolds(h.lines, h.folds), "");
}

TEST(FoldRescan, NeedsFoldingAStylerInUseAndDefinitions)
{
    CStyler styler;
    FoldHarness h(&styler);
    h.SetText({"namespace a {", "}", "x", "y"});
    // A region no scan would find: the text yields (0, 1) instead. As long as (2, 3) survives, the
    // rescan has done nothing.
    h.folds.AddFoldRegion(2, 3);
    const std::vector<Region> manual{{2, 3}};

    h.useStyler = false;
    h.folds.RescanFoldRegions();
    EXPECT_EQ(readRegions(h.lines).regions, manual);
    h.useStyler = true;

    // The harness still says a styler is in use, so this covers the missing styler by itself.
    h.styler = nullptr;
    h.folds.RescanFoldRegions();
    EXPECT_EQ(readRegions(h.lines).regions, manual);
    h.styler = &styler;

    auto definitions = std::move(styler.RegionDefinitions);
    // A moved-from vector has an unspecified content, so it is cleared to be surely empty.
    styler.RegionDefinitions.clear();
    h.folds.RescanFoldRegions();
    EXPECT_EQ(readRegions(h.lines).regions, manual);
    styler.RegionDefinitions = std::move(definitions);

    // With every condition restored the same call works, which shows that the earlier calls were
    // held back by the condition under test. The regions found replace the manual one instead of
    // joining it.
    h.folds.RescanFoldRegions();
    EXPECT_EQ(readRegions(h.lines).regions, (std::vector<Region>{{0, 1}}));
    EXPECT_EQ(h.folds.FoldRegionCount(), 1);
}

} // namespace
} // namespace qvx::test
