#include "ide/documents/core/periph/periphsyntax.h"

#include "platform/asciicase.h"
#include "platform/initext.h"

#include <limits>

namespace qvx::periph {

std::string_view withoutComment(std::string_view line)
{
    return line.substr(0, line.find("//"));
}

std::string_view trimmed(std::string_view text)
{
    return trimControls(text);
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
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + std::uint64_t(digit);
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return std::uint32_t(value);
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    text = trimmed(text);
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
    if (text.empty())
        return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 16;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value < kLimit ? value * base + digit : kLimit;
    }
    return negative ? -value : value;
}

} // namespace qvx::periph
