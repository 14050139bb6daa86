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
#include <memory>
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
// Where the 24-bit family's executive sits in the simulated unit: a run there is a free run.
constexpr std::uint32_t kFreeRun24 = 0x015400;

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

// A connected driver in a debugging run on part, at that baud rate and packet size, with
// the unit's wire time still off.
struct Session {
    test::ScratchDir install;
    test::ScratchDir work;
    test::ScopedEnv d2xx{"QVX_FTD2XX", QVX_FTD2XX_SIM};
    test::ScopedEnv clock{"QVX_CLOCK", QVX_FTD2XX_SIM};
    test::ScopedEnv folder{"QVX_INSTALL_DIR", install.dir().c_str()};
    sim::Ftd2xxSim sim{QVX_FTD2XX_SIM};
    std::unique_ptr<test::DriverLibrary> driver;
    int unit = 0;

    // An empty text when the run started, else what failed.
    std::string start(const std::string &part, int baud, int packet)
    {
        test::writeFile(install.path() / "devices4.dat", devdb::standardDatabase());
        sim.reset();
        driver = std::make_unique<test::DriverLibrary>(QVX_USB_DRIVER);
        sim::UnitPreset preset;
        preset.packetSize = packet;
        preset.targetPart = part;
        unit = sim::attachUnit(sim, preset);
        std::vector<std::uint32_t> path;
        for (std::uint32_t counter = 0; counter < 64; ++counter)
            path.push_back(part == "PIC24FJ128GA010" ? 0x100 + 2 * counter : counter);
        if (part == "PIC16F877A") {
            const devdb::InfoData info = devdb::info877aData();
            sim.setExecutive(unit, info.execAddress,
                             info.execImage.substr(0, 2 * info.execLength));
            sim.setFreeRunAddress(unit, info.execAddress);
            sim.setRamMap(unit, devdb::ramMapBytes(info));
        } else if (part == "PIC24FJ128GA010") {
            sim.setFreeRunAddress(unit, kFreeRun24);
        }
        const std::string settings = (work.path() / "zdw.ini").string();
        test::writeFile(settings, "[ZOR-EDI]\nPORT=QVX ICD-V40\nBAUD_RATE=" +
                                      std::to_string(baud) + "\n");
        driver->setDirectory("");
        if (!driver->establishCommunication1(settings).result)
            return "no connection";
        auto err = test::shortString("");
        if (part == "PIC16F877A") {
            // A short program with the debug configuration.
            const std::string file = test::writeHexFile(
                work.path(), "step.hex",
                test::hexRecord(0, wordBytes(0x3055) + wordBytes(0x0086) + wordBytes(0x2801)) +
                    test::hexRecord(0x400E, wordBytes(0x3772)));
            std::uint8_t debugMode = 1;
            if (!driver->bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
                    test::shortString(file).data(), &debugMode, nullptr, err.data(), 255) ||
                debugMode != 1)
                return "no debug download: " + test::fromShortString(err);
        }
        if (!driver->bind<decltype(&DBG_RESET)>("DBG_RESET")(err.data(), 255))
            return "no debugging run: " + test::fromShortString(err);
        sim.setRunPath(unit, path, 1);
        return {};
    }
};

// The limit and the counts of a run of steps, from the unit's trace.
void report(benchmark::State &state, const Exchanges &seen, double virtualMs, double cpuSeconds,
            int baud, int turnaroundMs)
{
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

// Ten runs of body against session's unit with its wire time on.
template <class Body>
void measure(benchmark::State &state, Session &session, int baud, int turnaroundMs, Body body)
{
    session.sim.setWireTime(session.unit, true, turnaroundMs);
    Exchanges seen;
    double virtualMs = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        session.sim.clearTrace();
        const std::int64_t start = session.sim.now();
        const std::clock_t cpu = std::clock();
        for (int i = 0; i < kStepsPerRun; ++i) {
            if (const std::string failed = body(); !failed.empty()) {
                state.SkipWithError(("step failed: " + failed).c_str());
                return;
            }
        }
        cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        virtualMs = double(session.sim.now() - start);
        seen = readTrace(session.sim.trace());
        state.SetIterationTime(virtualMs / 1000.0);
    }
    session.sim.setWireTime(session.unit, false);
    report(state, seen, virtualMs, cpuSeconds, baud, turnaroundMs);
}

// A step with the IDE's refresh of the PIC16F877A's RAM and data EEPROM windows.
void Step(benchmark::State &state, int baud, int turnaroundMs, int packet)
{
    Session session;
    if (const std::string failed = session.start("PIC16F877A", baud, packet); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    test::DriverLibrary &driver = *session.driver;
    const auto step = driver.bind<decltype(&DBG_STEP2)>("DBG_STEP2");
    const auto readRam = driver.bind<decltype(&DBG_READ_RAM)>("DBG_READ_RAM");
    const auto readEeprom = driver.bind<decltype(&DBG_READ_EEPROM)>("DBG_READ_EEPROM");
    std::vector<std::uint8_t> ram(kRamWindow);
    std::vector<std::uint8_t> eeprom(kEepromBytes);
    auto err = test::shortString("");
    measure(state, session, baud, turnaroundMs, [&]() -> std::string {
        std::int32_t pc = 0;
        std::uint16_t w = 0;
        if (!step(&pc, &w, 0, err.data(), 255) ||
            !readRam(0, kRamWindow, ram.data(), err.data(), 255) ||
            !readEeprom(1, 0, kEepromBytes, eeprom.data(), err.data(), 255))
            return test::fromShortString(err);
        return {};
    });
}

// One DBG_STEP2 call alone: the step, its answer, the program counter and W.
void SingleStep(benchmark::State &state, std::string part, int baud, int turnaroundMs,
                int packet)
{
    Session session;
    if (const std::string failed = session.start(part, baud, packet); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    const auto step = session.driver->bind<decltype(&DBG_STEP2)>("DBG_STEP2");
    auto err = test::shortString("");
    measure(state, session, baud, turnaroundMs, [&]() -> std::string {
        std::int32_t pc = 0;
        std::uint16_t w = 0;
        return step(&pc, &w, 0, err.data(), 255) ? std::string() : test::fromShortString(err);
    });
}

void registerAll()
{
    for (const int baud : {250000, 115200})
        for (const int turnaround : {0, 1, 16})
            for (const int packet : {0, 64, 255}) {
                const std::string row = "/baud:" + std::to_string(baud) + "/T:" +
                                        std::to_string(turnaround) + "/P:" +
                                        std::to_string(packet);
                benchmark::RegisterBenchmark(("PIC16F877A" + row).c_str(), Step, baud,
                                             turnaround, packet)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
                for (const char *part : {"PIC16F877A", "PIC18F4520", "PIC24FJ128GA010"})
                    benchmark::RegisterBenchmark(("step/" + std::string(part) + row).c_str(),
                                                 SingleStep, std::string(part), baud,
                                                 turnaround, packet)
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
