/*
 * Decides where a simulated PIC18 program halts, working from the break registers that lie in
 * target RAM. Each arrival at a program counter first carries out the scripted RAM accesses and
 * only then reads the registers and decodes the three slots, so a script that writes to the
 * registers changes the decision at that same arrival. The RAM belongs to the caller and is
 * reached through the two functions passed in. The hit counts carry over from arrival to arrival,
 * so a run has to begin by clearing them.
 */
#include "testing/unit/simbytetarget.h"

#include <algorithm>

namespace qvx::sim {

namespace {

constexpr std::uint32_t kRegistersStart = 0xFAD;
constexpr std::size_t kRegistersBytes = 13;

// Offsets from 0xFAD of each slot's pass count, then of its value byte (a program break's
// address starts there, a RAM break's access word follows it).
constexpr std::size_t kPassCountOffset[] = {0xFB6 - kRegistersStart, 0xFB1 - kRegistersStart,
                                            0xFAD - kRegistersStart};
constexpr std::size_t kValueOffset[] = {0xFB7 - kRegistersStart, 0xFB2 - kRegistersStart,
                                        0xFAE - kRegistersStart};
constexpr std::uint32_t kUpperSlotsProgram = 0x100000;
constexpr std::uint16_t kUpperSlotsAccess = 0x1000;
constexpr std::uint16_t kRamBreakBit = 0x8000;
constexpr std::uint16_t kWriteBit = 0x4000;
constexpr std::uint16_t kValueBit = 0x2000;
// Algorithm codes below this one program the PIC12/16 family.
constexpr std::uint8_t kFirstPic18Algorithm = 0x20;
constexpr std::uint8_t kJSeriesAlgorithm = 0x34;

std::uint8_t at(std::string_view bytes, std::size_t index)
{
    return index < bytes.size() ? static_cast<std::uint8_t>(bytes[index]) : 0;
}

} // namespace

void SimByteTarget::configure(const ByteTargetShape &shape)
{
    m_active = true;
    m_shape = shape;
    m_accesses.clear();
    m_hits.fill(0);
    m_lostRowWrites = 0;
}

BreakSlot SimByteTarget::DecodeSlot(std::string_view registers, int slot)
{
    // A slot number outside 1-3 is decoded as slot 1.
    const int index = slot >= 1 && slot <= 3 ? slot - 1 : 0;
    const bool upper = index != 0;
    const std::size_t value = kValueOffset[index];
    BreakSlot decoded;
    decoded.passCount = at(registers, kPassCountOffset[index]);
    const std::uint32_t address =
        at(registers, value) | at(registers, value + 1) << 8 | at(registers, value + 2) << 16;
    // The word is the upper two of the three bytes. Slot 1 holding 5A 20 E1 gives address 0xE1205A
    // and word 0xE120: a RAM break on a write of 0x5A to 0x120.
    const auto word = static_cast<std::uint16_t>(address >> 8);
    if (word & kRamBreakBit) {
        const auto access = static_cast<std::uint16_t>(upper ? word - kUpperSlotsAccess : word);
        decoded.kind = BreakSlot::Ram;
        decoded.write = access & kWriteBit;
        decoded.withValue = access & kValueBit;
        decoded.value = at(registers, value);
        decoded.ramAddress = access & 0xFFF;
        return decoded;
    }
    // Own choice: all three address bytes 0 is a cleared slot, so slot 1 cannot break at 0.
    if (address == 0)
        return decoded;
    decoded.kind = BreakSlot::Program;
    // Slot 2 holding 00 01 10 gives 0x100100, less 0x100000 is word 0x100, so byte address 0x200.
    const std::uint32_t wordAddress = upper ? address - kUpperSlotsProgram : address;
    decoded.programAddress = (wordAddress & 0xFFFFF) << 1;
    return decoded;
}

std::optional<std::string> SimByteTarget::ForeignModeRead(std::uint8_t algorithm,
                                                         std::size_t count)
{
    if (algorithm >= kFirstPic18Algorithm)
        return std::nullopt;
    // Low byte first, so each pair FF 3F reads as 0x3FFF; an odd count ends on FF.
    std::string words;
    for (std::size_t i = 0; i < count; ++i)
        words += i % 2 == 0 ? '\xFF' : '\x3F';
    return words;
}

bool SimByteTarget::EntersAtSupplyVoltage(std::uint8_t algorithm)
{
    return algorithm == kJSeriesAlgorithm;
}

bool SimByteTarget::passed(int slot, const BreakSlot &decoded)
{
    // Own choice: a pass count of N halts at the N-th hit of the run; 0 and 1 at the first.
    return ++m_hits[static_cast<std::size_t>(slot)] >= std::max<int>(decoded.passCount, 1);
}

bool SimByteTarget::haltsAt(std::uint32_t counter, const ByteTargetRam &ram)
{
    std::vector<RamAccess> made;
    for (const RamAccess &access : m_accesses) {
        if (access.counter != counter)
            continue;
        // The script's own entry stays unchanged; a read takes its value from the cell as it is
        // now, after the writes listed before it.
        RamAccess seen = access;
        if (access.write)
            ram.write(access.address, std::string(1, static_cast<char>(access.value)));
        else
            seen.value = at(ram.read(access.address, 1), 0);
        made.push_back(seen);
    }
    const std::string registers = ram.read(kRegistersStart, kRegistersBytes);
    bool halt = false;
    for (int slot = 1; slot <= 3; ++slot) {
        const BreakSlot decoded = DecodeSlot(registers, slot);
        bool hit = decoded.kind == BreakSlot::Program && decoded.programAddress == counter;
        for (const RamAccess &access : made)
            hit = hit || (decoded.kind == BreakSlot::Ram && access.write == decoded.write &&
                          access.address == decoded.ramAddress &&
                          (!decoded.withValue || access.value == decoded.value));
        // A hit is counted only here, once per slot and arrival however many accesses match. The
        // loop goes on after a halt so that the later slots count their hits too.
        if (hit && passed(slot - 1, decoded))
            halt = true;
    }
    return halt;
}

bool SimByteTarget::takeLostRowWrite()
{
    if (m_lostRowWrites <= 0)
        return false;
    --m_lostRowWrites;
    return true;
}

} // namespace qvx::sim
