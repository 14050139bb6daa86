#include "common/picfloat.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qvx {

namespace {

// Rounds to the nearest single as the hardware does, without the undefined conversion of a
// finite double beyond the single range.
float toSingle(double x)
{
    const double magnitude = std::fabs(x);
    if (std::isfinite(x) && magnitude > FLT_MAX) {
        // Halfway between FLT_MAX and 2^128 ties to the even neighbour, which is infinity.
        const double halfway = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
        const float rounded = magnitude >= halfway ? std::numeric_limits<float>::infinity() : FLT_MAX;
        return std::signbit(x) ? -rounded : rounded;
    }
    return static_cast<float>(x);
}

} // namespace

std::uint32_t IeeeToPicFloat(double X)
{
    const auto ieee = std::bit_cast<std::uint32_t>(toSingle(X));
    const std::uint32_t exponent = ieee >> 23 & 0xFF;
    const std::uint32_t mantissa = ieee & 0x7FFFFF;
    const std::uint32_t sign = X < 0 ? 0x80 : 0;
    const std::uint32_t byte1 = sign | mantissa >> 16;
    const std::uint32_t byte2 = mantissa >> 8 & 0xFF;
    const std::uint32_t byte3 = mantissa & 0xFF;
    return exponent | byte1 << 8 | byte2 << 16 | byte3 << 24;
}

float PicFloatToIeee(std::uint32_t Value)
{
    const std::uint32_t exponent = Value & 0xFF;
    const std::uint32_t byte1 = Value >> 8 & 0xFF;
    const std::uint32_t sign = byte1 >> 7;
    const std::uint32_t mantissa = (byte1 & 0x7F) << 16 | (Value >> 16 & 0xFF) << 8 | Value >> 24;
    return std::bit_cast<float>(sign << 31 | exponent << 23 | mantissa);
}

std::string PicFloatToText(std::uint32_t Value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7f", static_cast<double>(PicFloatToIeee(Value)));
    std::string text(buffer);
    text.erase(0, text.find_first_not_of(" 0"));
    while (text.size() > 8 && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

} // namespace qvx
