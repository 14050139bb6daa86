// The transport operation list: what the driver asks of its one byte-stream link to the unit.
// The USB transport and the serial transport implement it. A transport never waits for data:
// reads take what has already arrived, and every wait with a time-out belongs to the caller
// (ReadBytes and the link layer poll BytesWaiting/CharReady while pumping the host).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "driver/runtime/bytestring.h"

namespace qvx {

class ITransport {
public:
    // Called after the transport has reopened a device it had lost; the argument is the
    // outcome the transport reports with it.
    using ReconnectRoutine = std::function<void(bool)>;

    virtual ~ITransport() = default; // closes an open device

    // Opens the device with that index (the serial build: that COM port number).
    virtual bool Open(std::int32_t index) = 0;
    virtual bool OpenBySerial(const std::string &serialNumber) = 0;
    virtual bool OpenByDescription(const std::string &description) = 0;
    // Opens again the way the device was last opened.
    virtual bool Reopen() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;

    // The number of received bytes held, after taking in more when fewer than min are held.
    virtual std::int32_t BytesWaiting(std::int32_t min) = 0;
    virtual bool CharReady() = 0;
    // The oldest received byte, consumed; does not wait.
    virtual std::uint8_t ReadByte() = 0;
    // The received byte at position (from 1), not consumed.
    virtual std::uint8_t PeekByte(std::int32_t position) = 0;
    virtual void WriteByte(std::uint8_t value) = 0;
    virtual void WriteString(const ByteString &bytes) = 0;
    // Takes out what was received before the write, at most limit bytes, then writes bytes:
    // what arrived before a frame went out cannot be its answer. Returns what it took.
    virtual ByteString DrainThenWrite(const ByteString &bytes, std::int32_t limit)
    {
        ByteString stale;
        while (static_cast<std::int32_t>(stale.size()) < limit && CharReady())
            stale += static_cast<char>(ReadByte());
        WriteString(bytes);
        return stale;
    }

    virtual void SetBaudRate(std::int32_t baud) = 0;
    virtual std::int32_t BaudRate() const = 0;
    virtual void PurgeInput() = 0;
    virtual void PurgeOutput() = 0;
    virtual void SetDtr(bool on) = 0;
    virtual void SetRts(bool on) = 0;
    virtual bool GetCts() = 0;

    virtual std::string LastErrorText() const = 0;
    virtual std::string PortName() const = 0;
    virtual void SetPortName(const std::string &name) = 0;
    virtual void SetOnReconnect(ReconnectRoutine routine) = 0;
};

} // namespace qvx
