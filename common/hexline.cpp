#include "common/hexline.h"

namespace qvx {

namespace {

constexpr std::size_t kCountField = 1;
constexpr std::size_t kAddressField = 3;
constexpr std::size_t kTypeField = 7;
constexpr std::size_t kDataField = 9;

// Two hex digits at offset; the caller made sure both are there.
std::optional<std::uint8_t> byteAt(std::string_view line, std::size_t offset)
{
    const auto high = HexDigitValue(line[offset]);
    const auto low = HexDigitValue(line[offset + 1]);
    if (!high || !low)
        return std::nullopt;
    return static_cast<std::uint8_t>(*high << 4 | *low);
}

} // namespace

std::optional<std::uint8_t> HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<std::uint8_t>(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return static_cast<std::uint8_t>(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'f')
        return static_cast<std::uint8_t>(ch - 'a' + 10);
    return std::nullopt;
}

std::optional<HexLine> ReadHexLine(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.size() < kDataField)
        return std::nullopt;
    const auto count = byteAt(line, kCountField);
    const auto addressHigh = byteAt(line, kAddressField);
    const auto addressLow = byteAt(line, kAddressField + 2);
    const auto type = byteAt(line, kTypeField);
    if (!count || !addressHigh || !addressLow || !type)
        return std::nullopt;
    // A short or cut line must not lend its neighbours' bytes or read past its end.
    if (line.size() - kDataField < std::size_t{*count} * 2)
        return std::nullopt;

    HexLine read;
    read.colon = line.front() == ':';
    read.address = static_cast<std::uint16_t>(*addressHigh << 8 | *addressLow);
    read.type = *type;
    read.data.reserve(*count);
    for (std::size_t i = 0; i < *count; ++i) {
        const auto byte = byteAt(line, kDataField + 2 * i);
        if (!byte)
            return std::nullopt;
        read.data.push_back(*byte);
    }
    return read;
}

} // namespace qvx
