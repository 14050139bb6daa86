/*
 * Lexical helpers for the peripheral description: they strip comments and blanks and turn text
 * into numbers, reporting malformed input as an empty optional.
 */
#include "ide/documents/core/periph/periphsyntax.h"

#include "platform/textkit.h"

#include <limits>

namespace qvx::periph {

std::string_view withoutComment(std::string_view line)
{
    // Without a "//", find gives npos and substr keeps the whole line.
    return line.substr(0, line.find("//"));
}

std::string withoutBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            result += c;
    return result;
}

std::optional<std::uint32_t> parseHexField(std::string_view text)
{
    const std::optional<std::uint64_t> value = parseHex(trimControls(text), 0xFFFFFFFF);
    return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value)) : std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    text = trimControls(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    // Rejects a sign or "$" with no digits after it; "-$1F" passes and gives -31.
    if (text.empty())
        return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 16;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // Below the limit, value * 16 + 15 still fits in 64 bits. Past it the value is pinned, yet
        // the remaining digits are still checked.
        value = value < kLimit ? value * base + digit : kLimit;
    }
    return negative ? -value : value;
}

} // namespace qvx::periph
