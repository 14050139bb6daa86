/*
 * Checks the editor's colour scheme: how ini keys are named, what the presets hold, and how
 * colours and styles travel through an ini file. LoadPreset replaces the colours and leaves the
 * styles, while ReadColors begins from preset 0 and lays the stored keys over it, so whichever of
 * the two runs last decides the colours. The file tests read a scratch ini into one scheme, write
 * it back and compare with a second scheme read from the same file. MoveOldColorKeys changes the
 * file alone, so it has to run before ReadColors for old keys to count.
 */
#include "ide/documents/core/options/colorclass.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchTest;

constexpr Color kNone = Color::none();

TEST(ColorClass, KeysJoinSideAndNameWithBlanksAsUnderscores)
{
    struct Row {
        int element;
        bool foreground;
        const char *key;
    };
    const Row rows[] = {
        {ceActiveLine, true, "fgActive_Line"}, {ceFont, false, "bgFont"},
        {ceKeywords, true, "fgKeywords"},      {cePreprocessors, false, "bgPreprocessors"},
        {ceSymbols, true, "fgsymbols"},        {ceBlockMatch, false, "bgBlock_Match"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(TColorClass::ColorKey(row.element, row.foreground), row.key);
    EXPECT_EQ(TColorClass::StyleSection(ceComments), "FONT-Comments");
}

TEST(ColorClass, PresetsCarryTheirTableRows)
{
    const auto presets = ColorPresets();
    ASSERT_EQ(presets.size(), 5u);
    const char *names[] = {"Default", "Classic", "Twilight", "Ocean", "Visual Studio (TM)"};
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_STREQ(presets[i].Name, names[i]);

    struct Row {
        int preset;
        int element;
        ColorPair pair;
    };
    const Row rows[] = {
        {0, ceActiveLine, {colors::black, Color::fromBgr(0xD5FFFC)}},
        {0, ceSelection, {colors::white, colors::navy}}, // $800000 is navy
        {0, ceComments, {colors::gray, kNone}},
        {1, ceFont, {colors::yellow, colors::navy}},
        {1, ceNumber, {colors::red, colors::navy}},
        {2, ceStrings, {colors::black, colors::lime}},
        {3, ceStrings, {colors::aqua, colors::purple}},
        {3, ceKeywords, {colors::black, kNone}},
        {4, ceStrings, {kNone, colors::lime}},
        {4, ceBlockMatch, {colors::lime, colors::aqua}},
    };
    for (const Row &row : rows) {
        TColorClass scheme;
        scheme.Styles[ceKeywords] = 1;
        scheme.LoadPreset(row.preset);
        EXPECT_EQ(scheme.Colors[row.element], row.pair)
            << presets[row.preset].Name << " " << ColorElementName(row.element);
        EXPECT_EQ(scheme.Styles[ceKeywords], 1) << "a preset leaves the styles";
    }
}

TEST(ColorClass, PresetIndexUsesItsLowSevenBitsAndIgnoresNumbersPastTheTable)
{
    TColorClass scheme;
    // 0x80 | 3 is 131; its low seven bits are 3, so preset 3 is loaded.
    scheme.LoadPreset(0x80 | 3);
    EXPECT_EQ(scheme.Colors, ColorPresets()[3].Colors);
    // Five presets make 4 the last index, so 5 changes nothing and the colours of preset 3 stay.
    scheme.LoadPreset(5);
    EXPECT_EQ(scheme.Colors, ColorPresets()[3].Colors);
    // The low seven bits of -1 are all set, which gives 127, again past the table.
    scheme.LoadPreset(-1);
    EXPECT_EQ(scheme.Colors, ColorPresets()[3].Colors);
}

class ColorClassFile : public ScratchTest {
protected:
    std::string write(const std::string &text)
    {
        const std::string name = (scratch / "zdw.ini").string();
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // an IniFile opens it. The name is fixed, so a second call in a test replaces the first
        // text.
        std::ofstream(name) << text;
        return name;
    }
};

TEST_F(ColorClassFile, ReadsDefaultToPresetZeroAndRoundTrip)
{
    // Decimal and $-hexadecimal numbers are both read: 536870911 is the stored form of the none
    // colour, and $00FF is 255, red, because red is the low byte.
    IniFile file(write("[COLORS]\nbgStrings=536870911\nfgKeywords=$00FF\n"));
    TColorClass scheme;
    // Another preset goes in first, because a key missing from the file must give preset 0's
    // colour and not the one already in the scheme.
    scheme.LoadPreset(2);
    scheme.ReadColors(file);
    EXPECT_EQ(scheme.Colors[ceStrings].Background, kNone);
    EXPECT_EQ(scheme.Colors[ceKeywords].Foreground, colors::red);
    EXPECT_EQ(scheme.Colors[ceFont], ColorPresets()[0].Colors[ceFont]);

    scheme.Colors[ceSymbols].Background = Color::system(SystemColor::Window);
    scheme.WriteColors(file);
    EXPECT_EQ(file.ReadString("colors", "bgStrings", ""), "536870911");
    TColorClass back;
    back.ReadColors(file);
    EXPECT_EQ(back.Colors, scheme.Colors);
}

TEST_F(ColorClassFile, StylesLiveInOneSectionPerElement)
{
    IniFile file(write("[font-comments]\nEditOptionsItalic=1\n"));
    TColorClass scheme;
    scheme.Styles[ceComments] = 8; // strike-out: kept, its key is missing
    scheme.ReadStyles(file);
    // Bit 2 comes from the italic key and bit 8 survives, giving 10. Unlike colours, a style bit
    // without a key keeps its current value.
    EXPECT_EQ(scheme.Styles[ceComments], 8 | 2);

    scheme.Styles[ceKeywords] = 1;
    scheme.WriteStyles(file);
    EXPECT_EQ(file.ReadString("FONT-Keywords", "EditOptionsBOLD", ""), "1");
    // A cleared bit is written as 0 instead of being left out; a missing key would leave the
    // reader's old bit standing.
    EXPECT_EQ(file.ReadString("FONT-Keywords", "EditOptionsStrikeout", ""), "0");
    TColorClass back;
    back.ReadStyles(file);
    EXPECT_EQ(back.Styles, scheme.Styles);
}

TEST_F(ColorClassFile, OldColourKeysMoveOnlyWhenTheFontColourIsThere)
{
    IniFile file(write("[font]\nname=Courier New\ncolor=255\n"
                       "[colors]\ncomments=32768\nbracematch=$FF00\nother=7\n"));
    MoveOldColorKeys(file);
    EXPECT_FALSE(file.ValueExists("font", "color"));
    EXPECT_FALSE(file.ValueExists("colors", "comments"));
    EXPECT_FALSE(file.ValueExists("colors", "bracematch"));
    EXPECT_EQ(file.ReadString("font", "name", ""), "Courier New");
    EXPECT_EQ(file.ReadString("colors", "other", ""), "7");
    TColorClass scheme;
    scheme.ReadColors(file);
    EXPECT_EQ(scheme.Colors[ceFont].Foreground, colors::red);
    // 32768 is 0x008000, green. The old comments key becomes a foreground, whereas bracematch
    // below becomes a background.
    EXPECT_EQ(scheme.Colors[ceComments], (ColorPair{colors::green, kNone}));
    EXPECT_EQ(scheme.Colors[ceBlockMatch], (ColorPair{kNone, colors::lime}));
    EXPECT_FALSE(file.ValueExists("colors", "bgKeywords")) << "only keys that were there move";

    // With no color key in the font section the move does nothing at all, even for colour keys it
    // would otherwise rename.
    IniFile untouched(write("[colors]\ncomments=32768\n"));
    MoveOldColorKeys(untouched);
    EXPECT_TRUE(untouched.ValueExists("colors", "comments"));
    EXPECT_FALSE(untouched.ValueExists("colors", "fgComments"));
}

} // namespace
} // namespace qvx
