// The PIC18 decoder ('H'). Bits 15-12 select the class. Two-word instructions (MOVFF, CALL,
// LFSR, GOTO) leave their first word in the caller's pending state and print nothing; the
// class-1111 word that follows completes them.
#include <array>
#include <string_view>

#include "common/disasm/disasm.h"
#include "common/disasm/decoders.h"

namespace qvx {

namespace {

using disasm::LineText;

constexpr std::size_t kMnemonicWidth = 6;
constexpr std::uint32_t kProgramCounterMask = 0x1FFFFF; // the 21-bit byte address space

// Byte-oriented file operations with a destination, by bits 15-10 from 000100.
constexpr std::array<std::string_view, 20> kFileDestOps = {
    "IORWF",  "ANDWF", "XORWF", "COMF",   "ADDWFC", "ADDWF",  "INCF",
    "DECFSZ", "RRCF",  "RLCF",  "SWAPF",  "INCFSZ", "RRNCF",  "RLNCF",
    "INFSNZ", "DCFSNZ", "MOVF", "SUBFWB", "SUBWFB", "SUBWF"};

// Class 0110 by bits 11-9.
constexpr std::array<std::string_view, 8> kFileOps = {
    "CPFSLT", "CPFSEQ", "CPFSGT", "TSTFSZ", "SETF", "CLRF", "NEGF", "MOVWF"};

// Class 0000 1ooo by bits 10-8.
constexpr std::array<std::string_view, 8> kLiteralOps = {
    "SUBLW", "IORLW", "XORLW", "ANDLW", "RETLW", "MULLW", "MOVLW", "ADDLW"};

// Classes 0111 to 1011.
constexpr std::array<std::string_view, 5> kBitOps = {"BTG", "BSF", "BCF", "BTFSS", "BTFSC"};

// Indexed by bits 10-8 of a class 1110 word whose bit 11 is clear. Bit 8 selects the negated
// condition.
constexpr std::array<std::string_view, 8> kConditionalBranches = {
    "BZ", "BNZ", "BC", "BNC", "BOV", "BNOV", "BN", "BNN"};

// Class 0000 0000 0000 1xxx.
constexpr std::array<std::string_view, 8> kTableOps = {
    "TBLRD*", "TBLRD*+", "TBLRD*-", "TBLRD+*", "TBLWT*", "TBLWT*+", "TBLWT*-", "TBLWT+*"};

// None also covers an empty pending state, since a first word of 0 matches no two-word pattern.
enum class FirstWord { Movff, Call, Lfsr, Goto, None };

// MOVFF is recognised by four bits because its other twelve hold the source address. The rest need
// the whole high byte; CALL has two values there because bit 8 is its ",1" flag.
FirstWord firstWordKind(std::uint16_t word)
{
    if ((word & 0xF000) == 0xC000)
        return FirstWord::Movff;
    switch (word & 0xFF00) {
    case 0xEC00:
    case 0xED00: return FirstWord::Call;
    case 0xEE00: return FirstWord::Lfsr;
    case 0xEF00: return FirstWord::Goto;
    default: return FirstWord::None;
    }
}

// Operands begin in column eight: padded to six, then one more blank.
LineText &mnemonic(LineText &line, std::string_view name)
{
    return line.text(name).padTo(kMnemonicWidth).ch(' ');
}

// f with the access bit (bit 8): a banked register, the access RAM's low part, or the SFR
// part of the access bank shown by its full address F80h-FFFh.
LineText &fileRegister(LineText &line, std::uint32_t word)
{
    const std::uint32_t f = word & 0xFF;
    if (word & 0x100)
        return line.ch('x').hex(f, 2);
    if (f >= 0x80)
        return line.hex(f + 0xF00, 3);
    return line.hex(f, 2);
}

// MOVFF carries a full 12-bit address and no access bit, so neither the "x" prefix nor the F00h
// offset applies here.
LineText &movffRegister(LineText &line, std::uint32_t address)
{
    return line.hex(address, address < 0x100 ? 2 : 3);
}

// (Address + 1 + n) x 2 from the word's address (low 16 bits) and a signed offset.
LineText &relativeTarget(LineText &line, std::uint32_t address, std::int32_t offset)
{
    // The sum is signed and 64 bits wide, so a target below zero wraps only at the mask: address 0
    // with offset -2 gives word -1, shown as 1FFFFE.
    const std::int64_t wordTarget = std::int64_t(address & 0xFFFF) + 1 + offset;
    return line.hex(std::uint32_t(wordTarget * 2) & kProgramCounterMask, 4);
}

// The value must have no bits set above the given width. For 11 bits, 0x7FF becomes 0x3FF after
// the exclusive or, and subtracting 0x400 leaves -1; 0x3FF comes back unchanged.
std::int32_t signExtend(std::uint32_t value, int bits)
{
    const std::uint32_t sign = 1u << (bits - 1);
    return std::int32_t((value ^ sign) - sign);
}

void decodeControl(std::uint32_t word, LineText &line)
{
    switch (word) {
    case 0x0000: line.text("NOP").padTo(kMnemonicWidth); return;
    case 0x0003: line.text("SLEEP").padTo(kMnemonicWidth); return;
    case 0x0004: line.text("CLRWDT"); return;
    case 0x0005: line.text("PUSH").padTo(kMnemonicWidth); return;
    case 0x0006: line.text("POP").padTo(kMnemonicWidth); return;
    case 0x0007: line.text("DAW").padTo(kMnemonicWidth); return;
    case 0x00E0: line.text("TRAP"); return;
    case 0x00E1: line.text("TRET"); return;
    case 0x00FF: line.text("RESET"); return;
    default: break;
    }
    if (word >= 0x0008 && word <= 0x000F) {
        line.text(kTableOps[word - 0x0008]);
        return;
    }
    // Bit 1 separates the two names and bit 0 is the operand: 0x0013 prints "RETURN 1".
    if (word >= 0x0010 && word <= 0x0013) {
        line.text(word <= 0x0011 ? "RETFIE " : "RETURN ").decimal(word & 1);
        return;
    }
    line.text("???");
}

// Tests run from bit 11 downwards, and each relies on the higher bits being clear. In DECF bit 9
// is the destination, so testing for MULWF first would take 0x0600 for a multiplication.
void decodeClass0(std::uint32_t word, LineText &line)
{
    if (word & 0x0800) {
        mnemonic(line, kLiteralOps[(word >> 8) & 0x7]).hex(word & 0xFF, 2);
        return;
    }
    if (word & 0x0400) {
        fileRegister(mnemonic(line, "DECF"), word).text((word & 0x200) ? ",F" : ",W");
        return;
    }
    if (word & 0x0200) {
        fileRegister(mnemonic(line, "MULWF"), word);
        return;
    }
    // Bits 7-4 must be zero as well; other words with only bit 8 set in the high byte go on to
    // decodeControl.
    if ((word & 0xFFF0) == 0x0100) {
        mnemonic(line, "MOVLB").hex(word & 0xF, 1);
        return;
    }
    decodeControl(word, line);
}

// A class-1111 word: completes the pending first word, if any.
void decodeSecondWord(std::uint32_t word, const Pic18PendingWord &pending, LineText &line)
{
    const std::uint32_t first = pending.firstWord;
    switch (firstWordKind(pending.firstWord)) {
    case FirstWord::Movff:
        mnemonic(line, "MOVFF");
        // The source comes from the first word and the destination from the second: C123 then F456
        // prints 123,456.
        movffRegister(line, first & 0xFFF).ch(',');
        movffRegister(line, word & 0xFFF);
        return;
    case FirstWord::Call:
    case FirstWord::Goto: {
        const bool call = firstWordKind(pending.firstWord) == FirstWord::Call;
        // The first word holds the low eight bits and the second the upper twelve of a word
        // address, doubled into bytes: EF12 then F003 gives 312h, shown as 0624.
        const std::uint32_t target = (((word & 0xFFF) << 8) | (first & 0xFF)) * 2;
        mnemonic(line, call ? "CALL" : "GOTO").hex(target, 4);
        // The call test is needed because bit 8 is also set in every GOTO first word.
        if (call && (first & 0x100))
            line.text(",1");
        return;
    }
    case FirstWord::Lfsr:
        // Bits 5-4 of the first word pick the register and its low four bits head the literal:
        // EE12 then F034 prints FSR1,234.
        line.text("LFSR  FSR").decimal((first >> 4) & 0x3).ch(',');
        line.hex(((first & 0xF) << 8) | (word & 0xFF), 3);
        return;
    case FirstWord::None: break;
    }
    // Reached when no first word is waiting.
    line.text(word == 0xFFFF ? "NOP(FFFF)" : "???");
}

} // namespace

// An empty line on return means that a first word was stored in pending. A class 1111 word uses
// and clears it; other complete instructions and data words leave it as it was. This function does
// not check that two words are neighbours: decodeInOrder does that by address before calling it.
void disasm::decodePic18(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                         Pic18PendingWord &pending, LineText &line)
{
    word &= 0xFFFF;
    if (flags == DecoderFlags::DataWord) {
        line.text("DATA ").hex(word & 0xFF, 2).ch(',').hex(word >> 8, 2);
        return;
    }
    switch (word >> 12) {
    case 0x0: decodeClass0(word, line); break;
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
        // Classes 1 to 5 give 4 to 23 here, so the index covers exactly the twenty entries: 0x2400
        // gives 9 - 4 = 5, ADDWF.
        mnemonic(line, kFileDestOps[(word >> 10) - 4]);
        fileRegister(line, word).text((word & 0x200) ? ",F" : ",W");
        break;
    case 0x6: fileRegister(mnemonic(line, kFileOps[(word >> 9) & 0x7]), word); break;
    case 0x7:
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
        // Bits 11-9 are the bit number: 0x8A90 prints BSF with F90.5.
        fileRegister(mnemonic(line, kBitOps[(word >> 12) - 7]), word)
            .ch('.')
            .decimal((word >> 9) & 0x7);
        break;
    case 0xC:
        // Returns with the line still empty, which decodeInOrder takes as the sign to remember
        // this address.
        pending = {std::uint16_t(word), flags};
        return;
    case 0xD:
        mnemonic(line, (word & 0x800) ? "RCALL" : "BRA");
        // An offset of -1 branches to the instruction itself: 0xD7FF at word address 100h shows
        // 0200.
        relativeTarget(line, address, signExtend(word & 0x7FF, 11));
        break;
    case 0xE:
        if ((word & 0x0800) == 0) {
            // Padded without the extra blank of mnemonic(), so these targets start one column
            // earlier. The longest name has four letters, which leaves at least two blanks.
            line.text(kConditionalBranches[(word >> 8) & 0x7]).padTo(kMnemonicWidth);
            relativeTarget(line, address, signExtend(word & 0xFF, 8));
        } else if (firstWordKind(std::uint16_t(word)) != FirstWord::None) {
            pending = {std::uint16_t(word), flags};
            return;
        } else {
            line.text("???");
        }
        break;
    default:
        decodeSecondWord(word, pending, line);
        // Cleared even when nothing was completed, so a second class 1111 word cannot reuse the
        // same first word.
        pending = {};
        break;
    }
}

// Returns an empty string for the first word of a two-word instruction; the caller must pass the
// same pending object with the next word.
std::string DisassemblePic18(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                             Pic18PendingWord &pending)
{
    LineText line;
    disasm::decodePic18(word, address, flags, pending, line);
    return line.str();
}

} // namespace qvx
