// TD2Comm: the byte-stream transport over one D2XX device. Every setting is remembered, also
// while closed, and sent again in a fixed order after each open. Most operations first probe
// the device; a device found lost is closed, opened again the same way and handed to the
// reconnect routine. The transport never waits and never raises (except its constructor and
// what the reconnect routine raises): a failing D2XX call is recorded as the last D2XX error.
#pragma once

#include <cstdint>
#include <string>

#include "driver/runtime/itransport.h"
#include "driver/usb/d2xx.h"

namespace qvx {

class TD2Comm final : public ITransport {
public:
    // EicdvDriversNotFound when the D2XX library is not bound.
    TD2Comm();
    ~TD2Comm() override;
    TD2Comm(const TD2Comm &) = delete;
    TD2Comm &operator=(const TD2Comm &) = delete;

    bool Open(std::int32_t index) override { return OpenByIndex(index); }
    bool OpenByIndex(std::int32_t index);
    bool OpenBySerial(const std::string &serialNumber) override;
    bool OpenByDescription(const std::string &description) override;
    bool Reopen() override;
    // Closes an open device. BaudRate then reads -1, but the rate last set is kept and sent
    // again by the next Reopen.
    bool Close() override;
    bool IsOpen() const override { return FOpen; }

    std::int32_t BytesWaiting(std::int32_t min) override;
    bool CharReady() override;
    std::uint8_t ReadByte() override;
    // The buffered byte at position (from 1) when that many bytes are buffered, else 0.
    std::uint8_t PeekByte(std::int32_t position) override;
    void WriteByte(std::uint8_t value) override;
    // Writes every byte, calling the library again for what a short write left.
    void WriteString(const ByteString &bytes) override;
    // The probe before the write tells how many bytes the device holds: those are taken
    // without a queue ask of their own.
    ByteString DrainThenWrite(const ByteString &bytes, std::int32_t limit) override;

    void SetBaudRate(std::int32_t baud) override;
    std::int32_t BaudRate() const override { return FBaudRate; }
    void PurgeInput() override;
    void PurgeOutput() override;
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    bool GetCts() override;

    std::string LastErrorText() const override { return LastD2xxErrorText(); }
    std::string PortName() const override { return FPortName; }
    void SetPortName(const std::string &name) override { FPortName = name; }
    void SetOnReconnect(ReconnectRoutine routine) override { FOnReconnect = std::move(routine); }

private:
    enum OpenMode : std::uint8_t { kByIndex = 0, kBySerial = 1, kByDescription = 2 };

    // Records the way of opening and its key, opens and restores.
    bool openBy(std::uint8_t mode, std::int32_t index, const std::string &key);
    // Opens the way FOpenMode and the key say, without restoring; closes an open device first.
    bool openDevice();
    void CheckConnection();
    // Probes, then whether FT_GetStatus succeeds; false when closed.
    bool StatusOk();
    bool CheckStatus(D2xxStatus status);
    // Sends every remembered setting again, in its fixed order.
    void RestoreSettings();
    // One step of it: remembered becomes unset, then setter gets the old value.
    template <class Value, class Setter>
    void resend(Value &remembered, Value unset, Setter setter);

    void FillBuffer();
    // Reads count queued bytes into the buffer.
    void readQueued(std::uint32_t count);
    std::uint32_t QueueStatus();
    std::int32_t Read(std::uint8_t *buffer, std::int32_t count);
    void WriteBuffer(const ByteString &bytes);
    // WriteBuffer after its probe.
    void writeProbed(const ByteString &bytes);

    void SetDivisor(std::uint16_t divisor);
    void SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                std::uint8_t parity);
    void SetWordLength(std::uint8_t value);
    void SetStopBits(std::uint8_t value);
    void SetParity(std::uint8_t value);
    void SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff);
    void SetFlowMode(std::uint16_t mode);
    void SetXon(std::uint8_t value);
    void SetXoff(std::uint8_t value);
    void Purge(D2xxWord mask);
    void SetTimeouts(std::int32_t readMs, std::int32_t writeMs);
    void SetReadTimeout(std::int32_t ms);
    void SetWriteTimeout(std::int32_t ms);
    void SetBreak(bool on);
    void ReadModemStatus();
    // The shared shape of SetDtr, SetRts and SetBreak: a call only when open and changed.
    void setLine(bool on, bool &remembered, FtHandleCall setCall, FtHandleCall clearCall);

    std::string FPortName;
    ReconnectRoutine FOnReconnect;
    std::uint8_t FOpenMode = kByIndex;
    std::int32_t FDeviceIndex = 0;
    std::string FOpenKey;
    std::int32_t FBaudRate = 0;
    D2xxHandle FHandle = nullptr;
    bool FOpen = false;
    std::uint16_t FDivisor = 0;
    std::uint8_t FParity = 0;
    std::uint8_t FStopBits = 0;
    std::uint8_t FWordLength = 0;
    std::uint8_t FXon = 0;
    std::uint8_t FXoff = 0;
    std::uint16_t FFlowControl = 0;
    bool FDtr = false;
    bool FRts = false;
    std::int32_t FReadTimeout = 0;
    std::int32_t FWriteTimeout = 0;
    bool FBreak = false;
    bool FCts = false;
    bool FDsr = false;
    ByteString FRxBuffer;
    // The rate Close forgot, for the next Reopen; -1 when none.
    std::int32_t m_closedBaudRate = -1;
    // Set while a probe recovers a lost device: probes inside it only test the status.
    bool m_recovering = false;
    // The received bytes the device held at the last probe that found it well.
    std::uint32_t m_probedQueue = 0;
};

} // namespace qvx
