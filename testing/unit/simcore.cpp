/*
 * Simulates the processor cores of two PIC families, 14-bit mid-range and PIC18, one instruction
 * at a time, with their register files, hardware stacks and Timer0. A CoreShape sizes the memories
 * and drives the address maps built in the constructor; loadProgram then fills program memory, and
 * run or step executes from m_pc. Each step fetches a word, moves m_pc past it and hands it to
 * stepMid or stepPic18, which resolve operand addresses, go through readCell and writeCell for
 * side effects, and charge the elapsed cycles with tick. Nearly all state lives in m_file, indexed
 * by real cell rather than by address, so code that touches it directly bypasses mirrors and side
 * effects. Debugger-style access uses peek and poke, which do not disturb execution the way an
 * instruction would.
 */
#include "testing/unit/simcore.h"

#include <algorithm>

namespace qvx::sim {

namespace {

// These values are the STATUS bit positions, so a flags byte can be merged into the register
// unshifted. On the 14-bit family bits 3 and 4 are PD and TO instead of OV and N, which is why
// setFlags narrows its mask there.
constexpr std::uint8_t kC = 0x01;
constexpr std::uint8_t kDC = 0x02;
constexpr std::uint8_t kZ = 0x04;
constexpr std::uint8_t kOV = 0x08;
constexpr std::uint8_t kN = 0x10;

// Side effects of a real cell.
enum Special : std::uint8_t {
    Plain = 0,
    Indirect,     // 14-bit INDF, PIC18 INDF/POSTINC/POSTDEC/PREINC/PLUSW: no cell of their own
    Timer,        // TMR0 (PIC18: TMR0L): a write holds the count for two cycles
    ProgramLow,   // PCL
    Status,
    TimerControl, // OPTION_REG, T0CON
    TosLow,
    TosHigh,
    TosUpper,
    StackPointer,
    LowNibble,    // BSR, FSRnH
};

// The 14-bit family's fixed cells.
constexpr std::uint16_t kMidTimer = 0x01;
constexpr std::uint16_t kMidPcl = 0x02;
constexpr std::uint16_t kMidStatus = 0x03;
constexpr std::uint16_t kMidFsr = 0x04;
constexpr std::uint16_t kMidPclath = 0x0A;
constexpr std::uint16_t kMidIntcon = 0x0B;
constexpr std::uint16_t kMidOption = 0x81;
// When it is executed instead of stopped at, this word falls into the default case of stepMid and
// acts as a NOP, so a run can step off it.
constexpr std::uint16_t kMidBreakWord = 0x0061;

// PIC18's.
constexpr std::uint16_t kTosu = 0xFFF, kTosh = 0xFFE, kTosl = 0xFFD, kStkptr = 0xFFC;
constexpr std::uint16_t kPclatu = 0xFFB, kPclath = 0xFFA, kPcl = 0xFF9;
constexpr std::uint16_t kTblptru = 0xFF8, kTblptrh = 0xFF7, kTblptrl = 0xFF6, kTablat = 0xFF5;
constexpr std::uint16_t kProdh = 0xFF4, kProdl = 0xFF3, kIntcon = 0xFF2;
constexpr std::uint16_t kWreg = 0xFE8, kBsr = 0xFE0, kStatus = 0xFD8;
constexpr std::uint16_t kTmr0h = 0xFD7, kTmr0l = 0xFD6, kT0con = 0xFD5, kRcon = 0xFD0;
constexpr std::uint16_t kFsrLow[3] = {0xFE9, 0xFE1, 0xFD9};
// Program words are stored low byte first, so in memory this is the byte 0xE0 followed by 0x00. It
// decodes to the NOP default in stepPic18.
constexpr std::uint16_t kPic18BreakWord = 0x00E0;
// Both flags sit above the five-bit stack pointer in STKPTR, so 0xC0 masks the flags and 0x1F the
// pointer.
constexpr std::uint8_t kStackFull = 0x80, kStackUnderflow = 0x40;

} // namespace

// Describes the four 128-byte banks of the register file as pairs of mirrored address and real
// cell. A mirror must name its real cell directly, because the constructor stores the value
// without following chains.
CoreShape pic16f877aShape()
{
    CoreShape shape;
    shape.family = CoreFamily::Mid14;
    // Counted in words for this family, while the PIC18 shape counts bytes.
    shape.programSize = 0x2000;
    shape.ramSize = 0x200;
    for (std::uint16_t bank = 1; bank < 4; ++bank) {
        // The core registers answer in every bank: STATUS at 0x83, 0x103 and 0x183 all resolve to
        // cell 0x03. midAddress relies on cell 0x00 being mirrored too, since it recognises INDF
        // by its real cell being 0.
        for (std::uint16_t cell : {0x00, 0x02, 0x03, 0x04, 0x0A, 0x0B})
            shape.mirrors.emplace_back(bank * 0x80 + cell, cell);
        // The top 16 bytes of each bank are shared RAM, so 0xF5, 0x175 and 0x1F5 all reach cell
        // 0x75.
        for (std::uint16_t cell = 0x70; cell < 0x80; ++cell)
            shape.mirrors.emplace_back(bank * 0x80 + cell, cell);
    }
    shape.mirrors.insert(shape.mirrors.end(),
                         {{0x101, 0x01}, {0x106, 0x06}, {0x181, 0x81}, {0x186, 0x86}});
    shape.unimplemented = {0x8F,  0x90,  0x95,  0x96,  0x97,  0x9A,  0x9B,  0x105, 0x107,
                           0x108, 0x109, 0x185, 0x187, 0x188, 0x189, 0x18E, 0x18F};
    // Address and value pairs. Cells not listed become zero at power-on and keep their contents
    // through any other reset.
    shape.resets = {{0x03, 0x18}, {0x81, 0xFF}, {0x85, 0x3F}, {0x86, 0xFF}, {0x87, 0xFF},
                    {0x88, 0xFF}, {0x89, 0x07}, {0x92, 0xFF}, {0x98, 0x02}, {0x9C, 0x07}};
    return shape;
}

// Describes a 4096-byte data space with RAM up to 0x5FF and special function registers from 0xF80.
// The gap between them is listed as unimplemented address by address, so it reads as zero and
// swallows writes.
CoreShape pic18f4520Shape()
{
    CoreShape shape;
    shape.family = CoreFamily::Pic18;
    shape.programSize = 0x8000;
    shape.ramSize = 0x1000;
    // Access-bank operands below 0x80 mean bank 0 and the rest mean 0xF80 to 0xFFF; accessAddress
    // applies this split.
    shape.accessSplit = 0x80;
    for (std::uint16_t address = 0x600; address < 0xF80; ++address)
        shape.unimplemented.push_back(address);
    shape.resets = {{kRcon, 0x1C}, {kT0con, 0xFF}, {0xFD3, 0x40}, {0xFF1, 0xF5},
                    {0xFF0, 0xC0}, {0xF92, 0x7F}, {0xF93, 0xFF}, {0xF94, 0xFF},
                    {0xF95, 0xFF}, {0xF96, 0x07}, {0xFB4, 0x07}, {0xFC1, 0x00},
                    {0xFAC, 0x02}, {0xFB8, 0x40}, {0xFCB, 0xFF},
                    // Unknown at power-on: as gpsim has them.
                    {0xFE9, 0x01}, {0xFE1, 0x01}, {0xFD9, 0x01}};
    return shape;
}

// Matches the part name exactly. For an unknown name it returns false and leaves shape as it was.
bool coreShapeOf(const std::string &part, CoreShape &shape)
{
    if (part == "PIC16F877A")
        shape = pic16f877aShape();
    else if (part == "PIC18F4520")
        shape = pic18f4520Shape();
    else
        return false;
    return true;
}

// Packs program words low byte first, the layout loadProgram expects: the word 0x0061 becomes the
// bytes 0x61 0x00.
std::string wordBytes(std::initializer_list<std::uint16_t> words)
{
    std::string bytes;
    for (std::uint16_t word : words) {
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes;
}

// Builds separate maps for reading (m_cell) and writing (m_store), so an address without a cell
// can read as zero and still accept writes. The fixed register numbers index m_file and m_special
// directly, so ramSize has to cover them: 0x200 for the 14-bit shape, 0x1000 for PIC18.
SimCore::SimCore(CoreShape shape) : m_shape(std::move(shape))
{
    const std::uint32_t size = m_shape.ramSize;
    // The two extra cells are the zero cell at index size, which must never be written, and the
    // write sink at size + 1, whose content is not read back through the maps.
    m_file.assign(size + 2, 0);
    m_cell.resize(size + 1);
    m_store.resize(size + 1);
    for (std::uint32_t a = 0; a < size; ++a)
        m_cell[a] = m_store[a] = static_cast<std::uint16_t>(a);
    // The address past the end stands for "no cell": it reads the zero cell, writes the sink.
    m_cell[size] = static_cast<std::uint16_t>(size);
    m_store[size] = static_cast<std::uint16_t>(size + 1);
    for (const auto &[address, real] : m_shape.mirrors)
        m_cell[address] = m_store[address] = real;
    // Applied after the mirrors, so an address in both lists ends up without a cell.
    for (std::uint16_t address : m_shape.unimplemented) {
        m_cell[address] = static_cast<std::uint16_t>(size);
        m_store[address] = static_cast<std::uint16_t>(size + 1);
    }
    m_special.assign(size + 2, Plain);
    if (mid()) {
        m_statusCell = kMidStatus;
        m_special[0x00] = Indirect;
        m_special[kMidTimer] = Timer;
        m_special[kMidPcl] = ProgramLow;
        m_special[kMidStatus] = Status;
        m_special[kMidOption] = TimerControl;
        m_program.assign(0x2000, 0x3FFF);
    } else {
        m_statusCell = kStatus;
        // Each FSR has five indirect registers in a row, starting with PLUSW at these bases and
        // ending with INDF: 0xFEB to 0xFEF belong to FSR0, 0xFE3 to 0xFE7 to FSR1 and 0xFDB to
        // 0xFDF to FSR2. The function indirect depends on this layout.
        for (std::uint16_t base : {0xFDB, 0xFE3, 0xFEB})
            for (std::uint16_t i = 0; i < 5; ++i)
                m_special[base + i] = Indirect;
        m_special[kTmr0l] = Timer;
        m_special[kPcl] = ProgramLow;
        m_special[kStatus] = Status;
        m_special[kT0con] = TimerControl;
        m_special[kTosl] = TosLow;
        m_special[kTosh] = TosHigh;
        m_special[kTosu] = TosUpper;
        m_special[kStkptr] = StackPointer;
        for (std::uint16_t cell : {kBsr, std::uint16_t(0xFEA), std::uint16_t(0xFE2),
                                   std::uint16_t(0xFDA)})
            m_special[cell] = LowNibble;
        m_program.assign(m_shape.programSize / 2, 0xFFFF);
    }
    // Must come last: reset writes through m_store and derives the timer state from m_statusCell,
    // the maps and the family set up above.
    reset();
}

// Replaces the whole program memory: words beyond the given bytes become erased, bytes beyond the
// memory are dropped, and so is an odd last byte. The counter, registers and stack are left alone,
// so a fresh start also needs reset.
void SimCore::loadProgram(const std::string &bytes)
{
    const std::uint16_t erased = mid() ? 0x3FFF : 0xFFFF;
    std::fill(m_program.begin(), m_program.end(), erased);
    for (std::size_t i = 0; i + 1 < bytes.size() && i / 2 < m_program.size(); i += 2) {
        const std::uint16_t word = static_cast<std::uint8_t>(bytes[i]) |
                                   static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        m_program[i / 2] = mid() ? word & 0x3FFF : word;
    }
}

// Holds bytes that PIC18 table reads find above program memory. A second call with the same start
// address replaces the earlier block; overlapping blocks with different starts are both kept, and
// tableByte answers from the one added first.
void SimCore::setTableSpace(std::uint32_t address, const std::string &bytes)
{
    for (auto &[start, held] : m_tableSpace)
        if (start == address) {
            held = bytes;
            return;
        }
    m_tableSpace.emplace_back(address, bytes);
}

// With powerOn set, RAM, W and the counters are cleared before the reset values go in. Otherwise
// RAM and the cycle count survive, as do STATUS and RCON, which tell the program what caused the
// reset.
void SimCore::reset(bool powerOn)
{
    if (powerOn) {
        std::fill(m_file.begin(), m_file.end(), 0);
        m_w = 0;
        m_cycles = 0;
        m_instructions = 0;
    }
    for (const auto &[address, value] : m_shape.resets)
        if (powerOn || (m_store[address] != m_statusCell && address != kRcon))
            m_file[m_store[address]] = value;
    m_pc = 0;
    m_sp = 0;
    m_stack.fill(0);
    m_shadow.fill(0);
    m_timerHeldUntil = 0;
    m_prescaler = 0;
    // The control register may just have been rewritten behind writeCell's back, so the cached
    // timer state has to be recomputed from it.
    updateTimer();
}

std::uint8_t SimCore::w() const
{
    return mid() ? m_w : m_file[kWreg];
}

void SimCore::setW(std::uint8_t value)
{
    if (mid())
        m_w = value;
    else
        m_file[kWreg] = value;
}

// Takes a word address on the 14-bit family and a byte address on PIC18. Beyond the memory it
// returns the erased word, so a runaway counter reads no foreign memory.
std::uint16_t SimCore::opcodeAt(std::uint32_t pc) const
{
    const std::uint32_t index = mid() ? pc : pc >> 1;
    return index < m_program.size() ? m_program[index] : (mid() ? 0x3FFF : 0xFFFF);
}

bool SimCore::breakWordAt(std::uint32_t pc) const
{
    return opcodeAt(pc) == (mid() ? kMidBreakWord : kPic18BreakWord);
}

// The counter moves on before the instruction runs. Calls therefore push the right return address,
// relative branches count from the following instruction, and a read of PCL sees the advanced
// value.
void SimCore::step()
{
    ++m_instructions;
    const std::uint16_t op = opcodeAt(m_pc);
    if (mid()) {
        m_pc = (m_pc + 1) & 0x1FFF;
        stepMid(op);
    } else {
        m_pc = (m_pc + 2) & 0x1FFFFE;
        stepPic18(op);
    }
}

// Checks for a stop before each instruction, so the one at a break is not executed and m_pc stays
// on it. With stepOff the first instruction runs unchecked, which lets a run resume from the break
// it stopped at. On return, ran holds the instructions executed. The budget wins a tie: with a
// budget of 5 and a break reached after the fifth instruction, the result is Budget with ran at 5.
SimCore::Stop SimCore::run(std::uint64_t budget, const std::vector<std::uint32_t> &breaks,
                           bool stepOff, std::uint64_t &ran)
{
    for (ran = 0; ran < budget; ++ran) {
        if (ran > 0 || !stepOff) {
            for (std::uint32_t address : breaks)
                if (m_pc == address)
                    return Stop::BreakAddress;
            if (breakWordAt(m_pc))
                return Stop::BreakWord;
        }
        step();
    }
    return Stop::Budget;
}

// The timer has to be advanced first, because timerTick walks the cycles starting at the old
// m_cycles.
void SimCore::tick(int cycles)
{
    if (m_timerOn)
        timerTick(cycles);
    m_cycles += static_cast<std::uint64_t>(cycles);
}

// Caches what the timer control register says, so tick need not decode it each time. Call it after
// any change to that register that does not go through writeCell.
void SimCore::updateTimer()
{
    const std::uint8_t control = m_file[mid() ? kMidOption : kT0con];
    // T0CS (bit 5) counts the pin, which nothing drives; PIC18's TMR0ON is bit 7.
    m_timerOn = !(control & 0x20) && (mid() || (control & 0x80));
    // Bit 3 set bypasses the prescaler, giving one count per cycle. Otherwise the three low bits
    // select 2 to 256: a value of 2 gives 2 << 2, one count every 8 cycles.
    m_prescale = (control & 0x08) ? 1u : 2u << (control & 0x07);
}

// Goes cycle by cycle because the hold after a timer write can end in the middle of an
// instruction. Held cycles do not advance the prescaler either.
void SimCore::timerTick(int cycles)
{
    for (std::uint64_t cycle = m_cycles; cycle < m_cycles + static_cast<std::uint64_t>(cycles); ++cycle) {
        if (cycle < m_timerHeldUntil)
            continue;
        if (++m_prescaler < m_prescale)
            continue;
        m_prescaler = 0;
        if (mid()) {
            if (++m_file[kMidTimer] == 0)
                m_file[kMidIntcon] |= 0x04;
            continue;
        }
        const bool eightBit = m_file[kT0con] & 0x40;
        // The short circuit carries the 16-bit count: TMR0H is stepped only when TMR0L rolls over
        // and 8-bit mode is off. The interrupt flag is thus set on 0xFF to 0x00 in 8-bit mode and
        // on 0xFFFF to 0x0000 otherwise.
        if (++m_file[kTmr0l] == 0 && (eightBit || ++m_file[kTmr0h] == 0))
            m_file[kIntcon] |= 0x04;
    }
}


// The single adder behind additions and subtractions. Callers subtract by passing the complement
// and a carry of 1: 5 - 3 is 5 + 0xFC + 1 = 0x102, so the result is 2 with C set, meaning no
// borrow; 3 - 5 gives 0xFE with C clear and N set. The operands are masked first because a
// complemented byte arrives with its upper bits set.
std::uint8_t SimCore::addFlags(unsigned a, unsigned b, unsigned carry, unsigned &result) const
{
    a &= 0xFF;
    b &= 0xFF;
    const unsigned sum = a + b + carry;
    result = sum & 0xFF;
    std::uint8_t flags = 0;
    if (sum > 0xFF)
        flags |= kC;
    if ((a & 0x0F) + (b & 0x0F) + carry > 0x0F)
        flags |= kDC;
    if (result == 0)
        flags |= kZ;
    // Signed overflow: both operands have the same sign and the result has the other. 0x7F + 0x01
    // gives 0x80, which sets OV and N but not C.
    if (~(a ^ b) & (a ^ result) & 0x80)
        flags |= kOV;
    if (result & 0x80)
        flags |= kN;
    return flags;
}

// Changes only the flags in mask and writes the cell directly, since going through writeCell would
// apply the rules for program writes to STATUS.
void SimCore::setFlags(std::uint8_t mask, std::uint8_t flags)
{
    if (mid())
        mask &= kC | kDC | kZ;
    std::uint8_t &status = m_file[m_statusCell];
    status = static_cast<std::uint8_t>((status & ~mask) | (flags & mask));
}

void SimCore::setZN(std::uint8_t result)
{
    setFlags(kZ | kN, static_cast<std::uint8_t>((result == 0 ? kZ : 0) | (result & 0x80 ? kN : 0)));
}

// ---------------------------------------------------------------- the register file

std::uint8_t SimCore::cellValue(std::uint16_t cell) const
{
    switch (m_special[cell]) {
    case Indirect: return 0;
    case ProgramLow: return static_cast<std::uint8_t>(m_pc);
    case TosLow: return static_cast<std::uint8_t>(tos());
    case TosHigh: return static_cast<std::uint8_t>(tos() >> 8);
    case TosUpper: return static_cast<std::uint8_t>((tos() >> 16) & 0x1F);
    case StackPointer: return static_cast<std::uint8_t>((m_file[kStkptr] & 0xC0) | m_sp);
    default: return m_file[cell];
    }
}

// The read an instruction makes. On PIC18 the latching makes a computed jump stay in its page:
// ADDWF PCL at 0x1230 with W = 4 reads 0x32, latches 0x12 into PCLATH, and the write of 0x36 then
// lands at 0x1236.
std::uint8_t SimCore::readCell(std::uint16_t address)
{
    const std::uint16_t cell = m_cell[address];
    if (!mid() && m_special[cell] == ProgramLow) {
        // A read of PCL latches the counter's upper bytes.
        m_file[kPclath] = static_cast<std::uint8_t>(m_pc >> 8);
        m_file[kPclatu] = static_cast<std::uint8_t>((m_pc >> 16) & 0x1F);
    }
    return cellValue(cell);
}

// The write an instruction makes, with the side effects of the real cell. It must run before the
// instruction's own tick, because the timer hold is counted from the cycle the instruction started
// in.
void SimCore::writeCell(std::uint16_t address, std::uint8_t value)
{
    const std::uint16_t cell = m_store[address];
    switch (m_special[cell]) {
    case Timer:
        // A write holds the count for the cycle it happens in and the next one.
        m_file[cell] = value;
        m_timerHeldUntil = m_cycles + 2;
        m_prescaler = 0;
        return;
    case ProgramLow:
        m_file[cell] = value;
        if (mid())
            m_pc = static_cast<std::uint32_t>(m_file[kMidPclath] << 8 | value) & 0x1FFF;
        else
            m_pc = (static_cast<std::uint32_t>(m_file[kPclatu] & 0x1F) << 16 |
                    static_cast<std::uint32_t>(m_file[kPclath]) << 8 | value) & 0x1FFFFE;
        // Charges the second cycle of a jump made by writing PCL; the calling instruction adds its
        // usual one.
        tick(1);
        return;
    case Status: // TO and PD, and PIC18's upper bits, are not the program's to write
        m_file[cell] = mid() ? static_cast<std::uint8_t>((m_file[cell] & 0x18) | (value & ~0x18))
                             : value & 0x1F;
        return;
    case TimerControl:
        m_file[cell] = value;
        updateTimer();
        return;
    case TosLow: m_stack[m_sp & 31] = (tos() & ~0xFFu) | value; return;
    case TosHigh: m_stack[m_sp & 31] = (tos() & ~0xFF00u) | (value << 8); return;
    case TosUpper: m_stack[m_sp & 31] = (tos() & 0xFFFFu) | ((value & 0x1Fu) << 16); return;
    case StackPointer:
        m_sp = value & 0x1F;
        // The overflow and underflow flags are only cleared by the program.
        m_file[cell] = static_cast<std::uint8_t>(m_file[cell] & value & 0xC0);
        syncStackPointer();
        return;
    case LowNibble: m_file[cell] = value & 0x0F; return;
    case Indirect: return;
    default: m_file[cell] = value; return;
    }
}

// Reads without the PCL latching of readCell, so looking at a register does not change what the
// program does next. Addresses past the register file read as 0.
std::uint8_t SimCore::peek(std::uint32_t address) const
{
    return address < m_shape.ramSize ? cellValue(m_cell[address]) : 0;
}

// ---------------------------------------------------------------- the 14-bit family

std::uint16_t SimCore::midAddress(std::uint16_t f) const
{
    const std::uint8_t status = m_file[kMidStatus];
    std::uint16_t address = static_cast<std::uint16_t>(((status & 0x60) << 2) | f);
    if (m_cell[address] != 0)
        return address;
    address = static_cast<std::uint16_t>(((status & 0x80) << 1) | m_file[kMidFsr]);
    // INDF through INDF has no cell.
    return m_cell[address] == 0 ? static_cast<std::uint16_t>(m_shape.ramSize) : address;
}



// m_sp names the next free level here, while on PIC18 it names the level in use.
void SimCore::pushMid(std::uint32_t address)
{
    m_stack[static_cast<std::size_t>(m_sp)] = address;
    m_sp = (m_sp + 1) & 7; // eight levels, round: an overflow overwrites the oldest
}

std::uint32_t SimCore::popMid()
{
    m_sp = (m_sp - 1) & 7;
    return m_stack[static_cast<std::size_t>(m_sp)];
}

// Decodes by the top two bits of the 14-bit word: byte operations, bit operations, call and goto,
// then literals. W is kept in m_w, outside the register file.
void SimCore::stepMid(std::uint16_t op)
{
    int cycles = 1;
    std::uint8_t &w = m_w;
    switch (op >> 12) {
    case 0: {
        const bool toFile = op & 0x80;
        const unsigned kind = (op >> 8) & 0x0F;
        if (kind == 0) {
            if (toFile) { // MOVWF
                writeCell(midAddress(op & 0x7F), w);
                break;
            }
            switch (op & 0x7F) {
            case 0x08: // RETURN
                m_pc = popMid();
                cycles = 2;
                break;
            case 0x09: // RETFIE
                m_pc = popMid();
                m_file[kMidIntcon] |= 0x80;
                cycles = 2;
                break;
            case 0x62: // OPTION
                // Goes through writeCell so that the cached timer settings follow the new value.
                writeCell(kMidOption, w);
                break;
            case 0x63: // SLEEP: no wake-up source is modelled, so the program goes on
                m_file[kMidStatus] = static_cast<std::uint8_t>((m_file[kMidStatus] & ~0x08) | 0x10);
                break;
            case 0x64: // CLRWDT
                m_file[kMidStatus] |= 0x18;
                break;
            case 0x65:
            case 0x66:
            case 0x67: // TRIS
                writeCell(static_cast<std::uint16_t>(0x80 | (op & 0x07)), w);
                break;
            default: // NOP and the break word stepped over
                break;
            }
            break;
        }
        if (kind == 1) { // CLRF, CLRW
            if (toFile)
                writeCell(midAddress(op & 0x7F), 0);
            else
                w = 0;
            // Set after the write, so that CLRF on STATUS itself still ends with Z set.
            setFlags(kZ, kZ);
            break;
        }
        // Resolved once and used for both the read and the write back.
        const std::uint16_t address = midAddress(op & 0x7F);
        const unsigned value = readCell(address);
        unsigned result = 0;
        bool skip = false;
        switch (kind) {
        case 0x2: setFlags(kC | kDC | kZ, addFlags(value, ~w, 1, result)); break; // SUBWF
        case 0x3: result = (value - 1) & 0xFF; setFlags(kZ, result ? 0 : kZ); break; // DECF
        case 0x4: result = value | w; setFlags(kZ, result ? 0 : kZ); break;           // IORWF
        case 0x5: result = value & w; setFlags(kZ, result ? 0 : kZ); break;           // ANDWF
        case 0x6: result = value ^ w; setFlags(kZ, result ? 0 : kZ); break;           // XORWF
        case 0x7: setFlags(kC | kDC | kZ, addFlags(value, w, 0, result)); break;      // ADDWF
        case 0x8: result = value; setFlags(kZ, result ? 0 : kZ); break;               // MOVF
        case 0x9: result = ~value & 0xFF; setFlags(kZ, result ? 0 : kZ); break;       // COMF
        case 0xA: result = (value + 1) & 0xFF; setFlags(kZ, result ? 0 : kZ); break; // INCF
        case 0xB: result = (value - 1) & 0xFF; skip = result == 0; break;             // DECFSZ
        // The old carry has to be taken into the result before setFlags replaces it: 0x01 with C
        // set becomes 0x80 and leaves C set.
        case 0xC: // RRF
            result = (value >> 1) | ((m_file[kMidStatus] & kC) << 7);
            setFlags(kC, value & 1);
            break;
        case 0xD: // RLF
            result = ((value << 1) | (m_file[kMidStatus] & kC)) & 0xFF;
            setFlags(kC, (value >> 7) & 1);
            break;
        case 0xE: result = ((value << 4) | (value >> 4)) & 0xFF; break;             // SWAPF
        case 0xF: result = (value + 1) & 0xFF; skip = result == 0; break;          // INCFSZ
        }
        if (toFile)
            writeCell(address, static_cast<std::uint8_t>(result));
        else
            w = static_cast<std::uint8_t>(result);
        // Instructions are one word each in this family, so moving the counter by one skips a
        // whole instruction; the discarded fetch costs the second cycle.
        if (skip) {
            m_pc = (m_pc + 1) & 0x1FFF;
            cycles = 2;
        }
        break;
    }
    case 1: {
        const std::uint16_t address = midAddress(op & 0x7F);
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << ((op >> 7) & 7));
        const unsigned kind = (op >> 10) & 3;
        if (kind < 2) { // BCF, BSF
            const std::uint8_t value = readCell(address);
            writeCell(address, static_cast<std::uint8_t>(kind ? value | bit : value & ~bit));
            break;
        }
        const bool set = readCell(address) & bit;
        if (set == (kind == 3)) { // BTFSC skips when clear, BTFSS when set
            m_pc = (m_pc + 1) & 0x1FFF;
            cycles = 2;
        }
        break;
    }
    case 2: {
        // The opcode holds only 11 address bits; PCLATH bits 3 and 4 supply the top two. With
        // PCLATH at 0x08, the word 0x2805 jumps to 0x0805.
        const std::uint32_t target = ((m_file[kMidPclath] & 0x18u) << 8) | (op & 0x7FFu);
        if (!(op & 0x800))
            pushMid(m_pc);
        m_pc = target;
        cycles = 2;
        break;
    }
    default: {
        const unsigned k = op & 0xFF;
        unsigned result = 0;
        switch ((op >> 8) & 0x0F) {
        case 0x0: case 0x1: case 0x2: case 0x3: w = static_cast<std::uint8_t>(k); break; // MOVLW
        case 0x4: case 0x5: case 0x6: case 0x7: // RETLW
            w = static_cast<std::uint8_t>(k);
            m_pc = popMid();
            cycles = 2;
            break;
        case 0x8: w = static_cast<std::uint8_t>(w | k); setFlags(kZ, w ? 0 : kZ); break;
        case 0x9: w = static_cast<std::uint8_t>(w & k); setFlags(kZ, w ? 0 : kZ); break;
        case 0xA: w = static_cast<std::uint8_t>(w ^ k); setFlags(kZ, w ? 0 : kZ); break;
        case 0xC: case 0xD: // SUBLW
            setFlags(kC | kDC | kZ, addFlags(k, ~w, 1, result));
            w = static_cast<std::uint8_t>(result);
            break;
        case 0xE: case 0xF: // ADDLW
            setFlags(kC | kDC | kZ, addFlags(w, k, 0, result));
            w = static_cast<std::uint8_t>(result);
            break;
        default: break;
        }
        break;
    }
    }
    tick(cycles);
}

// ---------------------------------------------------------------- PIC18

std::uint16_t SimCore::accessAddress(std::uint16_t op) const
{
    const std::uint16_t f = op & 0xFF;
    if (op & 0x100)
        return static_cast<std::uint16_t>((m_file[kBsr] & 0x0F) << 8 | f);
    return f < m_shape.accessSplit ? f : static_cast<std::uint16_t>(0xF00 | f);
}

// Replaces an indirect register's address by the one its FSR points at, and updates that FSR.
// Because of the update it must be called exactly once per operand; read-modify-write instructions
// keep the result and reuse it. Other addresses pass through unchanged.
std::uint16_t SimCore::indirect(std::uint16_t address)
{
    if (m_special[address] != Indirect)
        return address;
    const int n = address >= 0xFEB ? 0 : address >= 0xFE3 ? 1 : 2;
    const std::uint16_t low = kFsrLow[n];
    std::uint16_t fsr = static_cast<std::uint16_t>((m_file[low + 1] & 0x0F) << 8 | m_file[low]);
    std::uint16_t target = fsr;
    // The low three bits tell the kind of access for all three FSRs. Target and FSR are both cut
    // to 12 bits, so POSTINC at 0xFFF uses 0xFFF and leaves 0x000. PLUSW treats W as signed and
    // leaves the FSR alone: FSR 0x100 with W = 0xFF reaches 0x0FF.
    switch (address & 7) {
    case 6: ++fsr; break;                                   // POSTINC
    case 5: --fsr; break;                                   // POSTDEC
    case 4: target = ++fsr; break;                          // PREINC
    case 3: target = static_cast<std::uint16_t>(fsr + static_cast<std::int8_t>(m_file[kWreg])); break; // PLUSW
    default: break;                                         // INDF
    }
    fsr &= 0x0FFF;
    target &= 0x0FFF;
    m_file[low] = static_cast<std::uint8_t>(fsr);
    m_file[low + 1] = static_cast<std::uint8_t>(fsr >> 8);
    // An indirect register reached indirectly has no cell.
    return m_special[target] == Indirect ? static_cast<std::uint16_t>(m_shape.ramSize) : target;
}



// Brings the stored STKPTR and top-of-stack bytes in line after m_sp has moved, keeping the two
// fault flags.
void SimCore::syncStackPointer()
{
    m_file[kStkptr] = static_cast<std::uint8_t>((m_file[kStkptr] & 0xC0) | m_sp);
    const std::uint32_t top = tos();
    m_file[kTosl] = static_cast<std::uint8_t>(top);
    m_file[kTosh] = static_cast<std::uint8_t>(top >> 8);
    m_file[kTosu] = static_cast<std::uint8_t>((top >> 16) & 0x1F);
}

void SimCore::stackFault(std::uint8_t flag)
{
    // An overflow or underflow resets the part when STVREN says so; the flags survive.
    m_file[kStkptr] |= flag;
    if (m_stackResets) {
        // Kept aside and written back with a zero pointer, matching the m_sp that reset has just
        // cleared.
        const std::uint8_t flags = m_file[kStkptr] & 0xC0;
        reset(false);
        m_file[kStkptr] = flags;
    }
}

// The pointer is raised before the store, so entries occupy levels 1 to 31 and a pointer of 0
// means an empty stack.
void SimCore::push18(std::uint32_t address)
{
    if (m_sp == 31) {
        stackFault(kStackFull); // the push is lost
        return;
    }
    m_stack[static_cast<std::size_t>(++m_sp)] = address;
    if (m_sp == 31)
        m_file[kStkptr] |= kStackFull;
    syncStackPointer();
}

// On an empty stack it returns 0, so a return then continues at the reset address.
std::uint32_t SimCore::pop18()
{
    if (m_sp == 0) {
        stackFault(kStackUnderflow);
        return 0;
    }
    const std::uint32_t address = m_stack[static_cast<std::size_t>(m_sp--)];
    syncStackPointer();
    return address;
}

// Adds its own cycle after the instruction has charged its first. Skipping a GOTO thus takes three
// cycles in all: one for the test, one here, and one for the second word run as a NOP, which also
// counts as an instruction.
void SimCore::skip18()
{
    // A skipped two-word instruction leaves its second word, which runs as a NOP.
    m_pc = (m_pc + 2) & 0x1FFFFE;
    tick(1);
}

// Program memory answers first, with even addresses giving the low byte of a word and odd ones the
// high byte. Above it the blocks from setTableSpace are searched, and an address in none of them
// reads as 0.
std::uint8_t SimCore::tableByte(std::uint32_t address) const
{
    if (address < m_shape.programSize) {
        const std::uint16_t word = m_program[address >> 1];
        return static_cast<std::uint8_t>(address & 1 ? word >> 8 : word);
    }
    for (const auto &[start, bytes] : m_tableSpace)
        if (address >= start && address - start < bytes.size())
            return static_cast<std::uint8_t>(bytes[address - start]);
    return 0;
}

// The low two bits of mode say how the pointer moves: 0 not at all, 1 up afterwards, 2 down
// afterwards, 3 up beforehand. Bit 2 marks a table write, which moves the pointer in the same way
// but leaves TABLAT alone. The pointer is 22 bits wide, so stepping down from 0 gives 0x3FFFFF.
void SimCore::tableRead(int mode)
{
    std::uint32_t pointer = static_cast<std::uint32_t>(m_file[kTblptru] & 0x3F) << 16 |
                            static_cast<std::uint32_t>(m_file[kTblptrh]) << 8 | m_file[kTblptrl];
    const bool write = mode & 4;
    if ((mode & 3) == 3)
        ++pointer;
    pointer &= 0x3FFFFF;
    if (!write) // a table write only fills holding registers, which this core has not
        m_file[kTablat] = tableByte(pointer);
    if ((mode & 3) == 1)
        ++pointer;
    else if ((mode & 3) == 2)
        --pointer;
    pointer &= 0x3FFFFF;
    m_file[kTblptrl] = static_cast<std::uint8_t>(pointer);
    m_file[kTblptrh] = static_cast<std::uint8_t>(pointer >> 8);
    m_file[kTblptru] = static_cast<std::uint8_t>(pointer >> 16);
}

// Decodes by the top six bits, from the control group through literals and byte operations to the
// branches and two-word instructions. W is a reference into m_file because WREG is an ordinary
// register here: an instruction that addresses WREG as a file register changes W at once.
void SimCore::stepPic18(std::uint16_t op)
{
    int cycles = 1;
    std::uint8_t &w = m_file[kWreg];
    const unsigned top = op >> 10;
    // Fetches the operand word and moves the counter past it. It must be called once per two-word
    // instruction, and before the counter is pushed as a return address.
    const auto secondWord = [&] {
        const std::uint16_t word = opcodeAt(m_pc);
        m_pc = (m_pc + 2) & 0x1FFFFE;
        cycles = 2;
        return word;
    };
    // The offset counts words from the instruction after the branch, as m_pc has already moved on.
    const auto branch = [&](std::int32_t offset) {
        m_pc = static_cast<std::uint32_t>(static_cast<std::int32_t>(m_pc) + 2 * offset) & 0x1FFFFE;
        cycles = 2;
    };
    const auto status = [&] { return m_file[kStatus]; };

    if (top == 0) {
        if ((op & 0xFF00) == 0x0000) {
            switch (op & 0xFF) {
            case 0x03: m_file[kRcon] = static_cast<std::uint8_t>((m_file[kRcon] & ~0x04) | 0x08); break; // SLEEP
            case 0x04: m_file[kRcon] |= 0x0C; break; // CLRWDT
            case 0x05: push18(m_pc); break;          // PUSH
            case 0x06: pop18(); break;               // POP
            // Corrects a binary sum of two packed decimal bytes: 0x15 + 0x27 leaves 0x3C, whose
            // low digit exceeds 9, so adding 6 gives 0x42. For 0x9A both digits are adjusted,
            // giving 0x00 with C set.
            case 0x07: { // DAW
                unsigned value = w;
                bool carry = status() & kC;
                if ((value & 0x0F) > 9 || (status() & kDC))
                    value += 6;
                if (value > 0xFF)
                    carry = true;
                if (((value >> 4) & 0x0F) > 9 || carry || value > 0xFF)
                    value += 0x60;
                if (value > 0xFF)
                    carry = true;
                w = static_cast<std::uint8_t>(value);
                setFlags(kC, carry ? kC : 0);
                break;
            }
            case 0x08: case 0x09: case 0x0A: case 0x0B:
            case 0x0C: case 0x0D: case 0x0E: case 0x0F:
                tableRead(op & 7);
                cycles = 2;
                break;
            case 0x10: case 0x11: // RETFIE
                m_file[kIntcon] |= 0x80;
                [[fallthrough]];
            case 0x12: case 0x13: // RETURN
                m_pc = pop18();
                // The lowest opcode bit asks for W, STATUS and BSR back from the shadow copy.
                // There is one copy only, so a nested fast call overwrites the outer one's.
                if (op & 1) {
                    w = m_shadow[0];
                    m_file[kStatus] = m_shadow[1];
                    m_file[kBsr] = m_shadow[2];
                }
                cycles = 2;
                break;
            case 0xFF: // RESET
                reset(false);
                m_file[kRcon] &= static_cast<std::uint8_t>(~0x10); // RI tells it was this
                break;
            default: break;             // NOP, and the break word stepped over
            }
        } else if ((op & 0xFFF0) == 0x0100) { // MOVLB
            m_file[kBsr] = op & 0x0F;
        } else if ((op & 0xFE00) == 0x0200) { // MULWF
            const unsigned product = w * readCell(indirect(accessAddress(op)));
            m_file[kProdl] = static_cast<std::uint8_t>(product);
            m_file[kProdh] = static_cast<std::uint8_t>(product >> 8);
        }
        tick(cycles);
        return;
    }

    if (top == 2 || top == 3) { // literal operations
        const unsigned k = op & 0xFF;
        unsigned result = 0;
        switch ((op >> 8) & 0x0F) {
        case 0x8: setFlags(0x1F, addFlags(k, ~w, 1, result)); w = static_cast<std::uint8_t>(result); break; // SUBLW
        case 0x9: w = static_cast<std::uint8_t>(w | k); setZN(w); break;
        case 0xA: w = static_cast<std::uint8_t>(w ^ k); setZN(w); break;
        case 0xB: w = static_cast<std::uint8_t>(w & k); setZN(w); break;
        case 0xC: w = static_cast<std::uint8_t>(k); m_pc = pop18(); cycles = 2; break; // RETLW
        case 0xD: { // MULLW
            const unsigned product = w * k;
            m_file[kProdl] = static_cast<std::uint8_t>(product);
            m_file[kProdh] = static_cast<std::uint8_t>(product >> 8);
            break;
        }
        case 0xE: w = static_cast<std::uint8_t>(k); break; // MOVLW
        default: setFlags(0x1F, addFlags(w, k, 0, result)); w = static_cast<std::uint8_t>(result); break; // ADDLW
        }
        tick(cycles);
        return;
    }

    if (top <= 0x17) { // byte operations with a destination: DECF and 0x10-0x5F
        const std::uint16_t address = indirect(accessAddress(op));
        const unsigned value = readCell(address);
        // Taken before any flag changes, since the rotates and the operations with carry need the
        // old value.
        const unsigned carry = status() & kC;
        unsigned result = 0;
        bool skip = false;
        switch (top) {
        // Decrements by adding 0xFF so that all five flags come out: from 1 the result is 0 with C
        // and Z set, from 0 it is 0xFF with C clear, a borrow.
        case 0x01: setFlags(0x1F, addFlags(value, 0xFF, 0, result)); break;  // DECF
        case 0x04: result = value | w; setZN(static_cast<std::uint8_t>(result)); break; // IORWF
        case 0x05: result = value & w; setZN(static_cast<std::uint8_t>(result)); break; // ANDWF
        case 0x06: result = value ^ w; setZN(static_cast<std::uint8_t>(result)); break; // XORWF
        case 0x07: result = ~value & 0xFF; setZN(static_cast<std::uint8_t>(result)); break; // COMF
        case 0x08: setFlags(0x1F, addFlags(value, w, carry, result)); break; // ADDWFC
        case 0x09: setFlags(0x1F, addFlags(value, w, 0, result)); break;     // ADDWF
        case 0x0A: setFlags(0x1F, addFlags(value, 1, 0, result)); break;     // INCF
        case 0x0B: result = (value - 1) & 0xFF; skip = result == 0; break;   // DECFSZ
        case 0x0C: // RRCF
            result = (value >> 1) | (carry << 7);
            setFlags(kC, value & 1);
            setZN(static_cast<std::uint8_t>(result));
            break;
        case 0x0D: // RLCF
            result = ((value << 1) | carry) & 0xFF;
            setFlags(kC, (value >> 7) & 1);
            setZN(static_cast<std::uint8_t>(result));
            break;
        case 0x0E: result = ((value << 4) | (value >> 4)) & 0xFF; break;     // SWAPF
        case 0x0F: result = (value + 1) & 0xFF; skip = result == 0; break;   // INCFSZ
        case 0x10: result = ((value >> 1) | (value << 7)) & 0xFF; setZN(static_cast<std::uint8_t>(result)); break; // RRNCF
        case 0x11: result = ((value << 1) | (value >> 7)) & 0xFF; setZN(static_cast<std::uint8_t>(result)); break; // RLNCF
        case 0x12: result = (value + 1) & 0xFF; skip = result != 0; break;   // INFSNZ
        case 0x13: result = (value - 1) & 0xFF; skip = result != 0; break;   // DCFSNZ
        case 0x14: result = value; setZN(static_cast<std::uint8_t>(result)); break; // MOVF
        // C clear means a borrow is pending: W = 5, file = 3 and C = 0 give 5 + 0xFC + 0 = 0x101,
        // so the result is 1 with C set.
        case 0x15: setFlags(0x1F, addFlags(w, ~value, carry, result)); break; // SUBFWB
        case 0x16: setFlags(0x1F, addFlags(value, ~w, carry, result)); break; // SUBWFB
        case 0x17: setFlags(0x1F, addFlags(value, ~w, 1, result)); break;     // SUBWF
        default: break; // 0x02-0x03 are literal operations, handled above
        }
        if (op & 0x200)
            writeCell(address, static_cast<std::uint8_t>(result));
        else
            w = static_cast<std::uint8_t>(result);
        tick(cycles);
        if (skip)
            skip18();
        return;
    }

    if (top <= 0x1B) { // 0x60-0x6F: compares, tests, SETF, CLRF, NEGF, MOVWF
        const std::uint16_t address = indirect(accessAddress(op));
        bool skip = false;
        switch ((op >> 9) & 7) {
        case 0: skip = readCell(address) < w; break;  // CPFSLT
        case 1: skip = readCell(address) == w; break; // CPFSEQ
        case 2: skip = readCell(address) > w; break;  // CPFSGT
        case 3: skip = readCell(address) == 0; break; // TSTFSZ
        case 4: writeCell(address, 0xFF); break;      // SETF
        case 5: writeCell(address, 0); setFlags(kZ, kZ); break; // CLRF
        case 6: { // NEGF
            unsigned result = 0;
            const std::uint8_t flags = addFlags(0, ~readCell(address), 1, result);
            writeCell(address, static_cast<std::uint8_t>(result));
            setFlags(0x1F, flags);
            break;
        }
        default: writeCell(address, w); break; // MOVWF
        }
        tick(cycles);
        if (skip)
            skip18();
        return;
    }

    switch (op >> 12) {
    case 0x7: case 0x8: case 0x9: case 0xA: case 0xB: { // BTG, BSF, BCF, BTFSS, BTFSC
        const std::uint16_t address = indirect(accessAddress(op));
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << ((op >> 9) & 7));
        bool skip = false;
        switch (op >> 12) {
        case 0x7: writeCell(address, readCell(address) ^ bit); break;
        case 0x8: writeCell(address, readCell(address) | bit); break;
        case 0x9: writeCell(address, static_cast<std::uint8_t>(readCell(address) & ~bit)); break;
        case 0xA: skip = readCell(address) & bit; break;
        default: skip = !(readCell(address) & bit); break;
        }
        tick(cycles);
        if (skip)
            skip18();
        return;
    }
    case 0xC: { // MOVFF
        // The source is resolved and read completely before the destination is resolved. With
        // POSTINC0 as both, the byte at FSR0 is therefore copied to the next address and FSR0 ends
        // two higher.
        const std::uint16_t source = op & 0x0FFF;
        const std::uint16_t destination = secondWord() & 0x0FFF;
        const std::uint8_t value = readCell(indirect(source));
        writeCell(indirect(destination), value);
        break;
    }
    case 0xD: { // BRA, RCALL
        std::int32_t offset = op & 0x7FF;
        // Sign-extends the 11-bit offset: 0x7FF becomes -1, which leads back to the branch itself.
        if (offset & 0x400)
            offset -= 0x800;
        if (op & 0x800)
            push18(m_pc);
        branch(offset);
        break;
    }
    case 0xE: {
        const unsigned kind = (op >> 8) & 0x0F;
        if (kind < 8) { // BZ BNZ BC BNC BOV BNOV BN BNN
            // The opcodes come in pairs per flag, the even one branching when it is set and the
            // odd one when it is clear.
            static constexpr std::uint8_t kFlag[4] = {kZ, kC, kOV, kN};
            const bool set = status() & kFlag[kind >> 1];
            if (set != static_cast<bool>(kind & 1))
                branch(static_cast<std::int8_t>(op & 0xFF));
            break;
        }
        if (kind == 0xC || kind == 0xD) { // CALL
            // The first word carries the low eight bits of the word address and the second the
            // upper twelve; doubling gives bytes. The words 0xEC10 0xF001 call 0x220. Fetching the
            // second word first also leaves m_pc at the return address pushed below.
            const std::uint32_t target = ((secondWord() & 0x0FFFu) << 8 | (op & 0xFFu)) << 1;
            push18(m_pc);
            if (op & 0x100) {
                m_shadow[0] = w;
                m_shadow[1] = m_file[kStatus];
                m_shadow[2] = m_file[kBsr];
            }
            m_pc = target;
            break;
        }
        if (kind == 0xE && (op & 0xC0) == 0) { // LFSR
            // The two-bit field can hold 3, for which there is no FSR; limiting it to 2 keeps the
            // index inside the table.
            const std::uint16_t low = kFsrLow[std::min((op >> 4) & 3, 2)];
            const std::uint16_t k = static_cast<std::uint16_t>((op & 0x0F) << 8 | (secondWord() & 0xFF));
            m_file[low] = static_cast<std::uint8_t>(k);
            m_file[low + 1] = static_cast<std::uint8_t>(k >> 8);
            break;
        }
        if (kind == 0xF) { // GOTO
            m_pc = ((secondWord() & 0x0FFFu) << 8 | (op & 0xFFu)) << 1;
            break;
        }
        break; // the extended instruction set is not decoded: a NOP
    }
    default: break; // 0xF: a second word on its own is a NOP
    }
    tick(cycles);
}


// Writes a register from outside the running program. Most cells go through writeCell, so a new
// timer control value or stack pointer takes full effect. Addresses past the file, indirect
// registers and PCL are ignored; a PCL write would otherwise jump and charge a cycle.
void SimCore::poke(std::uint32_t address, std::uint8_t value)
{
    if (address >= m_shape.ramSize)
        return;
    const std::uint16_t cell = m_store[address];
    switch (m_special[cell]) {
    case Indirect:
    case ProgramLow:
        return; // the counter moves only by the run-control commands
    case Status:
        // Unlike a write by the program, this may change TO and PD on the 14-bit family, so a
        // saved STATUS can be restored whole.
        m_file[cell] = mid() ? value : value & 0x1F;
        return;
    default:
        break;
    }
    writeCell(static_cast<std::uint16_t>(address), value);
}

} // namespace qvx::sim
