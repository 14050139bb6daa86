// The 14-bit mid-range decoder ('M'). Bits 13-12 select the class; the rest follows the
// instruction set's fixed fields.
#include "common/disasm/disasm.h"
#include "common/disasm/decoders.h"

namespace qvx {

namespace {

using disasm::LineText;

// Returns the padded line itself, so the operand can be chained onto the call.
LineText &mnemonic(LineText &line, std::string_view name)
{
    return line.text(name).padTo(disasm::kMidRangeOperandColumn);
}

// Class 00: the control forms and the byte-oriented file operations.
void decodeFileClass(std::uint32_t word, LineText &line, const disasm::MidRangeOperands &operands)
{
    // Gives back the line, so a destination suffix can follow the operand. Bit 7 is masked off
    // because it selects the destination or the form, not the register.
    const auto fileRegister = [&](LineText &into) -> LineText & {
        operands.fileRegister(into, word & 0x7F);
        return into;
    };
    const std::uint32_t op = (word >> 8) & 0xF;
    const bool bit7 = (word & 0x80) != 0;
    // The table starts at operation 2: word 0x0782 has op 7, so it takes entry 5 with register 02
    // and ",F".
    if (op >= 2) {
        fileRegister(mnemonic(line, disasm::kMidRangeFileOps[op - 2])).text(bit7 ? ",F" : ",W");
        return;
    }
    if (op == 1) {
        if (bit7)
            fileRegister(mnemonic(line, "CLRF"));
        else
            line.text("CLRW");
        return;
    }
    if (bit7) {
        fileRegister(mnemonic(line, "MOVWF"));
        return;
    }
    // Here bits 11-7 are all zero, so the low seven bits alone identify the instruction.
    switch (word & 0x7F) {
    case 0x00: line.text("NOP"); return;
    case 0x08: line.text("RETURN"); return;
    case 0x09: line.text("RETFIE"); return;
    case 0x62: line.text("OPTION"); return;
    case 0x63: line.text("SLEEP"); return;
    case 0x64: line.text("CLRWDT"); return;
    case 0x65:
    case 0x66:
    // The low three bits are the operand: 0x65 prints 5.
    case 0x67: mnemonic(line, "TRIS").hex(word & 0x7, 1); return;
    default: line.text("???"); return;
    }
}

// Class 11: literal operations; bits 11-8 choose, with don't-care bits in MOVLW, RETLW, SUBLW
// and ADDLW.
void decodeLiteralClass(std::uint32_t word, LineText &line,
                        const disasm::MidRangeOperands &operands)
{
    const std::uint32_t op = (word >> 8) & 0xF;
    std::string_view name;
    if (op <= 0x3)
        name = "MOVLW";
    else if (op <= 0x7)
        name = "RETLW";
    else if (op == 0x8)
        name = "IORLW";
    else if (op == 0x9)
        name = "ANDLW";
    else if (op == 0xA)
        name = "XORLW";
    else if (op == 0xB)
        name = {};
    else if (op <= 0xD)
        name = "SUBLW";
    else
        name = "ADDLW";
    // Only op 0xB leaves the name empty.
    if (name.empty()) {
        line.text("???");
        return;
    }
    operands.literal(mnemonic(line, name), word & 0xFF);
}

} // namespace

void disasm::decodeMidRange(std::uint32_t word, DecoderFlags flags, LineText &line)
{
    static const MidRangeOperands ownForm;
    decodeMidRange(word, flags, line, ownForm);
}

void disasm::decodeMidRange(std::uint32_t word, DecoderFlags flags, LineText &line,
                            const MidRangeOperands &operands)
{
    // Clears anything above 16 bits, so the high byte of a data word fits its two digits.
    word &= 0xFFFF;
    if (flags == DecoderFlags::DataWord) {
        // Low byte first: 0x3F01 prints "DATA 01,3F".
        line.text("DATA ").hex(word & 0xFF, 2).ch(',').hex(word >> 8, 2);
        return;
    }
    // Bits 15 and 14 are ignored outside data words.
    switch ((word >> 12) & 0x3) {
    case 0: decodeFileClass(word, line, operands); break;
    case 1:
        // Word 0x1683 gives table entry 1, register 03 and bit 5.
        operands.bit(mnemonic(line, kMidRangeBitOps[(word >> 10) & 0x3]), word & 0x7F,
                     (word >> 7) & 0x7);
        break;
    case 2:
        // Bit 11 picks the name and the other eleven bits are the target: 0x2805 is GOTO with
        // target 5.
        operands.branchTarget(mnemonic(line, (word & 0x800) ? "GOTO" : "CALL"), word & 0x7FF);
        break;
    default: decodeLiteralClass(word, line, operands); break;
    }
}

std::string DisassembleMidRange(std::uint32_t word, DecoderFlags flags)
{
    LineText line;
    disasm::decodeMidRange(word, flags, line);
    return line.str();
}

} // namespace qvx
