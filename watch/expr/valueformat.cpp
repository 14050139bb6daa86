/*
 * Turns a 32-bit value into text as the low byte of the format word asks. formatNumber first tries
 * the forms chosen by the format, then falls back to one chosen by the type: unsigned, float or
 * signed. The string form treats the value as an address and reads target memory, so it can raise
 * RangeError.
 */
#include "watch/expr/valueformat.h"

#include <charconv>

#include "common/picfloat.h"
#include "platform/textkit.h"

namespace qvx::watch {

namespace {

template <class Number>
std::string decimal(Number v)
{
    char text[24];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string realText(double value, std::chars_format form, int precision)
{
    // Precision comes from one byte, so it is at most 255; with the 39 integer digits of the
    // largest single-precision number and a point that makes 295 characters, which fit.
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, value, form, precision);
    return std::string(text, result.ptr);
}

std::string bits(std::uint32_t v, unsigned bytes)
{
    // The value holds 32 bits, and shifting by more than 31 would be undefined, so wider types get
    // a message instead.
    if (bytes >= 5)
        return "Binary number is too long.";
    std::string text;
    for (int bit = int(bytes) * 8 - 1; bit >= 0; --bit)
        text += (v >> bit & 1) ? '1' : '0';
    return text;
}

std::string stringAt(std::uint32_t address, const TargetMemory &memory)
{
    std::string text = "\"";
    // The cap ends the read when no zero byte is found; the address wraps at 16 bits.
    for (unsigned i = 0; i < 255; ++i) {
        const std::uint8_t c = memory.read(static_cast<std::uint16_t>(address + i));
        if (c == 0)
            break;
        text += charInCForm(c);
    }
    return text + '"';
}

} // namespace

std::string charInCForm(std::uint8_t c)
{
    switch (c) {
    case 0: return "\\0";
    case 7: return "\\a";
    case 8: return "\\b";
    case 9: return "\\t";
    case 10: return "\\n";
    case 11: return "\\v";
    case 12: return "\\f";
    case 13: return "\\r";
    case '"': return "\\\"";
    case '\'': return "\\'";
    default: return std::string(1, static_cast<char>(c));
    }
}

double picFloatValue(std::uint32_t bits)
{
    return static_cast<double>(PicFloatToIeee(bits));
}

std::string formatNumber(TypeId type, std::uint32_t v, std::uint16_t format,
                         const TargetMemory &memory)
{
    const std::uint8_t f = format & 0xFF;
    const unsigned width = typeBytes(type, memory.settings());
    const unsigned n = width == 0 ? 1 : width;
    switch (f) {
    case kFormatBits:
        return bits(v, n);
    case kFormatHex:
        // Two digits are requested per byte, at most eight: a 16-bit type gets four.
        return "0x" + hexText(v, 2 * (n > 4 ? 4 : n));
    case kFormatChar:
        if (type == kTypeU8 || type == kTypeS8)
            return "'" + charInCForm(static_cast<std::uint8_t>(v)) + "'";
        // Other types have no character form and go on to the number forms below.
        break;
    case kFormatString:
        return stringAt(v, memory);
    default:
        break;
    }
    if (type == kTypeU8 || type == kTypeU16 || type == kTypeU32)
        return decimal(v);
    if (type == kTypeFloat) {
        // The precision format affects floats only; integers asked for it print as plain decimals.
        if (f == kFormatPrecision)
            return realText(picFloatValue(v), std::chars_format::fixed, format >> 8);
        return realText(picFloatValue(v), std::chars_format::general, 15);
    }
    // Bit fields also end here; ReadValue masks them to at most 7 bits, so they never turn
    // negative.
    return decimal(static_cast<std::int32_t>(v));
}

} // namespace qvx::watch
