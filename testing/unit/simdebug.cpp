/*
 * Plays a debugged target in virtual time for a host that drives it by run-control commands. A
 * command sets the run state and startRun schedules the first event in m_nextStep; runDue then
 * works off due events through executeDue when a core exists, or through step, which walks the
 * scripted path. halt ends a run by itself and sends the status packet the host waits for. With a
 * core, loadCore copies the unit's memories in before it runs and showCore copies its state back
 * after, so target RAM and m_programCounter are current only between runs. connect must come
 * before setExecution or any command, since these use the port.
 */
#include "testing/unit/simdebug.h"

#include <utility>

#include "testing/unit/simbytetarget.h"

namespace qvx::sim {

namespace {

constexpr std::uint8_t kStatusHalted = 0;
constexpr std::uint8_t kStatusRunning = 1;
// Stands in for the program counter in answers where the target runs and no halt address is known
// yet.
constexpr std::uint32_t kRunningCounter = 0xFFFFFF;
constexpr std::uint8_t kStatusReport = 0xD0;
constexpr std::uint8_t kBadCommand = 0xFF;
constexpr char kStreamMarker = 0x08;

// The 14-bit family's executive layout.
constexpr std::uint32_t kJumpAddress = 0x4008;
constexpr std::uint32_t kConfigAddress = 0x400E;
constexpr std::uint16_t kDebugBit = 0x0800; // clear: the in-circuit debugger is on
constexpr std::uint8_t kGoto = 0x28;

// RAM map kinds of the 'I' record.
constexpr std::uint8_t kReal = 1;
// The mirror kinds reach a cell one or two banks lower: with kind 2, 0x83 is cell 0x03; with kind
// 3, 0x103 is.
constexpr std::uint8_t kMirrorBelow = 2;
constexpr std::uint8_t kMirrorTwoBelow = 3;
constexpr std::uint8_t kZero = 4;
constexpr std::uint8_t kProgramCounter = 5;
constexpr std::uint8_t kAliasToNext = 6;
// An entry with this address is skipped, as is one of kind 0.
constexpr std::uint16_t kEmptyEntry = 0xFFFF;
constexpr std::uint32_t kBank = 128;
// The PIC18 executive's break registers.
constexpr std::uint32_t kSlotRegisters = 0xFAD;
// With 13 registers the block covers 0xFAD to 0xFB9.
constexpr std::size_t kSlotRegisterCount = 13;
// Own choice: a chain of mirrors deeper than this reaches no cell.
constexpr int kMirrorDepth = 8;

std::uint8_t at(const std::string &bytes, std::size_t index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}

// The counter goes out as three bytes, lowest first: 0x012345 becomes 45 23 01. Bits above 24 are
// dropped.
std::string counterBytes(std::uint32_t counter)
{
    return {static_cast<char>(counter & 0xFF), static_cast<char>((counter >> 8) & 0xFF),
            static_cast<char>((counter >> 16) & 0xFF)};
}

// Gives six digits, from bit 23 down, so 0x4008 reads "004008".
std::string hex(std::uint32_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 20; shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xF];
    return text;
}

} // namespace

void SimDebug::connect(SimClock &clock, DebugPort port)
{
    m_clock = &clock;
    m_port = std::move(port);
}

void SimDebug::setExecutive(std::uint32_t wordAddress, std::string image)
{
    m_executiveWord = wordAddress;
    m_executive = std::move(image);
}

// Each entry is address low, address high, count and kind: 20 00 50 01 makes 0x20 to 0x6F real
// cells. Loading a map also clears the read counts, and trailing bytes short of a full entry are
// ignored.
void SimDebug::setRamMap(const std::string &entries)
{
    m_map.clear();
    m_ramReads.clear();
    const std::size_t count = entries.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t address = at(entries, 4 * i) | at(entries, 4 * i + 1) << 8;
        const std::uint8_t kind = at(entries, 4 * i + 3);
        if (address == kEmptyEntry || kind == 0)
            continue;
        MapEntry entry{address, at(entries, 4 * i + 2), kind, 0};
        if (kind == kAliasToNext) {
            // The alias takes the following entry as its target, so the index moves past it and it
            // is never read as an entry of its own. An alias at the very end has no target and is
            // dropped.
            if (++i >= count)
                break;
            entry.target = at(entries, 4 * i) | at(entries, 4 * i + 1) << 8;
        }
        m_map.push_back(entry);
    }
}

void SimDebug::setRunPath(std::vector<std::uint32_t> path, SimTime msPerStep)
{
    m_path = std::move(path);
    // At least 1 ms, so that each step moves m_nextStep past the current time; with 0 the loop in
    // runDue would find the same step due again.
    m_msPerStep = std::max<SimTime>(msPerStep, 1);
}

void SimDebug::setStreamScript(std::vector<StreamEvent> events)
{
    m_script.assign(events.begin(), events.end());
    // A new script starts with no open request and no input bytes left over from the old one.
    m_waitingForInput = false;
    m_inputAhead = 0;
}

// Replaces any earlier core. The resetCore at the end writes target RAM through the port and sizes
// m_shown, which loadCore later compares against.
void SimDebug::setExecution(const CoreShape &shape, std::uint16_t wRegister,
                            std::uint32_t instructionsPerMs)
{
    m_core = std::make_unique<SimCore>(shape);
    m_wRegister = wRegister;
    m_instructionsPerMs = std::max<std::uint32_t>(instructionsPerMs, 1);
    resetCore();
}

// Puts the reset core's state over target RAM, so what the host wrote there before is lost, apart
// from the PIC18 break registers that showCore keeps. Without a core nothing changes, not even the
// program counter.
void SimDebug::resetCore()
{
    if (!m_core)
        return;
    m_core->reset();
    m_programCounter = 0;
    m_shown.clear();
    showCore();
}

// Needs m_shown to hold ramSize bytes from an earlier showCore. Program memory is read anew each
// time, so what the host programmed between runs takes effect.
void SimDebug::loadCore()
{
    const CoreShape &shape = m_core->shape();
    const bool words = shape.family == CoreFamily::Mid14;
    // The 14-bit family counts its program in words of two bytes, the other in bytes.
    m_core->loadProgram(m_port.readProgram(0, words ? 2 * shape.programSize : shape.programSize));
    if (!words) {
        // Table reads reach the ids, the configuration and the device id; CONFIG4L's STVREN
        // decides what a stack overflow does.
        m_core->setTableSpace(0x200000, m_port.readProgram(0x200000, 8));
        const std::string config = m_port.readProgram(0x300000, 14);
        m_core->setTableSpace(0x300000, config);
        m_core->setTableSpace(0x3FFFFE, m_port.readProgram(0x3FFFFE, 2));
        m_core->setStackResets(at(config, 6) & 0x01);
    }
    // What the host wrote since the last halt goes into the core; W's cell is W.
    const std::string ram = m_port.readRam(0, shape.ramSize);
    // Only cells that differ from what showCore left are poked. If m_shown has 05 at 0x20 and RAM
    // now has 07, the core gets 07 there; equal cells are left alone. W's address is skipped
    // because RAM shows W there, not the cell's own value.
    for (std::uint32_t address = 0; address < shape.ramSize; ++address)
        if (address != m_wRegister && !executiveCell(address) && ram[address] != m_shown[address])
            m_core->poke(address, at(ram, address));
    if (m_wRegister < shape.ramSize && ram[m_wRegister] != m_shown[m_wRegister])
        m_core->setW(at(ram, m_wRegister));
    // The core resumes at the unit's counter, so a counter set through setTarget decides where the
    // next run or step begins.
    m_core->setPc(m_programCounter);
}

bool SimDebug::executiveCell(std::uint32_t address) const
{
    // The PIC18 executive keeps its break registers over the part's own cells there: the host
    // writes them for the executive, and the program's values stay in the core.
    return m_core->shape().family == CoreFamily::Pic18 && address >= kSlotRegisters &&
           address < kSlotRegisters + kSlotRegisterCount;
}

// The order matters: W goes over its cell after the plain copy, and the PIC18 break registers are
// taken back from the unit's RAM before the whole image is written, or the host's breaks would be
// overwritten. For that family ramSize has to reach past those registers.
void SimDebug::showCore()
{
    const std::uint32_t size = m_core->shape().ramSize;
    m_shown.resize(size);
    for (std::uint32_t address = 0; address < size; ++address)
        m_shown[address] = static_cast<char>(m_core->peek(address));
    if (m_wRegister < size)
        m_shown[m_wRegister] = static_cast<char>(m_core->w());
    if (m_core->shape().family == CoreFamily::Pic18)
        m_shown.replace(kSlotRegisters, kSlotRegisterCount,
                        m_port.readRam(kSlotRegisters, kSlotRegisterCount));
    m_port.writeRam(0, m_shown);
    m_programCounter = m_core->pc();
}

// Drops any scheduled step. A target set running here therefore counts as running but does nothing
// in runDue until startRun schedules it.
void SimDebug::setTarget(bool running, std::uint32_t programCounter)
{
    m_running = running;
    m_programCounter = programCounter & 0xFFFFFF;
    m_nextStep.reset();
}

void SimDebug::reboot()
{
    m_inExecutive = false;
    setTarget(false, 0);
    m_waitingForInput = false;
    resetCore();
}

Answer SimDebug::status(std::uint8_t state, std::uint32_t counter) const
{
    return {AnswerKind::Frame, kStatusReport, std::string(1, static_cast<char>(state)) + counterBytes(counter), {}};
}

// Needs m_executiveWord to be set; command checks that first. The image, then the entry jump, then
// the debug bit must all fit.
bool SimDebug::executiveInPlace() const
{
    const std::uint32_t word = *m_executiveWord;
    std::string image = m_executive;
    // Odd offsets are the high bytes of the words, and only these are masked: with a mask of
    // 0x3FFF a high byte of 0xFF is expected to read back as 0x3F. Low bytes are compared as
    // given.
    for (std::size_t i = 1; m_wordMask != 0 && i < image.size(); i += 2)
        image[i] = static_cast<char>(at(image, i) & (m_wordMask >> 8));
    if (m_port.readProgram(2 * word, image.size()) != image)
        return false;
    if (!m_jumpAndDebugBit)
        return true;
    // The jump is stored low byte first with four address bits in the high byte: word 0x1F00 gives
    // 00 2F.
    const std::string jump{static_cast<char>(word & 0xFF),
                           static_cast<char>(kGoto | ((word >> 8) & 0x0F))};
    if (m_port.readProgram(kJumpAddress, 2) != jump)
        return false;
    const std::string config = m_port.readProgram(kConfigAddress, 2);
    return ((at(config, 0) | at(config, 1) << 8) & kDebugBit) == 0;
}

// Answers from the state after the command took effect. An empty optional means the code is not a
// run-control command.
std::optional<Answer> SimDebug::command(std::uint8_t code, const std::string &payload)
{
    switch (code) {
    case 0x50: // held in reset
        m_inExecutive = false;
        setTarget(false, 0);
        resetCore();
        return status(kStatusHalted, 0);
    case 0x51:
        m_inExecutive = false;
        setTarget(true, m_programCounter);
        if (m_core) // released from reset, the program runs on its own
            startRun(std::nullopt, false);
        return status(kStatusRunning, m_programCounter);
    case 0x52:
        // Own choice: without its executive the target runs the user's program from 0.
        resetCore();
        // With no executive configured the check is skipped and the reset counts as reaching it.
        if (m_executiveWord && !executiveInPlace()) {
            m_inExecutive = false;
            setTarget(true, 0);
            if (m_core)
                startRun(std::nullopt, false);
            return status(kStatusRunning, 0);
        }
        m_inExecutive = true;
        // The halted target shows the configured reset counter instead of the 0 that resetCore
        // left, and the next run starts from there.
        setTarget(false, m_resetCounter);
        return status(kStatusHalted, m_programCounter);
    case 0x53:
        // Only a running core has news to show. On a halted one showCore would overwrite what the
        // host wrote to RAM since the halt.
        if (m_core && m_running)
            showCore();
        setTarget(false, m_programCounter);
        return status(kStatusHalted, m_programCounter);
    case 0x54: {
        if (payload.size() != 4)
            return Answer{AnswerKind::Frame, kBadCommand, {}, {}};
        // Three address bytes, lowest first, then a mode byte: 34 12 00 01 runs to 0x1234 with the
        // user stream.
        const std::uint32_t address = at(payload, 0) | at(payload, 1) << 8 | at(payload, 2) << 16;
        const bool userStream = at(payload, 3) == 1;
        // A run to the free-run address has no break and is answered at once, since no halt packet
        // may ever follow. With the user stream the same address is an ordinary break.
        if (!userStream && m_freeRunAddress == address) {
            startRun(std::nullopt, false);
            return status(kStatusRunning, kRunningCounter);
        }
        startRun(address, userStream);
        // The halt comes later, as a status packet of its own.
        return Answer{AnswerKind::None, 0, {}, {}};
    }
    case 0x55:
        if (m_core) {
            loadCore();
            m_core->step();
            showCore();
            // showCore has already fetched the new counter from the core; this call marks the
            // target halted and clears any step still due from a run.
            setTarget(false, m_programCounter);
            return status(kStatusHalted, m_programCounter);
        }
        // Own choice: without execution a step moves the program counter on by one.
        setTarget(false, m_programCounter + 1);
        return status(kStatusHalted, m_programCounter);
    case 0x56:
        return m_running ? status(kStatusRunning, kRunningCounter)
                         : status(kStatusHalted, m_programCounter);
    default:
        return std::nullopt;
    }
}

// Leaves m_programCounter alone when there is a core or a path, so a core runs on from the last
// halt, while the path begins again at its first entry.
void SimDebug::startRun(std::optional<std::uint32_t> breakAddress, bool userStream)
{
    m_running = true;
    m_breakAddress = breakAddress;
    m_userStream = userStream;
    m_walked = false;
    m_pathIndex = 0;
    m_waitingForInput = false;
    if (m_core) {
        loadCore();
        m_breaks = runBreaks();
        // Without this a run started at its own break address would stop there at once and never
        // get away.
        m_stepOff = true;
        m_runStart = m_clock->now();
        m_nextStep = m_runStart + 1;
        if (m_port.note)
            m_port.note(std::string("debug executes") +
                        (breakAddress ? " to " + hex(*breakAddress) : " free") +
                        (userStream ? " with the user stream" : ""));
        return;
    }
    // Own choice: without a path the target just runs (at the break address, as before the
    // run model), and only a halt or a stop ends it.
    if (m_path.empty()) {
        if (breakAddress)
            m_programCounter = *breakAddress & 0xFFFFFF;
        // With no step due, runDue has nothing to do and the stream script does not fire.
        m_nextStep.reset();
        return;
    }
    m_runStart = m_clock->now();
    m_nextStep = m_runStart + m_msPerStep;
    if (m_port.note)
        m_port.note(std::string("debug runs") + (breakAddress ? " to " + hex(*breakAddress) : " free") +
                    (userStream ? " with the user stream" : ""));
}

void SimDebug::halt(std::string why)
{
    // Must come first: showCore fetches the core's counter, which the note and the packet below
    // report.
    if (m_core)
        showCore();
    m_running = false;
    m_nextStep.reset();
    if (m_port.note)
        m_port.note("debug halts at " + hex(m_programCounter) + " (" + why + ")");
    m_port.packet(kStatusReport, std::string(1, static_cast<char>(kStatusHalted)) +
                                     counterBytes(m_programCounter));
}

// A run with the user stream answers a stop with the halt packet; other runs end silently, though
// the core's state is still shown. A stop while halted is ignored.
void SimDebug::hostStop()
{
    if (!m_running)
        return;
    if (m_userStream) {
        halt("stop");
        return;
    }
    if (m_core)
        showCore();
    m_running = false;
    m_nextStep.reset();
}

// The value itself is not used. A byte either answers the open request or is counted, so that a
// later Input event finds it and does not wait.
void SimDebug::hostInput(std::uint8_t)
{
    if (m_waitingForInput)
        m_waitingForInput = false;
    else
        ++m_inputAhead;
}

void SimDebug::sendStream(std::string bytes)
{
    m_port.raw(std::string(1, kStreamMarker) + std::move(bytes));
}

// Fires from the front as long as events are due, so one that is not due holds back those behind
// it. A Time event at 5 in a run begun at 100 fires once the clock reaches 105.
void SimDebug::fireScript()
{
    if (!m_userStream)
        return;
    while (!m_script.empty() && !m_waitingForInput) {
        const StreamEvent event = m_script.front();
        const bool due = event.key == StreamKey::Time
                             ? m_clock->now() - m_runStart >= static_cast<SimTime>(event.at)
                             : m_walked && m_programCounter == event.at;
        if (!due)
            return;
        m_script.pop_front();
        const char value = static_cast<char>(event.value);
        switch (event.action) {
        case StreamAction::Display:
            sendStream(std::string(1, value));
            break;
        case StreamAction::Push:
            // The host receives 08 02 08 and the value, the first 08 being the marker sendStream
            // adds.
            sendStream(std::string{'\x02', kStreamMarker, value});
            break;
        case StreamAction::Pop:
            sendStream("\x03");
            break;
        case StreamAction::Input:
            sendStream("\x01");
            if (m_inputAhead > 0)
                --m_inputAhead;
            else
                m_waitingForInput = true;
            break;
        }
    }
}

// Breaks are tested at the counter the previous step reached, before moving on, so a halt comes
// one step after the arrival. With path 0x10, 0x20, a break at 0x20 and 5 ms a step, the walk is
// at 0x10 after 5 ms, at 0x20 after 10, and halts after 15.
void SimDebug::step()
{
    fireScript();
    if (!m_waitingForInput) {
        // m_walked keeps a run that starts on a break from halting before it has moved.
        if (m_walked && m_breakAddress && m_programCounter == *m_breakAddress) {
            halt("break");
            return;
        }
        if (m_walked && m_port.breakWordAt && m_port.breakWordAt(m_programCounter)) {
            halt("break word");
            return;
        }
        if (m_walked && m_port.breakSlotAt && m_port.breakSlotAt(m_programCounter)) {
            halt("break slot");
            return;
        }
        // The path repeats from its start when it runs out.
        m_programCounter = m_path[m_pathIndex++ % m_path.size()] & 0xFFFFFF;
        m_walked = true;
        // Fires again for events keyed to the counter just reached.
        fireScript();
    }
    // Also reached while waiting for input, so the wait is looked at again one step later without
    // moving the counter.
    m_nextStep = m_clock->now() + m_msPerStep;
}

void SimDebug::runDue(SimTime now)
{
    while (m_running && m_nextStep && *m_nextStep <= now) {
        if (m_core)
            executeDue();
        else
            step();
    }
}

// Built once at the start of a run; break registers written during it add no address until the
// next run.
std::vector<std::uint32_t> SimDebug::runBreaks() const
{
    std::vector<std::uint32_t> breaks;
    if (m_breakAddress)
        breaks.push_back(*m_breakAddress);
    // The PIC18 executive's program breaks; the slot itself decides at each arrival.
    if (m_core->shape().family == CoreFamily::Pic18 && m_port.breakSlotAt) {
        const std::string registers = m_port.readRam(kSlotRegisters, kSlotRegisterCount);
        for (int slot = 1; slot <= 3; ++slot) {
            const BreakSlot decoded = SimByteTarget::DecodeSlot(registers, slot);
            if (decoded.kind == BreakSlot::Program)
                breaks.push_back(decoded.programAddress);
        }
    }
    return breaks;
}

void SimDebug::executeDue()
{
    // One virtual millisecond of the program, unless it waits for input.
    fireScript();
    // Counts from the due time, not from the clock, so a late runDue makes up each missed
    // millisecond: due at 10 and called at 12, it runs three. It has to precede the wait below,
    // which would otherwise stay due forever, and halt, which clears it.
    m_nextStep = *m_nextStep + 1;
    if (m_waitingForInput)
        return;
    std::uint64_t budget = m_instructionsPerMs;
    while (budget > 0) {
        std::uint64_t ran = 0;
        const SimCore::Stop stop = m_core->run(budget, m_breaks, m_stepOff, ran);
        m_stepOff = false;
        // Limited to the budget so that the unsigned value cannot wrap if more ran than was asked.
        budget -= std::min(budget, ran);
        const std::uint32_t counter = m_core->pc();
        if (stop == SimCore::Stop::BreakWord) {
            halt("break word");
            return;
        }
        // The budget is used up without a break; the program goes on in the next millisecond.
        if (stop != SimCore::Stop::BreakAddress)
            return;
        if (m_breakAddress && counter == *m_breakAddress) {
            halt("break");
            return;
        }
        // Only an address from a slot gets here, and runBreaks adds those only when breakSlotAt is
        // set.
        if (m_port.breakSlotAt(counter)) {
            halt("break slot");
            return;
        }
        // A slot whose pass count lets the program by: it goes on from here.
        m_core->step();
        // The step counts as one instruction. It is taken even with the budget used up, or the
        // next millisecond would stop at the same address and ask the slot again.
        budget = budget > 0 ? budget - 1 : 0;
    }
}

RamCell SimDebug::ramCell(std::uint32_t address) const
{
    if (m_map.empty())
        return {RamCell::Real, address & 0xFFFF};
    return resolve(address & 0xFFFF, 0);
}

// The first entry that covers the address and has a known kind decides. An alias keeps the offset:
// with an entry at 0xF0 and target 0x70, 0xF5 resolves as 0x75. A mirror below its bank wraps to a
// huge address that no entry covers, and so ends as Missing.
RamCell SimDebug::resolve(std::uint32_t address, int depth) const
{
    // Also ends maps whose mirrors or aliases lead back to themselves.
    if (depth > kMirrorDepth)
        return {RamCell::Missing, 0};
    for (const MapEntry &entry : m_map) {
        if (address < entry.address || address >= entry.address + entry.count)
            continue;
        switch (entry.kind) {
        case kReal: return {RamCell::Real, address};
        case kMirrorBelow: return resolve(address - kBank, depth + 1);
        case kMirrorTwoBelow: return resolve(address - 2 * kBank, depth + 1);
        case kZero: return {RamCell::Zero, 0};
        case kProgramCounter: return {RamCell::ProgramCounter, 0};
        case kAliasToNext: return resolve(entry.target + (address - entry.address), depth + 1);
        default: break;
        }
    }
    return {RamCell::Missing, 0};
}

int SimDebug::ramReads(std::uint32_t real) const
{
    const auto found = m_ramReads.find(real);
    return found == m_ramReads.end() ? 0 : found->second;
}

} // namespace qvx::sim
