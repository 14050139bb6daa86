// The exports that work on the unit itself, through qvxicdv.dll loaded by path over the
// simulated unit: firmware updates through the debugger's bootloader and over MC, the revision
// byte, disconnecting and the production programmer's button.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/qvxdbg.h"
#include "driver/firmware/unitoperations.h"
#include "testing/ftd2xx/control/mcsim.h"
#include "tests/driver/unitops/unitcall.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using sim::Memory;
using test::DriverLibrary;
using test::fromShortString;
using test::shortString;

// Intel HEX end-of-file record: no data, address 0, type 01, and checksum FF, which brings the
// record's bytes to a sum of 0 modulo 256.
constexpr char kEndRecord[] = ":00000001FF\n";

// Consecutive values, so a shifted or swapped write shows up in a comparison: bytesFrom(0x20, 64)
// runs from 0x20 to 0x5F. Values past 0xFF wrap to 0.
std::string bytesFrom(std::uint8_t first, std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(first + i);
    return bytes;
}

// The folder of the running test program, taken from Linux's /proc. The driver looks for
// booload.hex here, so the tests place and remove that file in this folder instead of in their
// scratch folder.
std::filesystem::path hostFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The lines of the unit's trace that hold text, in order.
std::vector<std::string> traceLines(sim::Ftd2xxSim &sim, std::string_view text)
{
    std::vector<std::string> lines;
    std::istringstream trace(sim.trace());
    for (std::string line; std::getline(trace, line);)
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// Fixture for exports called on a connected unit. The helpers wrap one export each and return the
// result, the error text and any output byte together, so a test can check all of them after a
// single call.
class UnitExports : public test::DriverEndToEnd {
protected:
    UnitExports()
    {
        // The recorder's state is static and outlives a test. Without this reset, sawProgress
        // could find an earlier test's events, or an update could be cancelled by a leftover
        // answer of 0.
        test::progressEvents().clear();
        test::progressAnswer() = 1;
    }
    // booload.hex lies outside the scratch folder and would otherwise reach later tests. Removing
    // a file that does not exist is not an error, so tests that never wrote it need no special
    // case.
    ~UnitExports() override { std::filesystem::remove(hostFolder() / "booload.hex"); }

    DriverLibrary::Answer update(const std::string &file)
    {
        // The temporary short string lives until the whole return expression ends, so its pointer
        // stays valid while the export runs.
        return test::callExport<decltype(&DBG_UPDATE_FIRMWARE)>(
            driver, "DBG_UPDATE_FIRMWARE", shortString(file).data(), test::recordingProgress);
    }

    struct Revision : DriverLibrary::Answer {
        std::uint8_t value;
    };
    // The output byte starts at a value the tests do not expect back, so an export that returned
    // success without storing anything would be noticed.
    Revision readRevision(std::uint8_t before = 0x11)
    {
        Revision answer{};
        answer.value = before;
        // Only the base part is assigned here. The export has already stored its byte in
        // answer.value by then, and the assignment leaves that byte alone.
        static_cast<DriverLibrary::Answer &>(answer) =
            test::callExport<decltype(&DBG_READ_REVISION)>(driver, "DBG_READ_REVISION",
                                                          &answer.value);
        return answer;
    }

    // Compares the whole text of an event, so "Update Firmware" does not match a longer message
    // that merely contains it.
    bool sawProgress(std::string_view text) const
    {
        const auto &events = test::progressEvents();
        return std::any_of(events.begin(), events.end(),
                           [&](const test::ProgressEvent &e) { return e.text == text; });
    }

    // The firmware version the options report, the text after the firmware row's head.
    std::string reportedFirmware()
    {
        // A failed options call or an empty list gives an empty string, which makes the caller's
        // substring check fail instead of reading a row that is not there.
        const auto options = driver.options();
        return options.result && options.count > 0 ? options.rows[0] : std::string();
    }
};

// Follows a complete update: connect to the bootloader, write and verify a PIC18 file, start the
// new firmware, then connect again to see its version.
TEST_F(UnitExports, ABootloaderUnitTakesPic18FirmwareAndStartsIt)
{
    useScenario("bootloader only");
    const int unit = units[0];
    sim.setStrictFlash(unit, false);
    // Places the firmware version at flash address 0x40, the same address at which the file below
    // has its version bytes.
    sim.setFlashVersion(unit, 0x40);
    const auto connected = connect();
    ASSERT_TRUE(connected.result) << connected.error;
    // A successful call can still put a notice in the error buffer, so the text alone does not
    // tell success from failure.
    EXPECT_THAT(connected.error, HasSubstr("reloaded"));

    // Emptied after connecting, so the check below sees only what reading the revision sends,
    // which must be nothing.
    sim.clearUnitReceived(unit);
    const auto revision = readRevision();
    EXPECT_TRUE(revision.result);
    EXPECT_EQ(revision.value, 0x60) << "the bootloader's revision";
    EXPECT_EQ(sim.unitReceived(unit), "") << "known from the connection";

    const std::string image = bytesFrom(0x20, 64);
    // The bytes 1 and 9 are what the second connection reports as 1.09.
    const std::string version{'\x01', '\x09'};
    // The records at 0x300000 and 0xF00000 are there to be left out: only the code and the version
    // may reach the unit's flash. The line after the end record names the device.
    const std::string text = test::hexRecord(0x0000, image) + test::hexRecord(0x0040, version) +
                             test::hexRecord(0x300000, "\x0F\x0E") +
                             test::hexRecord(0xF00000, "\x55\x66") + kEndRecord +
                             ";PIC18F2550\n";
    const std::string file = (work / "fw18.hex").string();
    test::writeFile(file, text);
    // Drops the connection's packets, so the ones found below belong to the update.
    sim.clearTrace();
    const auto updated = update(file);
    ASSERT_TRUE(updated.result) << updated.error;

    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0, 64), image);
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x40, 2), version);
    // FF at both addresses shows that the file's 0F 0E and 55 66 were not written.
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x300000, 2), "\xFF\xFF");
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0xF00000, 2), "\xFF\xFF");
    EXPECT_FALSE(traceLines(sim, "unit>host packet E4").empty()) << "reset into the bootloader";
    EXPECT_GT(sim.executed(unit, 0x3A), 0) << "erases";
    const std::string widths = sim.history(unit, sim::History::FlashAddressWidths);
    // Each passes on an empty list, so the history must hold something before the check that all
    // its addresses were three bytes wide means anything.
    ASSERT_FALSE(widths.empty());
    EXPECT_THAT(std::vector<char>(widths.begin(), widths.end()), Each('\x03'));
    const auto started = traceLines(sim, "packet B0");
    ASSERT_FALSE(started.empty());
    EXPECT_FALSE(traceLines(sim, "unit>host packet 90").empty()) << "the new firmware answered";
    EXPECT_TRUE(sawProgress("Update Firmware"));
    // The progress text has the file's name without its folder.
    EXPECT_TRUE(sawProgress("Verify Firmware: fw18.hex"));

    const auto again = connect();
    EXPECT_TRUE(again.result) << again.error;
    EXPECT_THAT(reportedFirmware(), HasSubstr("1.09"));
}

// The file has to be read and parsed before the unit is touched. If the reset came first, a bad
// path would leave the unit in its bootloader with no firmware to write.
TEST_F(UnitExports, AFirmwareFileThatDoesNotLoadLeavesTheUnitRunning)
{
    useScenario("debugger 1.05 with PIC16F877A");
    const int unit = units[0];
    ASSERT_TRUE(connect().result);
    const std::string missing = (work / "missing.hex").string();
    const std::string malformed = (work / "bad.hex").string();
    // The record announces 16 data bytes, but what follows is ZZ, which are not hex digits.
    test::writeFile(malformed, ":10000000ZZ\n");
    struct Case {
        std::string file;
        std::string error;
    };
    for (const Case &each : {Case{missing, "Could not open file: " + missing},
                             Case{malformed, "Bad file format"}}) {
        const int boots = sim.unitBoots(unit);
        sim.clearTrace();
        const auto updated = update(each.file);
        EXPECT_FALSE(updated.result) << each.file;
        EXPECT_THAT(updated.error, StartsWith(each.error)) << each.file;
        EXPECT_EQ(sim.unitBoots(unit), boots) << "no reset into the bootloader";
        EXPECT_EQ(sim.executed(unit, 0x31), 0) << "no reload started";
    }
    EXPECT_TRUE(driver.targetName().result) << "the firmware still runs";
}

// Fixture for a unit that can be programmed only over MC. It replaces the base fixture's units
// with one whose connection fails, and prepares a PIC16 firmware file that ends in a device
// comment.
class McUpdate : public UnitExports {
protected:
    McUpdate() : mc(sim)
    {
        sim.reset();
        sim::UnitPreset preset;
        units = {sim::attachUnit(sim, preset)};
        unit = units[0];
        sim.setGreeting(unit, sim::GreetingKind::IcdBootloader);
        sim.setBootloader(unit, preset.revision, false);
        sim.setStrictFlash(unit, true);
        sim.setFlashVersion(unit, 0);
        mc.setMc(unit, true);
        // After a write over MC the unit boots into what was written, which the driver's
        // reconnection depends on.
        mc.setBootloaderAfterFlash(unit, true);
        // The failed connection is part of the setup, since the updates below start from this
        // state. EXPECT is used because gtest's ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_FALSE(connect().result) << "an MC unit answers no reset";
        // Holds the file's text, not the raw bytes. The data is 02 07 followed by 0x30 to 0x4D, 32
        // bytes in all.
        image = test::hexRecord(0x0000, std::string("\x02\x07", 2) + bytesFrom(0x30, 30)) +
                kEndRecord + ";PIC16F876A\n";
        file = (work / "fw16.hex").string();
        test::writeFile(file, image);
    }

    // Works on the simulator of the base class, which is ready before this member is constructed.
    sim::McSim mc;
    int unit = 0;
    std::string image;
    std::string file;
};

// Two stages in one call: booload.hex goes in over MC, the driver reconnects to the bootloader
// that now runs, and the requested file is then written through it.
TEST_F(McUpdate, PutsTheBootloaderInOverMcThenTheFirmwareThroughIt)
{
    // Flash words are stored low byte first, so 01 28 is read back as 0x2801. The second record's
    // byte address 0x20 is word 0x10, the address that SWITCH_CODE_START gives and that is read
    // below.
    test::writeFile(hostFolder() / "booload.hex",
                    "; SWITCH_CODE_START = 0x0010\n; SWITCH_CODE_LENGTH = 0x0004\n" +
                        test::hexRecord(0x0000, std::string("\x01\x28\x02\x28", 4)) +
                        test::hexRecord(0x0020, std::string("\x03\x30\x04\x30", 4)) +
                        kEndRecord);
    const auto updated = update(file);
    ASSERT_TRUE(updated.result) << updated.error;

    using Words = std::vector<std::optional<std::uint16_t>>;
    EXPECT_EQ(mc.read(unit, sim::McMemoryKind::Flash, 0, 2), (Words{0x2801, 0x2802}))
        << "the bootloader went in over MC";
    EXPECT_EQ(mc.read(unit, sim::McMemoryKind::Flash, 0x10, 2), (Words{0x3003, 0x3004}));
    EXPECT_FALSE(traceLines(sim, "boots the bootloader written over MC").empty());
    EXPECT_FALSE(traceLines(sim, "unit>host packet E4").empty()) << "the reconnection found it";
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0, 32),
              std::string("\x02\x07", 2) + bytesFrom(0x30, 30))
        << "the PIC16 layout through the bootloader";
    EXPECT_FALSE(traceLines(sim, "unit>host packet 90").empty()) << "the new firmware started";
}

// The device comment decides the route. Without it the file itself is written over MC in a single
// stage, so no booload.hex is needed and this test supplies none.
TEST_F(McUpdate, AFileWithoutATrailingCommentGoesStraightOverMc)
{
    const std::string plain = (work / "plain.hex").string();
    test::writeFile(plain, test::hexRecord(0x0000, std::string("\x05\x28\x06\x28", 4)) +
                               kEndRecord);
    const auto updated = update(plain);
    ASSERT_TRUE(updated.result) << updated.error;
    using Words = std::vector<std::optional<std::uint16_t>>;
    EXPECT_EQ(mc.read(unit, sim::McMemoryKind::Flash, 0, 2), (Words{0x2805, 0x2806}));
    EXPECT_TRUE(traceLines(sim, "unit>host packet E4").empty()) << "no reconnection";
}

// Both files have the same contents and take the same direct route, so the name alone makes the
// difference. It is matched without regard to case and outside the host folder too.
TEST_F(McUpdate, OnlyTheBootloaderFileCannotBeCancelled)
{
    const std::string records = test::hexRecord(0x0000, std::string("\x05\x28\x06\x28", 4)) +
                                kEndRecord;
    const std::string other = (work / "other.hex").string();
    const std::string bootloader = (work / "BooLoad.hex").string();
    test::writeFile(other, records);
    test::writeFile(bootloader, records);
    // Stays 0 for both updates: the callback asks to stop each time, and only the first update
    // obeys.
    test::progressAnswer() = 0;
    const auto cancelled = update(other);
    EXPECT_FALSE(cancelled.result);
    EXPECT_EQ(cancelled.error, "Canceled by the user");
    const auto written = update(bootloader);
    EXPECT_TRUE(written.result) << written.error;
}

// The file ends in a device comment and therefore needs the bootloader first. The error names the
// path in the host folder, not the file that was passed in.
TEST_F(McUpdate, WithoutTheBootloaderFileFailsBeforeReconnecting)
{
    // A copy left there by an interrupted run would make the update succeed.
    std::filesystem::remove(hostFolder() / "booload.hex");
    const int boots = sim.unitBoots(unit);
    const auto updated = update(file);
    EXPECT_FALSE(updated.result);
    EXPECT_EQ(updated.error, "Could not open file: " + (hostFolder() / "booload.hex").string());
    EXPECT_EQ(sim.unitBoots(unit), boots) << "no reconnection";
}

// The unit connects in its bootloader, but its later resets start the firmware instead. The driver
// must try exactly twice and give up before it writes.
TEST_F(UnitExports, AUnitThatDoesNotReenterItsBootloaderFailsAfterTwoResets)
{
    sim.reset();
    units = {sim::attachUnit(sim, sim::UnitPreset{})};
    const int unit = units[0];
    sim.setGreeting(unit, sim::GreetingKind::IcdBootloader);
    sim.setBootloader(unit, 0x60, true);
    ASSERT_TRUE(connect().result);
    sim.setGreeting(unit, sim::GreetingKind::Packet); // its reset now starts the firmware
    const std::string file = (work / "fw.hex").string();
    test::writeFile(file, test::hexRecord(0, "\x01\x02") + kEndRecord);
    // Connecting may have booted the unit already, so the two resets are counted from here.
    const int boots = sim.unitBoots(unit);
    const auto updated = update(file);
    EXPECT_FALSE(updated.result);
    EXPECT_EQ(updated.error, "Cannot reset ICD.");
    EXPECT_EQ(sim.unitBoots(unit), boots + 2);
    EXPECT_EQ(sim.executed(unit, 0x32), 0) << "nothing written";
}

// The same driver is used with two kinds of unit. The second half shows that the permission
// follows the current connection and is not kept from the earlier one.
TEST_F(UnitExports, TheReloadStartsOnADebuggerOnly)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    const auto started =
        test::callExport<decltype(&DBG_START_BOOTLOADER)>(driver, "DBG_START_BOOTLOADER");
    EXPECT_TRUE(started.result) << started.error;
    EXPECT_EQ(sim.executed(units[0], 0x31), 1);

    useScenario("bootloader only");
    ASSERT_TRUE(connect().result);
    const auto refused =
        test::callExport<decltype(&DBG_START_BOOTLOADER)>(driver, "DBG_START_BOOTLOADER");
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.error, "Current ICD type does not support this operation");
}

// Each value read differs from the helper's starting 0x11, so 0x60, 0x42 and 255 were all stored
// by the export.
TEST_F(UnitExports, TheRevisionIsReadFromTheUnitAndWrittenBack)
{
    useScenario("debugger 1.05 with PIC16F877A");
    const int unit = units[0];
    ASSERT_TRUE(connect().result);
    EXPECT_EQ(readRevision().value, 0x60);

    const auto written = test::callExport<decltype(&DBG_WRITE_REVISION)>(
        driver, "DBG_WRITE_REVISION", std::uint8_t(0x42));
    EXPECT_TRUE(written.result) << written.error;
    // The revision is kept in byte 0 of the unit's EEPROM.
    EXPECT_EQ(sim.memory(unit, Memory::UnitEeprom, 0, 1), "\x42");
    EXPECT_EQ(readRevision().value, 0x42);

    // An answer cut short is not reported as a failure. The call succeeds and gives 255, although
    // the unit still holds 0x42, so callers cannot rely on the result alone.
    sim.injectCommandFault(unit, sim::CommandFault::MissingByte, 10, 0x18);
    const auto unread = readRevision();
    EXPECT_TRUE(unread.result) << unread.error;
    EXPECT_EQ(unread.value, 255) << "nothing read";
}

// Unlike an incomplete answer, a lost link makes both calls fail. Only the start of each text is
// compared, as the reason follows it.
TEST_F(UnitExports, ARevisionThatTheUnitCannotBeReachedForFailsWithItsText)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    sim.setLink(units[0], false);
    const auto read = readRevision();
    EXPECT_FALSE(read.result);
    EXPECT_THAT(read.error, StartsWith("Could not read the revision number: "));
    const auto written = test::callExport<decltype(&DBG_WRITE_REVISION)>(
        driver, "DBG_WRITE_REVISION", std::uint8_t(1));
    EXPECT_FALSE(written.result);
    EXPECT_THAT(written.error, StartsWith("Could not write the revision number: "));
}

// The bootloader's 0x5A and the EEPROM's 0x60 differ on purpose, so the value read shows its
// source. A write reports success here but changes neither of them.
TEST_F(UnitExports, AfterABootloaderConnectionTheRevisionIsKnownAndNotWritten)
{
    sim.reset();
    units = {sim::attachUnit(sim, sim::UnitPreset{})};
    sim.setGreeting(units[0], sim::GreetingKind::IcdBootloader);
    sim.setBootloader(units[0], 0x5A, true);
    ASSERT_TRUE(connect().result);
    sim.clearUnitReceived(units[0]);
    const auto written = test::callExport<decltype(&DBG_WRITE_REVISION)>(
        driver, "DBG_WRITE_REVISION", std::uint8_t(1));
    EXPECT_TRUE(written.result) << written.error;
    EXPECT_EQ(readRevision().value, 0x5A) << "the bootloader's";
    EXPECT_EQ(sim.unitReceived(units[0]), "") << "neither touched the unit";
    EXPECT_EQ(sim.memory(units[0], Memory::UnitEeprom, 0, 1), "\x60");
}

// The second round finds no transport and must still succeed with the error buffer untouched, so a
// caller may disconnect without knowing whether it is connected.
TEST_F(UnitExports, DisconnectDropsTheTransportOnceAndThenHasNothingToDo)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    for (int round = 0; round < 2; ++round) {
        const auto dropped =
            test::callExport<decltype(&DBG_DISCONNECT)>(driver, "DBG_DISCONNECT");
        EXPECT_TRUE(dropped.result) << dropped.error;
        EXPECT_EQ(dropped.error, DriverLibrary::kUntouched);
    }
    EXPECT_FALSE(sim.unitDtr(units[0])) << "DTR cleared";
    const auto name = driver.targetName();
    EXPECT_FALSE(name.result);
    EXPECT_EQ(name.error, "No communication has been established");
}

// Fixture for the production programmer: a scenario with a single unit in programmer mode that
// carries the simulated tavro device, already connected when a test starts.
class Programmer : public UnitExports {
protected:
    Programmer()
    {
        sim::Scenario programmer{"programmer", {sim::UnitPreset{}}};
        programmer.units[0].mode = sim::UnitMode::Programmer;
        programmer.units[0].device = sim::tavro();
        units = sim::loadScenario(sim, programmer);
        EXPECT_TRUE(connect().result);
    }

    struct Pressed : DriverLibrary::Answer {
        std::uint8_t value;
    };
    Pressed buttonPressed()
    {
        Pressed answer{};
        // Neither 0 nor 1, so a byte the export did not set cannot pass for an answer.
        answer.value = 0x77;
        static_cast<DriverLibrary::Answer &>(answer) =
            test::callExport<decltype(&DBG_TAVRO_BUTTON_PRESSED)>(
                driver, "DBG_TAVRO_BUTTON_PRESSED", &answer.value);
        return answer;
    }
};

// The report's byte is inverted: payload 0 gives pressed 1, payload 1 gives 0, and a report
// without data also gives 0.
TEST_F(Programmer, TheButtonReportGivesPressedAndOneWithoutDataDoesNot)
{
    struct Case {
        std::string payload;
        std::uint8_t pressed;
    };
    // The zero byte needs the count constructor, because a "\0" literal would give an empty string
    // and repeat the third case.
    for (const Case &each : {Case{std::string(1, '\0'), 1}, Case{"\x01", 0}, Case{"", 0}}) {
        sim.sendPacket(units[0], 0xA0, each.payload);
        const auto answer = buttonPressed();
        EXPECT_TRUE(answer.result) << answer.error;
        EXPECT_EQ(answer.value, each.pressed) << each.payload.size();
    }
    // The loop's calls used up the reports they were sent. With none waiting the export still
    // succeeds and gives 0, the same as for a button that is not pressed.
    const auto nothing = buttonPressed();
    EXPECT_TRUE(nothing.result);
    EXPECT_EQ(nothing.value, 0) << "no report came";
}

// The letter 'c' stands for Vpp 3 and index 2. Packet 22 carries the 3; packet 20 carries the
// index and then 500, which is 0x01F4, low byte first as F4 01.
TEST_F(Programmer, TheSocketKindSelectsVppAndIndex)
{
    sim.clearTrace();
    const auto set = test::callExport<decltype(&DBG_TAVRO_SET_TARGET)>(
        driver, "DBG_TAVRO_SET_TARGET", std::uint8_t('c'), std::uint16_t(500));
    ASSERT_TRUE(set.result) << set.error;
    EXPECT_THAT(traceLines(sim, "host>unit packet 22"), Contains(HasSubstr("packet 22 : 03")));
    EXPECT_THAT(traceLines(sim, "host>unit packet 20"),
                Contains(HasSubstr("packet 20 : 02 F4 01")));
}

// The exports take different arguments, so each case wraps its call in a function that takes none.
// Production must send two packets, but their order is not checked.
TEST_F(Programmer, EachOperationSendsItsCommand)
{
    using Deactivate = decltype(&DBG_TAVRO_DEACTIVATE);
    using SetStatus = decltype(&DBG_TAVRO_SET_STATUS);
    using ButtonControl = decltype(&DBG_TAVRO_BUTTON_CONTROL);
    using Production = decltype(&DBG_TAVRO_PRODUCTION);
    struct Case {
        std::function<DriverLibrary::Answer()> call;
        std::vector<std::string> packets;
    };
    const std::vector<Case> cases = {
        {[&] { return test::callExport<Deactivate>(driver, "DBG_TAVRO_DEACTIVATE", 2); },
         {"packet 21 : 02"}},
        {[&] { return test::callExport<SetStatus>(driver, "DBG_TAVRO_SET_STATUS", 5); },
         {"packet 23 : 05"}},
        {[&] { return test::callExport<ButtonControl>(driver, "DBG_TAVRO_BUTTON_CONTROL", 1); },
         {"packet 25 : 01"}},
        {[&] { return test::callExport<Production>(driver, "DBG_TAVRO_PRODUCTION"); },
         {"packet 41", "packet 1C"}},
    };
    for (const Case &each : cases) {
        // Cleared for each case, so a packet sent by an earlier operation cannot satisfy this one.
        sim.clearTrace();
        const auto answer = each.call();
        EXPECT_TRUE(answer.result) << answer.error;
        for (const std::string &packet : each.packets)
            EXPECT_FALSE(traceLines(sim, "host>unit " + packet).empty()) << packet;
    }

    // The export that just worked on the programmer must be refused once a debugger is connected.
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    const auto refused = test::callExport<SetStatus>(driver, "DBG_TAVRO_SET_STATUS", 1);
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.error, "Current ICD type does not support this operation");
}

// Capitals give Vpp 4 and lower case gives Vpp 3, with the index counted from the first letter:
// 'I' is 8 and 'c' is 2. A byte that is no letter gets Vpp 4 and its own value as index, so '5'
// gives 53.
TEST(TavroSocket, TheKindLetterNamesVppAndIndex)
{
    struct Case {
        std::uint8_t kind;
        TavroSocket socket;
    };
    for (const Case &each : {Case{'A', {4, 0}}, Case{'I', {4, 8}}, Case{'Z', {4, 25}},
                             Case{'a', {3, 0}}, Case{'c', {3, 2}}, Case{'z', {3, 25}},
                             Case{'5', {4, '5'}}, Case{0, {4, 0}}})
        EXPECT_EQ(TavroSocketFor(each.kind), each.socket) << each.kind;
}

} // namespace
} // namespace qvx
