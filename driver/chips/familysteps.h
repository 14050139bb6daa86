// Image and programming steps that the family models with the unit's target commands share:
// the separate erases of erase mode 1, a power-down that never fails, blank images, the image
// checksum and the byte lists of the verification results.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/chips/fpic.h"

namespace qvx {

class TVerificationResults;

// Erase mode 1 erases program memory (or EEPROM) on its own before its first block, when the
// image holds that memory, the erase was asked and the burn flags include it.
void EraseProgramSeparately(TFPIC &Chip, bool Erase);
void EraseEepromSeparately(TFPIC &Chip, bool Erase);

// Switching off is the last step of an operation whose outcome is known already.
void PowerDownQuietly();

enum class BlankImage { Everything, Program, Eeprom };

// Clears the image and fills what Which names: ProgramBytes of repeated ErasedWord in records
// of 16 bytes from address 0, each through AddLoadedRecord (burn flag 0), the EEPROM erased
// (flag 1); Everything also empties the configuration (flag 2). The caption says which.
void FillBlankImage(TFPIC &Chip, BlankImage Which, std::uint32_t ProgramBytes,
                    std::string_view ErasedWord);

// The checksum of the configuration block and every program block, modulo 65536.
std::uint16_t ImageChecksum(const TFPIC &Chip);

// Each byte that differs, to List, with its address.
void AddByteMismatches(TVerificationResults &Results, const memdata &Expected,
                       const memdata &Actual, std::uint8_t List);
// Every byte of Expected, equal or not, to List; an actual byte that is missing counts as 0.
void AddEveryByte(TVerificationResults &Results, const memdata &Expected, const memdata &Actual,
                  std::uint8_t List);

// The verification results of families that list bytes: differing program bytes, differing
// EEPROM bytes, and every configuration byte.
void RecordByteMismatch(TFPIC &Chip, const memdata &Expected, const memdata &Actual,
                        std::uint8_t Kind);

} // namespace qvx
