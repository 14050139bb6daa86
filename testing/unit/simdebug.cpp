#include "testing/unit/simdebug.h"

#include <utility>

namespace qvx::sim {

namespace {

constexpr std::uint8_t kStatusHalted = 0;
constexpr std::uint8_t kStatusRunning = 1;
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
constexpr std::uint8_t kMirrorBelow = 2;
constexpr std::uint8_t kMirrorTwoBelow = 3;
constexpr std::uint8_t kZero = 4;
constexpr std::uint8_t kProgramCounter = 5;
constexpr std::uint8_t kAliasToNext = 6;
constexpr std::uint16_t kEmptyEntry = 0xFFFF;
constexpr std::uint32_t kBank = 128;
// Own choice: a chain of mirrors deeper than this reaches no cell.
constexpr int kMirrorDepth = 8;

std::uint8_t at(const std::string &bytes, std::size_t index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}

std::string counterBytes(std::uint32_t counter)
{
    return {static_cast<char>(counter & 0xFF), static_cast<char>((counter >> 8) & 0xFF),
            static_cast<char>((counter >> 16) & 0xFF)};
}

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
    m_msPerStep = std::max<SimTime>(msPerStep, 1);
}

void SimDebug::setStreamScript(std::vector<StreamEvent> events)
{
    m_script.assign(events.begin(), events.end());
    m_waitingForInput = false;
    m_inputAhead = 0;
}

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
}

Answer SimDebug::status(std::uint8_t state, std::uint32_t counter) const
{
    return {AnswerKind::Frame, kStatusReport, std::string(1, static_cast<char>(state)) + counterBytes(counter), {}};
}

bool SimDebug::executiveInPlace() const
{
    const std::uint32_t word = *m_executiveWord;
    std::string image = m_executive;
    for (std::size_t i = 1; m_wordMask != 0 && i < image.size(); i += 2)
        image[i] = static_cast<char>(at(image, i) & (m_wordMask >> 8));
    if (m_port.readProgram(2 * word, image.size()) != image)
        return false;
    if (!m_jumpAndDebugBit)
        return true;
    const std::string jump{static_cast<char>(word & 0xFF),
                           static_cast<char>(kGoto | ((word >> 8) & 0x0F))};
    if (m_port.readProgram(kJumpAddress, 2) != jump)
        return false;
    const std::string config = m_port.readProgram(kConfigAddress, 2);
    return ((at(config, 0) | at(config, 1) << 8) & kDebugBit) == 0;
}

std::optional<Answer> SimDebug::command(std::uint8_t code, const std::string &payload)
{
    switch (code) {
    case 0x50: // held in reset
        m_inExecutive = false;
        setTarget(false, 0);
        return status(kStatusHalted, 0);
    case 0x51:
        m_inExecutive = false;
        setTarget(true, m_programCounter);
        return status(kStatusRunning, m_programCounter);
    case 0x52:
        // Own choice: without its executive the target runs the user's program from 0.
        if (m_executiveWord && !executiveInPlace()) {
            m_inExecutive = false;
            setTarget(true, 0);
            return status(kStatusRunning, 0);
        }
        m_inExecutive = true;
        setTarget(false, m_resetCounter);
        return status(kStatusHalted, m_programCounter);
    case 0x53:
        setTarget(false, m_programCounter);
        return status(kStatusHalted, m_programCounter);
    case 0x54: {
        if (payload.size() != 4)
            return Answer{AnswerKind::Frame, kBadCommand, {}, {}};
        const std::uint32_t address = at(payload, 0) | at(payload, 1) << 8 | at(payload, 2) << 16;
        const bool userStream = at(payload, 3) == 1;
        if (!userStream && m_freeRunAddress == address) {
            startRun(std::nullopt, false);
            return status(kStatusRunning, kRunningCounter);
        }
        startRun(address, userStream);
        // The halt comes later, as a status packet of its own.
        return Answer{AnswerKind::None, 0, {}, {}};
    }
    case 0x55:
        // Own choice: a step moves the program counter on by one.
        setTarget(false, m_programCounter + 1);
        return status(kStatusHalted, m_programCounter);
    case 0x56:
        return m_running ? status(kStatusRunning, kRunningCounter)
                         : status(kStatusHalted, m_programCounter);
    default:
        return std::nullopt;
    }
}

void SimDebug::startRun(std::optional<std::uint32_t> breakAddress, bool userStream)
{
    m_running = true;
    m_breakAddress = breakAddress;
    m_userStream = userStream;
    m_walked = false;
    m_pathIndex = 0;
    m_waitingForInput = false;
    // Own choice: without a path the target just runs (at the break address, as before the
    // run model), and only a halt or a stop ends it.
    if (m_path.empty()) {
        if (breakAddress)
            m_programCounter = *breakAddress & 0xFFFFFF;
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
    m_running = false;
    m_nextStep.reset();
    if (m_port.note)
        m_port.note("debug halts at " + hex(m_programCounter) + " (" + why + ")");
    m_port.packet(kStatusReport, std::string(1, static_cast<char>(kStatusHalted)) +
                                     counterBytes(m_programCounter));
}

void SimDebug::hostStop()
{
    if (!m_running)
        return;
    if (m_userStream) {
        halt("stop");
        return;
    }
    m_running = false;
    m_nextStep.reset();
}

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

void SimDebug::step()
{
    fireScript();
    if (!m_waitingForInput) {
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
        m_programCounter = m_path[m_pathIndex++ % m_path.size()] & 0xFFFFFF;
        m_walked = true;
        fireScript();
    }
    m_nextStep = m_clock->now() + m_msPerStep;
}

void SimDebug::runDue(SimTime now)
{
    while (m_running && m_nextStep && *m_nextStep <= now)
        step();
}

RamCell SimDebug::ramCell(std::uint32_t address) const
{
    if (m_map.empty())
        return {RamCell::Real, address & 0xFFFF};
    return resolve(address & 0xFFFF, 0);
}

RamCell SimDebug::resolve(std::uint32_t address, int depth) const
{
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
