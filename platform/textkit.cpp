/*
 * Converts text between letter cases, numbers or bytes and their hex digits, and cuts text into
 * pieces. The hex writers share digitsOf for their alphabet, and hexText builds on appendHex,
 * which takes its width from hexDigitCount. The parsers return nullopt for malformed input instead
 * of a partial result, and the splitters return views that are valid only as long as the caller's
 * text.
 */
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

const char *digitsOf(HexCase letters)
{
    return letters == HexCase::Upper ? kUpperDigits : kLowerDigits;
}

} // namespace

std::string asciiLowerCased(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = asciiLower(c);
    return out;
}

std::string asciiUpperCased(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = asciiUpper(c);
    return out;
}

// minDigits widens but never cuts: with 4, 0x2A takes 4 digits and 0x12345 takes 5. Zero counts as
// one digit.
int hexDigitCount(std::uint64_t value, int minDigits)
{
    int digits = 1;
    while (value >>= 4)
        ++digits;
    return digits > minDigits ? digits : minDigits;
}

void appendHex(std::string &text, std::uint64_t value, int minDigits, HexCase letters)
{
    const char *const digits = digitsOf(letters);
    const int count = hexDigitCount(value, minDigits);
    const std::size_t start = text.size();
    // The zeros are laid down first and the digits then overwrite them from the right: 0x2A in
    // four places goes from "0000" to "002A". For 0 the loop does nothing and the zeros stand.
    text.resize(start + static_cast<std::size_t>(count), '0');
    for (std::size_t at = text.size(); value != 0; value >>= 4)
        text[--at] = digits[value & 0xF];
}

std::string hexText(std::uint64_t value, int minDigits, HexCase letters)
{
    std::string text;
    appendHex(text, value, minDigits, letters);
    return text;
}

std::string hexOfBytes(std::string_view bytes, HexCase letters)
{
    const char *const digits = digitsOf(letters);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // Unsigned, so that the shift gives 0 to 15 for bytes from 0x80 up as well.
        const auto value = static_cast<unsigned char>(byte);
        text += digits[value >> 4];
        text += digits[value & 0x0F];
    }
    return text;
}

std::optional<std::uint64_t> parseHex(std::string_view digits, std::uint64_t max)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        // Tests before multiplying, so nothing overflows. With max 0xFF, "FF" passes as 15 is not
        // above (255 - 15) / 16 = 15, but "100" fails at its last digit, where 16 is above 255 /
        // 16 = 15. The digit is compared with max first, as the subtraction would wrap otherwise.
        if (digit < 0 || static_cast<std::uint64_t>(digit) > max ||
            value > (max - static_cast<std::uint64_t>(digit)) / 16)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::optional<std::string> bytesOfHex(std::string_view digits)
{
    // The even length also keeps at + 1 in range below. An empty text passes and gives no bytes,
    // where parseHex refuses it.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t at = 0; at < digits.size(); at += 2) {
        const int high = hexDigitValue(digits[at]);
        const int low = hexDigitValue(digits[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        pieces.push_back(text.substr(0, end));
        // The last piece has no separator after it, so a text ending in one yields a final empty
        // piece.
        if (end == std::string_view::npos)
            return pieces;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    forEachLine(bytes, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

} // namespace qvx
