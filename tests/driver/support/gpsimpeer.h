// gpasm and gpsim as the test peers of the simulated unit's processor core: a program assembled
// with gpasm, run instruction by instruction in gpsim through its command-line interface (a
// script that loads the .cod file, steps and dumps the register file), and the same program
// loaded into a SimCore.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/unit/simcore.h"

namespace qvx::test {

// Whether a program is on PATH.
bool toolOnPath(const std::string &name);

struct AssembledProgram {
    std::filesystem::path hex;
    std::filesystem::path cod;
};
// Writes source as dir/name.asm and assembles it for processor (gpasm's name, "p16f877a");
// the error text is gpasm's output.
std::optional<AssembledProgram> assemble(const std::filesystem::path &dir, const std::string &name,
                                         const std::string &processor, const std::string &source,
                                         std::string &error);

// The machine state gpsim shows: the counter, W, STATUS, the cycle count and every byte of the
// register file (-1 where gpsim has no register).
struct PeerState {
    std::uint32_t pc = 0;
    std::uint8_t w = 0;
    std::uint8_t status = 0;
    std::uint64_t cycles = 0; // instruction cycles since the reset
    std::vector<int> ram;
};
// The reset state and the state after each of steps single steps; empty with error set when
// gpsim fails or its output cannot be read.
std::vector<PeerState> gpsimSteps(const AssembledProgram &program, int steps,
                                  const std::filesystem::path &dir, std::string &error);

// The program of a HEX file in a fresh core of the shape, reset.
sim::SimCore coreFromHex(const sim::CoreShape &shape, const std::filesystem::path &hex);

} // namespace qvx::test
