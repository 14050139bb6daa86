// Element styles: defaults, copying, change notices and keyword lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/editor/core/elementstyle.h"
#include "tests/ide/editor/support/fakememo.h"

namespace qvx::test {
namespace {

TEST(ElementStyle, StartsAsCourierNewEightPointBlackOnItsControlsBackground)
{
    // With no owner control there is no background to take, and the style falls back to white.
    ElementStyles styles;
    const ElementStyle &alone = styles.Add();
    EXPECT_EQ(alone.Font().Name, "Courier New");
    EXPECT_EQ(alone.Font().Size(), 8);
    EXPECT_EQ(alone.Font().FontColor, colors::black);
    EXPECT_TRUE(alone.Font().Style.empty());
    EXPECT_EQ(alone.BGColor(), colors::white);
    EXPECT_EQ(alone.StyleType(), ElementStyleType::stKeyword);
    EXPECT_EQ(alone.BracketStart(), '\0');
    EXPECT_EQ(alone.BracketEnd(), '\0');

    // Declared after the styles, so it is destroyed before them; the list has to drop its owner by
    // itself then, as ForgetTheirOwnerControlWhenItGoes checks.
    FakeMemo memo;
    memo.bkColor = colors::navy;
    styles.SetOwner(&memo);
    // The background is picked up when a style is added, so the owner must be set before Add() for
    // navy to arrive.
    EXPECT_EQ(styles.Add().BGColor(), colors::navy);
}

TEST(ElementStyle, EveryChangeReachesTheOwnerControl)
{
    FakeMemo memo;
    ElementStyles styles;
    styles.SetOwner(&memo);
    ElementStyle &style = styles.Add();
    // Read after SetOwner and Add, so notices from the setup don't count. The eight setter calls
    // that follow must add exactly eight.
    const int before = memo.stylesChanged;
    style.SetKeyWords({"a"});
    style.SetFont(FontValue{});
    style.SetBGColor(colors::red);
    style.SetStyleType(ElementStyleType::stSymbol);
    style.SetBracketStart('(');
    style.SetBracketEnd(')');
    style.SetSymbols("+-");
    style.SetInfo("Symbols");
    EXPECT_EQ(memo.stylesChanged - before, 8);
}

TEST(ElementStyle, AssignCopiesEveryProperty)
{
    ElementStyles styles;
    ElementStyle &from = styles.Add();
    FontValue font;
    font.Name = "Mono";
    font.Style = FontStyle::Bold | FontStyle::Underline;
    from.SetKeyWords({"x", "y"});
    from.SetFont(font);
    from.SetBGColor(colors::aqua);
    from.SetStyleType(ElementStyleType::stBracket);
    from.SetBracketStart('"');
    from.SetBracketEnd('\0');
    from.SetSymbols(";");
    from.SetInfo("Strings");

    // The reference from stays in use after this second Add(), so the list must not move its
    // existing elements when it grows.
    ElementStyle &to = styles.Add();
    to.Assign(from);
    EXPECT_EQ(to.KeyWords(), from.KeyWords());
    EXPECT_EQ(to.Font(), font);
    EXPECT_EQ(to.BGColor(), colors::aqua);
    EXPECT_EQ(to.StyleType(), ElementStyleType::stBracket);
    EXPECT_EQ(to.BracketStart(), '"');
    EXPECT_EQ(to.Symbols(), ";");
    EXPECT_EQ(to.Info(), "Strings");
}

TEST(ElementStyles, RemovingAStyleSetsTheRemovedFlag)
{
    ElementStyles styles;
    styles.Add();
    styles.Add();
    EXPECT_FALSE(styles.Removed());
    // An index outside the list must neither fail nor set the flag, which records real removals
    // only.
    styles.Delete(5); // outside: nothing
    EXPECT_FALSE(styles.Removed());
    styles.Delete(0);
    EXPECT_EQ(styles.Count(), 1);
    EXPECT_TRUE(styles.Removed());
}

TEST(ElementStyles, ForgetTheirOwnerControlWhenItGoes)
{
    ElementStyles styles;
    {
        FakeMemo memo;
        styles.SetOwner(&memo);
        EXPECT_EQ(styles.Owner(), &memo);
    }
    // The memo ended with the inner scope. If the list still held its address, the SetInfo call
    // below would send its change notice to a destroyed object.
    EXPECT_EQ(styles.Owner(), nullptr);
    styles.Add().SetInfo("no owner to tell");
}

// --- Keyword lookup -----------------------------------------------------------------------

struct KeywordRow {
    const char *name;
    bool caseSensitive;
    bool prepared; // as after taking the styler on
    const char *word;
    bool found;
};

// Found by GoogleTest through the row's namespace; failures then show the row's name and not a
// dump of its bytes.
void PrintTo(const KeywordRow &row, std::ostream *out)
{
    *out << row.name;
}

// All rows look in the same stored list, set in the test body. A match needs the whole word, so
// "whil" and "whiles" both miss "While". Unprepared rows leave the list as typed: "wHiLe" must
// still be found without case, and "WHILE" must still be missed with it.
const KeywordRow kKeywords[] = {
    {"LowerFindsMixedStoredWord", false, true, "while", true},
    {"UpperFindsMixedStoredWord", false, true, "WHILE", true},
    {"SameCase", false, true, "While", true},
    {"Prefix", false, true, "whil", false},
    {"Longer", false, true, "whiles", false},
    {"Unprepared", false, false, "wHiLe", true},
    {"CaseSensitiveSameCase", true, true, "While", true},
    {"CaseSensitiveOtherCase", true, true, "while", false},
    {"CaseSensitiveUnprepared", true, false, "WHILE", false},
    {"OtherWord", false, true, "int", true},
};

class KeywordLookup : public ::testing::TestWithParam<KeywordRow> {};

TEST_P(KeywordLookup, WithOrWithoutCase)
{
    ElementStyles styles;
    ElementStyle &style = styles.Add();
    style.SetKeyWords({"While", "int", "", "Break"});
    // Preparation uses the same case flag as the lookup after it, as when a control passes its own
    // setting to both.
    if (GetParam().prepared)
        style.PrepareKeywords(GetParam().caseSensitive);
    EXPECT_EQ(style.IsKeyword(GetParam().word, GetParam().caseSensitive), GetParam().found);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, KeywordLookup, ::testing::ValuesIn(kKeywords),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(KeywordLookup, PreparingLowerCasesAndSortsUnlessCaseSensitive)
{
    ElementStyles styles;
    ElementStyle &style = styles.Add();
    style.SetKeyWords({"While", "int", "Break"});
    // With case kept, sorting goes by byte value and capitals come first: 'B', 'W', then 'i'. This
    // call has to precede the one with false, which lower-cases the stored words for good and
    // gives break, int, while.
    style.PrepareKeywords(true);
    EXPECT_EQ(style.KeyWords(), (std::vector<std::string>{"Break", "While", "int"}));
    style.PrepareKeywords(false);
    EXPECT_EQ(style.KeyWords(), (std::vector<std::string>{"break", "int", "while"}));
}

} // namespace
} // namespace qvx::test
