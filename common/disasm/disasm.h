// The target disassembler: one program-memory word of a PIC microcontroller becomes one line of
// assembler text. 'M' is the 14-bit mid-range set, 'H' the PIC18 set, 'D' the 24-bit dsPIC/PIC24
// set with its DSP operations. No user interface; the IDE and both driver libraries build it in.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// What the caller knows about a word besides its bits.
enum class DecoderFlags : std::uint8_t {
    None = 0,
    DataWord = 1, // not an instruction: printed in the data form
};

// The first word of a PIC18 two-word instruction (MOVFF, CALL, LFSR, GOTO), kept between calls
// until its second word arrives, with the flags in force when it was stored. 0 means none.
struct Pic18PendingWord {
    std::uint16_t firstWord = 0;
    DecoderFlags flags = DecoderFlags::None;
};

// The first word of a dsPIC/PIC24 two-word instruction (CALL, GOTO, DO): its low 20 bits, kept
// between calls until a second word produces text. 0 means none.
struct DsPicPendingWord {
    std::uint32_t firstWord = 0;
};

// The 14-bit decoder; only the low 16 bits of word are read, and the text never holds a
// line feed.
std::string DisassembleMidRange(std::uint32_t word, DecoderFlags flags);

// The PIC18 decoder. address is the word's index in program memory (its low 16 bits are used).
// An empty result means word was the first word of a two-word instruction, now kept in pending;
// the next word decoded with the same pending state completes it.
std::string DisassemblePic18(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                             Pic18PendingWord &pending);

// The dsPIC/PIC24 decoder. word holds 24 bits, address is the instruction's index in program
// memory (branch targets print as byte addresses, twice the index). An empty result means word
// was the first word of CALL, GOTO or DO, now kept in pending.
std::string DisassembleDsPic(std::uint32_t word, std::uint32_t address, DecoderFlags flags,
                             DsPicPendingWord &pending);

// The one-opcode operation of the ROM view and the COFF dump: 'M', 'H' or 'D' with the word's
// index and the word; 'D' prints the interrupt vector tables (indexes 2 to 127) as data. The
// pending state of each family lives for the process; a pending first word is used only by the
// call for the address that follows it, any other call drops it. Another family letter leaves
// text as it was.
void DisassembleOpcode(char family, std::uint32_t address, std::uint32_t word, std::string &text);

// The same, giving the text; empty for an unknown family letter.
std::string DisassembleOpcode(char family, std::uint32_t address, std::uint32_t word);

} // namespace qvx
