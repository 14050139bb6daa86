// Taking a styler on, the active styler, and the delimiter and word-movement tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/memostyling.h"
#include "tests/ide/editor/support/fakememo.h"

namespace qvx::test {
namespace {

// The styling object refers to the memo, so the memo must be declared first: it is then built
// before it and destroyed after it.
class Styling : public ::testing::Test {
protected:
    FakeMemo memo;
    MemoStyling styling{memo};
};

TEST_F(Styling, TakingAStylerOnPreparesItsKeywordsAndRefreshes)
{
    MemoStyler styler;
    ElementStyle &keywords = styler.AllStyles().Add();
    keywords.SetKeyWords({"While", "Do"});
    ElementStyle &strings = styler.AllStyles().Add();
    strings.SetStyleType(ElementStyleType::stBracket);
    strings.SetKeyWords({"Z", "A"}); // not a keyword style: left alone

    styling.SetSyntaxStyles(&styler);
    EXPECT_TRUE(styling.UseStyler());
    EXPECT_EQ(styler.StylesOwner(), &memo);
    EXPECT_EQ(keywords.KeyWords(), (std::vector<std::string>{"do", "while"}));
    EXPECT_EQ(strings.KeyWords(), (std::vector<std::string>{"Z", "A"}));
    // The cache is dropped exactly once for each SetSyntaxStyles call, the one with nullptr
    // included, hence 2 at the end. The change notices only have a lower bound, since one call may
    // send several.
    EXPECT_EQ(memo.lexerCacheDrops, 1);
    EXPECT_GE(memo.stylesChanged, 1);
    // The control's own case setting goes into the lookup, and it must agree with the one the
    // words were prepared with.
    EXPECT_EQ(styler.KeywordStyleIndex("WHILE", memo.CaseSensitive()), 0);

    styling.SetSyntaxStyles(nullptr);
    EXPECT_FALSE(styling.UseStyler());
    EXPECT_EQ(memo.lexerCacheDrops, 2);
}

TEST_F(Styling, ACaseSensitiveControlKeepsTheKeywordsAsTyped)
{
    // Must be set before the styler is taken on, because that is when the words are prepared. They
    // are sorted but keep their capitals, so "while" finds nothing.
    memo.caseSensitive = true;
    MemoStyler styler;
    styler.AllStyles().Add().SetKeyWords({"While", "Do"});
    styling.SetSyntaxStyles(&styler);
    EXPECT_EQ(styler.AllStyles()[0].KeyWords(), (std::vector<std::string>{"Do", "While"}));
    EXPECT_EQ(styler.KeywordStyleIndex("while", true), -1);
}

TEST_F(Styling, AStylerDestroyedInUseLeavesNoStylerBehind)
{
    auto styler = std::make_unique<CStyler>();
    styling.SetSyntaxStyles(styler.get());
    // Asking once before the styler goes gives the symbol cache a chance to fill. The checks after
    // reset() then show that neither the pointer nor the cached symbols outlive the styler.
    EXPECT_TRUE(styling.IsSymbolChar('{'));
    styler.reset();
    EXPECT_EQ(styling.SyntaxStyles(), nullptr);
    EXPECT_EQ(styling.ActiveStyler(), nullptr);
    EXPECT_FALSE(styling.UseStyler());
    EXPECT_FALSE(styling.IsSymbolChar('{'));
    EXPECT_FALSE(styling.IsDelimiter('{'));
}

TEST_F(Styling, TheShownSourcesStylerIsTheActiveOne)
{
    CStyler own;
    MemoStyler sourceStyler;
    styling.SetSyntaxStyles(&own);
    MemoSource source;
    // The source's styler takes precedence over the control's own, and the own one is used only
    // while the source has none. Setting it later on the source counts at once, with no second
    // SetActiveSource call.
    styling.SetActiveSource(&source);
    EXPECT_EQ(styling.ActiveStyler(), &own) << "a source without a styler";
    source.SetSyntaxStyler(&sourceStyler);
    EXPECT_EQ(styling.ActiveStyler(), &sourceStyler);
    EXPECT_FALSE(styling.IsDelimiter('{')) << "the source's styler has no symbols";
}

// The C styler: '"' starts and ends a bracket span, '{' is a symbol.
struct CharRow {
    const char *name;
    char ch;
    bool delimiter; // word selection
    bool symbol;    // Ctrl+Left and Ctrl+Right
};

void PrintTo(const CharRow &row, std::ostream *out)
{
    *out << row.name;
}

// Bracket characters end a word for selection but are no symbols for word movement, so both quotes
// and '#' differ in the two columns. '\xE9' is negative where char is signed and must still come
// out as an ordinary character.
const CharRow kChars[] = {
    {"Blank", ' ', true, false},
    {"Tab", '\t', true, false},
    {"Brace", '{', true, true},
    {"Semicolon", ';', true, true},
    {"LineFeed", '\n', true, true},
    {"DoubleQuoteBracket", '"', true, false},
    {"SingleQuoteBracket", '\'', true, false},
    {"HashBracketStart", '#', true, false},
    {"Letter", 'a', false, false},
    {"Underscore", '_', false, false},
    {"HighByte", '\xE9', false, false},
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class CStylerChars : public Styling, public ::testing::WithParamInterface<CharRow> {};

TEST_P(CStylerChars, DelimiterAndSymbol)
{
    CStyler styler;
    styling.SetSyntaxStyles(&styler);
    EXPECT_EQ(styling.IsDelimiter(GetParam().ch), GetParam().delimiter);
    EXPECT_EQ(styling.IsSymbolChar(GetParam().ch), GetParam().symbol);
}

INSTANTIATE_TEST_SUITE_P(Rows, CStylerChars, ::testing::ValuesIn(kChars),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(Styling, WithoutAStylerInUseOnlyBlanksCount)
{
    // A blank counts as a symbol only while no styler is in use; with the C styler the same call
    // gives false, as the "Blank" row has it.
    EXPECT_TRUE(styling.IsSymbolChar(' '));
    EXPECT_FALSE(styling.IsSymbolChar('{'));
    EXPECT_TRUE(styling.IsDelimiter('\t'));
    EXPECT_FALSE(styling.IsDelimiter('{'));

    CStyler styler;
    styling.SetSyntaxStyles(&styler);
    // The styler stays set but is switched off, and both tests must go back to blanks alone.
    styling.SetUseStyler(false);
    EXPECT_TRUE(styling.IsSymbolChar(' '));
    EXPECT_FALSE(styling.IsDelimiter(';'));
}

TEST_F(Styling, WordMovementUsesTheFirstSymbolStyleCachedUntilAStylerIsTakenOn)
{
    MemoStyler styler;
    ElementStyle &first = styler.AllStyles().Add();
    first.SetStyleType(ElementStyleType::stSymbol);
    first.SetSymbols("+");
    ElementStyle &second = styler.AllStyles().Add();
    second.SetStyleType(ElementStyleType::stSymbol);
    second.SetSymbols("-");
    styling.SetSyntaxStyles(&styler);

    // The two tests read different sets: IsSymbolChar takes the first symbol style's characters,
    // "+", and IsDelimiter those of both styles. This call also comes before the change to "*", so
    // the cache holds "+" by then.
    EXPECT_TRUE(styling.IsSymbolChar('+'));
    EXPECT_FALSE(styling.IsSymbolChar('-')) << "only the first symbol style";
    EXPECT_TRUE(styling.IsDelimiter('-')) << "every symbol style";

    first.SetSymbols("*");
    EXPECT_TRUE(styling.IsSymbolChar('+')) << "still the cached symbols";
    // The pointer is the same as before, so SetSyntaxStyles must not return early for an unchanged
    // styler; this call is what renews the cached symbols.
    styling.SetSyntaxStyles(&styler);
    EXPECT_TRUE(styling.IsSymbolChar('*'));
    EXPECT_FALSE(styling.IsSymbolChar('+'));
}

} // namespace
} // namespace qvx::test
