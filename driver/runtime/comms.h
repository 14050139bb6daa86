// The comms globals and the waits every layer of the driver shares: the one transport, the
// receive record RxLog, Delay, the read with a time-out, and the reset of the unit through the
// modem lines. Every wait polls, calls the host's message pump on each step and measures time
// on the driver's clock.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/runtime/bytestring.h"
#include "driver/runtime/itransport.h"

namespace qvx {

struct CommsGlobals {
    // The single transport of the driver, or none.
    std::unique_ptr<ITransport> Transport;
    // The bytes ReadBytes has read since the last ClearRxLog: those of the current exchange.
    ByteString RxLog;
    // Set by the link when an exchange broke off before its answer was whole: bytes of it may
    // still be on their way, so the next packet first waits for the line to go quiet.
    bool LinkInDoubt = false;

    // Frees the transport, waits 100 ms and empties RxLog.
    void stop();
};

// The transport, which must exist (callers check the connection first).
ITransport &CurrentTransport();

// Waits ms milliseconds, pumping the host's messages and sleeping 1 ms per step; always true.
bool Delay(std::int32_t ms);

// Exactly count bytes from transport, or an empty string when they have not all arrived
// within timeoutMs. Polls at least once and does not sleep between polls, so a time-out of 0
// still takes bytes already there. The bytes read are appended to RxLog; on a time-out nothing
// is read.
ByteString ReadBytesFrom(ITransport &transport, std::int32_t count, std::int32_t timeoutMs);
// ReadBytesFrom without RxLog: for a port that is not the link to the unit.
ByteString WaitForBytes(ITransport &transport, std::int32_t count, std::int32_t timeoutMs);
// ReadBytesFrom on the driver's transport.
ByteString ReadBytes(std::int32_t count, std::int32_t timeoutMs);

// The most bytes one "read what is already there" step takes: a peer that keeps sending (a
// running target's stream, a flood on a fast port) would otherwise keep the step going for
// ever. The rest stays for the next read.
inline constexpr std::int32_t kReadAvailableLimit = 256;
// Appends the bytes transport already holds, at most kReadAvailableLimit, without waiting;
// how many it took.
std::int32_t ReadAvailable(ITransport &transport, ByteString &into);

void ClearRxLog();
// RxLog, which is then empty.
ByteString TakeRxLog();
void AppendRxLog(const ByteString &bytes);
const ByteString &RxLog();

// Resets the unit the running build's way (USB: UsbResetIcd).
void ResetIcd();
// The USB build's reset: 19200 baud, purge both ways, then a DTR pulse of 100 ms after 100 ms.
void UsbResetIcd();

} // namespace qvx
