// The HEX writer: record lines, page records, the end record and trailer, and the blocks it
// refuses before touching the file.
#include <gtest/gtest.h>

#include "driver/files/hexloader.h"
#include "driver/runtime/icdexceptions.h"
#include "platform/ioerror.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// A plain literal ends at its first zero byte, so data containing zeros has to be passed as a
// std::string with its length.
memdata block(BlockAddress address, ByteString data)
{
    return memdata{address, std::move(data), kDataBlock};
}

class HexWriterTest : public test::ScratchTest {
protected:
    std::string write(const std::string &trailer, bool pageRecordFirst)
    {
        // WriteFile also empties the writer, so a second call to write within a test shows what
        // the first one left behind.
        EXPECT_TRUE(writer.WriteFile(path, trailer, pageRecordFirst));
        return test::readFile(path);
    }
    const std::string path = (scratch / "out.hex").string();
    THEXWriter writer;
};

TEST_F(HexWriterTest, PageChangeWritesAPageRecord)
{
    writer.Add(block(0x0000, "\x01\x02"));
    writer.Add(block(0x10000, "\xAB"));
    // Without the leading page record, page 0 is taken for granted and only the change to page 1
    // is written. The last line has no line end.
    EXPECT_EQ(write("", false), ":020000000102FB\r\n"
                                ":020000040001F9\r\n"
                                ":01000000AB54\r\n"
                                ":00000001FF");
}

TEST_F(HexWriterTest, LeadingPageRecordAndTrailer)
{
    writer.Add(block(0x0010, "\x55"));
    // 0xF00000 lies in page 0x00F0 at offset 0, which gives the page record 00F0 and a data record
    // at 0000.
    writer.Add(block(0xF00000, std::string("\x00\xFF", 2)));
    EXPECT_EQ(write(";PIC18F4520", true), ":020000040000FA\r\n"
                                          ":01001000559A\r\n"
                                          ":0200000400F00A\r\n"
                                          ":0200000000FFFF\r\n"
                                          ":00000001FF\r\n"
                                          ";PIC18F4520");
    EXPECT_EQ(THEXLoader::ReadTrailerComment(path), "PIC18F4520");
}

TEST_F(HexWriterTest, WritingEmptiesTheWriter)
{
    writer.Add(block(0, "\x01"));
    write("", false);
    EXPECT_EQ(write("", false), ":00000001FF");
}

TEST_F(HexWriterTest, WrittenFileReadsBackAsItsBlocks)
{
    // 255 bytes is the most that the one-byte length field can state. The second block fills
    // 0xFF01 to 0xFFFF, so it touches the end of its page without crossing it, and the third skips
    // two pages.
    const std::vector<memdata> blocks = {block(0x0000, std::string(255, '\x5A')),
                                         block(0xFF01, std::string(255, '\xA5')),
                                         block(0x30000, "\x01\x02\x03")};
    for (const memdata &b : blocks)
        writer.Add(b);
    write(";x", false);
    THEXLoader reader;
    ASSERT_TRUE(reader.Open(path));
    std::vector<memdata> read;
    for (memdata b; reader.ReadRecord(false, b);)
        read.push_back(b);
    // This must stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(read.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(read[i].Address, blocks[i].Address) << i;
        EXPECT_EQ(read[i].Data, blocks[i].Data) << i;
    }
}

struct UnwritableBlock {
    const char *name;
    BlockAddress address;
    std::size_t size;
};

// 0xFFF0 + 0x20 is 0x10010, beyond the page. In the last row the end does not fit into 32 bits and
// would wrap to 0x10, below the start, so a plain comparison of end addresses could miss it.
const UnwritableBlock kUnwritable[] = {
    {"MoreThan255Bytes", 0x0000, 256},
    {"CrossesAPage", 0xFFF0, 0x20},
    {"CrossesTheLastPage", 0xFFFFFFF0, 0x20},
};

class HexWriterRefuses : public HexWriterTest,
                         public ::testing::WithParamInterface<UnwritableBlock> {};

TEST_P(HexWriterRefuses, BeforeTouchingTheFile)
{
    test::writeFile(path, "old content");
    // A writable block goes first, so a writer that checked each block only when its turn came
    // would already have replaced the old content.
    writer.Add(block(0, "\x01"));
    writer.Add(block(GetParam().address, std::string(GetParam().size, '\x11')));
    EXPECT_THROW(writer.WriteFile(path, "", false), EICDException);
    EXPECT_EQ(test::readFile(path), "old content");
    // This comes after the content check because it overwrites the file. A lone end record shows
    // that the good block was dropped together with the refused one.
    EXPECT_EQ(write("", false), ":00000001FF") << "the blocks were not freed";
}

INSTANTIATE_TEST_SUITE_P(Rows, HexWriterRefuses, ::testing::ValuesIn(kUnwritable),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(HexWriterTest, FileThatCannotBeCreatedRaisesTheFileErrorAndFreesTheBlocks)
{
    writer.Add(block(0, "\x01"));
    // The folder "no" is never created, so the file cannot be made, and the error must carry the
    // path exactly as it was given.
    const std::string missingFolder = (scratch / "no" / "out.hex").string();
    try {
        writer.WriteFile(missingFolder, "", false);
        FAIL() << "wrote " << missingFolder;
    } catch (const IoError &error) {
        EXPECT_EQ(error.fileName(), missingFolder);
    }
    EXPECT_EQ(write("", false), ":00000001FF");
}

} // namespace
} // namespace qvx
