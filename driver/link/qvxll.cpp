#include "driver/link/qvxll.h"

#include <algorithm>

#include "driver/log/debuglog.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/hextext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

constexpr int kReceiveTries = 10;
constexpr std::int32_t kResendPauseMs = 100;
// The longest a drain after a broken-off exchange waits for the line to go quiet.
constexpr std::int32_t kQuietDrainMs = 1000;
constexpr int kSendExpectTries = 3;
constexpr std::int32_t kIdentifyTimeoutMs = 1000;
constexpr std::int32_t kTavroStartTimeoutMs = 50000;
constexpr std::int32_t kIcdStartTimeoutMs = 7000;
// The third payload byte of a bootloader packet: its hardware revision.
constexpr std::size_t kRevisionIndex = 2;

void writeLogged(ITransport &transport, const ByteString &bytes)
{
    DebugLog().LogPcPacket(bytes);
    transport.WriteString(bytes);
}

void writeLogged(ITransport &transport, std::uint8_t byte)
{
    writeLogged(transport, ByteString(1, static_cast<char>(byte)));
}

// The bytes already received (a bounded number of them), without waiting.
void readAvailable(ITransport &transport, ByteString &into)
{
    ReadAvailable(transport, into);
}

bool &linkInDoubt()
{
    return driverContext().comms.LinkInDoubt;
}

// Writes a frame after dropping what came before it: a late acceptance or answer of an
// exchange that already ended, a greeting, a report nobody waited for (logged as received).
// After an exchange that broke off, the rest of its answer may still be on the wire, so the
// drain first goes on until the line has been quiet for a resend pause (within a bounded
// time, against a unit that never stops).
void writeAfterStale(ITransport &transport, const ByteString &frame)
{
    ByteString stale;
    if (linkInDoubt()) {
        Clock &clock = driverClock();
        const Milliseconds start = clock.monotonic();
        while (clock.monotonic() - start < Milliseconds(kQuietDrainMs)) {
            const ByteString more = WaitForBytes(transport, 1, kResendPauseMs);
            if (more.empty())
                break;
            stale += more;
            readAvailable(transport, stale);
        }
        linkInDoubt() = false;
    }
    stale += transport.DrainThenWrite(frame, kReadAvailableLimit);
    if (!stale.empty())
        DebugLog().LogUnitPacket(stale);
    DebugLog().LogPcPacket(frame);
}

std::string hex2(std::uint8_t value)
{
    std::string text;
    appendHex(text, value, 2);
    return text;
}

[[noreturn]] void raiseNoResponse(const std::string_view message)
{
    throw EICDQVXNoRsp(std::string(message), &CurrentTransport());
}

[[noreturn]] void raiseBadCommand()
{
    throw EICDQVXBadCommand(std::string(texts::kWrongMode));
}

void logExpected(std::string_view expected, std::uint8_t received)
{
    DebugLog().LogText(std::string(texts::kExpectLine) + std::string(expected) +
                       std::string(texts::kGotLine) + hex2(received));
}

[[noreturn]] void raiseDifferent(std::uint8_t received, std::string need)
{
    throw EICDQVXDifferentCommand(std::string(texts::kUnexpectedResponse) + hex2(received) +
                                  std::string(texts::kNeed) + need);
}

// The rest of a frame after its start byte: length, L bytes, checksum, each within
// timeoutMs, appended to seen. Empty when a part is missing or L is 0 (no code byte).
struct FrameRead {
    bool complete = false;
    ByteString data;
    std::uint8_t checksum = 0;
};

FrameRead readFrameBody(std::int32_t timeoutMs, ByteString &seen)
{
    FrameRead frame;
    const ByteString length = ReadBytes(1, timeoutMs);
    if (length.empty())
        return frame;
    seen += length;
    const std::int32_t count = byteAt(length, 0);
    ByteString body;
    if (count > 0) {
        body = ReadBytes(count, timeoutMs);
        if (body.empty())
            return frame;
        seen += body;
    }
    const ByteString checksum = ReadBytes(1, timeoutMs);
    if (checksum.empty())
        return frame;
    seen += checksum;
    frame.data = length + body;
    frame.checksum = byteAt(checksum, 0);
    frame.complete = count > 0;
    return frame;
}

bool checksumMatches(const FrameRead &frame)
{
    return PacketChecksum(QVXPacket{frame.data, 0}) == frame.checksum;
}

std::uint8_t identifyBootloader(const ByteString &payload, bool DriverState::*seen,
                                std::int32_t startTimeoutMs, std::uint8_t firmwareCode)
{
    DriverState &state = driverContext().state;
    if (payload.size() <= kRevisionIndex)
        throw EICDException(std::string(texts::kInvalidPacketLength));
    state.BootloaderRevision = byteAt(payload, kRevisionIndex);
    QVXPacket start;
    BuildPacket(start, kCodeStartFirmware);
    try {
        SendPacket(start);
    } catch (const EICDQVXNoAck &) {
        state.*seen = true;
        throw EICDQVXNewFirmwareNeedsReloading(std::string(texts::kFirmwareNeedsReloading));
    }
    QVXPacket answer;
    const bool received = ReceivePacket(answer, startTimeoutMs);
    state.*seen = true;
    if (!received || PacketCode(answer) != firmwareCode)
        throw EICDQVXNewFirmwareNeedsReloading(std::string(texts::kFirmwareNeedsReloading));
    return firmwareCode;
}

// ReceivePacket with the first-packet time-out, failing as the caller names it.
QVXPacket receiveFirst(std::string_view noResponse, std::string_view badResponse)
{
    QVXPacket packet;
    if (!ReceivePacket(packet, kIdentifyTimeoutMs)) {
        if (packet.Data.empty())
            raiseNoResponse(noResponse);
        throw EICDQVXBadRsp(std::string(badResponse));
    }
    return packet;
}

std::uint8_t waitBootloader(std::uint8_t code, std::string_view noResponse,
                            std::string_view badResponse)
{
    const QVXPacket packet = receiveFirst(noResponse, badResponse);
    if (PacketCode(packet) != code)
        throw EICDQVXBadRsp(std::string(badResponse));
    return code;
}

// The code of the answer ReceivePacket puts into packet; none, or 0xFF, raises.
std::uint8_t receiveAnswerCode(std::int32_t timeoutMs, QVXPacket &packet)
{
    if (!ReceivePacket(packet, timeoutMs))
        raiseNoResponse(texts::kNoResponseFromIcd);
    std::uint8_t received = 0;
    ByteString payload;
    UnpackPacket(packet, received, payload);
    if (received == kCodeBadCommand)
        raiseBadCommand();
    return received;
}

} // namespace

void SendPacket(QVXPacket &packet)
{
    SendPacketWait(packet, DefaultTimeout);
}

void SendPacketWait(QVXPacket &packet, std::int32_t timeoutMs)
{
    ITransport &transport = CurrentTransport();
    Clock &clock = driverClock();
    const TApplicationInfo &application = ApplicationInfo();
    // Own decision: a unit packet that crosses ours is accepted and dropped; the caller's
    // packet keeps its command, and the frame written again is always this one.
    const ByteString frame = LinkFrame(packet);
    writeAfterStale(transport, frame);
    ClearRxLog();
    const Milliseconds start = clock.monotonic();
    // Set after a unit packet crossed ours: our frame is written again only when the unit
    // then stays silent, since a packet already on its way may come ahead of the acceptance
    // of a frame the unit did take, and a frame written twice runs twice.
    bool resendDue = false;
    bool quiet = false; // the unit said nothing for a whole time-out
    Milliseconds roundStart;
    do {
        roundStart = clock.monotonic();
        application.ProcessMessages();
        clock.sleep(Milliseconds(1));
        const std::int32_t waitMs = resendDue ? std::min(kResendPauseMs, timeoutMs) : timeoutMs;
        const ByteString byte = ReadBytes(1, waitMs);
        if (byte.empty()) {
            quiet = !resendDue;
            if (quiet)
                break;
            resendDue = false;
            writeLogged(transport, frame);
            continue;
        }
        DebugLog().LogUnitPacket(byte);
        const std::uint8_t value = byteAt(byte, 0);
        if (value == kLinkAck)
            return;
        if (value == kLinkNak) {
            resendDue = false;
            writeLogged(transport, frame);
        } else if (value == kLinkStartHost) {
            ByteString seen;
            const FrameRead crossing = readFrameBody(timeoutMs, seen);
            if (!crossing.complete || !checksumMatches(crossing))
                continue;
            DebugLog().LogUnitPacket(byte + seen);
            writeLogged(transport, kLinkAck);
            resendDue = true;
        }
    } while (roundStart - start < Milliseconds(timeoutMs));
    if (!quiet)
        linkInDoubt() = true;
    DebugLog().LogText(texts::kNoAckLine);
    const std::uint8_t code = PacketCode(packet);
    if (code == kCodeVersion)
        throw EICDQVXNoAck(std::string(texts::kCheckIcdPower));
    throw EICDQVXNoAck(std::string(texts::kDidNotAck) + hex2(code));
}

bool ReceivePacket(QVXPacket &packet, std::int32_t timeoutMs)
{
    ITransport &transport = CurrentTransport();
    ClearRxLog();
    ByteString seen; // logged and emptied at each retry, so each byte is logged once
    for (int attempt = 0; attempt < kReceiveTries; ++attempt) {
        const ByteString first = ReadBytes(1, timeoutMs);
        if (first.empty())
            return false;
        seen += first;
        const std::uint8_t value = byteAt(first, 0);
        if (value == kLinkStartUnit || value == kLinkStartHost) {
            const FrameRead frame = readFrameBody(timeoutMs, seen);
            // A frame with L = 0 has no code byte: as bad as a wrong checksum.
            if (frame.complete) {
                packet.Data = frame.data;
                packet.Checksum = frame.checksum;
                if (checksumMatches(frame)) {
                    DebugLog().LogUnitPacket(seen);
                    writeLogged(transport, kLinkAck);
                    return true;
                }
            }
        } else if (value == kLinkDone) {
            DebugLog().LogUnitPacket(seen);
            packet.Data = ByteString{'\x01', '\x07'};
            packet.Checksum = kLinkAck;
            return true;
        } else {
            readAvailable(transport, seen);
            packet.Data = seen;
            DebugLog().LogUnitPacket(seen);
            linkInDoubt() = true;
            return false;
        }
        Delay(kResendPauseMs);
        readAvailable(transport, seen);
        DebugLog().LogUnitPacket(seen);
        seen.clear();
        writeLogged(transport, kLinkNak);
    }
    // The unit answers the last 0x05 with its packet once more.
    linkInDoubt() = true;
    return false;
}

bool ReceivePacketOrStream(QVXPacket &packet, std::uint8_t &first, std::int32_t timeoutMs)
{
    ITransport &transport = CurrentTransport();
    Clock &clock = driverClock();
    const TApplicationInfo &application = ApplicationInfo();
    ClearRxLog();
    const Milliseconds start = clock.monotonic();
    ByteString stream;
    bool result = false;
    Milliseconds roundStart;
    do {
        roundStart = clock.monotonic();
        application.ProcessMessages();
        if (transport.BytesWaiting(1) > 0) {
            // Once a frame has begun its other bytes are on their way: a poll with no time
            // of its own still waits for them, or a frame caught half way would be lost.
            const std::int32_t restMs = std::max(timeoutMs, DefaultTimeout);
            first = transport.PeekByte(1);
            if (first != kLinkStreamMarker)
                return ReceivePacket(packet, restMs);
            stream = ReadBytes(1, restMs);
            const ByteString kind = ReadBytes(1, restMs);
            stream += kind;
            if (kind.empty())
                break;
            const std::uint8_t s = byteAt(kind, 0);
            if (s == kStreamPush) {
                const ByteString marker = ReadBytes(1, restMs);
                stream += marker;
                if (marker.empty() || byteAt(marker, 0) != kLinkStreamMarker)
                    break;
                const ByteString value = ReadBytes(1, restMs);
                stream += value;
                if (value.empty())
                    break;
                packet.Data = kind + marker + value;
            } else {
                packet.Data = kind;
            }
            result = true;
            break;
        }
        clock.sleep(Milliseconds(1));
    } while (roundStart - start < Milliseconds(timeoutMs));
    if (!stream.empty())
        DebugLog().LogUnitPacket(stream);
    return result;
}

void ExpectResponse(std::uint8_t code, std::int32_t timeoutMs, QVXPacket &packet)
{
    const std::uint8_t received = receiveAnswerCode(timeoutMs, packet);
    if (received == code)
        return;
    logExpected(hex2(code), received);
    raiseDifferent(received, hex2(code));
}

void ExpectEitherResponse(std::uint8_t code1, std::uint8_t code2, std::int32_t timeoutMs,
                          QVXPacket &packet)
{
    const std::uint8_t received = receiveAnswerCode(timeoutMs, packet);
    if (received == code1 || received == code2)
        return;
    logExpected(hex2(code1) + " or" + hex2(code2), received);
    raiseDifferent(received, hex2(code1) + " or " + hex2(code2));
}

void SendExpect(const QVXPacket &packet, std::uint8_t code, std::int32_t timeoutMs,
                QVXPacket &reply, const AnswerCheck &belongs)
{
    QVXPacket local = packet;
    const std::string expected = hex2(code);
    bool noResponse = false;
    std::uint8_t received = kCodeBadCommand;
    for (int attempt = 0; attempt < kSendExpectTries; ++attempt) {
        SendPacket(local);
        noResponse = !ReceivePacket(reply, timeoutMs);
        if (noResponse) {
            received = kCodeBadCommand;
            DebugLog().LogText(texts::kNoResponseLine);
            continue;
        }
        ByteString payload;
        UnpackPacket(reply, received, payload);
        if (received == code) {
            if (!belongs || belongs(payload))
                return;
            DebugLog().LogText(std::string(texts::kExpectLine) + expected +
                               std::string(texts::kGotWrongAnswer));
            continue;
        }
        // An answer of another command (a button report, a late answer) may be followed by
        // this one's: the next try starts on a quiet line.
        if (received != kCodeBadCommand)
            linkInDoubt() = true;
        if (received == kCodeButtonReport)
            DebugLog().LogText(std::string(texts::kExpectLine) + expected +
                               std::string(texts::kGotButtonPressed));
        else
            logExpected(expected, received);
    }
    if (noResponse)
        raiseNoResponse(texts::kNoResponseFromIcd);
    if (received == kCodeBadCommand)
        raiseBadCommand();
    if (received == code)
        return; // the caller's check names what was wrong with it
    logExpected(expected, received);
    raiseDifferent(received, expected);
}

void SendUserStreamByte(std::uint8_t value)
{
    writeLogged(CurrentTransport(),
                ByteString{static_cast<char>(kLinkStreamMarker), static_cast<char>(value)});
}

std::uint8_t IdentifyUnit()
{
    const QVXPacket packet =
        receiveFirst(texts::kNoResponseFromDevice, texts::kBadResponseFromDevice);
    std::uint8_t code = 0;
    ByteString payload;
    UnpackPacket(packet, code, payload);
    switch (code) {
    case kCodeTavroBootloader:
        return identifyBootloader(payload, &DriverState::TavroBootSeen, kTavroStartTimeoutMs,
                                  kCodeTavroFirmware);
    case kCodeIcdBootloader:
        return identifyBootloader(payload, &DriverState::IcdBootSeen, kIcdStartTimeoutMs,
                                  kCodeIcdFirmware);
    case kCodeIcdFirmware:
        return kCodeIcdFirmware;
    case kCodeFirmwareNeedsReloading:
        throw EICDQVXFirmwareNeedsReloading(std::string(texts::kFirmwareNeedsReloading));
    default:
        throw EICDQVXBadRsp(std::string(texts::kBadResponseFromIcd));
    }
}

std::uint8_t WaitTavroBootloader()
{
    return waitBootloader(kCodeTavroBootloader, texts::kNoResponseFromTavro,
                          texts::kBadResponseFromTavro);
}

std::uint8_t WaitIcdBootloader()
{
    return waitBootloader(kCodeIcdBootloader, texts::kNoResponseFromIcdDot,
                          texts::kBadResponseFromIcd);
}

} // namespace qvx
