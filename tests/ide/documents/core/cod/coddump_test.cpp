// The COD dump of files made field by field: every section of one directory, the chain of
// directories, and forged files whose chains, ranges, lengths and counts must neither hang the
// dump, multiply its text nor read past an entry.
#include "ide/documents/core/cod/coddump.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/textkit.h"
#include "testing/coff/bytesink.h"
#include "testing/coff/codwriter.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using test::CodDirectorySpec;
using test::CodWriter;

// Blocks are numbered from 0, so a field lies in the file at block * kBlock plus its offset within
// the block.
constexpr std::size_t kBlock = 512;
// Offset, within a directory block, of the 16-bit number of the next directory's block. The
// forging tests overwrite it in the finished image.
constexpr std::size_t kNextDirectory = 441;

// Compares whole lines, so column spacing and trailing blanks count: a row of code words matches
// only with its final space.
bool hasLine(const std::string &dump, std::string_view wanted)
{
    for (std::string_view line : splitAt(dump, '\n')) {
        if (line == wanted)
            return true;
    }
    return false;
}

// The search resumes one character after each hit, so overlapping matches count too.
std::size_t count(const std::string &text, std::string_view what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

// The bytes are viewed as characters without a copy. Without a listing name no listing text is
// looked up, and extended adds the block ranges of the tables.
std::string dump(const std::vector<std::uint8_t> &bytes, const std::string &listing = {},
                 bool extended = false)
{
    return CodDumpText(std::string_view(reinterpret_cast<const char *>(bytes.data()),
                                        bytes.size()),
                       listing, extended);
}

// Runs in a scratch folder, which is the current folder while the test runs: the dump looks
// for source files there.
class CodDump : public test::ScratchTest {
protected:
    // The old folder is saved before the change. The destructor returns to it before the base
    // class is destroyed, so the process is not left inside a scratch folder that is going away.
    CodDump() : m_previous(fs::current_path()) { fs::current_path(scratch.path()); }
    ~CodDump() override { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

TEST_F(CodDump, OneDirectoryShowsEverySection)
{
    test::writeFile(scratch / "src/main.c", "void main(void)\n{\n    x = 1;\n}\n");
    test::writeFile(scratch / "util.c", "int util;\n");
    test::writeFile(scratch / "prog.lst", "head 1\nhead 2\nlisting main\nlisting x\n");
    CodDirectorySpec d;
    d.sourcePath = "C:\\proj\\prog.c";
    d.date = "05Mar25";
    // Hours times 100 plus minutes: 905 is printed as 9:5, without a leading zero.
    d.time = 905;
    d.compiler = "QVX C";
    d.compilerVersion = "4.1";
    d.notice = "(c)";
    d.processor = "16F877A";
    // Three ways to look for a source: the first is found by its full path, the second by its bare
    // name in the current folder, and the third nowhere.
    d.fileNames = {(scratch / "src/main.c").string(), "C:\\elsewhere\\util.c", "C:\\gone.h"};
    // Code bytes are stored low byte first, so 0x8A, 0x11 is printed as 118A.
    d.rom = {0x8A, 0x11, 0x0A, 0x12, 0x08, 0x28, 0, 0, 0x34, 0x12};
    // The ranges are byte addresses with both ends included. Bytes 0 to 3 are the first two words
    // and bytes 8 to 9 the fifth, so the third word is printed as dashes although it holds 0x2808.
    d.memoryMap = {{0, 3}, {8, 9}};
    // Type 7 has no name to print, so only its number appears, in brackets.
    d.symbols = {{"flags", 147, 0x21}, {"anon", 7, 0x1234}, {"count", 4, 0x20}};
    // Only the low 16 bits of the value are printed: 0x12345678 becomes 5678.
    d.longSymbols = {{"a_rather_long_symbol_name", 5, 0x12345678}};
    // The second entry is a code range rather than a symbol; it takes a number in the list but is
    // printed as a range.
    d.localSymbols = {{"i", 2, 0x0030}, {"", 0, 0, true, 0x0004, 0x0012}};
    d.leadingNoCode = 2;
    d.lines = {{0, 0x80 | 0x40, 3, 0x0004}, {1, 0x04, 1, 0x0006}, {2, 0x80, 9, 0x0008}};

    // The dump only reports that a message table is there; it does not print the entries.
    d.messages = {test::codDefine(0, "#define X 1")};
    const test::CodImage image = CodWriter().directory(d).build();
    const std::string text = dump(image.bytes, (scratch / "prog.lst").string());
    const std::string kExpected[] = {
        "Directory page list:",
        "   Block   0 Range: 000000 to 00FFFF",
        "Directory page #0",
        "Source path:  C:\\proj\\prog.c",
        "Date/Time:    05Mar25  9:5",
        "Compiler:     QVX C  4.1  (c)  COD type=1",
        "Address base: 00000000",
        "Processor:    16F877A",
        "         Start     End",
        "   0:     0000    0003",
        "   1:     0008    0009",
        "000000: 118A 120A ---- ---- 1234 ---- ---- ---- ",
        "File#      Source File Name",
        "   0:      Found  " + (scratch / "src/main.c").string(),
        "   1:      Found  C:\\elsewhere\\util.c",
        "   2:  Not Found  C:\\gone.h",
        " Sym#      Type   Value      Symbol Name",
        "   0: BIT 2(147)    0021      flags",
        "   1:       (7)    1234      anon",
        "   2:   BYTE(4)    0020      count",
        "   0:   WORD(5)    5678      a_rather_long_symbol_name",
        "   0:  SBYTE(2)    0030      i",
        "   1: <<< ROM Range 000004 to 000012 >>>",
        "  Exists, but this utility is unable to display the information",
        "Code Address: 0004 Flags: FUNCTION_START SOURCE_LINE ",
        "List File:   3       > listing main",
        "Source file: 0:3     >     x = 1;",
        "Code Address: 0006 Flags: NO_LIST_LINE ",
        "List File:   3       > ",
        "Source file: 1:1     > int util;",
        "Code Address: 0008 Flags: SOURCE_LINE ",
        "List File:   4       > listing x",
        "Source file: 2:9     > ",
    };
    // Each line is looked for separately, so one run names every line that is missing.
    for (const std::string &line : kExpected)
        EXPECT_TRUE(hasLine(text, line)) << "missing: [" << line << "]\n" << text;
    EXPECT_FALSE(hasLine(text, "Memory map does not exist"));
    EXPECT_TRUE(text.starts_with("\n\nDirectory page list:\n"));
}

TEST_F(CodDump, AbsentTablesSayTheyDoNotExist)
{
    // An empty description makes a directory without any tables.
    const std::string text = dump(CodWriter().directory({}).build().bytes);
    for (const char *line :
         {"Memory map does not exist", "Source name table does not exist",
          "Symbol table does not exist", "Long symbol table does not exist",
          "Local symbol table does not exist", " Debug message table does not exist",
          "Source/listing file table does not exist"})
        EXPECT_TRUE(hasLine(text, line)) << line;
}

TEST_F(CodDump, ChainOfTwoDirectoriesListsBothAndExtendedShowsTheRanges)
{
    CodDirectorySpec low;
    low.rom = {1, 2};
    CodDirectorySpec high;
    // The high address is the upper 16 bits, so 0x30 moves this directory's code to 300000.
    high.highAddress = 0x30;
    high.rom = {3, 4};
    const test::CodImage image = CodWriter().directory(low).directory(high).build();
    const std::string text = dump(image.bytes, {}, true);
    // The block number depends on how the writer lays out the file, so it is read from the image
    // and not fixed here.
    const std::string second = std::to_string(image.directories[1].block);
    EXPECT_TRUE(hasLine(text, "   Block   0 Range: 000000 to 00FFFF")) << text;
    EXPECT_TRUE(hasLine(text, "   Block   " + second + " Range: 300000 to 30FFFF")) << text;
    EXPECT_TRUE(hasLine(text, "Directory page #" + second));
    EXPECT_TRUE(hasLine(text, "300000: 0403 ---- ---- ---- ---- ---- ---- ---- ")) << text;
    EXPECT_TRUE(hasLine(text, "Next directory block: " + second));
    // The map fits in one block, so the range starts and ends with the same number.
    EXPECT_TRUE(hasLine(text, "Block range for the memory map: " +
                                  std::to_string(image.directories[0].memoryMap) + "-" +
                                  std::to_string(image.directories[0].memoryMap)));
    EXPECT_EQ(count(text, "Blocks for code: "), 2u);
}

// Forged files: each must end, with its error line where there is one.
struct Forged {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    void (*forge)(test::CodImage &image);
    const char *errorLine; // the dump's last line, or "" when none is expected
    std::size_t maxSize;   // the text stays this small
};

// Overwrites two bytes of the finished image in place, which lets a test forge a field that the
// writer would fill in correctly.
void put16(test::CodImage &image, std::size_t at, std::uint16_t value)
{
    test::ByteSink(image.bytes).put16(at, value);
}

// The first directory is block 0, so its field needs no block offset. 0x4000 is block 16384, far
// past the end, and 300 bytes are less than one block, so even block 0 cannot be read. The size
// limits catch a dump that ends properly but repeats text on the way.
const Forged kForged[] = {
    {"NextDirectoryPastTheEnd",
     [](test::CodImage &image) { put16(image, kNextDirectory, 0x4000); },
     "**** Error reading block 16384", 20000},
    {"TruncatedFile",
     [](test::CodImage &image) { image.bytes.resize(300); },
     "**** Error reading block 0", 200},
};

class CodDumpOfForgedFile : public ::testing::TestWithParam<Forged> {};

TEST_P(CodDumpOfForgedFile, EndsWithItsErrorLine)
{
    // Two directories with code and lines make a valid chain, so the forged bytes are the only
    // fault in the file.
    CodDirectorySpec d;
    d.rom = {1, 2, 3, 4};
    d.lines = {{0, 0x80, 1, 0}};
    test::CodImage image = CodWriter().directory(d).directory(d).build();
    GetParam().forge(image);
    const std::string text = dump(image.bytes);
    EXPECT_LT(text.size(), GetParam().maxSize);
    if (*GetParam().errorLine) {
        EXPECT_TRUE(text.ends_with(std::string(GetParam().errorLine) + "\n")) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CodDumpOfForgedFile, ::testing::ValuesIn(kForged),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CodDump, DirectoryNamingItselfAsNextEndsWithAnErrorLine)
{
    // The second directory is made to name itself. Following the chain blindly would loop for
    // ever, so the dump must notice a block that it has already visited.
    test::CodImage image = CodWriter().directory({}).directory({}).build();
    put16(image, image.directories[1].block * kBlock + kNextDirectory,
          image.directories[1].block);
    const std::string text = dump(image.bytes);
    EXPECT_TRUE(text.ends_with("**** Directory chain comes back to block " +
                               std::to_string(image.directories[1].block) + "\n"))
        << text;
}

TEST_F(CodDump, RangesPastTheEndAndSharedBlocksDoNotMultiplyTheText)
{
    CodDirectorySpec d;
    d.leadingNoCode = 1;
    for (std::uint16_t line = 1; line <= 84; ++line) // with the leading record: a full block
        d.lines.push_back({0, 0x80, line, line});
    test::CodImage image = CodWriter().directory(d).directory(d).build();
    // Offset, in a directory block, of the line table's first block number; the last block number
    // follows two bytes later.
    const std::size_t lineField = 434;
    // Both directories name every block of the file, and far past its end, as line blocks.
    for (const auto &directory : image.directories) {
        put16(image, directory.block * kBlock + lineField, 1);
        put16(image, directory.block * kBlock + lineField + 2, 0xFFFF);
    }
    // A full block holds 85 records. The first record of the table is not listed, which gives 84
    // for one line block and 85 for the other, 169 in all. Listing them again for the second
    // directory would double that.
    const std::string text = dump(image.bytes);
    // The first directory lists both line blocks (all but the table's first record); the
    // second finds them listed above.
    EXPECT_EQ(count(text, "Code Address: "), 84u + 85u);
    // The range 1 to 0xFFFF is cut at the end of the file, which leaves every block but block 0.
    // All of them were already covered by the first directory.
    const std::size_t blocks = image.bytes.size() / kBlock;
    EXPECT_TRUE(hasLine(text, std::to_string(blocks - 1) +
                                  " block(s) of this table are listed above"))
        << text;
    // A range that runs past the end is cut without an error line, unlike a directory block that
    // cannot be read.
    EXPECT_EQ(count(text, "**** Error"), 0u);
}

TEST_F(CodDump, LengthsAreClampedToTheirEntriesAndBlocks)
{
    CodDirectorySpec d;
    d.symbols = {{"abc", 4, 1}, {"def", 4, 2}};
    // Counting from 100 keeps every name at five characters, so all entries have the same size and
    // entry 42 would start at 42 * 12 = 504.
    for (int i = 0; i < 42; ++i) // 12 bytes each: the block's last 8 bytes stay free
        d.longSymbols.push_back({"ls" + std::to_string(100 + i), 5, std::uint32_t(i)});
    // Counting from 10 keeps the names at four characters, so the first free byte is at 50 * 8 =
    // 400.
    for (int i = 0; i < 50; ++i) // 8 bytes each
        d.localSymbols.push_back({"lc" + std::to_string(10 + i), 4, std::uint16_t(i)});
    test::CodImage image = CodWriter().directory(d).build();
    const auto &placed = image.directories[0];
    // A short name claiming 255 characters; a long symbol and a local symbol whose lengths
    // would carry them past the end of their blocks.
    image.bytes[placed.firstSymbol * kBlock] = 255;
    // Only 8 bytes are left from offset 504, so a name of 10 characters cannot fit in the block.
    image.bytes[placed.firstLongSymbol * kBlock + 42 * 12] = 10;
    // From offset 400, a name of 200 characters would end past byte 512.
    image.bytes[placed.firstLocalSymbol * kBlock + 50 * 8] = 200;
    const std::string text = dump(image.bytes);
    // The claimed 255 is cut to 12: three letters and the nine zero bytes after them. They are
    // added as a counted string because a literal would end at the first zero.
    EXPECT_TRUE(hasLine(text, "   0:   BYTE(4)    0001      abc" + std::string(9, '\0')))
        << "the name stops at 12 characters";
    // Short symbols have entries of a fixed size, so the false length of the first does not shift
    // the second.
    EXPECT_TRUE(hasLine(text, "   1:   BYTE(4)    0002      def"));
    // The last real entries still print in full: 41 is hexadecimal 29, and 49 in the next check is
    // 31.
    EXPECT_TRUE(hasLine(text, "  41:   WORD(5)    0029      ls141"));
    EXPECT_TRUE(hasLine(text, "  49:   BYTE(4)    0031      lc59"));
    // An entry crossing the block's end ends the block: nothing after the last real entry.
    EXPECT_EQ(count(text, "      ls"), 42u);
    EXPECT_EQ(count(text, "      lc"), 50u);
    // The forged long symbol would also have been number 42, so a single match proves that it
    // printed nothing.
    EXPECT_EQ(count(text, "  42: "), 1u) << "the 43rd local symbol only";
}

TEST_F(CodDump, NameTableKeepsAtMost128Names)
{
    CodDirectorySpec d;
    for (int i = 0; i < 130; ++i)
        d.fileNames.push_back("f" + std::to_string(i) + ".c");
    // This file exists and has a second line, so the empty source text expected for it below can
    // only come from the limit on names.
    test::writeFile(scratch / "f129.c", "one\ntwo\n");
    test::writeFile(scratch / "f127.c", "first\n");
    // The names are numbered from 0, so 127 is the last one kept and 129 lies beyond the table.
    d.lines = {{127, 0x80, 1, 0}, {129, 0x80, 2, 2}};
    const std::string text = dump(CodWriter().directory(d).build().bytes);
    EXPECT_TRUE(hasLine(text, " 129:      Found  f129.c")) << "every name is listed";
    EXPECT_TRUE(hasLine(text, "Source file: 127:1   > first"));
    EXPECT_TRUE(hasLine(text, "Source file: 129:2   > ")) << "beyond the table: no source";
}

} // namespace
} // namespace qvx
