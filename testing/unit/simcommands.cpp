/*
 * Answers the simulated unit's commands and holds the memories they act on. A command is offered
 * in turn to the unit's own flash, the firmware, the programming mode and run control; an empty
 * result means the group does not know the code, while a refusal is a real answer that ends the
 * search. The groups share state: the selected algorithm and the voltage decide whether
 * programming is allowed, and the configured target kind decides which store program memory comes
 * from. Tests reach the same stores directly, without the checks and faults of the command path.
 */
#include "testing/unit/simcommands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qvx::sim {

namespace {

constexpr std::uint8_t kBadCommand = 0xFF;
constexpr std::uint8_t kLinkTestLength = 64;
// Own choice: a unit's hardware revision byte (top bits 011: the 40 MHz reference, 5 volts).
constexpr std::uint8_t kDefaultRevision = 0x60;
// The unit's count of the target clock is this over the clock in MHz: a 32 us window against
// the 40 MHz reference of the default revision.
constexpr double kReferenceCount = 1280.0;
constexpr std::uint16_t kBreakWord = 0x0061;
constexpr std::uint32_t kPic18DeviceId = 0x3FFFFE;
constexpr std::uint32_t kWideDeviceId = 0xFF0000;

char byteOf(std::uint32_t value)
{
    return static_cast<char>(value & 0xFF);
}

// No bounds check here: callers test the payload's size first, and littleEndian needs at least
// width bytes.
std::uint8_t at(const std::string &bytes, std::size_t index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}

std::uint32_t littleEndian(const std::string &bytes, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(at(bytes, i)) << (8 * i);
    return value;
}

std::string littleEndianBytes(std::uint32_t value, std::size_t width)
{
    std::string bytes;
    for (std::size_t i = 0; i < width; ++i)
        bytes += byteOf(value >> (8 * i));
    return bytes;
}

Answer frame(std::uint8_t code, std::string payload = {})
{
    return {AnswerKind::Frame, code, std::move(payload), {}};
}

Answer done()
{
    return {AnswerKind::Done, 0, {}, {}};
}

Answer bad()
{
    return frame(kBadCommand);
}

} // namespace

// The store is sparse: a cell that was never written reads as fill. The mask is applied to each
// address in turn, so a read past the end wraps to the start.
std::string SimCommands::Space::read(std::uint32_t address, std::size_t count) const
{
    std::string data;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = bytes.find((address + static_cast<std::uint32_t>(i)) & mask);
        data += static_cast<char>(found == bytes.end() ? fill : found->second);
    }
    return data;
}

void SimCommands::Space::write(std::uint32_t address, std::string_view data)
{
    for (std::size_t i = 0; i < data.size(); ++i)
        bytes[(address + static_cast<std::uint32_t>(i)) & mask] = static_cast<std::uint8_t>(data[i]);
}

SimCommands::SimCommands(std::function<void(std::uint32_t)> switchBaud)
    : m_switchBaud(std::move(switchBaud))
{
    m_unitEeprom.write(0, std::string(1, static_cast<char>(kDefaultRevision)));
}

// Only the session state goes. The memories, the histories and the faults still queued outlast a
// reboot.
void SimCommands::reboot()
{
    m_calibrating = false;
    m_voltageOn = false;
    m_algorithm.reset();
    m_debug.reboot();
}

void SimCommands::injectFault(CommandFault fault, int times, int command)
{
    if (times > 0)
        m_faults.push_back({fault, times, command});
}

// Uses up one application of the first queued fault that fits; a negative command in the entry
// fits any command. Calling this has a side effect, so a site must ask just once per answer.
bool SimCommands::takeFault(CommandFault fault, std::uint8_t command)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->fault != fault || (it->command >= 0 && it->command != command))
            continue;
        if (--it->times <= 0)
            m_faults.erase(it);
        m_applied.add(static_cast<int>(fault));
        return true;
    }
    return false;
}

int SimCommands::faultsApplied(std::optional<CommandFault> kind) const
{
    return kind ? m_applied.count(static_cast<int>(*kind)) : m_applied.total();
}

// The level is the last one the host sent with command 0x40, and it is given only while the
// voltage is on; the history keeps old levels after it goes off.
WriteConditions SimCommands::conditions(bool throughExecutive) const
{
    const auto &levels = m_history[static_cast<int>(SimHistory::VoltageLevels)];
    std::optional<std::uint8_t> level;
    if (m_voltageOn && !levels.empty())
        level = levels.back();
    return {throughExecutive, m_voltageOn, m_algorithm, level};
}

ProgramForm SimCommands::programForm() const
{
    if (m_wordTarget.active())
        return ProgramForm::Words;
    return m_wideTarget ? ProgramForm::WideCells : ProgramForm::Bytes;
}

// The const_cast is sound because this object is not const here; the choice of store stays in one
// place.
SimCommands::Space &SimCommands::space(SimMemory memory)
{
    return const_cast<Space &>(std::as_const(*this).space(memory));
}

const SimCommands::Space &SimCommands::space(SimMemory memory) const
{
    switch (memory) {
    case SimMemory::Program: return m_program;
    case SimMemory::DataEeprom: return m_dataEeprom;
    case SimMemory::Ram: return m_ram;
    case SimMemory::Stack: return m_stack;
    case SimMemory::UnitEeprom: return m_unitEeprom;
    case SimMemory::UnitFlash: break;
    }
    return m_unitFlash;
}

namespace {

// Where a 24-bit target's cell starts in its byte store.
std::uint32_t wideCell(std::uint32_t address)
{
    // Addresses go up by 2 for each 3-byte cell: 0x100 is cell 0x80 and starts at byte 0x180. An
    // odd address lands on the cell of the even one below it.
    return address / 2 * 3;
}

} // namespace

// The word target is asked before the wide one, in the same order as in write and programForm; all
// three must agree, or bytes would be stored in one place and looked for in another.
std::string SimCommands::read(SimMemory memory, std::uint32_t address, std::size_t count) const
{
    if (memory == SimMemory::Program && m_wordTarget.active())
        return m_wordTarget.raw(address, count);
    if (memory == SimMemory::Program && m_wideTarget)
        return m_wideProgram.read(wideCell(address), count);
    return space(memory).read(address, count);
}

void SimCommands::write(SimMemory memory, std::uint32_t address, std::string_view bytes)
{
    if (memory == SimMemory::Program && m_wordTarget.active())
        m_wordTarget.setRaw(address, bytes);
    else if (memory == SimMemory::Program && m_wideTarget)
        m_wideProgram.write(wideCell(address), bytes);
    else
        space(memory).write(address, bytes);
}

// The erase comes first, since it would take the device id with it.
void SimCommands::setWideTarget(std::uint32_t deviceId)
{
    m_wideTarget = true;
    m_wideProgram.erase();
    m_wideProgram.write(wideCell(kWideDeviceId), littleEndianBytes(deviceId, 3));
}

void SimCommands::setWordTarget(const WordTargetShape &shape)
{
    m_wordTarget.configure(shape);
    m_debug.setExecutiveLayout(shape.bits == 14, shape.bits == 12 ? 0x0FFF : 0x3FFF);
}

void SimCommands::setClockModel(std::uint16_t ramAddress, std::uint8_t crossing, double mhzPerStep)
{
    m_clockModel = ClockModel{ramAddress, crossing, mhzPerStep};
}

double SimCommands::targetMhz() const
{
    if (!m_clockModel)
        return kReferenceCount / m_targetSpeed;
    const auto value = static_cast<std::uint8_t>(m_ram.read(m_clockModel->ramAddress, 1)[0]);
    return 4.0 + (static_cast<int>(value) - m_clockModel->crossing) * m_clockModel->mhzPerStep;
}

std::uint16_t SimCommands::speedCount() const
{
    if (!m_clockModel)
        return m_targetSpeed;
    const double mhz = targetMhz();
    // A model can reach zero or below at low cell values; the largest count stands for that and
    // keeps the division below from failing.
    if (mhz <= 0)
        return 0xFFFF;
    // At 4.5 MHz this is 1280 / 4.5 = 284.4, so 284. The clamp keeps a very fast clock from
    // rounding to 0 and a very slow one within 16 bits.
    return static_cast<std::uint16_t>(std::clamp(std::lround(kReferenceCount / mhz), 1L, 0xFFFFL));
}

void SimCommands::addCalibrationProgram(std::uint32_t fileAddress, std::string image)
{
    m_calibrationPrograms.emplace_back(fileAddress, std::move(image));
}

// True when at least one registered image stands byte for byte at its file address, so a partly
// written program does not count.
bool SimCommands::calibrationProgramInPlace() const
{
    return std::any_of(m_calibrationPrograms.begin(), m_calibrationPrograms.end(),
                       [&](const auto &program) {
                           return programFileBytes(program.first, program.second.size()) ==
                                  program.second;
                       });
}

// A word target has to be in the executive or running a calibration program to answer; targets of
// other kinds are not held to this.
bool SimCommands::targetAnswers() const
{
    return !m_wordTarget.active() || m_debug.inExecutive() || m_calibrating;
}

// A file address counts bytes, two to a word. Address 5 with count 3 reads 4 bytes from word 2 and
// drops the first, leaving bytes 5 to 7.
std::string SimCommands::programFileBytes(std::uint32_t address, std::size_t count) const
{
    if (!m_wordTarget.active())
        return m_program.read(address, count);
    // Own choice: file addresses are even here; an odd one starts at its word's high byte.
    return m_wordTarget.raw(address / 2, count + address % 2).substr(address % 2);
}

bool SimCommands::breakWordAt(std::uint32_t word) const
{
    // For a byte target the argument is a byte address, not a word number. The explicit length 2
    // matters, as the literal would otherwise end at its zero byte.
    if (m_byteTarget.active())
        return m_program.read(word, 2) == std::string("\xE0\x00", 2);
    return m_wordTarget.active() && m_wordTarget.word(word) == kBreakWord;
}

void SimCommands::setByteTarget(const ByteTargetShape &shape)
{
    m_byteTarget.configure(shape);
    m_program.erase();
    m_program.write(kPic18DeviceId, littleEndianBytes(shape.deviceId, 2));
    m_debug.setFreeRunAddress(shape.programBytes);
}

bool SimCommands::breakSlotAt(std::uint32_t counter)
{
    if (!m_byteTarget.active())
        return false;
    // The executive's own look at RAM: no read is counted.
    const auto read = [this](std::uint32_t address, std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) {
            // An address with no real cell gives a zero byte rather than none, so the register
            // bytes behind it keep their offsets.
            const RamCell cell = m_debug.ramCell(address + static_cast<std::uint32_t>(i));
            bytes += cell.kind == RamCell::Real ? m_ram.read(cell.real, 1) : std::string(1, '\0');
        }
        return bytes;
    };
    const auto write = [this](std::uint32_t address, std::string_view bytes) {
        writeRam(address, bytes);
    };
    return m_byteTarget.haltsAt(counter, ByteTargetRam{read, write});
}

const std::vector<std::uint8_t> &SimCommands::history(SimHistory kind) const
{
    return m_history[static_cast<int>(kind)];
}

// The order matters: the flash commands must come before the bootloader test, since they are the
// ones a bootloader still answers. An empty result at the end leaves the command to the caller.
std::optional<Answer> SimCommands::answer(std::uint8_t command, const std::string &payload,
                                          const CommandContext &context)
{
    if (auto flash = unitFlash(command, payload, context))
        return flash;
    // Own choice: a bootloader knows nothing but its flash commands (and 0xB0, the link's).
    if (context.inBootloader)
        return std::nullopt;
    if (auto answer = firmware(command, payload, context))
        return answer;
    if (auto answer = programming(command, payload))
        return answer;
    return runControl(command, payload);
}

std::string SimCommands::signalStates() const
{
    // The supply becomes a whole number of steps, later clamped to one byte, so a voltage beyond
    // the range reads 255 instead of wrapping.
    const long sample = std::lround(m_supplyVolts / kSupplyVoltsPerStep);
    std::string ports = m_ports;
    if (m_fixtureWiring) {
        // The bit is active low: with the fixture wired, a set RTS line clears it and an unset one
        // sets it, whatever the host drove there. Only the local copy changes, not m_ports.
        constexpr char kRtsBit = 0x10;
        ports[1] = static_cast<char>(m_rtsLine ? ports[1] & ~kRtsBit : ports[1] | kRtsBit);
    }
    return ports + static_cast<char>(std::clamp<long>(sample, 0, 255)) +
           static_cast<char>(m_analog1);
}

bool SimCommands::fixtureCts() const
{
    constexpr char kPortBBit5 = 0x20;
    return (m_ports[1] & kPortBBit5) == 0;
}

std::optional<Answer> SimCommands::firmware(std::uint8_t command, const std::string &payload,
                                            const CommandContext &context)
{
    switch (command) {
    case 0x11: {
        static constexpr std::uint32_t kRates[] = {9600, 19200, 38400, 57600, 0, 0, 115200, 250000};
        // The payload byte is an index: 6 picks 115200. A missing byte becomes 0xFF, beyond the
        // table, and so is refused like the zero entries and the rates set to fail.
        const std::uint8_t code = payload.empty() ? 0xFF : at(payload, 0);
        if (code >= std::size(kRates) || kRates[code] == 0 || m_failedBauds.count(kRates[code]))
            return bad();
        // The answer goes out at the old rate; the unit switches once the host accepted it.
        Answer answer = frame(0x91);
        // The rate is captured by value because this runs only after the command has returned.
        answer.afterAck = [this, baud = kRates[code]] { m_switchBaud(baud); };
        return answer;
    }
    case 0x12: {
        std::string echo = payload;
        // The middle byte is flipped by XOR with a nonzero value, so it surely differs: in a
        // 64-byte test that is byte 32. The status is judged from the payload as it came, so an
        // altered echo can still carry status 0.
        if (takeFault(CommandFault::LinkTestAltered, command) && !echo.empty())
            echo[echo.size() / 2] = static_cast<char>(at(echo, echo.size() / 2) ^ 0x5A);
        const bool bad = payload.size() != kLinkTestLength ||
                         takeFault(CommandFault::LinkTestStatus, command);
        return frame(0x92, std::string(1, bad ? '\1' : '\0') + echo);
    }
    case 0x14:
        if (payload.size() != 6)
            return bad();
        // The last three of the six bytes become the port values reported from now on; all six are
        // kept in m_driven.
        m_ports = payload.substr(3, 3);
        m_driven = payload;
        return frame(0x95, signalStates());
    case 0x15:
        return frame(0x95, signalStates());
    case 0x17:
        if (payload.empty())
            return bad();
        m_unitEeprom.write(at(payload, 0), std::string_view(payload).substr(1));
        return done();
    case 0x18:
        return readAnswer(command, 0xE3, SimMemory::UnitEeprom, payload, 1);
    case 0x1A:
        return frame(0xE5, std::string(1, static_cast<char>(m_familyMask)));
    case 0x1B:
        if (m_packetSize < 0)
            return bad();
        return frame(0xE7, std::string(1, byteOf(static_cast<std::uint32_t>(m_packetSize))));
    case 0x1C:
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x25:
    case 0x26:
        return done();
    // Own choice for the codes only low-level commands send: 0x16 and 0xB2 are done, 0x19
    // answers 0x99 with the hardware revision.
    case 0x16:
    case 0xB2:
        return done();
    case 0x19:
        return frame(0x99, m_unitEeprom.read(0, 1));
    case 0x24: {
        // Hundredths of a volt, low byte first: 5.0 V is 500, or 0x01F4, and goes out as F4 01.
        const long hundredths = std::lround(m_supplyVolts * 100);
        return frame(0xA2, littleEndianBytes(static_cast<std::uint32_t>(hundredths), 2));
    }
    case 0xB0:
        // The braces build a string of exactly two bytes, so a version number of 0 is sent as
        // well.
        return frame(context.firmwareCode, std::string{static_cast<char>(context.major),
                                                       static_cast<char>(context.minor)});
    default:
        return std::nullopt;
    }
}

void SimCommands::setStrictUnitFlash(bool wordAddressed)
{
    m_strictFlash = true;
    m_flashWordAddressed = wordAddressed;
    m_reloading = false;
}

void SimCommands::stickUnitFlashByte(std::uint32_t byteAddress, std::uint8_t value)
{
    m_stuckFlash[byteAddress] = value;
}

// Stuck bytes are laid over the result and not stored, so they survive erasing and programming.
// Only the strict read command comes through here; a direct read of the memory shows what was
// stored.
std::string SimCommands::strictFlashRead(std::uint32_t address, std::size_t count) const
{
    std::string data = m_unitFlash.read(address, count);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto stuck = m_stuckFlash.find(address + static_cast<std::uint32_t>(i));
        if (stuck != m_stuckFlash.end())
            data[i] = static_cast<char>(stuck->second);
    }
    return data;
}

std::optional<Answer> SimCommands::strictUnitFlash(std::uint8_t command,
                                                   const std::string &payload,
                                                   const CommandContext &context)
{
    constexpr std::uint32_t kBlock = 64;
    // Turns a command's address into a byte address: with word addressing 0x1000 means byte
    // 0x2000.
    const std::uint32_t scale = m_flashWordAddressed ? 2 : 1;
    const auto eraseBlock = [this](std::uint32_t block) {
        m_unitFlash.write(block * kBlock, std::string(kBlock, '\xFF'));
    };
    switch (command) {
    case 0x31:
        m_reloading = true;
        m_reloadErased.clear();
        return frame(0xB1);
    case 0x32: {
        // There are two ways in. After the bootloader's greeting, addresses take 3 bytes and the
        // host erases by itself with 0x3A; otherwise 0x31 must have opened a reload, addresses
        // take 2 bytes, and blocks are erased on the way.
        if (!context.bootloaderGreeted && !m_reloading)
            return bad();
        const std::size_t width = context.bootloaderGreeted ? 3 : 2;
        if (payload.size() < width || (payload.size() - width) % 2 != 0)
            return bad();
        m_history[static_cast<int>(SimHistory::FlashAddressWidths)].push_back(
            static_cast<std::uint8_t>(width));
        const std::uint32_t address = littleEndian(payload, width) * scale;
        const std::string data = payload.substr(width);
        std::string stored = m_unitFlash.read(address, data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::uint32_t block = (address + static_cast<std::uint32_t>(i)) / kBlock;
            // The insert succeeds only for the first touch of a block in this reload, so a later
            // row in the same block does not wipe the earlier one. Data at 0x3C-0x43 touches
            // blocks 0 and 1 and erases both. The old bytes must be read again after each erase,
            // or the masking below would use stale contents.
            if (!context.bootloaderGreeted && m_reloadErased.insert(block).second) {
                eraseBlock(block);
                stored = m_unitFlash.read(address, data.size());
            }
        }
        // A cell holding 0xF0 that is given 0x3C ends as 0x30, so a host that forgot to erase
        // reads back something other than it sent.
        for (std::size_t i = 0; i < data.size(); ++i)
            stored[i] = static_cast<char>(stored[i] & data[i]); // programming clears bits only
        m_unitFlash.write(address, stored);
        return done();
    }
    case 0x33:
        m_reloading = false;
        return done();
    case 0x34: {
        if (payload.size() != 4)
            return bad();
        const std::uint32_t address = littleEndian(payload, 3);
        // The address is echoed as it was sent, unscaled; the count is in bytes even when the
        // address is in words.
        return frame(0x38, payload.substr(0, 3) + strictFlashRead(address * scale, at(payload, 3)));
    }
    case 0x3A: {
        if (payload.size() != 4)
            return bad();
        // Rounds down to the block holding the address: byte 0xA10 lies in block 40, which starts
        // at 0xA00. The last payload byte counts blocks, and 0 erases nothing.
        const std::uint32_t first = littleEndian(payload, 3) * scale / kBlock;
        for (std::uint32_t block = first; block < first + at(payload, 3); ++block)
            eraseBlock(block);
        return done();
    }
    default:
        return std::nullopt;
    }
}

std::optional<Answer> SimCommands::unitFlash(std::uint8_t command, const std::string &payload,
                                             const CommandContext &context)
{
    if (m_strictFlash)
        return strictUnitFlash(command, payload, context);
    switch (command) {
    case 0x31:
        return frame(0xB1);
    case 0x32: {
        const std::size_t width = context.bootloaderGreeted ? 3 : 2;
        // Own choice: the flash takes whole words only.
        if (payload.size() < width || (payload.size() - width) % 2 != 0)
            return bad();
        // Outside strict mode a write simply replaces the bytes: no erase is needed and no reload
        // has to be open.
        m_unitFlash.write(littleEndian(payload, width), std::string_view(payload).substr(width));
        return done();
    }
    case 0x33:
        return done();
    case 0x34:
        return readAnswer(command, 0x38, SimMemory::UnitFlash, payload, 3);
    case 0x3A:
        if (payload.size() != 4)
            return bad();
        // Here the last payload byte counts bytes, not blocks as in strict mode.
        m_unitFlash.write(littleEndian(payload, 3), std::string(at(payload, 3), '\xFF'));
        return done();
    default:
        return std::nullopt;
    }
}

std::optional<Answer> SimCommands::programming(std::uint8_t command, const std::string &payload)
{
    switch (command) {
    case 0x40:
        if (payload.size() != 1)
            return bad();
        m_voltageOn = true;
        m_history[static_cast<int>(SimHistory::VoltageLevels)].push_back(at(payload, 0));
        return done();
    case 0x41:
        if (payload.size() != 1)
            return bad();
        m_algorithm = at(payload, 0);
        m_history[static_cast<int>(SimHistory::Algorithms)].push_back(at(payload, 0));
        return done();
    case 0x47:
        // Own choice: without the voltage the programming mode ends, the algorithm with it.
        m_voltageOn = false;
        m_algorithm.reset();
        return done();
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
    case 0x46:
        // These codes need an algorithm and mostly the voltage, so they go on to the checks below;
        // the ones above set or end that state.
        break;
    default:
        return std::nullopt;
    }
    // The audit sees a write that the unit then refuses too: the host should not have sent it.
    if (command == 0x42 && payload.size() >= 3)
        m_audit.programWrite(littleEndian(payload, 3), std::string_view(payload).substr(3),
                             programForm(), conditions(false));
    if (command == 0x45 && payload.size() >= 2)
        m_audit.eepromWrite(littleEndian(payload, 2), std::string_view(payload).substr(2),
                            conditions(false));
    // The algorithm is tested first, because it is what tells whether the target can do without
    // the voltage.
    if (!m_algorithm || (!m_voltageOn && !SimByteTarget::EntersAtSupplyVoltage(*m_algorithm)))
        return bad();
    switch (command) {
    case 0x42:
        if (payload.size() < 3)
            return bad();
        if (m_wordTarget.active())
            m_wordTarget.program(littleEndian(payload, 3), std::string_view(payload).substr(3),
                                 ProgramEraseAlgorithm(*m_algorithm));
        else
            write(SimMemory::Program, littleEndian(payload, 3),
                  std::string_view(payload).substr(3));
        return done();
    case 0x43: {
        // Own choice: an erase without its kind is refused.
        if (payload.size() != 1 || at(payload, 0) > 2)
            return bad();
        const std::uint8_t kind = at(payload, 0);
        m_history[static_cast<int>(SimHistory::EraseKinds)].push_back(kind);
        // A wide target reacts to kind 2 only; the other kinds are acknowledged and change
        // nothing, the data EEPROM included.
        if (m_wideTarget && kind != 2)
            return done();
        if (m_wordTarget.active())
            m_wordTarget.erase(kind);
        else if (m_wideTarget) {
            // The device id lies in the same store as the program, so it is saved across the erase
            // and put back.
            const std::string id = m_wideProgram.read(wideCell(kWideDeviceId), 3);
            m_wideProgram.erase();
            m_wideProgram.write(wideCell(kWideDeviceId), id);
        }
        else if (kind != 1) {
            // The device id is not flash: an erase leaves it for the next detection.
            const std::string id = m_program.read(kPic18DeviceId, 2);
            m_program.erase();
            if (m_byteTarget.active())
                m_program.write(kPic18DeviceId, id);
        }
        // For a byte target kind 0 clears the program, 1 the data EEPROM and 2 both.
        if (kind != 0)
            m_dataEeprom.erase();
        return done();
    }
    case 0x44:
        return readAnswer(command, 0xC4, SimMemory::Program, payload, 3);
    case 0x45:
        if (payload.size() < 2)
            return bad();
        m_dataEeprom.write(littleEndian(payload, 2), std::string_view(payload).substr(2));
        return done();
    default:
        return readAnswer(command, 0xE2, SimMemory::DataEeprom, payload, 2);
    }
}

std::string SimCommands::readRam(std::uint32_t address, std::size_t count)
{
    std::string data;
    for (std::size_t i = 0; i < count; ++i) {
        const RamCell cell = m_debug.ramCell(address + static_cast<std::uint32_t>(i));
        switch (cell.kind) {
        case RamCell::Real:
            m_debug.countRead(cell.real);
            data += m_ram.read(cell.real, 1);
            break;
        case RamCell::ProgramCounter:
            // Only the low eight bits of the program counter show here.
            data += static_cast<char>(m_debug.programCounter() & 0xFF);
            break;
        default:
            // Own choice: an address without RAM reads 0.
            data += '\0';
            break;
        }
    }
    return data;
}

void SimCommands::writeRam(std::uint32_t address, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A byte aimed at an address without a real cell is dropped, the program counter's
        // included, and the bytes after it still land at their own addresses.
        const RamCell cell = m_debug.ramCell(address + static_cast<std::uint32_t>(i));
        if (cell.kind == RamCell::Real)
            m_ram.write(cell.real, bytes.substr(i, 1));
    }
}

std::optional<Answer> SimCommands::runControl(std::uint8_t command, const std::string &payload)
{
    // Serves the plain writes: an address of width bytes, then the data. The name hides the member
    // function, hence the qualified call inside.
    const auto write = [&](SimMemory memory, std::size_t width) {
        if (payload.size() < width)
            return bad();
        SimCommands::write(memory, littleEndian(payload, width),
                           std::string_view(payload).substr(width));
        return done();
    };
    // The hit counts must be clear before the debug part handles the command, which may answer and
    // end this function.
    if (command == 0x54)
        m_byteTarget.runStarted();
    // Settled before the debug part too, for the same reason. Command 0x51 counts as calibrating
    // only with a registered program in place, and 0x50 or 0x52 ends that state.
    if (command == 0x51)
        m_calibrating = m_wordTarget.active() && calibrationProgramInPlace();
    else if (command == 0x50 || command == 0x52)
        m_calibrating = false;
    if (auto answer = m_debug.command(command, payload))
        return answer;
    // Just these four are refused when the target does not answer; the other codes below go ahead.
    const bool needsProgram = command == 0x60 || command == 0x61 || command == 0x66 || command == 0x69;
    if (needsProgram && !targetAnswers())
        return bad();
    switch (command) {
    case 0x60:
    case 0x69:
        return readAnswer(command, 0xE0, SimMemory::Ram, payload, 2);
    case 0x61:
        if (payload.size() < 2)
            return bad();
        writeRam(littleEndian(payload, 2), std::string_view(payload).substr(2));
        return done();
    case 0x62:
        return readAnswer(command, 0xE2, SimMemory::DataEeprom, payload, 2);
    case 0x63:
        if (payload.size() >= 2)
            m_audit.eepromWrite(littleEndian(payload, 2), std::string_view(payload).substr(2),
                                conditions(true));
        return write(SimMemory::DataEeprom, 2);
    case 0x64:
        if (payload.size() >= 3)
            m_audit.programWrite(littleEndian(payload, 3), std::string_view(payload).substr(3),
                                 programForm(), conditions(true));
        // Comes after the audit, so a write that gets lost is still recorded as sent.
        if (m_byteTarget.takeLostRowWrite())
            return done(); // acknowledged, yet the row keeps what it held
        if (m_wordTarget.active()) {
            if (payload.size() < 3)
                return bad();
            m_wordTarget.setRaw(littleEndian(payload, 3), std::string_view(payload).substr(3));
            return done();
        }
        return write(SimMemory::Program, 3);
    case 0x65:
        return readAnswer(command, 0xC4, SimMemory::Program, payload, 3);
    case 0x66:
        return frame(0x97, littleEndianBytes(speedCount(), 2));
    case 0x67:
        // The stack answer alone repeats the count between the address and the data.
        return readAnswer(command, 0xE6, SimMemory::Stack, payload, 2, true);
    case 0x68:
        return write(SimMemory::Stack, 2);
    default:
        return std::nullopt;
    }
}

Answer SimCommands::readAnswer(std::uint8_t command, std::uint8_t answerCode, SimMemory memory,
                               const std::string &payload, std::size_t width, bool echoCount)
{
    // The request is exactly an address of width bytes and a count byte, so one read gives at most
    // 255 bytes; a count of 0 is answered with no data.
    if (payload.size() != width + 1)
        return bad();
    const std::uint32_t address = littleEndian(payload, width);
    std::size_t count = at(payload, width);
    std::optional<std::string> foreign;
    // Needs a selected algorithm: without one, or with a PIC18 one, the read falls through to the
    // stored bytes. The result replaces program memory only.
    if (m_byteTarget.active() && m_algorithm)
        foreign = SimByteTarget::ForeignModeRead(*m_algorithm, count);
    // Target RAM is read through the map, each real cell counted.
    std::string data;
    if (memory == SimMemory::Ram)
        data = readRam(address, count);
    else if (memory == SimMemory::Program && m_wordTarget.active())
        data = m_wordTarget.read(address, count);
    else if (memory == SimMemory::Program && foreign)
        data = *foreign;
    else
        data = read(memory, address, count);
    // The answer comes out one byte short, while an echoed count still names the full number.
    if (takeFault(CommandFault::MissingByte, command) && !data.empty())
        data.pop_back();
    // Only the echoed address is off by one; the data is from the address that was asked for. Both
    // faults can strike the same answer.
    const std::uint32_t echoed =
        takeFault(CommandFault::WrongEcho, command) ? address + 1 : address;
    std::string answer = littleEndianBytes(echoed, width);
    if (echoCount)
        answer += static_cast<char>(count);
    return frame(answerCode, answer + data);
}

} // namespace qvx::sim
