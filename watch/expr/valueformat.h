// The text forms of values: numbers in the six formats and characters in C form. Numbers never
// depend on the process locale (the IDE sets the user's, which could turn "2.50" into "2,50").
#pragma once

#include <cstdint>
#include <string>

#include "watch/expr/targetmemory.h"

namespace qvx::watch {

// The low byte of a format word; its high byte is the precision.
enum ValueFormat : std::uint8_t {
    kFormatDefault = 0,
    kFormatBits = 1,
    kFormatHex = 2,
    kFormatChar = 3,
    kFormatString = 4,
    kFormatPrecision = 5,
};

// A character code as C writes it inside quotes.
std::string charInCForm(std::uint8_t c);

// The number v of type in format (the format word: format and precision); format 4 reads the
// string at address v from memory.
std::string formatNumber(TypeId type, std::uint32_t v, std::uint16_t format,
                         const TargetMemory &memory);

// The PIC float bits as a real.
double picFloatValue(std::uint32_t bits);
} // namespace qvx::watch
