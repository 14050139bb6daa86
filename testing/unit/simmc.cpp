/*
 * Turns the host's byte stream into 16-bit command words and plays the MC firmware's side of the
 * exchange. hostBytes feeds byte, which collects a command and hands it to execute; answerTo picks
 * the reply, moves the open sequence along and stores written words; answer and release then put
 * the reply on the wire. Two states run side by side: m_parse tells what the next byte means,
 * m_sequence which command may come next.
 */
#include "testing/unit/simmc.h"

#include <utility>

namespace qvx::sim {

namespace {

constexpr std::uint8_t kCommandStart = '$';
constexpr std::uint8_t kCommandEnd = 0x0D;
constexpr std::uint8_t kSync = 'U';
constexpr std::uint8_t kSyncAnswer = 'u';

constexpr std::uint16_t kInitialise = 0x6300;
constexpr std::uint16_t kVersion = 0x7F00;
constexpr std::uint16_t kOpenTarget = 0x7000;
constexpr std::uint16_t kCloseTarget = 0x7001;
constexpr std::uint16_t kOpenProgram = 0x7005;
constexpr std::uint16_t kOpenData = 0x7006;
constexpr std::uint16_t kOpenProgramStep = 0x7020;
constexpr std::uint16_t kOpenIcd1 = 0x6356;
constexpr std::uint16_t kOpenIcd2 = 0x6365;
constexpr std::uint16_t kCloseIcd = 0x6308;
constexpr std::uint16_t kDataAnswer = 0x3F00;

// The top three bits mark an address word and the low 13 carry the address: 0x2010 is target
// address 0x0010, while 0x4010 opens the unit's own memory there.
bool isTargetAddress(std::uint16_t word) { return (word & 0xE000) == 0x2000; }
bool isIcdAddress(std::uint16_t word) { return (word & 0xE000) == 0x4000; }
bool isTargetWrite(std::uint16_t word) { return (word & 0x8000) != 0; }

std::string hex4(std::uint16_t word)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4)
        text += kDigits[(word >> shift) & 0xF];
    return text;
}

std::optional<int> upperHexDigit(std::uint8_t value)
{
    if (value >= '0' && value <= '9')
        return value - '0';
    if (value >= 'A' && value <= 'F')
        return value - 'A' + 10;
    return std::nullopt;
}

} // namespace

SimMc::SimMc(SimClock &clock, SimTrace &trace, std::string unitName, WireSender wire)
    : m_clock(clock), m_trace(trace), m_name(std::move(unitName)), m_wire(std::move(wire))
{
}

void SimMc::note(std::string what)
{
    m_trace.add(m_clock.now(), m_name, "mc " + std::move(what));
}

void SimMc::setRandomFaults(std::uint32_t seed, double rate)
{
    m_random.seed(seed);
    m_randomRate = rate;
    m_randomFired = 0;
}

bool SimMc::roll()
{
    // A rate of 0 returns before drawing, so the generator does not advance. Draws lie in [0, 1),
    // so a rate of 1 fires at each call.
    if (m_randomRate <= 0 || std::uniform_real_distribution<double>()(m_random) >= m_randomRate)
        return false;
    ++m_randomFired;
    return true;
}

bool SimMc::lost(std::optional<int> &countdown)
{
    // A countdown of 2 lets two events pass (2 to 1, 1 to 0) and hits the third, then clears
    // itself. A scripted hit skips roll, so it neither draws a number nor counts as a random
    // fault.
    if (countdown && (*countdown)-- == 0) {
        countdown.reset();
        return true;
    }
    return roll();
}

void SimMc::reboot()
{
    m_parse = Parse::Idle;
    m_digits.clear();
    m_sequence = Sequence::None;
    m_unsent.clear();
    m_sentOne = m_takenLast = false;
}

void SimMc::hostBytes(std::string_view bytes)
{
    for (const char value : bytes)
        byte(static_cast<std::uint8_t>(value));
}

void SimMc::byte(std::uint8_t value)
{
    switch (m_parse) {
    case Parse::AwaitAck:
        // Own choice: until the host acknowledges the answer, everything else is ignored.
        if (value != kCommandStart)
            return;
        // A lost acknowledgement leaves the state at AwaitAck, so the host has to send another
        // "$". One that arrives is used up here; the next command needs a "$" of its own.
        if (lost(m_loseAcknowledgement)) {
            note("acknowledgement lost");
            return;
        }
        m_parse = Parse::Idle;
        return;
    case Parse::Idle:
        if (value == kCommandStart) {
            m_parse = Parse::Command;
            m_digits.clear();
        } else if (value == kSync) {
            note("sync");
            m_wire(std::string(1, static_cast<char>(kSyncAnswer)));
        } else if (m_garbledAnswer) {
            m_wire(std::string(1, static_cast<char>(*m_garbledAnswer)));
        }
        return;
    case Parse::Command:
        break;
    }
    // A "$" inside a command starts it afresh: "$70$7005" and CR gives 0x7005.
    if (value == kCommandStart) {
        m_digits.clear();
        return;
    }
    if (m_digits.size() == 4) {
        m_parse = Parse::Idle;
        if (value != kCommandEnd) {
            note("command without CR ignored");
            return;
        }
        // The digits were checked on entry, so the lookup has a value here. "7005" builds up as
        // 0x7, 0x70, 0x700, 0x7005.
        std::uint16_t word = 0;
        for (const char digit : m_digits)
            word = static_cast<std::uint16_t>(word << 4 | *upperHexDigit(digit));
        execute(word);
        return;
    }
    if (!upperHexDigit(value)) {
        note("not a command ignored");
        m_parse = Parse::Idle;
        return;
    }
    m_digits += static_cast<char>(value);
}

void SimMc::execute(std::uint16_t word)
{
    m_commands.push_back(word);
    const std::uint16_t reply = answerTo(word);
    note("$" + hex4(word) + " answered " + hex4(reply));
    // Holds for a lost answer too: the unit counts it as given. A host that simply repeats the
    // command has its leading "$" taken as the acknowledgement and its digits met in the idle
    // state.
    m_parse = Parse::AwaitAck;
    if (lost(m_loseAnswer)) {
        note("answer lost");
        return;
    }
    answer(reply);
}

void SimMc::deviation(std::uint16_t word)
{
    // The text names the step at which the order broke, so it is built before the sequence resets.
    // The offending word does not open a new sequence itself.
    m_errors.push_back("$" + hex4(word) + " out of order (sequence step " +
                       std::to_string(static_cast<int>(m_sequence)) + ")");
    note("protocol error: " + m_errors.back());
    m_sequence = Sequence::None;
}

bool SimMc::step(std::uint16_t word, std::uint16_t expected, Sequence next)
{
    if (word != expected) {
        deviation(word);
        return false;
    }
    m_sequence = next;
    return true;
}

// Program write runs 0x7005, 0x7020, 0x7000, 0x7005, address, values, 0x7001; data write runs
// 0x7000, 0x7006, address, values, 0x7001; own-memory write runs address, 0x6356, 0x6365, values,
// 0x6308. A word out of order is echoed like a right one; the error shows in protocolErrors, not
// in the answer.
std::uint16_t SimMc::answerTo(std::uint16_t word)
{
    // Own choice: the commands answered with "any answer" echo too.
    switch (m_sequence) {
    case Sequence::None:
        if (word == kInitialise)
            return word;
        if (word == kVersion)
            return m_version;
        if (word == kOpenProgram)
            m_sequence = Sequence::Program1;
        else if (word == kOpenTarget)
            m_sequence = Sequence::Data1;
        else if (isIcdAddress(word)) {
            m_address = word & 0x1FFF;
            m_sequence = Sequence::Icd1;
        } else
            deviation(word);
        return word;
    case Sequence::Program1:
        step(word, kOpenProgramStep, Sequence::Program2);
        return word;
    case Sequence::Program2:
        step(word, kOpenTarget, Sequence::Program3);
        return word;
    case Sequence::Program3:
        step(word, kOpenProgram, Sequence::Program4);
        return word;
    case Sequence::Data1:
        step(word, kOpenData, Sequence::Data2);
        return word;
    case Sequence::Program4:
    case Sequence::Data2:
        if (!isTargetAddress(word)) {
            deviation(word);
            return word;
        }
        m_address = word & 0x1FFF;
        m_sequence = m_sequence == Sequence::Program4 ? Sequence::ProgramOpen : Sequence::DataOpen;
        return word;
    case Sequence::Icd1:
        step(word, kOpenIcd1, Sequence::Icd2);
        return word;
    case Sequence::Icd2:
        step(word, kOpenIcd2, Sequence::IcdOpen);
        return word;
    case Sequence::ProgramOpen:
    case Sequence::DataOpen: {
        const bool program = m_sequence == Sequence::ProgramOpen;
        if (word == kCloseTarget) {
            m_sequence = Sequence::None;
            return word;
        }
        // Bit 15 marks a write and the other 15 bits are the value, at most 0xFF for data: 0xB4A5
        // stores 0x34A5 as program, 0x805A stores 0x5A as data and is answered 0x3F5A.
        const std::uint16_t value = word & 0x7FFF;
        if (!isTargetWrite(word) || (!program && value > 0xFF)) {
            deviation(word);
            return word;
        }
        m_memories[static_cast<int>(program ? McMemory::Program : McMemory::Data)]
                  [m_address++] = value;
        return program ? value : static_cast<std::uint16_t>(kDataAnswer + value);
    }
    case Sequence::IcdOpen:
        // Words are stored whole here, so a value equal to 0x6308 closes the sequence instead of
        // being written.
        if (word == kCloseIcd)
            m_sequence = Sequence::None;
        else
            m_memories[static_cast<int>(McMemory::Flash)][m_address++] = word;
        return word;
    }
    return word;
}

void SimMc::answer(std::uint16_t word)
{
    m_unsent = {static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
    m_sentOne = m_takenLast = false;
    release();
}

void SimMc::release()
{
    if (m_unsent.empty())
        return;
    if (!m_strictRts) {
        m_wire(std::exchange(m_unsent, {}));
        return;
    }
    if (!m_rts || (m_sentOne && !m_takenLast))
        return;
    m_wire(m_unsent.substr(0, 1));
    m_unsent.erase(0, 1);
    m_sentOne = true;
    m_takenLast = false;
}

// With strict RTS, answer 0x7005 goes out as 0x70 while RTS is high; lowering RTS marks that byte
// taken, and raising it again releases 0x05.
void SimMc::rts(bool high)
{
    if (!high && m_sentOne)
        m_takenLast = true;
    m_rts = high;
    release();
}

std::optional<std::uint16_t> SimMc::read(McMemory memory, std::uint32_t address) const
{
    const auto &values = m_memories[static_cast<int>(memory)];
    // Looking up with find keeps an unwritten address apart from a stored 0.
    const auto found = values.find(address);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

} // namespace qvx::sim
