/*
 * Plays the unit's end of the serial protocol byte by byte on simulated time. Host bytes run
 * through a parse state machine; a frame with a fitting checksum passes the frame faults, is
 * acknowledged, executed and answered. Framed answers and unsolicited packets share one transmit
 * path, which applies faults and keeps the frame in a single pending slot for a resend. Delayed
 * work sits in a queue ordered by time, where a generation number drops what belongs to an
 * exchange the host has left. A bootloader greeting needs reboot() after setGreeting(), and
 * runDueUs() must follow the clock or delayed answers stay queued.
 */
#include "testing/unit/simlink.h"

#include "testing/unit/simcommands.h"

namespace qvx::sim {

namespace {

constexpr std::uint8_t kStartHost = 0x04;
constexpr std::uint8_t kNak = 0x05;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kDone = 0x07;
constexpr std::uint8_t kStreamMarker = 0x08;
constexpr std::uint8_t kStop = 0x02;
// From here on the values are codes carried inside frames; those above are bytes read or sent
// outside one.
constexpr std::uint8_t kVersion = 0x10;
constexpr std::uint8_t kStartFirmware = 0xB0;
constexpr std::uint8_t kButtonReport = 0xA0;
constexpr std::uint8_t kStatusReport = 0xD0;
constexpr std::uint8_t kBadCommand = 0xFF;
constexpr std::uint8_t kTavroBoot = 0xE1;
constexpr std::uint8_t kIcdBoot = 0xE4;
constexpr std::uint8_t kNeedsReloading = 0xB1;
constexpr std::uint8_t kIcdFirmware = 0x90;
constexpr std::uint8_t kTavroFirmware = 0xA1;
// Own choice: a unit goes on from a button report to the answer behind it after this long.
constexpr SimTime kAfterReportMs = 1;
// Scheduled actions that no exchange cancels.
constexpr std::uint64_t kAlways = 0;

// An XOR over the bytes, starting from 0. For the length and body 03 90 01 05 it gives 0x97.
std::uint8_t xorOf(std::string_view bytes)
{
    std::uint8_t checksum = 0;
    for (const char byte : bytes)
        checksum ^= static_cast<std::uint8_t>(byte);
    return checksum;
}

// Reads past the end give 0 instead of failing, so a caller need not check the length first.
std::uint8_t byteAt(std::string_view bytes, std::size_t index)
{
    return index < bytes.size() ? static_cast<std::uint8_t>(bytes[index]) : 0;
}

std::string byteText(std::uint8_t byte)
{
    return hexBytes(std::string(1, static_cast<char>(byte)));
}

std::string packetText(std::uint8_t code, std::string_view payload)
{
    std::string text = "packet " + byteText(code);
    if (!payload.empty())
        text += " : " + hexBytes(payload);
    return text;
}

} // namespace

// Repeats the eight-byte pattern and cuts it at count: 10 bytes are the whole pattern and its
// first two bytes again.
std::string floodBytes(std::size_t count)
{
    static constexpr std::string_view kPattern{"\xF8\x80\xFE\xE5\x9A\x31\xC0\x5F", 8};
    std::string bytes;
    bytes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes += kPattern[i % kPattern.size()];
    return bytes;
}

int SimLink::faultsApplied(std::optional<Fault> kind) const
{
    return kind ? m_applied.count(static_cast<int>(*kind)) : m_applied.total();
}

SimLink::SimLink(SimClock &clock, SimTrace &trace, std::string unitName, WireSender wire)
    : m_clock(clock), m_trace(trace), m_name(std::move(unitName)), m_wire(std::move(wire))
{
}

void SimLink::note(std::string what)
{
    // Own choice: a unit without its link layer traces bytes only, as the physical layer does.
    if (m_answering)
        m_trace.add(m_clock.now(), m_name, "link " + std::move(what));
}

// Queues the action under the generation of this moment, so it runs only if no later command or
// power loss has raised the number by then. Milliseconds become microseconds here: a delay of 2 is
// due 2000 after now, and a negative delay counts as 0.
void SimLink::at(SimTime delay, std::function<void()> action)
{
    const SimTimeUs when = m_clock.nowUs() + std::max<SimTime>(delay, 0) * 1000;
    m_scheduled.emplace(when, Scheduled{when, m_generation, std::move(action)});
}

// The earliest entry may belong to a cancelled exchange, as such entries stay queued until due; a
// wake-up at this time can therefore do nothing.
std::optional<SimTimeUs> SimLink::nextEventUs() const
{
    if (m_scheduled.empty())
        return std::nullopt;
    return m_scheduled.begin()->first;
}

void SimLink::runDueUs(SimTimeUs now)
{
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= now) {
        // Moved out and erased before it runs, because an action may schedule more work or clear
        // the whole queue, which would invalidate a reference into it. Work it adds that is due by
        // now still runs in this loop.
        Scheduled due = std::move(m_scheduled.begin()->second);
        m_scheduled.erase(m_scheduled.begin());
        if (due.generation == kAlways || due.generation == m_generation)
            due.action();
    }
}

void SimLink::setGreeting(Greeting greeting, std::uint8_t major, std::uint8_t minor)
{
    m_greeting = greeting;
    m_major = major;
    m_minor = minor;
}

void SimLink::setBootloader(std::uint8_t revision, bool acksStart, SimTime startMs)
{
    m_revision = revision;
    m_acksStart = acksStart;
    m_firmwareStart = startMs;
}

void SimLink::setFirmware(std::uint8_t code, std::uint8_t major, std::uint8_t minor)
{
    m_firmwareCode = code;
    m_major = major;
    m_minor = minor;
}

void SimLink::injectFault(Fault fault, int times, int command, std::int64_t param, int skip)
{
    // A fault with no times left to hit is not stored, so takeFault() can count on at least one.
    // New entries go to the end, and earlier ones that match are served first.
    if (times > 0)
        m_faults.push_back({fault, times, command, param, std::max(skip, 0)});
}

void SimLink::setRandomFaults(std::uint32_t seed, double rate, std::uint32_t kindMask,
                              std::int64_t maxDelayMs)
{
    m_random.seed(seed);
    m_randomRate = rate;
    m_randomKinds = kindMask;
    m_randomMaxDelay = std::max<std::int64_t>(maxDelayMs, 0);
    m_randomFired = 0;
}

// Decides by chance whether this frame or transmission gets a fault, then only queues it; the
// takeFault() calls that follow in the caller apply it. At rate 0 no random number is drawn, and
// at rate 1 each call hits if a kind is eligible.
void SimLink::rollFault(std::initializer_list<Fault> kinds, int command, std::size_t payloadSize)
{
    if (m_randomRate <= 0 || std::uniform_real_distribution<double>()(m_random) >= m_randomRate)
        return;
    std::vector<Fault> eligible;
    // A kind must be both possible at this point and enabled in the mask: a mask of 0x6 leaves
    // only DropAnswer (1) and WithholdAck (2).
    for (const Fault kind : kinds)
        if (m_randomKinds & (1u << static_cast<int>(kind)))
            eligible.push_back(kind);
    if (eligible.empty())
        return;
    const Fault kind = eligible[m_random() % eligible.size()];
    // Own choice: the codes another answer may carry, a few of them right for other commands.
    static constexpr std::uint8_t kOtherCodes[] = {0xFF, 0x07, 0x90, 0xC4, 0xD0, 0xE0, 0xE2};
    std::int64_t param = 0;
    switch (kind) {
    case Fault::DelayAck:
    case Fault::SplitStall:
        // The added 1 makes the maximum itself possible and keeps the divisor above 0 when the
        // maximum is 0.
        param = static_cast<std::int64_t>(m_random() % (m_randomMaxDelay + 1));
        break;
    case Fault::OtherCode:
        param = kOtherCodes[m_random() % std::size(kOtherCodes)];
        break;
    case Fault::ShortPayload:
        // Stays below the payload's size so that the cut removes something: a payload of 2 bytes
        // is cut to 0 or 1. An empty payload has nothing to cut and would divide by zero.
        param = payloadSize == 0 ? 0 : static_cast<std::int64_t>(m_random() % payloadSize);
        break;
    default:
        break;
    }
    ++m_randomFired;
    note("random fault " + std::to_string(static_cast<int>(kind)) + " param " +
         std::to_string(param));
    // Goes to the front with one use, ahead of injected faults of the same kind, so that this
    // transmission takes the rolled parameter.
    m_faults.insert(m_faults.begin(), {kind, 1, command, param, 0});
}

// Gives the fault's parameter if one applies now and uses it up. Callers must test whether there
// is a value, not the value, since 0 is a valid parameter.
std::optional<std::int64_t> SimLink::takeFault(Fault fault, int command)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->fault != fault || (it->command >= 0 && it->command != command))
            continue;
        // The first matching entry decides alone: while it skips, later entries of the same kind
        // are not looked at. With skip 1 and times 2, the first match passes and the next two are
        // hit.
        if (it->skip > 0) {
            --it->skip;
            return std::nullopt;
        }
        const std::int64_t param = it->param;
        // The parameter was copied above because erasing the entry ends its life.
        if (--it->times <= 0)
            m_faults.erase(it);
        m_applied.add(static_cast<int>(fault));
        return param;
    }
    return std::nullopt;
}

// Counts commands carried out, so frames refused with 0x05, left without 0x06 or answered by a
// status packet instead do not appear.
int SimLink::executed(std::uint8_t command) const
{
    const auto found = m_executed.find(command);
    return found == m_executed.end() ? 0 : found->second;
}

// Drops the half-read frame, the pending answer and the whole queue, entries from sendLater()
// included. Settings, queued faults and counters survive. The raised epoch tells a caller further
// up the stack that power went away while it was running.
void SimLink::powerOff()
{
    ++m_powerEpoch;
    m_parse = Parse::Idle;
    m_frame.clear();
    m_pending.reset();
    m_scheduled.clear();
    ++m_generation;
}

void SimLink::reboot()
{
    powerOff();
    if (m_commands)
        m_commands->reboot();
    m_inBootloader =
        m_greeting == Greeting::TavroBootloader || m_greeting == Greeting::IcdBootloader;
    // A bootloader kind fixes the code of the firmware it starts, replacing one given to
    // setFirmware() earlier; the other kinds keep it.
    if (m_greeting == Greeting::TavroBootloader)
        m_firmwareCode = kTavroFirmware;
    else if (m_greeting == Greeting::IcdBootloader)
        m_firmwareCode = kIcdFirmware;
}

// Called once per start command, as it also changes state: with a version in flash, major and
// minor are taken from there and the acksStart setting is not consulted.
bool SimLink::startsFirmware()
{
    if (!m_flashVersion || !m_commands)
        return m_acksStart;
    const std::string version = m_commands->read(SimMemory::UnitFlash, *m_flashVersion, 2);
    if (version == "\xFF\xFF")
        return false;
    m_major = static_cast<std::uint8_t>(version[0]);
    m_minor = static_cast<std::uint8_t>(version[1]);
    return true;
}

// Framed greetings go through transmit(), so the host can ask for them again with 0x05; the
// garbage goes straight to the wire and leaves nothing to resend.
void SimLink::greet()
{
    // Own choice: a bootloader's packet carries its own version 1.0 and the hardware revision.
    const std::string bootPayload{'\x01', '\x00', static_cast<char>(m_revision)};
    switch (m_greeting) {
    case Greeting::Packet:
        transmit(kIcdFirmware, std::string{static_cast<char>(m_major), static_cast<char>(m_minor)},
                 -1);
        break;
    case Greeting::TavroBootloader:
        transmit(kTavroBoot, bootPayload, -1);
        break;
    case Greeting::IcdBootloader:
        transmit(kIcdBoot, bootPayload, -1);
        break;
    case Greeting::NeedsReloading:
        transmit(kNeedsReloading, {}, -1);
        break;
    case Greeting::Garbage:
        m_wire(kGarbageGreeting);
        break;
    case Greeting::Nothing:
        m_trace.add(m_clock.now(), m_name, "no greeting");
        break;
    }
}

void SimLink::hostBytes(std::string_view bytes)
{
    if (!m_answering)
        return;
    // Compared before each byte, since handling one may end in powerOff(), which also resets the
    // parser.
    const std::uint64_t epoch = m_powerEpoch;
    for (const char each : bytes) {
        // A frame observer took the power: the rest of the bytes never arrive.
        if (m_powerEpoch != epoch)
            return;
        const auto byte = static_cast<std::uint8_t>(each);
        switch (m_parse) {
        case Parse::Idle:
            idleByte(byte);
            break;
        // The byte after a stream marker is data whatever its value, so a 0x04 here starts no
        // frame and a 0x02 is no stop.
        case Parse::StreamValue:
            m_input += static_cast<char>(byte);
            note("host>unit input " + byteText(byte));
            m_parse = Parse::Idle;
            if (m_commands)
                m_commands->hostInput(byte);
            break;
        case Parse::Length:
            // The length byte is kept as the frame's first byte because the checksum covers it. A
            // length of 0 has no body and goes straight to the checksum.
            m_frame = std::string(1, each);
            m_need = byte;
            m_parse = m_need > 0 ? Parse::Body : Parse::Checksum;
            break;
        case Parse::Body:
            m_frame += each;
            if (--m_need == 0)
                m_parse = Parse::Checksum;
            break;
        case Parse::Checksum:
            // Set before the frame is handled, so a bad frame also leaves the parser ready for a
            // new start byte.
            m_parse = Parse::Idle;
            // The size test rejects a length of 0: 04 00 00 has a fitting checksum but holds no
            // command code, which frameComplete() reads at index 1.
            if (m_frame.size() < 2 || xorOf(m_frame) != byte) {
                note("host>unit bad frame " + hexBytes(m_frame + each));
                m_wire(std::string(1, static_cast<char>(kNak)));
                break;
            }
            frameComplete();
            break;
        }
    }
}

void SimLink::idleByte(std::uint8_t byte)
{
    switch (byte) {
    case kStartHost:
        m_parse = Parse::Length;
        return;
    case kStreamMarker:
        m_parse = Parse::StreamValue;
        return;
    case kStop:
        ++m_stops;
        note("host>unit stop");
        if (m_commands)
            m_commands->hostStop();
        return;
    case kAck: {
        note("host>unit ACK");
        if (!m_pending)
            return;
        // The follow-up is moved out and the slot emptied before it runs. It may transmit a packet
        // of its own, and a reset afterwards would wipe that one.
        std::function<void()> next = std::move(m_pending->afterAck);
        m_pending.reset();
        if (next)
            next();
        return;
    }
    case kNak:
        note("host>unit NAK");
        // Passed by value, because resend() may overwrite the slot this refers to.
        if (m_pending)
            resend(*m_pending);
        return;
    default:
        note("host>unit stray " + byteText(byte));
        return;
    }
}

// Takes a frame with a good checksum to its acknowledgement. The order of the checks matters: a
// NAK comes first and leaves the previous exchange alone, while the later outcomes have already
// ended it.
void SimLink::frameComplete()
{
    const std::uint8_t command = static_cast<std::uint8_t>(m_frame[1]);
    const std::string payload = m_frame.substr(2);
    note("host>unit " + packetText(command, payload));
    if (m_frameObserver) {
        // If the observer cut the power, its reset must stand; going on would acknowledge and run
        // a command on a dead unit.
        const std::uint64_t epoch = m_powerEpoch;
        m_frameObserver(command);
        if (m_powerEpoch != epoch)
            return;
    }
    rollFault({Fault::Nak, Fault::WithholdAck, Fault::DelayAck, Fault::PacketInsteadOfAck},
              command);
    if (takeFault(Fault::Nak, command)) {
        note("unit>host NAK (injected)");
        m_wire(std::string(1, static_cast<char>(kNak)));
        return;
    }
    // Own choice: a new command ends the exchange before it; an answer not yet accepted or
    // still to come is forgotten.
    m_pending.reset();
    // Cancels delayed answers, stalled second halves and late acknowledgements queued through
    // at(). It must come before the delayed accept below is queued, or that would be cancelled
    // too.
    ++m_generation;
    // The host gets neither 0x06 nor 0x05 when the bootloader will not start, and the command is
    // not counted as executed.
    if (command == kStartFirmware && m_inBootloader && !startsFirmware()) {
        note("bootloader ignores it");
        return;
    }
    if (takeFault(Fault::WithholdAck, command)) {
        note("withholds ACK");
        return;
    }
    if (takeFault(Fault::PacketInsteadOfAck, command)) {
        note("status packet instead of ACK");
        transmit(kStatusReport, std::string(1, '\0'), -1);
        return;
    }
    if (const auto delay = takeFault(Fault::DelayAck, command)) {
        // The payload is captured by value, as m_frame will be reused by then. Another command
        // arriving earlier cancels this one, so it is neither acknowledged nor carried out.
        at(*delay, [this, command, payload] { accept(command, payload); });
        return;
    }
    accept(command, payload);
}

void SimLink::accept(std::uint8_t command, const std::string &payload)
{
    m_wire(std::string(1, static_cast<char>(kAck)));
    execute(command, payload);
}

void SimLink::execute(std::uint8_t command, const std::string &payload)
{
    ++m_executed[command];
    note("executes " + packetText(command, payload));
    if (command == kStartFirmware && m_inBootloader) {
        // Cleared at once, before the firmware's first packet is out, so a second 0xB0 is treated
        // as an ordinary command.
        m_inBootloader = false;
        at(m_firmwareStart, [this] {
            transmit(m_firmwareCode,
                     std::string{static_cast<char>(m_major), static_cast<char>(m_minor)}, -1);
        });
        return;
    }
    // The answer is worked out now, even with a turnaround time; only its sending waits.
    const Answer answer = answerTo(command, payload);
    if (m_turnaround > 0)
        at(m_turnaround, [this, answer, command] { sendAnswer(answer, command); });
    else
        sendAnswer(answer, command);
}

// Looks in a fixed order: an answer set by the test wins, then the built-in version reply, then
// the command set, and last a 0xFF frame. With the default start byte that last one goes out as 04
// 01 FF FE.
Answer SimLink::answerTo(std::uint8_t command, const std::string &payload)
{
    if (const auto found = m_answers.find(command); found != m_answers.end())
        return found->second;
    // In a bootloader or with firmware that needs reloading, the version request is not answered
    // here and falls through to the command set.
    const bool firmwareRuns = !m_inBootloader && m_greeting != Greeting::NeedsReloading;
    if (command == kVersion && firmwareRuns)
        return {AnswerKind::Frame, m_firmwareCode,
                std::string{static_cast<char>(m_major), static_cast<char>(m_minor)}, {}};
    if (m_commands) {
        const bool bootloader =
            m_greeting == Greeting::TavroBootloader || m_greeting == Greeting::IcdBootloader;
        const CommandContext context{!firmwareRuns, bootloader, m_firmwareCode, m_major, m_minor};
        if (auto answer = m_commands->answer(command, payload, context))
            return std::move(*answer);
    }
    return {AnswerKind::Frame, kBadCommand, {}, {}};
}

// The bare done byte takes no pending slot, so a 0x05 after it brings no resend; a framed answer
// gets one in transmit().
void SimLink::sendAnswer(const Answer &answer, int command)
{
    switch (answer.kind) {
    case AnswerKind::None:
        note("no answer");
        return;
    case AnswerKind::Done:
        rollFault({Fault::DropAnswer}, command);
        if (takeFault(Fault::DropAnswer, command)) {
            note("drops done 07");
            return;
        }
        // A bare 0x07 can have garbage in front of it too.
        if (const auto flood = takeFault(Fault::Flood, command)) {
            note("floods");
            m_wire(floodBytes(static_cast<std::size_t>(*flood > 0 ? *flood : kDefaultFloodBytes)));
        }
        if (const auto count = takeFault(Fault::RandomBytes, command)) {
            std::string noise;
            for (std::int64_t i = 0; i < (*count > 0 ? *count : kDefaultRandomBytes); ++i)
                noise += static_cast<char>(m_random() & 0xFF);
            note("random bytes before done: " + hexBytes(noise));
            m_wire(noise);
        }
        note("unit>host done 07");
        m_wire(std::string(1, static_cast<char>(kDone)));
        return;
    case AnswerKind::Frame:
        transmit(answer.code, answer.payload, command, answer.afterAck);
        return;
    }
}

// Lays out start byte, length, code, payload and checksum. The length counts the code too, so code
// 0x90 with payload 01 05 gives 04 03 90 01 05 97. It is a single byte, which limits the payload
// to 254 bytes.
std::string SimLink::frameOf(std::uint8_t code, std::string_view payload) const
{
    std::string body(1, static_cast<char>(payload.size() + 1));
    body += static_cast<char>(code);
    body += payload;
    return std::string(1, static_cast<char>(m_startByte)) + body + static_cast<char>(xorOf(body));
}

void SimLink::transmit(std::uint8_t code, std::string payload, int command,
                       std::function<void()> afterAck)
{
    // Fixed before OtherCode can change the code, so the remaining faults still match the command
    // or the packet's own code.
    const int match = command >= 0 ? command : code;
    rollFault({Fault::CorruptChecksum, Fault::DropAnswer, Fault::GarbagePrefix, Fault::SplitStall,
               Fault::OtherCode, Fault::ButtonReportFirst, Fault::ShortPayload, Fault::LengthZero},
              match, payload.size());
    if (takeFault(Fault::ButtonReportFirst, match)) {
        note("button report first");
        transmit(kButtonReport, {}, -1, [this, code, payload, command] {
            at(kAfterReportMs, [this, code, payload, command] { transmit(code, payload, command); });
        });
        return;
    }
    // Changes to the code and payload come before the frame is built, so the checksum fits them
    // and a resend repeats them.
    if (const auto other = takeFault(Fault::OtherCode, match))
        code = static_cast<std::uint8_t>(*other);
    if (const auto cut = takeFault(Fault::ShortPayload, match))
        payload.resize(std::min<std::size_t>(payload.size(), static_cast<std::size_t>(*cut)));
    std::string frame = frameOf(code, payload);
    // Stored before the faults below damage the local copy, so that a resend starts from the
    // intact frame.
    m_pending = Pending{frame, command, std::move(afterAck)};
    note("unit>host " + packetText(code, payload));
    if (takeFault(Fault::DropAnswer, match)) {
        note("drops it");
        // Forgotten as well, so a 0x05 from the host brings nothing.
        m_pending.reset();
        return;
    }
    if (takeFault(Fault::GarbagePrefix, match))
        m_wire(kGarbagePrefix);
    if (const auto flood = takeFault(Fault::Flood, match)) {
        note("floods");
        m_wire(floodBytes(static_cast<std::size_t>(*flood > 0 ? *flood : kDefaultFloodBytes)));
    }
    // A length of 0 with checksum 0, which fits. Nothing is left to corrupt, so a queued
    // CorruptChecksum fault waits for a later transmission.
    if (takeFault(Fault::LengthZero, match))
        frame = std::string{static_cast<char>(m_startByte), '\0', '\0'};
    else if (takeFault(Fault::CorruptChecksum, match))
        frame.back() = static_cast<char>(static_cast<std::uint8_t>(frame.back()) ^ 0xFF);
    if (const auto count = takeFault(Fault::RandomBytes, match)) {
        // Own choice: each byte at a random place of the frame, its front included.
        for (std::int64_t i = 0; i < (*count > 0 ? *count : kDefaultRandomBytes); ++i) {
            // The place is before an existing byte, so the checksum remains the last byte sent.
            // The frame grows with each round, and the range grows with it.
            const std::size_t place = m_random() % frame.size();
            frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(place),
                         static_cast<char>(m_random() & 0xFF));
        }
        note("random bytes in it: " + hexBytes(frame));
    }
    if (const auto stall = takeFault(Fault::SplitStall, match)) {
        // Rounds down: 6 bytes split 3 and 3, 5 bytes split 2 and 3. The second part is queued
        // through at(), so a new command from the host cancels it.
        const std::size_t half = frame.size() / 2;
        m_wire(frame.substr(0, half));
        at(*stall, [this, rest = frame.substr(half)] { m_wire(rest); });
        return;
    }
    m_wire(frame);
}

// Sends the stored frame again without rebuilding it.
void SimLink::resend(Pending pending)
{
    // A packet that answers no command is matched by its own code, which follows the start and
    // length bytes at index 2.
    const int match = pending.command >= 0 ? pending.command : byteAt(pending.frame, 2);
    rollFault({Fault::CorruptChecksum, Fault::DropAnswer, Fault::ButtonReportFirst}, match);
    if (takeFault(Fault::ButtonReportFirst, match)) {
        note("button report first");
        transmit(kButtonReport, {}, -1, [this, pending] {
            at(kAfterReportMs, [this, pending] { resend(pending); });
        });
        return;
    }
    // Put back because a button report sent in between has taken the slot; the host may also
    // refuse this copy and ask once more.
    m_pending = pending;
    note("unit>host again " + hexBytes(pending.frame));
    // Faults of a transmission apply to a resend too, except those that change what the
    // answer says.
    if (takeFault(Fault::DropAnswer, match)) {
        note("drops it");
        m_pending.reset();
        return;
    }
    std::string frame = pending.frame;
    if (takeFault(Fault::CorruptChecksum, match))
        frame.back() = static_cast<char>(static_cast<std::uint8_t>(frame.back()) ^ 0xFF);
    m_wire(frame);
}

// Takes the one pending slot, so an answer still waiting for its 0x06 can no longer be resent and
// its follow-up will not run.
void SimLink::sendPacket(std::uint8_t code, std::string_view payload)
{
    transmit(code, std::string(payload), -1);
}

// Queued outside the generations, so a new command does not cancel it, though a power loss does.
// The bytes are copied because the view may be gone when they are sent, and they bypass faults,
// trace notes and the pending slot.
void SimLink::sendLater(std::string_view bytes, SimTime delay)
{
    const SimTimeUs when = m_clock.nowUs() + std::max<SimTime>(delay, 0) * 1000;
    m_scheduled.emplace(when, Scheduled{when, kAlways, [this, sent = std::string(bytes)] {
                                            m_wire(sent);
                                        }});
}

} // namespace qvx::sim
