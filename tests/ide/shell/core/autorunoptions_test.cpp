/*
 * Checks how the update schedule is read from the settings file and when an update counts as due.
 * Each case writes a real settings file into a scratch folder, reads it back through
 * ReadAutoRunOptions, then compares the fields or hands them to IsUpdateDue. Three results are
 * kept apart: no section gives a weekly schedule that has never run, an unusable value gives a
 * mode that is not due, and a complete record is taken byte for byte. The tables build their
 * values with autoRunValue, while one record is spelled out by hand and so checks the layout
 * independently of that builder.
 */
#include "ide/shell/core/autorunoptions.h"

#include <bit>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

// The settings file's binary form of a record with this mode and last run, after a header.
std::string autoRunValue(int mode, double lastRun)
{
    // Bytes not set below stay zero, so the second byte, the option bytes and the value of such a
    // record all read as 0.
    std::string bytes(kAutoRunHeaderBytes + kAutoRunRecordBytes, '\0');
    bytes[kAutoRunHeaderBytes] = static_cast<char>(mode);
    const auto bits = std::bit_cast<std::uint64_t>(lastRun);
    // The double starts 32 bytes into the record: mode 1, second byte 1, options 24, value 2 and
    // alignment 4 come before it. Shifting writes the lowest byte first whatever the byte order of
    // the machine running the test.
    for (int i = 0; i < 8; ++i)
        bytes[kAutoRunHeaderBytes + 32 + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    std::string hex;
    for (const char byte : bytes) {
        char pair[3];
        // Where char is signed, a byte such as 0xE5 would widen to a negative int without the cast
        // and print as FFFFFFE5, which the three-character buffer would cut to FF.
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(byte));
        hex += pair;
    }
    return hex;
}

class AutoRunOptions : public test::ScratchTest {
protected:
    TautoRunOpts read(const std::string &settings)
    {
        test::writeFile(scratch / "zdw.ini", settings);
        return ReadAutoRunOptions(IniFile(scratch.dir() + "zdw.ini"), "/opt/qvx/");
    }
    TautoRunOpts readValue(const std::string &value)
    {
        // The value is the section's only key, so the other settings come from the defaults that
        // apply when the section exists.
        return read("[QVX-DOWNLOAD-OPTIONS]\nAUTO-RUN-SETTINGS=" + value + "\n");
    }
};

// The parts add up to 8 + 1 + 1 + 24 + 2 + 4 + 8 = 48 bytes. 43831.5 is 40E566F000000000 as a
// double, written here lowest byte first; 3412 is 0x1234 in the same order.
TEST_F(AutoRunOptions, RecordLaidOutByHandFromAKnownDate)
{
    // Header 01..08, mode 0, second byte 5, option bytes AA, value 0x1234, 4 alignment bytes,
    // then 1 January 2020 12:00 as a day number (43831.5).
    const std::string value = "0102030405060708" "00" "05" + std::string(48, 'A') +
                              "3412" "00000000" "00000000F066E540";
    const TautoRunOpts options = readValue(value);
    EXPECT_EQ(options.Mode, 0);
    EXPECT_EQ(options.Second, 5);
    EXPECT_EQ(options.Options[0], 0xAA);
    EXPECT_EQ(options.Options[23], 0xAA);
    EXPECT_EQ(options.Value, 0x1234);
    EXPECT_EQ(options.LastRun, 43831.5);
    EXPECT_EQ(DayNumber({2020, 1, 1, 12, 0, 0, 0}), 43831.5);
    // Day 0 is midnight on 30 December 1899, and the fraction is the part of the day gone by, so
    // noon adds 0.5.
    EXPECT_EQ(DayNumber({1899, 12, 30, 0, 0, 0, 0}), 0.0);
    EXPECT_EQ(options.ArchiveDir, "/opt/qvx/temp/output") << "the section's default";
}

// A missing section is not treated like a damaged value: mode 1 with last run 0 is due at once, as
// the WeeklyNever row below shows. The archive folder also differs from the default used when the
// section is there.
TEST_F(AutoRunOptions, WithoutTheSectionWeeklyAndNeverRun)
{
    const TautoRunOpts options = read("[zdwform]\nsize=2\n");
    EXPECT_EQ(options.Mode, 1);
    EXPECT_EQ(options.Second, 1);
    EXPECT_EQ(options.LastRun, 0.0);
    EXPECT_EQ(options.ArchiveDir, "/opt/qvx/Archive");
}

struct DamagedValue {
    const char *name;
    std::string value;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is shown by its name and
// not by a dump of its bytes.
void PrintTo(const DamagedValue &row, std::ostream *out)
{
    *out << row.name;
}

// A whole value has 96 digits. Cutting to 94 loses the last byte of the double, and a 97th digit
// spoils the value even though the first 96 are complete. The last two rows have a sound layout
// but a last run that is not a finite number.
const DamagedValue kDamaged[] = {
    {"Empty", ""},
    {"OneByteShort", autoRunValue(0, 1).substr(0, 94)},
    {"NotHex", "ZZ" + autoRunValue(0, 1).substr(2)},
    {"OddDigitCount", autoRunValue(0, 1) + "0"},
    {"InfiniteLastRun", autoRunValue(0, std::numeric_limits<double>::infinity())},
    {"NotANumber", autoRunValue(0, std::numeric_limits<double>::quiet_NaN())},
};

class AutoRunDamaged : public AutoRunOptions,
                       public ::testing::WithParamInterface<DamagedValue> {};

// One set of values, mode 3 and second byte 8, stands for every kind of damage. Last run is 0
// here, which would be due in modes 0 to 2, so it is the mode that keeps IsUpdateDue false on day
// 50000.
TEST_P(AutoRunDamaged, CountsAsUnreadableNeverAsAPartialRecord)
{
    const TautoRunOpts options = readValue(GetParam().value);
    EXPECT_EQ(options.Mode, 3);
    EXPECT_EQ(options.Second, 8);
    EXPECT_EQ(options.LastRun, 0.0);
    EXPECT_FALSE(IsUpdateDue(options, 50000));
}

INSTANTIATE_TEST_SUITE_P(Rows, AutoRunDamaged, ::testing::ValuesIn(kDamaged),
                         [](const auto &row) { return std::string(row.param.name); });

// 100 digits make 50 bytes; the two extra bytes are ignored, unlike the single extra digit above.
TEST_F(AutoRunOptions, LongerValueUsesItsFirst48Bytes)
{
    EXPECT_EQ(readValue(autoRunValue(2, 7) + "FFFF").Mode, 2);
}

struct Schedule {
    const char *name;
    int mode;
    double daysAgo; // < 0: never run (last run 0)
    bool due;
};

void PrintTo(const Schedule &row, std::ostream *out)
{
    *out << row.name;
}

constexpr double kHour = 1.0 / 24;
// The rows close in on each limit from both sides: 23 and 25 hours for mode 0, 6.9 and 7.1 days
// for mode 1, 29 and 31 days for mode 2. Mode 4 is due even at 0 days, and modes 3, 5 and 200 are
// not due even with last run 0.
const Schedule kSchedules[] = {
    {"Daily23h", 0, 23 * kHour, false},   {"Daily25h", 0, 25 * kHour, true},
    {"Daily6_9d", 0, 6.9, true},          {"DailyNever", 0, -1, true},
    {"Weekly25h", 1, 25 * kHour, false},  {"Weekly6_9d", 1, 6.9, false},
    {"Weekly7_1d", 1, 7.1, true},         {"WeeklyNever", 1, -1, true},
    {"Monthly7_1d", 2, 7.1, false},       {"Monthly29d", 2, 29, false},
    {"Monthly31d", 2, 31, true},          {"MonthlyNever", 2, -1, true},
    {"Never31d", 3, 31, false},           {"NeverNever", 3, -1, false},
    {"Always23h", 4, 23 * kHour, true},   {"Always0", 4, 0, true},
    {"OtherMode31d", 5, 31, false},       {"OtherModeNever", 200, -1, false},
};

class UpdateSchedule : public AutoRunOptions, public ::testing::WithParamInterface<Schedule> {};

// Times on the injectable clock, read back through the settings file as the IDE reads them.
TEST_P(UpdateSchedule, DueByMode)
{
    const ManualClock clock(WallTime(std::chrono::seconds(1579000000))); // mid-January 2020
    const double now = DayNumberNow(clock);
    // A last run of 0 lies more than 43,000 days before this clock's time, which is past every
    // interval, so never having run needs no case of its own for modes 0 to 2.
    const double lastRun = GetParam().daysAgo < 0 ? 0 : now - GetParam().daysAgo;
    const TautoRunOpts options = readValue(autoRunValue(GetParam().mode, lastRun));
    EXPECT_EQ(IsUpdateDue(options, now), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(Rows, UpdateSchedule, ::testing::ValuesIn(kSchedules),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
