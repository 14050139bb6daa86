// 'D' through the one-opcode operation: the data form of the vector tables, the two-word calling
// order, and a whole 24-bit HEX image read back word by word against its checked-in listing.
#include "common/disasm/disasm.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/hexgen/hexgen.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// Drops whatever an earlier test left pending: a word far from any stored address.
void settle()
{
    DisassembleOpcode('D', 0xFFFF0000, 0);
}

TEST(DsPicOpcode, DataFormOnlyForTheVectorTables)
{
    const struct {
        std::uint32_t address;
        const char *text;
    } cases[] = {
        {0, "MOV      #ABCD,W0"},   {1, "MOV      #ABCD,W0"},   {2, "DATA     D0,BC,2A"},
        {64, "DATA     D0,BC,2A"},  {127, "DATA     D0,BC,2A"}, {128, "MOV      #ABCD,W0"},
        {0x10002, "MOV      #ABCD,W0"}, // the whole address counts, not its low 16 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisassembleOpcode('D', c.address, 0x2ABCD0), c.text) << c.address;
}

TEST(DsPicOpcode, ExamplesOfTheInstructionSet)
{
    settle();
    EXPECT_EQ(DisassembleOpcode('D', 0x200, 0x020100), "");
    EXPECT_EQ(DisassembleOpcode('D', 0x201, 0x000001), "CALL     010100");
    EXPECT_EQ(DisassembleOpcode('D', 0x202, 0x031234), "Unknown: 0000 ???? xxxx xxxx xxxx xxxx");
}

TEST(DsPicOpcode, PendingWordBelongsOnlyToTheNextAddress)
{
    settle();
    ASSERT_EQ(DisassembleOpcode('D', 0x200, 0x020100), "");
    EXPECT_EQ(DisassembleOpcode('D', 0x202, 0x000001), "NOP      0001");
    EXPECT_EQ(DisassembleOpcode('D', 0x201, 0x000001), "NOP      0001");

    // a word in between that is not a second word ends the pair as well
    ASSERT_EQ(DisassembleOpcode('D', 0x300, 0x040100), "");
    EXPECT_EQ(DisassembleOpcode('D', 0x301, 0x060000), "RETURN   ");
    EXPECT_EQ(DisassembleOpcode('D', 0x302, 0x000001), "NOP      0001");

    // a repaint decodes the same rows again
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(DisassembleOpcode('D', 0x400, 0x040100), "");
        EXPECT_EQ(DisassembleOpcode('D', 0x401, 0x000001), "GOTO     010100");
    }
}

TEST(DsPicOpcode, FirstWordBeforeTheVectorTableIsNotCompletedByData)
{
    settle();
    ASSERT_EQ(DisassembleOpcode('D', 1, 0x020100), "");
    EXPECT_EQ(DisassembleOpcode('D', 2, 0x000001), "DATA     01,00,00");
    EXPECT_EQ(DisassembleOpcode('D', 3, 0x000001), "DATA     01,00,00");
    EXPECT_EQ(DisassembleOpcode('D', 128, 0x000001), "NOP      0001");
}

TEST(DsPicOpcode, FamiliesKeepTheirOwnPendingWords)
{
    settle();
    DisassembleOpcode('H', 0xFFFF0000, 0xFFFF);
    ASSERT_EQ(DisassembleOpcode('H', 0x40, 0xC123), "");
    ASSERT_EQ(DisassembleOpcode('D', 0x240, 0x020100), "");
    EXPECT_EQ(DisassembleOpcode('H', 0x41, 0xF456), "MOVFF  123,456");
    EXPECT_EQ(DisassembleOpcode('D', 0x241, 0x000001), "CALL     010100");
}

// --- the image

using hexgen::ProgramWord;

// The code of the image; the vector table between is filled by vectorTable().
const ProgramWord kImageCode[] = {
    {0x000, 0x040300}, // goto 0x300 (first word)
    {0x001, 0x000000}, // goto 0x300 (second word)
    {0x080, 0x020400}, // call 0x400 (first word)
    {0x081, 0x000000}, // call 0x400 (second word)
    {0x082, 0x080004}, // do #4,end (first word)
    {0x083, 0x000002}, // do #4,end (second word)
    {0x084, 0xC00444}, // mac w4*w5,a,[w8]+=2,w4,[w10]+=2,w5,w13
    {0x085, 0xC6AF3D}, // mac w6*w7,b,[w9]+w12,w6,[w11]-=2,w7,[w13]+=2
    {0x086, 0xC10113}, // mpy w4*w6,a
    {0x087, 0x090011}, // repeat #0x11
    {0x088, 0x900901}, // mov [w1+0x10],w2
    {0x089, 0x9FB865}, // mov w5,[w0-4]
    {0x08A, 0x9FE713}, // mov.b w3,[w14-0x1F]
    {0x08B, 0xA0F002}, // bset w2,#15
    {0x08C, 0xA9A801}, // bclr.b 0x801,#5
    {0x08D, 0xA73034}, // btsc [w4++],#3
    {0x08E, 0xA5C801}, // btst.z w1,w9
    {0x08F, 0xD80103}, // div.s w2,w3
    {0x090, 0xD88449}, // div.ud w8,w9
    {0x091, 0xD9500B}, // divf w10,w11
    {0x092, 0xC80070}, // sftac a,#-16
    {0x093, 0x37FFEC}, // bra 0x100
    {0x094, 0x000000}, // nop
    {0x095, 0x040100}, // goto 0x100 (first word)
    {0x096, 0x000000}, // goto 0x100 (second word)
    {0x097, 0x020400}, // call (first word; the code ends here)
    {0x180, 0x000000}, // nop: the call before the gap does not complete here
    {0x181, 0x064000}, // retfie
    {0x200, 0x2ABCD0}, // mov #0xABCD,w0
    {0x201, 0x060000}, // return
};

// Vectors 2 to 127: the default handler, a few others, and two words that would be a CALL pair
// if they were code.
std::vector<ProgramWord> vectorTable()
{
    std::vector<ProgramWord> words;
    for (std::uint32_t index = 2; index < 128; ++index) {
        std::uint32_t word = index % 16 == 0 ? 0x000300 + 2 * index : 0x000302;
        if (index == 5)
            word = 0x020100;
        if (index == 6)
            word = 0x000001;
        words.push_back({index, word});
    }
    return words;
}

std::uint32_t hexField(const std::string &line, std::size_t pos, std::size_t digits)
{
    return std::uint32_t(std::stoul(line.substr(pos, digits), nullptr, 16));
}

// Program words of an Intel HEX image in the 24-bit layout: four bytes per instruction (low,
// middle, high, phantom) at byte address 4 x index, placed by type-04 and data records.
std::map<std::uint32_t, std::uint32_t> readImage(const std::string &text)
{
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::uint32_t upper = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::uint32_t count = hexField(line, 1, 2);
        if (line.size() != 11 + 2 * count || line[0] != ':')
            throw std::runtime_error("bad record: " + line);
        std::uint8_t sum = 0;
        for (std::size_t pos = 1; pos < line.size(); pos += 2)
            sum = std::uint8_t(sum + hexField(line, pos, 2));
        if (sum != 0)
            throw std::runtime_error("bad checksum: " + line);
        const std::uint32_t type = hexField(line, 7, 2);
        if (type == 4)
            upper = hexField(line, 9, 4) << 16;
        const std::uint32_t offset = hexField(line, 3, 4);
        for (std::uint32_t i = 0; type == 0 && i < count; ++i)
            bytes[upper + offset + i] = std::uint8_t(hexField(line, 9 + 2 * i, 2));
    }
    std::map<std::uint32_t, std::uint32_t> words;
    for (const auto &[address, byte] : bytes)
        if (address % 4 < 3)
            words[address / 4] |= std::uint32_t(byte) << (8 * (address % 4));
    return words;
}

using DsPicImage = test::ScratchTest;

// Word by word in address order, as the ROM view asks for rows; each row shows the byte address,
// the word and the text. A two-word instruction's text stands on its second word's row.
TEST_F(DsPicImage, ReadBackAndDecodedGivesTheListing)
{
    std::vector<ProgramWord> program(std::begin(kImageCode), std::end(kImageCode));
    const std::vector<ProgramWord> vectors = vectorTable();
    program.insert(program.end(), vectors.begin(), vectors.end());
    const std::string file = (scratch / "dspic.hex").string();
    ASSERT_TRUE(hexgen::writeIntelHex(file, hexgen::WordLayout::Bits24, program));

    settle();
    std::string listing;
    for (const auto &[index, word] : readImage(test::readFile(file))) {
        char row[64];
        std::snprintf(row, sizeof row, "%06X %06X \"", unsigned(index * 2), unsigned(word));
        listing += row + DisassembleOpcode('D', index, word) + "\"\n";
    }
    EXPECT_EQ(listing,
              test::readFile(std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/dspic_image.lst"));
}

} // namespace
} // namespace qvx
