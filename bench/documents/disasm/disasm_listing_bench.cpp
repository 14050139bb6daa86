// The disassembly listing of full program images, read from their HEX files and written to
// an output file as the dialog does (goal: well under 1 s each):
//   Pic18: a 128 KB 18F8722 image, every word used;
//   FourteenBitLabelled: an 8K-word 16F877A image with C labels (every CALL and GOTO marks).
// Peer: gpdasm listing the same HEX files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ide/documents/core/disasm/disasmlisting.h"
#include "testing/gputils/gputils.h"
#include "testing/hexgen/hexgen.h"

namespace {

using qvx::hexgen::ProgramWord;
using qvx::hexgen::WordLayout;

std::filesystem::path folder()
{
    const auto dir = std::filesystem::temp_directory_path() / "qvx-disasm-listing-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// Random words of the width, a fifth of the 14-bit ones CALL or GOTO so labels are many.
std::string imageFile(WordLayout layout, std::uint32_t words, const char *name)
{
    std::mt19937 random(7);
    std::vector<ProgramWord> table;
    for (std::uint32_t address = 0; address < words; ++address) {
        std::uint32_t word = random() & (layout == WordLayout::Bits14 ? 0x3FFF : 0xFFFF);
        if (layout == WordLayout::Bits14 && random() % 5 == 0)
            word = 0x2000 | (random() & 0xFFF);
        table.push_back({address, word});
    }
    const std::string file = (folder() / name).string();
    if (!qvx::hexgen::writeIntelHex(file, layout, table))
        return {};
    return file;
}

const std::string &pic18File()
{
    static const std::string file = imageFile(WordLayout::Bits16, 0x10000, "p18f8722.hex");
    return file;
}

const std::string &fourteenBitFile()
{
    static const std::string file = imageFile(WordLayout::Bits14, 0x2000, "p16f877a.hex");
    return file;
}

void listing(benchmark::State &state, const std::string &input, qvx::ListingOptions options)
{
    const std::string output = (folder() / "listing.asm").string();
    for (auto _ : state) {
        auto written = qvx::writeDisassembly(options, input, output);
        if (!written) {
            state.SkipWithError(written.error().text().c_str());
            return;
        }
    }
}

void peer(benchmark::State &state, const std::string &input, const char *processor)
{
    for (auto _ : state) {
        auto listed = qvx::gputils::disassemble(input, processor);
        if (!listed) {
            state.SkipWithError(listed.error().text().c_str());
            return;
        }
        benchmark::DoNotOptimize(listed->data());
    }
}

void BM_ListingPic18(benchmark::State &state)
{
    qvx::ListingOptions options;
    options.width = qvx::ListingWidth::Bits16;
    listing(state, pic18File(), options);
}

void BM_ListingFourteenBitLabelled(benchmark::State &state)
{
    qvx::ListingOptions options;
    options.width = qvx::ListingWidth::Bits14;
    options.labels = qvx::ListingLabels::CLabel;
    listing(state, fourteenBitFile(), options);
}

void BM_PeerGpdasmPic18(benchmark::State &state) { peer(state, pic18File(), "p18f8722"); }
void BM_PeerGpdasmFourteenBit(benchmark::State &state) { peer(state, fourteenBitFile(), "p16f877a"); }

BENCHMARK(BM_ListingPic18)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingFourteenBitLabelled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerGpdasmPic18)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerGpdasmFourteenBit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
