// The simulated unit's 12-bit and 14-bit targets: cells, protection, erases and programming.
#include "testing/unit/simwordtarget.h"

#include <gtest/gtest.h>

namespace qvx::sim {
namespace {

using namespace std::string_literals;

// A 14-bit part of 1024 words with its configuration word at 0x2007 and calibration value 0x3450.
// Its last field is 0, and the value sits in the last program word, 0x3FF.
const WordTargetShape kSmallFlash{14, 1024, 0x2007, 0x0FC0, 0x0080, true, 0x3450, 0};
// A 12-bit part whose calibration value 0x0C50 is found at 0x404, the last field.
const WordTargetShape kBaseline{12, 1024, 0x0FFF, 0, 0x0008, false, 0x0C50, 0x404};

TEST(WordTarget, AFreshPartHoldsErasedCellsItsIdAndItsCalibrationWords)
{
    SimWordTarget part;
    part.configure(kSmallFlash);
    EXPECT_EQ(part.word(0), 0x3FFF);
    EXPECT_EQ(part.word(0x2006), 0x0FC0);
    EXPECT_EQ(part.word(0x3FF), 0x3450);
    EXPECT_EQ(part.raw(0x3FE, 4), "\xFF\x3F\x50\x34"s) << "two bytes a word, low byte first";

    part.configure(kBaseline);
    EXPECT_EQ(part.word(0), 0x0FFF);
    EXPECT_EQ(part.word(0x404), 0x0C50) << "the backup location";
    // The stored word would be 0xFFFF; the upper four bits are dropped.
    part.setRaw(0, "\xFF\xFF"s);
    EXPECT_EQ(part.word(0), 0x0FFF) << "12-bit cells keep 12 bits";
}

TEST(WordTarget, ProgramOnlyClearsBitsWhileProgramEraseOverwrites)
{
    EXPECT_TRUE(ProgramEraseAlgorithm(0x10));
    EXPECT_FALSE(ProgramEraseAlgorithm(0x17));
    SimWordTarget part;
    part.configure(kSmallFlash);
    part.setRaw(5, "\x0F\x30"s);
    // The cell holds 0x300F and the data is 0x03F0. They share no set bit, so a program that can
    // only clear bits leaves 0x0000.
    part.program(5, "\xF0\x03"s, false);
    EXPECT_EQ(part.word(5), 0x0000);
    part.program(5, "\xF0\x03"s, true);
    EXPECT_EQ(part.word(5), 0x03F0);
}

TEST(WordTarget, ProtectedProgramMemoryReadsZeroUntilABulkErase)
{
    SimWordTarget part;
    part.configure(kSmallFlash);
    part.setRaw(0, "\x34\x12"s);
    // The word is 0x1F04. Bit 7 is clear, which protects the part, and bits 12-13 hold 01.
    part.setRaw(0x2007, "\x04\x1F"s); // PROTECT: bit 7 clear; band-gap bits 01
    ASSERT_TRUE(part.codeProtected());
    // The cell still holds 0x1234; protection changes what a read returns.
    EXPECT_EQ(part.read(0, 2), "\x00\x00"s);
    EXPECT_EQ(part.read(0x2007, 2), "\x04\x1F"s) << "the configuration word stays readable";

    part.erase(0);
    EXPECT_TRUE(part.codeProtected()) << "a program-memory erase keeps the protection";
    part.erase(2);
    EXPECT_FALSE(part.codeProtected());
    // From 0x1F04 the bits under 0x3000 stay, giving 0x1000, and the twelve erased bits add
    // 0x0FFF.
    EXPECT_EQ(part.word(0x2007), 0x1FFF) << "bits 12-13 survive, the rest is erased";
    EXPECT_EQ(part.word(0x3FF), 0x3FFF) << "the calibration word goes with the erase";
    EXPECT_EQ(part.word(0x2006), 0x0FC0) << "the device id stays";
}

} // namespace
} // namespace qvx::sim
