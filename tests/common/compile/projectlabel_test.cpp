/*
 * Checks how a project path is shortened to a pixel width. The measuring function is passed in, so
 * ten pixels a character replace a real font and widths can be counted by hand. A slow reference
 * that tries one start after the other gives the expected text for many lengths and widths, and a
 * counting measure limits the number of calls.
 */
#include "common/compile/projectlabel.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Ten pixels a character, a UTF-8 sequence one character.
int tenPerCharacter(const std::string &text)
{
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted, so the two bytes
    // of an e-acute give one character.
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters * 10;
}

TEST(ProjectLabel, FittingTextStands)
{
    const std::string text(34, 'a');
    EXPECT_EQ(elideProjectText(text, tenPerCharacter), text);
}

TEST(ProjectLabel, KeepsThreeCharactersAndTheEndThatFits)
{
    // 40 characters: 3 + "..." + the last 28 make 34 characters = 340 pixels.
    const std::string text = "/home/user/projects/firmware/src/main.c0";
    ASSERT_EQ(text.size(), 40u);
    EXPECT_EQ(elideProjectText(text, tenPerCharacter), "/ho..." + text.substr(12));
}

// The rule as written: from character 6, then 7, ... until the text fits.
std::string elidedOneByOne(const std::string &text, int maxWidth)
{
    if (tenPerCharacter(text) <= maxWidth)
        return text;
    // The index counts from zero, so 5 is character 6.
    for (std::size_t from = 5;; ++from) {
        const std::string shown = text.substr(0, 3) + "..." + text.substr(std::min(from, text.size()));
        // Stops once the whole tail is gone even if the rest is too wide, or the loop would not
        // end.
        if (from >= text.size() || tenPerCharacter(shown) <= maxWidth)
            return shown;
    }
}

TEST(ProjectLabel, GivesWhatTryingFromCharacter6OnwardsGives)
{
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        for (int maxWidth = 0; maxWidth <= 400; maxWidth += 10) {
            const std::string name = text.substr(0, length);
            EXPECT_EQ(elideProjectText(name, tenPerCharacter, maxWidth),
                      elidedOneByOne(name, maxWidth))
                << name << " in " << maxWidth;
        }
    }
}

TEST(ProjectLabel, ALongNameIsMeasuredAFewTimesOnly)
{
    // One measure per character dropped made a 16,000-character name take seconds.
    int calls = 0;
    const auto counting = [&](const std::string &text) {
        ++calls;
        return tenPerCharacter(text);
    };
    const std::string text(16000, 'x');
    EXPECT_EQ(elideProjectText(text, counting), "xxx..." + std::string(28, 'x'));
    // Halving 16,000 positions takes 14 steps, as 2^14 is 16,384, so 16 leaves room for two
    // further measures.
    EXPECT_LE(calls, 16);
}

TEST(ProjectLabel, EndsAtTheHeadWhenNothingFits)
{
    // Five pixels hold no character, so the head and the dots come back although they measure 60.
    EXPECT_EQ(elideProjectText("abcdefghij", tenPerCharacter, 5), "abc...");
}

TEST(ProjectLabel, CountsUtf8SequencesAsCharacters)
{
    // Nine characters in 14 bytes measure 90 pixels; 80 leave room for three, the dots and "bc".
    const std::string text = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9/abc"; // 5 x e-acute
    EXPECT_EQ(elideProjectText(text, tenPerCharacter, 80), "\xc3\xa9\xc3\xa9\xc3\xa9...bc");
}

} // namespace
} // namespace qvx
