// Programming throughput: DBG_DOWNLOAD_TO_TARGET of a full PIC18F4520 image (32 KB) and of a
// 14-bit image of 8 K words, through qvxicdv.dll or qvxicd.dll loaded by path (the serial build
// over the simulator's serial layer, the unit on COM3), against the simulated unit with its
// wire time on (10 bit times a byte at the unit's rate, and a turnaround T per answer). For
// each baud rate, T and packet size it reports the set-up before the first write frame
// (target detection, erase) and the whole call in virtual ms, and, for the write phase (from
// the first write frame) and the verify phase apart: bytes per virtual second, the link's own
// limit for the frames really sent (read from the unit's trace), the rate as a share of that
// limit, host frames and wire bytes per KiB. Host CPU time per KiB is reported for every row;
// at T = 0 it is the driver's own cost.
//
//   program_throughput [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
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

struct Target {
    const char *part;
    std::uint32_t bytes; // program bytes of the image
    bool words14;        // 14-bit words: the high byte holds 6 bits
};
const Target kTargets[] = {{"PIC18F4520", 32768, false}, {"PIC16F877A", 16384, true}};

// A driver build and the rates it is measured at.
struct Build {
    const char *name;
    const char *library;
    const char *section;
    const char *port;
    bool serial;
    int bauds[2];
};
const Build kBuilds[] = {
    {"usb", QVX_USB_DRIVER, "ZOR-EDI", "QVX ICD-V40", false, {250000, 115200}},
    {"serial", QVX_SERIAL_DRIVER, "ICD-SERIAL", "Com3", true, {115200, 57600}},
};
constexpr const char *kComPath = "/sim/com3";

// The image as HEX records of 16 bytes, nothing erased-looking so every byte is sent.
std::string imageRecords(const Target &target)
{
    std::string records;
    for (std::uint32_t address = 0; address < target.bytes; address += 16) {
        std::string data;
        for (std::uint32_t i = 0; i < 16; ++i) {
            auto value = static_cast<std::uint8_t>((address + i) * 7 + 1);
            if (target.words14 && (address + i) % 2 == 1)
                value &= 0x1F;
            data += static_cast<char>(value);
        }
        records += test::hexRecord(address, data);
    }
    return records;
}

// What the unit's trace shows of one phase.
struct Phase {
    double seconds = 0;
    std::uint64_t dataBytes = 0; // program bytes carried by the phase's frames
    std::uint64_t frames = 0;
    std::uint64_t hostFrames = 0; // every packet the host sent
    std::uint64_t wireBytes = 0;
};

// When the host wrote its first write frame (0x42); -1 when it wrote none.
std::int64_t firstWriteAt(const std::string &trace)
{
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto bytes = tokensAfter(line, ": host>unit ");
        if (bytes.size() > 2 && bytes[0] == "04" && bytes[2] == "42")
            return std::atoll(line.c_str());
    }
    return -1;
}

// Splits the trace at the first write frame and at the verify's first progress report.
void readTrace(const std::string &trace, std::int64_t writeAt, std::int64_t verifyAt,
               Phase &setup, Phase &write, Phase &verify)
{
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::int64_t at = std::atoll(line.c_str());
        Phase &phase = at < writeAt ? setup : at < verifyAt ? write : verify;
        if (auto bytes = tokensAfter(line, ": host>unit "); !bytes.empty())
            phase.wireBytes += bytes.size();
        else if (auto back = tokensAfter(line, ": unit>host "); !back.empty())
            phase.wireBytes += back.size();
        const auto packet = tokensAfter(line, "link host>unit packet ");
        if (packet.empty())
            continue;
        ++phase.hostFrames;
        // "42 : a0 a1 a2 data..." writes; "44 : a0 a1 a2 n" reads program memory.
        if (packet[0] == "42" && packet.size() > 5) {
            ++phase.frames;
            phase.dataBytes += packet.size() - 5;
        } else if (packet[0] == "44" && packet.size() == 6) {
            ++phase.frames;
            phase.dataBytes += std::stoul(packet[5], nullptr, 16);
        }
    }
}

std::int64_t g_verifyAt = -1;
sim::Ftd2xxSim *g_sim = nullptr;

std::uint8_t onProgress(std::int32_t, std::int32_t, const std::uint8_t *text)
{
    if (g_verifyAt < 0 && test::fromShortString(text).starts_with("Verify"))
        g_verifyAt = g_sim->now();
    return 1;
}

void report(benchmark::State &state, const char *name, const Phase &phase, double baud,
            double turnaroundMs, int overhead)
{
    const double rate = phase.seconds > 0 ? phase.dataBytes / phase.seconds : 0;
    const double block = phase.frames ? double(phase.dataBytes) / phase.frames : 0;
    const double limit = block / ((block + overhead) * 10 / baud + turnaroundMs / 1000);
    const double kib = phase.dataBytes / 1024.0;
    const std::string prefix(name);
    state.counters[prefix + "_Bps"] = rate;
    state.counters[prefix + "_limit"] = limit;
    state.counters[prefix + "_pct"] = limit > 0 ? 100 * rate / limit : 0;
    state.counters[prefix + "_B"] = block;
    state.counters[prefix + "_frames/KiB"] = kib > 0 ? phase.hostFrames / kib : 0;
    state.counters[prefix + "_wire/KiB"] = kib > 0 ? phase.wireBytes / kib : 0;
}

void Download(benchmark::State &state, Build build, Target target, int baud, int turnaroundMs,
              int packet)
{
    test::ScratchDir install;
    test::ScratchDir work;
    test::ScratchDir comFolder;
    test::writeFile(install.path() / "devices4.dat", devdb::standardDatabase());
    std::filesystem::create_symlink(kComPath, comFolder / "COM3");
    const test::ScopedEnv d2xx("QVX_FTD2XX", QVX_FTD2XX_SIM);
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    const test::ScopedEnv serial("QVX_SERIAL", QVX_FTD2XX_SIM);
    const test::ScopedEnv comDir("QVX_COM_DIR", comFolder.dir().c_str());
    const test::ScopedEnv folder("QVX_INSTALL_DIR", install.dir().c_str());
    sim::Ftd2xxSim sim(QVX_FTD2XX_SIM);
    sim.reset();
    g_sim = &sim;
    test::DriverLibrary driver(build.library);

    sim::UnitPreset preset;
    preset.packetSize = packet;
    preset.targetPart = target.part;
    const int unit = sim::attachUnit(sim, preset);
    if (build.serial)
        sim.attachSerial(kComPath, unit);
    const std::string settings = (work.path() / "zdw.ini").string();
    test::writeFile(settings, std::string("[") + build.section + "]\nPORT=" + build.port +
                                  "\nBAUD_RATE=" + std::to_string(baud) + "\n");
    driver.setDirectory("");
    if (!driver.establishCommunication1(settings).result) {
        state.SkipWithError("no connection");
        return;
    }
    const std::string file = test::writeHexFile(work.path(), "image.hex", imageRecords(target));
    const auto download = driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET");
    sim.setWireTime(unit, true, turnaroundMs);

    Phase setup, write, verify;
    double cpuSeconds = 0;
    for (auto _ : state) {
        sim.clearTrace();
        g_verifyAt = -1;
        const std::int64_t start = sim.now();
        const std::clock_t cpu = std::clock();
        std::uint8_t debugMode = 0;
        auto err = test::shortString("");
        const bool done = download(test::shortString(file).data(), &debugMode, onProgress,
                                   err.data(), 255) != 0;
        cpuSeconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        const std::int64_t end = sim.now();
        if (!done || g_verifyAt < 0) {
            state.SkipWithError(("download failed: " + test::fromShortString(err)).c_str());
            return;
        }
        const std::string trace = sim.trace();
        const std::int64_t writeAt = firstWriteAt(trace);
        if (writeAt < 0) {
            state.SkipWithError("no write frame");
            return;
        }
        setup = write = verify = Phase{};
        readTrace(trace, writeAt, g_verifyAt, setup, write, verify);
        setup.seconds = (writeAt - start) / 1000.0;
        write.seconds = (g_verifyAt - writeAt) / 1000.0;
        verify.seconds = (end - g_verifyAt) / 1000.0;
        state.SetIterationTime((end - start) / 1000.0);
    }
    sim.setWireTime(unit, false);
    report(state, "write", write, baud, turnaroundMs, 9);
    report(state, "verify", verify, baud, turnaroundMs, 17);
    state.counters["setup_ms"] = 1000 * setup.seconds;
    state.counters["call_ms"] = 1000 * (setup.seconds + write.seconds + verify.seconds);
    state.counters["cpu_ms/KiB"] = 1000 * cpuSeconds / (target.bytes / 1024.0);
}

void registerAll()
{
    for (const Build &build : kBuilds)
        for (const Target &target : kTargets)
            for (const int baud : build.bauds)
                for (const int turnaround : {0, 1, 16})
                    for (const int packet : {0, 64, 255}) {
                        const std::string name =
                            std::string(build.name) + "/" + target.part + "/baud:" +
                            std::to_string(baud) + "/T:" + std::to_string(turnaround) +
                            "/P:" + std::to_string(packet);
                        benchmark::RegisterBenchmark(name.c_str(), Download, build, target,
                                                     baud, turnaround, packet)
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
