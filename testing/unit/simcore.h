// The simulated target's processor: an instruction-level core of the 14-bit (PIC12/16
// mid-range) and the PIC18 instruction sets, executing from a copy of program memory. It has
// the register file with the device's banking, mirrors and unimplemented cells, W, STATUS,
// BSR and the indirect registers, the hardware stack, PIC18 table reads, a cycle count and a
// free-running TMR0 (interrupt flag only: interrupts are not dispatched). Every other
// peripheral register is plain storage, port latches included.
//
// Program counters are word addresses on the 14-bit family and byte addresses on PIC18, as the
// debugger's run-control commands carry them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace qvx::sim {

enum class CoreFamily { Mid14, Pic18 };

struct CoreShape {
    CoreFamily family = CoreFamily::Mid14;
    std::uint32_t programSize = 0x2000; // words (14-bit) or bytes (PIC18)
    std::uint32_t ramSize = 0x200;      // data addresses, all banks
    std::uint16_t accessSplit = 0x80;   // PIC18: the access bank's low half ends here
    // Addresses that reach another cell (a bank mirror), and addresses without a cell (read 0).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> mirrors;
    std::vector<std::uint16_t> unimplemented;
    // Power-on values of registers that are not 0.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> resets;
};

CoreShape pic16f877aShape();
CoreShape pic18f4520Shape();
// The shape of a part by name; false when the core has none for it.
bool coreShapeOf(const std::string &part, CoreShape &shape);
// Program words as loadProgram takes them, low byte first.
std::string wordBytes(std::initializer_list<std::uint16_t> words);

class SimCore {
public:
    enum class Stop { Budget, BreakAddress, BreakWord };

    explicit SimCore(CoreShape shape);

    const CoreShape &shape() const { return m_shape; }
    // Program memory: 14-bit words as two bytes each, low byte first, or PIC18 bytes.
    void loadProgram(const std::string &bytes);
    // What PIC18 table reads find above program memory (configuration, ids): bytes at address,
    // in place of what an earlier call put there.
    void setTableSpace(std::uint32_t address, const std::string &bytes);
    // PIC18 stack-overflow reset (the configuration's STVREN bit).
    void setStackResets(bool on) { m_stackResets = on; }
    // A reset: PC 0, the stack emptied, the registers of the shape's list to their values.
    // Power-on clears every other register, W and the counts first; any other reset (the RESET
    // instruction, a stack fault) leaves them, STATUS and RCON as they are.
    void reset(bool powerOn = true);

    // One instruction.
    void step();
    // At most budget instructions; before each one the core stops at a break address or the
    // break word (the counter stays on it), except before the first when it steps off a break.
    // The instructions run go to ran.
    Stop run(std::uint64_t budget, const std::vector<std::uint32_t> &breaks, bool stepOff,
             std::uint64_t &ran);

    std::uint32_t pc() const { return m_pc; }
    void setPc(std::uint32_t pc) { m_pc = pc & pcMask(); }
    std::uint8_t w() const;
    void setW(std::uint8_t value);
    std::uint8_t status() const { return m_file[m_statusCell]; }
    std::uint64_t cycles() const { return m_cycles; }
    std::uint64_t instructions() const { return m_instructions; }
    std::uint16_t opcodeAt(std::uint32_t pc) const;
    bool breakWordAt(std::uint32_t pc) const;
    // The register file as the debugger sees it: a mirror reads its cell, the indirect
    // registers and cells that are not there read 0, and a write changes nothing else.
    std::uint8_t peek(std::uint32_t address) const;
    void poke(std::uint32_t address, std::uint8_t value);

private:
    bool mid() const { return m_shape.family == CoreFamily::Mid14; }
    std::uint32_t pcMask() const { return mid() ? 0x1FFF : 0x1FFFFF; }
    void tick(int cycles);
    void timerTick(int cycles);
    void updateTimer();
    // The register file: a cell's value without side effects, and the program's reads and
    // writes of a data address, with theirs.
    std::uint8_t cellValue(std::uint16_t cell) const;
    std::uint8_t readCell(std::uint16_t address);
    void writeCell(std::uint16_t address, std::uint8_t value);

    // The 14-bit family.
    void stepMid(std::uint16_t op);
    std::uint16_t midAddress(std::uint16_t f) const;
    void pushMid(std::uint32_t address);
    std::uint32_t popMid();

    // PIC18.
    void stepPic18(std::uint16_t op);
    std::uint16_t accessAddress(std::uint16_t op) const;
    std::uint16_t indirect(std::uint16_t address);
    void stackFault(std::uint8_t flag);
    void push18(std::uint32_t address);
    std::uint32_t pop18();
    void skip18();
    std::uint32_t tos() const { return m_stack[m_sp & 31]; }
    void syncStackPointer();
    void tableRead(int mode);
    std::uint8_t tableByte(std::uint32_t address) const;

    // Flags of an 8-bit sum a + b + carry (PIC18's OV and N as well).
    std::uint8_t addFlags(unsigned a, unsigned b, unsigned carry, unsigned &result) const;
    void setFlags(std::uint8_t mask, std::uint8_t flags);
    void setZN(std::uint8_t result);

    CoreShape m_shape;
    std::vector<std::uint16_t> m_program; // words
    std::vector<std::pair<std::uint32_t, std::string>> m_tableSpace;
    std::vector<std::uint8_t> m_file;     // real cells, then the zero cell and the sink
    std::vector<std::uint16_t> m_cell;    // address -> real cell for reads
    std::vector<std::uint16_t> m_store;   // address -> real cell for writes
    std::vector<std::uint8_t> m_special;  // real cell -> side effect kind
    std::uint32_t m_statusCell = 3;
    std::uint32_t m_pc = 0;
    std::uint64_t m_cycles = 0;
    std::uint64_t m_instructions = 0;
    std::array<std::uint32_t, 32> m_stack{};
    int m_sp = 0;
    bool m_stackResets = true;
    std::uint8_t m_w = 0; // 14-bit only: PIC18's W is WREG in the file
    std::array<std::uint8_t, 3> m_shadow{}; // PIC18 fast return: W, STATUS, BSR
    // TMR0.
    bool m_timerOn = false;
    std::uint64_t m_timerHeldUntil = 0;
    unsigned m_prescale = 0;
    unsigned m_prescaler = 0;
};

} // namespace qvx::sim
