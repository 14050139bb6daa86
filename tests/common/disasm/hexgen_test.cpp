// The HEX image writer of the tests: the assembler's own files are the reference.
#include "testing/hexgen/hexgen.h"

#include <map>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "testing/gputils/gputils.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::hexgen {
namespace {

using HexGen = test::ScratchTest;

// hexgen writes the same file gpasm does for the words gpasm put there.
TEST_F(HexGen, WritesTheAssemblersFileForTheSameWords)
{
    // The two programs differ in how the listing counts. With unit 2 a listing address of 4
    // becomes word 2, and with unit 1 the address is already the word number. The unit also picks
    // the word layout further down, so a new row needs a unit that fits both uses.
    const struct {
        const char *name;
        const char *processor;
        std::uint32_t unit; // listing addresses per word
    } programs[] = {{"pic16f877a_forms", "p16f877a", 1}, {"pic18f452_forms", "p18f452", 2}};
    for (const auto &program : programs) {
        const std::string source =
            std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/" + program.name + ".asm";
        const std::string built = (scratch / (std::string(program.name) + ".hex")).string();
        // A failed assembly ends the whole test here, because there would be no reference file to
        // list or compare with.
        ASSERT_TRUE(gputils::assemble(source, program.processor, built)) << program.name;
        const auto listing = gputils::disassemble(built, program.processor);
        ASSERT_TRUE(listing) << listing.error().text();
        // The words come from listing the reference file itself, so the two files can differ only
        // in how the records are written.
        std::vector<ProgramWord> words;
        for (const auto &line : *listing)
            words.push_back({line.address / program.unit, line.word});
        const auto layout = program.unit == 1 ? WordLayout::Bits14 : WordLayout::Bits16;
        // The texts are compared whole, so record lengths, record order, checksums and line ends
        // all have to agree.
        EXPECT_EQ(intelHex(layout, words), test::readFile(built)) << program.name;
    }
}

TEST(HexGenRecords, ExtendedAddressWhereTheUpperHalfChanges)
{
    // The entries are out of order on purpose, as the records must come out by address. At two
    // bytes a word, 0x7FFF lies at byte 0xFFFE and 0x8000 at byte 0x10000. The two are neighbours,
    // yet the upper half goes from 0 to 1 between them, so a new type 04 record parts them.
    const std::vector<ProgramWord> words = {{0x7FFF, 0xABCD}, {0x8000, 0x1234}, {0x0, 0x0E12}};
    EXPECT_EQ(intelHex(WordLayout::Bits16, words),
              ":020000040000FA\n"
              ":02000000120EDE\n"
              ":02FFFE00CDAB89\n"
              ":020000040001F9\n"
              ":020000003412B8\n"
              ":00000001FF\n");
}

TEST(HexGenRecords, TwentyFourBitWordsTakeFourBytes)
{
    // Each word goes out low byte first with a zero fourth byte, so 0x040100 becomes 00 01 04 00.
    // Word 0x4000 therefore starts at byte 0x10000 and needs a second address record.
    const std::vector<ProgramWord> words = {{0x0, 0x040100}, {0x1, 0x000000}, {0x4000, 0x123456}};
    EXPECT_EQ(intelHex(WordLayout::Bits24, words),
              ":020000040000FA\n"
              ":080000000001040000000000F3\n"
              ":020000040001F9\n"
              ":040000005634120060\n"
              ":00000001FF\n");
}

TEST(HexGenRecords, RecordsStopAtSixteenByteBoundariesAndGaps)
{
    std::vector<ProgramWord> words;
    // Words 3 to 12 cover bytes 6 to 25, so the run has to be split at byte 16 into two records of
    // ten bytes.
    for (std::uint32_t address = 3; address < 13; ++address)
        words.push_back({address, 0x3FFF});
    words.push_back({20, 0x0001});
    words.push_back({3, 0x0000}); // a later entry replaces an earlier one
    const std::string hex = intelHex(WordLayout::Bits14, words);
    EXPECT_EQ(hex, ":020000040000FA\n"
                   ":0A0006000000FF3FFF3FFF3FFF3FF8\n" // bytes 6-15
                   ":0A001000FF3FFF3FFF3FFF3FFF3FB0\n" // bytes 16-25
                   ":020028000100D5\n"                 // word 20 after a gap
                   ":00000001FF\n");
}

TEST(HexGenRecords, RefusesWordsWiderThanTheLayout)
{
    // Each value is the first that no longer fits: 0x4000 needs 15 bits, while 0x3FFF, tried below
    // as word - 1, is the widest 14-bit word.
    const std::vector<std::pair<WordLayout, std::uint32_t>> tooWide = {
        {WordLayout::Bits12, 0x1000}, {WordLayout::Bits14, 0x4000},
        {WordLayout::Bits16, 0x10000}, {WordLayout::Bits24, 0x1000000}};
    for (const auto &[layout, word] : tooWide) {
        const std::vector<ProgramWord> words = {{0, word}};
        EXPECT_THROW(intelHex(layout, words), std::invalid_argument) << word;
        const std::vector<ProgramWord> widest = {{0, word - 1}};
        EXPECT_NO_THROW(intelHex(layout, widest)) << word;
    }
    // The value 0 fits, so the address alone causes the refusal: 0x40000000 words of four bytes
    // start at byte 0x100000000, which is past 32 bits.
    const std::vector<ProgramWord> beyond = {{0x40000000, 0}};
    EXPECT_THROW(intelHex(WordLayout::Bits24, beyond), std::invalid_argument);
}

} // namespace
} // namespace qvx::hexgen
