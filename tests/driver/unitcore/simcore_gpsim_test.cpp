// The simulated unit's processor core against gpsim: each program of programs/ is assembled
// with gpasm, stepped in gpsim and in the core, and after every instruction the counter, W,
// STATUS, the cycle count and every byte of the register file must agree.
//
// Where gpsim 0.31 departs from the data sheets the comparison says so and goes by the sheet:
// PCL (gpsim shows its prefetched value; the counter is compared instead), the indirect
// registers (gpsim shows the cell they point at: they have no cell of their own), the OV flag
// after PIC18 ADDWF and ADDLW (gpsim takes it from W and the result alone, so -8 + 12 sets it;
// simcore_test checks the sheet's rule) and the cycles of PIC18 table reads and writes (two
// each; gpsim counts one). RETFIE (gpsim leaves GIE clear), RESET (gpsim counts no cycle and
// leaves RCON's RI set) and SLEEP (gpsim waits for a wake-up the core does not model) are not
// in the programs; simcore_test checks the first two. The programs write an FSR once after LFSR, because gpsim's
// indirect registers keep the old pointer until then, and load PCLATH before a computed goto,
// because gpsim does not load it when PCL is read.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/driver/support/gpsimpeer.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

struct PeerProgram {
    const char *name;
    const char *part;
    int steps; // past the program's closing "goto $"
};

const PeerProgram kPrograms[] = {
    {"arith16", "PIC16F877A", 40},        {"banks16", "PIC16F877A", 40},
    {"indirect16", "PIC16F877A", 40},     {"calls16", "PIC16F877A", 30},
    {"computedgoto16", "PIC16F877A", 80}, {"skips16", "PIC16F877A", 40},
    {"array16", "PIC16F877A", 150},       {"logic16", "PIC16F877A", 40},
    {"pages16", "PIC16F877A", 30},        {"timer16", "PIC16F877A", 50},
    {"misc16", "PIC16F877A", 20},         {"arith18", "PIC18F4520", 40},
    {"banks18", "PIC18F4520", 30},        {"indirect18", "PIC18F4520", 40},
    {"calls18", "PIC18F4520", 45},        {"computedgoto18", "PIC18F4520", 80},
    {"tableread18", "PIC18F4520", 60},    {"skips18", "PIC18F4520", 45},
    {"array18", "PIC18F4520", 180},       {"branches18", "PIC18F4520", 50},
    {"timer18", "PIC18F4520", 40},        {"misc18", "PIC18F4520", 30},
};

std::string readSource(const std::string &name)
{
    std::ifstream in(std::string(QVX_TEST_SOURCE_DIR) + "/programs/" + name + ".asm");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hex(unsigned value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// Whether the instruction at the counter is a "goto $".
bool atClosingLoop(const sim::SimCore &core)
{
    const std::uint32_t pc = core.pc();
    const std::uint16_t op = core.opcodeAt(pc);
    return core.shape().family == sim::CoreFamily::Mid14 ? op == (0x2800 | pc)
                                                         : op == (0xEF00 | ((pc >> 1) & 0xFF));
}

// The register file addresses compared: not PCL, not the indirect registers.
bool compared(sim::CoreFamily family, std::size_t address)
{
    if (family == sim::CoreFamily::Mid14)
        return (address & 0x7F) != 0x00 && (address & 0x7F) != 0x02;
    if (address == 0xFF9)
        return false;
    for (std::size_t base : {0xFDB, 0xFE3, 0xFEB})
        if (address >= base && address < base + 5)
            return false;
    return true;
}

// What differs between the core and gpsim; empty when they agree.
std::string differences(const sim::SimCore &core, const test::PeerState &peer,
                        std::uint64_t cycleAllowance)
{
    std::string found;
    const auto differ = [&](const std::string &what, unsigned ours, unsigned theirs) {
        if (ours != theirs)
            found += " " + what + " " + hex(ours) + " (gpsim " + hex(theirs) + ")";
    };
    differ("pc", core.pc(), peer.pc);
    differ("W", core.w(), peer.w);
    differ("STATUS", core.status(), peer.status);
    differ("cycles", static_cast<unsigned>(core.cycles()),
           static_cast<unsigned>(peer.cycles + cycleAllowance));
    for (std::size_t address = 0; address < peer.ram.size(); ++address)
        if (peer.ram[address] >= 0 && compared(core.shape().family, address))
            differ("RAM " + hex(static_cast<unsigned>(address)), core.peek(address),
                   static_cast<unsigned>(peer.ram[address]));
    return found;
}

class CoreAgainstGpsim : public ::testing::TestWithParam<PeerProgram> {};

TEST_P(CoreAgainstGpsim, EveryInstructionLeavesTheStateGpsimShows)
{
    if (!test::toolOnPath("gpsim"))
        GTEST_SKIP() << "gpsim is not installed (tools/setup installs it): the core is not "
                        "compared with it";
    const PeerProgram &program = GetParam();
    const test::ScratchDir dir;
    std::string error;
    const bool pic18 = std::string_view(program.part).starts_with("PIC18");
    const auto assembled = test::assemble(dir.path(), program.name,
                                          pic18 ? "p18f4520" : "p16f877a",
                                          readSource(program.name), error);
    ASSERT_TRUE(assembled) << error;
    const auto states = test::gpsimSteps(*assembled, program.steps, dir.path(), error);
    ASSERT_FALSE(states.empty()) << error;

    sim::CoreShape shape;
    ASSERT_TRUE(sim::coreShapeOf(program.part, shape));
    sim::SimCore core = test::coreFromHex(shape, assembled->hex);
    std::uint64_t tableOperations = 0;
    bool ended = false;
    ASSERT_EQ(differences(core, states[0], 0), "") << "the reset state";
    for (int step = 1; step <= program.steps; ++step) {
        const std::uint32_t pc = core.pc();
        const std::uint16_t op = core.opcodeAt(pc);
        if (pic18 && (op & 0xFFF8) == 0x0008)
            ++tableOperations;
        core.step();
        const test::PeerState &peer = states[static_cast<std::size_t>(step)];
        if (pic18 && ((op & 0xFC00) == 0x2400 || (op & 0xFF00) == 0x0F00)) {
            // ADDWF, ADDLW: OV as gpsim has it, so that the rest compares.
            const std::uint8_t ov = 0x08;
            core.poke(0xFD8, static_cast<std::uint8_t>((core.status() & ~ov) | (peer.status & ov)));
        }
        ASSERT_EQ(differences(core, peer, tableOperations), "")
            << "after step " << step << ", the instruction " << hex(op) << " at " << hex(pc);
        ended = ended || atClosingLoop(core);
    }
    EXPECT_TRUE(ended) << "the program ran to its closing loop";
}

INSTANTIATE_TEST_SUITE_P(Programs, CoreAgainstGpsim, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<PeerProgram> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qvx
