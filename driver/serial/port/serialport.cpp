/*
 * Runs one COM port as a byte stream on top of the serial layer's function table. SetActive opens
 * or closes the device and updates the shared port tracker. Received bytes pass from the device
 * through FillBuffer into a ring described by m_head and m_count, and ReadByte and PeekByte take
 * them from there; writes go straight to the device. Layer statuses other than 0 become
 * SerialPortError, except on closing.
 */
#include "driver/serial/port/serialport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "driver/serial/port/comdevices.h"
#include "driver/serial/port/comtexts.h"
#include "driver/serial/port/porttracker.h"

namespace qvx {

std::string ComDeviceName(std::int32_t number)
{
    return std::string(texts::kComDevicePrefix) + std::to_string(number);
}

SerialPort::SerialPort() : m_deviceName(ComDeviceName(1)) {}

SerialPort::~SerialPort()
{
    if (!m_active)
        return;
    closeDevice();
    PortTracker().SetFree(GetPortNumber());
}

const SerialEntries &SerialPort::layer() const
{
    return SerialUnit().entries();
}

// Only the text reaches the caller; the errno value in status is dropped.
void SerialPort::check(int status, std::string_view text) const
{
    if (status != 0)
        throw SerialPortError(std::string(text));
}

void SerialPort::CheckOpen() const
{
    if (!m_active)
        throw SerialPortError(std::string(texts::kComNotOpen));
}

void SerialPort::openDevice()
{
    const std::string failed = std::string(texts::kCouldNotOpenDevice) + m_deviceName;
    const auto path = ComDevicePath(GetPortNumber());
    if (!path)
        throw SerialPortError(failed);
    QvxSerialHandle handle = -1;
    check(layer().open(path->c_str(), &handle), failed);
    // The device state of a fresh open: the rate, 8N1 (set by the open) and both modem
    // lines under our control, RTS low until asked for.
    const int setup = layer().setBaud(handle, static_cast<std::uint32_t>(m_baudRate));
    // RTS is touched only once the rate was accepted. If either step fails, the local handle must
    // be closed here, since m_handle does not hold it yet and the destructor would not see it.
    const int rts = setup == 0 ? layer().setRts(handle, 0) : 0;
    if (setup != 0 || rts != 0) {
        layer().close(handle);
        throw SerialPortError(std::string(texts::kCouldNotSetupDevice));
    }
    // Handle and flag are set before SetDtr, which refuses to work on a port that is not active.
    m_handle = handle;
    m_active = true;
    SetDtr(true);
}

// The close status is ignored, so the object counts as closed whatever the device answers; this
// also lets the destructor call it.
void SerialPort::closeDevice() noexcept
{
    layer().close(m_handle);
    m_handle = -1;
    m_active = false;
}

void SerialPort::SetActive(bool active)
{
    if (active && !m_active)
        openDevice();
    else if (!active && m_active)
        closeDevice();
    if (active)
        PortTracker().SetInUse(GetPortNumber());
    else
        PortTracker().SetFree(GetPortNumber());
}

// The rest of the name after the first "COM" must be a plain decimal number: "\\.\COM12" gives 12,
// while "COM", "COM1x" and "COM-5" give 0. A number too large for 32 bits gives 0 as well.
std::int32_t SerialPort::GetPortNumber() const
{
    const auto at = m_deviceName.find("COM");
    if (at == std::string::npos)
        return 0;
    const char *first = m_deviceName.data() + at + 3;
    const char *last = m_deviceName.data() + m_deviceName.size();
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || first == last || *first == '-' || *first == '+')
        return 0;
    return number;
}

void SerialPort::SetDeviceName(const std::string &name)
{
    if (name == m_deviceName)
        return;
    if (!m_active) {
        m_deviceName = name;
        return;
    }
    // Closing comes before the rename because SetActive derives the tracker number from the name;
    // the other way round, the old port would stay marked as in use. If the new device fails to
    // open, the new name stays.
    SetActive(false);
    m_deviceName = name;
    SetActive(true);
}

void SerialPort::SetPortNumber(std::int32_t number)
{
    if (m_active && number == GetPortNumber())
        return;
    // The probe runs only while closed, and it opens the device briefly unless the tracker already
    // lists the port.
    if (!m_active && !PortExists(number))
        throw SerialPortError(std::string(texts::kInvalidComPortNumber) +
                              std::to_string(number));
    SetDeviceName(ComDeviceName(number));
    if (m_active) {
        SetActive(false);
        SetActive(true);
    }
}

bool SerialPort::Open(std::int32_t portNumber)
{
    SetPortNumber(portNumber);
    SetActive(true);
    return m_active;
}

bool SerialPort::Close()
{
    const bool wasOpen = m_active;
    SetActive(false);
    return wasOpen;
}

void SerialPort::FillBuffer()
{
    CheckOpen();
    while (m_count < kBufferSize) {
        // The free space runs from the tail to the end of the array, then from its start.
        const std::int32_t tail = (m_head + m_count) % kBufferSize;
        // One read must not run past the array's end. With head 4000 and count 50, the tail is
        // 4050 and room is 47; if that fills, the next round starts at index 0 with room for 4000.
        const std::int32_t room = std::min(kBufferSize - m_count, kBufferSize - tail);
        std::uint32_t got = 0;
        // A device that fails to read (an adapter pulled out) is dead: waiting on it would
        // only run out the link's time-outs.
        check(layer().read(m_handle, m_buffer.data() + tail, static_cast<std::uint32_t>(room),
                           &got),
              texts::kCouldNotReadComPort);
        // The count is capped at room, so a layer reporting more than it was asked for cannot push
        // m_count past the ring.
        m_count += static_cast<std::int32_t>(std::min(got, static_cast<std::uint32_t>(room)));
        // A read that left room took all there was: asking again would only find nothing.
        if (got < static_cast<std::uint32_t>(room))
            return;
    }
}

// The device is read only when the ring holds fewer than min bytes, so a min of 0 just reports the
// ring. The result may be below min, or above it.
std::int32_t SerialPort::BytesWaiting(std::int32_t min)
{
    if (m_count < min)
        FillBuffer();
    return m_count;
}

bool SerialPort::CharReady()
{
    return BytesWaiting(1) != 0;
}

std::uint8_t SerialPort::ReadByte()
{
    // Buffered bytes are served without touching the device; an empty ring gets one fill attempt
    // before the error.
    if (m_count == 0)
        FillBuffer();
    if (m_count == 0)
        throw SerialPortError(std::string(texts::kNoDataOnComPort));
    const std::uint8_t byte = m_buffer[static_cast<std::size_t>(m_head)];
    m_head = (m_head + 1) % kBufferSize;
    --m_count;
    return byte;
}

std::uint8_t SerialPort::PeekByte(std::int32_t position)
{
    // A byte is there to peek when position is at most the count (a lone buffered byte is
    // position 1).
    if (position > m_count)
        FillBuffer();
    if (position < 1 || position > m_count)
        throw SerialPortError(std::string(texts::kComBufferTooSmall));
    // The index wraps like the tail does: with head 4095, position 3 is index 4097 % 4097 = 0. The
    // byte stays in the ring.
    return m_buffer[static_cast<std::size_t>((m_head + position - 1) % kBufferSize)];
}

// A closed port, a failed write and a byte not taken all raise the same text, whereas WriteString
// silently ignores a closed port.
void SerialPort::WriteByte(std::uint8_t value)
{
    std::uint32_t written = 0;
    if (!m_active || layer().write(m_handle, &value, 1, &written) != 0 || written != 1)
        throw SerialPortError(std::string(texts::kCouldNotOutputToComPort));
}

void SerialPort::WriteString(const ByteString &bytes)
{
    if (!m_active)
        return;
    std::uint32_t written = 0;
    const auto count = static_cast<std::uint32_t>(bytes.size());
    const int status = layer().write(
        m_handle, reinterpret_cast<const std::uint8_t *>(bytes.data()), count, &written);
    // A short count is a failure even with status 0, which is how the termios layer reports a
    // stalled write.
    if (status != 0 || written < count)
        throw SerialPortError(std::string(texts::kCouldNotOutputTo) + m_deviceName);
}

std::int32_t SerialPort::Waiting() const
{
    CheckOpen();
    std::uint32_t queued = 0;
    check(layer().waiting(m_handle, &queued), texts::kCouldNotReadComPort);
    // The device's share is capped at 4097 to keep the sum small, so the result can reach 8194,
    // more than the ring holds.
    return m_count + static_cast<std::int32_t>(std::min<std::uint32_t>(queued, kBufferSize));
}

ByteString SerialPort::DrainThenWrite(const ByteString &bytes, std::int32_t limit)
{
    ByteString stale;
    // Waiting() exceeds m_count exactly when the device has bytes queued. The fill may take in
    // more than limit.
    if (m_count < limit && Waiting() > m_count)
        FillBuffer();
    // With limit 10 and 15 bytes buffered, 10 are returned and 5 stay in the ring for later reads.
    // The m_count test keeps ReadByte from reading the device or raising an error.
    while (static_cast<std::int32_t>(stale.size()) < limit && m_count > 0)
        stale += static_cast<char>(ReadByte());
    WriteString(bytes);
    return stale;
}

void SerialPort::SetBaudRate(std::int32_t baud)
{
    // Remembered in any case, also when the device refuses it.
    m_baudRate = baud;
    // While closed, the stored rate simply waits for openDevice to apply it.
    if (!m_active)
        return;
    PurgeOutput();
    PurgeInput();
    // Zero and negative rates fail here without reaching the layer, where the cast would turn a
    // negative one into a huge rate. Both purges have already happened by then.
    check(baud > 0 ? layer().setBaud(m_handle, static_cast<std::uint32_t>(baud)) : EINVAL,
          texts::kCouldNotChangeBaudRate);
}

void SerialPort::PurgeInput()
{
    check(m_active ? layer().purgeInput(m_handle) : EBADF, texts::kCouldNotPurgeBuffers);
    // The ring is emptied only after the device purge succeeded. m_head can stay where it is,
    // since the tail is computed from it.
    m_count = 0;
}

void SerialPort::PurgeOutput()
{
    check(m_active ? layer().purgeOutput(m_handle) : EBADF, texts::kCouldNotPurgeBuffers);
}

void SerialPort::SetDtr(bool on)
{
    CheckOpen();
    check(layer().setDtr(m_handle, on ? 1 : 0), texts::kErrorChangingDtr);
    // Recorded only once the device accepted the change, so a failure leaves the previous value.
    m_dtr = on;
}

void SerialPort::SetRts(bool on)
{
    CheckOpen();
    check(layer().setRts(m_handle, on ? 1 : 0), texts::kErrorChangingRts);
    m_rts = on;
}

bool SerialPort::GetCts()
{
    CheckOpen();
    int high = 0;
    check(layer().getCts(m_handle, &high), texts::kCouldNotGetComState);
    return high != 0;
}

} // namespace qvx
