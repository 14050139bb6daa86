/*
 * Combines single unit commands into small decisions: what supply and clock the target has, which
 * erase commands a flag byte needs, and which programming voltage fits. Apart from the clock
 * arithmetic, the routines may talk to the unit, so its exceptions pass through them to the
 * caller.
 */
#include "driver/commands/commandutils.h"

#include <array>

#include "driver/commands/qvxcommands.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// Where the supply sample sits among the signal states.
constexpr std::size_t kSupplySample = 3;
// The counting window in microseconds of the clock measurement.
constexpr double kCountWindow = 32.0;
constexpr double kDivisorReferenceMhz = 40.0;
// The reference clock by the top three bits of the hardware revision.
constexpr std::array<double, 8> kReferenceMhz{3.68, 20.0, 20.0, 40.0, 3.68, 40.0, 3.68, 3.68};

std::uint8_t revisionKind(std::uint8_t revision)
{
    // The top three bits give 0 to 7, so the result always fits the eight clocks of kReferenceMhz.
    return static_cast<std::uint8_t>(revision >> 5);
}

double clockFrom(std::uint16_t count, double referenceMhz)
{
    if (count == 0)
        throw EICDException(std::string(texts::kInvalidClock));
    // A count of 64 against 20 MHz gives 32 / 64 * 20 = 10 MHz.
    return kCountWindow / count * referenceMhz;
}

} // namespace

double ReadVdd()
{
    SignalStates states{};
    ReportSignalStates(states);
    return states[kSupplySample] * kVoltsPerStep;
}

bool IsLowVoltage()
{
    // Samples up to 152 (3.98 V) count as low; 153 gives 4.01 V.
    return ReadVdd() < kLowVoltageLimit;
}

double ClockFromFamily(std::uint8_t revision, std::uint16_t count)
{
    return clockFrom(count, kReferenceMhz[revisionKind(revision)]);
}

double ClockFromDivisor(std::uint16_t count)
{
    return clockFrom(count, kDivisorReferenceMhz);
}

std::uint8_t IcdRevision()
{
    const DriverState &state = driverContext().state;
    // Once a bootloader was seen, its stored revision is used and no command is sent.
    if (state.TavroBootSeen || state.IcdBootSeen)
        return state.BootloaderRevision;
    memdata block;
    ReadIcdEeprom(0, 1, block);
    if (block.Data.empty())
        throw EICDException(std::string(texts::kInvalidPacketLength));
    return byteAt(block.Data, 0);
}

void EraseByFlags(std::uint8_t flags, bool skip)
{
    // The bulk erase ignores skip, which holds back just the two erases that follow.
    if ((flags & 0x07) == 0x07)
        EraseTarget(kEraseBulk);
    if (flags & 0x01)
        EraseProgram(skip);
    if (flags & 0x02)
        EraseEeprom(skip);
}

void EraseProgram(bool skip)
{
    if (!skip)
        EraseTarget(kEraseProgram);
}

void EraseEeprom(bool skip)
{
    if (!skip)
        EraseTarget(kEraseEeprom);
}

void SelectProgrammingVoltage(std::uint8_t revision, bool checkVdd)
{
    const bool threeVoltUnit = revisionKind(revision) == 0;
    // The supply is measured only for a revision of kind 0 with checkVdd set; otherwise the level
    // is settled without asking the unit.
    ProgrammingVoltageOn(threeVoltUnit && (!checkVdd || IsLowVoltage()) ? 1 : 0);
}

} // namespace qvx
