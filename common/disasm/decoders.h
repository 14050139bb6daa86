// The family decoders writing into a line buffer, for the public functions and the one-opcode
// operation, which copies the line straight into its caller's text.
#pragma once

#include <array>
#include <string_view>

#include "common/disasm/disasm.h"
#include "common/disasm/disasmtext.h"

namespace qvx::disasm {

// The byte-oriented file operations of the 12- and 14-bit sets, by their 4-bit operation field
// from 2 to 15 (index 0 is field 2), and the bit operations by their 2-bit field.
inline constexpr std::array<std::string_view, 14> kMidRangeFileOps = {
    "SUBWF", "DECF", "IORWF", "ANDWF", "XORWF", "ADDWF", "MOVF",
    "COMF",  "INCF", "DECFSZ", "RRF",  "RLF",   "SWAPF", "INCFSZ"};
inline constexpr std::array<std::string_view, 4> kMidRangeBitOps = {"BCF", "BSF", "BTFSC",
                                                                    "BTFSS"};

// Mnemonics that have operands are padded to this column.
inline constexpr std::size_t kMidRangeOperandColumn = 7;

// How the operands of a 12- or 14-bit word are written. The target disassembler's own form is
// the default; the disassembly listing has number formats, "f,b" and resolved branch targets.
class MidRangeOperands {
public:
    virtual ~MidRangeOperands() = default;
    virtual void fileRegister(LineText &line, std::uint32_t f) const { line.hex(f, 2); }
    virtual void literal(LineText &line, std::uint32_t k) const { line.hex(k, 2); }
    virtual void bit(LineText &line, std::uint32_t f, std::uint32_t b) const
    {
        fileRegister(line, f);
        line.ch('.').decimal(b);
    }
    // field is the branch's address field as the word holds it.
    virtual void branchTarget(LineText &line, std::uint32_t field) const { line.hex(field, 3); }
};

void decodeMidRange(std::uint32_t word, DecoderFlags flags, LineText &line);
void decodeMidRange(std::uint32_t word, DecoderFlags flags, LineText &line,
                    const MidRangeOperands &operands);
void decodePic18(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                 Pic18PendingWord &pending, LineText &line);
void decodeDsPic(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                 DsPicPendingWord &pending, LineText &line);

} // namespace qvx::disasm
