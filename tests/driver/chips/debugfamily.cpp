#include "tests/driver/chips/debugfamily.h"

#include <algorithm>

#include "driver/commands/qvxcommands.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx::test {

namespace {

constexpr std::uint8_t kPic16ProgramOnly = 0;
constexpr std::uint8_t kStatusCode = 0xD0;
constexpr std::uint32_t kStillRunning = 0xFFFFFF;
constexpr std::uint8_t kStopByte = 0x02;

// The program counter of a status packet: payload bytes 1-3. Data holds L and the code first.
std::uint32_t counterOf(const QVXPacket &packet)
{
    std::uint32_t counter = 0;
    for (std::size_t i = 0; i < 3 && 3 + i < packet.Data.size(); ++i)
        counter |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(packet.Data[3 + i])) << (8 * i);
    return counter;
}

} // namespace

void TDebugTestFamily::programmingMode()
{
    if (m_programming)
        return;
    SetTargetRomAccess(1, kPic16ProgramOnly);
    ProgrammingVoltageOn(0);
    m_programming = true;
}

void TDebugTestFamily::WriteProgramBlock(const memdata &Block)
{
    programmingMode();
    WriteTargetRom(Block);
}

void TDebugTestFamily::ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    programmingMode();
    ReadTargetRom(Address, static_cast<std::uint8_t>(Count), Block);
}

void TDebugTestFamily::PowerDown()
{
    ProgrammingVoltageOff();
    m_programming = false;
}

void TDebugTestFamily::EnterDebugMode()
{
    PowerDown();
    ResetIntoDebugger();
    LastPc = 1;
}

bool TDebugTestFamily::AddBreakpoint(std::int32_t Address, std::uint8_t, std::uint8_t)
{
    if (std::find(breakpoints.begin(), breakpoints.end(), Address) != breakpoints.end())
        return false;
    breakpoints.push_back(Address);
    return true;
}

bool TDebugTestFamily::RemoveBreakpoint(std::int32_t Address, std::uint8_t)
{
    const auto found = std::find(breakpoints.begin(), breakpoints.end(), Address);
    if (found == breakpoints.end())
        return false;
    breakpoints.erase(found);
    return true;
}

bool TDebugTestFamily::Go(std::int32_t &PC, bool UserStream)
{
    const auto executive = static_cast<std::int32_t>(DebugInfo.infoExecAddress());
    const std::int32_t breakAddress = breakpoints.empty() ? executive : breakpoints.front();
    const auto halted = [&](std::uint32_t counter) {
        PC = static_cast<std::int32_t>(counter);
        LastPc = counter;
        Running = false;
    };
    try {
        Running = true;
        ContinueTarget(static_cast<std::uint32_t>(breakAddress), UserStream ? 1 : 0);
        QVXPacket packet;
        if (!UserStream && breakAddress == executive)
            ExpectResponse(kStatusCode, 1000, packet);
        while (Running) {
            ApplicationInfo().ProcessMessages();
            if (!PollTarget(packet) || PacketCode(packet) != kStatusCode)
                continue;
            const std::uint32_t counter = counterOf(packet);
            if (counter == kStillRunning)
                break;
            halted(counter);
            return true;
        }
        while (true) {
            if (!Running) {
                ITransport &transport = CurrentTransport();
                transport.PurgeInput();
                transport.WriteByte(kStopByte);
                Delay(100);
                if (UserStream)
                    ExpectResponse(kStatusCode, 1000, packet);
                halted(HaltTarget());
                return false;
            }
            PollTarget(packet);
            const std::uint32_t counter = CheckDebugger();
            if (counter != kStillRunning) {
                halted(counter);
                return true;
            }
            Delay(100);
        }
    } catch (const EICDException &) {
        Running = false;
        throw;
    }
}

} // namespace qvx::test
