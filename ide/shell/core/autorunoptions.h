// The update manager's schedule as the IDE reads it from the settings file: section
// [QVX-DOWNLOAD-OPTIONS], value "AUTO-RUN-SETTINGS" in the settings file's binary form (two
// hexadecimal digits per byte): an 8-byte header the IDE ignores, then the first 40 bytes of
// the record:
//
//     offset  size  field
//     0       1     mode: 0 daily, 1 weekly, 2 monthly, 3 never, 4 always
//     1       1     a second option byte
//     2       24    option bytes
//     26      2     an option value, little-endian
//     28      4     (alignment)
//     32      8     last run: days since 30 December 1899, local time, little-endian IEEE double
//
// The IDE uses only the mode and the last run; the rest belongs to the update manager.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qvx {

class IniFile;

inline constexpr std::size_t kAutoRunHeaderBytes = 8;
inline constexpr std::size_t kAutoRunRecordBytes = 40;

struct TautoRunOpts {
    std::uint8_t Mode = 1;
    std::uint8_t Second = 1;
    std::array<std::uint8_t, 24> Options{};
    std::uint16_t Value = 0;
    double LastRun = 0;
    std::string ArchiveDir;
    std::string RefNum;
    std::string CustNum;
};

// Without the section: weekly, last run 0. A value shorter than 48 bytes, with a pair that is
// not hexadecimal, or with a last run that is no finite number counts as unreadable: mode 3
// (never) and second byte 8. programFolder ends in '/'.
TautoRunOpts ReadAutoRunOptions(const IniFile &settings, const std::string &programFolder);

// Whether the update manager is due at now (a day number).
bool IsUpdateDue(const TautoRunOpts &options, double now);

// The day number of a local date and time: days since 30 December 1899, the fraction the time.
double DayNumber(const DateTime &local);
// The day number of the clock's present moment, in local time.
double DayNumberNow(const Clock &clock);

} // namespace qvx
