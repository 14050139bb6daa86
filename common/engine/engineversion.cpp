/*
 * Turns the text an engine leaves in its version buffer into a version string and a date. The
 * buffer is first copied with a length limit, then split at the first semicolon, and the part
 * behind it is parsed as month/day/year. When that date is absent or invalid, the library file's
 * modification time, in local time, takes its place.
 */
#include "common/engine/engineversion.h"

#include <cstring>

#include "common/engine/engine_abi.h"
#include "platform/textkit.h"

namespace qvx {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads 1..maxDigits digits at text[pos]; none when there are none or too many.
std::optional<int> readNumber(std::string_view text, std::size_t &pos, std::size_t maxDigits)
{
    const std::size_t start = pos;
    int value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // Leading zeros count as digits. The position has moved past the digits even when the result
    // is none.
    const std::size_t digits = pos - start;
    if (digits == 0 || digits > maxDigits)
        return std::nullopt;
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since it indexes the array.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime fileDate(const std::string &path)
{
    const auto stamp = modificationTime(path);
    // An unreadable file time yields a default DateTime.
    return stamp ? localDateOf(*stamp) : DateTime{};
}

} // namespace

std::string readVersionBuffer(const char *buffer)
{
    // The limit makes an unterminated buffer acceptable: at most 100 characters are read.
    return std::string(buffer, ::strnlen(buffer, ENGINE_VERSION_TEXT_MAX));
}

std::optional<DateTime> parseEngineDate(std::string_view text)
{
    text = trimSpaces(text);
    std::size_t pos = 0;
    const auto month = readNumber(text, pos, 2);
    // The length test comes before the character is read, and the increment steps over the slash.
    if (!month || pos >= text.size() || text[pos++] != '/')
        return std::nullopt;
    const auto day = readNumber(text, pos, 2);
    if (!day || pos >= text.size() || text[pos++] != '/')
        return std::nullopt;
    const std::size_t yearStart = pos;
    auto year = readNumber(text, pos, 4);
    if (!year || pos != text.size())
        return std::nullopt;
    const std::size_t yearDigits = pos - yearStart;
    // The digit count decides, not the value: "49" becomes 2049, "50" becomes 1950, and "0050"
    // stays year 50. One or three digits are rejected.
    if (yearDigits == 2)
        *year += *year < 50 ? 2000 : 1900;
    else if (yearDigits != 4)
        return std::nullopt;
    // The month range is tested before daysInMonth is called, which keeps its array index valid.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    DateTime date;
    date.year = *year;
    date.month = *month;
    date.day = *day;
    return date;
}

DateTime localDateOf(const FileTime &stamp)
{
    return localDateTime(WallTime(std::chrono::duration_cast<WallTime::duration>(
        std::chrono::seconds(stamp.seconds) + std::chrono::nanoseconds(stamp.nanoseconds))));
}

EngineVersion splitVersionText(std::string_view text, const std::string &libraryFile)
{
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos)
        return {std::string(text), fileDate(libraryFile)};
    EngineVersion result;
    result.version = std::string(text.substr(0, semicolon));
    // Looks at no more than 12 characters after the semicolon. "5.1;03/15/99" gives version "5.1"
    // and 15 March 1999; with nothing after the semicolon the file date is used.
    const auto date = parseEngineDate(text.substr(semicolon + 1, 12));
    result.date = date ? *date : fileDate(libraryFile);
    return result;
}

} // namespace qvx
