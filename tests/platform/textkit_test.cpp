/*
 * Pins down the text helpers byte by byte: trimming, ASCII case, hex in both directions and
 * splitting into lines or pieces. The helpers look at bytes and not at characters of an encoding,
 * so many cases use values above 0x7F, NULs or characters right next to a range. Tables hold the
 * cases where several results must agree, such as a hex text and its predicted length.
 */
#include "platform/textkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvx {
namespace {

TEST(TextKit, TrimsTakeOnlyTheirOwnBytesAndLeaveHighBytes)
{
    // Each trim stops at the first byte outside its own set: trimSpaces takes only blanks,
    // trimBlanks also tabs, trimWhitespace also line breaks and \v. The byte \xA0, a no-break
    // space in Latin-1, stops all three.
    const std::string_view text = " \t\r\xA0x y\xA0\n\v ";
    EXPECT_EQ(trimBlanks(text), "\r\xA0x y\xA0\n\v");
    EXPECT_EQ(trimSpaces(text), "\t\r\xA0x y\xA0\n\v");
    EXPECT_EQ(trimWhitespace(text), "\xA0x y\xA0");
    // The literal has seven bytes, so length 8 takes in its closing NUL, which must be trimmed
    // too. The \x7f inside stays.
    EXPECT_EQ(trimControls(std::string_view("\x01 a\x7f b\x1f", 8)), "a\x7f b");
    EXPECT_EQ(trimControls(" \t\r\n"), "");
    EXPECT_EQ(trimBlanks(""), "");
}

TEST(TextKit, AsciiCaseLeavesBytesAboveAsciiAlone)
{
    // "{" and "@" lie just outside the ranges a-z and A-Z, as "[" and "`" do below, so a range
    // that is off by one would change them.
    EXPECT_EQ(asciiUpperCased("abz\xE9{@"), "ABZ\xE9{@");
    EXPECT_EQ(asciiLowerCased("ABZ\xC9[`"), "abz\xC9[`");
    EXPECT_TRUE(equalsIgnoringCase("Main.C", "mAIN.c"));
    // The two bytes differ by 0x20, just as ASCII letters of different case do, but are not
    // folded.
    EXPECT_FALSE(equalsIgnoringCase("\xE9", "\xC9"));
}

struct HexRow {
    std::uint64_t value;
    int minDigits;
    HexCase letters;
    const char *expected;
};

TEST(TextKit, HexTextPadsToTheMinimumAndNeverCuts)
{
    const HexRow rows[] = {
        {0, 1, HexCase::Upper, "0"},
        {0, 4, HexCase::Upper, "0000"},
        {0xAB, 4, HexCase::Upper, "00AB"},
        {0xAB, 4, HexCase::Lower, "00ab"},
        {0x12345, 4, HexCase::Upper, "12345"},
        {0xFFFFFFFFFFFFFFFFull, 1, HexCase::Upper, "FFFFFFFFFFFFFFFF"},
    };
    for (const HexRow &row : rows) {
        EXPECT_EQ(hexText(row.value, row.minDigits, row.letters), row.expected);
        // The count must match the text's real length, including padding: 0xAB with a minimum of 4
        // gives 4, 0x12345 gives 5.
        EXPECT_EQ(hexDigitCount(row.value, row.minDigits), int(std::string(row.expected).size()));
    }
    std::string appended = "0x";
    appendHex(appended, 0x1F, 2);
    EXPECT_EQ(appended, "0x1F");
}

TEST(TextKit, ParseHexTakesDigitsOnlyUpToItsLimit)
{
    EXPECT_EQ(parseHex("00fF"), 0xFFu);
    EXPECT_EQ(parseHex("FFFFFFFF", 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(parseHex("FFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFull);
    for (const char *bad : {"", "0x1", " 1", "1 ", "-1", "G", "1\xC0"})
        EXPECT_FALSE(parseHex(bad)) << '"' << bad << '"';
    // The second argument is the largest value accepted. FFFFFFFF passes above and one more fails;
    // without a limit, the 17 digits below fail because they overflow 64 bits.
    EXPECT_FALSE(parseHex("100000000", 0xFFFFFFFF));
    EXPECT_FALSE(parseHex("10000000000000000"));
    EXPECT_FALSE(parseHex("5", 4));
}

TEST(TextKit, BytesRoundTripThroughHex)
{
    const std::string bytes("\x00\x7f\x80\xff", 4);
    EXPECT_EQ(hexOfBytes(bytes), "007F80FF");
    EXPECT_EQ(hexOfBytes(bytes, HexCase::Lower), "007f80ff");
    EXPECT_EQ(bytesOfHex("007f80FF"), bytes);
    // Two digits make a byte, so an odd count fails, while no digits at all give an empty result
    // and no failure.
    EXPECT_FALSE(bytesOfHex("0"));
    EXPECT_FALSE(bytesOfHex("0g"));
    EXPECT_EQ(bytesOfHex(""), "");
}

struct LinesRow {
    const char *name;
    std::string_view bytes;
    std::vector<std::string> lines;
    // The break that closed each line, or empty for a last line without one.
    std::vector<std::string> ends;
    // The kind of the first break in the text, and LF when there is none: "a\r\nb\rc\nd" counts as
    // CRLF.
    LineBreak style;
    bool endsWithBreak;
};

TEST(TextKit, LinesEndAtLfCrLfAndCr)
{
    // "\r\n" is one break but "\r\r" is two, with an empty line between them. A break at the very
    // end starts no further line, so "x\n\r\n" has two lines, "x" and an empty one.
    const LinesRow rows[] = {
        {"Empty", "", {}, {}, LineBreak::LF, false},
        {"OneLineNoEnd", "a", {"a"}, {""}, LineBreak::LF, false},
        {"LoneBreak", "\n", {""}, {"\n"}, LineBreak::LF, true},
        {"Mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}, {"\r\n", "\r", "\n", ""}, LineBreak::CRLF,
         false},
        {"CrOnly", "a\r\rb\r", {"a", "", "b"}, {"\r", "\r", "\r"}, LineBreak::CR, true},
        {"LfThenCr", "x\n\r\n", {"x", ""}, {"\n", "\r\n"}, LineBreak::LF, true},
        {"CrAtEnd", "x\ny\r", {"x", "y"}, {"\n", "\r"}, LineBreak::LF, true},
        {"NulKept", std::string_view("a\0b\n", 4), {std::string("a\0b", 3)}, {"\n"}, LineBreak::LF,
         true},
    };
    for (const LinesRow &row : rows) {
        std::vector<std::string> lines;
        std::vector<std::string> ends;
        const LineBreakInfo info = forEachLine(row.bytes, [&](std::string_view line, std::string_view end) {
            lines.emplace_back(line);
            ends.emplace_back(end);
        });
        EXPECT_EQ(lines, row.lines) << row.name;
        EXPECT_EQ(ends, row.ends) << row.name;
        EXPECT_EQ(info.style, row.style) << row.name;
        EXPECT_EQ(info.endsWithBreak, row.endsWithBreak) << row.name;
        EXPECT_EQ(info.lineCount, row.lines.size()) << row.name;
        const std::vector<std::string_view> split = splitLines(row.bytes);
        // splitLines must find the same lines as forEachLine. Its views are copied to strings to
        // compare them with the row.
        EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), row.lines) << row.name;
    }
}

TEST(TextKit, SplitAtKeepsEmptyPieces)
{
    EXPECT_EQ(splitAt("a//b", '/'), (std::vector<std::string_view>{"a", "", "b"}));
    // Pieces number one more than separators, so an empty text gives one empty piece, where
    // splitLines gives none.
    EXPECT_EQ(splitAt("", '/'), (std::vector<std::string_view>{""}));
    EXPECT_EQ(splitAt("a/", '/'), (std::vector<std::string_view>{"a", ""}));
}

} // namespace
} // namespace qvx
