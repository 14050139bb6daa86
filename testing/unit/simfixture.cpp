/*
 * Simulates a test fixture that talks to the host in single bytes. hostWrite feeds each byte to
 * take, which either answers at once or collects a command in m_pending until it is complete.
 * Answers pile up in m_toHost until hostRead removes them. Probe readings come from a script or
 * from the pin table, looked up by the signals driven at that moment.
 */
#include "testing/unit/simfixture.h"

#include <algorithm>
#include <array>

namespace qvx::sim {

namespace {

// The fixture's pin table: what its probes read for each set of signal-state bytes.
struct PinRow {
    std::array<std::uint8_t, 6> signals;
    const char *answer;
};
// A row matches only if all six signal bytes are equal.
constexpr PinRow kPinTable[] = {
    {{0x0B, 0x00, 0x99, 0x24, 0x06, 0x02}, "*UUUP"},
    {{0x0F, 0x00, 0x91, 0x20, 0x06, 0x20}, "*ULUL"},
    {{0x2B, 0x02, 0x88, 0x04, 0x04, 0x00}, "*LULH"},
    {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x20}, "*LLLL"},
    {{0x2F, 0x00, 0x81, 0x00, 0x06, 0x0A}, "*LHUP"},
    {{0x2F, 0x00, 0x81, 0x00, 0x06, 0x18}, "*HHUH"},
    {{0x2F, 0x00, 0x81, 0x00, 0x06, 0x00}, "*LLUH"},
    {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x10}, "*HLLH"},
    {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x11}, "*HLHH"},
    {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x0A}, "*LHLP"},
    {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x19}, "*HHHH"},
    {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x08}, "*LHLH"},
};
// Own choice: signals the table lacks read as every probe floating.
constexpr const char *kUnknownSignals = "*UUUU";
constexpr std::size_t kPinResponseLength = 14;

} // namespace

void SimFixture::hostWrite(std::string_view bytes)
{
    for (const char byte : bytes) {
        m_received += byte;
        take(byte);
    }
}

// Returns at most max bytes, oldest first, and an empty string when nothing waits.
std::string SimFixture::hostRead(std::size_t max)
{
    std::string taken = m_toHost.substr(0, max);
    m_toHost.erase(0, taken.size());
    return taken;
}

// While a command is pending, bytes are its arguments, whatever they are: a C after T names a
// group and does not ask for the current.
void SimFixture::take(char byte)
{
    if (m_pending.empty()) {
        switch (byte) {
        case 'C':
            m_toHost += m_currentAnswer;
            return;
        case 'E':
            if (m_echo)
                m_toHost += 'E';
            return;
        case 'T':
        case 'P':
            m_pending = byte;
            return;
        default:
            // Any other byte is the unit's revision: read the probes.
            m_toHost += pinAnswer();
            return;
        }
    }
    m_pending += byte;
    if (m_pending[0] == 'T') {
        // Counted even when the group gives no answer.
        ++m_groupsAsked;
        const auto code = m_groupCodes.find(byte);
        // A group without an entry answers 00; one with an empty entry stays silent. Group A
        // without an entry gives "TA00".
        if (code == m_groupCodes.end())
            m_toHost += m_pending + "00";
        else if (!code->second.empty())
            m_toHost += m_pending + code->second;
        m_pending.clear();
    } else if (m_pending.size() == 3) {
        // Own choice: the pins named, then which of them stayed open.
        std::string response = "PIN" + m_pending.substr(1) + " OPEN";
        // P, 1 and 2 give "PIN12 OPEN", ten characters, padded with blanks to 14.
        response.resize(kPinResponseLength, ' ');
        m_toHost += response;
        m_pending.clear();
    }
}

std::string SimFixture::pinAnswer()
{
    // Each revision byte uses up one number, scripted or not, so script keys count readings from
    // the start.
    const int n = m_revisions++;
    if (const auto scripted = m_pinScript.find(n); scripted != m_pinScript.end())
        return scripted->second;
    const std::string signals = m_drivenSignals();
    for (const PinRow &row : kPinTable) {
        if (signals.size() == row.signals.size() &&
            std::equal(row.signals.begin(), row.signals.end(), signals.begin(),
                       [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
            return row.answer;
    }
    return kUnknownSignals;
}

} // namespace qvx::sim
