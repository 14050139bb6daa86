// The one-opcode operation: the ROM view and the COFF dump decode row by row through it, with
// one pending state per family for the whole process.
#include "common/disasm/decoders.h"

namespace qvx {

namespace {

// The PIC18 pending first word and the address it was read from. It belongs only to the word
// at the next address: a caller that scrolls, jumps or reaches the end of memory never gets a
// two-word instruction made of unrelated words.
struct Pic18OpcodeState {
    Pic18PendingWord pending;
    std::uint32_t address = 0;
};

// Internal linkage, and the library is built with hidden visibility, so the IDE and each
// loaded driver library keep a state of their own.
Pic18OpcodeState g_pic18State;

void pic18Opcode(std::uint32_t address, std::uint32_t word, disasm::LineText &line)
{
    Pic18OpcodeState &state = g_pic18State;
    if (state.pending.firstWord != 0 && address != state.address + 1)
        state.pending = {};
    disasm::decodePic18(word, address, DecoderFlags::None, state.pending, line);
    if (line.size() == 0)
        state.address = address;
}

} // namespace

void DisassembleOpcode(char family, std::uint32_t address, std::uint32_t word, std::string &text)
{
    disasm::LineText line;
    switch (family) {
    case 'M': disasm::decodeMidRange(word, DecoderFlags::None, line); break;
    case 'H': pic18Opcode(address, word, line); break;
    default: return;
    }
    text.assign(line.view());
}

std::string DisassembleOpcode(char family, std::uint32_t address, std::uint32_t word)
{
    std::string text;
    DisassembleOpcode(family, address, word, text);
    return text;
}

} // namespace qvx
