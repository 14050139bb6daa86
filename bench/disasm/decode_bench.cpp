// The ROM view decodes every visible row on each repaint: a whole family's words (65,536 random
// ones for the 24-bit family) must decode in well under 50 ms, with no allocation per call
// beyond the result text. gpdasm on the same images is the peer for the 14-bit and PIC18 words
// (wall time, including its start and its output); it has no 24-bit parts.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/disasm/disasm.h"
#include "testing/gputils/gputils.h"
#include "testing/hexgen/hexgen.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

} // namespace

// Counts every allocation of the process, so the benchmark can report allocations per call.
// Kept out of line so that the compiler never pairs a new expression with free() itself.
__attribute__((noinline)) void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void *block) noexcept
{
    std::free(block);
}

__attribute__((noinline)) void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

using qvx::hexgen::ProgramWord;
using qvx::hexgen::WordLayout;

// Words of a family in address order from firstAddress, with the two-word calling order of the
// ROM view: the caller's text is reused from row to row.
void decodeAll(benchmark::State &state, char family, const std::vector<std::uint32_t> &words,
               std::uint32_t firstAddress = 0)
{
    std::string text;
    text.reserve(64);
    std::size_t calls = 0;
    const std::size_t allocationsBefore = g_allocations;
    for (auto _ : state) {
        std::uint32_t address = firstAddress;
        for (std::uint32_t word : words) {
            qvx::DisassembleOpcode(family, address++, word, text);
            benchmark::DoNotOptimize(text.data());
        }
        calls += words.size();
    }
    state.counters["allocs/call"] =
        benchmark::Counter(double(g_allocations - allocationsBefore) / double(calls));
    state.SetItemsProcessed(std::int64_t(calls));
}

std::vector<std::uint32_t> everyWord(std::uint32_t count)
{
    std::vector<std::uint32_t> words(count);
    std::iota(words.begin(), words.end(), 0u);
    return words;
}

void BM_DecodeEveryPic18Word(benchmark::State &state)
{
    decodeAll(state, 'H', everyWord(0x10000));
}
BENCHMARK(BM_DecodeEveryPic18Word)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryMidRangeWord(benchmark::State &state)
{
    decodeAll(state, 'M', everyWord(0x4000));
}
BENCHMARK(BM_DecodeEveryMidRangeWord)->Unit(benchmark::kMillisecond);

// 65,536 random 24-bit words (a fixed seed, so every run decodes the same ones) at the addresses
// after the vector tables, where every word is decoded as an instruction.
void BM_DecodeRandomDsPicWords(benchmark::State &state)
{
    std::mt19937 random(24);
    std::vector<std::uint32_t> words(0x10000);
    for (std::uint32_t &word : words)
        word = random() & 0xFFFFFF;
    decodeAll(state, 'D', words, 0x80);
}
BENCHMARK(BM_DecodeRandomDsPicWords)->Unit(benchmark::kMillisecond);

// The same words through the functions that return a fresh string.
void BM_DecodeEveryPic18WordReturningText(benchmark::State &state)
{
    qvx::Pic18PendingWord pending;
    for (auto _ : state) {
        for (std::uint32_t word = 0; word < 0x10000; ++word)
            benchmark::DoNotOptimize(
                qvx::DisassemblePic18(word, word, qvx::DecoderFlags::None, pending));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_DecodeEveryPic18WordReturningText)->Unit(benchmark::kMillisecond);

std::string writeImages(const std::string &stem, WordLayout layout, std::uint32_t wordCount,
                        std::uint32_t wordsPerImage, std::vector<std::string> &files)
{
    const auto dir = std::filesystem::temp_directory_path();
    for (std::uint32_t first = 0; first < wordCount; first += wordsPerImage) {
        std::vector<ProgramWord> table;
        for (std::uint32_t i = 0; i < wordsPerImage; ++i)
            table.push_back({i, first + i});
        const std::string file = (dir / (stem + std::to_string(first) + ".hex")).string();
        auto written = qvx::hexgen::writeIntelHex(file, layout, table);
        if (!written)
            return written.error().text();
        files.push_back(file);
    }
    return {};
}

void gpdasmOn(benchmark::State &state, const std::string &processor,
              const std::vector<std::string> &files)
{
    for (auto _ : state) {
        for (const std::string &file : files) {
            auto listing = qvx::gputils::disassemble(file, processor);
            if (!listing) {
                state.SkipWithError(listing.error().text().c_str());
                return;
            }
            benchmark::DoNotOptimize(listing->data());
        }
    }
}

// gpdasm lists the images of the same words: the PIC18 words in one image of an 18F8722, the
// 14-bit words in two images of a 16F877A's 8K words.
void gpdasmOnEveryWord(benchmark::State &state, WordLayout layout, std::uint32_t wordCount,
                       std::uint32_t wordsPerImage, const std::string &processor)
{
    std::vector<std::string> files;
    if (auto error = writeImages("decode_bench_" + processor + "_", layout, wordCount,
                                 wordsPerImage, files);
        !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    gpdasmOn(state, processor, files);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * wordCount);
    for (const auto &file : files)
        std::filesystem::remove(file);
}

void BM_GpdasmEveryPic18Word(benchmark::State &state)
{
    gpdasmOnEveryWord(state, WordLayout::Bits16, 0x10000, 0x10000, "p18f8722");
}
BENCHMARK(BM_GpdasmEveryPic18Word)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GpdasmEveryMidRangeWord(benchmark::State &state)
{
    gpdasmOnEveryWord(state, WordLayout::Bits14, 0x4000, 0x2000, "p16f877a");
}
BENCHMARK(BM_GpdasmEveryMidRangeWord)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
