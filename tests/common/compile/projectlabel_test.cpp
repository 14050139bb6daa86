#include "common/compile/projectlabel.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Ten pixels a character, a UTF-8 sequence one character.
int tenPerCharacter(const std::string &text)
{
    int characters = 0;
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

TEST(ProjectLabel, TriesFromCharacter6OnwardsUntilItFits)
{
    // 36 characters: the first try (from character 6) gives 3 + 3 + 31 = 37, the second 36
    // characters, the third 35, ... until 34 fit.
    int calls = 0;
    const auto counting = [&](const std::string &text) {
        ++calls;
        return tenPerCharacter(text);
    };
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    EXPECT_EQ(elideProjectText(text, counting), "abc..." + text.substr(8));
    EXPECT_EQ(calls, 1 + 4);
}

TEST(ProjectLabel, EndsAtTheHeadWhenNothingFits)
{
    EXPECT_EQ(elideProjectText("abcdefghij", tenPerCharacter, 5), "abc...");
}

TEST(ProjectLabel, CountsUtf8SequencesAsCharacters)
{
    const std::string text = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9/abc"; // 5 x e-acute
    EXPECT_EQ(elideProjectText(text, tenPerCharacter, 80), "\xc3\xa9\xc3\xa9\xc3\xa9...bc");
}

} // namespace
} // namespace qvx
