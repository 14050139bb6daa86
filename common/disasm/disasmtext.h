// The text conventions every decoder shares: upper-case hex without prefix or suffix, hex
// without leading zeros, W registers, mnemonics padded to a column. A line is built in a fixed
// buffer so that a call allocates nothing beyond its result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::disasm {

class LineText {
public:
    // Longer than any line a decoder builds; appends past it are dropped, never written.
    static constexpr std::size_t kCapacity = 128;

    LineText &text(std::string_view chars);
    LineText &ch(char c);
    // Upper-case hex with at least minDigits digits (more when the value needs them).
    LineText &hex(std::uint32_t value, int minDigits);
    // Four hex digits, leading zeros dropped while a decimal digit follows: 5, 0A0, 0.
    LineText &hexNoLeadingZeros(std::uint32_t value);
    LineText &decimal(std::uint32_t value);
    // "W" and the register number in decimal.
    LineText &wRegister(unsigned number);
    // Spaces up to width characters; nothing when the line is that long already.
    LineText &padTo(std::size_t width);

    std::string_view view() const { return {m_chars.data(), m_length}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return m_length; }

private:
    std::array<char, kCapacity> m_chars; // only the first m_length are ever read
    std::size_t m_length = 0;
};

} // namespace qvx::disasm
