// Bracket matching and the string and comment tests beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "ide/editor/core/bracketmatcher.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/linestore.h"

namespace qvx {

// Checks the matcher first against tables of small texts, then on stores that change under it. A
// row's text goes into a LineStore, a BracketMatcher is asked about one place, and the answer is
// compared with the row. Table rows start with a new matcher; the edit tests keep one alive,
// because what it remembers between questions must follow the text. Places count from 0 and are
// written column first, then line. This printer stands in qvx, outside the test namespace, because
// gtest looks for PrintTo in the namespace of the printed type.
void PrintTo(const BracketPair &pair, std::ostream *out)
{
    *out << "(" << pair.startColumn << "," << pair.startLine << ")-(" << pair.endColumn << ","
         << pair.endLine << ")" << (pair.forward ? " forward" : " backward");
}

namespace test {
namespace {

// One question and its answer. The column may lie on a bracket, just after one, or outside the
// text.
struct BracketRow {
    const char *name;
    std::vector<std::string> text;
    int column;
    int line;
    // Start is the opening bracket and end the closing one in both directions; forward is true
    // when the search began at the opening one. With nullopt no pair may be found.
    std::optional<BracketPair> expected;
};

// Without a printer gtest would show a failed row as raw bytes.
void PrintTo(const BracketRow &row, std::ostream *out)
{
    *out << row.name;
}

// The first row asks at column 4 of a[i] = 0;, which is a space, so the bracket before it at
// column 3 is taken and its partner is at 1. In f() at column 2 there is a bracket both at and
// before the column, and the one at the column wins. In EscapedQuote the string covers columns 2
// to 6, so the bracket at 5 is passed over and the partner is at 10.
const BracketRow kBrackets[] = {
    {"CloseFindsOpenFromTheCharacterBefore", {"a[i] = 0;"}, 4, 0, BracketPair{1, 0, 3, 0, false}},
    {"OpenFindsClose", {"a[i] = 0;"}, 1, 0, BracketPair{1, 0, 3, 0, true}},
    {"TheCharacterAtTheColumnComesFirst", {"f()"}, 2, 0, BracketPair{1, 0, 2, 0, false}},
    {"Nesting", {"f(g(x), (y))"}, 1, 0, BracketPair{1, 0, 11, 0, true}},
    {"AcrossLines", {"{", "  if (x) { y; }", "}"}, 1, 2, BracketPair{0, 0, 0, 2, false}},
    {"BracketsInStringsDoNotCount", {"f(\")\", ')', x)"}, 1, 0, BracketPair{1, 0, 13, 0, true}},
    {"BracketsInCommentsDoNotCount", {"f( /* ) */ x // )", ")"}, 1, 0, BracketPair{1, 0, 0, 1, true}},
    {"BlockCommentOverLines", {"{ /* }", "} */", "}"}, 0, 0, BracketPair{0, 0, 0, 2, true}},
    {"BackwardsOverAComment", {"[ /* ] */ ]"}, 11, 0, BracketPair{0, 0, 10, 0, false}},
    {"EscapedQuote", {"f(\"\\\")\", x)"}, 1, 0, BracketPair{1, 0, 10, 0, true}},
    {"EscapedBackslashEndsTheString", {"f(\"\\\\\", x)"}, 1, 0, BracketPair{1, 0, 9, 0, true}},
    {"LineCommentBeforeABlockComment", {"f( // /* no block", ")"}, 1, 0, BracketPair{1, 0, 0, 1, true}},
    {"SlashStarInAStringOpensNothing", {"f(\"/*\",", ")"}, 1, 0, BracketPair{1, 0, 0, 1, true}},
    {"StringContinuedWithTheEscape", {"s(\"a\\", ") b\", c)"}, 1, 0, BracketPair{1, 0, 7, 1, true}},
    {"UnclosedStringEndsWithItsLine", {"f(\"a", ")"}, 1, 0, BracketPair{1, 0, 0, 1, true}},
    {"BracketInAStringIsNotMatched", {"\"(\" )"}, 1, 0, std::nullopt},
    {"BracketInACommentIsNotMatched", {"// (", ")"}, 3, 0, std::nullopt},
    {"NoPartner", {"((x)"}, 0, 0, std::nullopt},
    {"NoBracket", {"x = 1;"}, 2, 0, std::nullopt},
    {"ColumnPastTheLine", {"()"}, 4, 0, std::nullopt},
    {"LinePastTheText", {"()"}, 0, 1, std::nullopt},
    {"EmptyText", {}, 0, 0, std::nullopt},
};

class Brackets : public ::testing::TestWithParam<BracketRow> {};

TEST_P(Brackets, FindTheirPartner)
{
    LineStore lines;
    lines.AddStrings(GetParam().text);
    BracketMatcher matcher;
    EXPECT_EQ(matcher.FindMatchingBracket(lines, GetParam().column, GetParam().line),
              GetParam().expected);
}

// The row name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Brackets, ::testing::ValuesIn(kBrackets),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(BracketMatcher, NothingWithoutBlockShow)
{
    LineStore lines;
    lines.AddStrings({"()"});
    BracketMatcher matcher;
    // The text has a pair at the asked place, so only this switch can make the answer empty.
    matcher.SetBlockShow(false);
    EXPECT_EQ(matcher.FindMatchingBracket(lines, 0, 0), std::nullopt);
}

TEST(BracketMatcher, SwapBracketEndsSwapsThePositionsOnly)
{
    // Four different numbers, so that a swap mixing up columns and lines would show; forward has
    // to stay as it was.
    BracketPair pair{1, 2, 3, 4, true};
    SwapBracketEnds(pair);
    EXPECT_EQ(pair, (BracketPair{3, 4, 1, 2, true}));
}

TEST(BracketMatcher, TheStylersEscapeCharacterOrABackslash)
{
    EXPECT_EQ(BracketEscapeChar(nullptr), '\\');
    CStyler styler;
    EXPECT_EQ(BracketEscapeChar(&styler), '\\');
    // Only the first character of a longer EscapeChar counts.
    styler.EscapeChar = "^x";
    EXPECT_EQ(BracketEscapeChar(&styler), '^');

    LineStore lines;
    // With ^ as the escape the quote at column 4 is escaped, the string ends at 6 and the partner
    // is at 7. With a backslash the string ends at 4 and the bracket at 5 is the partner.
    lines.AddStrings({"f(\"^\")\")"});
    BracketMatcher matcher;
    matcher.SetEscapeChar('^');
    EXPECT_EQ(matcher.FindMatchingBracket(lines, 1, 0), (BracketPair{1, 0, 7, 0, true}));
    // The text is unchanged here, so nothing worked out under the old escape character may be used
    // for this answer.
    matcher.SetEscapeChar('\\');
    EXPECT_EQ(matcher.FindMatchingBracket(lines, 1, 0), (BracketPair{1, 0, 5, 0, true}));
}

// The search stops a fixed number of lines away; it never runs over a whole large file.
TEST(BracketMatcher, APartnerBeyondTheBudgetIsNotFound)
{
    for (const bool forward : {true, false}) {
        // With kSearchLineLimit - 1 lines between, the partner is exactly kSearchLineLimit lines
        // away and still found; one more line puts it out of reach.
        for (const int between : {BracketMatcher::kSearchLineLimit - 1, BracketMatcher::kSearchLineLimit}) {
            std::vector<std::string> text(static_cast<std::size_t>(between), "x;");
            text.insert(text.begin(), "(");
            text.push_back(")");
            LineStore lines;
            lines.AddStrings(text);
            BracketMatcher matcher;
            // Column 0 holds the opening bracket on the first line and the closing one on the
            // last, so both directions cover the same distance.
            const int line = forward ? 0 : lines.Count() - 1;
            const auto pair = matcher.FindMatchingBracket(lines, 0, line);
            EXPECT_EQ(pair.has_value(), between < BracketMatcher::kSearchLineLimit)
                << between << " lines between, forward " << forward;
        }
    }
}

// One place with the answers of both tests; no row expects both to be true.
struct PlaceRow {
    const char *name;
    std::vector<std::string> text;
    int column;
    int line;
    bool inString;
    bool inComment;
};

void PrintTo(const PlaceRow &row, std::ostream *out)
{
    *out << row.name;
}

// Both quotes belong to their string: in x = "a"; columns 4 to 6 are inside and 7 is not. A column
// past the end of a line takes the state the line ends in, so column 20 after an unclosed string
// is still inside. A line past the text or a negative column is in neither, even when a comment is
// open.
const PlaceRow kPlaces[] = {
    {"Code", {"x = \"a\";"}, 0, 0, false, false},
    {"OpeningQuote", {"x = \"a\";"}, 4, 0, true, false},
    {"InsideAString", {"x = \"a\";"}, 5, 0, true, false},
    {"ClosingQuote", {"x = \"a\";"}, 6, 0, true, false},
    {"AfterAString", {"x = \"a\";"}, 7, 0, false, false},
    {"EscapedQuoteStaysInside", {"\"a\\\"b\" c"}, 4, 0, true, false},
    {"SingleQuotes", {"c = '\"'; d"}, 9, 0, false, false},
    {"OtherQuoteInsideAString", {"'\"' x"}, 4, 0, false, false},
    {"UnclosedStringToTheEnd", {"x = \"ab"}, 20, 0, true, false},
    {"LineComment", {"x; // \"y"}, 7, 0, false, true},
    {"LineCommentInAStringIsNone", {"s = \"http://x\"; (y)"}, 16, 0, false, false},
    {"BlockCommentMidLine", {"a /* b */ c"}, 5, 0, false, true},
    {"AfterABlockComment", {"a /* b */ c"}, 10, 0, false, false},
    {"CommentClosedOnThisLine", {"/* a", "b */ (c)"}, 5, 1, false, false},
    {"StillInTheComment", {"/* a", "b */ (c)"}, 1, 1, false, true},
    {"SecondCommentOpensAgain", {"/* a */ b /* c"}, 12, 0, false, true},
    {"QuoteInACommentOpensNoString", {"/* don't", "x = 1; */"}, 0, 1, false, true},
    {"LineCommentHidesABlockComment", {"x // /* y", "z"}, 0, 1, false, false},
    {"PastTheLineInAComment", {"/* open"}, 30, 0, false, true},
    {"PastTheText", {"/* open"}, 0, 1, false, false},
    {"NegativeColumn", {"/* open"}, -1, 0, false, false},
};

class Places : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(Places, AreInAStringOrAComment)
{
    LineStore lines;
    lines.AddStrings(GetParam().text);
    BracketMatcher matcher;
    EXPECT_EQ(matcher.IsInString(lines, GetParam().column, GetParam().line), GetParam().inString);
    EXPECT_EQ(matcher.IsInComment(lines, GetParam().column, GetParam().line), GetParam().inComment);
}

INSTANTIATE_TEST_SUITE_P(Rows, Places, ::testing::ValuesIn(kPlaces),
                         [](const auto &row) { return std::string(row.param.name); });

// The table of lines that start inside a comment follows every edit.
TEST(BracketMatcher, TheCommentTableFollowsEdits)
{
    LineStore lines;
    lines.AddStrings({"f(", "/*", ")", "*/", ")"});
    BracketMatcher matcher;
    EXPECT_TRUE(matcher.IsInComment(lines, 0, 2));
    EXPECT_EQ(matcher.FindMatchingBracket(lines, 1, 0), (BracketPair{1, 0, 0, 4, true}));

    lines.Put(1, "x");
    EXPECT_FALSE(matcher.IsInComment(lines, 0, 2));
    EXPECT_EQ(matcher.FindMatchingBracket(lines, 1, 0), (BracketPair{1, 0, 0, 2, true}));

    lines.InsertItem(0, "/*");
    EXPECT_TRUE(matcher.IsInComment(lines, 0, 3));
    lines.DeleteItem(0);
    EXPECT_FALSE(matcher.IsInComment(lines, 0, 2));

    LineStore other; // another store: not taken for the first
    other.AddStrings({"/*", ")"});
    EXPECT_TRUE(matcher.IsInComment(other, 0, 1));
    EXPECT_FALSE(matcher.IsInComment(lines, 0, 1));
}

// The matcher keeps the line starts above an edit: after edits anywhere (some batches longer
// than the store remembers) every answer below them is a fresh matcher's.
TEST(BracketMatcher, KeptLineStartsAnswerAsAFreshMatcherAfterEdits)
{
    const std::vector<std::string> pieces{"f(", ")", "/*", "*/", "\"\\", "\"", "{ // }", "}",
                                          "[x]", "'('", "/* ) */ (", "plain"};
    std::mt19937 random(20);
    // The fixed seed above and this plain remainder make a failing round repeatable. The check for
    // 0 avoids dividing by it.
    const auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(random() % n); };
    LineStore lines;
    for (int i = 0; i < 300; ++i)
        lines.Add(pieces[pick(pieces.size())]);
    // Lives through all rounds, so it carries what it kept from one batch of edits into the next.
    BracketMatcher kept;
    for (int round = 0; round < 200; ++round) {
        // Rounds 9, 19, 29 and so on make 70 edits with no question in between; the others make 1
        // to 3.
        const int edits = round % 10 == 9 ? 70 : 1 + int(pick(3));
        int lowest = lines.Count();
        for (int e = 0; e < edits; ++e) {
            const int at = int(pick(std::size_t(lines.Count())));
            lowest = std::min(lowest, at);
            const std::string text = pieces[pick(pieces.size())];
            switch (pick(4)) {
            case 0: lines.Put(at, text); break;
            case 1: lines.InsertItem(at, text); break;
            case 2:
                // Keeps at least 10 lines, so picking a line to edit or probe never meets an empty
                // store.
                if (lines.Count() > 10)
                    lines.DeleteItem(at);
                break;
            default: lines.InsertItems(at, {text, text}); break;
            }
        }
        // Asks its first question after the edits, so it holds nothing from before them.
        BracketMatcher fresh;
        for (int probe = 0; probe < 4; ++probe) {
            // Probes start at the lowest edited line, where kept starts could be stale. Deletes
            // may have left fewer lines than that, hence the upper bound.
            const int line = std::min(lowest + int(pick(40)), lines.Count() - 1);
            // The + 1 allows the column just after the last character, where the bracket before it
            // is taken.
            const int column = int(pick(std::size_t(lines.LineLength(line)) + 1));
            ASSERT_EQ(kept.FindMatchingBracket(lines, column, line),
                      fresh.FindMatchingBracket(lines, column, line))
                << "round " << round << " line " << line << " column " << column;
            ASSERT_EQ(kept.IsInComment(lines, column, line),
                      fresh.IsInComment(lines, column, line));
            ASSERT_EQ(kept.IsInString(lines, column, line), fresh.IsInString(lines, column, line));
        }
    }
}

} // namespace
} // namespace test
} // namespace qvx
