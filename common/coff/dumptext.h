// Number forms of the COFF dump: "%.4x" and "%.8x" written as "0x" and lower-case digits.
#pragma once

#include <cstdint>
#include <string>

#include "platform/textkit.h"

namespace qvx::coffdump {

inline std::string hex(std::uint32_t value, int digits)
{
    return "0x" + hexText(value, digits, HexCase::Lower);
}

inline std::string hex4(std::uint32_t value) { return hex(value, 4); }
inline std::string hex8(std::uint32_t value) { return hex(value, 8); }

} // namespace qvx::coffdump
