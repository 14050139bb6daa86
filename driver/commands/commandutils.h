// Small routines over the commands: the target's supply, clock speeds from the unit's counts,
// the unit's hardware revision, erasing by flags and choosing the programming voltage.
#pragma once

#include <cstdint>

namespace qvx {

// Volts per step of the unit's supply sample.
inline constexpr double kVoltsPerStep = 0.026195;
// Below this the target runs at low voltage.
inline constexpr double kLowVoltageLimit = 4.0;

double ReadVdd();
bool IsLowVoltage();
// Megahertz from the unit's count of the target clock, against the reference clock of the
// unit's hardware revision (its top three bits). A count of 0 raises EICDException.
double ClockFromFamily(std::uint8_t revision, std::uint16_t count);
double ClockFromDivisor(std::uint16_t count);
// The unit's hardware revision: the bootloader's, or byte 0 of the unit's EEPROM.
std::uint8_t IcdRevision();
// Bits 0 (program), 1 (EEPROM) and 2; all three: a bulk erase first.
void EraseByFlags(std::uint8_t flags, bool skip);
void EraseProgram(bool skip);
void EraseEeprom(bool skip);
// Three volts for a revision with top bits 000 when the target needs it (or checkVdd is off).
void SelectProgrammingVoltage(std::uint8_t revision, bool checkVdd);

} // namespace qvx
