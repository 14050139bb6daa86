// Slice 7 of the simulated unit: a PIC18 target. Its program memory is the flat byte space of
// the command set (cells erased to 0xFF, byte addresses: configuration at 0x300000 with the
// processor-mode byte at 0x300004 and the protection word at 0x300008, or for J-series parts
// in the last 8 bytes of program memory; ID locations at 0x200000; the device id at
// 0x3FFFFE). What this slice adds is the debug executive's side of breakpoints: the three
// break slots it decodes from its registers in RAM 0xFAD-0xFB9 (program breaks by address,
// RAM breaks by access word and value, each with a pass count), the break word 0xE0 0x00,
// scripted RAM accesses of the running program for RAM breaks, and a fault that lets the
// next writes of a program row through the executive be lost.
//
// Own choice, from the programming specifications' id reads: a PIC12/16 read (an algorithm
// below 0x20 selected) sends 6-bit commands, which a PIC18 takes for 4-bit commands it does
// not have, so it never drives the data line and every word reads as the pulled-up 0x3FFF.
//
// What the executive's description leaves open is marked "Own choice".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::sim {

struct ByteTargetShape {
    std::uint32_t programBytes = 0x8000;
    std::uint16_t deviceId = 0; // at 0x3FFFFE, low byte first
};

// A RAM access the running program makes when the walk reaches a program counter.
struct RamAccess {
    std::uint32_t counter = 0;
    std::uint16_t address = 0;
    bool write = false;
    std::uint8_t value = 0; // what a write stores; a read reads the cell
};

// One break slot as the executive reads its registers.
struct BreakSlot {
    enum Kind { Empty, Program, Ram } kind = Empty;
    std::uint32_t programAddress = 0; // byte address
    std::uint16_t ramAddress = 0;
    bool write = false;
    bool withValue = false;
    std::uint8_t value = 0;
    std::uint8_t passCount = 0;
};

// Reads and writes target RAM for the slice (the command set's RAM behind the map).
struct ByteTargetRam {
    std::function<std::string(std::uint32_t address, std::size_t count)> read;
    std::function<void(std::uint32_t address, std::string_view bytes)> write;
};

class SimByteTarget {
public:
    void configure(const ByteTargetShape &shape);
    bool active() const { return m_active; }
    const ByteTargetShape &shape() const { return m_shape; }

    // Slot 1-3 decoded from the register bytes 0xFAD-0xFB9 (13 bytes from 0xFAD).
    static BreakSlot DecodeSlot(std::string_view registers, int slot);
    // What a read of count bytes gives while the algorithm selected is algorithm; nothing
    // when the target answers from its memory.
    static std::optional<std::string> ForeignModeRead(std::uint8_t algorithm, std::size_t count);
    // J-series parts enter programming mode by a key sequence at their supply voltage: their
    // algorithm needs no programming voltage.
    static bool EntersAtSupplyVoltage(std::uint8_t algorithm);

    void setRamAccesses(std::vector<RamAccess> accesses) { m_accesses = std::move(accesses); }
    // A new run: the pass counts start again.
    void runStarted() { m_hits.fill(0); }
    // The program arrives at counter: its scripted RAM accesses happen, and the slots decide
    // whether it halts there.
    bool haltsAt(std::uint32_t counter, const ByteTargetRam &ram);

    // The next count writes of a row through the executive are lost.
    void loseRowWrites(int count) { m_lostRowWrites = count; }
    // Takes one lost write; false when the write goes through.
    bool takeLostRowWrite();

private:
    // Whether the slot's pass count lets this hit halt the program.
    bool passed(int slot, const BreakSlot &decoded);

    bool m_active = false;
    ByteTargetShape m_shape;
    std::vector<RamAccess> m_accesses;
    std::array<int, 3> m_hits{};
    int m_lostRowWrites = 0;
};

} // namespace qvx::sim
