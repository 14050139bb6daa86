// The PIC18 decoder: one row per class and sub-code with the documented examples, the
// two-word instructions through a caller's own pending state, the data form.
#include "common/disasm/disasm.h"

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// A row holds either a single word or a first word with its second word, and only the last one may
// yield text.
struct Pic18Row {
    const char *name;
    std::vector<std::uint32_t> words; // decoded in turn at address, address + 1, ...
    std::uint32_t address;
    const char *text;                 // of the last word; the ones before it give ""
};

// Prints the name alone, which is also the suffix of the test's name, so a failure can be traced
// to its row.
void PrintTo(const Pic18Row &row, std::ostream *out)
{
    *out << row.name;
}

// File operands follow bit 8 and the low byte. With bit 8 set the text has an x, as in x25. With
// it clear, 0x7F stays 7F but 0x80 becomes F80. Branches add a signed offset to the next word
// address and double the sum: 0xD7FF at 0x10 has n = -1, so (0x10 + 1 - 1) x 2 = 0x20. GOTO and
// CALL take the low eight bits of the target from the first word and the upper twelve from the
// second: 0x10 and 0x002 make 0x210, doubled 0x420.
const Pic18Row kPic18Rows[] = {
    // class 0000: control forms
    {"Nop", {0x0000}, 0, "NOP   "},
    {"Undefined1", {0x0001}, 0, "???"},
    {"Undefined2", {0x0002}, 0, "???"},
    {"Sleep", {0x0003}, 0, "SLEEP "},
    {"Clrwdt", {0x0004}, 0, "CLRWDT"},
    {"Push", {0x0005}, 0, "PUSH  "},
    {"Pop", {0x0006}, 0, "POP   "},
    {"Daw", {0x0007}, 0, "DAW   "},
    {"Tblrd", {0x0008}, 0, "TBLRD*"},
    {"TblrdPostInc", {0x0009}, 0, "TBLRD*+"},
    {"TblrdPostDec", {0x000A}, 0, "TBLRD*-"},
    {"TblrdPreInc", {0x000B}, 0, "TBLRD+*"},
    {"Tblwt", {0x000C}, 0, "TBLWT*"},
    {"TblwtPostInc", {0x000D}, 0, "TBLWT*+"},
    {"TblwtPostDec", {0x000E}, 0, "TBLWT*-"},
    {"TblwtPreInc", {0x000F}, 0, "TBLWT+*"},
    {"Retfie", {0x0010}, 0, "RETFIE 0"},
    {"RetfieFast", {0x0011}, 0, "RETFIE 1"},
    {"Return", {0x0012}, 0, "RETURN 0"},
    {"ReturnFast", {0x0013}, 0, "RETURN 1"},
    {"Undefined14", {0x0014}, 0, "???"},
    {"Trap", {0x00E0}, 0, "TRAP"},
    {"Tret", {0x00E1}, 0, "TRET"},
    {"UndefinedE2", {0x00E2}, 0, "???"},
    {"Reset", {0x00FF}, 0, "RESET"},
    {"Movlb", {0x010F}, 0, "MOVLB  F"},
    {"Undefined110", {0x0110}, 0, "???"},
    {"Mulwf", {0x0212}, 0, "MULWF  12"},
    {"MulwfBanked", {0x0312}, 0, "MULWF  x12"},
    {"Decf", {0x0612}, 0, "DECF   12,F"},
    {"DecfAccessSfr", {0x04FF}, 0, "DECF   FFF,W"},
    // class 0000 1ooo: literal operations
    {"Sublw", {0x0812}, 0, "SUBLW  12"},
    {"Iorlw", {0x0912}, 0, "IORLW  12"},
    {"Xorlw", {0x0A12}, 0, "XORLW  12"},
    {"Andlw", {0x0B12}, 0, "ANDLW  12"},
    {"Retlw", {0x0C12}, 0, "RETLW  12"},
    {"Mullw", {0x0D12}, 0, "MULLW  12"},
    {"Movlw", {0x0E12}, 0, "MOVLW  12"},
    {"Addlw", {0x0FFF}, 0, "ADDLW  FF"},
    // classes 0001 to 0101: file operations with a destination, in order
    {"Iorwf", {0x1012}, 0, "IORWF  12,W"},
    {"Andwf", {0x1612}, 0, "ANDWF  12,F"},
    {"Xorwf", {0x1812}, 0, "XORWF  12,W"},
    {"Comf", {0x1D12}, 0, "COMF   x12,W"},
    {"Addwfc", {0x2012}, 0, "ADDWFC 12,W"},
    {"Addwf", {0x2412}, 0, "ADDWF  12,W"},
    {"Incf", {0x2812}, 0, "INCF   12,W"},
    {"Decfsz", {0x2E92}, 0, "DECFSZ F92,F"},
    {"Rrcf", {0x3012}, 0, "RRCF   12,W"},
    {"Rlcf", {0x3412}, 0, "RLCF   12,W"},
    {"Swapf", {0x3812}, 0, "SWAPF  12,W"},
    {"Incfsz", {0x3C12}, 0, "INCFSZ 12,W"},
    {"Rrncf", {0x4012}, 0, "RRNCF  12,W"},
    {"Rlncf", {0x4412}, 0, "RLNCF  12,W"},
    {"Infsnz", {0x4812}, 0, "INFSNZ 12,W"},
    {"Dcfsnz", {0x4C12}, 0, "DCFSNZ 12,W"},
    {"Movf", {0x5012}, 0, "MOVF   12,W"},
    {"Subfwb", {0x5412}, 0, "SUBFWB 12,W"},
    {"Subwfb", {0x5812}, 0, "SUBWFB 12,W"},
    {"Subwf", {0x5FFF}, 0, "SUBWF  xFF,F"},
    // class 0110
    {"Cpfslt", {0x6012}, 0, "CPFSLT 12"},
    {"Cpfseq", {0x6212}, 0, "CPFSEQ 12"},
    {"Cpfsgt", {0x6412}, 0, "CPFSGT 12"},
    {"Tstfsz", {0x6612}, 0, "TSTFSZ 12"},
    {"Setf", {0x6812}, 0, "SETF   12"},
    {"Clrf", {0x6A12}, 0, "CLRF   12"},
    {"Negf", {0x6C12}, 0, "NEGF   12"},
    {"MovwfAccessSfr", {0x6E80}, 0, "MOVWF  F80"},
    {"MovwfAccessRam", {0x6E7F}, 0, "MOVWF  7F"},
    {"MovwfBanked", {0x6F25}, 0, "MOVWF  x25"},
    // classes 0111 to 1011: bit operations
    {"Btg", {0x7E12}, 0, "BTG    12.7"},
    {"Bsf", {0x8012}, 0, "BSF    12.0"},
    {"Bcf", {0x93D8}, 0, "BCF    xD8.1"},
    {"Btfss", {0xA4D8}, 0, "BTFSS  FD8.2"},
    {"Btfsc", {0xB612}, 0, "BTFSC  12.3"},
    // class 1101: relative branches (address + 1 + n) x 2, at least four digits
    {"BraBack", {0xD7FF}, 0x10, "BRA    0020"},
    {"BraForward", {0xD3FF}, 0x1000, "BRA    2800"},
    {"BraFiveDigits", {0xD001}, 0xFFFF, "BRA    20002"},
    {"BraAddressLow16Bits", {0xD000}, 0x10010, "BRA    0022"},
    {"BraBeforeZeroWrapsIn21Bits", {0xD400}, 0, "BRA    1FF802"},
    {"Rcall", {0xDC00}, 0x1000, "RCALL  1802"},
    // class 1110 0ccc: conditional branches, the target directly after the padded mnemonic
    {"Bz", {0xE002}, 0x100, "BZ    0206"},
    {"Bnz", {0xE1FF}, 0x100, "BNZ   0200"},
    {"Bc", {0xE280}, 0x100, "BC    0102"},
    {"Bnc", {0xE37F}, 0x100, "BNC   0300"},
    {"Bov", {0xE400}, 0x100, "BOV   0202"},
    {"Bnov", {0xE500}, 0x100, "BNOV  0202"},
    {"Bn", {0xE600}, 0x100, "BN    0202"},
    {"Bnn", {0xE700}, 0x100, "BNN   0202"},
    {"UndefinedE8", {0xE812}, 0, "???"},
    {"UndefinedEB", {0xEBFF}, 0, "???"},
    // two-word instructions
    {"Movff", {0xC123, 0xF456}, 0x100, "MOVFF  123,456"},
    {"MovffTwoDigits", {0xC012, 0xF0FF}, 0x100, "MOVFF  12,FF"},
    {"Goto", {0xEF10, 0xF002}, 0, "GOTO   0420"},
    {"GotoFiveDigits", {0xEFFF, 0xF7FF}, 0, "GOTO   FFFFE"},
    {"GotoSixDigits", {0xEFFF, 0xFFFF}, 0, "GOTO   1FFFFE"},
    {"Call", {0xEC10, 0xF002}, 0, "CALL   0420"},
    {"CallFast", {0xED10, 0xF002}, 0, "CALL   0420,1"},
    {"Lfsr", {0xEE23, 0xF045}, 0, "LFSR  FSR2,345"},
    {"LfsrSmallLiteral", {0xEE00, 0xF001}, 0, "LFSR  FSR0,001"},
    // class 1111 with nothing pending
    {"NopFFFF", {0xFFFF}, 0, "NOP(FFFF)"},
    {"LoneSecondWord", {0xF123}, 0, "???"},
};

class Pic18Decodes : public ::testing::TestWithParam<Pic18Row> {};

TEST_P(Pic18Decodes, AsListed)
{
    const Pic18Row &row = GetParam();
    // A fresh state for each row keeps a first word in one row from completing a word in the next.
    Pic18PendingWord pending;
    // Declared outside the loop so that the text of the last word is still there for the final
    // comparison.
    std::string text;
    for (std::size_t i = 0; i < row.words.size(); ++i) {
        // The address counts words, so it goes up by one for each entry. Relative branches depend
        // on it, and their rows are single words decoded at the row's own address.
        text = DisassemblePic18(row.words[i], row.address + std::uint32_t(i), DecoderFlags::None,
                                pending);
        // Skipped for the last word, and so for the whole of a one-word row.
        if (i + 1 < row.words.size()) {
            EXPECT_EQ(text, "") << "word " << i << " is a first word";
        }
    }
    EXPECT_EQ(text, row.text);
    // Zero marks an empty state. It can't be mistaken for a kept word, since the word 0x0000
    // decodes at once to NOP.
    EXPECT_EQ(pending.firstWord, 0) << "nothing stays pending";
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Pic18Decodes, ::testing::ValuesIn(kPic18Rows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Pic18, FirstWordsAreKeptWithTheirFlags)
{
    // One first word for each two-word form: MOVFF, CALL, CALL with the fast bit, LFSR and GOTO.
    for (std::uint32_t first : {0xC123u, 0xEC10u, 0xED10u, 0xEE23u, 0xEF10u}) {
        // Made anew on each pass, so the checks below can't be met by a word left from the pass
        // before.
        Pic18PendingWord pending;
        EXPECT_EQ(DisassemblePic18(first, 0x40, DecoderFlags::None, pending), "") << first;
        // The whole word is kept, as the second step still needs its operand bits and its kind.
        // For example, 0xEC10 and 0xED10 differ only in the bit that adds ",1" to the CALL text.
        EXPECT_EQ(pending.firstWord, first);
        EXPECT_EQ(pending.flags, DecoderFlags::None);
    }
}

// DisassembleOpcode ties a pending word to the next address, but with a state passed in by the
// caller only the order of the calls counts.
TEST(Pic18, PendingWordWaitsForTheNextSecondWordAndIsClearedByAnyClass1111Word)
{
    Pic18PendingWord pending;
    EXPECT_EQ(DisassemblePic18(0xC123, 0x100, DecoderFlags::None, pending), "");
    // words of other classes leave it pending: the caller's own state has no address rule
    EXPECT_EQ(DisassemblePic18(0x0E12, 0x101, DecoderFlags::None, pending), "MOVLW  12");
    // The address 0x200 doesn't follow 0x100, and the pair is still joined. The same word on the
    // next line finds the state empty and is undefined.
    EXPECT_EQ(DisassemblePic18(0xF456, 0x200, DecoderFlags::None, pending), "MOVFF  123,456");
    EXPECT_EQ(DisassemblePic18(0xF456, 0x201, DecoderFlags::None, pending), "???");

    EXPECT_EQ(DisassemblePic18(0xEF10, 0x300, DecoderFlags::None, pending), "");
    // 0xFFFF is taken as a second word while something is pending. Its low twelve bits go above
    // the 0x10 of the first word, and 0xFFF10 doubled is 0x1FFE20. Only with an empty state, as on
    // the next line, does it read as a NOP.
    EXPECT_EQ(DisassemblePic18(0xFFFF, 0x301, DecoderFlags::None, pending), "GOTO   1FFE20");
    EXPECT_EQ(DisassemblePic18(0xFFFF, 0x302, DecoderFlags::None, pending), "NOP(FFFF)");
}

TEST(Pic18, LaterFirstWordReplacesTheEarlierOne)
{
    // The final text shows which first word was used: 0xF002 gives a GOTO target with 0xEF10, but
    // would give a MOVFF operand had 0xC123 been kept.
    Pic18PendingWord pending;
    EXPECT_EQ(DisassemblePic18(0xC123, 0, DecoderFlags::None, pending), "");
    EXPECT_EQ(DisassemblePic18(0xEF10, 1, DecoderFlags::None, pending), "");
    EXPECT_EQ(DisassemblePic18(0xF002, 2, DecoderFlags::None, pending), "GOTO   0420");
}

// Covers both directions: a first word read as data must not become pending, and a second word
// read as data must neither complete nor clear what is pending.
TEST(Pic18, DataFormLeavesThePendingWordAlone)
{
    Pic18PendingWord pending;
    EXPECT_EQ(DisassemblePic18(0x6E80, 0, DecoderFlags::DataWord, pending), "DATA 80,6E");
    EXPECT_EQ(DisassemblePic18(0xC123, 0, DecoderFlags::DataWord, pending), "DATA 23,C1");
    // 0xC123 would have been kept as the start of a MOVFF had it been decoded as an instruction.
    EXPECT_EQ(pending.firstWord, 0);
    EXPECT_EQ(DisassemblePic18(0xC123, 0, DecoderFlags::None, pending), "");
    EXPECT_EQ(DisassemblePic18(0xF456, 1, DecoderFlags::DataWord, pending), "DATA 56,F4");
    // The same word at the same address, now read as an instruction, still finds 0xC123 waiting.
    EXPECT_EQ(DisassemblePic18(0xF456, 1, DecoderFlags::None, pending), "MOVFF  123,456");
}

TEST(Pic18, EveryWordGivesOneLineWithoutLineFeed)
{
    // One state serves the whole sweep, so first words replace each other on the way up. The last
    // of them, 0xEFFF, is completed by 0xF000, and the later class 1111 words find nothing
    // pending.
    Pic18PendingWord pending;
    // The counter is wider than 16 bits because a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
        // The word doubles as its address, so the branches are tried with many different targets.
        const std::string text = DisassemblePic18(word, word, DecoderFlags::None, pending);
        ASSERT_EQ(text.find_first_of("\r\n"), std::string::npos) << word;
        // The longest form is a fast CALL with a six-digit target, such as "CALL   1FFFFE,1",
        // which is exactly 15 characters. A wider mnemonic column or one more operand character
        // would break this limit.
        ASSERT_LE(text.size(), 15u) << word; // fits the string's own buffer: no allocation
    }
    // Every 14-bit pattern is tried once.
    for (std::uint32_t word = 0; word <= 0x3FFF; ++word) {
        const std::string text = DisassembleMidRange(word, DecoderFlags::None);
        ASSERT_EQ(text.find_first_of("\r\n"), std::string::npos) << word;
        ASSERT_FALSE(text.empty()) << word;
    }
}

} // namespace
} // namespace qvx
