// The byte scrambler the compiler engine reads encrypted C sources with: a per-slot state (a
// permutation of the 256 byte values, a counter and a running sum), a three-pass key schedule
// and a byte transform with its inverse.
//
// This is obfuscation shared with the compiler engine, not protection. The key is a constant of
// the program, so whoever has the program can decode any encrypted file, and one known
// plaintext reveals the keystream, which is the same for every file. The slot, the key
// parameter and the key-byte rule below are our own choice; the engine's decoder must use the
// same three values.
#pragma once

#include <array>
#include <cstdint>

namespace qvx {

// The slot and key parameter the encrypted copy of a document is written with.
inline constexpr int kEncryptSlot = 0;
inline constexpr std::uint8_t kEncryptKeyParameter = 0xA7;

// The key byte of a schedule pass: an affine rule of the pass number and the key parameter,
// taken modulo 256.
constexpr std::uint8_t ScramblerKeyByte(int pass, std::uint8_t keyParameter)
{
    return static_cast<std::uint8_t>(0x3D * pass + 5 * keyParameter + 0x1B);
}

inline constexpr int kScramblerSlots = 4;

struct TScramblerSlot {
    std::uint32_t Counter = 0; // bytes since the key schedule; its low 8 bits are used
    std::uint32_t Sum = 0;     // running sum; its low 8 bits are used
    std::array<std::uint8_t, 256> Permutation{};
};
static_assert(sizeof(TScramblerSlot) == 264);

// The key schedule for one slot. A slot outside 0..kScramblerSlots-1 throws std::out_of_range.
void ScramblerInit(int slot, std::uint8_t keyParameter);
// The next scrambled byte of the encryption slot.
std::uint8_t ScrambleByte(std::uint8_t byte);
// The inverse transform on a slot (the engine's side; our tests decode with it).
std::uint8_t UnscrambleByte(int slot, std::uint8_t byte);
// The slot's state, for tests.
const TScramblerSlot &ScramblerSlot(int slot);

} // namespace qvx
