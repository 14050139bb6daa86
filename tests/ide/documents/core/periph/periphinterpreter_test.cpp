// The peripheral-description interpreter: a full Timer1 section, the language's rules case by
// case, and descriptions that would read or shift outside their bounds.
#include "ide/documents/core/periph/periphinterpreter.h"

#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

std::vector<std::string> lines(const std::string &text)
{
    // Empty lines inside the text are kept, which section() needs because they end a group. A
    // newline at the very end adds no extra empty line.
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The lines after the group key, up to an empty line, a "#" line or the end, as the
// Peripherals window picks them.
std::vector<std::string> section(const std::vector<std::string> &file, const std::string &key)
{
    std::vector<std::string> result;
    // The whole line has to equal the key, so a trailing blank or carriage return in the fixture
    // would hide the group and give an empty section.
    auto it = std::find(file.begin(), file.end(), key);
    if (it == file.end())
        return result;
    // The end test comes first, because a group may run to the end of the file and the iterator
    // must not be read there.
    for (++it; it != file.end() && !it->empty() && !it->starts_with('#'); ++it)
        result.push_back(*it);
    return result;
}

std::vector<std::uint8_t> ram(std::size_t size, const std::map<std::uint32_t, std::uint8_t> &bytes)
{
    // Bytes that a case does not name are zero. at() throws for an address past the image, so a
    // mistyped table entry fails the test instead of writing outside the vector.
    std::vector<std::uint8_t> image(size, 0);
    for (const auto &[address, value] : bytes)
        image.at(address) = value;
    return image;
}

TEST(DecodePeripherals, Timer1SectionOfA16F877A)
{
    const auto file = lines(test::readFile(std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/sfr.txt"));
    // 0F and 0E hold 0x12 and 0x34, so the TMR1 group, low byte first, reads 0x1234 = 4660. 0x31
    // in T1CON is 00110001, which puts 3 in bits 4-5. Address 01 is set but not described, and so
    // must not show up.
    const auto image = ram(0x200, {{0x0E, 0x34}, {0x0F, 0x12}, {0x10, 0x31}, {0x0C, 0x01},
                                   {0x8C, 0x00}, {0x01, 0xFF}});
    const std::vector<std::string> symbols = {"PIC16", "INTS", "TIM1", "PIC16F877A"};
    // Filled beforehand, because a run has to replace the old listing and not append to it.
    std::vector<std::string> output = {"left from an earlier run"};
    ASSERT_TRUE(DecodePeripherals(image, symbols, section(file, "#TIMER1"), output));
    // Trailing blanks count: the register value column is six wide, and a group without a text
    // still ends in the blank that separates value and text. XX marks the bits missing from
    // T1CON's mask.
    const std::vector<std::string> expected = {
        "TMR1L      0E    00110100   0x34  ",
        "TMR1H      0F    00010010   0x12  ",
        "T1CON      10    XX110001   0x31  ",
        "PIR1       0C    00000001   0x01  ",
        "PIE1       8C    00000000   0x00  ",
        "",
        "",
        "TMR1ON     10.0            1    Running",
        "TMR1CS     10.1            0    Internal clock (Fosc/4)",
        "T1SYNC     10.2            0    Synchronize external clock",
        "T1OSCEN    10.3            0    Oscillator off",
        "T1CKPS     10.4-5          3    1:8 prescale",
        "TMR1IF     0C.0            1    Overflowed",
        "TMR1IE     8C.0            0    Disabled",
        "TMR1       0E.0-7,0F.0-7   4660 ",
    };
    EXPECT_EQ(output, expected);
}

// ---- The language case by case ------------------------------------------------------------

// Listing lines built the way the columns are laid out, for the table below.
std::string pad(std::string text, std::size_t width)
{
    // The larger width wins because resize would otherwise cut a longer text, such as 65535 in the
    // three-wide value column.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

std::string reg(const std::string &name, const std::string &address, const std::string &bits,
                const std::string &value)
{
    // The 0x goes on before padding, so 5A becomes "0x5A" and two blanks. The RegisterLine case
    // spells out its line in full, as a check that does not depend on this helper.
    return pad(name, 10) + ' ' + pad(address, 5) + ' ' + pad(bits, 10) + ' ' + pad("0x" + value, 6);
}

std::string grp(const std::string &name, const std::string &bitList, std::uint32_t value,
                const std::string &text)
{
    // The text is appended as it stands. A description line "3: on" yields " on" with the blank
    // after its colon, so the expected texts below begin with one.
    return pad(name, 10) + ' ' + pad(bitList, 15) + ' ' + pad(std::to_string(value), 3) + ' ' +
           text;
}

struct Case {
    const char *name;
    std::map<std::uint32_t, std::uint8_t> bytes; // of a 512-byte RAM image
    std::vector<std::string> symbols;
    // Three line forms: ":NAME,address,mask" defines a register, "!NAME,REG.bit:width,..." a
    // group, and "index: text" names a value of the group before it. Addresses, masks, bits and
    // widths are hexadecimal, indexes are decimal unless they start with $. Fields join low first:
    // T1CON.4:2,T1CON.0 on 0x31 gives 3 from bits 4-5 and 1 from bit 0, so 3 + (1 << 2) = 7.
    std::vector<std::string> description;
    // The mask affects the bit column but not the value column: 0x22 under mask 0F prints XXXX0010
    // and still 0x22.
    std::vector<std::string> registers; // the listing: these, two empty lines, the groups
    // Groups do see the mask, so that same byte reads as 2. They use the final register
    // definitions, even when a register is redefined after the group. Bit lists are printed in
    // decimal, so R.1F appears as 10.31.
    std::vector<std::string> groups;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failure messages then show the case name and not a dump of the struct.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// A condition in parentheses holds when its symbol is in this list, or with ! when it is not, and
// several in a row must all hold. USB is in neither list, so (USB) makes a line fail for both
// chips.
const std::vector<std::string> kPic16 = {"PIC16", "INTS", "PIC16F877A"};
const std::vector<std::string> kPic18 = {"PIC18", "INTS", "PIC18F452"};

// Skipping and stopping differ. A field with an undefined register or an out-of-range position is
// skipped and the line goes on; a malformed field ends the line, which keeps the fields so far and
// ignores later conditions. A register line, a line without a colon or a failed group ends a value
// list, but empty and comment lines do not. A field that would pass 32 bits in all is skipped: in
// TOTAL, 31 bits plus 2 is too many, yet one more bit still fits.
const Case kCases[] = {
    {"RegisterLine", {{0x06, 0x5A}}, kPic16, {":PORTB,06,FF(PIC16)"},
     {"PORTB      06    01011010   0x5A  "}, {}},
    {"MaskMarksMissingBits", {{0x06, 0x5A}}, kPic16, {":PORTB,06,0F(PIC16)"},
     {reg("PORTB", "06", "XXXX1010", "5A")}, {}},
    {"ThreeDigitAddress", {{0x1FF, 0x80}}, kPic16, {":LAST,1FF,FF"},
     {reg("LAST", "1FF", "10000000", "80")}, {}},
    {"BlanksAnywhereInARegisterLine", {{0x06, 0x01}}, kPic16, {"  : PORT B , 0 6 ,\tF F ( pic16 )"},
     {reg("PORTB", "06", "00000001", "01")}, {}},
    {"RegisterConditionFails", {}, kPic16, {":PORTB,06,FF(PIC18)", ":PORTC,07,FF(PIC16)(USB)"},
     {}, {}},
    {"RegisterLineWithoutItsCommas", {}, kPic16, {":PORTB06FF", ":PORTB,06FF", ":PORTC,07"},
     {}, {}},
    {"RegisterFieldsNotHex", {}, kPic16, {":PORTB,0G,FF", ":PORTC,07,F-", ":PORTD,,FF"}, {}, {}},
    {"GroupValueJoinsFieldsLowFirst", {{0x10, 0x31}}, kPic16,
     {":T1CON,10,FF", "!TMR,T1CON.4:2,T1CON.0"},
     {reg("T1CON", "10", "00110001", "31")}, {grp("TMR", "10.4-5,10.0", 7, "")}},
    {"NegatedConditionOn14Bit", {{0x10, 0x01}}, kPic16,
     {":T1CON,10,FF", "!A,T1CON.0(!PIC18)", "!B,T1CON.0(PIC18)"},
     {reg("T1CON", "10", "00000001", "01")}, {grp("A", "10.0", 1, "")}},
    {"NegatedConditionOnPic18", {{0x10, 0x01}}, kPic18,
     {":T1CON,10,FF", "!A,T1CON.0(!PIC18)", "!B,T1CON.0(PIC18)"},
     {reg("T1CON", "10", "00000001", "01")}, {grp("B", "10.0", 1, "")}},
    {"SymbolsIgnoreCaseNamesDoNot", {{0x10, 0x01}}, kPic16,
     {":T1CON,10,FF(pic16)", "!A,t1con.0,T1CON.0(inTS)"},
     {reg("T1CON", "10", "00000001", "01")}, {grp("A", "10.0", 1, "")}},
    {"ValueTextsAtTheirIndexes", {{0x10, 0x03}}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0:2", "0: off", "3: on", "!H,T1CON.0", "!I,T1CON.4:3"},
     {reg("T1CON", "10", "00000011", "03")},
     {grp("G", "10.0-1", 3, " on"), grp("H", "10.0", 1, ""), grp("I", "10.4-6", 0, "")}},
    {"ValueBetweenTextsAndBeyondThemIsEmpty", {{0x10, 0x15}}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0:3", "0: off", "3: on", "!H,T1CON.0:2", "0: zero", "3: on"},
     {reg("T1CON", "10", "00010101", "15")},
     {grp("G", "10.0-2", 5, ""), grp("H", "10.0-1", 1, "")}},
    {"HexIndexWithDollar", {{0x10, 0x1F}}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0:5", "$1F: all ones"},
     {reg("T1CON", "10", "00011111", "1F")}, {grp("G", "10.0-4", 31, " all ones")}},
    {"ValueFormAfterARegisterLine", {{0x10, 0x00}}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0", ":TMR1L,0E,FF", "0: off"},
     {reg("T1CON", "10", "00000000", "00"), reg("TMR1L", "0E", "00000000", "00")},
     {grp("G", "10.0", 0, "")}},
    {"LineWithoutColonClosesTheList", {}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0", "no colon here", "0: off"},
     {reg("T1CON", "10", "00000000", "00")}, {grp("G", "10.0", 0, "")}},
    {"FailedGroupClosesTheList", {}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0", "!H,T1CON.0(USB)", "0: off"},
     {reg("T1CON", "10", "00000000", "00")}, {grp("G", "10.0", 0, "")}},
    {"CommentsOnEveryKindOfLine", {{0x10, 0x00}}, kPic16,
     {"// the timer", ":T1CON,10,FF // control", "!G,T1CON.0 // on bit", "   // only a comment",
      "", "0: off // stopped", "1: on"},
     {reg("T1CON", "10", "00000000", "00")}, {grp("G", "10.0", 0, " off ")}},
    {"RegisterRedefinedInPlace", {{0x05, 0x11}, {0x06, 0x22}}, kPic16,
     {":A,05,FF", ":B,07,FF", "!G,A.0:8", ":A,06,0F"},
     {reg("A", "06", "XXXX0010", "22"), reg("B", "07", "00000000", "00")},
     {grp("G", "06.0-7", 2, "")}},
    {"GroupRedefinedKeepsAndAddsTexts", {{0x10, 0x02}}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0", "0: zero", "1: one", "!H,T1CON.0", "!G,T1CON.0:2",
      "2: two"},
     {reg("T1CON", "10", "00000010", "02")},
     {grp("G", "10.0-1", 2, " two"), grp("H", "10.0", 0, "")}},
    {"FieldsOfUndefinedRegistersAreSkipped", {{0x10, 0x01}}, kPic16,
     {":T1CON,10,FF", ":T1CON2,11,FF(PIC18)", "!G,T1CON2.0,T1CON.0,NONE.3"},
     {reg("T1CON", "10", "00000001", "01")}, {grp("G", "10.0", 1, "")}},
    {"MalformedFieldStopsTheLine", {{0x10, 0x03}}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0,T1CON,T1CON.1", "!H,T1CON.1,.2", "!I,T1CON.0,T1CON.(PIC18)",
      "!J,T1CON.0,BAD(PIC18)"},
     {reg("T1CON", "10", "00000011", "03")},
     {grp("G", "10.0", 1, ""), grp("H", "10.1", 1, ""), grp("I", "10.0", 1, ""),
      grp("J", "10.0", 1, "")}},
    {"UnclosedConditionStopsTheLine", {}, kPic16,
     {":T1CON,10,FF", "!G,T1CON.0(PIC16)(PIC18", "!H,T1CON.0(PIC18)(PIC16"},
     {reg("T1CON", "10", "00000000", "00")}, {grp("G", "10.0", 0, "")}},
    {"GroupWithoutFields", {}, kPic16, {"!EMPTY(PIC16)"}, {}, {grp("EMPTY", "", 0, "")}},
    // value indexes outside 0..65535 are ignored instead of growing the text list
    {"ValueIndexOutOfRange", {{0x0E, 0xFF}, {0x0F, 0xFF}}, kPic16,
     {":L,0E,FF", ":H,0F,FF", "!G,L.0:8,H.0:8", "99999999: huge", "-1: negative",
      "65536: past", "99999999999999999999999: beyond 64 bits", "65535: all ones"},
     {reg("L", "0E", "11111111", "FF"), reg("H", "0F", "11111111", "FF")},
     {grp("G", "0E.0-7,0F.0-7", 65535, " all ones")}},
    // an address outside the RAM image defines nothing, and its fields are skipped
    {"RegisterAddressBeyondTheImage", {{0x05, 0x01}}, kPic16,
     {":A,05,FF", ":A,200,FF", ":FAR,FFF,FF", ":HUGE,FFFFFFFF,FF", ":BIG,123456789,FF",
      "!G,FAR.0,A.0"},
     {reg("A", "05", "00000001", "01")}, {grp("G", "05.0", 1, "")}},
    // positions and widths outside 0..31 or past 32 bits in all are skipped, not shifted
    {"BitPositionsAndWidthsBounded", {{0x10, 0x81}}, kPic16,
     {":R,10,FF", "!POS,R.20,R.FFFF,R.1F,R.0", "!WIDTH,R.0:20,R.7:1F,R.0:1",
      "!TOTAL,R.0:1F,R.7:2,R.7", "!ZERO,R.0:0,R.7"},
     {reg("R", "10", "10000001", "81")},
     {grp("POS", "10.31,10.0", 2, ""), grp("WIDTH", "10.7-37,10.0", 0x80000001, ""),
      grp("TOTAL", "10.0-30,10.7", 0x80000081, ""), grp("ZERO", "10.0,10.7", 1, "")}},
    // lower-case hex digits read as upper case; any other character makes the field malformed
    {"LowerCaseHex", {{0xAB, 0x5A}}, kPic16,
     {":r,ab,0f", "!G,r.a,r.1:2,r.4G,r.0", "!H,r.1x"},
     {reg("r", "AB", "XXXX1010", "5A")},
     {grp("G", "AB.10,AB.1-2", 2, ""), grp("H", "", 0, "")}},
};

class DecodesDescription : public ::testing::TestWithParam<Case> {};

TEST_P(DecodesDescription, IntoTheListing)
{
    const Case &c = GetParam();
    std::vector<std::string> output;
    // The image ends at 1FF, which makes 200 the first address that defines nothing.
    ASSERT_TRUE(DecodePeripherals(ram(0x200, c.bytes), c.symbols, c.description, output));
    std::vector<std::string> expected = c.registers;
    // The two separator lines are expected even when a case has no registers or no groups.
    expected.insert(expected.end(), {"", ""});
    expected.insert(expected.end(), c.groups.begin(), c.groups.end());
    EXPECT_EQ(output, expected);
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits, without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, DecodesDescription, ::testing::ValuesIn(kCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DecodePeripherals, ValueIndexNotAnIntegerFailsTheRunNamingTheLine)
{
    // An index that is a number but out of range is ignored, whereas one that is no number at all
    // fails the run, even after a good entry like "0: off".
    const std::vector<std::string> description = {":T1CON,10,FF", "!G,T1CON.0", "0: off",
                                                  "one: on"};
    std::vector<std::string> output = {"old"};
    const auto run = DecodePeripherals(ram(0x20, {}), kPic16, description, output);
    ASSERT_FALSE(run);
    // A failed run leaves neither the old listing nor the part decoded before the bad line.
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(run.error().text(),
              "'one' is not a valid integer value (description line 4: \"one: on\")");
}

TEST(DecodePeripherals, EmptyDescriptionGivesTheTwoSeparatorLines)
{
    std::vector<std::string> output = {"old"};
    // With no registers to read, an empty image and an empty symbol list are accepted.
    ASSERT_TRUE(DecodePeripherals({}, {}, {}, output));
    EXPECT_EQ(output, (std::vector<std::string>{"", ""}));
}

} // namespace
} // namespace qvx
