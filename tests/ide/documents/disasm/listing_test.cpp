// The disassembly listing: reading HEX and binary images, page resolution, the 12/14-bit
// decoders' number formats and labels, and the PIC18 and dsPIC/PIC24 listings.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/documents/core/disasm/disasmlisting.h"
#include "testing/hexgen/hexgen.h"

namespace qvx {
namespace {

using hexgen::ProgramWord;
using hexgen::WordLayout;

// Builds an image in memory without going through a HEX file. Addresses not in the table keep the
// erased value, which the listing skips; a repeated address takes its last word. An address beyond
// the image throws from at() instead of writing outside the vector.
std::vector<std::uint16_t> smallImage(const std::vector<ProgramWord> &table)
{
    std::vector<std::uint16_t> words(kSmallImageWords, kErasedWord);
    for (const ProgramWord &entry : table)
        words.at(entry.address) = std::uint16_t(entry.word);
    return words;
}

// Empty rows in the middle are kept, but a final newline adds no row: "a\n\nb\n" gives "a", "" and
// "b", and empty text gives no rows.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a further newline, end is npos and the count is huge; substr cuts it to what is
        // left.
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

TEST(DisassemblyNumbers, ThreeFormatsOfSmallAndLargeValues)
{
    struct Case {
        std::uint32_t value;
        const char *simple;
        const char *asmForm;
        const char *c;
    };
    // Values below ten are the same bare digit in the three formats. Above that, the assembler
    // form adds "h" and puts a 0 in front when the first digit is a letter, so FF becomes 0FFh but
    // 1F becomes 1Fh.
    const Case cases[] = {
        {0x05, "5", "5", "5"}, {0x0A, "A", "0Ah", "0xA"}, {0x1F, "1F", "1Fh", "0x1F"},
        {0x00, "0", "0", "0"}, {0xFF, "FF", "0FFh", "0xFF"}, {0x10, "10", "10h", "0x10"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // MOVLW holds its literal in the low eight bits, so 1F gives the word 301F.
        const std::uint32_t movlw = 0x3000 | c.value;
        EXPECT_EQ(listingInstruction(movlw, true, 0, ListingNumbers::Simple, ListingLabels::CLabel),
                  std::string("MOVLW  ") + c.simple);
        EXPECT_EQ(listingInstruction(movlw, true, 0, ListingNumbers::Asm, ListingLabels::CLabel),
                  std::string("MOVLW  ") + c.asmForm);
        EXPECT_EQ(listingInstruction(movlw, true, 0, ListingNumbers::C, ListingLabels::CLabel),
                  std::string("MOVLW  ") + c.c);
    }
}

TEST(DisassemblyDecoders, OwnFormsOfBothWidths)
{
    struct Case {
        bool fourteen;
        std::uint32_t word;
        ListingLabels labels;
        const char *text;
    };
    const Case cases[] = {
        // 14-bit: "f,b", file registers in the chosen format, resolved branch targets
        {true, 0x1683, ListingLabels::CLabel, "BSF    3,5"},
        {true, 0x0086, ListingLabels::CLabel, "MOVWF  6"},
        {true, 0x0A8C, ListingLabels::CLabel, "INCF   0xC,F"},
        {true, 0x2005, ListingLabels::CLabel, "CALL   L0123"},
        {true, 0x2805, ListingLabels::Addresses, "GOTO   0123"},
        {true, 0x0065, ListingLabels::CLabel, "TRIS   5"},
        {true, 0x0061, ListingLabels::CLabel, "???"},
        // 12-bit: the whole table
        {false, 0x000, ListingLabels::CLabel, "NOP"},
        {false, 0x001, ListingLabels::CLabel, "???"},
        {false, 0x002, ListingLabels::CLabel, "OPTION"},
        {false, 0x003, ListingLabels::CLabel, "SLEEP"},
        {false, 0x004, ListingLabels::CLabel, "CLRWDT"},
        {false, 0x006, ListingLabels::CLabel, "TRIS   6"},
        {false, 0x008, ListingLabels::CLabel, "???"},
        {false, 0x026, ListingLabels::CLabel, "MOVWF  6"},
        {false, 0x040, ListingLabels::CLabel, "CLRW"},
        {false, 0x041, ListingLabels::CLabel, "???"},
        {false, 0x06A, ListingLabels::CLabel, "CLRF   0xA"},
        {false, 0x08A, ListingLabels::CLabel, "SUBWF  0xA,W"},
        {false, 0x0EA, ListingLabels::CLabel, "DECF   0xA,F"},
        {false, 0x3F1, ListingLabels::CLabel, "INCFSZ 0x11,F"},
        {false, 0x207, ListingLabels::CLabel, "MOVF   7,W"},
        {false, 0x4A3, ListingLabels::CLabel, "BCF    3,5"},
        {false, 0x5C3, ListingLabels::CLabel, "BSF    3,6"},
        {false, 0x6E6, ListingLabels::CLabel, "BTFSC  6,7"},
        {false, 0x706, ListingLabels::CLabel, "BTFSS  6,0"},
        {false, 0x8FF, ListingLabels::CLabel, "RETLW  0xFF"},
        {false, 0x942, ListingLabels::CLabel, "CALL   L0123"},
        {false, 0xB05, ListingLabels::McAsmLabel, "GOTO   L0123"},
        {false, 0xC12, ListingLabels::CLabel, "MOVLW  0x12"},
        {false, 0xD01, ListingLabels::CLabel, "IORLW  1"},
        {false, 0xE0F, ListingLabels::CLabel, "ANDLW  0xF"},
        {false, 0xFAA, ListingLabels::CLabel, "XORLW  0xAA"},
    };
    // The branch target is passed in as 123, so CALL and GOTO print 0123 whatever address field
    // their word holds. The decoder itself resolves no pages; that is the work of branchTarget,
    // tested below.
    for (const Case &c : cases)
        EXPECT_EQ(listingInstruction(c.word, c.fourteen, 0x123, ListingNumbers::C, c.labels), c.text)
            << std::hex << c.word;
}

TEST(DisassemblyPages, BranchTargetsTakeTheirPageFromTheWordsBefore)
{
    struct Case {
        const char *name;
        bool fourteen;
        std::vector<ProgramWord> words;
        std::uint32_t branchAddress;
        std::uint32_t target;
    };
    // For 14 bits, PCLATH bits 3 and 4 become target bits 11 and 12; without a select the branch's
    // own page counts. BSF 158A and 160A before CALL 5 give 0800 + 1000 + 5 = 1805, and MOVLW 18h
    // with MOVWF PCLATH before CALL 10h gives 1810. For 12 bits, STATUS bits 5 and 6 become bits 9
    // and 10: a CALL to 42h at 210 reaches 242, or 042 after BCF STATUS,5. In ClearBeforeSet the
    // BCF directly before the call counts and the earlier BSF does not.
    const Case cases[] = {
        {"GotoTakesItsOwnPage", true, {{0x812, 0x2805}}, 0x812, 0x0805},
        {"BcfPclath3", true, {{0x811, 0x118A}, {0x812, 0x2805}}, 0x812, 0x0005},
        {"BsfPclath3And4", true, {{0x10, 0x158A}, {0x11, 0x160A}, {0x12, 0x2005}}, 0x12, 0x1805},
        {"TwoBeforeAppliedAfter", true, {{0x810, 0x118A}, {0x811, 0x160A}, {0x812, 0x2005}},
         0x812, 0x1005},
        {"MovlwMovwfPclath", true, {{0x20, 0x3018}, {0x21, 0x008A}, {0x22, 0x2010}}, 0x22, 0x1810},
        {"MovlwMovwfPclathClears", true, {{0x820, 0x3000}, {0x821, 0x008A}, {0x822, 0x2010}},
         0x822, 0x0010},
        {"ClrfPclath", true, {{0x1820, 0x018A}, {0x1821, 0x2810}}, 0x1821, 0x0010},
        {"AtAddressZero", true, {{0x0, 0x2805}}, 0x0, 0x0005},
        {"ClrfPclathAtAddressOne", true, {{0x0, 0x018A}, {0x1, 0x2805}}, 0x1, 0x0005},
        {"TwelveBitCall", false, {{0x210, 0x942}}, 0x210, 0x242},
        {"TwelveBitGotoNineBits", false, {{0x010, 0xBFF}}, 0x010, 0x1FF},
        {"BcfStatus5Before", false, {{0x20F, 0x4A3}, {0x210, 0x942}}, 0x210, 0x042},
        {"BsfStatus6TwoBefore", false, {{0x00F, 0x5C3}, {0x010, 0x000}, {0x011, 0x942}}, 0x011,
         0x442},
        {"ClearBeforeSet", false, {{0x00F, 0x5A3}, {0x010, 0x4C3}, {0x011, 0x942}}, 0x011, 0x042},
        {"NoSelectTestAtAddressOne", false, {{0x000, 0x5A3}, {0x001, 0x942}}, 0x001, 0x042},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Words around the sequence stay erased, so only the listed ones can influence the page.
        const auto words = smallImage(c.words);
        const auto target = branchTarget(words, c.branchAddress, c.fourteen);
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(*target, c.target) << std::hex << *target;
    }
    const auto plain = smallImage({{0x5, 0x3005}});
    // MOVLW is no branch, so there is no target. Callers must test the optional before using it.
    EXPECT_FALSE(branchTarget(plain, 0x5, true).has_value());
    EXPECT_FALSE(branchTarget(plain, 0x6, true).has_value()) << "an erased word";
}

TEST(DisassemblyListing, LabelsGapsAndConfigurationWords)
{
    // Address 4 is the target of both the GOTO and the CALL, so one label serves both. The gap
    // from 1 to 3 stays unlisted. The word at 2007 must appear as plain hex in every label style
    // and not be decoded as an instruction.
    const auto words = smallImage({{0x0, 0x2804},     // GOTO 4
                                   {0x4, 0x3005},     // MOVLW 5
                                   {0x5, 0x2004},     // CALL 4
                                   {0x2007, 0x3F39}}); // configuration
    EXPECT_EQ(listSmallWords(words, true, ListingNumbers::Asm, ListingLabels::CLabel),
              "0000: \n"
              "       GOTO   L0004\n"
              "L0004: MOVLW  5\n"
              "       CALL   L0004\n"
              "2007: 3F39\n");
    // This style differs from the one above in the label column only: the label has a blank where
    // the other has a colon.
    EXPECT_EQ(listSmallWords(words, true, ListingNumbers::Asm, ListingLabels::McAsmLabel),
              "0000: \n"
              "       GOTO   L0004\n"
              "L0004  MOVLW  5\n"
              "       CALL   L0004\n"
              "2007: 3F39\n");
    // With addresses in place of labels, each program row carries its own address and raw word, so
    // no separate address lines are needed for gaps.
    EXPECT_EQ(listSmallWords(words, true, ListingNumbers::Asm, ListingLabels::Addresses),
              "0000: 2804  GOTO   0004\n"
              "0004: 3005  MOVLW  5\n"
              "0005: 2004  CALL   0004\n"
              "2007: 3F39\n");

    // An unmarked word after a gap: seven blanks end the line, the address starts the next.
    const auto gap = smallImage({{0x0, 0x0000}, {0x10, 0x300A}});
    EXPECT_EQ(listSmallWords(gap, true, ListingNumbers::Simple, ListingLabels::CLabel),
              "0000: \n"
              "       NOP\n"
              "       \n"
              "0010: MOVLW  A\n");
}

std::string hexFile(WordLayout layout, const std::vector<ProgramWord> &words)
{
    return hexgen::intelHex(layout, words);
}

TEST(DisassemblyHexInput, RecordsAreReadLeniently)
{
    // An extended address record first loads nothing at 0; lower-case digits are read; a line
    // that is not a record and a record cut short read nothing past the line.
    const std::string text = ":020000040000FA\n"
                             ":04000000ab2805300e\n"
                             "garbage line\n"
                             ":10000800\n"
                             ":0\r\n"
                             ":00000001FF\n";
    const auto words = readSmallWordHex(text);
    // Data bytes come low byte first: ab 28 is 28AB and 05 30 is 3005. The data bytes and header
    // of that record add up to 10C, which calls for the checksum F4. The record ends in 0e and is
    // still stored, so the checksum does not decide whether data is taken.
    EXPECT_EQ(words[0], 0x28AB);
    EXPECT_EQ(words[1], 0x3005);
    EXPECT_EQ(words[2], kErasedWord);
    // The record ":10000800" announces 16 bytes at byte 8, which is word 4, and then ends.
    EXPECT_EQ(words[4], kErasedWord) << "a record without its data stores nothing";
}

TEST(DisassemblyHexInput, SmallWordsOutsideTheBufferAreNotStored)
{
    // A record crossing word 3FFFh keeps the words below it; records at 8000h bytes and far
    // above (a PIC18 image read as 14-bit) store nothing.
    std::vector<ProgramWord> table = {{0x3FFE, 0x1111}, {0x3FFF, 0x2222}, {0x4000, 0x3333},
                                      {0x4001, 0x4444}, {0x8000, 0x5555}, {0x10000, 0x6666}};
    // The 16-bit layout puts a word at twice its index in bytes, so 3FFE is at byte 7FFC and 10000
    // at byte 20000h.
    const auto words = readSmallWordHex(hexFile(WordLayout::Bits16, table));
    // The image keeps its size whatever addresses the file names, and the fatal check protects the
    // indexing below.
    ASSERT_EQ(words.size(), kSmallImageWords);
    EXPECT_EQ(words[0x3FFE], 0x1111);
    EXPECT_EQ(words[0x3FFF], 0x2222);
    // Words 8000 and 10000 lie at bytes 10000h and 20000h, whose low 16 bits are both zero. A
    // reader that dropped the extended address would put one of them here.
    EXPECT_EQ(words[0], kErasedWord) << "the record at 20000h does not alias onto 0";
}

TEST(DisassemblyHexInput, BinaryImagesFillTheFirst8KWords)
{
    // Longer than the 16384 bytes that are read. The surplus is zero, not the erased value, so a
    // byte taken from it would show in word 2000.
    std::string bytes(20000, '\0');
    bytes[0] = '\x05';
    bytes[1] = '\x30';
    bytes[16383] = '\x12';
    const auto words = readSmallWordBinary(bytes);
    EXPECT_EQ(words[0], 0x3005);
    // Byte 16383 is the last one read and the high half of word 1FFF; its low half is zero, hence
    // 1200.
    EXPECT_EQ(words[0x1FFF], 0x1200);
    EXPECT_EQ(words[0x2000], kErasedWord);
    // A word is stored only when both of its bytes are present.
    EXPECT_EQ(readSmallWordBinary("\x01").at(0), kErasedWord) << "half a word sets nothing";
}

TEST(DisassemblyPic18, RecordsByTheirFullAddressAndAreasSkipped)
{
    // The table is indexed by word, while PIC18 addresses count bytes, so each index is half the
    // byte address in its comment.
    const std::vector<ProgramWord> table = {
        {0x0000, 0xEF10}, {0x0001, 0xF000}, // GOTO, two words
        {0x8000, 0x0012},                   // RETURN at byte 10000h
        {0x100000, 0x1234},                 // ID locations, byte 200000h
        {0x180000, 0x0F00},                 // configuration, byte 300000h
    };
    const Pic18Image image = readPic18Hex(hexFile(WordLayout::Bits16, table));
    // The two records after RETURN lie higher but belong to areas that are skipped, so they must
    // not raise the last address. Otherwise the listing would run on through the whole space
    // between.
    EXPECT_EQ(image.lastByteAddress, 0x10000u) << "the highest address, not the last record";
    ASSERT_GT(image.words.size(), 0x8000u);
    // Byte 10000h has zero in its low 16 bits, so a reader ignoring the extended address would
    // overwrite the GOTO with RETURN.
    EXPECT_EQ(image.words[0], 0xEF10) << "the word at 10000h does not replace the first";
    EXPECT_EQ(image.words[0x8000], 0x0012);

    const auto rows = lines(listPic18(image));
    // One row per word from 0 to the last address, gaps included: 10000h / 2 + 1 = 8001h rows.
    ASSERT_EQ(rows.size(), 0x8001u);
    // The row keeps its address with no text, and the instruction is printed at its second word.
    EXPECT_EQ(rows[0], "0000 ") << "the first word of a two-word instruction";
    EXPECT_EQ(rows[1].substr(0, 9), "0002 GOTO");
    EXPECT_EQ(rows.back().substr(0, 12), "10000 RETURN");

    EXPECT_EQ(lines(listPic18(readPic18Hex(""))).size(), 1u) << "nothing stored: one row at 0";
}

TEST(DisassemblyDsPic, ConfigurationRecordsDoNotReplaceTheResetInstruction)
{
    // Indexes count instruction words, each taking four bytes in the HEX file. The configuration
    // word at 3E0000 is thus at byte F80000h, whose low 16 bits are zero like those of the reset
    // vector.
    const std::vector<ProgramWord> table = {
        {0x000000, 0x040200}, {0x000001, 0x000000}, // GOTO 0x200 at the reset vector
        {0x000100, 0x000000},                       // NOP at index 100h
        {0x3E0000, 0x00FFCF},                       // configuration at program byte F80000h
        {0x5000, 0x000000},                         // beyond the listed range
    };
    const auto words = readDsPicHex(hexFile(WordLayout::Bits24, table));
    // The vector has a fixed length, so the word at 5000 cannot extend it.
    ASSERT_EQ(words.size(), kDsPicListedWords);
    EXPECT_EQ(words[0], 0x040200u);
    const auto rows = lines(listDsPic(words));
    ASSERT_FALSE(rows.empty());
    // Unlike the PIC18 listing, this one gives the first word of a two-word instruction no row of
    // its own. Rows can therefore be fewer than words, which is why their count is only bounded
    // below.
    EXPECT_EQ(rows[0].substr(0, 9), "0001 GOTO") << "the reset GOTO's text is on its second word";
    EXPECT_LE(rows.size(), kDsPicListedWords);
    EXPECT_EQ(rows.back().substr(0, 5), "1000 ");
}

} // namespace
} // namespace qvx
