/*
 * Builds a line of text by appending to a fixed-capacity buffer. Each operation returns the line
 * itself so that calls can be chained, and characters beyond the capacity are dropped without an
 * error. Numbers are converted by hand, lowest digit first, and then appended in reverse.
 */
#include "common/disasm/disasmtext.h"

namespace qvx::disasm {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

LineText &LineText::text(std::string_view chars)
{
    for (char c : chars)
        ch(c);
    return *this;
}

LineText &LineText::ch(char c)
{
    if (m_length < kCapacity)
        m_chars[m_length++] = c;
    return *this;
}

LineText &LineText::hex(std::uint32_t value, int minDigits)
{
    char digits[8];
    int count = 0;
    // Runs at least once, so 0 still gives a digit. minDigits pads but never cuts: 0x1F with 4
    // gives 001F, 0x12345 keeps all five digits.
    do {
        digits[count++] = kHexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int pad = count; pad < minDigits; ++pad)
        ch('0');
    while (count > 0)
        ch(digits[--count]);
    return *this;
}

LineText &LineText::hexNoLeadingZeros(std::uint32_t value)
{
    // A separate line, so that only this number's zeros are stripped and not text already present.
    // 0x0012 becomes 12.
    LineText full;
    full.hex(value, 4);
    std::string_view digits = full.view();
    // A zero goes only while the next character is a decimal digit: 00A0 keeps the zero
    // before the letter, 0000 keeps its last zero.
    while (digits.size() > 1 && digits.front() == '0' && isDecimalDigit(digits[1]))
        digits.remove_prefix(1);
    return text(digits);
}

LineText &LineText::decimal(std::uint32_t value)
{
    // Ten digits hold the largest 32-bit value, 4294967295.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        ch(digits[--count]);
    return *this;
}

LineText &LineText::wRegister(unsigned number)
{
    return ch('W').decimal(number);
}

LineText &LineText::padTo(std::size_t width)
{
    // The width counts from the start of the line; a line already that long gets no space at all.
    while (m_length < width && m_length < kCapacity)
        m_chars[m_length++] = ' ';
    return *this;
}

} // namespace qvx::disasm
