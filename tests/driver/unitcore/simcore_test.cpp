// The processor core where gpsim is no guide: the data sheets' OV rule, RETFIE, RESET, the
// two families' stacks at their limits, the stops of a run and the register file as the debugger
// reads and writes it. Programs are given as words.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/unit/simcore.h"

namespace qvx {
namespace {

using sim::SimCore;
using sim::wordBytes;

// The program starts at address 0. This family counts program addresses in words, so the second
// instruction is at 1.
SimCore mid(std::initializer_list<std::uint16_t> program)
{
    SimCore core(sim::pic16f877aShape());
    core.loadProgram(wordBytes(program));
    return core;
}

// Here the counter goes by bytes: the second instruction is at 2, and expected counters are twice
// the word index.
SimCore pic18(std::initializer_list<std::uint16_t> program)
{
    SimCore core(sim::pic18f4520Shape());
    core.loadProgram(wordBytes(program));
    return core;
}

TEST(SimCore, Pic18AdditionsSetOverflowOnlyWhenTheSignedSumOverflows)
{
    constexpr std::uint8_t kOV = 0x08;
    // As signed bytes, 0xF8 + 0x0C is -8 + 12 = 4 and fits, in either operand order; 0xFF + 0x01
    // carries out but is -1 + 1 = 0. 0x70 + 0x20 is 144, above 127, and 0x80 + 0x80 is -256, below
    // -128, so both overflow.
    const struct {
        std::uint8_t w, k;
        bool overflow;
    } rows[] = {{0xF8, 0x0C, false}, {0x0C, 0xF8, false}, {0xFF, 0x01, false},
                {0x70, 0x20, true},  {0x80, 0x80, true},  {0x7F, 0x01, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + " + " + std::to_string(row.k));
        // MOVLW w; ADDLW k; then MOVLW k into 0x20 and W back: ADDWF 0x20, w.
        SimCore core = pic18({static_cast<std::uint16_t>(0x0E00 | row.w),
                              static_cast<std::uint16_t>(0x0F00 | row.k),
                              static_cast<std::uint16_t>(0x0E00 | row.k), 0x6E20,
                              static_cast<std::uint16_t>(0x0E00 | row.w), 0x2420});
        core.step();
        core.step();
        EXPECT_EQ((core.status() & kOV) != 0, row.overflow) << "ADDLW";
        for (int i = 0; i < 4; ++i)
            core.step();
        EXPECT_EQ((core.status() & kOV) != 0, row.overflow) << "ADDWF";
    }
}

TEST(SimCore, RetfieReturnsWithInterruptsEnabled)
{
    // CALL 2; GOTO 1; RETFIE.
    SimCore core14 = mid({0x2002, 0x2801, 0x0009});
    // The CALL at word 0 pushes 1 and lands on the RETFIE at word 2, which returns to 1.
    core14.step();
    core14.step();
    EXPECT_EQ(core14.pc(), 1u);
    EXPECT_EQ(core14.peek(0x8B) & 0x80, 0x80) << "GIE, seen in bank 1 too";
    // RCALL 4; BRA $; RETFIE.
    SimCore core18 = pic18({0xD801, 0xD7FF, 0x0010});
    // The RCALL's offset of one word counts from the next instruction: 2 + 2 * 1 = 4, the RETFIE's
    // byte address, with 2 pushed as the return.
    core18.step();
    core18.step();
    EXPECT_EQ(core18.pc(), 2u);
    EXPECT_EQ(core18.peek(0xFF2) & 0x80, 0x80);
}

TEST(SimCore, Pic18ResetInstructionRestartsWithRamKept)
{
    // MOVLW 0x55; MOVWF 0x30; INCF 0x31; RESET.
    SimCore core = pic18({0x0E55, 0x6E30, 0x2A31, 0x00FF});
    for (int i = 0; i < 4; ++i)
        core.step();
    EXPECT_EQ(core.pc(), 0u);
    EXPECT_EQ(core.peek(0x30), 0x55) << "general purpose registers survive";
    EXPECT_EQ(core.w(), 0x55);
    // RI is active low: the RESET instruction clears it.
    EXPECT_EQ(core.peek(0xFD0) & 0x10, 0) << "RCON's RI tells a RESET instruction ran";
    EXPECT_EQ(core.cycles(), 4u);
    // The second pass takes 0x31 from 1 to 2; had the reset cleared RAM, it would end at 1 again.
    for (int i = 0; i < 4; ++i)
        core.step();
    EXPECT_EQ(core.peek(0x31), 2) << "the program ran again";
}

TEST(SimCore, Pic18TableReadsFindTheLatestIdsAndConfiguration)
{
    // TBLRD*+ twice from 0x300000.
    SimCore core = pic18({0x0009, 0x0009});
    // The upper byte of the table pointer; with the two lower bytes still zero it points at
    // 0x300000.
    core.poke(0xFF8, 0x30);
    core.setTableSpace(0x300000, "\x11\x22");
    // Covers the same address as the line before, so the reads must return 0x33 and 0x44 and not
    // the older bytes.
    core.setTableSpace(0x300000, "\x33\x44"); // the configuration was written again
    core.step();
    EXPECT_EQ(core.peek(0xFF5), 0x33);
    core.step();
    EXPECT_EQ(core.peek(0xFF5), 0x44);
    EXPECT_EQ(core.peek(0xFF6), 2) << "TBLPTRL moved on";
    EXPECT_EQ(core.cycles(), 4u);
}

TEST(SimCore, TheMidRangeStackHoldsEightReturnsAndWrapsOnTheNinth)
{
    // Nine calls, each to the next word: nine returns pushed onto eight levels.
    SimCore core = mid({0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009});
    // The call at word n pushes n + 1, so 1 to 9 are pushed and the 9 replaces the 1 in the oldest
    // of the eight levels.
    for (int i = 0; i < 9; ++i)
        core.step();
    // Swapping the program must leave the stack as it is. Ten words cover addresses 0 to 9, so
    // wherever a return lands there is another RETURN to run.
    core.loadProgram(wordBytes({0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008,
                            0x0008, 0x0008})); // RETURN everywhere
    std::vector<std::uint32_t> returns;
    for (int i = 0; i < 9; ++i) {
        core.step();
        returns.push_back(core.pc());
    }
    // Eight pops give 9 down to 2; the ninth wraps round to the level that holds 9.
    EXPECT_EQ(returns, (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 9}))
        << "the first return address was overwritten";
}

TEST(SimCore, Pic18StackOverflowAndUnderflowFollowStvren)
{
    constexpr std::uint32_t kStkptr = 0xFFC;
    for (bool resets : {true, false}) {
        SCOPED_TRACE(resets ? "STVREN set" : "STVREN clear");
        SimCore core(sim::pic18f4520Shape());
        std::string calls; // 40 times RCALL +0: each pushes the next address
        for (int i = 0; i < 40; ++i)
            calls += wordBytes({0xD800});
        core.loadProgram(calls);
        core.setStackResets(resets);
        // The stack has 31 levels. Push n stores byte address 2n, so the last one that fits stores
        // 62, and the full flag, 0x80, appears beside the pointer value 31.
        for (int i = 0; i < 31; ++i)
            core.step();
        EXPECT_EQ(core.peek(kStkptr), 0x80 | 31) << "full";
        EXPECT_EQ(core.peek(0xFFD), 62) << "TOSL: the last return address";
        core.step(); // the 32nd push
        if (resets) {
            EXPECT_EQ(core.pc(), 0u);
            EXPECT_EQ(core.peek(kStkptr), 0x80) << "reset, the flag kept";
        } else {
            // The call still jumps, to 32 * 2 = 64, although its return address found no room.
            EXPECT_EQ(core.pc(), 64u);
            EXPECT_EQ(core.peek(kStkptr), 0x80 | 31) << "the push is lost";
        }

        SimCore empty = pic18({0x0012}); // RETURN on an empty stack
        empty.setStackResets(resets);
        empty.setPc(0);
        empty.step();
        // Both settings end at 0: with STVREN set the processor restarts, and with it clear an
        // empty stack supplies 0 as the return address. The 0x40 flag is what shows the underflow.
        EXPECT_EQ(empty.pc(), 0u);
        EXPECT_EQ(empty.peek(kStkptr), 0x40) << "underflow";
    }
}

TEST(SimCore, ARunStopsAtBreakAddressesAndTheBreakWordButStepsOffWhereItStands)
{
    // INCF 0x20, f; GOTO 0.
    SimCore loop = mid({0x0AA0, 0x2800});
    std::uint64_t ran = 0;
    EXPECT_EQ(loop.run(100, {1}, false, ran), SimCore::Stop::BreakAddress);
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(loop.pc(), 1u);
    // The third argument lets the run leave the break address it stands on; the break counts again
    // once the loop comes back to 1.
    EXPECT_EQ(loop.run(100, {1}, true, ran), SimCore::Stop::BreakAddress);
    EXPECT_EQ(ran, 2u) << "the GOTO at the break, then the INCF";
    EXPECT_EQ(loop.peek(0x20), 2);
    EXPECT_EQ(loop.run(7, {}, false, ran), SimCore::Stop::Budget);
    EXPECT_EQ(ran, 7u);
    // ran is set afresh by each run (1, 2, 7), while this counter adds them up.
    EXPECT_EQ(loop.instructions(), 10u);
    // Five INCF at one cycle and five GOTO at two make 15.
    EXPECT_EQ(loop.cycles(), 4u + 2u + 6u + 3u) << "GOTO takes two cycles";

    // NOP; NOP; the break word. PIC18: NOP; the break word 0xE0 0x00.
    SimCore word14 = mid({0x0000, 0x0000, 0x0061});
    EXPECT_EQ(word14.run(100, {}, false, ran), SimCore::Stop::BreakWord);
    // The counter stays on the break word instead of moving past it. Both cores report 2, which is
    // two words in here and one word in on the PIC18.
    EXPECT_EQ(word14.pc(), 2u);
    SimCore word18 = pic18({0x0000, 0x00E0});
    EXPECT_EQ(word18.run(100, {}, false, ran), SimCore::Stop::BreakWord);
    EXPECT_EQ(word18.pc(), 2u);
}

TEST(SimCore, TheDebuggerSeesMirrorsOnceAndCellsThatAreNotThereAsZero)
{
    SimCore core(sim::pic16f877aShape());
    // Banks are 0x80 apart, so 0x1F5 is offset 0x75 of bank 3, and a write through one bank must
    // show in the others.
    core.poke(0x1F5, 0x5A);
    EXPECT_EQ(core.peek(0x75), 0x5A) << "common RAM in every bank";
    EXPECT_EQ(core.peek(0xF5), 0x5A);
    core.poke(0x186, 0x0F);
    EXPECT_EQ(core.peek(0x86), 0x0F) << "TRISB in banks 1 and 3";
    core.poke(0x105, 0x77);
    EXPECT_EQ(core.peek(0x105), 0) << "no register";
    // 0x18 is the TO and PD bits, both set after power-on.
    EXPECT_EQ(core.peek(0x03), 0x18) << "STATUS after power-on";
    EXPECT_EQ(core.peek(0x183), 0x18);
    core.poke(0x00, 0x33);
    EXPECT_EQ(core.peek(0x00), 0) << "INDF has no cell";

    SimCore core18(sim::pic18f4520Shape());
    core18.poke(0xFE8, 0x42);
    EXPECT_EQ(core18.w(), 0x42) << "WREG is W";
    core18.poke(0x700, 0x11);
    EXPECT_EQ(core18.peek(0x700), 0) << "no RAM between the banks and the SFRs";
}

} // namespace
} // namespace qvx
