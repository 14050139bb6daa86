// The HEX view opening a 700 KB 24-bit image (a 256 KB device, every instruction used):
//   Core: reading the records into cells and building the row map;
//   Frame: the same through the frame, file read and grid model included (goal: well under
//   300 ms).
// Peer: objcopy parsing the same file into a binary image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/editor/qtbenchmain.h"
#include "ide/documents/core/hex/hexmemory.h"
#include "ide/documents/frmmemory.h"
#include "platform/fileio.h"
#include "testing/gputils/gputils.h"
#include "testing/hexgen/hexgen.h"

namespace {

std::filesystem::path folder()
{
    const auto dir = std::filesystem::temp_directory_path() / "qvx-hex-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// 0x10000 instructions of random 24-bit words: 256 KB of HEX data, about 700 KB of text.
const std::string &imageFile()
{
    static const std::string file = [] {
        std::mt19937 random(11);
        std::vector<qvx::hexgen::ProgramWord> words;
        for (std::uint32_t address = 0; address < 0x10000; ++address)
            words.push_back({address, static_cast<std::uint32_t>(random() & 0xFFFFFF)});
        const std::string name = (folder() / "image24.hex").string();
        if (!qvx::hexgen::writeIntelHex(name, qvx::hexgen::WordLayout::Bits24, words))
            return std::string();
        return name;
    }();
    return file;
}

void BM_Core(benchmark::State &state)
{
    const auto text = qvx::readFileBytes(imageFile());
    if (!text) {
        state.SkipWithError(text.error().text().c_str());
        return;
    }
    const qvx::TMemoryLayout layout = qvx::MemoryLayoutForCompiler(6);
    state.counters["bytes"] = static_cast<double>(text->size());
    for (auto _ : state) {
        const qvx::TcellDataTable cells = qvx::LoadHex(*text, layout, {});
        const qvx::TMemoryRows rows(cells, layout, 0);
        benchmark::DoNotOptimize(rows.Count());
    }
}

void BM_Frame(benchmark::State &state)
{
    qvx::TFrmMemory frame;
    const qvx::TMemoryLayout layout = qvx::MemoryLayoutForCompiler(6);
    frame.SetLayout(layout);
    for (auto _ : state) {
        frame.LoadHexFile(imageFile(), 0, qvx::kRangeEndAll);
        frame.SetColumns(layout.BytesPerRow);
        benchmark::DoNotOptimize(frame.RowMap().Count());
    }
    state.counters["rows"] = static_cast<double>(frame.RowMap().Count());
}

void BM_PeerObjcopy(benchmark::State &state)
{
    const std::string output = (folder() / "image24.bin").string();
    for (auto _ : state) {
        const auto run = qvx::gputils::runTool(
            "objcopy", {"-I", "ihex", "-O", "binary", imageFile(), output});
        if (!run || run->exitCode != 0) {
            state.SkipWithError("objcopy failed");
            return;
        }
    }
}

void registerAll()
{
    benchmark::RegisterBenchmark("BM_Core", BM_Core)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PeerObjcopy", BM_PeerObjcopy)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    return qvx::bench::runWithQt(argc, argv, registerAll);
}
