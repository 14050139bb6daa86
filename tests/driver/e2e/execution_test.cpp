// A target that executes its program, debugged through qvxicdv.dll: a gpasm-built loop is
// downloaded, runs halt at a breakpoint on the loop's label with the loop counter in RAM as
// gpsim shows it after as many instructions, and single steps move the counter and W as gpsim
// does. The two scenarios "... running its program" for the PIC16F877A and the PIC18F4520.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/gpsimpeer.h"

namespace qvx {
namespace {

using test::DriverLibrary;
using test::fromShortString;
using test::shortString;

// One row of the test's table: a program for one chip and the facts the test checks it by. The
// source must put its loop label where loopLabel says and keep its counter at the RAM address in
// counter, because the test sets the breakpoint and reads memory from these two fields without
// looking into the program.
struct LoopProgram {
    const char *scenario;
    const char *processor;
    const char *source;
    std::int32_t loopLabel; // the counter the debugger and gpsim give it
    std::uint16_t counter;  // the loop counter's RAM address
};

// Both programs clear 0x20, put 3 in 0x21 and reach the label after four instructions. The org
// before the label fixes its address: a word address, 0x10, on the PIC16 and a byte address, 0x40,
// on the PIC18. A round goes through a call, a return and a jump back, so the steps meet more than
// straight code.
const LoopProgram kLoops[] = {
    {"debugger 1.05 with PIC16F877A running its program", "p16f877a", R"(
    include <p16f877a.inc>
    __config _DEBUG_ON & _WDT_OFF & _XT_OSC & _LVP_OFF
    org 0
    clrf 0x20
    movlw 3
    movwf 0x21
    goto loop
    org 0x10
loop:
    incf 0x20, f
    movf 0x20, w
    addwf 0x21, f
    btfsc STATUS, C
    incf 0x22, f
    call twice
    goto loop
twice:
    addwf 0x21, f
    retlw 0x07
    end
)",
     0x10, 0x20},
    {"debugger 1.05 with PIC18F4520 running its program", "p18f4520", R"(
    include <p18f4520.inc>
    errorlevel -212
    ; CONFIG would fill the protection bytes past the part's configuration block
    __config _CONFIG1H, _OSC_HS_1H
    __config _CONFIG2H, _WDT_OFF_2H
    __config _CONFIG4L, _LVP_OFF_4L & _XINST_OFF_4L & _DEBUG_ON_4L & _STVREN_ON_4L
    org 0
    clrf 0x20, A
    movlw 3
    movwf 0x21, A
    bra loop
    org 0x40
loop:
    incf 0x20, f, A
    movf 0x20, w, A
    addwf 0x21, f, A
    movlw 0
    addwfc 0x22, f, A
    rcall twice
    bra loop
twice:
    addwf 0x21, f, A
    retlw 0x07
    end
)",
     0x40, 0x20},
};

class Execution : public test::DriverEndToEnd, public ::testing::WithParamInterface<LoopProgram> {
protected:
    // Suits the exports whose parameters end with the error text and its size. The text starts as
    // kUntouched, so an export that writes no error hands back that marker instead of stale bytes.
    template <class Function, class... Args>
    DriverLibrary::Answer call(const char *name, Args... args)
    {
        auto err = shortString(DriverLibrary::kUntouched);
        const bool result = driver.bind<Function>(name)(args..., err.data(), 255) != 0;
        return {result, fromShortString(err)};
    }

    // The starting values are ones no correct halt gives here, so an export that leaves pc or w
    // unwritten fails the comparison.
    struct Stop {
        DriverLibrary::Answer answer;
        std::int32_t pc = -1;
        std::uint16_t w = 0xEEEE;
    };
    // Binds DBG_GO2 itself because that export takes one more argument after the error buffer's
    // size, which call() cannot pass.
    Stop go()
    {
        Stop stop;
        std::uint8_t halted = 0;
        auto err = shortString(DriverLibrary::kUntouched);
        stop.answer.result = driver.bind<decltype(&DBG_GO2)>("DBG_GO2")(
                                 &stop.pc, &stop.w, &halted, err.data(), 255, 0) != 0;
        stop.answer.error = fromShortString(err);
        return stop;
    }
    Stop step()
    {
        Stop stop;
        stop.answer = call<decltype(&DBG_STEP2)>("DBG_STEP2", &stop.pc, &stop.w, std::uint8_t(0));
        return stop;
    }
    // Gives -1 when the read fails. No byte has that value, so the caller's comparison fails
    // without a separate check.
    int ramByte(std::uint16_t address)
    {
        std::uint8_t value = 0xEE;
        const auto read = call<decltype(&DBG_READ_RAM)>("DBG_READ_RAM", address,
                                                        std::uint16_t(1), &value);
        return read.result ? value : -1;
    }
};

TEST_P(Execution, RunsHaltAtTheLoopsBreakpointAndStepsMoveAsInGpsim)
{
    if (!test::toolOnPath("gpsim"))
        GTEST_SKIP() << "gpsim is not installed (tools/setup installs it): nothing to compare with";
    const LoopProgram &loop = GetParam();
    std::string error;
    const auto program = test::assemble(work.path(), "loop", loop.processor, loop.source, error);
    ASSERT_TRUE(program) << error;
    constexpr int kSteps = 10;
    // peer[n] is gpsim's state after n instructions. Each halt must come before instruction 50, so
    // the ten steps that follow reach index 59 at most and stay inside the 60 instructions gpsim
    // ran.
    constexpr int kMostInstructions = 60;
    const auto peer = test::gpsimSteps(*program, kMostInstructions, work.path(), error);
    ASSERT_FALSE(peer.empty()) << error;

    useScenario(loop.scenario);
    ASSERT_TRUE(connect().result);
    // Goes in as the wish for a debug download and comes back as what the driver did. Both sources
    // switch the debug fuse on, so it has to stay 1.
    std::uint8_t debugMode = 1;
    auto err = shortString(DriverLibrary::kUntouched);
    ASSERT_TRUE(driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
        shortString(program->hex.string()).data(), &debugMode, nullptr, err.data(), 255))
        << fromShortString(err);
    ASSERT_EQ(debugMode, 1);
    // The peer's states count from the program's first instruction, so the target has to stand at
    // its start before the first run.
    const auto reset = call<decltype(&DBG_RESET)>("DBG_RESET");
    ASSERT_TRUE(reset.result) << reset.error;
    const auto breakpoint = call<decltype(&DBG_SET_BREAK)>("DBG_SET_BREAK", loop.loopLabel);
    ASSERT_TRUE(breakpoint.result) << breakpoint.error;

    // The first arrival at the label, then the next one a round later.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("run " + std::to_string(round + 1));
        // The second run starts on the breakpoint's own address and must still execute a whole
        // round before it halts.
        const Stop stop = go();
        ASSERT_TRUE(stop.answer.result) << stop.answer.error;
        EXPECT_EQ(stop.pc, loop.loopLabel);
        const std::uint64_t ran = sim.instructions(units[0]);
        ASSERT_LT(ran, static_cast<std::uint64_t>(kMostInstructions - kSteps));
        const test::PeerState &there = peer[ran];
        EXPECT_EQ(static_cast<std::uint32_t>(stop.pc), there.pc);
        EXPECT_EQ(stop.w, there.w);
        EXPECT_EQ(ramByte(loop.counter), there.ram[loop.counter]) << "the loop counter";
        // The counter is cleared before the loop and raised after the label, so it is 0 at the
        // first arrival and 1 at the second. This check does not rest on gpsim.
        EXPECT_EQ(ramByte(loop.counter), round);
    }

    const std::uint64_t start = sim.instructions(units[0]);
    // Both paths are collected and compared as a whole, so a mismatch prints the two full lists of
    // addresses.
    std::vector<std::int32_t> ours;
    std::vector<std::int32_t> theirs;
    for (int i = 1; i <= kSteps; ++i) {
        const Stop stop = step();
        ASSERT_TRUE(stop.answer.result) << stop.answer.error;
        ours.push_back(stop.pc);
        theirs.push_back(static_cast<std::int32_t>(peer[start + i].pc));
        EXPECT_EQ(stop.w, peer[start + i].w) << "W after step " << i;
    }
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(ramByte(loop.counter), peer[start + kSteps].ram[loop.counter]);
    // Ten steps end early in the third round, with the sum complete for two. The PIC16 adds the
    // counter twice a round, 3+1+1+2+2 = 9. The PIC18 has W at 0 in the subroutine, so it gets
    // 3+1+2 = 6.
    EXPECT_EQ(ramByte(0x21), peer[start + kSteps].ram[0x21]);
}

// The processor's name becomes the test's suffix. GoogleTest takes only letters, digits and
// underscores there, and each name once.
INSTANTIATE_TEST_SUITE_P(Families, Execution, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<LoopProgram> &info) {
                             return std::string(info.param.processor);
                         });

} // namespace
} // namespace qvx
