// The dsPIC/PIC24 decoder beyond its table: the data form, the pending first word of CALL, GOTO
// and DO in a caller's own state, and the length of the longest text.
#include "common/disasm/disasm.h"

#include <gtest/gtest.h>

#include "common/disasm/decoders.h"

namespace qvx {
namespace {

TEST(DsPicData, LowMiddleAndHighByte)
{
    DsPicPendingWord pending;
    EXPECT_EQ(DisassembleDsPic(0x123456, 2, DecoderFlags::DataWord, pending),
              "DATA     56,34,12");
    EXPECT_EQ(DisassembleDsPic(0x000000, 2, DecoderFlags::DataWord, pending),
              "DATA     00,00,00");
    // bits above the 24 of a word are not part of it
    EXPECT_EQ(DisassembleDsPic(0xFFFFFFFF, 2, DecoderFlags::DataWord, pending),
              "DATA     FF,FF,FF");
}

TEST(DsPicData, FirstWordAsDataIsNotStored)
{
    DsPicPendingWord pending;
    EXPECT_EQ(DisassembleDsPic(0x020100, 5, DecoderFlags::DataWord, pending),
              "DATA     00,01,02");
    EXPECT_EQ(pending.firstWord, 0u);
    EXPECT_EQ(DisassembleDsPic(0x000001, 6, DecoderFlags::None, pending), "NOP      0001");
}

TEST(DsPicPending, KeepsTheLowTwentyBitsOfTheFirstWord)
{
    DsPicPendingWord pending;
    EXPECT_EQ(DisassembleDsPic(0xFF020100, 0, DecoderFlags::None, pending), "");
    EXPECT_EQ(pending.firstWord, 0x20100u);
}

TEST(DsPicPending, FirstWordWaitsForTheNextSecondWord)
{
    DsPicPendingWord pending;
    ASSERT_EQ(DisassembleDsPic(0x041234, 0x10, DecoderFlags::None, pending), "");
    // words that are not second words leave it pending
    EXPECT_EQ(DisassembleDsPic(0x060000, 0x11, DecoderFlags::None, pending), "RETURN   ");
    EXPECT_EQ(DisassembleDsPic(0x2ABCD0, 0x12, DecoderFlags::None, pending), "MOV      #ABCD,W0");
    EXPECT_EQ(DisassembleDsPic(0x000002, 0x13, DecoderFlags::None, pending), "GOTO     021234");
    // and the second word that completed it cleared it
    EXPECT_EQ(pending.firstWord, 0u);
    EXPECT_EQ(DisassembleDsPic(0x000002, 0x14, DecoderFlags::None, pending), "NOP      0002");
}

TEST(DsPicPending, NewFirstWordReplacesThePendingOne)
{
    DsPicPendingWord pending;
    ASSERT_EQ(DisassembleDsPic(0x020100, 0x10, DecoderFlags::None, pending), "");
    ASSERT_EQ(DisassembleDsPic(0x088003, 0x11, DecoderFlags::None, pending), "");
    // DO's target counts from the second word's address: 2 x (12h + 1 + 1)
    EXPECT_EQ(DisassembleDsPic(0x000001, 0x12, DecoderFlags::None, pending), "DO       W3,000028");
}

TEST(DsPicPending, DoTargetsBackwardAndAcrossZero)
{
    const struct {
        std::uint32_t address; // of the second word
        std::uint32_t offset;
        const char *text;
    } cases[] = {
        {0x100, 0x7FFF, "DO       #5,010200"},   // 2 x (100h + 1 + 7FFFh)
        {0x100, 0x8000, "DO       #5,7F0202"},   // 2 x (100h + 1 - 8000h), wrapped
        {0x100, 0xFEFF, "DO       #5,000000"},   // 2 x (100h + 1 - 101h)
    };
    for (const auto &c : cases) {
        DsPicPendingWord pending;
        ASSERT_EQ(DisassembleDsPic(0x080005, c.address - 1, DecoderFlags::None, pending), "");
        EXPECT_EQ(DisassembleDsPic(c.offset, c.address, DecoderFlags::None, pending), c.text)
            << std::hex << c.offset;
    }
}

// Every one of the 2^24 words with nothing pending, each second word also after its first word:
// the longest is a MAC with both [Wn]+[W12] prefetches and the [W13]+=2 write-back, and it fits
// well inside the ROM view's 255-character row and the decoder's line buffer.
TEST(DsPicLength, LongestTextOfAnyWord)
{
    std::size_t longest = 0;
    std::uint32_t longestWord = 0;
    for (std::uint32_t word = 0; word < 0x1000000; ++word) {
        disasm::LineText line;
        DsPicPendingWord pending;
        disasm::decodeDsPic(word, 0x3FFFFF, DecoderFlags::None, pending, line);
        if (line.size() > longest) {
            longest = line.size();
            longestWord = word;
        }
    }
    EXPECT_EQ(longest, 56u);
    EXPECT_EQ(longestWord, 0xC00331u);
    for (std::uint32_t first : {0x02FFFFu, 0x04FFFFu, 0x083FFFu, 0x08800Fu}) {
        DsPicPendingWord pending;
        DisassembleDsPic(first, 0, DecoderFlags::None, pending);
        EXPECT_LE(DisassembleDsPic(0x00FFFF, 1, DecoderFlags::None, pending).size(), longest);
    }
    static_assert(disasm::LineText::kCapacity > 56);
}

} // namespace
} // namespace qvx
