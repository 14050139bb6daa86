/*
 * Moves bytes between the driver and one D2XX device, and tries to bring the device back after a
 * loss. Received bytes pass from FT_Read through readQueued into FRxBuffer, and reads, peeks and
 * drains are served from there; writes go straight to the library. CheckConnection is the hub: it
 * can close the device, open it again and run the reconnect routine in the middle of another
 * operation, so FOpen is tested again after it before the handle is used. Setters keep a copy of
 * what they send, and RestoreSettings plays those copies back after an open.
 */
#include "driver/usb/d2comm.h"

#include <algorithm>
#include <vector>

#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// The markers a remembered setting holds while it is unset.
constexpr std::int32_t kUnsetInteger = -1;
constexpr std::uint16_t kUnsetWord = 0xFFFF;
constexpr std::uint8_t kUnsetByte = 0xFF;

// One fill takes at most this many bytes; the rest waits for the next fill.
constexpr std::uint32_t kMaxFill = 65535;

// Only these probe statuses mean the device is gone: invalid handle, device not found, device
// not opened, general I/O error.
bool meansLostDevice(D2xxStatus status)
{
    // Status 5, insufficient resources, gives false: CheckStatus still records it, but no recovery
    // starts.
    return status >= 1 && status <= 4;
}

void notifyConnectionLost()
{
    DebugLog().LogText(texts::kConnectionLost);
    const ConnectionLostNotifier &notify = driverContext().state.ConnectionLost;
    // Having no notifier installed is allowed; the loss is then only written to the log.
    if (notify)
        notify(texts::kConnectionLost);
}

} // namespace

TD2Comm::TD2Comm()
{
    // The other methods call through D2xx() without testing its entries, so no object may exist
    // while the library is not bound.
    if (!DriversLoaded())
        throw EicdvDriversNotFound(std::string(texts::kDriversNotFound));
}

TD2Comm::~TD2Comm()
{
    Close();
}

bool TD2Comm::openDevice()
{
    if (FOpen)
        Close();
    const D2xxEntries &d2xx = D2xx();
    D2xxHandle handle = nullptr;
    D2xxStatus status;
    switch (FOpenMode) {
    case kBySerial:
    case kByDescription:
        // FT_OpenEx takes a pointer that is not const, hence the cast. Serial number and
        // description share FOpenKey and differ only in the flag passed.
        status = d2xx.FT_OpenEx(const_cast<char *>(FOpenKey.c_str()),
                                FOpenMode == kBySerial ? kOpenBySerialNumber
                                                       : kOpenByDescription,
                                &handle);
        break;
    default:
        status = d2xx.FT_Open(FDeviceIndex, &handle);
        break;
    }
    FOpen = CheckStatus(status);
    FHandle = FOpen ? handle : nullptr;
    return FOpen;
}

bool TD2Comm::openBy(std::uint8_t mode, std::int32_t index, const std::string &key)
{
    // Mode and key are stored before the attempt, so after a failed open Reopen still tries the
    // same device.
    FOpenMode = mode;
    if (mode == kByIndex)
        FDeviceIndex = index;
    else
        FOpenKey = key;
    if (openDevice())
        RestoreSettings();
    return FOpen;
}

bool TD2Comm::OpenByIndex(std::int32_t index)
{
    return openBy(kByIndex, index, {});
}

bool TD2Comm::OpenBySerial(const std::string &serialNumber)
{
    return openBy(kBySerial, 0, serialNumber);
}

bool TD2Comm::OpenByDescription(const std::string &description)
{
    return openBy(kByDescription, 0, description);
}

bool TD2Comm::Reopen()
{
    if (openDevice())
        RestoreSettings();
    return FOpen;
}

bool TD2Comm::Close()
{
    if (!FOpen)
        return false;
    // A failed FT_Close leaves the device marked open and keeps handle, rate and buffer as they
    // were.
    if (!CheckStatus(D2xx().FT_Close(FHandle)))
        return false;
    FOpen = false;
    FHandle = nullptr;
    // A rate that is already unset must not overwrite the one kept. After SetBaudRate(115200) and
    // Close, m_closedBaudRate is 115200 and FBaudRate is -1, and RestoreSettings puts 115200 back.
    if (FBaudRate != kUnsetInteger)
        m_closedBaudRate = FBaudRate;
    FBaudRate = kUnsetInteger;
    FRxBuffer.clear();
    return true;
}

bool TD2Comm::CheckStatus(D2xxStatus status)
{
    if (status == kD2xxOk)
        return true;
    RecordD2xxError(status);
    return false;
}

void TD2Comm::CheckConnection()
{
    if (!FOpen)
        return;
    D2xxWord received = 0, transmit = 0, events = 0;
    const D2xxStatus status = D2xx().FT_GetStatus(FHandle, &received, &transmit, &events);
    const bool well = CheckStatus(status);
    // Zero after a failed probe, so that DrainThenWrite does not read on an outdated count.
    m_probedQueue = well ? received : 0;
    if (well || !meansLostDevice(status) || m_recovering)
        return;
    // The reconnect routine talks to the unit through this transport; a loss found in the
    // middle of the recovery is left to the recovery.
    m_recovering = true;
    // A destructor clears the flag, so it also falls when the reconnect routine raises; left set,
    // it would block later recoveries.
    struct Recovering {
        bool &flag;
        ~Recovering() { flag = false; }
    } recovering{m_recovering};
    Close();
    // Close returns early when FT_Close fails, as it may on a lost handle. Clearing both fields
    // here keeps Reopen from trying to close the dead handle again.
    FOpen = false;
    FHandle = nullptr;
    const bool reopened = Reopen();
    // The routine also runs after a failed reopening and learns the result from its argument.
    if (FOnReconnect)
        FOnReconnect(reopened);
    // The device is asked again after the routine, so the notice depends on the state at the end,
    // not on the reopening alone.
    if (!StatusOk())
        notifyConnectionLost();
}

// Asks FT_GetStatus once and starts no recovery, unlike CheckConnection, which uses it to judge
// its own result.
bool TD2Comm::StatusOk()
{
    if (!FOpen)
        return false;
    D2xxWord received = 0, transmit = 0, events = 0;
    return CheckStatus(D2xx().FT_GetStatus(FHandle, &received, &transmit, &events));
}

template <class Value, class Setter>
void TD2Comm::resend(Value &remembered, Value unset, Setter setter)
{
    // Copied first because remembered is a reference to the field that the next line overwrites.
    const Value value = remembered;
    remembered = unset;
    (this->*setter)(value);
}

void TD2Comm::RestoreSettings()
{
    if (!FOpen)
        return;
    CheckConnection();
    // Each setting is first marked unset so that its setter does not skip it as unchanged.
    resend(FBreak, !FBreak, &TD2Comm::SetBreak);
    // A rate forgotten by Close is the one to send again, never the unset marker.
    if (FBaudRate == kUnsetInteger)
        FBaudRate = m_closedBaudRate;
    resend(FBaudRate, kUnsetInteger, &TD2Comm::SetBaudRate);
    resend(FDivisor, kUnsetWord, &TD2Comm::SetDivisor);
    resend(FParity, kUnsetByte, &TD2Comm::SetParity);
    resend(FStopBits, kUnsetByte, &TD2Comm::SetStopBits);
    resend(FWordLength, kUnsetByte, &TD2Comm::SetWordLength);
    resend(FXon, kUnsetByte, &TD2Comm::SetXon);
    resend(FXoff, kUnsetByte, &TD2Comm::SetXoff);
    resend(FFlowControl, kUnsetWord, &TD2Comm::SetFlowMode);
    resend(FDtr, !FDtr, &TD2Comm::SetDtr);
    resend(FRts, !FRts, &TD2Comm::SetRts);
    resend(FReadTimeout, kUnsetInteger, &TD2Comm::SetReadTimeout);
    resend(FWriteTimeout, kUnsetInteger, &TD2Comm::SetWriteTimeout);
}

std::uint32_t TD2Comm::QueueStatus()
{
    if (!FOpen)
        return 0;
    CheckConnection();
    D2xxWord queued = 0;
    if (!FOpen || !CheckStatus(D2xx().FT_GetQueueStatus(FHandle, &queued)))
        return 0;
    return queued;
}

void TD2Comm::FillBuffer()
{
    if (!FOpen)
        return;
    // One queue ask (which probes) and one read of everything queued.
    readQueued(QueueStatus());
}

void TD2Comm::readQueued(std::uint32_t count)
{
    // With 70000 bytes queued this takes 65535 and leaves 4465 in the device.
    const std::uint32_t queued = std::min(count, kMaxFill);
    if (queued == 0 || !FOpen)
        return;
    std::vector<std::uint8_t> bytes(queued);
    D2xxWord read = 0;
    if (!CheckStatus(D2xx().FT_Read(FHandle, bytes.data(), queued, &read)))
        return;
    FRxBuffer.append(reinterpret_cast<const char *>(bytes.data()), std::min(read, queued));
}

// Makes at most one fill, so it can return fewer bytes than asked for. A count of zero or less
// takes nothing.
std::int32_t TD2Comm::Read(std::uint8_t *buffer, std::int32_t count)
{
    if (!FOpen)
        return 0;
    // The device is asked only when the buffer cannot serve the read: each ask is a round
    // trip, and an answer read byte by byte would otherwise pay one per byte.
    if (static_cast<std::int32_t>(FRxBuffer.size()) < count)
        FillBuffer();
    const std::int32_t taken =
        std::clamp(static_cast<std::int32_t>(FRxBuffer.size()), 0, std::max(count, 0));
    std::copy_n(FRxBuffer.begin(), taken, buffer);
    FRxBuffer.erase(0, static_cast<std::size_t>(taken));
    return taken;
}

std::int32_t TD2Comm::BytesWaiting(std::int32_t min)
{
    if (static_cast<std::int32_t>(FRxBuffer.size()) < min)
        FillBuffer();
    return static_cast<std::int32_t>(FRxBuffer.size());
}

bool TD2Comm::CharReady()
{
    return BytesWaiting(1) > 0;
}

// Zero means either a received zero byte or nothing to read; asking CharReady beforehand tells the
// two apart.
std::uint8_t TD2Comm::ReadByte()
{
    std::uint8_t byte = 0;
    return Read(&byte, 1) == 1 ? byte : 0;
}

std::uint8_t TD2Comm::PeekByte(std::int32_t position)
{
    if (!FOpen || position < 1)
        return 0;
    BytesWaiting(position);
    if (static_cast<std::size_t>(position) > FRxBuffer.size())
        return 0;
    return static_cast<std::uint8_t>(FRxBuffer[static_cast<std::size_t>(position) - 1]);
}

void TD2Comm::WriteByte(std::uint8_t value)
{
    WriteString(ByteString(1, static_cast<char>(value)));
}

void TD2Comm::WriteString(const ByteString &bytes)
{
    WriteBuffer(bytes);
}

// With 2 bytes buffered, 10 at the probe and a limit of 8, the buffer grows to 12, the first 8 are
// returned and 4 stay for later reads. The draining comes before the write so that the answer to
// the new bytes is not taken for stale data.
ByteString TD2Comm::DrainThenWrite(const ByteString &bytes, std::int32_t limit)
{
    if (!FOpen)
        return {};
    CheckConnection();
    if (static_cast<std::int32_t>(FRxBuffer.size()) < limit)
        readQueued(m_probedQueue);
    const auto taken = std::min(FRxBuffer.size(), static_cast<std::size_t>(std::max(limit, 0)));
    ByteString stale = FRxBuffer.substr(0, taken);
    FRxBuffer.erase(0, taken);
    writeProbed(bytes);
    return stale;
}

void TD2Comm::WriteBuffer(const ByteString &bytes)
{
    if (!FOpen)
        return;
    CheckConnection();
    writeProbed(bytes);
}

void TD2Comm::writeProbed(const ByteString &bytes)
{
    std::size_t done = 0;
    while (FOpen && done < bytes.size()) {
        const auto rest = static_cast<D2xxWord>(bytes.size() - done);
        D2xxWord written = 0;
        if (!CheckStatus(D2xx().FT_Write(FHandle, const_cast<char *>(bytes.data() + done), rest,
                                         &written)))
            return;
        // A call that takes nothing would take nothing again; the link layer's time-outs
        // then see the missing bytes.
        if (written == 0)
            return;
        // If the library takes 6 of 10 bytes, done becomes 6 and the next call gets the remaining
        // 4.
        done += std::min(written, rest);
    }
}

void TD2Comm::SetBaudRate(std::int32_t baud)
{
    if (FOpen) {
        CheckConnection();
        if (FOpen)
            CheckStatus(D2xx().FT_SetBaudRate(FHandle, static_cast<D2xxWord>(baud)));
    }
    // Stored while closed and after a failed call too, so the next open sends this rate.
    FBaudRate = baud;
}

void TD2Comm::PurgeInput()
{
    if (!FOpen)
        return;
    CheckConnection();
    // Received bytes wait in two places, the device and FRxBuffer. Emptying only one would let old
    // bytes reach the next read.
    Purge(kPurgeReceive);
    FRxBuffer.clear();
}

void TD2Comm::PurgeOutput()
{
    if (!FOpen)
        return;
    CheckConnection();
    Purge(kPurgeTransmit);
}

void TD2Comm::Purge(D2xxWord mask)
{
    if (FOpen)
        CheckStatus(D2xx().FT_Purge(FHandle, mask));
}

void TD2Comm::setLine(bool on, bool &remembered, FtHandleCall setCall, FtHandleCall clearCall)
{
    // While closed only the wanted state is stored; RestoreSettings sends it after the next open.
    if (!FOpen) {
        remembered = on;
        return;
    }
    if (on == remembered)
        return;
    // On failure the old state stays, so asking again calls the library again instead of being
    // skipped as unchanged.
    if (CheckStatus((on ? setCall : clearCall)(FHandle)))
        remembered = on;
}

void TD2Comm::SetDtr(bool on)
{
    setLine(on, FDtr, D2xx().FT_SetDtr, D2xx().FT_ClrDtr);
}

void TD2Comm::SetRts(bool on)
{
    setLine(on, FRts, D2xx().FT_SetRts, D2xx().FT_ClrRts);
}

void TD2Comm::SetBreak(bool on)
{
    setLine(on, FBreak, D2xx().FT_SetBreakOn, D2xx().FT_SetBreakOff);
}

void TD2Comm::ReadModemStatus()
{
    if (!FOpen)
        return;
    CheckConnection();
    D2xxWord modem = 0;
    // On failure FCts and FDsr keep their last reading, which GetCts then returns.
    if (!FOpen || !CheckStatus(D2xx().FT_GetModemStatus(FHandle, &modem)))
        return;
    FCts = (modem & kModemCts) != 0;
    FDsr = (modem & kModemDsr) != 0;
}

bool TD2Comm::GetCts()
{
    ReadModemStatus();
    return FCts;
}

void TD2Comm::SetDivisor(std::uint16_t divisor)
{
    if (divisor == FDivisor)
        return;
    if (FOpen)
        CheckStatus(D2xx().FT_SetDivisor(FHandle, divisor));
    FDivisor = divisor;
}

void TD2Comm::SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                     std::uint8_t parity)
{
    // The library takes the three values in one call, so the single setters below pass along the
    // two they do not change. A failed call stores none of them; while closed all three are stored
    // for the next open.
    if (FOpen &&
        !CheckStatus(D2xx().FT_SetDataCharacteristics(FHandle, wordLength, stopBits, parity)))
        return;
    FWordLength = wordLength;
    FStopBits = stopBits;
    FParity = parity;
}

void TD2Comm::SetWordLength(std::uint8_t value)
{
    if (value != FWordLength)
        SetDataCharacteristics(value, FStopBits, FParity);
}

void TD2Comm::SetStopBits(std::uint8_t value)
{
    if (value == FStopBits)
        return;
    CheckConnection();
    SetDataCharacteristics(FWordLength, value, FParity);
}

void TD2Comm::SetParity(std::uint8_t value)
{
    if (value == FParity)
        return;
    CheckConnection();
    SetDataCharacteristics(FWordLength, FStopBits, value);
}

void TD2Comm::SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff)
{
    // Mode and both characters follow the same rule: sent together, and stored only after success
    // or while closed.
    if (FOpen && !CheckStatus(D2xx().FT_SetFlowControl(FHandle, mode, xon, xoff)))
        return;
    FFlowControl = mode;
    FXon = xon;
    FXoff = xoff;
}

void TD2Comm::SetFlowMode(std::uint16_t mode)
{
    if (mode != FFlowControl)
        SetFlowControl(mode, FXon, FXoff);
}

void TD2Comm::SetXon(std::uint8_t value)
{
    if (value != FXon)
        SetFlowControl(FFlowControl, value, FXoff);
}

void TD2Comm::SetXoff(std::uint8_t value)
{
    if (value != FXoff)
        SetFlowControl(FFlowControl, FXon, value);
}

void TD2Comm::SetTimeouts(std::int32_t readMs, std::int32_t writeMs)
{
    // Both time-outs go out in one call and are stored whatever its result. Nothing is compared,
    // so setting an unchanged value sends it again.
    if (FOpen)
        CheckStatus(D2xx().FT_SetTimeouts(FHandle, static_cast<D2xxWord>(readMs),
                                          static_cast<D2xxWord>(writeMs)));
    FReadTimeout = readMs;
    FWriteTimeout = writeMs;
}

void TD2Comm::SetReadTimeout(std::int32_t ms)
{
    SetTimeouts(ms, FWriteTimeout);
}

void TD2Comm::SetWriteTimeout(std::int32_t ms)
{
    SetTimeouts(FReadTimeout, ms);
}

} // namespace qvx
