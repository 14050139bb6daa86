/*
 * Simulates a serial line in memory, with the manual clock as its only source of time. Scripted
 * chunks wait in a map ordered by arrival time and join the receive queue once a call that
 * examines input finds them due. BytesWaiting and CharReady push the clock forward when they come
 * up short; the reads and purges never do, so a loop built on reads alone would not reach a later
 * arrival. Calls are logged before they act, which makes the logged time the one before any such
 * push. Written bytes collect separately and are not echoed to the input.
 */
#include "tests/driver/support/scriptedtransport.h"

#include <algorithm>
#include <ostream>

#include "platform/textkit.h"

namespace qvx::test {

std::ostream &operator<<(std::ostream &out, const TransportCall &call)
{
    return out << call.name << '(' << call.argument << ")@" << call.at.count() << "ms";
}

std::string hexPairs(const ByteString &bytes)
{
    std::string text;
    for (const char byte : bytes) {
        if (!text.empty())
            text += ' ';
        // The cast keeps a byte such as 0x90 at 144; as a signed char it would be -112.
        appendHex(text, static_cast<std::uint8_t>(byte), 2);
    }
    return text;
}

void ScriptedTransport::waiting(const ByteString &bytes)
{
    m_received.insert(m_received.end(), bytes.begin(), bytes.end());
}

void ScriptedTransport::arrive(Milliseconds at, const ByteString &bytes)
{
    // Chunks given the same time keep the order they were scripted in, since a multimap inserts
    // equal keys behind those already there.
    m_arrivals.emplace(at, bytes);
}

std::vector<TransportCall> ScriptedTransport::callsExcept(const std::string &name) const
{
    std::vector<TransportCall> kept;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(kept),
                 [&name](const TransportCall &call) { return call.name != name; });
    return kept;
}

std::size_t ScriptedTransport::buffered()
{
    // Neither logged nor able to move time, so a test can check the queue without disturbing the
    // script.
    deliverDue();
    return m_received.size();
}

void ScriptedTransport::record(std::string name, std::string argument)
{
    m_calls.push_back({std::move(name), std::move(argument), m_clock.monotonic()});
}

void ScriptedTransport::deliverDue()
{
    const Milliseconds now = m_clock.monotonic();
    while (!m_arrivals.empty() && m_arrivals.begin()->first <= now) {
        const ByteString &bytes = m_arrivals.begin()->second;
        m_received.insert(m_received.end(), bytes.begin(), bytes.end());
        // bytes refers into this entry, so the erase has to follow the copy.
        m_arrivals.erase(m_arrivals.begin());
    }
}

void ScriptedTransport::moveTimeOn()
{
    const Milliseconds now = m_clock.monotonic();
    // Callers deliver what is due first, so the earliest entry lies ahead: at 10 ms with a chunk
    // due at 250 ms the clock jumps 240 ms. With nothing scripted, the 1 ms step still lets a
    // polling loop reach its time-out.
    if (!m_arrivals.empty() && m_arrivals.begin()->first > now)
        m_clock.advance(m_arrivals.begin()->first - now);
    else
        m_clock.advance(Milliseconds(1));
}

bool ScriptedTransport::Open(std::int32_t index)
{
    record("Open", std::to_string(index));
    m_open = true;
    return true;
}

bool ScriptedTransport::OpenBySerial(const std::string &serialNumber)
{
    record("OpenBySerial", serialNumber);
    m_open = true;
    return true;
}

bool ScriptedTransport::OpenByDescription(const std::string &description)
{
    record("OpenByDescription", description);
    m_open = true;
    return true;
}

bool ScriptedTransport::Reopen()
{
    record("Reopen");
    m_open = true;
    return true;
}

bool ScriptedTransport::Close()
{
    record("Close");
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen;
}

std::int32_t ScriptedTransport::BytesWaiting(std::int32_t min)
{
    record("BytesWaiting", std::to_string(min));
    deliverDue();
    const auto count = static_cast<std::int32_t>(m_received.size());
    // The count was taken before the clock moves, so the caller gets the short count now and sees
    // the new arrival at its next poll. A min of 0 never moves time.
    if (count < min)
        moveTimeOn();
    return count;
}

bool ScriptedTransport::CharReady()
{
    record("CharReady");
    deliverDue();
    if (m_received.empty()) {
        moveTimeOn();
        return false;
    }
    return true;
}

std::uint8_t ScriptedTransport::ReadByte()
{
    record("ReadByte");
    deliverDue();
    if (m_received.empty())
        return 0;
    const std::uint8_t byte = m_received.front();
    m_received.pop_front();
    return byte;
}

std::uint8_t ScriptedTransport::PeekByte(std::int32_t position)
{
    record("PeekByte", std::to_string(position));
    deliverDue();
    if (position < 1 || static_cast<std::size_t>(position) >= m_received.size())
        return 0;
    return m_received[static_cast<std::size_t>(position) - 1];
}

void ScriptedTransport::WriteByte(std::uint8_t value)
{
    // Logged as "WriteString" with a single hex pair, so no call named "WriteByte" appears in the
    // record.
    WriteString(ByteString(1, static_cast<char>(value)));
}

void ScriptedTransport::WriteString(const ByteString &bytes)
{
    record("WriteString", hexPairs(bytes));
    m_written += bytes;
}

void ScriptedTransport::SetBaudRate(std::int32_t baud)
{
    record("SetBaudRate", std::to_string(baud));
    m_baudRate = baud;
}

void ScriptedTransport::PurgeInput()
{
    record("PurgeInput");
    // Bytes due by now are dropped with the rest; later arrivals stay scripted.
    deliverDue();
    m_received.clear();
}

void ScriptedTransport::PurgeOutput()
{
    record("PurgeOutput");
}

void ScriptedTransport::SetDtr(bool on)
{
    record("SetDtr", on ? "true" : "false");
    m_dtr = on;
}

void ScriptedTransport::SetRts(bool on)
{
    record("SetRts", on ? "true" : "false");
    m_rts = on;
}

bool ScriptedTransport::GetCts()
{
    record("GetCts");
    return m_cts;
}

} // namespace qvx::test
