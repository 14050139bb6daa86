// The run model executing the target's program: the PIC18 break slots with their pass counts,
// a halt from the host in the middle of a run, and what the host wrote into RAM and W while
// the target was halted reaching the program.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "testing/unit/simunit.h"

namespace qvx::sim {
namespace {

using namespace std::string_literals;

class Executing : public ::testing::Test {
protected:
    std::optional<Answer> command(std::uint8_t code, const std::string &payload = {})
    {
        return unit.commands().answer(code, payload, CommandContext{});
    }
    std::uint8_t ram(std::uint32_t address)
    {
        return static_cast<std::uint8_t>(unit.commands().read(SimMemory::Ram, address, 1)[0]);
    }

    SimClock clock;
    SimTrace trace;
    SimUnit unit{clock, trace, "unit 0"};
};

TEST_F(Executing, APic18BreakSlotHaltsTheProgramAtTheHitItsPassCountNames)
{
    unit.commands().setByteTarget({0x8000, 0x1080});
    // GOTO 0x100; there INCF 0x20, f and BRA back to it.
    unit.commands().write(SimMemory::Program, 0, wordBytes({0xEF80, 0xF000}));
    unit.commands().write(SimMemory::Program, 0x100, wordBytes({0x2A20, 0xD7FE}));
    unit.commands().debug().setExecution(pic18f4520Shape(), 0x5F4);
    ASSERT_TRUE(command(0x52));
    EXPECT_EQ(ram(0xFB8), 0) << "the executive's registers, not BAUDCON's reset value";
    EXPECT_EQ(ram(0xFAC), 0x02) << "TXSTA's reset value, below them";
    // Slot 1: a program break at 0x100 (its word address 0x80) on its third hit.
    unit.commands().write(SimMemory::Ram, 0xFB6, "\x03\x80\x00\x00"s);
    command(0x54, "\xC0\x7D\x00\x00"s); // towards the executive, which the loop never reaches
    clock.sleep(5);
    EXPECT_FALSE(unit.commands().running());
    EXPECT_EQ(unit.commands().programCounter(), 0x100u);
    EXPECT_EQ(ram(0x20), 2) << "halted on the third arrival, before the third INCF";
    EXPECT_EQ(unit.commands().debug().core()->instructions(), 5u);
}

TEST_F(Executing, TheHostsStopHaltsAFreeRunAndItsWritesReachTheProgram)
{
    WordTargetShape shape;
    shape.programWords = 8192;
    shape.deviceId = 0x0E20;
    unit.commands().setWordTarget(shape);
    // INCF 0x20, f; ADDWF 0x21, f; GOTO 0.
    unit.commands().write(SimMemory::Program, 0, wordBytes({0x0AA0, 0x07A1, 0x2800}));
    unit.commands().debug().setExecution(pic16f877aShape(), 0x7F, 100);
    ASSERT_TRUE(command(0x52));
    EXPECT_EQ(ram(0x03), 0x18) << "STATUS after the reset, shown as RAM";

    command(0x54, "\x00\x1F\x00\x00"s);
    clock.sleep(3);
    EXPECT_TRUE(unit.commands().running());
    unit.commands().hostStop();
    EXPECT_FALSE(unit.commands().running());
    EXPECT_EQ(ram(0x20), 100) << "three virtual ms at 100 instructions each, a third INCF";
    EXPECT_EQ(unit.commands().programCounter(), 0u);

    // W and RAM written while halted are what the program finds.
    command(0x61, "\x7F\x00\x05"s);
    command(0x61, "\x21\x00\x10"s);
    ASSERT_TRUE(command(0x55));
    ASSERT_TRUE(command(0x55));
    EXPECT_EQ(ram(0x21), 0x15);
    EXPECT_EQ(ram(0x7F), 0x05) << "W";
    EXPECT_EQ(unit.commands().programCounter(), 2u);
}

} // namespace
} // namespace qvx::sim
