// The link layer of a simulated unit, unit side: it takes the host's frames, accepts good ones
// with 0x06 and bad ones (wrong checksum, L = 0) with 0x05, carries out the command and
// answers with a frame, a bare 0x07 or 0xFF; after each framed answer it waits for the host's
// 0x06 and sends the answer again on 0x05. It greets after a reboot as the unit's firmware or
// one of its bootloaders does, sends unsolicited packets and user-stream bytes on demand,
// records the host's stop byte and input frames, and lets tests inject faults. Each decoded
// frame goes into the trace as a "link ..." line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testing/unit/simfaultcounts.h"
#include "testing/unit/simclock.h"
#include "testing/unit/simtrace.h"

namespace qvx::sim {

// What the unit does after a reboot.
enum class Greeting : int {
    Packet = 0,          // debugger firmware: a framed 0x90 packet with the version bytes
    Nothing = 1,         // a unit that does not answer
    Garbage = 2,         // bytes that are no packet
    TavroBootloader = 3, // production-programmer bootloader: 0xE1; 0xB0 starts 0xA1 firmware
    IcdBootloader = 4,   // debugger bootloader: 0xE4; 0xB0 starts 0x90 firmware
    NeedsReloading = 5,  // 0xB1: the firmware needs reloading
};

// How the unit answers a command.
enum class AnswerKind : int { Frame = 0, Done = 1, None = 2 };

struct Answer {
    AnswerKind kind = AnswerKind::Frame;
    std::uint8_t code = 0;
    std::string payload;
    // A framed answer's follow-up once the host accepted it.
    std::function<void()> afterAck;
};

class SimCommands;

enum class Fault : int {
    CorruptChecksum = 0, // an answer goes out with a wrong checksum (a resend is good)
    DropAnswer = 1,      // an answer (a bare 0x07 too) is not sent (nor remembered for a resend)
    WithholdAck = 2,     // a host frame gets no 0x06 and is not carried out
    DelayAck = 3,        // the 0x06 (and the command) come param ms late
    Nak = 4,             // a host frame is answered with 0x05 whatever it holds
    GarbagePrefix = 5,   // garbage bytes go out before an answer
    SplitStall = 6,      // an answer goes out in two pieces, param ms apart
    PacketInsteadOfAck = 7, // a 0xD0 status packet instead of the 0x06; not carried out
    OtherCode = 8,          // an answer carries code param instead (0xFF included)
    ButtonReportFirst = 9,  // a 0xA0 button report first; the answer after its 0x06
    ShortPayload = 10,      // an answer's payload cut to param bytes
    LengthZero = 11,        // an answer goes out as a frame with L = 0
    Flood = 12,             // param garbage bytes (0: 300) go out before an answer
    RandomBytes = 13,       // param random bytes (0: 4) before and inside an answer
};
inline constexpr int kLinkFaultKinds = 14;
// Own choice: the default sizes of a flood and of the random bytes in an answer.
inline constexpr std::int64_t kDefaultFloodBytes = 300;
inline constexpr std::int64_t kDefaultRandomBytes = 4;
// The bytes of a flood: none of them starts a frame, ends an exchange or marks a stream byte.
std::string floodBytes(std::size_t count);

// Own choice: what a unit that boots into garbage sends.
inline constexpr std::string_view kGarbageGreeting{"\xF8\x80\x00\xFE", 4};
// Own choice: the garbage a fault puts in front of an answer.
inline constexpr std::string_view kGarbagePrefix{"\xF8\x80", 2};
// Own choice: how long a bootloader takes from 0xB0 to its firmware's first packet.
inline constexpr SimTime kDefaultFirmwareStartMs = 200;

// Sends bytes towards the host (the physical layer, with its wire time).
using WireSender = std::function<void(std::string_view bytes)>;

class SimLink {
public:
    SimLink(SimClock &clock, SimTrace &trace, std::string unitName, WireSender wire);

    // Own choice: a unit answers the link only when switched on, so tests of the physical
    // layer alone see no answers.
    void setAnswering(bool on) { m_answering = on; }
    bool answering() const { return m_answering; }
    // Bytes from the host as the unit reads them.
    void hostBytes(std::string_view bytes);
    // A reboot: forgets every exchange; the bootloader kinds start in their bootloader.
    void reboot();
    // Sends the greeting of the configured kind (the physical layer's boot delay is over).
    void greet();
    // Power lost: forgets every exchange and everything scheduled.
    void powerOff();

    void setGreeting(Greeting greeting, std::uint8_t major, std::uint8_t minor);
    Greeting greeting() const { return m_greeting; }
    // The bootloader's hardware revision (third payload byte of its packet), whether it
    // accepts 0xB0, and its time from 0xB0 to the firmware's packet.
    void setBootloader(std::uint8_t revision, bool acksStart, SimTime startMs);
    // The version request 0x10 is answered with code (0x90 or 0xA1) and major, minor.
    void setFirmware(std::uint8_t code, std::uint8_t major, std::uint8_t minor);
    // Slice 11: the firmware's version is the two bytes (major, minor) at offset of the unit's
    // flash, taken at each reboot and firmware start; while they read 0xFF 0xFF the flash holds
    // no firmware and the bootloader ignores 0xB0. None: the version set above, as before.
    void setFlashVersion(std::optional<std::uint32_t> offset) { m_flashVersion = offset; }
    std::uint8_t major() const { return m_major; }
    std::uint8_t minor() const { return m_minor; }
    void setStartByte(std::uint8_t start) { m_startByte = start; }
    void setAnswer(std::uint8_t command, Answer answer) { m_answers[command] = std::move(answer); }
    void setTurnaround(SimTime ms) { m_turnaround = ms; }
    // The firmware's command set, asked after the answers set above; none: every other
    // command is answered 0xFF.
    void setCommands(SimCommands *commands) { m_commands = commands; }

    // Fault for times matching transmissions after the first skip ones; command -1 matches
    // every code. A transmission matches by the command it answers (its own code when it
    // answers none); a host frame by its code.
    void injectFault(Fault fault, int times, int command, std::int64_t param, int skip = 0);
    void clearFaults() { m_faults.clear(); }
    // Random faults: each host frame and each transmission of the unit is hit, with chance
    // rate, by one fault of the kinds in kindMask (bit n: Fault n) that can hit it there, with a
    // random parameter (delays and stalls up to maxDelayMs). rate 0 switches them off.
    void setRandomFaults(std::uint32_t seed, double rate, std::uint32_t kindMask,
                         std::int64_t maxDelayMs);
    // How many random faults hit since they were switched on.
    int randomFaultsFired() const { return m_randomFired; }
    // How many faults of a kind (injected or random) were actually applied, since the reset
    // of the counts; all kinds together for none.
    int faultsApplied(std::optional<Fault> kind = std::nullopt) const;
    void clearFaultCounts() { m_applied.clear(); }
    // Called with each host frame's code as it completes, before anything is done with it;
    // what it does may take the unit's power (then the frame is lost).
    void setFrameObserver(std::function<void(std::uint8_t command)> observer)
    {
        m_frameObserver = std::move(observer);
    }

    // An unsolicited packet (button report, status), waiting for the host's 0x06.
    void sendPacket(std::uint8_t code, std::string_view payload);
    // Raw bytes after delay ms (a user-stream frame split in two, say).
    void sendLater(std::string_view bytes, SimTime delay);

    int executed(std::uint8_t command) const;
    const std::string &input() const { return m_input; }
    int stops() const { return m_stops; }

    std::optional<SimTimeUs> nextEventUs() const;
    void runDueUs(SimTimeUs now);

private:
    struct Pending {
        std::string frame;   // the good frame, sent again on 0x05
        int command = -1;    // the command it answers (-1: none)
        std::function<void()> afterAck;
    };
    struct InjectedFault {
        Fault fault;
        int times;
        int command;
        std::int64_t param;
        int skip;
    };

    void note(std::string what);
    void at(SimTime delay, std::function<void()> action);
    std::optional<std::int64_t> takeFault(Fault fault, int command);
    // Maybe one random fault of kinds for the transmission matching command; payloadSize
    // bounds a cut payload.
    void rollFault(std::initializer_list<Fault> kinds, int command, std::size_t payloadSize = 0);

    // Whether the bootloader takes 0xB0 now; with a flash version, takes that version.
    bool startsFirmware();
    void idleByte(std::uint8_t byte);
    void frameComplete();
    void accept(std::uint8_t command, const std::string &payload);
    void execute(std::uint8_t command, const std::string &payload);
    Answer answerTo(std::uint8_t command, const std::string &payload);
    void sendAnswer(const Answer &answer, int command);
    // One transmission of a framed packet, faults applied; remembered for resends.
    void transmit(std::uint8_t code, std::string payload, int command,
                  std::function<void()> afterAck = {});
    // The answer waiting for its 0x06 again, after the host's 0x05.
    void resend(Pending pending);
    std::string frameOf(std::uint8_t code, std::string_view payload) const;

    SimClock &m_clock;
    SimTrace &m_trace;
    std::string m_name;
    WireSender m_wire;

    enum class Parse { Idle, Length, Body, Checksum, StreamValue };
    Parse m_parse = Parse::Idle;
    std::string m_frame; // L and body so far
    std::size_t m_need = 0;

    Greeting m_greeting = Greeting::Packet;
    bool m_inBootloader = false;
    std::uint8_t m_firmwareCode = 0x90;
    std::uint8_t m_major = 1;
    std::uint8_t m_minor = 5;
    std::uint8_t m_revision = 0x60;
    bool m_acksStart = true;
    std::optional<std::uint32_t> m_flashVersion;
    SimTime m_firmwareStart = kDefaultFirmwareStartMs;
    std::uint8_t m_startByte = 0x04;
    SimTime m_turnaround = 0;
    std::map<std::uint8_t, Answer> m_answers;
    SimCommands *m_commands = nullptr;
    std::vector<InjectedFault> m_faults;
    std::mt19937 m_random;
    double m_randomRate = 0;
    std::uint32_t m_randomKinds = 0;
    std::int64_t m_randomMaxDelay = 0;
    int m_randomFired = 0;

    bool m_answering = false;
    std::optional<Pending> m_pending;
    // Scheduled actions; a generation number cancels those of an exchange the host left.
    struct Scheduled {
        SimTimeUs at;
        std::uint64_t generation;
        std::function<void()> action;
    };
    std::multimap<SimTimeUs, Scheduled> m_scheduled;
    std::uint64_t m_generation = 0;

    FaultCounts m_applied;
    std::function<void(std::uint8_t)> m_frameObserver;
    // Counts power losses, so that a frame whose observer took the power goes no further.
    std::uint64_t m_powerEpoch = 0;
    std::map<std::uint8_t, int> m_executed;
    std::string m_input;
    int m_stops = 0;
};

} // namespace qvx::sim
