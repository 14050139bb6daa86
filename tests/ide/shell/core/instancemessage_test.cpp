/*
 * Checks the byte frame that carries a hand-over: a flag and a list of texts. EncodeHandOver
 * builds the frame, CheckHandOverFrame tells from the bytes so far whether it is complete,
 * incomplete or invalid, and DecodeHandOver turns it back into texts or says what is wrong. The
 * layout is pinned byte by byte, and the table of bad messages relies on its offsets.
 */
#include "ide/shell/core/instancemessage.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Marks the test as failed when encoding fails, but returns an empty string so that the caller
// never reads a missing result.
std::string encoded(const HandOver &handOver)
{
    auto bytes = EncodeHandOver(handOver);
    EXPECT_TRUE(bytes) << bytes.error().text();
    return bytes ? *bytes : std::string();
}

TEST(HandOverMessage, RoundTripKeepsTextsAsBytes)
{
    // The length 4 is given because the text holds a zero byte, at which a plain literal would
    // end.
    const HandOver sent{true, {"/b/main.c", "+DEBUG", std::string("\xff\x00 x", 4), ""}};
    const std::string bytes = encoded(sent);
    EXPECT_EQ(CheckHandOverFrame(bytes).State, FrameState::Complete);
    const auto received = DecodeHandOver(bytes);
    ASSERT_TRUE(received) << received.error().text();
    EXPECT_EQ(*received, sent);
}

TEST(HandOverMessage, HeadLayoutIsFixed)
{
    const std::string bytes = encoded({false, {"ab"}});
    // Magic in bytes 0 to 3, version at 4, flags at 6, text count at 8 and body size at 12, low
    // byte first. Each text follows as a four-byte length and its bytes, so "ab" makes a body of 4
    // + 2 = 6 and a frame of 22. The literal is split before "ab" because those letters would
    // otherwise be read as hex digits.
    EXPECT_EQ(bytes, std::string("QVXH\x01\x00\x00\x00\x01\x00\x00\x00\x06\x00\x00\x00"
                                 "\x02\x00\x00\x00" "ab",
                                 22));
}

TEST(HandOverMessage, FrameIsIncompleteUntilItsLastByte)
{
    const std::string bytes = encoded({false, {"one", "two"}});
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(CheckHandOverFrame(bytes.substr(0, size)).State, FrameState::Incomplete) << size;
    EXPECT_EQ(CheckHandOverFrame(bytes + "x").State, FrameState::Invalid) << "bytes after it";
    EXPECT_EQ(CheckHandOverFrame("QVXZ").State, FrameState::Invalid) << "known before the head";
}

TEST(HandOverMessage, BoundsAreKeptBySenderAndReceiver)
{
    HandOver tooMany;
    tooMany.Texts.assign(kHandOverMaxTexts + 1, "x");
    EXPECT_FALSE(EncodeHandOver(tooMany));
    // The length in front of the text counts towards the body, so a text of exactly
    // kHandOverMaxBody bytes is already too much.
    EXPECT_FALSE(EncodeHandOver({false, {std::string(kHandOverMaxBody, 'x')}}));

    HandOver most;
    most.Texts.assign(kHandOverMaxTexts, "x");
    EXPECT_TRUE(DecodeHandOver(encoded(most)));
}

struct BadMessage {
    const char *name;
    std::size_t offset; // byte of a valid message (two texts "ab", "c") to overwrite ...
    char value;         // ... with this value
    const char *expected;
};

void PrintTo(const BadMessage &row, std::ostream *out)
{
    *out << row.name;
}

// The valid message has count 2 and body size 4 + 2 + 4 + 1 = 11. Writing 1 at offset 10, the
// third byte of the count, makes it 65538; 0x20 at offset 14 makes the body size 2097163. With a
// count of 1, the five bytes of the second text are left over.
const BadMessage kBadMessages[] = {
    {"Magic", 0, 'X', "not a message"},
    {"Version", 4, 2, "version 2"},
    {"Flags", 6, 2, "unknown flags"},
    {"TooManyTexts", 10, 1, "texts (at most"},
    {"BodyBeyondBound", 14, 0x20, "bytes (at most"},
    {"BodyShorterThanSaid", 12, 20, "which says 20"},
    {"TextBeyondEnd", 16, 60, "text 1 (60 bytes) lies beyond"},
    {"CountBeyondTexts", 8, 3, "text 3 lies beyond"},
    {"CountShortOfTexts", 8, 1, "bytes after the last text"},
};

class HandOverRejects : public ::testing::TestWithParam<BadMessage> {};

TEST_P(HandOverRejects, SayingWhat)
{
    std::string bytes = encoded({false, {"ab", "c"}});
    // at() throws if a row's offset lies outside the message, so a wrong row cannot write past the
    // end.
    bytes.at(GetParam().offset) = GetParam().value;
    const auto decoded = DecodeHandOver(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().text().find(GetParam().expected), std::string::npos)
        << decoded.error().text();
}

INSTANTIATE_TEST_SUITE_P(Rows, HandOverRejects, ::testing::ValuesIn(kBadMessages),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
