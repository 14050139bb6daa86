// Slice 13: the production-test fixture on a PC serial port, beside a unit on its board. The
// fixture answers the host's one-byte revision with the five characters its pin table gives
// for the six signal-state bytes the unit was last told to drive; "C" with its current reading
// in decimal and CR LF; 'E' with 'E'; "T" and a group letter with "T", the letter and "00" or
// the group's failure code; "P" and two pin characters with a 14-character pin response. A
// test can script the answers, keep it silent or make it answer only part.
//
// What the fixture does that the driver's description leaves open is this simulator's own
// choice, marked "Own choice" where it is made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "testing/unit/simclock.h"

namespace qvx::sim {

class SimFixture final : public Timed {
public:
    // drivenSignals: the six signal-state bytes the unit on the board drives now.
    explicit SimFixture(std::function<std::string()> drivenSignals)
        : m_drivenSignals(std::move(drivenSignals))
    {
    }

    // The host side: what the host writes is answered at once.
    void hostWrite(std::string_view bytes);
    std::string hostRead(std::size_t max);
    void purgeHostQueue() { m_toHost.clear(); }
    std::size_t hostQueued() const { return m_toHost.size(); }
    void setHostBaud(std::uint32_t baud) { m_baud = baud; }
    std::uint32_t hostBaud() const { return m_baud; }
    // Everything the host sent, in order.
    const std::string &received() const { return m_received; }

    // The answer to the n-th revision byte (from 0) in place of the table's; may be short or
    // empty (silent).
    void scriptPinAnswer(int n, std::string answer) { m_pinScript[n] = std::move(answer); }
    // The whole answer to "C" (empty: silent).
    void setCurrentAnswer(std::string answer) { m_currentAnswer = std::move(answer); }
    void setEcho(bool on) { m_echo = on; }
    // "T" + letter answers "T", letter and code; an empty code keeps the group silent.
    void failGroup(char letter, std::string code) { m_groupCodes[letter] = std::move(code); }
    int groupsAsked() const { return m_groupsAsked; }

    std::optional<SimTime> nextEvent() const override { return std::nullopt; }
    void runDue(SimTime) override {}

private:
    void take(char byte);
    std::string pinAnswer();

    std::function<std::string()> m_drivenSignals;
    std::uint32_t m_baud = 9600;
    std::string m_toHost;
    std::string m_received;
    std::string m_pending; // a command still missing its characters
    std::map<int, std::string> m_pinScript;
    int m_revisions = 0;
    std::string m_currentAnswer = "250\r\n";
    bool m_echo = true;
    std::map<char, std::string> m_groupCodes;
    int m_groupsAsked = 0;
};

} // namespace qvx::sim
