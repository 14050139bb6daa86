// The simulated unit's PIC18 target: the break slots its executive decodes from RAM.
#include "testing/unit/simbytetarget.h"

#include <gtest/gtest.h>

namespace qvx::sim {
namespace {

using namespace std::string_literals;

// The 13 register bytes from 0xFAD with bytes put at RAM addresses.
std::string registers(std::initializer_list<std::pair<std::uint32_t, std::string>> writes)
{
    // Offset 0 stands for 0xFAD and offset 12 for 0xFB9, and bytes that no write covers stay zero.
    // An address below 0xFAD wraps to a huge offset, and replace then throws std::out_of_range.
    std::string bytes(13, '\0');
    for (const auto &write : writes)
        bytes.replace(write.first - 0xFAD, write.second.size(), write.second);
    return bytes;
}

TEST(ByteTarget, SlotsDecodeProgramAndRamBreaks)
{
    // Program addresses are held as word addresses, low byte first: 1A 09 00 is 0x00091A, and
    // twice that is 0x1234. In slot 2 the 0x10 in the top byte must not leak into the decoded
    // address.
    const std::string set = registers({{0xFB6, "\x04"s},         // slot 1: pass count 4
                                       {0xFB7, "\x1A\x09\x00"s}, // 0x1234 / 2
                                       {0xFB2, "\x1A\x09\x10"s}, // slot 2 with 0x100000
                                       {0xFAE, "\x55\x20\xF0"s}}); // slot 3: 0xE020 + 0x1000
    const BreakSlot first = SimByteTarget::DecodeSlot(set, 1);
    EXPECT_EQ(first.kind, BreakSlot::Program);
    EXPECT_EQ(first.programAddress, 0x1234u);
    EXPECT_EQ(first.passCount, 4);
    const BreakSlot second = SimByteTarget::DecodeSlot(set, 2);
    EXPECT_EQ(second.kind, BreakSlot::Program);
    EXPECT_EQ(second.programAddress, 0x1234u);
    const BreakSlot third = SimByteTarget::DecodeSlot(set, 3);
    ASSERT_EQ(third.kind, BreakSlot::Ram);
    EXPECT_EQ(third.ramAddress, 0x020);
    EXPECT_TRUE(third.write);
    EXPECT_TRUE(third.withValue);
    EXPECT_EQ(third.value, 0x55);

    EXPECT_EQ(SimByteTarget::DecodeSlot(registers({}), 1).kind, BreakSlot::Empty);
    // 30 80 reads as 0x8030: still a RAM break, but for neither a write nor a value, unlike the
    // 0xF020 of slot 3.
    const BreakSlot read = SimByteTarget::DecodeSlot(registers({{0xFB8, "\x30\x80"s}}), 1);
    EXPECT_EQ(read.kind, BreakSlot::Ram);
    EXPECT_FALSE(read.write);
    EXPECT_FALSE(read.withValue);
}

TEST(ByteTarget, ARunHaltsAtTheHitItsPassCountNamesAndLostRowWritesRunOut)
{
    std::string ram(0x1000, '\0');
    const ByteTargetRam access{
        [&](std::uint32_t address, std::size_t count) { return ram.substr(address, count); },
        [&](std::uint32_t address, std::string_view bytes) {
            // The bytes are replaced in place, so ram keeps its size and indexes stay equal to RAM
            // addresses.
            ram.replace(address, bytes.size(), bytes);
        }};
    SimByteTarget part;
    part.configure({});
    ram.replace(0xFB1, 4, "\x02\x21\x00\x10"s); // slot 2: 0x42, second hit
    // runStarted is given no RAM access; haltsAt gets it with each question.
    part.runStarted();
    // The pass count is 2, so the first arrival at 0x42 runs on. The arrival at 0x44 must not use
    // up a pass, and the next one at 0x42 halts.
    EXPECT_FALSE(part.haltsAt(0x42, access));
    EXPECT_FALSE(part.haltsAt(0x44, access));
    EXPECT_TRUE(part.haltsAt(0x42, access));

    // Two losses are armed and each take uses one up, so the third finds none.
    part.loseRowWrites(2);
    EXPECT_TRUE(part.takeLostRowWrite());
    EXPECT_TRUE(part.takeLostRowWrite());
    EXPECT_FALSE(part.takeLostRowWrite());
}

} // namespace
} // namespace qvx::sim
