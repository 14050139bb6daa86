/*
 * Converts the content of a data file to C source in two steps that share nothing but a vector of
 * unsigned 32-bit values. ReadFileToCValues picks one reader by input format, and FileToCText then
 * prints the vector as a directive or a table. Floats travel through the vector as PIC float bit
 * patterns, so the same Size must be given to both steps for the text to mean what was read. Only
 * the integer reader can fail on its input; the others drop what they cannot hold.
 */
#include "ide/build/core/filetoc.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "common/picfloat.h"
#include "common/hexline.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::size_t kValuesPerLine = 16;
constexpr const char *kIndent = "      ";

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The numbers of a text: at each start the longest prefix of digits with at most one "."
// and at least one digit; anything else is skipped.
template <class Take>
void forEachNumber(std::string_view text, bool decimals, Take &&take)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // One pass takes the longest run from here. In "1.2.3" the second point ends the run, so
        // 1.2 is taken and the next pass starts on ".3".
        const std::size_t start = at;
        bool digits = false;
        bool point = false;
        while (at < text.size()) {
            const char ch = text[at];
            if (isDigit(ch))
                digits = true;
            else if (ch == '.' && decimals && !point)
                point = true;
            else
                break;
            ++at;
        }
        // A run without digits is dropped. Only when nothing was consumed must the position be
        // moved by hand, or the outer loop would stay on the same separator for ever.
        if (digits)
            take(text.substr(start, at - start));
        else if (at == start)
            ++at; // a separator, or a "." that starts no number
    }
}

double toDouble(std::string_view number)
{
    double value = 0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
    // Too many digits for a double: a value no 32-bit field holds.
    return read.ec == std::errc::result_out_of_range ? HUGE_VAL : value;
}

std::string lowThenHigh(std::uint32_t value)
{
    // The low word comes first: 0x12345678 becomes 0x5678,0x1234. One 32-bit value therefore fills
    // two entries of a #ROM list.
    return "0x" + hexText(value & 0xFFFF, 4) + ",0x" + hexText(value >> 16, 4);
}

std::string valueText(std::uint32_t value, FileToCOutput format, FileToCSize size)
{
    switch (size) {
    case FileToCSize::Int8:
        return "0x" + hexText(value, 2);
    case FileToCSize::Int16:
        return "0x" + hexText(value, 4);
    case FileToCSize::Int32:
        return format == FileToCOutput::Const ? "0x" + hexText(value, 8) : lowThenHigh(value);
    case FileToCSize::Float:
        return format == FileToCOutput::Const ? PicFloatToText(value) : lowThenHigh(value);
    }
    return {};
}

std::string headerLine(std::size_t count, FileToCOutput format, FileToCSize size)
{
    if (format == FileToCOutput::Rom)
        return size == FileToCSize::Int8 ? "#ROM int8 0x1000={" : "#ROM 0x1000={";
    // Indexed by the enum's numeric value, so the order must stay that of FileToCSize.
    static const char *const kTypes[] = {"int8", "int16", "int32", "float"};
    return std::string("const ") + kTypes[static_cast<int>(size)] + " table[" +
           std::to_string(count) + "] = {";
}

} // namespace

std::size_t ElementBytes(FileToCSize Size)
{
    switch (Size) {
    case FileToCSize::Int8:
        return 1;
    case FileToCSize::Int16:
        return 2;
    default:
        return 4;
    }
}

std::vector<std::uint32_t> ReadBinaryValues(std::string_view bytes, FileToCSize Size)
{
    const std::size_t element = ElementBytes(Size);
    std::vector<std::uint32_t> values;
    // The position moves by a whole element even when fewer bytes are left: five bytes 01 02 03 04
    // 05 read as Int16 give 0x0201, 0x0403 and 0x0005.
    for (std::size_t at = 0; at < bytes.size() && values.size() < kFileToCMaxValues;
         at += element) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < element && at + i < bytes.size(); ++i)
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
        values.push_back(value);
    }
    return values;
}

std::vector<std::uint32_t> ReadHexValues(std::string_view text, FileToCSize Size)
{
    const std::size_t element = ElementBytes(Size);
    std::vector<std::uint32_t> values;
    std::uint64_t base = 0;
    ForEachHexLine(text, [&](const HexLine &line) {
        const bool addressRecord = line.data.size() >= 2 &&
                                   (line.type == kHexLinearAddressRecord ||
                                    line.type == kHexSegmentAddressRecord);
        if (addressRecord) {
            // The two address bytes are high byte first. An upper part of 0x0010 sets the base to
            // 0x100000 in a linear record, but to 0x100 in a segment record; the base holds until
            // the next such record.
            const std::uint64_t upper = std::uint64_t{line.data[0]} << 8 | line.data[1];
            base = line.type == kHexLinearAddressRecord ? upper << 16 : upper << 4;
            return;
        }
        // End and start-address records carry no memory bytes.
        if (line.type != kHexDataRecord || !line.colon)
            return;
        for (std::size_t i = 0; i < line.data.size(); ++i) {
            const std::uint64_t address = base + line.address + i;
            // This limit also bounds the table: even with one byte per value the highest index is
            // 4095, below kFileToCMaxValues, so no separate count check is needed.
            if (address > kFileToCHexLastAddress)
                continue;
            // With Int16, address 5 is value 5 / 2 = 2 and shift (5 % 2) * 8 = 8, its high byte.
            const std::size_t index = address / element;
            const unsigned shift = static_cast<unsigned>(address % element) * 8;
            // Records may come in any order and leave gaps; addresses that no record writes stay
            // 0.
            if (index >= values.size())
                values.resize(index + 1, 0);
            // The old byte is cleared first, so a later record for the same address replaces the
            // earlier one instead of being mixed into it.
            values[index] = (values[index] & ~(0xFFu << shift)) |
                            std::uint32_t{line.data[i]} << shift;
        }
    });
    return values;
}

Result<std::vector<std::uint32_t>> ReadIntegerValues(std::string_view text, double Scale)
{
    std::vector<std::uint32_t> values;
    std::string outside;
    forEachNumber(text, false, [&](std::string_view number) {
        // After the first misfit the remaining numbers are passed over, so the error names the
        // first one. Numbers past the value limit are not checked at all.
        if (!outside.empty() || values.size() >= kFileToCMaxValues)
            return;
        // Halves round away from zero: 5 scaled by 0.5 is 2.5 and becomes 3.
        const double scaled = std::round(toDouble(number) * Scale);
        // Signed and unsigned 32-bit values both fit; a negative one is kept as its
        // two's complement.
        if (!(scaled >= -2147483648.0 && scaled <= 4294967295.0)) {
            // The condition is written as a negated "inside" test so that a NaN, such as infinity
            // times a scale of 0, also ends up here.
            outside = std::string(number);
            return;
        }
        // The text yields no negative numbers, but a negative Scale does: 5 times -1 is kept as
        // 0xFFFFFFFB. The step through int64 is needed because converting a negative double
        // straight to an unsigned type is undefined.
        values.push_back(scaled < 0 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled))
                                    : static_cast<std::uint32_t>(scaled));
    });
    if (!outside.empty()) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%g", Scale);
        return Error("The value " + outside + " scaled by " + scale +
                     " does not fit in 32 bits");
    }
    return values;
}

std::vector<std::uint32_t> ReadFloatValues(std::string_view text, double Scale)
{
    std::vector<std::uint32_t> values;
    forEachNumber(text, true, [&](std::string_view number) {
        if (values.size() < kFileToCMaxValues)
            values.push_back(IeeeToPicFloat(toDouble(number) * Scale));
    });
    return values;
}

Result<std::vector<std::uint32_t>> ReadFileToCValues(std::string_view content,
                                                     FileToCInput Format, FileToCSize Size,
                                                     double Scale)
{
    // Size matters only to the two byte formats and Scale only to the two text formats. The error
    // after the switch is reached only by a value outside the enum.
    switch (Format) {
    case FileToCInput::Binary:
        return ReadBinaryValues(content, Size);
    case FileToCInput::Hex:
        return ReadHexValues(content, Size);
    case FileToCInput::Integers:
        return ReadIntegerValues(content, Scale);
    case FileToCInput::Floats:
        return ReadFloatValues(content, Scale);
    }
    return Error("unknown input format");
}

std::string FileToCText(std::span<const std::uint32_t> Values, FileToCOutput Format,
                        FileToCSize Size)
{
    std::string text = headerLine(Values.size(), Format, Size) + "\n" + kIndent;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        text += valueText(Values[i], Format, Size);
        // The comma comes before the line break, so a full line ends in a comma and the last value
        // has none.
        if (i + 1 < Values.size())
            text += ',';
        if ((i + 1) % kValuesPerLine == 0)
            text += std::string("\n") + kIndent;
    }
    return text + "\n};\n";
}

} // namespace qvx
