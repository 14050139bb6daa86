// The DSP accumulator operations of the dsPIC set: class 1100 and the square group of class
// 1111. The pieces follow the padded mnemonic and one another directly; the prefetch texts bring
// their own comma and blank.
#include <array>
#include <string_view>

#include "common/disasm/dspic.h"

namespace qvx::disasm::dspic {

namespace {

constexpr std::uint32_t kNoPrefetch = 0x4;

// X prefetch (bits 9-6) and Y prefetch (bits 5-2), by the 4-bit field.
constexpr std::array<std::string_view, 16> kXPrefetch = {
    ", [W8]", ", [W8]+=2", ", [W8]+=4", ", [W8]+=6", "", ", [W8]-=6", ", [W8]-=4", ", [W8]-=2",
    ", [W9]", ", [W9]+=2", ", [W9]+=4", ", [W9]+=6", ", [W9]+[W12]", ", [W9]-=6", ", [W9]-=4",
    ", [W9]-=2"};
constexpr std::array<std::string_view, 16> kYPrefetch = {
    ", [W10]", ", [W10]+=2", ", [W10]+=4", ", [W10]+=6", "", ", [W10]-=6", ", [W10]-=4",
    ", [W10]-=2", ", [W11]", ", [W11]+=2", ", [W11]+=4", ", [W11]+=6", ", [W11]+[W12]",
    ", [W11]-=6", ", [W11]-=4", ", [W11]-=2"};

// The multiplicand pair of class 1100 by bits 18-16; 011 is CLR and 111 MOVSAC.
constexpr std::array<std::string_view, 8> kProducts = {
    "W4*W5,", "W4*W6,", "W4*W7,", "", "W5*W6,", "W5*W7,", "W6*W7,", ""};
constexpr std::array<std::string_view, 4> kSquares = {"W4*W4,", "W5*W5,", "W6*W6,", "W7*W7,"};
constexpr std::array<std::string_view, 4> kSquareOps = {"MAC", "MPY", "EDAC", "ED"};

LineText &prefetchDestination(LineText &line, std::uint32_t prefetch, std::uint32_t target)
{
    return prefetch == kNoPrefetch ? line : line.ch(',').wRegister(4 + target);
}

// The X prefetch with its destination (bits 13-12), then the Y prefetch with its destination
// (bits 11-10).
LineText &prefetches(LineText &line, std::uint32_t word)
{
    const std::uint32_t x = field(word, 9, 6);
    const std::uint32_t y = field(word, 5, 2);
    prefetchDestination(line.text(kXPrefetch[x]), x, field(word, 13, 12));
    return prefetchDestination(line.text(kYPrefetch[y]), y, field(word, 11, 10));
}

// The accumulator write-back of bits 1-0.
LineText &writeBack(LineText &line, std::uint32_t word)
{
    switch (field(word, 1, 0)) {
    case 0: return line.text(",W13");
    case 1: return line.text(",[W13]+=2");
    default: return line;
    }
}

void multiplyAccumulate(std::uint32_t word, LineText &line)
{
    const std::uint32_t pair = field(word, 18, 16);
    const bool negated = isSet(word, 14);
    if (pair == 7)
        mnemonic(line, "MOVSAC");
    else if (field(word, 1, 0) == 3)
        mnemonic(line, negated ? "MPY.N" : "MPY");
    else
        mnemonic(line, negated ? "MSC" : "MAC");
    accumulator(line.text(kProducts[pair]), word);
    writeBack(prefetches(line, word), word);
}

// ADD, NEG, SUB of the accumulators, by bits 13-12.
void accumulatorArithmetic(std::uint32_t word, LineText &line)
{
    constexpr std::array<std::string_view, 4> kOps = {"ADD", "NEG", "", "SUB"};
    const std::string_view name = kOps[field(word, 13, 12)];
    if (name.empty()) {
        line.text("Unknown: 1100 1011 xx?? xxxx xxxx xxxx.");
        return;
    }
    accumulator(mnemonic(line, name), word);
}

// SFTAC's literal is the signed 6-bit value of bits 5-0, -32 to 31.
void shiftAccumulator(std::uint32_t word, LineText &line)
{
    accumulator(mnemonic(line, "SFTAC"), word);
    if (isSet(word, 6))
        signedLiteral(line, ",", signExtend(field(word, 5, 0), 6));
    else
        wAt(line.ch(','), word, 0);
}

} // namespace

void decodeAccumulatorClass(std::uint32_t word, LineText &line)
{
    switch (field(word, 19, 16)) {
    case 0x3:
        accumulator(mnemonic(line, "CLR"), word);
        writeBack(prefetches(line, word), word);
        return;
    case 0x8: shiftAccumulator(word, line); return;
    case 0x9:
    case 0xA:
        // Bits 14-11 are the offset register of the [Ws + Wb] modes.
        offsetSource(mnemonic(line, isSet(word, 16) ? "ADD" : "LAC"), word, field(word, 14, 11));
        accumulator(accumulatorShift(line, word).ch(','), word);
        return;
    case 0xB: accumulatorArithmetic(word, line); return;
    case 0xC:
    case 0xD:
        // The stored operand is Wd in the Ws layout of bits 6-0, with the offset register of
        // [Wd + Wb] in bits 14-11.
        accumulatorShift(accumulator(mnemonic(line, isSet(word, 16) ? "SAC.R" : "SAC"), word),
                         word);
        offsetSource(line.ch(','), word, field(word, 14, 11));
        return;
    case 0xE: line.text("Unknown: 1100 ???? xxxx xxxx xxxx xxxx."); return;
    case 0xF:
        source(mnemonic(line, isSet(word, 15) ? "FF1L" : "FF1R"), word);
        wAt(line.ch(','), word, 7);
        return;
    default: multiplyAccumulate(word, line); return;
    }
}

// MAC and MPY keep each prefetch beside its destination as class 1100 does; EDAC and ED have no
// Y destination, and their X destination, the distance register, ends the line.
void decodeSquareGroup(std::uint32_t word, LineText &line)
{
    const std::uint32_t op = field(word, 1, 0);
    mnemonic(line, kSquareOps[op]);
    accumulator(line.text(kSquares[field(word, 17, 16)]), word);
    if (op < 2) {
        prefetches(line, word);
        return;
    }
    const std::uint32_t x = field(word, 9, 6);
    line.text(kXPrefetch[x]).text(kYPrefetch[field(word, 5, 2)]);
    prefetchDestination(line, x, field(word, 13, 12));
}

} // namespace qvx::disasm::dspic
