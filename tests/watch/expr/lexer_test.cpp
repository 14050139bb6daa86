// The lexer on its own: the token stream a macro expansion produces, and "#x".
#include <gtest/gtest.h>

#include "watch/expr/lexer.h"

namespace qvx::test {
namespace {

using namespace qvx::watch;

class LexerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.resetSettings();
        tables.resetNames();
    }
    // The tokens of text up to its end, identifiers by name and constants by value.
    std::vector<std::string> tokens(const std::string &text)
    {
        std::vector<std::string> out;
        Lexer lex(tables);
        for (lex.Start(text); lex.token() != kTokEnd && out.size() < 100; lex.next()) {
            if (lex.token() == kTokIdentifier)
                out.push_back(tables.names.nameText(lex.value()));
            else if (lex.token() == kTokInteger)
                out.push_back(std::to_string(lex.value()));
            else if (lex.token() == kTokString)
                out.push_back("string " + lex.stringText());
            else if (lex.token() == kTokError)
                return out.push_back("error " + std::to_string(lex.value())), out;
            else
                out.push_back("#" + std::to_string(lex.token()));
        }
        return out;
    }
    WatchTables tables;
};

TEST_F(LexerTest, MacroArgumentsAreSplicedAsText)
{
    tables.Define("SQR(x) x*x");
    EXPECT_EQ(tokens("SQR(a+1)"),
              (std::vector<std::string>{"a", "#63", "1", "#56", "a", "#63", "1"}));
}

TEST_F(LexerTest, HashMakesAStringLiteralWithEscapes)
{
    tables.Define("STR(x) #x");
    EXPECT_EQ(tokens("STR(a\"b)"), (std::vector<std::string>{"string a\"b"}));
}

TEST_F(LexerTest, LongestOperatorWins)
{
    EXPECT_EQ(tokens("a<<=b"), (std::vector<std::string>{"a", "#52", "b"}));
    EXPECT_EQ(tokens("a->b--"), (std::vector<std::string>{"a", "#61", "b", "#58"}));
    EXPECT_EQ(tokens("a>>b>=c"), (std::vector<std::string>{"a", "#76", "b", "#71", "c"}));
}

TEST_F(LexerTest, IdentifiersKeepTheirFirst32Characters)
{
    const std::string name(40, 'n');
    EXPECT_EQ(tokens(name), (std::vector<std::string>{std::string(32, 'n')}));
}

TEST_F(LexerTest, ErrorsEndTheStream)
{
    EXPECT_EQ(tokens("1 \r 2"), (std::vector<std::string>{"1", "error 1"}));
    EXPECT_EQ(tokens("'"), (std::vector<std::string>{"error 5"}));
    EXPECT_EQ(tokens("\"" + std::string(300, 's') + "\""), (std::vector<std::string>{"error 6"}));
}

TEST_F(LexerTest, AnArgumentWithAnEscapedQuoteInAnUnclosedStringEnds)
{
    // The first quote never closes, so it is ordinary; the escaped one after it then opens a
    // string that never closes either: both are ordinary and the argument ends at ")".
    tables.Define("STR(x) #x");
    EXPECT_EQ(tokens("STR(\"a\\\"b)"), (std::vector<std::string>{"string \"a\\\"b"}));
    EXPECT_EQ(tokens("STR(\"a\\\"b\"c\\\"d)"),
              (std::vector<std::string>{"string \"a\\\"b\"c\\\"d"}));
    EXPECT_EQ(tokens("STR(\"a\\\"b"), (std::vector<std::string>{"error 10"}));
}

TEST_F(LexerTest, TheExpandedTextOfOneWatchIsBoundedAsAWhole)
{
    // One replacement may reach the limit; two that together pass it give error 11, so a
    // recursive macro cannot splice a thousand large replacements into one watch.
    tables.Define("BIG 1" + std::string(20000, ' '));
    EXPECT_EQ(tokens("BIG"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(tokens("BIG+BIG").back(), "error 11");
    tables.Define("GROW(x) GROW(x x)");
    EXPECT_EQ(tokens("GROW(a)"), (std::vector<std::string>{"error 11"}));
}

} // namespace
} // namespace qvx::test
