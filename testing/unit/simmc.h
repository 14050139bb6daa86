// The MC firmware of a simulated unit: what a unit that does not speak the packet protocol
// does with the host's bytes. It reads "$", four upper-case hex digits and CR (anything else is
// ignored until the next "$"), answers two raw bytes high first, and takes the next command
// only after the host's "$" that acknowledges an answer. "U" gives "u". It carries out the
// program-write, data-write and own-memory-write sequences into its memories and records a
// protocol error wherever the host leaves a sequence's order.
//
// Own choice for the strict RTS option: the first answer byte goes out while RTS is raised
// (the host waits with it raised), each further byte only after the host has lowered and
// raised RTS again around taking the one before.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testing/unit/simclock.h"
#include "testing/unit/simlink.h"
#include "testing/unit/simtrace.h"

namespace qvx::sim {

inline constexpr std::uint16_t kDefaultMcVersion = 0x0312;

// The memories the MC firmware writes.
enum class McMemory : int { Program = 0, Data = 1, Flash = 2 };

class SimMc {
public:
    SimMc(SimClock &clock, SimTrace &trace, std::string unitName, WireSender wire);

    void setOn(bool on) { m_on = on; }
    bool on() const { return m_on; }
    void setStrictRts(bool strict) { m_strictRts = strict; }
    void setVersion(std::uint16_t version) { m_version = version; }
    // The byte a garbled sync byte (one that is neither "$" nor "U") is answered with; none:
    // no answer.
    void setGarbledSyncAnswer(std::optional<std::uint8_t> answer) { m_garbledAnswer = answer; }

    // Random faults: each "$" that acknowledges an answer is lost, and each answer dropped on
    // the wire, with chance rate. rate 0 switches them off.
    void setRandomFaults(std::uint32_t seed, double rate);
    int randomFaultsFired() const { return m_randomFired; }
    // The acknowledgement ("$" after an answer) or the answer that comes after the next skip
    // ones is lost.
    void loseAcknowledgement(int skip) { m_loseAcknowledgement = skip; }
    void loseAnswer(int skip) { m_loseAnswer = skip; }

    // Bytes from the host as the unit reads them.
    void hostBytes(std::string_view bytes);
    // The host's RTS line.
    void rts(bool high);
    // A reboot: forgets a command half read, an answer not yet taken and an open sequence.
    void reboot();

    // The value at address of memory; none when never written.
    std::optional<std::uint16_t> read(McMemory memory, std::uint32_t address) const;
    // Whether the own-memory write sequence stored anything.
    bool flashWritten() const { return !m_memories[static_cast<int>(McMemory::Flash)].empty(); }
    // Every command word carried out, in order.
    const std::vector<std::uint16_t> &commands() const { return m_commands; }
    // The host's departures from a sequence, one text each.
    const std::vector<std::string> &protocolErrors() const { return m_errors; }

private:
    enum class Parse { Idle, Command, AwaitAck };
    enum class Sequence {
        None,
        Program1, Program2, Program3, Program4, ProgramOpen,
        Data1, Data2, DataOpen,
        Icd1, Icd2, IcdOpen,
    };

    void note(std::string what);
    void byte(std::uint8_t value);
    void execute(std::uint16_t word);
    std::uint16_t answerTo(std::uint16_t word);
    // A step that must come next in the open sequence; a protocol error otherwise.
    bool step(std::uint16_t word, std::uint16_t expected, Sequence next);
    void deviation(std::uint16_t word);
    void answer(std::uint16_t word);
    void release();
    bool roll();
    // Whether a scripted loss (countdown) or a random fault hits now.
    bool lost(std::optional<int> &countdown);

    SimClock &m_clock;
    SimTrace &m_trace;
    std::string m_name;
    WireSender m_wire;

    bool m_on = false;
    bool m_strictRts = false;
    std::uint16_t m_version = kDefaultMcVersion;
    std::optional<std::uint8_t> m_garbledAnswer;

    Parse m_parse = Parse::Idle;
    std::string m_digits;
    Sequence m_sequence = Sequence::None;
    std::uint32_t m_address = 0;

    // Answer bytes not yet sent (strict RTS) and whether the host took the last one sent.
    std::string m_unsent;
    bool m_rts = true;
    bool m_sentOne = false;
    bool m_takenLast = false;

    std::mt19937 m_random;
    double m_randomRate = 0;
    int m_randomFired = 0;
    std::optional<int> m_loseAcknowledgement;
    std::optional<int> m_loseAnswer;

    std::map<std::uint32_t, std::uint16_t> m_memories[3];
    std::vector<std::uint16_t> m_commands;
    std::vector<std::string> m_errors;
};

} // namespace qvx::sim
