// The dsPIC/PIC24 decoder ('D'). Bits 23-20 select the class, and in most classes bits 19-16 the
// operation. CALL, GOTO and DO leave their first word in the caller's pending state and print
// nothing; the class-0000 word that follows completes them.
#include <array>
#include <string_view>

#include "common/disasm/decoders.h"
#include "common/disasm/disasm.h"
#include "common/disasm/dspic.h"

namespace qvx {

namespace {

using disasm::LineText;
using namespace disasm::dspic;

// How the operands of one operation are laid out.
enum class Form : std::uint8_t {
    Unknown,          // the class's "Unknown" text
    Special,          // decoded by the class's own code
    None,             // no operands
    Ws,               // Ws
    WsWd,             // Ws,Wd
    WsWnd,            // Ws,Wnd (bits 10-7)
    Wd,               // Wd alone
    File,             // f (bits 12-0)
    FileWreg,         // f, then ",W0" when D is 0
    ClearFile,        // f, or "W0" alone when D is 0
    LiteralWn,        // #lit10 (bits 13-4),Wn (bits 3-0)
    WbSource,         // Wb (bits 14-11),Ws or #lit5
    WbWn,             // Wb (bits 14-11),Wn (bits 3-0)
    WsBit,            // Ws,#bit4 (bits 15-12)
    WsWb,             // Ws,Wb (bits 14-11)
    FileBit,          // f (bits 12-0),#bit3 (bits 15-13)
    Multiply,         // Wb (bits 14-11),Ws or #lit5,Wnd (bits 10-7)
    DivideFractional, // Wm (bits 14-11),Wn (bits 3-0)
    ShiftWb,          // Wb (bits 14-11),#lit4 or Wns (bits 3-0),Wnd (bits 10-7)
    Literal14,        // #lit14 (bits 13-0)
    StackFile,        // f (bits 15-1) as a byte address
};

// One operation of a class whose bits 19-16 select it. Where the word's selectBit picks between
// two mnemonics, set names the second; byteBit marks the byte form. 0 means none for both: bit 0
// never plays either part.
struct Operation {
    std::string_view clear;
    std::string_view set;
    std::uint8_t selectBit;
    std::uint8_t byteBit;
    Form form;
};

using OperationTable = std::array<Operation, 16>;

constexpr Operation kSpecial = {"", "", 0, 0, Form::Special};
constexpr Operation kUnknown = {"", "", 0, 0, Form::Unknown};

// Class 1010: bit operations on W registers (0000-0111, 1101) and on file registers.
constexpr OperationTable kBitOperations = {{
    {"BSET", "", 0, 10, Form::WsBit},
    {"BCLR", "", 0, 10, Form::WsBit},
    {"BTG", "", 0, 10, Form::WsBit},
    {"BTST.C", "BTST.Z", 11, 10, Form::WsBit},
    {"BTSTS.C", "BTSTS.Z", 11, 10, Form::WsBit},
    {"BTST.C", "BTST.Z", 15, 10, Form::WsWb},
    {"BTSS", "", 0, 10, Form::WsBit},
    {"BTSC", "", 0, 10, Form::WsBit},
    {"BSET.B", "", 0, 0, Form::FileBit},
    {"BCLR.B", "", 0, 0, Form::FileBit},
    {"BTG.B", "", 0, 0, Form::FileBit},
    {"BTST.B", "", 0, 0, Form::FileBit},
    {"BTSTS.B  0x", "", 0, 0, Form::FileBit},
    {"BSW.C", "BSW.Z", 15, 10, Form::WsWb},
    {"BTSS.B", "", 0, 0, Form::FileBit},
    {"BTSC.B", "", 0, 0, Form::FileBit},
}};

// Class 1011: literal and file forms, multiplies, table reads and writes.
constexpr OperationTable kLiteralAndFileOperations = {{
    {"ADD", "ADDC", 15, 14, Form::LiteralWn},
    {"SUB", "SUBB", 15, 14, Form::LiteralWn},
    {"AND", "XOR", 15, 14, Form::LiteralWn},
    kSpecial, // IOR #lit10,Wn or MOV.B #lit8,Wn
    {"ADD", "ADDC", 15, 14, Form::FileWreg},
    {"SUB", "SUBB", 15, 14, Form::FileWreg},
    {"AND", "XOR", 15, 14, Form::FileWreg},
    kSpecial, // IOR f or MOV W0,f
    {"MUL.UU", "MUL.US", 15, 0, Form::Multiply},
    {"MUL.SU", "MUL.SS", 15, 0, Form::Multiply},
    {"TBLRDL", "TBLRDH", 15, 14, Form::WsWd},
    {"TBLWTL", "TBLWTH", 15, 14, Form::WsWd},
    {"MUL", "", 0, 14, Form::File},
    {"SUBR", "SUBBR", 15, 14, Form::FileWreg},
    {"MOV.D", "", 0, 0, Form::WsWd},
    {"MOV", "", 0, 14, Form::FileWreg},
}};

// Class 1101: shifts, rotates, divides.
constexpr OperationTable kShiftOperations = {{
    {"SL", "", 0, 14, Form::WsWd},
    {"LSR", "ASR", 15, 14, Form::WsWd},
    {"RLNC", "RLC", 15, 14, Form::WsWd},
    {"RRNC", "RRC", 15, 14, Form::WsWd},
    {"SL", "", 0, 14, Form::FileWreg},
    {"LSR", "ASR", 15, 14, Form::FileWreg},
    {"RLNC", "RLC", 15, 14, Form::FileWreg},
    {"RRNC", "RRC", 15, 14, Form::FileWreg},
    kSpecial, // DIV.S, DIV.U and their double forms
    {"DIVF", "", 0, 0, Form::DivideFractional},
    kUnknown,
    kUnknown,
    kUnknown,
    {"SL", "", 0, 0, Form::ShiftWb},
    {"LSR", "ASR", 15, 0, Form::ShiftWb},
    {"FBCL", "", 0, 0, Form::WsWnd},
}};

// Class 1110: compares, increments, decrements, negation, clear and set.
constexpr OperationTable kCompareOperations = {{
    {"CP0", "", 0, 10, Form::Ws},
    {"CP", "CPB", 15, 10, Form::WbSource},
    {"CP0", "", 0, 14, Form::File},
    {"CP", "CPB", 15, 14, Form::File},
    kUnknown,
    kUnknown,
    {"CPSGT", "CPSLT", 15, 10, Form::WbWn},
    {"CPSNE", "CPSEQ", 15, 10, Form::WbWn},
    {"INC", "INC2", 15, 14, Form::WsWd},
    {"DEC", "DEC2", 15, 14, Form::WsWd},
    {"NEG", "COM", 15, 14, Form::WsWd},
    {"CLR", "SETM", 15, 14, Form::Wd},
    {"INC", "INC2", 15, 14, Form::FileWreg},
    {"DEC", "DEC2", 15, 14, Form::FileWreg},
    {"NEG", "COM", 15, 14, Form::FileWreg},
    {"CLR", "SETM", 15, 14, Form::ClearFile},
}};

// Class 1111: the square group (00xx), stack, frame, extension, control.
constexpr OperationTable kControlOperations = {{
    kSpecial,
    kSpecial,
    kSpecial,
    kSpecial,
    kUnknown,
    kUnknown,
    kUnknown,
    kUnknown,
    {"PUSH", "", 0, 0, Form::StackFile},
    {"POP", "", 0, 0, Form::StackFile},
    kSpecial, // LNK or ULNK
    {"SE", "ZE", 15, 0, Form::WsWnd},
    {"DISI", "", 0, 0, Form::Literal14},
    kSpecial, // SWAP, DAW.B, EXCH
    kSpecial, // RESET, PWRSAV, CLRWDT, POP.S, PUSH.S
    {"NOPR", "", 0, 0, Form::None},
}};

// Conditional BRA by bits 19-16; 0111 is the unconditional one.
constexpr std::array<std::string_view, 15> kConditions = {
    "OV,", "C,", "Z,", "N,", "LE,", "LT,", "LEU,", "", "NOV,", "NC,", "NZ,", "NN,", "GT,",
    "GE,", "GTU,"};

// Class 0000: the accumulator branches by bits 17-16 of sub-codes 1100 to 1111.
constexpr std::array<std::string_view, 4> kAccumulatorConditions = {"OA,", "OB,", "SA,", "SB,"};

// First words by their sub-code.
constexpr std::uint32_t kCallFirstWord = 0x2;
constexpr std::uint32_t kGotoFirstWord = 0x4;
constexpr std::uint32_t kDoFirstWord = 0x8;
constexpr std::uint32_t kFirstWordBits = 0xFFFFF;

// The signed 16-bit offset of BRA, RCALL and DO's second word.
std::int32_t branchOffset(std::uint32_t word)
{
    return signExtend(field(word, 15, 0), 16);
}

LineText &unknown(LineText &line, std::string_view classBits, bool fullStop)
{
    line.text("Unknown: ").text(classBits).text(" ???? xxxx xxxx xxxx xxxx");
    return fullStop ? line.ch('.') : line;
}

LineText &operands(LineText &line, std::uint32_t word, Form form)
{
    switch (form) {
    case Form::Ws: return source(line, word);
    case Form::WsWd: return destination(source(line, word), word);
    case Form::WsWnd: return wAt(source(line, word).ch(','), word, 7);
    case Form::Wd: return addressed(line, field(word, 13, 11), field(word, 10, 7));
    case Form::File: return fileRegister(line, word);
    case Form::FileWreg: return wregDestination(fileRegister(line, word), word);
    case Form::ClearFile: return isSet(word, 13) ? fileRegister(line, word) : line.text("W0");
    case Form::LiteralWn: return wAt(literal(line, field(word, 13, 4)).ch(','), word, 0);
    case Form::WbSource: return sourceOrLiteral(wAt(line, word, 11).ch(','), word);
    case Form::WbWn: return wAt(wAt(line, word, 11).ch(','), word, 0);
    case Form::WsBit: return source(line, word).text(",#").hex(field(word, 15, 12), 1);
    case Form::WsWb: return wAt(source(line, word).ch(','), word, 11);
    case Form::FileBit: return fileRegister(line, word).text(",#").hex(field(word, 15, 13), 1);
    case Form::Multiply:
        return wAt(sourceOrLiteral(wAt(line, word, 11).ch(','), word).ch(','), word, 7);
    case Form::DivideFractional: return wAt(wAt(line, word, 11).ch(','), word, 0);
    case Form::ShiftWb:
        wAt(line, word, 11).ch(',');
        if (isSet(word, 6))
            literal(line, field(word, 3, 0));
        else
            wAt(line, word, 0);
        return wAt(line.ch(','), word, 7);
    case Form::Literal14: return literal(line, field(word, 13, 0));
    case Form::StackFile: return line.hex(word & 0xFFFE, 4);
    case Form::None:
    case Form::Unknown:
    case Form::Special: break;
    }
    return line;
}

// Decodes an operation of a table; false when the class's own code must do it.
bool tableOperation(const OperationTable &table, std::uint32_t word, std::string_view classBits,
                    LineText &line)
{
    const Operation &op = table[field(word, 19, 16)];
    if (op.form == Form::Special)
        return false;
    if (op.form == Form::Unknown) {
        unknown(line, classBits, true);
        return true;
    }
    const bool second = op.selectBit != 0 && isSet(word, op.selectBit);
    const bool byteForm = op.byteBit != 0 && isSet(word, op.byteBit);
    operands(mnemonic(line, second ? op.set : op.clear, byteForm), word, op.form);
    return true;
}

// SUBR/SUBBR, ADD/ADDC, SUB/SUBB, AND/XOR, IOR by bit 19: Wb,Ws,Wd or Wb,#lit5,Wd.
void threeOperand(std::uint32_t word, std::string_view clear, std::string_view set,
                  LineText &line)
{
    mnemonic(line, isSet(word, 19) ? set : clear, isSet(word, 14));
    destination(sourceOrLiteral(wAt(line, word, 15).ch(','), word), word);
}

// The class-0000 word that completes a pending CALL, GOTO or DO; a NOP without one.
void secondWord(std::uint32_t word, std::uint32_t address, DsPicPendingWord &pending,
                LineText &line)
{
    const std::uint32_t first = pending.firstWord;
    pending = {};
    switch (field(first, 19, 16)) {
    case kCallFirstWord:
    case kGotoFirstWord: {
        const std::uint32_t target = (first & 0xFFFE) | (field(word, 6, 0) << 16);
        mnemonic(line, field(first, 19, 16) == kCallFirstWord ? "CALL" : "GOTO").hex(target, 6);
        return;
    }
    case kDoFirstWord:
        mnemonic(line, "DO");
        if (isSet(first, 15))
            wAt(line, first, 0);
        else
            literal(line, field(first, 13, 0));
        relativeTarget(line.ch(','), address, branchOffset(word));
        return;
    default: mnemonic(line, "NOP").hex(field(word, 15, 0), 4); return;
    }
}

void decodeBranchAndControl(std::uint32_t word, std::uint32_t address, DsPicPendingWord &pending,
                            LineText &line)
{
    const std::uint32_t subCode = field(word, 19, 16);
    switch (subCode) {
    case 0x0: secondWord(word, address, pending, line); return;
    case 0x1: {
        constexpr std::array<std::string_view, 8> kComputed = {"CALL", "", "RCALL", "", "GOTO",
                                                               "",     "BRA", ""};
        const std::uint32_t op = field(word, 15, 12);
        if (op < kComputed.size() && !kComputed[op].empty()) {
            wAt(mnemonic(line, kComputed[op]), word, 0);
            return;
        }
        break;
    }
    case kCallFirstWord:
    case kGotoFirstWord:
    case kDoFirstWord: pending.firstWord = word & kFirstWordBits; return;
    case 0x5:
        literal(mnemonic(line, "RETLW", isSet(word, 14)), field(word, 13, 4));
        line.text(", W").decimal(field(word, 3, 0));
        return;
    case 0x6:
        if (field(word, 15, 12) == 0 || field(word, 15, 12) == 4) {
            mnemonic(line, field(word, 15, 12) == 0 ? "RETURN" : "RETFIE");
            return;
        }
        break;
    case 0x7: relativeTarget(mnemonic(line, "RCALL"), address, branchOffset(word)); return;
    case 0x9:
        mnemonic(line, "REPEAT");
        if (isSet(word, 15))
            wAt(line, word, 0);
        else
            literal(line, field(word, 13, 0));
        return;
    case 0xC:
    case 0xD:
    case 0xE:
    case 0xF:
        mnemonic(line, "BRA").text(kAccumulatorConditions[subCode - 0xC]);
        relativeTarget(line, address, branchOffset(word));
        return;
    default: break;
    }
    unknown(line, "0000", false);
}

void decodeConditionalBranch(std::uint32_t word, std::uint32_t address, LineText &line)
{
    const std::uint32_t condition = field(word, 19, 16);
    if (condition >= kConditions.size()) {
        unknown(line, "0011", false);
        return;
    }
    mnemonic(line, "BRA").text(kConditions[condition]);
    relativeTarget(line, address, branchOffset(word));
}

// MOV with a signed 10-bit offset (bits 18-15, 13-11, 6-4), which counts words in the word form.
void decodeOffsetMove(std::uint32_t word, LineText &line)
{
    const bool byteForm = isSet(word, 14);
    const std::uint32_t bits =
        (field(word, 18, 15) << 6) | (field(word, 13, 11) << 3) | field(word, 6, 4);
    const std::int32_t offset = signExtend(bits, 10) * (byteForm ? 1 : 2);
    auto offsetText = [&](LineText &text) -> LineText & {
        text.text(offset < 0 ? " + -" : " + ");
        return text.hex(std::uint32_t(offset < 0 ? -offset : offset), 3);
    };
    mnemonic(line, "MOV", byteForm);
    if (!isSet(word, 19)) {
        offsetText(wAt(line.ch('['), word, 0)).text("],");
        wAt(line, word, 7);
    } else {
        wAt(line, word, 0).text(",[");
        offsetText(wAt(line, word, 7)).ch(']');
    }
}

// MOV Ws,Wd; bits 18-15 hold the offset register of the [Wn + Wb] modes on either side.
void moveRegisters(std::uint32_t word, LineText &line)
{
    const std::uint32_t wb = field(word, 18, 15);
    offsetSource(mnemonic(line, "MOV", isSet(word, 14)), word, wb).ch(',');
    addressedOrOffset(line, field(word, 13, 11), field(word, 10, 7), wb);
}

void decodeFileMove(std::uint32_t word, LineText &line)
{
    const std::uint32_t byteAddress = field(word, 18, 4) * 2;
    mnemonic(line, "MOV");
    if (!isSet(word, 19))
        wAt(line.hex(byteAddress, 4).ch(','), word, 0);
    else
        wAt(line, word, 0).ch(',').hex(byteAddress, 4);
}

void decodeLiteralAndFile(std::uint32_t word, LineText &line)
{
    if (tableOperation(kLiteralAndFileOperations, word, "1011", line))
        return;
    const bool byteForm = isSet(word, 14);
    if (field(word, 19, 16) == 0x3) {
        if (isSet(word, 15))
            literal(mnemonic(line, "MOV.B"), field(word, 11, 4));
        else
            literal(mnemonic(line, "IOR", byteForm), field(word, 13, 4));
        wAt(line.ch(','), word, 0);
        return;
    }
    if (isSet(word, 15))
        fileRegister(mnemonic(line, "MOV", byteForm).text("W0,"), word);
    else
        wregDestination(fileRegister(mnemonic(line, "IOR", byteForm), word), word);
}

void decodeShift(std::uint32_t word, LineText &line)
{
    if (tableOperation(kShiftOperations, word, "1101", line))
        return;
    // DIV.S, DIV.U; DIV.SD, DIV.UD for the double-word dividend.
    line.text(isSet(word, 15) ? "DIV.U" : "DIV.S");
    if (isSet(word, 6))
        line.ch('D');
    wAt(wAt(line.padTo(kMnemonicWidth), word, 7).ch(','), word, 0);
}

void decodeProcessorControl(std::uint32_t word, LineText &line)
{
    switch (field(word, 15, 12)) {
    case 0x0: mnemonic(line, "RESET"); return;
    case 0x4: mnemonic(line, "PWRSAV").ch('#').decimal(word & 1); return;
    case 0x6: mnemonic(line, "CLRWDT"); return;
    case 0x8: mnemonic(line, "POP.S"); return;
    case 0xA: mnemonic(line, "PUSH.S"); return;
    default: line.text("Unknown: 1111 1110 ???? xxxx xxxx xxxx."); return;
    }
}

void decodeControl(std::uint32_t word, LineText &line)
{
    if (tableOperation(kControlOperations, word, "1111", line))
        return;
    switch (field(word, 19, 16)) {
    case 0xA:
        if (isSet(word, 15))
            mnemonic(line, "ULNK");
        else
            literal(mnemonic(line, "LNK"), field(word, 13, 0));
        return;
    case 0xD:
        if (isSet(word, 15))
            wAt(mnemonic(line, "SWAP", isSet(word, 14)), word, 0);
        else if (isSet(word, 14))
            wAt(mnemonic(line, "DAW.B"), word, 0);
        else // EXCH Wns,Wnd: Wns in bits 3-0 and Wnd in bits 10-7, as in SE and ZE
            wAt(wAt(mnemonic(line, "EXCH"), word, 0).ch(','), word, 7);
        return;
    case 0xE: decodeProcessorControl(word, line); return;
    default: decodeSquareGroup(word, line); return;
    }
}

void decodeData(std::uint32_t word, LineText &line)
{
    mnemonic(line, "DATA").hex(field(word, 7, 0), 2).ch(',');
    line.hex(field(word, 15, 8), 2).ch(',').hex(field(word, 23, 16), 2);
}

} // namespace

void disasm::decodeDsPic(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                         DsPicPendingWord &pending, LineText &line)
{
    word &= 0xFFFFFF;
    if (flags == DecoderFlags::DataWord) {
        decodeData(word, line);
        return;
    }
    switch (field(word, 23, 20)) {
    case 0x0: decodeBranchAndControl(word, address, pending, line); break;
    case 0x1: threeOperand(word, "SUBR", "SUBBR", line); break;
    case 0x2:
        literal(mnemonic(line, "MOV"), field(word, 19, 4)).ch(',');
        wAt(line, word, 0);
        break;
    case 0x3: decodeConditionalBranch(word, address, line); break;
    case 0x4: threeOperand(word, "ADD", "ADDC", line); break;
    case 0x5: threeOperand(word, "SUB", "SUBB", line); break;
    case 0x6: threeOperand(word, "AND", "XOR", line); break;
    case 0x7:
        if (isSet(word, 19))
            moveRegisters(word, line);
        else
            threeOperand(word, "IOR", "", line);
        break;
    case 0x8: decodeFileMove(word, line); break;
    case 0x9: decodeOffsetMove(word, line); break;
    case 0xA: tableOperation(kBitOperations, word, "1010", line); break;
    case 0xB: decodeLiteralAndFile(word, line); break;
    case 0xC: decodeAccumulatorClass(word, line); break;
    case 0xD: decodeShift(word, line); break;
    case 0xE: tableOperation(kCompareOperations, word, "1110", line); break;
    default: decodeControl(word, line); break;
    }
}

std::string DisassembleDsPic(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                             DsPicPendingWord &pending)
{
    LineText line;
    disasm::decodeDsPic(word, address, flags, pending, line);
    return line.str();
}

} // namespace qvx
