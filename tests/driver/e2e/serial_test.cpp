// qvxicd.dll loaded by path over the simulated unit's serial layer: the COM port the settings
// name, the option rows, programming and verifying, the connection texts of its own, the MC
// firmware's units, the communication and production tests on the link's port, disconnecting
// and the low-level commands.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "testing/ftd2xx/control/fixturesim.h"
#include "testing/ftd2xx/control/mcsim.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/driver/support/serialendtoend.h"
#include "tests/driver/unitops/unitcall.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using sim::Memory;
using test::callExport;
using test::DriverLibrary;
using test::fromShortString;
using test::shortString;

// The trailing slash lets a fixture's file name be appended directly, as in kFixtures + "t16.hex".
const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";
// Starts with the semicolon that closes the value column, so it can be appended straight after the
// port's name when an expected Port row is built.
constexpr const char *kPortHint = ";PC Serial communications port to be used for the ICD";

// Follows the /proc/self/exe link to the running test program and names a file beside it. This
// needs a Linux /proc, and read_symlink throws if the link can't be read.
std::string hostFile(const char *name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Low byte first, the order in which the program memory is compared below: the blank word 0x3FFF
// becomes the bytes FF 3F.
std::string wordBytes(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Clears the settings files beside the test program before and after each test, so that a file
// left by one test can't change what the driver does in the next, or in another run.
class SerialDriver : public test::SerialDriverEndToEnd {
protected:
    SerialDriver() { removeHostSettings(); }
    ~SerialDriver() override { removeHostSettings(); }

    // Both spellings are removed because file names on Linux are usually case-sensitive. The
    // results of std::remove are ignored: finding no file is the normal case.
    static void removeHostSettings()
    {
        std::remove(hostFile("ZDW.INI").c_str());
        std::remove(hostFile("zdw.ini").c_str());
    }

    // DBG_SET_DIRECTORY, then a connection with these settings.
    DriverLibrary::Answer connectWith(std::optional<std::string> port,
                                      std::optional<std::string> baud, bool withDetection = false)
    {
        // The directory goes first, before either form of connection. The two forms are separate
        // exports whose error texts can differ, so withDetection matters to the tests that compare
        // texts.
        driver.setDirectory("");
        const std::string file = settingsFile(std::move(port), std::move(baud));
        return withDetection ? driver.establishCommunication(file)
                             : driver.establishCommunication1(file);
    }

    struct Download {
        bool result;
        std::string error;
    };
    // The error buffer is filled with kUntouched beforehand, which lets a caller tell an export
    // that wrote no text from one that wrote an empty one. The null argument is the progress
    // callback, and the debug mode that comes back is dropped.
    Download download(const std::string &file)
    {
        const auto call = driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET");
        std::uint8_t debugMode = 0;
        auto error = shortString(DriverLibrary::kUntouched);
        const bool result =
            call(shortString(file).data(), &debugMode, nullptr, error.data(), 255) != 0;
        return {result, fromShortString(error)};
    }

    // Asks for the size alone by passing a null buffer of length 0. The starting value of -1 keeps
    // an export that stores nothing from looking like the 0 that means no problems.
    std::int32_t verificationTextSize()
    {
        const auto get =
            driver.bind<decltype(&DBG_GET_VERIFICATION_RESULTS)>("DBG_GET_VERIFICATION_RESULTS");
        std::int32_t needed = -1;
        auto error = shortString("");
        EXPECT_TRUE(get(nullptr, 0, &needed, error.data()));
        return needed;
    }

    // An Answer with the byte added. It stays an aggregate, so {answer, value} fills the base part
    // first and then the field; a constructor added here would change that.
    struct Revision : DriverLibrary::Answer {
        std::uint8_t value;
    };
    Revision readRevision()
    {
        // A marker that differs from the revisions the tests expect (0x5A, 0x60 and 0x61), so a
        // byte the export left unwritten shows up as a mismatch.
        std::uint8_t value = 0xEE;
        const auto answer = callExport<decltype(&DBG_READ_REVISION)>(driver, "DBG_READ_REVISION",
                                                                     &value);
        return {answer, value};
    }

    struct Comm {
        bool result;
        std::string report;
    };
    // Passing -1 tests the port of the current link, while another number names a COM port. The
    // outcome of the single tests is in the report text: result can be true even when the port
    // isn't there.
    Comm testComm(std::int32_t port)
    {
        const auto call = driver.bind<decltype(&DBG_TEST_COMM)>("DBG_TEST_COMM");
        auto report = shortString(DriverLibrary::kUntouched);
        const bool result = call(port, report.data(), 255) != 0;
        return {result, fromShortString(report)};
    }

    DriverLibrary::Answer production(std::uint8_t test, std::uint8_t option = 0)
    {
        // The export needs somewhere to put its three readings and its result text, but they are
        // dropped here. Tests judge a run by the Answer, whose error carries the reason for a
        // failure.
        std::uint8_t current = 0, analog0 = 0, analog1 = 0;
        auto result = shortString("");
        return callExport<decltype(&DBG_TEST_PRODUCTION)>(
            driver, "DBG_TEST_PRODUCTION", test, option, result.data(), std::int32_t(255),
            &current, &analog0, &analog1);
    }

    struct LowLevel : DriverLibrary::Answer {
        std::string reply;
    };
    // As used below, command 2 opens a port from "Port=" and "Baud=" lines separated by CR LF, 0
    // detaches it, 1 attaches it again, 3 closes it and 4 resets the unit. The other commands take
    // no parameters, hence the empty default.
    LowLevel lowLevel(std::uint8_t command, const std::string &params = "")
    {
        auto reply = shortString("");
        const auto answer = callExport<decltype(&DBG_SEND_LL_COMMAND)>(
            driver, "DBG_SEND_LL_COMMAND", command, shortString(params).data(), reply.data(),
            std::int32_t(255));
        return {answer, fromShortString(reply)};
    }

    // The unit's greeting is its bootloader's, which starts the firmware when asked.
    void greetFromTheBootloader(int unit, std::uint8_t revision)
    {
        sim.setGreeting(unit, sim::GreetingKind::IcdBootloader);
        sim.setBootloader(unit, revision, true);
    }
};

// Follows one connection from the settings file to the target's name with the log running, and
// checks the rate at both ends, since a unit and a host that disagree could not talk.
TEST_F(SerialDriver, ConnectsOnTheSettingsPortAtItsRateAndListsTheMappedPorts)
{
    EXPECT_EQ(driver.name(), "ICD-Serial");
    useScenario("debugger 1.05 with PIC16F877A");
    // A log from an earlier run could already hold the lines looked for at the end, so it is
    // deleted before logging starts.
    std::remove(logFilePath().c_str());
    ASSERT_TRUE(driver.startLog().result);

    const auto connected = connectWith("Com3", "57600");
    EXPECT_TRUE(connected.result) << connected.error;
    // A successful connection leaves the caller's error buffer as it was; it doesn't even clear
    // it.
    EXPECT_EQ(connected.error, DriverLibrary::kUntouched);
    EXPECT_EQ(sim.unitBaud(units[0]), 57600u);
    EXPECT_EQ(sim.hostBaud(units[0]), 57600u);

    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    // Asserted rather than expected, because the rows are indexed up to 5 just below and a shorter
    // list would be read past its end.
    ASSERT_EQ(options.count, 6);
    EXPECT_EQ(options.rows[0], "ICD F/W;SR;;QVX 1.05;The version of the firmware in the ICD unit");
    // The processor column is still empty here, as the target's name is not asked for until after
    // the options are read.
    EXPECT_EQ(options.rows[1], "Processor;SR;;;The target microcontroller part number");
    EXPECT_EQ(options.rows[2], std::string("Port;L;Com1,Com3,Com5;Com3") + kPortHint);
    EXPECT_EQ(options.rows[3],
              "Baud Rate;I;;57600;Speed for the serial communications from the PC to the ICD");
    EXPECT_EQ(options.rows[4],
              "CPU Fuse Warning;B;;True;Warns when the CCP2MX is set to Microprocessor mode");
    EXPECT_THAT(options.rows[5], StartsWith("Low Voltage Warning;B;;True;"));

    const auto name = driver.targetName();
    EXPECT_TRUE(name.result) << name.error;
    EXPECT_EQ(name.name, "PIC16F877A");

    // The log is finished before the file is read, so its text is complete when it is searched.
    ASSERT_TRUE(driver.finishLog().result);
    EXPECT_THAT(logFilePath(), EndsWith("/icdjlog.txt"));
    const std::string log = test::readFile(logFilePath());
    EXPECT_THAT(log, HasSubstr("Report ICD firmware version"));
    EXPECT_THAT(log, HasSubstr("Baud rate: 57600"));
}

TEST_F(SerialDriver, OnlyThePortSettingsLastCharacterCounts)
{
    // The last character picks the port, so "anything ending in 5" means COM5, while "Com" ends in
    // a letter and names no port. Without a port setting COM1 is tried, which exists but has a
    // silent unit; without a baud setting the rate is 115200. The rate of a failing row is not
    // looked at.
    const struct {
        std::optional<std::string> port;
        std::optional<std::string> baud;
        int unit; // -1: the spare unit on COM1, which answers nothing
        std::uint32_t rate;
        const char *error; // nullptr: connected
    } rows[] = {
        {"Com3", "115200", 0, 115200, nullptr},
        {"COM5", std::nullopt, 1, 115200, nullptr},
        {"anything ending in 5", "38400", 1, 38400, nullptr},
        {std::nullopt, std::nullopt, -1, 0,
         "No response from icd, check connection and power to icd"},
        {"Com7", "115200", -1, 0, "COMM port does not exist"},
        {"Com", "115200", -1, 0, "COMM port does not exist"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.port.value_or("(no PORT)"));
        // Set up again for each row, so that neither a rate nor an open port carries over from the
        // row before.
        useScenario("two debuggers");
        const auto connected = connectWith(row.port, row.baud);
        // Rows with unit -1 must have an error text: the continue below is what keeps -1 from
        // being used as an index into units.
        if (row.error) {
            EXPECT_FALSE(connected.result);
            EXPECT_EQ(connected.error, row.error);
            continue;
        }
        EXPECT_TRUE(connected.result) << connected.error;
        EXPECT_EQ(sim.unitBaud(units[row.unit]), row.rate);
    }
}

TEST_F(SerialDriver, WithNoPortThatOpensThePortRowListsNothing)
{
    // Another program holds every mapped port with a unit on it.
    useScenario("two debuggers");
    for (const int unit : units)
        sim.setHeldOpen(unit, true);
    // The spare ports have to be held as well, or COM1, the one the settings name, would still
    // open.
    for (const int unit : spares)
        sim.setHeldOpen(unit, true);
    const auto connected = connectWith("Com1", "115200");
    EXPECT_FALSE(connected.result);
    EXPECT_EQ(connected.error, "COMM port does not exist");
    // A failed connection still leaves options to read. The list of choices in the Port row is
    // empty, but its value remains the port that was asked for.
    const auto options = driver.options();
    ASSERT_TRUE(options.result) << "the port object stays, and no unit was identified";
    EXPECT_EQ(options.rows[2], std::string("Port;L;;Com1") + kPortHint);
}

TEST_F(SerialDriver, AHexFileIsProgrammedAndVerifiesClean)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    const auto hex = test::hexBytes(kFixtures + "t16.hex");

    const Download done = download(kFixtures + "t16.hex");
    ASSERT_TRUE(done.result) << done.error;
    // Builds the whole 8192-word image, not just the programmed part, so stray writes are caught
    // too. The hex file counts bytes, so word 5 is looked up at byte 10; a word the file doesn't
    // give must read as the erased value 0x3FFF.
    std::string expected;
    for (std::uint32_t word = 0; word < 8192; ++word)
        expected += hex.count(word * 2) ? test::fileRange(hex, word * 2, 2) : wordBytes(0x3FFF);
    EXPECT_EQ(sim.memory(units[0], Memory::Program, 0, 8192 * 2), expected);
    // The explicit length 4 keeps the zero byte from ending the string. The literal is split
    // because "\x00AB" would be read as one long hex escape; as written the bytes are 12 00 41 42.
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0, 4), std::string("\x12\x00" "AB", 4));

    // The configuration word protects the simulated chip: give it back readable and leave it
    // out of the verify, as the IDE's burn mode does.
    sim.setMemory(units[0], Memory::Program, 0x2007, test::fileRange(hex, 0x400E, 2));
    ASSERT_TRUE((callExport<decltype(&DBG_SET_BURN_MODE)>(driver, "DBG_SET_BURN_MODE",
                                                          std::uint8_t(3))
                     .result));
    const auto verified = callExport<decltype(&DBG_VERIFY_HEX_FILE)>(
        driver, "DBG_VERIFY_HEX_FILE", shortString(kFixtures + "t16.hex").data(),
        TDownloadProgressCallback(nullptr));
    EXPECT_TRUE(verified.result) << verified.error;
    // Checked besides the result, because the list of differences is fetched through a separate
    // export and has to agree that there are none.
    EXPECT_EQ(verificationTextSize(), 0) << "no verification problems";
}

TEST_F(SerialDriver, ABootloaderUnitTakesNewFirmwareThroughTheSerialReset)
{
    useScenario("bootloader only");
    sim.setStrictFlash(units[0], false);
    // The image fills 0x00 to 0x3F, so the version bytes come directly after it at 0x40. The file
    // puts 01 09 there, which the last check reads back as 1.09.
    sim.setFlashVersion(units[0], 0x40); // where the new firmware keeps its version
    const auto connected = connect();
    ASSERT_TRUE(connected.result) << connected.error;
    std::string image;
    for (int i = 0; i < 64; ++i)
        image += static_cast<char>(0x20 + i);
    const std::string file = (work / "fw18.hex").string();
    // Two data records and the end record, followed by a line naming the processor. That line
    // comes after the end record and starts with a semicolon, so it isn't a hex record itself.
    test::writeFile(file, test::hexRecord(0, image) + test::hexRecord(0x40, "\x01\x09") +
                              ":00000001FF\n;PIC18F2550\n");
    // Taken after the first connection, so that boots caused by connecting don't count towards the
    // reset the update has to make.
    const int boots = sim.unitBoots(units[0]);

    const auto updated = callExport<decltype(&DBG_UPDATE_FIRMWARE)>(
        driver, "DBG_UPDATE_FIRMWARE", shortString(file).data(),
        TDownloadProgressCallback(nullptr));
    ASSERT_TRUE(updated.result) << updated.error;
    EXPECT_EQ(sim.memory(units[0], Memory::UnitFlash, 0, 64), image);
    EXPECT_GT(sim.unitBoots(units[0]), boots) << "reset by the port's close and reopen";
    // Connects again before reading the options, so the version shown is that of the firmware just
    // written and not the state from before the update.
    ASSERT_TRUE(connect().result);
    EXPECT_EQ(driver.options().rows[0],
              "ICD F/W;SR;;QVX 1.09;The version of the firmware in the ICD unit");
}

// The two sources hold different values, 0x5A in the bootloader and 0x60 in the unit's EEPROM, so
// the byte returned shows where it came from. A bootloader revision kept from the first connection
// would give 0x5A again and leave the EEPROM unread.
TEST_F(SerialDriver, AConnectionForgetsTheBootloaderOfTheConnectionBefore)
{
    useScenario("debugger 1.05 with PIC16F877A");
    greetFromTheBootloader(units[0], 0x5A);
    ASSERT_TRUE(connect().result);
    EXPECT_EQ(readRevision().value, 0x5A) << "the bootloader's, while it is the unit's boot";

    // The unit now boots straight into its firmware.
    sim.setGreeting(units[0], sim::GreetingKind::Packet);
    ASSERT_TRUE(connect().result);
    const Revision revision = readRevision();
    EXPECT_TRUE(revision.result) << revision.error;
    EXPECT_EQ(revision.value, 0x60) << "the unit's EEPROM byte 0";
    EXPECT_EQ(sim.executed(units[0], 0x18), 1) << "one read of the unit's EEPROM";
}

TEST_F(SerialDriver, TheRevisionWritesRetryAfterAResetAndStayAt19200Baud)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connectWith("Com3", "57600").result);
    // Every try of the first write goes unanswered; the one after the reset gets through.
    sim.injectFault(units[0], sim::LinkFault::DropAnswer, {.times = 3, .command = 0x17});
    const auto written = callExport<decltype(&DBG_WRITE_REVISION)>(
        driver, "DBG_WRITE_REVISION", std::uint8_t(0x61));
    EXPECT_TRUE(written.result) << written.error;
    EXPECT_EQ(sim.memory(units[0], Memory::UnitEeprom, 0, 1), "\x61");
    // The connection was made at 57600, so 19200 at both ends shows the rate was lowered and not
    // put back. The read that follows proves the two ends still agree.
    EXPECT_EQ(sim.unitBaud(units[0]), 19200u);
    EXPECT_EQ(sim.hostBaud(units[0]), 19200u);
    EXPECT_EQ(readRevision().value, 0x61) << "the link works at the rate it was left at";
}

// What the pump does once, while an export of the connected driver waits.
struct NestedConnection {
    const DriverLibrary *driver = nullptr;
    std::string settingsFile;
    bool armed = false;
    DriverLibrary::Answer answer{};
};
// Global because the pump is a plain function without arguments and has no other way to reach the
// test's data.
NestedConnection g_nested;

void connectingPump()
{
    if (!g_nested.armed)
        return;
    // Disarmed before the nested call, not after. If that call pumped messages too, the pump would
    // otherwise enter itself again without end.
    g_nested.armed = false;
    g_nested.answer = g_nested.driver->establishCommunication1(g_nested.settingsFile);
}

TEST_F(SerialDriver, ARefusedConnectionLeavesTheRunningConnectionsStateAlone)
{
    useScenario("debugger 1.05 with PIC16F877A");
    greetFromTheBootloader(units[0], 0x5A);
    ASSERT_TRUE(connect().result);
    // The second settings file gets a name of its own and is written before the pump is installed,
    // so the pump itself has nothing to do but call the driver.
    g_nested = {&driver, settingsFile("Com5", "57600", "other.ini"), true, {}};
    driver.setMessagePump(connectingPump);
    EXPECT_TRUE(driver.targetName().result);
    driver.setMessagePump(nullptr);

    // If the pump had not run, the nested answer would still be its empty default and the checks
    // below would say nothing about a refused connection.
    ASSERT_FALSE(g_nested.armed) << "the export waited without pumping";
    EXPECT_FALSE(g_nested.answer.result);
    EXPECT_EQ(g_nested.answer.error,
              "Cannot perform command, the ICD is still executing the last command: "
              "DBG_GET_TARGET_NAME");
    // Empties the record of bytes sent to the unit. It must still be empty after the revision is
    // read, which shows that 0x5A came from what the driver remembers and not from a new request.
    sim.clearUnitReceived(units[0]);
    EXPECT_EQ(readRevision().value, 0x5A) << "the bootloader seen stays known";
    EXPECT_EQ(sim.unitReceived(units[0]), "");
}

TEST_F(SerialDriver, UnitsThatCannotBeIdentifiedGetTheSerialBuildsTexts)
{
    // The two reload texts differ only in the blank after the comma. They are compared exactly, so
    // their spelling has to stay as it is.
    const std::string reloadNoBlank = "The QVX firmware needs to be reloaded,Use the update F/W "
                                      "button the utility to update to the lateste firmware";
    const std::string reloadBlank = "The QVX firmware needs to be reloaded, Use the update F/W "
                                    "button the utility to update to the lateste firmware";
    const std::string badTail = ". Try reseting the ICD by a power recycle and retry the "
                                "operation. If the operation fails after several attempts the "
                                "bootloader might be damaged. Contact QVX for reprogramming the "
                                "unit ";
    // Detection changes the text in two cases: a unit needing a reload loses the blank after the
    // comma, and garbage is blamed on the "unit" instead of the "icd". The bootloader's text is
    // the same both ways. Reload and bootloader rows connect with result true and still carry a
    // message, so result alone doesn't mean a usable unit.
    const struct {
        const char *name;
        sim::UnitMode mode;
        sim::GreetingKind greeting;
        bool withDetection;
        bool result;
        std::string error;
        const char *firmware; // nullptr: not looked at
    } rows[] = {
        {"reload, with detection", sim::UnitMode::NeedsReloading, sim::GreetingKind::NeedsReloading,
         true, true, reloadNoBlank, "Unknown"},
        {"reload", sim::UnitMode::NeedsReloading, sim::GreetingKind::NeedsReloading, false, true,
         reloadBlank, "Unknown"},
        {"bootloader, with detection", sim::UnitMode::BootloaderOnly,
         sim::GreetingKind::IcdBootloader, true, true, reloadBlank, "Unknownnew"},
        {"bootloader", sim::UnitMode::BootloaderOnly, sim::GreetingKind::IcdBootloader, false,
         true, reloadBlank, "Unknownnew"},
        {"garbage, with detection", sim::UnitMode::Debugger, sim::GreetingKind::Garbage, true,
         false, "Bad response from unit" + badTail, nullptr},
        {"garbage", sim::UnitMode::Debugger, sim::GreetingKind::Garbage, false, false,
         "Bad response from icd" + badTail, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        sim::Scenario scenario{row.name, {sim::UnitPreset{}}};
        scenario.units[0].mode = row.mode;
        useScenario(scenario);
        sim.setGreeting(units[0], row.greeting);
        const auto connected = connect(row.withDetection);
        EXPECT_EQ(connected.result, row.result);
        EXPECT_EQ(connected.error, row.error);
        // Garbage rows end here: their connection fails, so there is no firmware text to compare.
        if (!row.firmware)
            continue;
        const auto options = driver.options();
        ASSERT_TRUE(options.result);
        EXPECT_EQ(options.rows[0], std::string("ICD F/W;SR;;") + row.firmware +
                                       ";The version of the firmware in the ICD unit");
    }
}

TEST_F(SerialDriver, AUnitRunningTheMcFirmwareConnectsAndTakesTheDownload)
{
    sim::McSim mc(sim);
    // The version's hex digits are shown as they stand, so 0x1000 reads 10.00 and not 16.00. The
    // second value shows that the top bit of the low byte is left out: 0xA5 without 0x80 is 0x25,
    // giving 2.25.
    for (const auto &[version, text] : {std::pair<std::uint16_t, const char *>{0x0312, "MC 3.12"},
                                        {0x02A5, "MC 2.25"},
                                        {0x1000, "MC 10.00"}}) {
        SCOPED_TRACE(text);
        useScenario("debugger 1.05 with PIC16F877A");
        sim.setLink(units[0], false);
        mc.setMc(units[0], true, false, version);
        const auto connected = connect(true);
        EXPECT_TRUE(connected.result) << connected.error;
        EXPECT_EQ(connected.error, DriverLibrary::kUntouched);
        const auto options = driver.options();
        ASSERT_TRUE(options.result);
        EXPECT_EQ(options.rows[0], std::string("ICD F/W;SR;;") + text +
                                       ";The version of the firmware in the ICD unit");
        EXPECT_EQ(options.rows[1], "Processor;SR;;;The target microcontroller part number");
    }

    // Uses the connection left by the last round of the loop, so this download goes to the unit
    // reporting version 10.00.
    const Download done = download(kFixtures + "t16.hex");
    ASSERT_TRUE(done.result) << done.error;
    const auto hex = test::hexBytes(kFixtures + "t16.hex");
    const auto words = mc.read(units[0], sim::McMemoryKind::Program, 0, 4);
    for (std::uint32_t word = 0; word < 4; ++word) {
        ASSERT_TRUE(words[word].has_value()) << word;
        // The shift binds tighter than the |, so the high byte is moved up first and then joined
        // with the low one: bytes 34 12 make 0x1234. The assertion above must come first, since an
        // empty optional can't be dereferenced.
        EXPECT_EQ(*words[word], hex.at(word * 2) | hex.at(word * 2 + 1) << 8) << word;
    }
    EXPECT_EQ(mc.protocolErrors(units[0]), "");
}

TEST_F(SerialDriver, TheCommunicationTestRunsOnTheLinksPortAndKeepsItsConnection)
{
    sim::FixtureSim board(sim);
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connectWith("Com3", "57600").result);
    // Makes this one rate fail on the unit. The report still says ok for all rates, which it
    // couldn't do if 250000 were tried.
    board.failBaud(units[0], 250000);

    const Comm comm = testComm(-1);
    EXPECT_TRUE(comm.result);
    EXPECT_EQ(comm.report, "Port result: ok\r\nReset result: ok\r\nPacket result: ok\r\n"
                           "Baud result: ok for all rates\r\n")
        << "250000 is not among the rates";
    EXPECT_TRUE(driver.targetName().result) << "the final port test's port is the link";

    // A port that is not there: each test says so, and the driver's own port comes back.
    ASSERT_TRUE(connectWith("Com3", "57600").result);
    const Comm missing = testComm(7);
    EXPECT_TRUE(missing.result);
    // Just the first two lines are compared; what the later tests report for an absent port is
    // left open here.
    EXPECT_THAT(missing.report, StartsWith("Port result: Port number: 7 is not avalible\r\n"
                                           "Reset result: Invalid com port number: 7\r\n"));
    const auto name = driver.targetName();
    EXPECT_TRUE(name.result) << name.error;
    EXPECT_EQ(name.name, "PIC16F877A");
    // The port was opened at 57600 before the test of port 7, so it has to come back at that rate
    // and not at a default one.
    EXPECT_EQ(sim.hostBaud(units[0]), 57600u);
}

TEST_F(SerialDriver, TheProductionTestsUseTheSerialBuildsFixtureValues)
{
    sim::FixtureSim fixture(sim);
    useScenario("debugger 1.05 with PIC16F877A");
    const std::string fixturePath = comPath(kFixturePort);
    fixture.attach(fixturePath, units[0]);
    fixture.setFixtureWiring(units[0], true);
    ASSERT_TRUE(connect().result);

    // Tests 3 and 4 on the link's own modem lines.
    EXPECT_TRUE(production(3).result);
    EXPECT_TRUE(production(4).result);

    // The fixture answers on COM2 with no "ZDW.INI" at all.
    fixture.scriptPinAnswer(fixturePath, 1, "*UUUP");
    const auto wrong = production(5, 0x61);
    EXPECT_FALSE(wrong.result);
    EXPECT_EQ(wrong.error, "The test fixture provided an incorrect response: *UUUP for test #1 "
                           "the response should have been *ULUL");

    // 243 reads 126 mA: within the USB build's limit, over this one's.
    for (const auto &[answer, passes] : {std::pair<const char *, bool>{"243\r\n", false},
                                         {"250\r\n", true}}) {
        SCOPED_TRACE(answer);
        fixture.setCurrentAnswer(fixturePath, answer);
        const auto current = production(8);
        EXPECT_EQ(current.result, passes) << current.error;
        if (!passes) {
            EXPECT_EQ(current.error, "The current(C=243 126 ma) is not in range");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(hostFile("ZDW.INI"))) << "the port is not remembered";
}

TEST_F(SerialDriver, DisconnectClosesThePortAndThenHasNothingToDo)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    // The second round has no open port left to close and must still report success, so a caller
    // may disconnect twice.
    for (int round = 0; round < 2; ++round) {
        const auto dropped = callExport<decltype(&DBG_DISCONNECT)>(driver, "DBG_DISCONNECT");
        EXPECT_TRUE(dropped.result) << dropped.error;
    }
    EXPECT_EQ(driver.targetName().error, "No communication has been established");
    // The port was let go: it opens again.
    const auto reopened = lowLevel(2, "Port=3\r\nBaud=19200");
    EXPECT_TRUE(reopened.result) << reopened.error;
}

TEST_F(SerialDriver, TheControlProgramRunsWithThePortClosedAndFindsItOpenAfterwards)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connectWith("Com3", "57600").result);
    test::ScratchDir tools;
    // The program is copied under the name zuza.exe into a scratch directory, and that directory
    // is what the export is given to launch from.
    std::filesystem::copy_file(QVX_ZUZA_STANDIN, tools / "zuza.exe");
    // Starts at -1 so that the 1 checked below must have been filled in during the launch. It also
    // differs from COM3, yet the link is expected to stay on the unit's port at its old rate.
    TLaunchSettings settings{-1, -1};
    const auto launched = callExport<decltype(&DBG_LAUNCH_CONFIGURATION)>(
        driver, "DBG_LAUNCH_CONFIGURATION", shortString(tools.dir()).data(), &settings);
    ASSERT_TRUE(launched.result) << launched.error;
    EXPECT_EQ(settings.Port, 1);
    EXPECT_EQ(sim.hostBaud(units[0]), 57600u);
    const auto name = driver.targetName();
    EXPECT_TRUE(name.result) << name.error;
}

TEST_F(SerialDriver, LowLevelCommandsOpenDetachReattachAndCloseThePort)
{
    useScenario("two debuggers");
    // Opened at 57600, while the second open of the same port uses 19200. The rate is what tells
    // the detached connection from the one made meanwhile when the port is attached again.
    const auto opened = lowLevel(2, "Port=5\r\nBaud=57600");
    EXPECT_TRUE(opened.result) << opened.error;
    EXPECT_EQ(sim.hostBaud(units[1]), 57600u);

    EXPECT_TRUE(lowLevel(0).result);
    EXPECT_EQ(driver.icdReset().error, "No communication has been established");
    // The detached port is closed, so a port of the driver's own may open it meanwhile.
    const auto meanwhile = lowLevel(2, "port=5\r\nbaud=19200");
    EXPECT_TRUE(meanwhile.result) << meanwhile.error;
    EXPECT_EQ(sim.hostBaud(units[1]), 19200u);

    // Attaching replaces the port opened meanwhile: the host's rate goes from 19200 back to 57600,
    // so the detached port's settings were kept while it was closed.
    const auto attached = lowLevel(1);
    EXPECT_TRUE(attached.result) << attached.error;
    EXPECT_EQ(sim.hostBaud(units[1]), 57600u) << "the detached port, opened again";
    EXPECT_TRUE(lowLevel(4).result) << "a reset over it";
    EXPECT_TRUE(lowLevel(3).result);
    EXPECT_EQ(driver.icdReset().error, "No communication has been established");

    // Without a "Port=" line the port number is an empty text, which is why the error is about
    // converting '' to an integer and not about an unknown port.
    const auto noPort = lowLevel(2, "Baud=57600");
    EXPECT_FALSE(noPort.result);
    EXPECT_EQ(noPort.error, "'' is not a valid integer value");
    const auto missing = lowLevel(2, "Port=7\r\nBaud=57600");
    EXPECT_FALSE(missing.result);
    EXPECT_EQ(missing.error, "Invalid com port number: 7");
}

using test::SerialDriverOverPty;

// Repeats the basic path of connecting, naming the target and disconnecting in real time, so the
// driver's waits and the unit's boot take as long as they really do.
TEST_F(SerialDriverOverPty, ConnectsFindsTheTargetAndDisconnectsInRealTime)
{
    driver.setDirectory("");
    const auto connected = driver.establishCommunication1(settingsFile(115200));
    ASSERT_TRUE(connected.result) << connected.error;
    // At least one boot is asked for, not an exact number, so extra resets while connecting don't
    // fail the test.
    EXPECT_GE(sim.unitBoots(unit), 1) << "the port's close and reopen reset the unit";
    EXPECT_EQ(sim.unitBaud(unit), 115200u);

    const auto name = driver.targetName();
    EXPECT_TRUE(name.result) << name.error;
    EXPECT_EQ(name.name, "PIC16F877A");

    const auto dropped = callExport<decltype(&DBG_DISCONNECT)>(driver, "DBG_DISCONNECT");
    EXPECT_TRUE(dropped.result) << dropped.error;
    EXPECT_EQ(driver.targetName().error, "No communication has been established");
}

} // namespace
} // namespace qvx
