/*
 * Turns the stored schedule into a TautoRunOpts and decides from it whether an update run is due.
 * ReadAutoRunOptions has readRecord take the binary value apart and falls back to set values where
 * the section or the record is unusable. DayNumber puts a date on the same scale as the record's
 * last run, so IsUpdateDue only has to subtract the two. Nothing is written back to the settings.
 */
#include "ide/shell/core/autorunoptions.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/textkit.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

constexpr std::string_view kSection = "QVX-DOWNLOAD-OPTIONS";

// Goes from the last byte to the first, so the first ends up lowest: the bytes 34 12 give 0x1234.
std::uint64_t littleEndian(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The record from the value's bytes (header included); none when it is damaged.
std::optional<TautoRunOpts> readRecord(std::string_view value)
{
    const auto bytes = bytesOfHex(value);
    if (!bytes || bytes->size() < kAutoRunHeaderBytes + kAutoRunRecordBytes)
        return std::nullopt;
    const std::string_view record = std::string_view(*bytes).substr(kAutoRunHeaderBytes);
    TautoRunOpts options;
    options.Mode = static_cast<std::uint8_t>(record[0]);
    options.Second = static_cast<std::uint8_t>(record[1]);
    std::memcpy(options.Options.data(), record.data() + 2, options.Options.size());
    options.Value = static_cast<std::uint16_t>(littleEndian(record.substr(26, 2)));
    options.LastRun = std::bit_cast<double>(littleEndian(record.substr(32, 8)));
    // A NaN would make every day comparison in IsUpdateDue false, and an infinity would make it
    // true.
    if (!std::isfinite(options.LastRun))
        return std::nullopt;
    return options;
}

// 1970-01-01 is day 25569.
constexpr double kUnixEpochDay = 25569;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long daysFromCivil(long year, unsigned month, unsigned day)
{
    // Years start in March here, which puts a leap day at the end of its year: 1970-01-01 becomes
    // day 306 of year 1969, and the result is 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

} // namespace

TautoRunOpts ReadAutoRunOptions(const IniFile &settings, const std::string &programFolder)
{
    TautoRunOpts options;
    options.ArchiveDir = programFolder + "Archive";
    if (!settings.SectionExists(kSection))
        return options;
    if (auto record = readRecord(settings.ReadString(kSection, "AUTO-RUN-SETTINGS", ""))) {
        // This replaces the whole struct, the archive folder set above included, so the three
        // texts must be read after it.
        options = std::move(*record);
    } else {
        options.Mode = 3;
        options.Second = 8;
    }
    options.ArchiveDir = settings.ReadString(kSection, "ARCHIVE-DIR", programFolder + "temp/output");
    options.RefNum = settings.ReadString(kSection, "REF-NUM", "");
    options.CustNum = settings.ReadString(kSection, "CUST-NUM", "");
    if (options.ArchiveDir.empty())
        options.ArchiveDir = programFolder + "temp/output";
    return options;
}

bool IsUpdateDue(const TautoRunOpts &options, double now)
{
    // The absolute value lets a last run that lies in the future, say after the clock was set
    // back, fall due too.
    const double days = std::fabs(options.LastRun - now);
    switch (options.Mode) {
    case 0:
        return days >= 1;
    case 1:
        return days >= 7;
    case 2:
        return days >= 30;
    case 4:
        return true;
    default:
        return false;
    }
}

double DayNumber(const DateTime &local)
{
    const long days = daysFromCivil(local.year, static_cast<unsigned>(local.month),
                                    static_cast<unsigned>(local.day));
    const double seconds = local.hour * 3600.0 + local.minute * 60.0 + local.second +
                           local.millisecond / 1000.0;
    // Noon on 1970-01-01 gives 25569.5.
    return kUnixEpochDay + static_cast<double>(days) + seconds / 86400.0;
}

double DayNumberNow(const Clock &clock)
{
    return DayNumber(localDateTime(clock.now()));
}

} // namespace qvx
