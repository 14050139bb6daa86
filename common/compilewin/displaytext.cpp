#include "common/compilewin/displaytext.h"

#include <array>
#include <cstdint>

namespace qvx {

namespace {

// Windows-1252 at 0x80-0x9F; the five bytes it leaves undefined keep their C1 code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t windows1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// The code point of a valid UTF-8 sequence at the start of bytes and its length; length 0
// when the bytes there are no valid sequence (overlong, surrogate, beyond U+10FFFF, cut).
std::pair<char32_t, std::size_t> utf8Sequence(std::string_view bytes)
{
    struct Lead {
        unsigned char low, high;
        std::size_t length;
        unsigned char bits;
        char32_t minimum;
    };
    static constexpr Lead kLeads[] = {
        {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const Lead *form = nullptr;
    for (const Lead &candidate : kLeads) {
        if (lead >= candidate.low && lead <= candidate.high)
            form = &candidate;
    }
    if (!form)
        return {0, 0};
    const std::size_t length = form->length;
    const char32_t minimum = form->minimum;
    char32_t code = lead & form->bits;
    if (bytes.size() < length)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

} // namespace

QString displayText(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        auto [code, length] = byte < 0x80 ? std::pair<char32_t, std::size_t>{byte, 1}
                                          : utf8Sequence(bytes);
        if (length == 0) {
            code = windows1252(byte);
            length = 1;
        }
        const char32_t one[1] = {code};
        text += QString::fromUcs4(one, 1);
        bytes.remove_prefix(length);
    }
    return text;
}

} // namespace qvx
