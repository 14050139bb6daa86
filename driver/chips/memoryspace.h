// The device addresses each memory of a chip covers, by family, so that the memory exports
// can refuse a range the chip does not have before any byte goes to the unit.
#pragma once

#include <cstdint>

#include "common/devicerecord.h"

namespace qvx {

enum class ChipMemory { Program, Eeprom, Ram };

// Device addresses that count data bytes of program memory span: two bytes a word at one
// address each for the 12/14-bit family, one byte an address for PIC18, and three bytes a
// word at two addresses each for the 24-bit family.
std::uint64_t ProgramAddressSpan(const DeviceRecord &Device, std::uint64_t Bytes);

// Whether the addresses [Address, Address + Span) lie inside one range of the memory: for
// program memory, the program words, the ID locations, the configuration words or the
// device id (and the debug registers of the 24-bit family).
bool ChipHoldsRange(const DeviceRecord &Device, ChipMemory Memory, std::uint64_t Address,
                    std::uint64_t Span);

} // namespace qvx
