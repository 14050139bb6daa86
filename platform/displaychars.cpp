/*
 * Turns arbitrary bytes into valid UTF-8. AppendDisplayUtf8 asks DecodeUtf8 at each position: a
 * valid multi-byte sequence is copied as it stands, while an ASCII byte or a stray one goes
 * through appendUtf8, the stray one after Windows1252Char has mapped it. Every turn consumes at
 * least one byte, so the loop ends on any input.
 */
#include "platform/displaychars.h"

#include <array>

namespace qvx {

namespace {

// Windows-1252 at 0x80-0x9F; the five bytes it leaves undefined keep their C1 code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Does not check code, so the caller must pass a valid code point. 0x20AC takes the three-byte
// branch and gives E2 82 AC.
void appendUtf8(char32_t code, std::string &out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

char32_t Windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

Utf8Sequence DecodeUtf8(std::string_view bytes)
{
    struct Lead {
        unsigned char low, high;
        std::size_t length;
        unsigned char bits;
        char32_t minimum;
    };
    // C0 and C1 could only start overlong forms, and F5 upward only codes past U+10FFFF, so no row
    // covers them.
    static constexpr Lead kLeads[] = {
        {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
    if (bytes.empty())
        return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1};
    const Lead *form = nullptr;
    for (const Lead &candidate : kLeads) {
        if (lead >= candidate.low && lead <= candidate.high)
            form = &candidate;
    }
    // Checked before the loop below, which reads up to form->length bytes.
    if (!form || bytes.size() < form->length)
        return {};
    char32_t code = lead & form->bits;
    for (std::size_t i = 1; i < form->length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes require.
    if (code < form->minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, form->length};
}

void AppendDisplayUtf8(std::string_view bytes, std::string &out)
{
    while (!bytes.empty()) {
        const Utf8Sequence sequence = DecodeUtf8(bytes);
        if (sequence.length > 1) {
            out.append(bytes.substr(0, sequence.length)); // already its own encoding
            bytes.remove_prefix(sequence.length);
            continue;
        }
        appendUtf8(sequence.length == 1 ? sequence.code
                                        : Windows1252Char(static_cast<unsigned char>(bytes[0])),
                   out);
        // Only one byte goes, so the bytes after a broken lead are tried afresh: E2 41 shows as
        // U+00E2 and then A.
        bytes.remove_prefix(1);
    }
}

std::string DisplayUtf8(std::string_view bytes)
{
    std::string out;
    // Only a lower bound, since a stray byte grows to two or three.
    out.reserve(bytes.size());
    AppendDisplayUtf8(bytes, out);
    return out;
}

} // namespace qvx
