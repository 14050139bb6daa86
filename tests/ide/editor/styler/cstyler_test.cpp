// The C editor's styler, as its stored settings have it, and the styler base's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"

namespace qvx::test {
namespace {

TEST(MemoStyler, Defaults)
{
    // Built without an owner or stored settings, so these are the base class's own values. The
    // bgr() numbers carry blue in the high byte: navy is 0x80 shifted left by 16, which is
    // 8388608, while silver has 0xC0 in all three bytes and gives 12632256.
    const MemoStyler styler;
    EXPECT_EQ(styler.CommentStyle(), (CharStyle{colors::silver, colors::white, FontStyle::Italic}));
    EXPECT_EQ(styler.CommentStyle().TextColor.bgr(), 12632256u);
    EXPECT_EQ(styler.NumberStyle(), (CharStyle{colors::navy, colors::white, FontStyle::Bold}));
    EXPECT_EQ(styler.NumberStyle().TextColor.bgr(), 8388608u);
    EXPECT_EQ(styler.NumberChars, "+-.0123456789");
    EXPECT_EQ(styler.EscapeChar, "");
    EXPECT_FALSE(styler.CustomDraw);
    EXPECT_EQ(styler.AllStyles().Count(), 0);
    // A system colour is held as a reference to the system's entry, so it is compared with
    // Color::system and not with a fixed colour value.
    EXPECT_EQ(styler.HintParameter.BkColor, Color::system(SystemColor::InfoBackground));
}

// The style setters go through the styler's indexed setter, which a styler may override.
class LoggingStyler : public MemoStyler {
public:
    std::vector<int> indexes;
    void SetCharStyle(int index, const CharStyle &style) override
    {
        // The index is noted first and the call then passed on, so the style is really stored and
        // the getters can be checked as well as the log.
        indexes.push_back(index);
        MemoStyler::SetCharStyle(index, style);
    }
};

// The comment style lives at index 1 and the number style at index 2, and both named setters must
// arrive at the virtual SetCharStyle. Index 3 is set directly; it must show in the log and leave
// the two red styles as they were.
TEST(MemoStyler, CharStylesAreSetByIndex)
{
    LoggingStyler styler;
    const CharStyle red{colors::red, colors::white, FontStyles()};
    styler.SetCommentStyle(red);
    styler.SetNumberStyle(red);
    styler.SetCharStyle(3, CharStyle{colors::lime, colors::white, FontStyles()});
    EXPECT_EQ(styler.indexes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(styler.CommentStyle(), red);
    EXPECT_EQ(styler.NumberStyle(), red);
}

TEST(CStyler, CommentsNumbersAndBlocks)
{
    const CStyler styler;
    EXPECT_EQ(styler.LineComment, "//");
    EXPECT_EQ(styler.MultiCommentLeft, "/*");
    EXPECT_EQ(styler.MultiCommentRight, "*/");
    EXPECT_EQ(styler.BlockStart, "{");
    EXPECT_EQ(styler.BlockEnd, "}");
    EXPECT_EQ(styler.HexIdentifier, "0x");
    EXPECT_EQ(styler.CommentStyle(), (CharStyle{colors::navy, colors::white, FontStyles()}));
    EXPECT_EQ(styler.NumberStyle(), (CharStyle{colors::fuchsia, colors::white, FontStyle::Bold}));
}

// What one element style of the C styler must hold. A bracket character of '\0' stands for none,
// and keywords is only the length of the list, whose words are checked in KeywordListsAsStored.
struct StyleRow {
    ElementStyleType type;
    Color color;
    FontStyles style;
    const char *info;
    char bracketStart;
    char bracketEnd;
    std::size_t keywords;
};

// Row i is compared with AllStyles()[i], so the order here is part of the expectation.
// KeywordStyleIndex answers with these same positions, which is why moving a style would also
// change the lookups tested below.
const StyleRow kStyles[] = {
    {ElementStyleType::stKeyword, colors::green, FontStyle::Bold, "C Standard Default", '\0', '\0', 39},
    {ElementStyleType::stKeyword, colors::blue, FontStyle::Bold, "C# Regions", '\0', '\0', 2},
    {ElementStyleType::stBracket, colors::purple, FontStyle::Bold, "C# Conditional defines", '#', '\0', 15},
    {ElementStyleType::stBracket, colors::blue, FontStyles(), "Simple Quote", '\'', '\'', 0},
    {ElementStyleType::stBracket, colors::blue, FontStyles(), "Double Quote", '"', '"', 0},
    {ElementStyleType::stSymbol, colors::red, FontStyles(), "Symbols Delimiters", '\0', '\0', 0},
};

TEST(CStyler, SixElementStylesInOrder)
{
    const CStyler styler;
    // ASSERT leaves the test at once on a wrong count; the loop below indexes both the styles and
    // kStyles up to 5.
    ASSERT_EQ(styler.AllStyles().Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const ElementStyle &style = styler.AllStyles()[i];
        const StyleRow &row = kStyles[i];
        // Names the row in the message of any failure inside this pass, since the line number
        // alone would be the same for all six.
        SCOPED_TRACE(row.info);
        EXPECT_EQ(style.StyleType(), row.type);
        EXPECT_EQ(style.Font().FontColor, row.color);
        EXPECT_EQ(style.Font().Style, row.style);
        EXPECT_EQ(style.Font().Name, "Courier New");
        // A negative height counts pixels: 8 points at 96 pixels an inch are 8 * 96 / 72 = 10.67,
        // rounded to 11.
        EXPECT_EQ(style.Font().Height, -11);
        EXPECT_EQ(style.BGColor(), colors::white);
        EXPECT_EQ(style.Info(), row.info);
        EXPECT_EQ(style.BracketStart(), row.bracketStart);
        EXPECT_EQ(style.BracketEnd(), row.bracketEnd);
        EXPECT_EQ(style.KeyWords().size(), row.keywords);
    }
}

TEST(CStyler, KeywordListsAsStored)
{
    const CStyler styler;
    const auto &standard = styler.AllStyles()[0].KeyWords();
    EXPECT_NE(std::find(standard.begin(), standard.end(), "sizof"), standard.end())
        << "stored data relies on the misspelling";
    EXPECT_EQ(std::find(standard.begin(), standard.end(), "sizeof"), standard.end());
    // The stored order is already sorted, '#e' before '#r', so the whole list can be compared
    // directly.
    EXPECT_EQ(styler.AllStyles()[1].KeyWords(), (std::vector<std::string>{"#endregion", "#region"}));
    const auto &preprocessor = styler.AllStyles()[2].KeyWords();
    EXPECT_EQ(preprocessor.front(), "");
    EXPECT_EQ(preprocessor.back(), "#warning");
    // The result is the index of the style whose list holds the word, or -1. No control has taken
    // this styler on, so the lookup must ignore case without the test having prepared the lists:
    // "Volatile" is found in style 0 and "#REGION" in style 1.
    EXPECT_EQ(styler.KeywordStyleIndex("Volatile", false), 0);
    EXPECT_EQ(styler.KeywordStyleIndex("#REGION", false), 1);
    EXPECT_EQ(styler.KeywordStyleIndex("#ifdef", false), -1) << "a bracket style's list";
}

TEST(CStyler, SymbolsIncludeLineBreaksAndBraces)
{
    const CStyler styler;
    // The carriage return and line feed belong to the set, which is what makes a line feed count
    // as a symbol in the character table of the styling tests.
    EXPECT_EQ(styler.AllStyles()[5].Symbols(), ",;:.()[]=+-*/^%&^<>|!~\r\n{}");
    // Addresses are compared, so the call must return the element inside AllStyles() and not a
    // copy. Index 5 being first also means that none of the styles before it is a symbol style.
    EXPECT_EQ(styler.FirstSymbolStyle(), &styler.AllStyles()[5]);
}

TEST(CStyler, CompletionHintsAndTexts)
{
    const CStyler styler;
    EXPECT_EQ(styler.AutoCompletion, (std::vector<CompletionEntry>{{"main()", 0}}));
    EXPECT_EQ(styler.HintParameter.TextColor, colors::black);
    EXPECT_EQ(styler.HintParameter.BkColor, Color::system(SystemColor::InfoBackground));
    EXPECT_EQ(styler.HintParameter.HintCharStart, "(");
    EXPECT_EQ(styler.HintParameter.HintCharEnd, ")");
    EXPECT_EQ(styler.HintParameter.HintCharDelimiter, ";");
    EXPECT_EQ(styler.HintParameter.HintCharWriteDelimiter, ",");
    EXPECT_EQ(styler.Description, "C# Styler");
    EXPECT_EQ(styler.StylerName, "C# Styler");
    EXPECT_EQ(styler.Filter, "C# files|*.c");
    EXPECT_EQ(styler.DefaultExtension, ".");
    EXPECT_EQ(styler.Extensions, "c");
}

TEST(CStyler, FourClosedRegionDefinitions)
{
    const CStyler styler;
    // Each row is identifier, start text, end text. Only "#region" opens with its own identifier;
    // the other three name a word and open at the brace.
    const char *const expected[][3] = {{"namespace", "{", "}"},
                                       {"#region", "#region", "#endregion"},
                                       {"public", "{", "}"},
                                       {"private", "{", "}"}};
    // Stops the test before the loop would index past a shorter list.
    ASSERT_EQ(styler.RegionDefinitions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const RegionDefinition &definition = styler.RegionDefinitions[i];
        EXPECT_EQ(definition.Identifier(), expected[i][0]);
        EXPECT_EQ(definition.RegionStart(), expected[i][1]);
        EXPECT_EQ(definition.RegionEnd(), expected[i][2]);
        EXPECT_EQ(definition.Type(), RegionType::rtClosed);
        EXPECT_FALSE(definition.ShowComments());
    }
}

TEST(RegionDefinition, TextsLoseTheirBlanksAndAssignSkipsShowComments)
{
    // Blanks and tabs at both ends go in the constructor, and SetRegionEnd trims in the same way.
    // The type and the true for ShowComments differ from the defaults on purpose, so that Assign
    // below shows what it copies and what it leaves.
    RegionDefinition from("  namespace\t", " { ", "}  ", RegionType::rtFile, true);
    EXPECT_EQ(from.Identifier(), "namespace");
    EXPECT_EQ(from.RegionStart(), "{");
    EXPECT_EQ(from.RegionEnd(), "}");
    from.SetRegionEnd(" end ");
    EXPECT_EQ(from.RegionEnd(), "end");

    RegionDefinition to;
    EXPECT_EQ(to.Type(), RegionType::rtClosed);
    to.Assign(from);
    EXPECT_EQ(to.Identifier(), "namespace");
    EXPECT_EQ(to.RegionEnd(), "end");
    EXPECT_EQ(to.Type(), RegionType::rtFile);
    // The source has true here, so false shows that the target kept its own value while the texts
    // and the type were taken over.
    EXPECT_FALSE(to.ShowComments());
}

} // namespace
} // namespace qvx::test
