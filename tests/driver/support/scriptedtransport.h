// A transport for tests: bytes that arrive at given virtual times, modem lines, and a record of
// every call with the virtual time it was made at. A poll that finds fewer bytes than asked for
// moves virtual time on to the next scripted arrival (or by 1 ms when none is due), so a long
// time-out costs microseconds and a wait sees arrivals exactly when they are scripted.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "driver/runtime/itransport.h"
#include "platform/clock.h"

namespace qvx::test {

struct TransportCall {
    std::string name;     // "SetDtr"
    std::string argument; // "false", "19200", hex pairs for written bytes; empty for none
    Milliseconds at;      // virtual time of the call
    friend bool operator==(const TransportCall &, const TransportCall &) = default;
};
std::ostream &operator<<(std::ostream &out, const TransportCall &call);

class ScriptedTransport : public ITransport {
public:
    explicit ScriptedTransport(ManualClock &clock) : m_clock(clock) {}

    // Bytes already received.
    void waiting(const ByteString &bytes);
    // Bytes that arrive when virtual time reaches at.
    void arrive(Milliseconds at, const ByteString &bytes);
    void setCts(bool cts) { m_cts = cts; }

    // Every call so far; callsExcept leaves out the calls of one name (the polls, say).
    const std::vector<TransportCall> &calls() const { return m_calls; }
    std::vector<TransportCall> callsExcept(const std::string &name) const;
    void forgetCalls() { m_calls.clear(); }
    // Received bytes not yet read (arrivals due by now included).
    std::size_t buffered();
    const ByteString &written() const { return m_written; }
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }

    bool Open(std::int32_t index) override;
    bool OpenBySerial(const std::string &serialNumber) override;
    bool OpenByDescription(const std::string &description) override;
    bool Reopen() override;
    bool Close() override;
    bool IsOpen() const override { return m_open; }
    std::int32_t BytesWaiting(std::int32_t min) override;
    bool CharReady() override;
    std::uint8_t ReadByte() override;
    std::uint8_t PeekByte(std::int32_t position) override;
    void WriteByte(std::uint8_t value) override;
    void WriteString(const ByteString &bytes) override;
    void SetBaudRate(std::int32_t baud) override;
    std::int32_t BaudRate() const override { return m_baudRate; }
    void PurgeInput() override;
    void PurgeOutput() override;
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    bool GetCts() override;
    std::string LastErrorText() const override { return {}; }
    std::string PortName() const override { return m_portName; }
    void SetPortName(const std::string &name) override { m_portName = name; }
    void SetOnReconnect(ReconnectRoutine routine) override { m_onReconnect = std::move(routine); }

private:
    void record(std::string name, std::string argument = {});
    void deliverDue();
    // A poll came up short: on to the next arrival, or 1 ms.
    void moveTimeOn();

    ManualClock &m_clock;
    std::multimap<Milliseconds, ByteString> m_arrivals;
    std::deque<std::uint8_t> m_received;
    std::vector<TransportCall> m_calls;
    ByteString m_written;
    std::string m_portName;
    ReconnectRoutine m_onReconnect;
    std::int32_t m_baudRate = -1;
    bool m_open = true;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_cts = false;
};

// Upper-case hex pairs separated by blanks: "04 06 90".
std::string hexPairs(const ByteString &bytes);

} // namespace qvx::test
