/*
 * Turns operand fields of a 24-bit instruction word into text appended to the caller's line. Each
 * function returns that same line, so calls nest and operands appear in the order the calls run.
 * The source and destination readers only extract mode and register; the bracket and increment
 * forms are chosen in one shared place.
 */
#include "common/disasm/dspic.h"

namespace qvx::disasm::dspic {

namespace {
// The byte address space of the 23-bit program counter: a branch from the first or the last
// instructions wraps round inside it and keeps its six digits.
constexpr std::uint32_t kProgramCounterMask = 0x7FFFFF;
} // namespace

LineText &mnemonic(LineText &line, std::string_view name, bool byteForm)
{
    line.text(name);
    if (byteForm)
        line.text(".B");
    // A name that already fills the column gets no blank, so its operands follow directly, as with
    // the eleven characters of "BTSTS.B  0x".
    return line.padTo(kMnemonicWidth);
}

LineText &addressed(LineText &line, std::uint32_t mode, std::uint32_t reg)
{
    switch (mode) {
    case 0: return line.wRegister(reg);
    case 1: return line.text("[").wRegister(reg).text("]");
    case 2: return line.text("[").wRegister(reg).text("--]");
    case 3: return line.text("[").wRegister(reg).text("++]");
    case 4: return line.text("[--").wRegister(reg).text("]");
    case 5: return line.text("[++").wRegister(reg).text("]");
    default: return line;
    }
}

LineText &addressedOrOffset(LineText &line, std::uint32_t mode, std::uint32_t reg,
                            std::uint32_t wb)
{
    // Modes 0 to 5 read the same with or without an offset register; wb matters only for 6 and 7.
    if (mode < 6)
        return addressed(line, mode, reg);
    return line.text("[").wRegister(reg).text(" + ").wRegister(wb).ch(']');
}

LineText &source(LineText &line, std::uint32_t word)
{
    return addressed(line, field(word, 6, 4), field(word, 3, 0));
}

LineText &offsetSource(LineText &line, std::uint32_t word, std::uint32_t wb)
{
    return addressedOrOffset(line, field(word, 6, 4), field(word, 3, 0), wb);
}

LineText &sourceOrLiteral(LineText &line, std::uint32_t word)
{
    // Must come before the register form: these are modes 6 and 7, for which source prints
    // nothing. Bit 4 then belongs to the literal, so low bits 1111111 give #1F.
    if (field(word, 6, 5) == 3)
        return literal(line, field(word, 4, 0));
    return source(line, word);
}

LineText &destination(LineText &line, std::uint32_t word)
{
    // The comma is written first, so modes 6 and 7 leave it with nothing after it.
    return addressed(line.ch(','), field(word, 13, 11), field(word, 10, 7));
}

LineText &wAt(LineText &line, std::uint32_t word, int low)
{
    return line.wRegister(field(word, low + 3, low));
}

LineText &fileRegister(LineText &line, std::uint32_t word)
{
    return line.hex(field(word, 12, 0), 4);
}

LineText &wregDestination(LineText &line, std::uint32_t word)
{
    return isSet(word, 13) ? line : line.text(",W0");
}

LineText &literal(LineText &line, std::uint32_t value)
{
    return line.ch('#').hexNoLeadingZeros(value);
}

LineText &signedLiteral(LineText &line, std::string_view prefix, std::int32_t value)
{
    line.text(prefix).ch('#');
    // The digits are hex after the sign too: -32 from SFTAC prints as #-20.
    if (value < 0)
        return line.ch('-').hexNoLeadingZeros(std::uint32_t(-value));
    return line.hexNoLeadingZeros(std::uint32_t(value));
}

LineText &accumulatorShift(LineText &line, std::uint32_t word)
{
    // Field values 8 to 15 are negative: 1111 becomes -1 and prints ",#-1".
    const std::int32_t shift = signExtend(field(word, 10, 7), 4);
    return shift == 0 ? line : signedLiteral(line, ",", shift);
}

LineText &accumulator(LineText &line, std::uint32_t word)
{
    return line.ch(isSet(word, 15) ? 'B' : 'A');
}

LineText &relativeTarget(LineText &line, std::uint32_t address, std::int32_t offset)
{
    // Unsigned arithmetic lets a negative offset wrap: address 0 with offset -2 gives FFFFFFFE,
    // which the mask cuts to 7FFFFE.
    const std::uint32_t target = 2 * (address + 1 + std::uint32_t(offset));
    return line.hex(target & kProgramCounterMask, 6);
}

} // namespace qvx::disasm::dspic
