// What a user feels at every step of a debugging run: DBG_STEP2, then DBG_READ_RAM of the
// PIC16F877A's whole RAM window (0x000-0x1FF) and DBG_READ_EEPROM of its 256 bytes through the
// executive, through qvxicdv.dll loaded by path, against the simulated unit with its wire
// time on (10 bit times a byte at the unit's rate, and a turnaround T per answer). For each
// baud rate, T and packet size it reports virtual ms per step, the read commands per step,
// and the link's own limit for the same exchanges: the wire bytes of both directions in the
// unit's trace at 10 bit times each, plus T for every packet the host sent.
//
//   debug_step [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "bench/driver/wiretrace.h"
#include "testing/devdb/standarddb.h"
#include "testing/ftd2xx/control/ftd2xxsim.h"
#include "testing/ftd2xx/control/scenarios.h"
#include "tests/driver/support/driverlibrary.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/buildpaths.h"
#include "tests/support/env.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace {

using namespace qvx;
using bench::tokensAfter;

constexpr int kStepsPerRun = 10;
constexpr std::uint16_t kRamWindow = 0x200;
constexpr std::uint16_t kEepromBytes = 256;

// What the unit's trace shows of the steps.
struct Exchanges {
    std::uint64_t hostPackets = 0;
    std::uint64_t readCommands = 0; // RAM and data EEPROM reads through the executive
    std::uint64_t wireBytes = 0;
};

Exchanges readTrace(const std::string &trace)
{
    Exchanges seen;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (auto bytes = tokensAfter(line, ": host>unit "); !bytes.empty())
            seen.wireBytes += bytes.size();
        else if (auto back = tokensAfter(line, ": unit>host "); !back.empty())
            seen.wireBytes += back.size();
        const auto packet = tokensAfter(line, "link host>unit packet ");
        if (packet.empty())
            continue;
        ++seen.hostPackets;
        if (packet[0] == "60" || packet[0] == "62" || packet[0] == "69")
            ++seen.readCommands;
    }
    return seen;
}

std::string wordBytes(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

void Step(benchmark::State &state, int baud, int turnaroundMs, int packet)
{
    test::ScratchDir install;
    test::ScratchDir work;
    test::writeFile(install.path() / "devices4.dat", devdb::standardDatabase());
    const test::ScopedEnv d2xx("QVX_FTD2XX", QVX_FTD2XX_SIM);
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    const test::ScopedEnv folder("QVX_INSTALL_DIR", install.dir().c_str());
    sim::Ftd2xxSim sim(QVX_FTD2XX_SIM);
    sim.reset();
    test::DriverLibrary driver(QVX_USB_DRIVER);

    sim::UnitPreset preset;
    preset.packetSize = packet;
    preset.targetPart = "PIC16F877A";
    const int unit = sim::attachUnit(sim, preset);
    const devdb::InfoData info = devdb::info877aData();
    sim.setExecutive(unit, info.execAddress, info.execImage.substr(0, 2 * info.execLength));
    sim.setFreeRunAddress(unit, info.execAddress);
    sim.setRamMap(unit, devdb::ramMapBytes(info));
    std::vector<std::uint32_t> path;
    for (std::uint32_t counter = 0; counter < 64; ++counter)
        path.push_back(counter);
    sim.setRunPath(unit, path, 1);

    const std::string settings = (work.path() / "zdw.ini").string();
    test::writeFile(settings, "[ZOR-EDI]\nPORT=QVX ICD-V40\nBAUD_RATE=" + std::to_string(baud) +
                                  "\n");
    driver.setDirectory("");
    if (!driver.establishCommunication1(settings).result) {
        state.SkipWithError("no connection");
        return;
    }
    // A short program with the debug configuration.
    const std::string file = test::writeHexFile(
        work.path(), "step.hex",
        test::hexRecord(0, wordBytes(0x3055) + wordBytes(0x0086) + wordBytes(0x2801)) +
            test::hexRecord(0x400E, wordBytes(0x3772)));
    auto err = test::shortString("");
    std::uint8_t debugMode = 1;
    if (!driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
            test::shortString(file).data(), &debugMode, nullptr, err.data(), 255) ||
        debugMode != 1 ||
        !driver.bind<decltype(&DBG_RESET)>("DBG_RESET")(err.data(), 255)) {
        state.SkipWithError(("no debugging run: " + test::fromShortString(err)).c_str());
        return;
    }
    const auto step = driver.bind<decltype(&DBG_STEP2)>("DBG_STEP2");
    const auto readRam = driver.bind<decltype(&DBG_READ_RAM)>("DBG_READ_RAM");
    const auto readEeprom = driver.bind<decltype(&DBG_READ_EEPROM)>("DBG_READ_EEPROM");
    std::vector<std::uint8_t> ram(kRamWindow);
    std::vector<std::uint8_t> eeprom(kEepromBytes);
    sim.setWireTime(unit, true, turnaroundMs);

    Exchanges seen;
    double virtualMs = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        sim.clearTrace();
        const std::int64_t start = sim.now();
        const std::clock_t cpu = std::clock();
        for (int i = 0; i < kStepsPerRun; ++i) {
            std::int32_t pc = 0;
            std::uint16_t w = 0;
            if (!step(&pc, &w, 0, err.data(), 255) ||
                !readRam(0, kRamWindow, ram.data(), err.data(), 255) ||
                !readEeprom(1, 0, kEepromBytes, eeprom.data(), err.data(), 255)) {
                state.SkipWithError(("step failed: " + test::fromShortString(err)).c_str());
                return;
            }
        }
        cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        virtualMs = double(sim.now() - start);
        seen = readTrace(sim.trace());
        state.SetIterationTime(virtualMs / 1000.0);
    }
    sim.setWireTime(unit, false);
    const double limitMs =
        seen.wireBytes * 10.0 * 1000 / baud + double(seen.hostPackets) * turnaroundMs;
    state.counters["ms/step"] = virtualMs / kStepsPerRun;
    state.counters["limit_ms/step"] = limitMs / kStepsPerRun;
    state.counters["x_limit"] = limitMs > 0 ? virtualMs / limitMs : 0;
    state.counters["reads/step"] = double(seen.readCommands) / kStepsPerRun;
    state.counters["packets/step"] = double(seen.hostPackets) / kStepsPerRun;
    state.counters["wire_B/step"] = double(seen.wireBytes) / kStepsPerRun;
    state.counters["cpu_ms/step"] = 1000 * cpuSeconds / kStepsPerRun;
}

void registerAll()
{
    for (const int baud : {250000, 115200})
        for (const int turnaround : {0, 1, 16})
            for (const int packet : {0, 64, 255}) {
                const std::string name = "PIC16F877A/baud:" + std::to_string(baud) + "/T:" +
                                         std::to_string(turnaround) + "/P:" +
                                         std::to_string(packet);
                benchmark::RegisterBenchmark(name.c_str(), Step, baud, turnaround, packet)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char **argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
