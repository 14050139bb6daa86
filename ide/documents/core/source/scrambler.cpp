/*
 * Scrambles and unscrambles byte streams one byte at a time, using slot states that last as long
 * as the process. ScramblerInit has to rebuild a slot before a stream starts. After that both
 * directions step the slot through advance, so a byte decodes only at the same place in the stream
 * where it was encoded.
 */
#include "ide/documents/core/source/scrambler.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace qvx {

namespace {

// The process-wide slot table. Only the GUI thread encrypts.
std::array<TScramblerSlot, kScramblerSlots> &slots()
{
    static std::array<TScramblerSlot, kScramblerSlots> table;
    return table;
}

TScramblerSlot &slotAt(int slot)
{
    if (slot < 0 || slot >= kScramblerSlots)
        throw std::out_of_range("scrambler slot " + std::to_string(slot) + " does not exist");
    return slots()[static_cast<std::size_t>(slot)];
}

// Advances the slot by one byte; answers the counter's low byte.
std::uint8_t advance(TScramblerSlot &state)
{
    ++state.Counter;
    const auto i = static_cast<std::uint8_t>(state.Counter);
    auto &p = state.Permutation;
    const std::uint8_t x = p[i];
    const std::uint8_t y = p[x];
    // xy can reach 510, so xy >> 8 is its carry: x = 200 and y = 100 give j = 44, but index 45 for
    // the sum.
    const unsigned xy = unsigned(x) + unsigned(y);
    const auto j = static_cast<std::uint8_t>(xy);
    p[i] = p[j];
    p[j] = x;
    state.Sum += p[static_cast<std::uint8_t>(xy + (xy >> 8))];
    return i;
}

} // namespace

void ScramblerInit(int slot, std::uint8_t keyParameter)
{
    TScramblerSlot &state = slotAt(slot);
    auto &p = state.Permutation;
    for (unsigned i = 0; i < 256; ++i)
        p[i] = static_cast<std::uint8_t>(i);
    // The sum runs on through the passes and into the stream. With keyParameter 0, pass 0 adds 27,
    // so entry 0 swaps with entry 27, then entry 1 with entry 55.
    state.Sum = 0;
    for (int pass = 0; pass < 3; ++pass) {
        const std::uint8_t key = ScramblerKeyByte(pass, keyParameter);
        for (unsigned i = 0; i < 256; ++i) {
            state.Sum += unsigned(p[i]) + key;
            std::swap(p[i], p[static_cast<std::uint8_t>(state.Sum)]);
        }
    }
    state.Counter = 0;
}

std::uint8_t ScrambleByte(std::uint8_t byte)
{
    TScramblerSlot &state = slotAt(kEncryptSlot);
    const std::uint8_t i = advance(state);
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte + i) ^
                                     static_cast<std::uint8_t>(state.Sum));
}

std::uint8_t UnscrambleByte(int slot, std::uint8_t byte)
{
    TScramblerSlot &state = slotAt(slot);
    const std::uint8_t i = advance(state);
    // Undoes ScrambleByte's steps in reverse: with i = 1 and sum byte 15, 65 became 77; 77 ^ 15 is
    // 66, less 1 is 65.
    return static_cast<std::uint8_t>((byte ^ static_cast<std::uint8_t>(state.Sum)) - i);
}

const TScramblerSlot &ScramblerSlot(int slot)
{
    return slotAt(slot);
}

} // namespace qvx
