/*
 * Implements the driver's polling waits and its receive record over the one transport held in the
 * driver context. ReadBytes goes through ReadBytesFrom to WaitForBytes, which consumes bytes only
 * once enough are held. ReadBytesFrom then adds them to RxLog, where they stay until the log is
 * taken or cleared.
 */
#include "driver/runtime/comms.h"

#include <stdexcept>

#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"

namespace qvx {

namespace {

// The baud rate the unit speaks after a reset.
constexpr std::int32_t kResetBaudRate = 19200;

CommsGlobals &comms()
{
    return driverContext().comms;
}

} // namespace


void CommsGlobals::stop()
{
    Transport.reset();
    // Delay finds its clock through driverContext(), so stop() must run while the context is still
    // reachable.
    Delay(100);
    RxLog.clear();
}

ITransport &CurrentTransport()
{
    ITransport *transport = comms().Transport.get();
    if (!transport)
        throw std::logic_error("the driver has no transport");
    return *transport;
}

bool Delay(std::int32_t ms)
{
    Clock &clock = driverClock();
    const TApplicationInfo &application = ApplicationInfo();
    const Milliseconds start = clock.monotonic();
    // With ms at 0 or below the loop is skipped, so the host is not pumped even once.
    while (clock.monotonic() - start < Milliseconds(ms)) {
        application.ProcessMessages();
        clock.sleep(Milliseconds(1));
    }
    return true;
}

ByteString ReadBytesFrom(ITransport &transport, std::int32_t count, std::int32_t timeoutMs)
{
    ByteString data = WaitForBytes(transport, count, timeoutMs);
    AppendRxLog(data);
    return data;
}

ByteString WaitForBytes(ITransport &transport, std::int32_t count, std::int32_t timeoutMs)
{
    Clock &clock = driverClock();
    const TApplicationInfo &application = ApplicationInfo();
    const Milliseconds start = clock.monotonic();
    bool polled = false;
    for (;;) {
        // Tested only after a first poll. With count 4, timeoutMs 0 and 3 bytes waiting, the
        // second pass returns empty and the 3 bytes stay in the transport.
        if (polled && clock.monotonic() - start >= Milliseconds(timeoutMs))
            return {};
        application.ProcessMessages();
        const std::int32_t waiting = transport.BytesWaiting(count);
        polled = true;
        // Comes before the IsOpen test, so a complete answer already held is still delivered after
        // the device is lost.
        if (waiting >= count)
            break;
        // A transport that lost its device for good receives nothing more: no waiting for it.
        if (!transport.IsOpen())
            return {};
    }
    ByteString data;
    // A negative count cast to size_t would become a huge size and make reserve throw.
    data.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::int32_t i = 0; i < count; ++i)
        data += static_cast<char>(transport.ReadByte());
    return data;
}

ByteString ReadBytes(std::int32_t count, std::int32_t timeoutMs)
{
    return ReadBytesFrom(CurrentTransport(), count, timeoutMs);
}

std::int32_t ReadAvailable(ITransport &transport, ByteString &into)
{
    std::int32_t taken = 0;
    while (taken < kReadAvailableLimit && transport.CharReady()) {
        into += static_cast<char>(transport.ReadByte());
        ++taken;
    }
    return taken;
}

void ClearRxLog()
{
    comms().RxLog.clear();
}

ByteString TakeRxLog()
{
    ByteString taken;
    taken.swap(comms().RxLog);
    return taken;
}

void AppendRxLog(const ByteString &bytes)
{
    comms().RxLog += bytes;
}

const ByteString &RxLog()
{
    return comms().RxLog;
}

void ResetIcd()
{
    Variant().ResetIcd();
}

void UsbResetIcd()
{
    ITransport &transport = CurrentTransport();
    transport.SetBaudRate(kResetBaudRate);
    // Purging before the DTR pulse drops old bytes without losing what arrives after it.
    transport.PurgeOutput();
    transport.PurgeInput();
    Delay(100);
    transport.SetDtr(false);
    Delay(100);
    transport.SetDtr(true);
}

} // namespace qvx
