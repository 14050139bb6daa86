// The HEX reader on files written for each case: records, pages, the 24-bit mode, comments,
// unreadable records, and the trailing comment.
#include <gtest/gtest.h>

#include "driver/files/hexloader.h"
#include "driver/runtime/icdexceptions.h"
#include "recordingchip.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::describe;

// GoogleTest builds a new fixture for each test, so a test starts with a reader that has no file.
// Within one test, open always rewrites the same path and reuses the same reader, so opening twice
// also checks that nothing of the earlier file stays behind.
class HexReaderTest : public test::ScratchTest {
protected:
    // Opens a file holding text.
    THEXLoader &open(const std::string &text)
    {
        const auto path = scratch / "file.hex";
        test::writeFile(path, text);
        EXPECT_TRUE(reader.Open(path.string()));
        return reader;
    }
    // Every record up to the end, described.
    std::vector<std::string> readAll(bool threeByteWords = false)
    {
        std::vector<std::string> records;
        // The loop ends at the first false, not at an empty block, because a data record of length
        // zero is also a record.
        for (memdata block; reader.ReadRecord(threeByteWords, block);)
            records.push_back(describe(block));
        return records;
    }
    THEXLoader reader;
};

TEST_F(HexReaderTest, PageRecordSetsTheUpperAddressOfTheRecordsAfterIt)
{
    // The second page record replaces the first and is not added to it: 0x0001 shifted up by 16
    // bits plus 0x0010 gives 0x00010010, with no trace of 0x00FF. Page records themselves are not
    // returned.
    open(":0200000400FFFB\n:020000040001F9\n:02001000AABB89\n:00000001FF\n");
    EXPECT_EQ(readAll(), std::vector<std::string>{"00010010 AABB"});
}

TEST_F(HexReaderTest, EndRecordAndEndOfFileBothEndTheRecordsWithEmptyData)
{
    // The block still holds 0x55 from the first read, so finding it empty shows that the failing
    // read cleared it. The valid record behind the end record must not come back.
    open(":0100000055AA\n:00000001FF\n:010010006689\n");
    memdata block;
    ASSERT_TRUE(reader.ReadRecord(false, block));
    EXPECT_FALSE(reader.ReadRecord(false, block));
    EXPECT_TRUE(block.Data.empty());

    // Here neither an end record nor a line end follows. The last record still counts, and asking
    // again at the end of the file keeps giving false.
    open(":0100000055AA");
    ASSERT_TRUE(reader.ReadRecord(false, block));
    EXPECT_FALSE(reader.ReadRecord(false, block));
    EXPECT_TRUE(block.Data.empty());
    EXPECT_FALSE(reader.ReadRecord(false, block));
}

TEST_F(HexReaderTest, ReadsEveryKindOfLineEnd)
{
    // With the empty line end the records stand directly behind each other, so a record must be
    // complete after its checksum and the next colon must start a new one.
    for (const char *end : {"\n", "\r\n", "\r", ""}) {
        open(std::string(":0100000055AA") + end + ":0100010066" + "98" + end + ":00000001FF");
        EXPECT_EQ(readAll(), (std::vector<std::string>{"00000000 55", "00000001 66"}))
            << "line end of " << std::string(end).size() << " characters";
    }
}

TEST_F(HexReaderTest, DataRecordWithoutDataComesBackEmptyAndReadingGoesOn)
{
    open(":00001000F0\n:0100200011CE\n:00000001FF\n");
    // The first text ends in a blank because describe writes the address and a blank before the
    // bytes, and there are none.
    EXPECT_EQ(readAll(), (std::vector<std::string>{"00000010 ", "00000020 11"}));
}

TEST_F(HexReaderTest, OtherRecordTypesAreHandedOnWithTheirKind)
{
    open(":0400000500001234B1\n:0100000055AA\n:00000001FF\n");
    EXPECT_EQ(readAll(), (std::vector<std::string>{"00000000 00001234 kind 5", "00000000 55"}));
}

TEST_F(HexReaderTest, ThreeByteWordModeKeepsThreeBytesOfEachFour)
{
    // Bytes 4 and 8, both zero, are dropped, while the address stays 0x0010 as written in the
    // file.
    open(":080010000102030004050600D3\n:00000001FF\n");
    EXPECT_EQ(readAll(true), std::vector<std::string>{"00000010 010203040506"});
}

TEST_F(HexReaderTest, ThreeByteWordModeTakesPageRecordsAndOtherTypesWhole)
{
    // A start-address record (type 5) holds four bytes that are not a word: all are read, so
    // its checksum is found where it is.
    open(":020000040001F9\n:0400000500001234B1\n:0400000001020300F6\n:00000001FF\n");
    EXPECT_EQ(readAll(true),
              (std::vector<std::string>{"00010000 00001234 kind 5", "00010000 010203"}));
}

TEST_F(HexReaderTest, ThreeByteWordModeFailsARecordWhoseDroppedByteIsNotZero)
{
    // The line's own checksum is right when all bytes count: they sum to 0x82, and 0x82 + 0x7E =
    // 0x100. Without the dropped 0x55 the sum is 0x2D, which 0x7E does not complete, so the error
    // is due to that byte alone.
    open(":0800100001020355040506007E\n");
    memdata block;
    try {
        reader.ReadRecord(true, block);
        FAIL() << "read " << describe(block);
    } catch (const EICDException &error) {
        EXPECT_EQ(error.Message(), "Bad checksum");
    }
}

struct BadRecord {
    const char *name;
    const char *text;
    bool threeByteWords;
};

// The page records and the two cut word groups carry correct checksums, so only their length can
// make them fail. In the last row the header and the first three bytes sum to 0x1B, and the fifth
// data byte 0xE5 would complete that to 0x100. A reader that took it for the checksum would
// wrongly accept the record.
const BadRecord kBadRecords[] = {
    {"WrongChecksum", ":0100000055AB\n", false},
    {"LetterThatIsNoHexDigit", ":010000001GF0\n", false},
    {"BlankInsideTheRecord", ":01000000 5AA\n", false},
    {"LineEndsWithinTheRecord", ":01000000\n55AA\n", false},
    {"FileEndsWithinTheRecord", ":0100000055", false},
    {"FileEndsAfterTheColon", ":", false},
    {"PageRecordWithOneByte", ":0100000400FB\n:0100000055AA\n", false},
    {"PageRecordWithoutData", ":00000004FC\n:0100000055AA\n", false},
    {"PageRecordWithOneByteIn24BitMode", ":0100000400FB\n:0100000055AA\n", true},
    {"WordGroupCutShortIn24BitMode", ":03000000010203F7\n", true},
    {"ChecksumInTheCutGroupIn24BitMode", ":0500100001020300E500\n", true},
};

class HexReaderRejects : public HexReaderTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(HexReaderRejects, TheRecord)
{
    open(GetParam().text);
    memdata block;
    // Reading goes on to the end because a bad record that was merely skipped would let the loop
    // finish without an exception, which fails the test.
    EXPECT_THROW(
        while (reader.ReadRecord(GetParam().threeByteWords, block)) {}, EICDException);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique,
// so the name field of a row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Rows, HexReaderRejects, ::testing::ValuesIn(kBadRecords),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(HexReaderTest, SwitchCodeCommentsSetTheirValuesFromTheFourthCharacterAfterTheEquals)
{
    // After the equals sign come a blank, 0 and x, so the digits begin at the fourth character.
    // Blanks and a carriage return behind the digits do no harm. The third comment has no equals
    // sign and leaves the length at 0x1F0.
    open("; SWITCH_CODE_START = 0x0800\n"
         ";SWITCH_CODE_LENGTH = 0x1f0  \r\n"
         "; SWITCH_CODE_LENGTH 0x300\n"
         ":00000001FF\n");
    readAll();
    EXPECT_EQ(reader.SwitchCodeStart(), 0x800u);
    EXPECT_EQ(reader.SwitchCodeLength(), 0x1F0u);
}

TEST_F(HexReaderTest, SwitchCodeValuesStartAtZeroAndTheLastCommentWins)
{
    open(":0100000055AA\n; SWITCH_CODE_START = 0x0100\n; SWITCH_CODE_START = 0x0200\n");
    memdata block;
    // This read stops at the data record, before the comments, so the value is still zero.
    // Comments take effect only as reading passes them.
    reader.ReadRecord(false, block);
    EXPECT_EQ(reader.SwitchCodeStart(), 0u);
    readAll();
    EXPECT_EQ(reader.SwitchCodeStart(), 0x200u);
    EXPECT_EQ(reader.SwitchCodeLength(), 0u);
}

TEST_F(HexReaderTest, SwitchCodeCommentWithoutAHexValueIsAnError)
{
    // The three values have no hex digit, no text at all, and nine digits, which need more than 32
    // bits. The error comes from ReadRecord, since open expects Open to succeed.
    for (const char *comment : {"; SWITCH_CODE_START = 0xZZ\n", "; SWITCH_CODE_LENGTH =\n",
                                "; SWITCH_CODE_START = 0x123456789\n"}) {
        open(comment);
        memdata block;
        EXPECT_THROW(reader.ReadRecord(false, block), EICDException) << comment;
    }
}

TEST_F(HexReaderTest, ColonInsideACommentStartsNoRecord)
{
    // The text after the second colon would be a valid record with 0x55, so a reader that looked
    // for colons inside the comment would return it.
    open("; 12:30 :0100000055AA\n:010010006689\n");
    EXPECT_EQ(readAll(), std::vector<std::string>{"00000010 66"});
}

TEST_F(HexReaderTest, ReaderWithoutAnOpenFileHasNoRecords)
{
    memdata block;
    EXPECT_FALSE(reader.ReadRecord(false, block));
    EXPECT_FALSE(reader.Open((scratch / "missing.hex").string()));
    EXPECT_FALSE(reader.ReadRecord(false, block));
}

TEST_F(HexReaderTest, SecondOpenReadsTheNewFile)
{
    open(":0100000011EE\n");
    open(":0100000022DD\n");
    EXPECT_EQ(readAll(), std::vector<std::string>{"00000000 22"});
}

// ---- The trailing comment -------------------------------------------------------------------

struct TrailerRow {
    const char *name;
    const char *text;
    const char *trailer;
};

// Only the last line counts, and one line end may follow it; a further empty line becomes the last
// line and hides the comment. A file made up of comments alone has no trailer, even though its
// last line looks like one.
const TrailerRow kTrailers[] = {
    {"ChipName", ":00000001FF\r\n;PIC18F4520", "PIC18F4520"},
    {"ChipNameWithLineEnd", ":00000001FF\r\n;PIC18F4520\r\n", "PIC18F4520"},
    {"EmptyLineAfterIt", ":00000001FF\r\n;PIC18F4520\r\n\r\n", ""},
    {"ThreeSemicolons", ":00000001FF\r\n;;;", ""},
    {"SemicolonsAndBlanksRemoved", "; built\n:00000001FF\n ; ;PIC16F877A; \n", "PIC16F877A"},
    {"LastLineNoComment", ";PIC18F4520\n:00000001FF\n", ""},
    {"CommentsOnly", "; one\n; two\n;PIC18F4520\n", ""},
    {"EmptyFile", "", ""},
    {"CarriageReturnsOnly", ":00000001FF\r;PIC18F452\r", "PIC18F452"},
};

class HexTrailer : public HexReaderTest, public ::testing::WithParamInterface<TrailerRow> {};

TEST_P(HexTrailer, IsTheLastCommentLine)
{
    const auto path = (scratch / "image.hex").string();
    test::writeFile(path, GetParam().text);
    EXPECT_EQ(THEXLoader::ReadTrailerComment(path), GetParam().trailer);
    // An empty expected text stands for no trailer, so both functions must agree on every row.
    EXPECT_EQ(THEXLoader::HasTrailerComment(path), *GetParam().trailer != '\0');
}

INSTANTIATE_TEST_SUITE_P(Rows, HexTrailer, ::testing::ValuesIn(kTrailers),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(HexReaderTest, FileThatCannotBeOpenedHasNoTrailer)
{
    EXPECT_FALSE(THEXLoader::HasTrailerComment((scratch / "missing.hex").string()));
    // The path is the scratch folder itself, which exists but is not a file to read. The answer is
    // an empty text, not an exception.
    EXPECT_EQ(THEXLoader::ReadTrailerComment(scratch.path().string()), "");
}

} // namespace
} // namespace qvx
