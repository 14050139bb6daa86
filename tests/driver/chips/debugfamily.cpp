/*
 * Drives programming and debugging of a simulated target for tests. Block writes and reads each
 * switch programming mode on if needed; powering down ends it, and entering debug mode powers down
 * before the reset. The m_programming flag carries that state between calls, while breakpoints
 * wait in a list until Go uses them.
 */
#include "tests/driver/chips/debugfamily.h"

#include <algorithm>

#include "driver/chips/runtarget.h"
#include "driver/commands/qvxcommands.h"

namespace qvx::test {

namespace {

constexpr std::uint8_t kPic16ProgramOnly = 0;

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
    // Powering down first also clears m_programming, so the next block write or read raises the
    // voltage again.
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
    const std::uint32_t executive = DebugInfo.infoExecAddress();
    // With no breakpoint set, the executive's address serves as the break address; otherwise the
    // front entry is used, which matches a capacity of one.
    const std::uint32_t breakAddress =
        breakpoints.empty() ? executive : static_cast<std::uint32_t>(breakpoints.front());
    return RunTarget(*this, breakAddress, executive, PC, UserStream);
}

} // namespace qvx::test
