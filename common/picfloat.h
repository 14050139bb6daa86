// The PIC 32-bit floating-point format: an IEEE single with its bytes rearranged. In memory
// order: the biased exponent; the sign in bit 7 above the top 7 mantissa bits; the middle 8
// mantissa bits; the low 8. As a little-endian 32-bit value the exponent is the low byte.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// X rounded to single precision and rearranged; the sign bit is set when X < 0.
std::uint32_t IeeeToPicFloat(double X);
// The single-precision value of a PIC float.
float PicFloatToIeee(std::uint32_t Value);
// The value with 7 decimals, leading blanks and zeros removed, then cut from the end (not
// rounded) until at most 8 characters remain or the decimal point is second to last.
std::string PicFloatToText(std::uint32_t Value);

} // namespace qvx
