// SerialPort: the byte-stream transport over one COM port, with a receive ring of 4097 bytes.
// It opens by COM port number; every failure raises SerialPortError with its fixed text, and
// the state changed before the failure stays (a refused baud rate is still remembered). Reads
// never wait: callers wait with BytesWaiting.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "driver/runtime/itransport.h"
#include "driver/serial/port/seriallayer.h"

namespace qvx {

class SerialPortError : public std::exception {
public:
    explicit SerialPortError(std::string message) : m_message(std::move(message)) {}
    const char *what() const noexcept override { return m_message.c_str(); }
    const std::string &Message() const { return m_message; }

private:
    std::string m_message;
};

class SerialPort final : public ITransport {
public:
    static constexpr std::int32_t kBufferSize = 4097;
    static constexpr std::int32_t kStartBaudRate = 19200;

    SerialPort();
    // Closes an open device.
    ~SerialPort() override;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens and closes the device; after every call the port's tracker flag follows.
    void SetActive(bool active);
    bool Active() const { return m_active; }
    void SetPortNumber(std::int32_t number);
    // The number after "COM" in the device name; 0 when there is none.
    std::int32_t GetPortNumber() const;
    void SetDeviceName(const std::string &name);
    const std::string &DeviceName() const { return m_deviceName; }
    void CheckOpen() const;
    // Takes in what has arrived, up to the ring's free space.
    void FillBuffer();
    bool Dtr() const { return m_dtr; }
    bool Rts() const { return m_rts; }

    // The operation list. Open is SetPortNumber and SetActive(true), raising their failures.
    bool Open(std::int32_t portNumber) override;
    bool OpenBySerial(const std::string &) override { return false; }
    bool OpenByDescription(const std::string &) override { return false; }
    bool Reopen() override { return false; }
    // SetActive(false); whether a device was open.
    bool Close() override;
    bool IsOpen() const override { return m_active; }

    std::int32_t BytesWaiting(std::int32_t min) override;
    bool CharReady() override;
    std::uint8_t ReadByte() override;
    // The buffered byte at position (from 1) when that many bytes are buffered.
    std::uint8_t PeekByte(std::int32_t position) override;
    void WriteByte(std::uint8_t value) override;
    // Nothing when closed.
    void WriteString(const ByteString &bytes) override;
    // Asks the device how many bytes wait before reading, so that a line with nothing on it
    // costs no read.
    ByteString DrainThenWrite(const ByteString &bytes, std::int32_t limit) override;
    // Bytes held in the ring and waiting in the device, without reading.
    std::int32_t Waiting() const;

    void SetBaudRate(std::int32_t baud) override;
    std::int32_t BaudRate() const override { return m_baudRate; }
    void PurgeInput() override;
    void PurgeOutput() override;
    void SetDtr(bool on) override;
    void SetRts(bool on) override;
    bool GetCts() override;

    // Failures are raised, never recorded.
    std::string LastErrorText() const override { return {}; }
    std::string PortName() const override { return m_deviceName; }
    void SetPortName(const std::string &) override {}
    void SetOnReconnect(ReconnectRoutine) override {}

private:
    void openDevice();
    void closeDevice() noexcept;
    void check(int status, std::string_view text) const;
    const SerialEntries &layer() const;

    bool m_active = false;
    std::string m_deviceName;
    bool m_dtr = false;
    std::int32_t m_baudRate = kStartBaudRate;
    bool m_rts = false;
    std::array<std::uint8_t, kBufferSize> m_buffer{};
    std::int32_t m_head = 0;
    std::int32_t m_count = 0;
    QvxSerialHandle m_handle = -1;
};

// "\\.\COM" and number.
std::string ComDeviceName(std::int32_t number);

} // namespace qvx
