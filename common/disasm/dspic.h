// The pieces of the dsPIC/PIC24 decoder: the operand texts (W-register addressing modes,
// literals, file registers, shifts, branch targets), each read from its fixed field of the 24-bit
// word, and the DSP accumulator operations.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/disasm/disasmtext.h"

namespace qvx::disasm::dspic {

constexpr std::size_t kMnemonicWidth = 9;

constexpr std::uint32_t field(std::uint32_t word, int high, int low)
{
    return (word >> low) & ((1u << (high - low + 1)) - 1);
}

constexpr bool isSet(std::uint32_t word, int bit)
{
    return ((word >> bit) & 1) != 0;
}

constexpr std::int32_t signExtend(std::uint32_t value, int bits)
{
    const std::uint32_t sign = 1u << (bits - 1);
    return std::int32_t((value ^ sign) - sign);
}

// The mnemonic, ".B" for the byte form, padded so that the operands begin in column ten.
LineText &mnemonic(LineText &line, std::string_view name, bool byteForm = false);

// "W" n, "[W" n "]", "[W" n "--]", "[W" n "++]", "[--W" n "]", "[++W" n "]"; modes 6 and 7
// print nothing.
LineText &addressed(LineText &line, std::uint32_t mode, std::uint32_t reg);
// The same, where modes 6 and 7 are the register offset "[W" n " + W" wb "]": the operands of
// MOV Ws,Wd and of the accumulator loads and stores.
LineText &addressedOrOffset(LineText &line, std::uint32_t mode, std::uint32_t reg,
                            std::uint32_t wb);
// Ws: mode in bits 6-4, register in bits 3-0.
LineText &source(LineText &line, std::uint32_t word);
// Ws, with Wb as the offset register of modes 6 and 7.
LineText &offsetSource(LineText &line, std::uint32_t word, std::uint32_t wb);
// Ws, or "#" and the 5-bit literal when the mode bits 6-5 are 11.
LineText &sourceOrLiteral(LineText &line, std::uint32_t word);
// "," and Wd: mode in bits 13-11, register in bits 10-7.
LineText &destination(LineText &line, std::uint32_t word);
// "W" and the four bits from low upwards.
LineText &wAt(LineText &line, std::uint32_t word, int low);
// The 13-bit file register of bits 12-0 in four hex digits.
LineText &fileRegister(LineText &line, std::uint32_t word);
// ",W0" when the D bit (13) sends the result to WREG.
LineText &wregDestination(LineText &line, std::uint32_t word);
// "#" and the value in hex without leading zeros.
LineText &literal(LineText &line, std::uint32_t value);
// A signed literal after prefix: prefix "#" and the value, or prefix "#-" and its magnitude.
LineText &signedLiteral(LineText &line, std::string_view prefix, std::int32_t value);
// The 4-bit signed shift of bits 10-7 as ",#n" or ",#-n"; nothing for no shift.
LineText &accumulatorShift(LineText &line, std::uint32_t word);
// "A" or "B" by bit 15.
LineText &accumulator(LineText &line, std::uint32_t word);
// 2 x (address + 1 + offset) in six hex digits.
LineText &relativeTarget(LineText &line, std::uint32_t address, std::int32_t offset);

// Class 1100: MAC, MSC, MPY, MPY.N, MOVSAC, CLR, SFTAC, ADD, LAC, NEG, SUB, SAC, SAC.R, FF1R,
// FF1L.
void decodeAccumulatorClass(std::uint32_t word, LineText &line);
// Class 1111 with bits 19-18 = 00: MAC, MPY, EDAC and ED of a square.
void decodeSquareGroup(std::uint32_t word, LineText &line);

} // namespace qvx::disasm::dspic
