// The one-opcode operation: family letters, the process-wide pending state with its address
// rule, and a separate state in each shared library that builds the disassembler in.
#include "common/disasm/disasm.h"
#include "tests/support/buildpaths.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Drops whatever an earlier test left pending: a class-1111 word far from any stored address.
void settle()
{
    DisassembleOpcode('H', 0xFFFF0000, 0xFFFF);
}

TEST(DisassembleOpcode, UnknownFamilyLeavesTextAsItWas)
{
    for (char family : {'B', 'd', 'm', 'h', '\0'}) {
        std::string text = "kept";
        DisassembleOpcode(family, 0, 0x0064, text);
        EXPECT_EQ(text, "kept") << family;
        EXPECT_EQ(DisassembleOpcode(family, 0, 0x0064), "") << family;
    }
}

TEST(DisassembleOpcode, KnownFamiliesReplaceText)
{
    std::string text = "old";
    DisassembleOpcode('M', 0, 0x0064, text);
    EXPECT_EQ(text, "CLRWDT");
    settle();
    DisassembleOpcode('H', 0x100, 0xC123, text);
    EXPECT_EQ(text, "");
    DisassembleOpcode('H', 0x101, 0xF456, text);
    EXPECT_EQ(text, "MOVFF  123,456");
}

TEST(DisassembleOpcode, SecondWordAtTheNextAddressCompletesTheFirst)
{
    settle();
    EXPECT_EQ(DisassembleOpcode('H', 0x00, 0xEF10), "");
    EXPECT_EQ(DisassembleOpcode('H', 0x01, 0xF002), "GOTO   0420");
    // a repaint decodes the same rows again
    EXPECT_EQ(DisassembleOpcode('H', 0x00, 0xEF10), "");
    EXPECT_EQ(DisassembleOpcode('H', 0x01, 0xF002), "GOTO   0420");
    // the pending word is gone after its second word
    EXPECT_EQ(DisassembleOpcode('H', 0x02, 0xF002), "???");
}

struct PendingCase {
    const char *name;
    std::uint32_t nextAddress; // the word after the first word C123 at 0x100 ...
    std::uint32_t nextWord;    // ... and what it decodes to
    const char *nextText;
    const char *secondText;    // then F456 at 0x101
};

void PrintTo(const PendingCase &c, std::ostream *out)
{
    *out << c.name;
}

const PendingCase kPendingCases[] = {
    // a first word without its second word: the ROM view scrolled, or memory ended
    {"JumpAhead", 0x180, 0xF456, "???", "???"},
    {"JumpBack", 0x0FF, 0xF456, "???", "???"},
    {"SameAddressAgain", 0x100, 0xF456, "???", "???"},
    {"NonSecondWordInBetween", 0x101, 0x0E12, "MOVLW  12", "???"},
    // the word that follows is itself a first word: it replaces the pending one
    {"FirstWordFollows", 0x101, 0xEF10, "", "GOTO   8AC20"},
};

class PendingWordRule : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingWordRule, PendingWordBelongsOnlyToTheNextAddress)
{
    const PendingCase &c = GetParam();
    settle();
    ASSERT_EQ(DisassembleOpcode('H', 0x100, 0xC123), "");
    EXPECT_EQ(DisassembleOpcode('H', c.nextAddress, c.nextWord), c.nextText);
    EXPECT_EQ(DisassembleOpcode('H', c.nextAddress + 1, 0xF456), c.secondText);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingWordRule, ::testing::ValuesIn(kPendingCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(DisassembleOpcode, MidRangeCallsDoNotTouchThePic18PendingWord)
{
    settle();
    ASSERT_EQ(DisassembleOpcode('H', 0x40, 0xC123), "");
    EXPECT_EQ(DisassembleOpcode('M', 0x41, 0x3F12), "ADDLW  12");
    EXPECT_EQ(DisassembleOpcode('M', 0x40, 0x0008), "RETURN");
    EXPECT_EQ(DisassembleOpcode('H', 0x41, 0xF456), "MOVFF  123,456");
}

TEST(DisassembleOpcode, CallersOwnStateIsApartFromTheProcessState)
{
    settle();
    Pic18PendingWord own;
    ASSERT_EQ(DisassembleOpcode('H', 0x10, 0xC123), "");
    EXPECT_EQ(DisassemblePic18(0xF456, 0x11, DecoderFlags::None, own), "???");
    EXPECT_EQ(DisassembleOpcode('H', 0x11, 0xF456), "MOVFF  123,456");
}

// The probe module stands in for a driver library: it links the disassembler itself, and this
// test program exports its own symbols, so a library whose copy were visible would share them.
TEST(DisassembleOpcode, LoadedLibraryKeepsItsOwnPendingState)
{
    void *module = ::dlopen(QVX_DISASM_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    using Probe = void (*)(char, std::uint32_t, std::uint32_t, char *, std::size_t);
    auto probe = reinterpret_cast<Probe>(::dlsym(module, "probe_disassemble_opcode"));
    ASSERT_NE(probe, nullptr) << ::dlerror();
    char text[64];

    settle();
    ASSERT_EQ(DisassembleOpcode('H', 0x100, 0xC123), "");
    probe('H', 0x101, 0xF456, text, sizeof text);
    EXPECT_STREQ(text, "???") << "the library must not see the program's pending word";

    probe('H', 0x200, 0xEF10, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(DisassembleOpcode('H', 0x101, 0xF456), "MOVFF  123,456");
    probe('H', 0x201, 0xF002, text, sizeof text);
    EXPECT_STREQ(text, "GOTO   0420");
    ::dlclose(module);
}

} // namespace
} // namespace qvx
