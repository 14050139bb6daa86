// The 14-bit decoder: one row per class and sub-code, the documented examples, the data form.
#include "common/disasm/disasm.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// One instruction word and the exact text it must give, with the padding after the mnemonic
// included.
struct MidRangeRow {
    std::uint32_t word;
    const char *text;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. It makes a failed row show its word in hex, as the table writes it.
void PrintTo(const MidRangeRow &row, std::ostream *out)
{
    *out << std::hex << row.word << " " << row.text;
}

// Each word may stand here only once, since the test names are built from it. To work out a row,
// take 0x1683: bits 13-12 are 01, bits 11-10 are 01 for BSF, bits 9-7 are 5 and the low seven bits
// are 03, which gives "BSF    03.5". In the file operations bit 7 picks the destination: 0x0782
// has it set and ends in F, 0x0805 has it clear and ends in W.
const MidRangeRow kMidRangeRows[] = {
    // class 00, control forms
    {0x0000, "NOP"},
    {0x0008, "RETURN"},
    {0x0009, "RETFIE"},
    {0x0062, "OPTION"},
    {0x0063, "SLEEP"},
    {0x0064, "CLRWDT"},
    {0x0065, "TRIS   5"},
    {0x0066, "TRIS   6"},
    {0x0067, "TRIS   7"},
    {0x0001, "???"},
    {0x0020, "???"},
    {0x0061, "???"},
    {0x0068, "???"},
    {0x007F, "???"},
    {0x0080, "MOVWF  00"},
    {0x00FF, "MOVWF  7F"},
    {0x0100, "CLRW"},
    {0x017F, "CLRW"},
    {0x0183, "CLRF   03"},
    // class 00, file operations in order
    {0x0205, "SUBWF  05,W"},
    {0x0385, "DECF   05,F"},
    {0x0405, "IORWF  05,W"},
    {0x0505, "ANDWF  05,W"},
    {0x0605, "XORWF  05,W"},
    {0x0782, "ADDWF  02,F"},
    {0x0805, "MOVF   05,W"},
    {0x0905, "COMF   05,W"},
    {0x0A05, "INCF   05,W"},
    {0x0BFF, "DECFSZ 7F,F"},
    {0x0C05, "RRF    05,W"},
    {0x0D05, "RLF    05,W"},
    {0x0E05, "SWAPF  05,W"},
    {0x0F05, "INCFSZ 05,W"},
    // class 01
    {0x1005, "BCF    05.0"},
    {0x1683, "BSF    03.5"},
    {0x1B85, "BTFSC  05.7"},
    {0x1C05, "BTFSS  05.0"},
    // class 10
    {0x2000, "CALL   000"},
    {0x27FF, "CALL   7FF"},
    {0x2805, "GOTO   005"},
    {0x2ABC, "GOTO   2BC"},
    // class 11, with the don't-care bits of MOVLW, RETLW, SUBLW and ADDLW
    {0x3012, "MOVLW  12"},
    {0x33FF, "MOVLW  FF"},
    {0x3412, "RETLW  12"},
    {0x3712, "RETLW  12"},
    {0x3812, "IORLW  12"},
    {0x3912, "ANDLW  12"},
    {0x3A12, "XORLW  12"},
    {0x3B12, "???"},
    {0x3C12, "SUBLW  12"},
    {0x3D12, "SUBLW  12"},
    {0x3E12, "ADDLW  12"},
    {0x3F12, "ADDLW  12"},
    // only the low 16 bits are read; bits 15-14 are not part of the instruction
    {0xC064, "CLRWDT"},
    {0x12345683, "BSF    03.5"},
};

class MidRangeDecodes : public ::testing::TestWithParam<MidRangeRow> {};

TEST_P(MidRangeDecodes, AsListed)
{
    // The row is checked by the direct call and again through family letter M. The second call
    // carries an arbitrary address, which must not show in the text.
    EXPECT_EQ(DisassembleMidRange(GetParam().word, DecoderFlags::None), GetParam().text);
    EXPECT_EQ(DisassembleOpcode('M', 0x123, GetParam().word), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, MidRangeDecodes, ::testing::ValuesIn(kMidRangeRows),
                         [](const auto &row) {
                             // Test names may hold only letters, digits and underscores, so the
                             // decoded text can't serve. The name is W and the word in hex, such
                             // as W1683. At most eight digits follow the W, so the buffer has room
                             // to spare.
                             char name[24];
                             std::snprintf(name, sizeof name, "W%X", unsigned(row.param.word));
                             return std::string(name);
                         });

TEST(MidRange, DataFormGivesLowThenHighByte)
{
    EXPECT_EQ(DisassembleMidRange(0x1683, DecoderFlags::DataWord), "DATA 83,16");
    // The word 0x0000 would decode as NOP, so this shows that the flag wins over the instruction.
    EXPECT_EQ(DisassembleMidRange(0x0000, DecoderFlags::DataWord), "DATA 00,00");
}

} // namespace
} // namespace qvx
