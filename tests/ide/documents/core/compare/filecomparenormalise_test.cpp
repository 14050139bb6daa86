/*
 * Checks how compiler listing lines are reduced to a comparable form, so that lines differing in
 * addresses, register operands or letter case can come out equal. Table rows carry an input and
 * its exact expected text through settingsOf into normaliseCompareLine, and a second table pins
 * which ListingKind two first lines agree on. That kind selects the column rules the first table
 * exercises. A seeded random run adds the bounds that no table can list, and trimControls is
 * checked last because the rows assume lines already trimmed.
 */
#include "ide/documents/core/compare/filecomparenormalise.h"
#include "platform/textkit.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Single bits, so a row can combine them with | and the random test can count from 0 to 7 to reach
// each combination.
enum Flags : unsigned { Case = 1, Rom = 2, Ram = 4 };

CompareSettings settingsOf(unsigned flags)
{
    CompareSettings settings;
    settings.IgnoreCase = (flags & Case) != 0;
    settings.RomAddresses = (flags & Rom) != 0;
    settings.RamAddresses = (flags & Ram) != 0;
    return settings;
}

// One line, the kind and settings applied to it, and the exact text that must remain.
struct NormaliseRow {
    const char *name;
    ListingKind kind;
    unsigned flags;
    const char *line; // trimmed, as the comparer holds it
    const char *expected;
};

// With Rom and Ram, "0012:  MOVWF 0x20" loses its first 7 characters, then the operand shrinks to
// 0, giving "MOVWF 0". Branches such as GOTO lose the whole operand and the blank before it. Case
// folding has to run before the mnemonic is recognised: "movwf 0x20" keeps its operand unless Case
// is set. Length limits are exact: the Ram rule leaves a 16-character Qvx line alone but changes
// one of 17, and the Rom rule leaves "0001" alone but empties "00A0B" for Mpasm.
const NormaliseRow kNormaliseRows[] = {
    // Kind 2: "addr:" and two blanks, the mnemonic at 8.
    {"QvxRomBranchCut", ListingKind::Qvx, Rom | Ram, "0012:  GOTO 0x0034", "GOTO"},
    {"QvxRomFiveDigitAddress", ListingKind::Qvx, Rom, "00012:  CALL 0x00100", "CALL"},
    {"QvxRomRamRegisterOperand", ListingKind::Qvx, Rom | Ram, "0012:  MOVWF 0x20", "MOVWF 0"},
    {"QvxRomOnlyKeepsOperand", ListingKind::Qvx, Rom, "0012:  MOVWF 0x20", "MOVWF 0x20"},
    {"QvxRomLineWithoutAddressStays", ListingKind::Qvx, Rom | Ram, "LABEL1  MOVWF 0x20", "LABEL1  MOVWF 0x20"},
    {"QvxRamOnlyOperandAt10", ListingKind::Qvx, Ram, "0012:  MOVWF 0x20", "0012:  MOVWF 0"},
    {"QvxRamOnlyNeedsMoreThan16", ListingKind::Qvx, Ram, "0012:  MOVWF 0x2", "0012:  MOVWF 0x2"},
    {"QvxAddressOnlyLine", ListingKind::Qvx, Rom, "0012:", ""},
    {"QvxIgnoreCaseUpperCasesFirst", ListingKind::Qvx, Case | Rom | Ram, "0012:  movwf 0x20", "MOVWF 0"},
    {"QvxLowerCaseNamesNoRegister", ListingKind::Qvx, Rom | Ram, "0012:  movwf 0x20", "movwf 0x20"},
    // Kind 3: a hex address, then 22 columns of code and line number.
    {"MpasmRomPic18SourceKept", ListingKind::Mpasm, Case | Rom,
     "000002 6F20           00008         movwf   count,1", "        MOVWF   COUNT,1"},
    {"MpasmRomRamSameOperandColumn", ListingKind::Mpasm, Rom | Ram, "0002   00A0       00011   MOVWF 0x20", "MOVWF 0"},
    {"MpasmRamOnlyBlanksAndOperandAt29", ListingKind::Mpasm, Ram, "0002   00A0       00011   MOVWF 0x20",
     "0002     A0       00      MOVWF 0"},
    {"MpasmRamOnlyNeedsHexStart", ListingKind::Mpasm, Ram, "LOOP   00A0       00011   MOVWF 0x20",
     "LOOP   00A0       00011   MOVWF 0x20"},
    {"MpasmLineNumberOnlyLine", ListingKind::Mpasm, Rom, "00004 count", ""},
    {"MpasmHexOnlyLineIsAllAddress", ListingKind::Mpasm, Rom, "00A0B", ""},
    {"MpasmMnemonicIsNoHexNumber", ListingKind::Mpasm, Rom | Ram, "ADDWF 0x20,F", "ADDWF 0x20,F"},
    // Kind 4: 20 columns of address and code.
    {"PicRomBranchCut", ListingKind::Pic, Rom, "000004   2800       GOTO    0x0000", "GOTO"},
    {"PicRomBcBranch", ListingKind::Pic, Rom | Ram, "000008   E0FB       BC 0x12", "BC 0"},
    {"PicRomBcfIsNoBranch", ListingKind::Pic, Rom | Ram, "000006   9003       BCF 0x03,0", "BCF 0x0"},
    {"PicRomRamRegisterOperand", ListingKind::Pic, Rom | Ram, "000002   00A0       MOVWF 0x20", "MOVWF 0"},
    {"PicTwoRegisterOperands", ListingKind::Pic, Rom | Ram, "000004   C020       MOVFF 0x20,0x30", "MOVFF 0"},
    {"PicRetfieUntouched", ListingKind::Pic, Rom | Ram, "00000A   0010       RETFIE 0x01", "RETFIE 0x01"},
    {"PicRamOnlyBlanksAndOperandAt23", ListingKind::Pic, Ram, "000002   00A0       MOVWF 0x20",
     "    02   00A0       MOVWF 0"},
    // Lines shorter than the positions the rules name.
    {"PicShortHexLine", ListingKind::Pic, Rom, "0004 GOTO", ""},
    {"PicOperandPastTheEnd", ListingKind::Pic, Rom | Ram, "000002   00A0       MOVWF 0", "MOVWF 0"},
    {"PicOperandJustAfterX", ListingKind::Pic, Rom | Ram, "000002   00A0       MOVWF 0x", "MOVWF 0"},
    {"PicMnemonicOnly", ListingKind::Pic, Rom | Ram, "000002   00A0       MOVWF", "MOVWF"},
    {"RomNeedsMoreThan4", ListingKind::Pic, Rom, "0001", "0001"},
    {"CaseOnly", ListingKind::None, Case, "Movwf  count ; é", "MOVWF  COUNT ; é"},
};

class NormaliseLine : public ::testing::TestWithParam<NormaliseRow> {};

TEST_P(NormaliseLine, AsTheColumnRulesSay)
{
    const NormaliseRow &row = GetParam();
    EXPECT_EQ(normaliseCompareLine(row.line, settingsOf(row.flags), row.kind), row.expected) << row.line;
}

// The row name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, NormaliseLine, ::testing::ValuesIn(kNormaliseRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Lines of any length and content, under every kind and setting: the rules only remove or
// replace characters and never reach outside the line.
TEST(NormaliseLineRobust, RandomLinesNeverGrowOrThrow)
{
    // Mostly hex digits, separators and mnemonic letters, so random lines often look like the
    // start of an address or an instruction.
    static const char kChars[] = "0123456789ABCDEFabcdefxX ,.:GOTLMVWRIFBZNC";
    // A fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 39, which covers the empty line and both sides of the 20-column
        // prefix.
        std::string line(random() % 40, ' ');
        // The minus one keeps the terminating null of the literal out of the choice.
        for (char &c : line)
            c = kChars[random() % (sizeof kChars - 1)];
        for (ListingKind kind : {ListingKind::None, ListingKind::Qvx, ListingKind::Mpasm, ListingKind::Pic}) {
            // Four kinds times eight settings make 32 calls for each line.
            for (unsigned flags = 0; flags < 8; ++flags) {
                std::string form;
                ASSERT_NO_THROW(form = normaliseCompareLine(line, settingsOf(flags), kind)) << line;
                ASSERT_LE(form.size(), line.size()) << line;
            }
        }
    }
}

// The first lines of the two files being compared, and the kind they must agree on.
struct KindRow {
    const char *name;
    const char *first1;
    const char *first2;
    ListingKind expected;
};

// A kind counts only when both lines carry its mark, anywhere in the line. With several shared
// marks QVX wins over MPASM and MPASM over PIC; with one mark each but none in common the answer
// is None.
const KindRow kKindRows[] = {
    {"BothQvx", "QVX C compiler listing", "listing QVX", ListingKind::Qvx},
    {"QvxBeforeMpasm", "QVX MPASM", "MPASM QVX", ListingKind::Qvx},
    {"BothMpasm", "MPASM 5.51  prog.asm", "MPASM 5.51  prog2.asm", ListingKind::Mpasm},
    {"MpasmBeforePic", "MPASM PIC18", "PIC18 MPASM", ListingKind::Mpasm},
    {"BothPic", "PIC listing 1", "PIC listing 2", ListingKind::Pic},
    {"SecondLacksPic", "PIC listing", "gpasm listing", ListingKind::None},
    {"QvxAndMpasmShareNone", "QVX listing", "MPASM listing", ListingKind::None},
    {"FourCharactersTooShort", "PIC1", "PIC listing", ListingKind::None},
    {"MarksAreCaseSensitive", "mpasm listing", "mpasm listing", ListingKind::None},
};

class ListingKindOf : public ::testing::TestWithParam<KindRow> {};

TEST_P(ListingKindOf, FirstLines)
{
    EXPECT_EQ(detectListingKind(GetParam().first1, GetParam().first2), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ListingKindOf, ::testing::ValuesIn(kKindRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(TrimLine, BlanksAndControlCharactersOnly)
{
    // The explicit length 10 keeps the trailing null byte in the string. The blank after \x01
    // matters too, since the letters abc would otherwise be read as part of the hex escape.
    EXPECT_EQ(trimControls(std::string("\t \x01 abc \r\0", 10)), "abc");
    // Byte 0xA0 is negative where char is signed, so a plain signed comparison with a blank would
    // wrongly trim it.
    EXPECT_EQ(trimControls("\xA0x y\xA0"), "\xA0x y\xA0");
    EXPECT_EQ(trimControls(" \t "), "");
}

} // namespace
} // namespace qvx
