// The one-opcode operation: the ROM view and the COFF dump decode row by row through it, with
// one pending state per family for the whole process.
#include "common/disasm/decoders.h"

namespace qvx {

namespace {

// A family's pending first word and the address it was read from. It belongs only to the word
// at the next address: a caller that scrolls, jumps or reaches the end of memory never gets a
// two-word instruction made of unrelated words.
template <class Pending>
struct OpcodeState {
    Pending pending;
    std::uint32_t address = 0;
};

// Internal linkage, and the library is built with hidden visibility, so the IDE and each
// loaded driver library keep a state of their own.
OpcodeState<Pic18PendingWord> g_pic18State;
OpcodeState<DsPicPendingWord> g_dsPicState;

template <class Pending, class Decode>
void decodeInOrder(OpcodeState<Pending> &state, std::uint32_t address, disasm::LineText &line,
                   Decode decode)
{
    if (state.pending.firstWord != 0 && address != state.address + 1)
        state.pending = {};
    decode(state.pending);
    if (line.size() == 0)
        state.address = address;
}

// The interrupt vector tables, byte addresses 4 to 0xFE, hold addresses, not instructions.
DecoderFlags dsPicFlags(std::uint32_t address)
{
    return address >= 2 && address <= 127 ? DecoderFlags::DataWord : DecoderFlags::None;
}

} // namespace

void DisassembleOpcode(char family, std::uint32_t address, std::uint32_t word, std::string &text)
{
    disasm::LineText line;
    switch (family) {
    case 'M': disasm::decodeMidRange(word, DecoderFlags::None, line); break;
    case 'H':
        decodeInOrder(g_pic18State, address, line, [&](Pic18PendingWord &pending) {
            disasm::decodePic18(word, address, DecoderFlags::None, pending, line);
        });
        break;
    case 'D':
        decodeInOrder(g_dsPicState, address, line, [&](DsPicPendingWord &pending) {
            disasm::decodeDsPic(word, address, dsPicFlags(address), pending, line);
        });
        break;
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
