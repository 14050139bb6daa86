// Upper-case hexadecimal for the driver's messages, log and report texts.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// Appends value in upper-case hexadecimal, with leading zeros up to minDigits; a value that
// needs more digits gets them all.
inline void appendHex(std::string &text, std::uint32_t value, int minDigits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int pad = count; pad < minDigits; ++pad)
        text += '0';
    while (count > 0)
        text += digits[--count];
}

} // namespace qvx
