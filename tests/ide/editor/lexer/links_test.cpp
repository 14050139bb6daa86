// The URL test and the link pieces a line is cut into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/editor/core/links.h"

namespace qvx::test {
namespace {

// Follows a line from the prefix test to the segments used for drawing links. SplitLinkPieces cuts
// the line, and IsUrl decides by the start of a text whether it is a link. LinkAt gives the link
// under a column, and UrlSegments covers the line with link and non-link stretches. An escape
// character of '\0' means that there is none.
TEST(Links, IsUrlTakesSixPrefixesWithoutRegardToCase)
{
    for (const char *text : {"http://a", "mailto:x@y", "www.x", "https://a", "ftp://a", "nntp://a",
                             "HTTP://A", "WwW.x", "www."})
        EXPECT_TRUE(IsUrl(text)) << text;
    // The prefix must be complete and stand at the very start, so a leading blank or letter fails.
    for (const char *text : {"", "http:/a", " http://a", "ww.x", "file://a", "mailto", "xhttp://"})
        EXPECT_FALSE(IsUrl(text)) << text;
}

// Joins the pieces with '|' so that a whole split can be compared as one string; the test lines
// hold no '|' of their own.
std::string pieces(std::string_view line, char escape)
{
    std::string out;
    for (const LinkPiece &piece : SplitLinkPieces(line, escape)) {
        if (!out.empty())
            out += '|';
        out += line.substr(piece.start, piece.length);
    }
    return out;
}

TEST(Links, PiecesAreRunsOfBlanksQuotesAndCommasAndRunsOfTheRest)
{
    EXPECT_EQ(pieces("see \"http://a.b\", 'x'", '\0'), "see| \"|http://a.b|\", '|x|'");
    EXPECT_EQ(pieces("", '\0'), "");
    EXPECT_EQ(pieces(" ,", '\0'), " ,");
    // A character after the escape character stays with the piece of the escape character.
    EXPECT_EQ(pieces("a\\\"b c", '\\'), "a\\\"b| |c");
    // Without an escape character the backslash is ordinary text and the quote after it starts a
    // new piece.
    EXPECT_EQ(pieces("a\\\"b c", '\0'), "a\\|\"|b| |c");
    EXPECT_EQ(pieces("x \\ y", '\\'), "x| |\\ y") << "an escaped blank joins the escape's piece";
    EXPECT_EQ(pieces("a\\\\\"b", '\\'), "a\\\\|\"|b") << "an escaped escape escapes nothing";
}

TEST(Links, TheLinkUnderAColumn)
{
    const std::string_view line = "go to www.x.org, or \"http://a\"";
    // Columns count from 0: the link covers 6 to 14, so both its ends are tried, and 15 is the
    // comma.
    EXPECT_EQ(LinkAt(line, 6, '\0'), "www.x.org");
    EXPECT_EQ(LinkAt(line, 14, '\0'), "www.x.org");
    EXPECT_EQ(LinkAt(line, 15, '\0'), std::nullopt) << "the comma";
    EXPECT_EQ(LinkAt(line, 0, '\0'), std::nullopt) << "no link";
    EXPECT_EQ(LinkAt(line, 22, '\0'), "http://a");
    EXPECT_EQ(LinkAt(line, 99, '\0'), std::nullopt) << "past the end";
}

TEST(Links, UrlSegmentsJoinEverythingBetweenTheUrls)
{
    EXPECT_EQ(UrlSegments("a b, c", '\0'), (std::vector<TextSegment>{{0, 6, false}}));
    // Starts and lengths add up without gaps: 0+2, 2+5, 7+1 and 8+8 reach 16, the length of the
    // line.
    EXPECT_EQ(UrlSegments("x www.a,http://b", '\0'),
              (std::vector<TextSegment>{{0, 2, false}, {2, 5, true}, {7, 1, false}, {8, 8, true}}));
    EXPECT_TRUE(UrlSegments("", '\0').empty());
}

} // namespace
} // namespace qvx::test
