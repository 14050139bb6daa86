// Loading HEX files into a chip model: the order of the hook calls, the hand-written files of
// the edge cases, and what a failure leaves behind.
#include <map>

#include <gtest/gtest.h>

#include "driver/files/fileloaders.h"
#include "driver/files/hexloader.h"
#include "driver/runtime/icdexceptions.h"
#include "recordingchip.h"
#include "testing/hexgen/hexgen.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::describe;
using test::RecordingChip;

const std::string kBadFiles = std::string(QVX_DRIVER_DATA) + "/bad/";

// Turns blocks into text so that a mismatch prints readable addresses and bytes.
std::vector<std::string> described(const std::vector<memdata> &blocks)
{
    std::vector<std::string> lines;
    for (const memdata &block : blocks)
        lines.push_back(describe(block));
    return lines;
}

// Loads fileName into chip through the HEX loader; the error text.
std::string load(RecordingChip &chip, const std::string &fileName)
{
    THexFileLoader loader(fileName);
    // The placeholder shows that the load itself sets the text: an empty string afterwards means
    // that it was cleared on success.
    std::string error = "not set";
    chip.LoadFile(&loader, error);
    return error;
}

// One file and what loading it must leave in the chip. In a failing row, records holds the blocks
// added before the faulty record, since a failure does not take them back.
struct LoadRow {
    const char *name;
    const char *file;
    bool threeByteWords;
    bool fails;                       // ends with "Bad file format or checksum"
    std::vector<std::string> records; // what reached AddLoadedRecord
};

// Several files appear in both modes. In three-byte mode the fourth byte of each group is dropped
// while the address stays that of the file: 01020300 becomes 010203. A record of five bytes,
// 01020300E5, is then an error because it ends within a group of four, but it loads unchanged in
// plain mode. A missing end record is accepted, and so are files without records.
const LoadRow kLoadRows[] = {
    {"ShortPageRecord", "short-page-record.hex", false, true, {"00000000 01020304"}},
    {"EmptyDataRecordsArePassedOver",
     "empty-data-record.hex",
     false,
     false,
     {"00000000 01020300", "00000020 0405060007080900", "00000040 0A0B0C00"}},
    {"EmptyDataRecordsArePassedOverIn24BitMode",
     "empty-data-record.hex",
     true,
     false,
     {"00000000 010203", "00000020 040506070809", "00000040 0A0B0C"}},
    {"HighPagesGiveHighAddresses", "high-page.hex", false, false,
     {"80000000 55", "FFFFFFF0 66"}},
    {"NotAHexDigit", "not-hex-digit.hex", false, true, {"00000000 01020304"}},
    {"FileEndsWithinARecord", "truncated-record.hex", false, true, {"00000000 01020304"}},
    {"PartialWordGroupIn24BitMode", "partial-word-group.hex", true, true, {"00000000 010203"}},
    {"PartialWordGroupInPlainMode",
     "partial-word-group.hex",
     false,
     false,
     {"00000000 01020300", "00000010 01020300E5"}},
    {"BadChecksum", "bad-checksum.hex", false, true, {}},
    {"NoEndRecord", "no-end-record.hex", false, false, {"00000000 01020304", "00000010 05060708"}},
    {"TextBetweenRecords",
     "text-between-records.hex",
     false,
     false,
     {"00000000 01020304", "00000010 05060708"}},
    {"LowerCaseDigits", "lower-case-digits.hex", false, false,
     {"00000000 ABCDEF12", "00000010 FEDC"}},
    {"CommentsHoldingColons",
     "comment-with-colon.hex",
     false,
     false,
     {"00000000 01020304", "00000020 09"}},
    {"CommentsOnly", "comments-only.hex", false, false, {}},
    {"EmptyFile", "empty.hex", false, false, {}},
};

class HexFileLoad : public ::testing::TestWithParam<LoadRow> {};

TEST_P(HexFileLoad, GivesItsRecordsOrTheFormatError)
{
    const LoadRow &row = GetParam();
    RecordingChip chip;
    // The mode belongs to the chip and has to be set before the load, which splits the records by
    // it.
    chip.ThreeByteWords = row.threeByteWords;
    const std::string error = load(chip, kBadFiles + row.file);
    EXPECT_EQ(error, row.fails ? "Bad file format or checksum" : "");
    EXPECT_EQ(described(chip.added), row.records);
    ASSERT_FALSE(chip.log.empty());
    // The image is cleared before the first record is read, so even a file that fails at once,
    // such as the one with the bad checksum, costs the chip its former contents.
    EXPECT_EQ(chip.log.front(), "ClearImage");
    // A failed load must not look finished: FinishLoad is not called, and the caption, which a
    // successful load sets to the file's name, stays empty.
    if (row.fails) {
        EXPECT_EQ(chip.log.back().find("FinishLoad"), std::string::npos) << chip.logText();
        EXPECT_EQ(chip.Caption, "");
    } else {
        EXPECT_EQ(chip.log.back(), std::string("FinishLoad ") + row.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HexFileLoad, ::testing::ValuesIn(kLoadRows),
                         [](const auto &row) { return std::string(row.param.name); });

class HexFileLoaderTest : public test::ScratchTest {
protected:
    std::string hexFile(const std::string &text)
    {
        // Each call writes the same path, so a second call within a test replaces the first file.
        const auto path = scratch / "prog.hex";
        test::writeFile(path, text);
        return path.string();
    }
    RecordingChip chip;
};

TEST_F(HexFileLoaderTest, EachRecordIsAdjustedThenAddedAndFinishLoadComesLast)
{
    // The first record only sets the upper half of the address to 0001 and reaches no hook. The
    // records after it, at 0010 and 400E, therefore arrive as 00010010 and 0001400E.
    EXPECT_EQ(load(chip, hexFile(":020000040001F9\n:01001000559A\n:02400E00723FFF\n"
                                 ":00000001FF\n")),
              "");
    EXPECT_EQ(chip.logText(), "ClearImage\n"
                              "AdjustConfigAddress 00010010 55\n"
                              "AddLoadedRecord 00010010 55 reader\n"
                              "AdjustConfigAddress 0001400E 723F\n"
                              "AddLoadedRecord 0001400E 723F reader\n"
                              "FinishLoad prog.hex\n");
}

TEST_F(HexFileLoaderTest, AddLoadedRecordGetsTheAdjustedRecordAndTheReader)
{
    // The hook changes the record through its reference, and the chip must be given the changed
    // one: 0x10 + 0x100 = 0x110.
    chip.onAdjust = [](memdata &record) { record.Address += 0x100; };
    std::uint32_t switchCodeStart = 0;
    // The source pointer refers to the reader at work in this load, so the value is copied out
    // here and not the pointer. The comment line stands before the data record, so its value is
    // already known when the first record is added.
    chip.onAdd = [&](const memdata &, const THEXLoader *source) {
        ASSERT_NE(source, nullptr);
        switchCodeStart = source->SwitchCodeStart();
    };
    EXPECT_EQ(load(chip, hexFile("; SWITCH_CODE_START = 0x0800\n:01001000559A\n")), "");
    EXPECT_EQ(described(chip.added), std::vector<std::string>{"00000110 55"});
    EXPECT_EQ(switchCodeStart, 0x800u);
}

TEST_F(HexFileLoaderTest, FailureKeepsTheBlocksAddedSoFarAndSkipsFinishLoad)
{
    // The space inside the second record is the error; its checksum is right, as 01 + 20 + 66 + 79
    // = 100 hex. The third record is valid but is not reached, because loading stops at the first
    // error.
    EXPECT_EQ(load(chip, hexFile(":01001000559A\n:0100200066 79\n:010030007758\n")),
              "Bad file format or checksum");
    EXPECT_EQ(chip.logText(), "ClearImage\n"
                              "AdjustConfigAddress 00000010 55\n"
                              "AddLoadedRecord 00000010 55 reader\n");
}

TEST_F(HexFileLoaderTest, ExceptionWhileAddingIsAFormatError)
{
    chip.onAdd = [](const memdata &, const THEXLoader *) {
        throw EICDException("no room");
    };
    // The text "no room" is lost: an exception raised while records are being added is reported in
    // the same words as a malformed file.
    EXPECT_EQ(load(chip, hexFile(":01001000559A\n")), "Bad file format or checksum");
    // The chip logs the call before the hook throws, so the record appears in the log although
    // adding it failed.
    EXPECT_EQ(chip.log.back(), "AddLoadedRecord 00000010 55 reader");
}

// FinishLoad differs from the hooks that run for each record: its exception passes through
// LoadFile with its own message and is not turned into the format error. Callers of LoadFile must
// be ready for both an error text and an exception.
TEST_F(HexFileLoaderTest, WhatFinishLoadRaisesReachesTheCaller)
{
    chip.onFinishLoad = [] { throw EICDException("Bad HEX file config bits"); };
    THexFileLoader loader(hexFile(":01001000559A\n"));
    std::string error;
    try {
        chip.LoadFile(&loader, error);
        FAIL() << "FinishLoad's exception was swallowed";
    } catch (const EICDException &raised) {
        EXPECT_EQ(raised.Message(), "Bad HEX file config bits");
    }
}

TEST_F(HexFileLoaderTest, FileThatCannotBeOpenedLeavesTheChipUntouched)
{
    // The second name is the scratch folder itself, a path that exists but cannot be read as a
    // file. Opening comes before ClearImage, so in both cases the log stays empty and the caption
    // is kept.
    for (const std::string &name : {(scratch / "Missing.HEX").string(), scratch.dir()}) {
        chip.Caption = "Blank";
        EXPECT_EQ(load(chip, name), "Could not open file: " + name);
        EXPECT_EQ(chip.logText(), "");
        EXPECT_EQ(chip.Caption, "Blank");
    }
}

// Writes known 24-bit words as a HEX file with four file bytes per word, loads it in three-byte
// mode and rebuilds the words from the chip's blocks. Comparing maps from index to word makes the
// result independent of how the data is divided into records.
TEST_F(HexFileLoaderTest, ThreeByteWordModeLoadsThreeBytesPerWordAtFileAddresses)
{
    std::vector<hexgen::ProgramWord> words;
    // The step changes all three bytes from word to word, so swapped or shifted bytes show up. The
    // largest value, 0x2B4E75 at i = 39, still fits in 24 bits.
    for (std::uint32_t i = 0; i < 40; ++i)
        words.push_back({i, 0x040000 + i * 0x010203});
    words.push_back({0x10000, 0xFA5A5A}); // the next 64 KB page of the file
    chip.ThreeByteWords = true;
    ASSERT_EQ(load(chip, hexFile(hexgen::intelHex(hexgen::WordLayout::Bits24, words))), "");

    std::map<std::uint32_t, std::uint32_t> loaded; // word index -> word
    for (const memdata &block : chip.added) {
        ASSERT_EQ(block.Data.size() % 3, 0u) << describe(block);
        for (std::size_t i = 0; i < block.Data.size(); i += 3) {
            // The bytes lie low byte first: 03 02 05 is word 1, 0x050203.
            const std::uint32_t word = byteAt(block.Data, i) | byteAt(block.Data, i + 1) << 8 |
                                       std::uint32_t(byteAt(block.Data, i + 2)) << 16;
            // Three loaded bytes stand for four file bytes, so the offset is scaled before it is
            // added to the file address. In a block at 0x20, i = 3 gives (0x20 + 4) / 4 = word 9.
            // The division by 3 has to come first to count whole words.
            loaded[(block.Address + std::uint32_t(i / 3 * 4)) / 4] = word;
        }
    }
    std::map<std::uint32_t, std::uint32_t> expected;
    for (const hexgen::ProgramWord &word : words)
        expected[word.address] = word.word;
    EXPECT_EQ(loaded, expected);
}

} // namespace
} // namespace qvx
