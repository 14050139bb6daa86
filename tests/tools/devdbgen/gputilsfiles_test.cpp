// The readers of gputils' headers, linker scripts and gpasm's property listing on small
// fixtures: what they take, and the file and line of what they refuse.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/devdbgen/gputilsfiles.h"

namespace qvx::devdbgen {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Each text, read by the reader, is refused with a message holding the expected words.
template <class Reader>
void expectRefusals(Reader read, std::initializer_list<std::pair<const char *, const char *>> cases)
{
    // Each text must contain exactly the trouble its message names, as the first error ends the
    // reading.
    for (const auto &[text, what] : cases) {
        SCOPED_TRACE(text);
        try {
            read(text);
            // This does not stop the loop, so the remaining cases are still tried. An exception of
            // another type is not caught here and fails the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const GputilsError &error) {
            EXPECT_THAT(error.what(), HasSubstr(what));
        }
    }
}

// The section headings matter as much as the values. W and FSR0 stand before the Register Files
// heading and must not become registers, and C stands under STATUS Bits and must not become a pin.
// RB0 and RB5 make the mask 0x01 | 0x20 = 0x21 for port B, and GP1 makes 0x02 for port A.
constexpr const char *kHeader = R"(;==== Register Definitions
W                EQU  H'0000'
FSR0             EQU 0

;----- Register Files -----------------------------------------------------
;-----Bank0------------------
INDF             EQU  H'0000'
TMR1             EQU  H'000E'
TMR1L            EQU  H'000E'
OSCCAL           EQU  H'008F'

;----- STATUS Bits -----------------------------------------------------
C                EQU  H'0000'

;----- PORTB Bits -----------------------------------------------------
RB0              EQU  H'0000'
RB5              EQU  H'0005'
T0CKI            EQU  H'0004'

;----- GPIO Bits -----------------------------------------------------
GP1              EQU  H'0001'

       __MAXRAM  H'01FF'
       __BADRAM  H'008F'-H'0090'
       __BADRAM  H'07', H'30'-H'7F'

_CONFIG          EQU  H'2007'

;----- CONFIG Options --------------------------------------------------
_FOSC_LP             EQU  H'3FFC'    ; LP oscillator
_LP_OSC              EQU  H'3FFC'    ; LP oscillator
_FOSC_HS             EQU  H'3FFE'    ; HS oscillator

_WDTE_OFF            EQU  H'3FFB'    ; WDT disabled
_WDTE_ON             EQU  H'3FFF'    ; WDT enabled

;----- DEVID Equates --------------------------------------------------
_DEVID1          EQU  H'2006'
)";

TEST(DeviceHeaderReader, TakesRegistersRamPortsAndConfigurationSettings)
{
    const DeviceHeader header = parseDeviceHeader(kHeader, "p16test.inc");
    // Registers keep the order of the header, and two names for one address both stay, as TMR1 and
    // TMR1L at 0x0E do.
    EXPECT_THAT(header.registers,
                ElementsAre(Pair("INDF", 0x00), Pair("TMR1", 0x0E), Pair("TMR1L", 0x0E),
                            Pair("OSCCAL", 0x8F)));
    EXPECT_EQ(header.maxRam, 0x1FFu);
    // Two directives give three ranges, because a comma separates entries. A single address
    // becomes a range whose first and last are equal, as 0x07 does.
    ASSERT_EQ(header.badRam.size(), 3u);
    EXPECT_EQ(header.badRam[0].first, 0x8Fu);
    EXPECT_EQ(header.badRam[0].last, 0x90u);
    EXPECT_EQ(header.badRam[1].first, 0x07u);
    EXPECT_EQ(header.badRam[1].last, 0x07u);
    EXPECT_EQ(header.badRam[2].last, 0x7Fu);
    // Port pins from their Bits sections only; GPIO is port A; T0CKI is no pin name.
    EXPECT_THAT(header.portPins, ElementsAre(Pair('A', 0x02), Pair('B', 0x21)));
    // The second spelling _LP_OSC counts as an option of the first setting although its name does
    // not begin with FOSC, hence three options there.
    ASSERT_EQ(header.configSettings.size(), 2u);
    EXPECT_EQ(header.configSettings[0].word, "CONFIG");
    EXPECT_EQ(header.configSettings[0].options.size(), 3u);
    // Option names and the setting's word lose their leading underscore, while the keys of
    // configAddresses keep it. Code that joins the two has to put it back.
    EXPECT_EQ(header.configSettings[1].options[0].name, "WDTE_OFF");
    EXPECT_EQ(header.configSettings[1].options[0].value, 0x3FFBu);
    EXPECT_EQ(header.configAddresses.at("_CONFIG"), 0x2007u);
}

TEST(DeviceHeaderReader, RefusesWhatItCannotReadWithFileAndLine)
{
    // Lines count from 1, and blank or sound lines before the trouble count too. The RAM
    // directives take no 0x numbers, the nine hexadecimal digits do not fit 32 bits, and the last
    // value lacks its closing quote.
    expectRefusals([](const char *text) { parseDeviceHeader(text, "p.inc"); },
                   {
                       {"A EQU H'00'\nPORTA EQU H'0G'\n", "p.inc:2: the value of PORTA is no number"},
                       {"\n\n   __MAXRAM 0x1FF\n", "p.inc:3: a RAM directive"},
                       {"__BADRAM H'10'-H'08'\n", "p.inc:1: a __BADRAM range without a valid end"},
                       {"__BADRAM H'10' H'20'\n", "p.inc:1: unexpected text"},
                       {"__BADRAM H'10',\n", "p.inc:1: a __BADRAM entry without"},
                       {"X EQU H'123456789'\n", "p.inc:1:"},
                       {"X EQU H'12\n", "p.inc:1:"},
                   });
}

TEST(LinkerScriptReader, ReadsRegionsAsWithNoSymbolDefined)
{
    // With no symbol defined, each #IFDEF part is skipped and its #ELSE part read. That drops the
    // gpre bank and the debug page, whose symbolic START and END would be refused if they were
    // read.
    const auto regions = parseLinkerScript(R"(// File: 18ftest_g.lkr
LIBPATH .
#IFDEF _CRUNTIME
  FILES c018i.o
#FI
CODEPAGE   NAME=page       START=0x0               END=0x7FFF
CODEPAGE   NAME=config     START=0x300000          END=0x30000D       PROTECTED
#IFDEF _EXTENDEDMODE
  DATABANK   NAME=gpre       START=0x0               END=0x5F
#ELSE
  ACCESSBANK NAME=accessram  START=0x0               END=0x7F
#FI
  #IFDEF _DEBUGCODESTART
  CODEPAGE   NAME=debug      START=_DEBUGCODESTART   END=_CEND        PROTECTED
  #FI
SECTION    NAME=CONFIG     ROM=config
)",
                                           "18ftest_g.lkr");
    // What remains is page, config and accessram; LIBPATH and SECTION lines are passed over and
    // make no region.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].name, "page");
    // The last address is kept as written, inclusive; code that wants a size has to add 1.
    EXPECT_EQ(regions[0].range.last, 0x7FFFu);
    EXPECT_FALSE(regions[0].isProtected);
    EXPECT_TRUE(regions[1].isProtected);
    EXPECT_EQ(regions[1].range.first, 0x300000u);
    // The region from the #ELSE part. The database test tells a PIC18 by this kind.
    EXPECT_EQ(regions[2].kind, "ACCESSBANK");
}

TEST(LinkerScriptReader, RefusesWhatItCannotReadWithFileAndLine)
{
    expectRefusals(
        [](const char *text) { parseLinkerScript(text, "x.lkr"); },
        {
            {"\nCODEPAGE NAME=page START=0x0 END=_CODEEND\n", "x.lkr:2: CODEPAGE page: END is no 0x.. number"},
            {"CODEPAGE NAME=page START=0x100 END=0x0FF\n", "x.lkr:1: CODEPAGE page without a valid START and END"},
            {"DATABANK NAME=gpr0 START=0x20\n", "x.lkr:1: DATABANK gpr0 without"},
            {"#ELSE\n", "x.lkr:1: #ELSE without #IFDEF"},
            {"#IFDEF A\nCODEPAGE NAME=p START=0x0 END=0x1\n", "x.lkr:2: #IFDEF without #FI"},
        });
}

TEST(ProcessorListingReader, ReadsPartsAndTheirConfigurationWords)
{
    // The nesting comes from the order of the lines: an Option belongs to the Directive before it,
    // and that to the Config Word before it. A new Names line begins the next part.
    const auto parts = parseProcessorListing(R"(Names          : pic18f24j10, p18f24j10, 18f24j10
Class          : PIC16E
Config Range   : 0x003FF8 - 0x003FFD
  Config Word  : address = 0x003FF8, mask = 0xE1, default = 0xE1
      Directive: WDTEN
         Option:   OFF       = 0x00
         Option:   ON        = 0x01 (default)
  Config Word  : address = 0x003FFB, mask = 0x0F, default = 0xFF
      Directive: WDTPS
         Option:   1         = 0x00
         Option:   32768     = 0x0F (default)
Header File    : p18f24j10.inc
Linker Script  : 18f24j10_g.lkr

Names          : pic10f200, p10f200, 10f200
Class          : PIC12
Header File    : p10f200.inc
)",
                                             "listing");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_THAT(parts[0].names, ElementsAre("pic18f24j10", "p18f24j10", "18f24j10"));
    EXPECT_EQ(parts[0].coreClass, "PIC16E");
    EXPECT_EQ(parts[0].configRangeStart, 0x3FF8u);
    ASSERT_EQ(parts[0].configWords.size(), 2u);
    EXPECT_EQ(parts[0].configWords[1].address, 0x3FFBu);
    EXPECT_EQ(parts[0].configWords[1].mask, 0x0Fu);
    ASSERT_EQ(parts[0].configWords[1].directives.size(), 1u);
    // Option names stay text even when they look like numbers, and the "(default)" after a value
    // is not taken into either.
    EXPECT_EQ(parts[0].configWords[1].directives[0].options[1].name, "32768");
    EXPECT_EQ(parts[0].configWords[1].directives[0].options[1].value, 0x0Fu);
    EXPECT_EQ(parts[0].linkerScript, "18f24j10_g.lkr");
    EXPECT_EQ(parts[1].headerFile, "p10f200.inc");
    // A part without any configuration lines is accepted and has an empty list.
    EXPECT_TRUE(parts[1].configWords.empty());

    // Each property needs its owner first: a part before a Class, a Config Word before a
    // Directive. A Config Word must also have all its fields, and an option's value needs the 0x
    // form, so 12 is refused.
    expectRefusals(
        [](const char *text) { parseProcessorListing(text, "listing"); },
        {{"Class : PIC12\n", "listing:1: a property before the first Names line"},
         {"Names : p\n  Config Word : address = 0x2007\n", "listing:2: a Config Word without"},
         {"Names : p\n      Directive: FOSC\n", "listing:2: a Directive outside"},
         {"Names : p\n  Config Word : address = 0x1, mask = 0x3\n      Directive: A\n"
          "         Option:   LP = 12\n",
          "listing:4: an Option without"}});
}

} // namespace
} // namespace qvx::devdbgen
