// Device database look-ups over a generated database of 1,500 devices: FindDevice of the last
// device and ListDeviceNames, against a plain sequential read of the same file (the floor).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "common/zk_chipr.h"
#include "testing/devdb/devdbbuilder.h"

namespace {

// Also fixes the name both look-ups ask for: the device with index kDevices - 1, added last.
constexpr int kDevices = 1500;

// Builds and looks up names through the same function, so the two cannot drift apart. Adding 10000
// keeps every suffix at five digits: 0 gives PIC16F10000 and 1499 gives PIC16F11499.
std::string deviceName(int n)
{
    return "PIC16F" + std::to_string(10000 + n);
}

// Removes the generated file when the program ends.
struct TemporaryFile {
    std::string name;
    ~TemporaryFile() { std::filesystem::remove(name); }
};

// Written once into the temporary folder.
const std::string &databaseFile()
{
    // The first caller builds the file and later callers get the same name. The static object
    // lives until normal program exit, when its destructor deletes the file, so the name stays
    // valid for all benchmarks.
    static const TemporaryFile file{[] {
        namespace db = qvx::devdb;
        db::HeaderBuilder header;
        for (int n = 1; n <= 300; ++n)
            header.text("K" + std::to_string(n));
        db::DatabaseBuilder builder;
        builder.add(header);
        for (int n = 0; n < kDevices; ++n) {
            db::DeviceBuilder device(deviceName(n), static_cast<std::uint8_t>(n % 8));
            device.deviceNumber(static_cast<std::uint16_t>(n)).programWords(8192);
            for (int entry = 1; entry <= 20; ++entry)
                device.fuse(entry, 1, 1, static_cast<std::uint16_t>(entry), 1);
            device.sfrRun(0x0FF0, 1, 16);
            builder.add(device);
        }
        const std::string name =
            (std::filesystem::temp_directory_path() / "devdb_bench_devices4.dat").string();
        builder.write(name);
        return name;
    }()};
    return file.name;
}

void BM_FindDeviceLast(benchmark::State &state)
{
    // Generating and selecting the database happens before the loop, so neither is timed.
    qvx::SetDeviceDatabaseFile(databaseFile());
    const std::string last = deviceName(kDevices - 1);
    qvx::DeviceRecord record;
    for (auto _ : state) {
        const bool found = qvx::FindDevice(last, record);
        benchmark::DoNotOptimize(found);
        if (!found)
            state.SkipWithError("last device not found");
    }
}
BENCHMARK(BM_FindDeviceLast);

void BM_ListDeviceNames(benchmark::State &state)
{
    qvx::SetDeviceDatabaseFile(databaseFile());
    std::vector<std::string> names;
    for (auto _ : state) {
        const int index = qvx::ListDeviceNames(names, qvx::kAllCompilers, kDevices - 1);
        benchmark::DoNotOptimize(index);
    }
    state.counters["names"] = static_cast<double>(names.size());
}
BENCHMARK(BM_ListDeviceNames);

// The floor: open, read 4096-byte blocks to the end, close.
void BM_SequentialRead(benchmark::State &state)
{
    // Fetched before the loop so that this benchmark also works when a filter runs it alone: the
    // file is then generated here, untimed.
    const std::string &fileName = databaseFile();
    std::vector<char> block(4096);
    for (auto _ : state) {
        const int fd = ::open(fileName.c_str(), O_RDONLY);
        std::size_t total = 0;
        // A short block is not the end; only 0 or an error stops the loop. A 10,000-byte file
        // gives 4096, 4096, 1808 and then 0.
        for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
            total += static_cast<std::size_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SequentialRead);

} // namespace

BENCHMARK_MAIN();
