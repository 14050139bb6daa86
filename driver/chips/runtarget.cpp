#include "driver/chips/runtarget.h"

#include "driver/commands/qvxcommands.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/runtime/itransport.h"
#include "driver/texts.h"

namespace qvx {

namespace {

constexpr std::uint8_t kStatusCode = 0xD0;
constexpr std::uint32_t kStillRunning = 0xFFFFFF;
constexpr std::uint8_t kStopByte = 0x02;
constexpr std::int32_t kStatusWaitMs = 1000;
constexpr std::int32_t kPollPauseMs = 100;

// The program counter of a status packet: payload bytes 1-3, low byte first. Data holds the
// length and the code before the payload.
std::uint32_t counterOf(const QVXPacket &packet)
{
    std::uint32_t counter = 0;
    for (std::size_t i = 0; i < 3 && 3 + i < packet.Data.size(); ++i)
        counter |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(packet.Data[3 + i])) << (8 * i);
    return counter;
}

// The stop byte goes outside any frame, after whatever the unit sent is thrown away.
std::uint32_t stopTarget(bool userStream)
{
    ITransport &transport = CurrentTransport();
    transport.PurgeInput();
    transport.WriteByte(kStopByte);
    Delay(kPollPauseMs);
    if (userStream) {
        QVXPacket packet;
        ExpectResponse(kStatusCode, kStatusWaitMs, packet);
    }
    return HaltTarget();
}

// A transport that lost its unit for good (the probe could not reopen it) receives nothing
// more: a run would otherwise wait for a halt that cannot come.
void checkUnitThere()
{
    ITransport &transport = CurrentTransport();
    if (!transport.IsOpen())
        throw EICDQVXNoRsp(std::string(texts::kNoResponseFromIcd), &transport);
}

} // namespace

bool RunTarget(TDebugCapable &Chip, std::uint32_t BreakAddress, std::uint32_t IdleAddress,
               std::int32_t &PC, bool UserStream)
{
    const auto ended = [&](std::uint32_t counter, bool byItself) {
        PC = static_cast<std::int32_t>(counter);
        Chip.LastPc = counter;
        Chip.Running = false;
        if (byItself)
            Chip.StepOffBreak = Chip.BreakMode == kSoftwareBreaks;
        return byItself;
    };
    try {
        Chip.Running = true;
        if (Chip.StepOffBreak && Chip.BreakMode == kSoftwareBreaks)
            Chip.Step();
        ContinueTarget(BreakAddress, UserStream ? 1 : 0);
        QVXPacket packet;
        if (!UserStream && BreakAddress == IdleAddress)
            ExpectResponse(kStatusCode, kStatusWaitMs, packet);
        while (Chip.Running) {
            ApplicationInfo().ProcessMessages();
            checkUnitThere();
            if (!Chip.PollTarget(packet) || PacketCode(packet) != kStatusCode)
                continue;
            const std::uint32_t counter = counterOf(packet);
            if (counter == kStillRunning)
                break;
            return ended(counter, true);
        }
        while (Chip.Running) {
            checkUnitThere();
            Chip.PollTarget(packet);
            const std::uint32_t counter = CheckDebugger();
            if (counter != kStillRunning)
                return ended(counter, true);
            Delay(kPollPauseMs);
        }
        return ended(stopTarget(UserStream), false);
    } catch (const EICDException &) {
        Chip.Running = false;
        try {
            stopTarget(UserStream);
        } catch (const EICDException &) {
        }
        throw;
    }
}

} // namespace qvx
