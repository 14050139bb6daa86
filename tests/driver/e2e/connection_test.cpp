// Connecting to the simulated unit through qvxicdv.dll loaded by path: identification, target
// detection, the option rows, the link check's recovery and the command frame around them.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/driver/support/endtoend.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using test::DriverLibrary;

// The refusal ends with the name of the export that holds the driver, not of the one refused, so
// the tests append names such as DBG_GET_TARGET_NAME to this prefix.
constexpr std::string_view kBusyPrefix =
    "Cannot perform command, the ICD is still executing the last command: ";
constexpr std::string_view kNoCommunication = "No communication has been established";
// An option row is a line of fields split by semicolons: name, type, a field left empty in these
// rows, value, description. The tests compare whole rows, so a change to any field shows.
constexpr std::string_view kFirstRow =
    "ICD F/W;SR;;QVX 1.05;The version of the firmware in the ICD unit";

// What the host's pump does once, the first time it runs while an export waits.
struct PumpProbe {
    const DriverLibrary *driver = nullptr;
    sim::Ftd2xxSim *sim = nullptr;
    int unit = 0;
    // Arms the probe for one pass. A test sets it just before the export it wants to interrupt;
    // until then the pump only counts its calls.
    bool armed = false;
    std::string settingsFile; // non-empty: also try to connect with it
    // What the nested calls gave.
    DriverLibrary::SupportedTargets targets{};
    DriverLibrary::Options options{};
    DriverLibrary::Answer connect{};
    bool lockInside = false;
    // Bytes the unit had received before and after the nested calls. Equal sizes prove that a
    // refused call put nothing on the link.
    std::size_t sentBefore = 0;
    std::size_t sentAfter = 0;
    int calls = 0;
};
// The pump is a plain function without a context argument, so what it needs and what it finds
// travel through this global. The fixture's constructor resets it for each test.
PumpProbe g_probe;

void probingPump()
{
    ++g_probe.calls;
    if (!g_probe.armed)
        return;
    // Cleared before the nested calls: if one of them pumps in turn, the inner pass returns at the
    // check above instead of nesting again.
    g_probe.armed = false;
    g_probe.sentBefore = g_probe.sim->unitReceived(g_probe.unit).size();
    g_probe.targets = g_probe.driver->supportedTargets();
    // The count starts at -1 so that the test can tell a refused call, which leaves it alone, from
    // one that stored a number of rows.
    g_probe.options = g_probe.driver->options(-1);
    // Asked from inside the outer export, so it shows the flag while that export still holds it.
    g_probe.lockInside = g_probe.driver->lock();
    if (!g_probe.settingsFile.empty())
        g_probe.connect = g_probe.driver->establishCommunication1(g_probe.settingsFile);
    g_probe.sentAfter = g_probe.sim->unitReceived(g_probe.unit).size();
}

std::vector<std::string> g_warnings;

std::int32_t recordingWarning(const std::uint8_t *text, const std::uint8_t * /*caption*/)
{
    g_warnings.push_back(test::fromShortString(text));
    return 1; // a cancel: ignored for a lost connection
}

// The fixture resets this count but not the code, so the code says something about the current
// test only once the count has risen.
int g_targetErrors = 0;
std::uint8_t g_targetErrorCode = 0;

void recordingTargetError(std::uint8_t code)
{
    ++g_targetErrors;
    g_targetErrorCode = code;
}

class Connection : public test::DriverEndToEnd {
protected:
    Connection()
    {
        // Starts from a fresh probe before the pointers are set, so no armed flag, settings file
        // or nested answer from the previous test remains.
        g_probe = PumpProbe{};
        g_probe.driver = &driver;
        g_probe.sim = &sim;
        g_warnings.clear();
        g_targetErrors = 0;
    }
};

TEST_F(Connection, ConnectsIdentifiesDetectsAndKeepsNestedCallsOffTheLink)
{
    useScenario("debugger 1.05 with PIC16F877A");
    // The units exist only after useScenario has loaded them, so the probe's unit can't be set any
    // earlier.
    g_probe.unit = units[0];
    driver.setMessagePump(probingPump);
    // A log left by an earlier run could otherwise satisfy the substring checks at the end of this
    // test.
    std::remove(logFilePath().c_str());
    EXPECT_TRUE(driver.setDirectory("ignored"));
    ASSERT_TRUE(driver.startLog().result);

    const auto connected = driver.establishCommunication1(settingsFile("QVX ICD-V40", "250000"));
    EXPECT_TRUE(connected.result);
    // The marker is what the error buffer holds before the call, so finding it again means that
    // success wrote no text at all.
    EXPECT_EQ(connected.error, DriverLibrary::kUntouched);
    // The unit and the host's port keep their rates separately. Both are checked, since a link
    // with only one side switched could not carry the next command.
    EXPECT_EQ(sim.unitBaud(units[0]), 250000u);
    EXPECT_EQ(sim.hostBaud(units[0]), 250000u);

    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    ASSERT_EQ(options.count, 6);
    EXPECT_EQ(options.rows[0], kFirstRow);
    // The value field is empty because this connection was made without detection; the unit does
    // have a target.
    EXPECT_EQ(options.rows[1], "Processor;SR;;;The target microcontroller part number");
    EXPECT_EQ(options.rows[2],
              "Port;SR;;QVX ICD-V40;PC USB communications device to be used for the ICD");
    EXPECT_EQ(options.rows[3],
              "Baud Rate;I;;250000;Speed for the serial communications from the PC to the ICD");

    // Armed only now, although the pump has been installed since before the connection. Armed
    // earlier, the probe would be spent on the connection's own waiting and never see the
    // detection.
    g_probe.armed = true;
    const auto name = driver.targetName();
    EXPECT_TRUE(name.result) << name.error;
    EXPECT_EQ(name.name, "PIC16F877A");
    EXPECT_EQ(name.error, DriverLibrary::kUntouched);

    // If the probe never fired, its fields would still hold their defaults and the checks below
    // would judge nothing.
    ASSERT_FALSE(g_probe.armed) << "the detection waited without pumping";
    EXPECT_FALSE(g_probe.targets.result);
    EXPECT_EQ(g_probe.targets.error, std::string(kBusyPrefix) + "DBG_GET_TARGET_NAME");
    EXPECT_EQ(g_probe.targets.targets, 0xEE) << "nothing returned";
    EXPECT_FALSE(g_probe.options.result);
    EXPECT_EQ(g_probe.options.count, -1);
    EXPECT_TRUE(g_probe.lockInside);
    EXPECT_EQ(g_probe.sentAfter, g_probe.sentBefore) << "a nested call reached the unit";
    // With lockInside true and this false, the flag is shown to be held for the length of the
    // export and given back at its end.
    EXPECT_FALSE(driver.lock());

    ASSERT_TRUE(driver.finishLog().result);
    const std::string log = test::readFile(logFilePath());
    EXPECT_THAT(log, HasSubstr("Report ICD firmware version"));
    EXPECT_THAT(log, HasSubstr("Baud rate: 250000"));
    EXPECT_THAT(log, HasSubstr("Read from the target ROM"));
}

TEST_F(Connection, ARefusedConnectionLeavesTheHoldersSettingsAlone)
{
    useScenario("debugger 1.05 with PIC16F877A");
    g_probe.unit = units[0];
    ASSERT_TRUE(connect().result);
    driver.setMessagePump(probingPump);
    // The nested call names another file with another rate. Had the refused connection taken that
    // file over, the baud rate row at the end would show 4800 instead of 250000.
    g_probe.settingsFile = settingsFile("QVX ICD-V40", "4800", "other.ini");
    g_probe.armed = true;
    EXPECT_TRUE(driver.targetName().result);

    EXPECT_FALSE(g_probe.connect.result);
    EXPECT_EQ(g_probe.connect.error, std::string(kBusyPrefix) + "DBG_GET_TARGET_NAME");
    // The option rows read the settings file of the last connection that ran.
    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    EXPECT_THAT(options.rows[3], StartsWith("Baud Rate;I;;250000;"));
}

TEST_F(Connection, WithDetectionTheTargetNameIsTheProcessorRow)
{
    useScenario("debugger 1.05 with PIC18F4520");
    const auto connected = connect(true);
    EXPECT_TRUE(connected.result);
    EXPECT_EQ(connected.error, DriverLibrary::kUntouched);
    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    // The part name is here without any call to targetName: the detection done while connecting
    // fills this row.
    EXPECT_EQ(options.rows[1],
              "Processor;SR;;PIC18F4520;The target microcontroller part number");
}

TEST_F(Connection, EachFamilysTargetIsFoundByItsOwnIdRead)
{
    for (const char *part : {"PIC16F877A", "PIC18F4520", "PIC24FJ128GA010"}) {
        SCOPED_TRACE(part);
        // Each pass loads a new scenario and connects again with the same driver, so a part name
        // kept from the pass before would show as a wrong name.
        useScenario(std::string("debugger 1.05 with ") + part);
        ASSERT_TRUE(connect().result);
        const auto name = driver.targetName();
        EXPECT_TRUE(name.result) << name.error;
        EXPECT_EQ(name.name, part);
    }
}

// Bytes at 0x2006 that form the PIC16F877A's id (20 0E), behind a target whose PIC18 id is the
// PIC18F4520's: on the simulated PIC18 the PIC12/16 read answers as the chip does; on a flat
// memory that answers every read with its bytes, the PIC18's own read must still win.
TEST_F(Connection, APic12Or16IdCountsOnlyWhenThePic18ReadDoesNotNameAPic18)
{
    const struct {
        const char *name;
        const char *scenario;
    } rows[] = {
        {"simulated PIC18", "debugger 1.05 with PIC18F4520"},
        {"flat memory", "debugger 1.05 without target"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        useScenario(row.scenario);
        // Ids are stored low byte first: 20 0E is the word 0x0E20, and 80 10 on the next line is
        // 0x1080. With both in place, either read could name a chip, and the test shows which one
        // wins.
        sim.setMemory(units[0], sim::Memory::Program, 0x2006, std::string("\x20\x0E", 2));
        sim.setMemory(units[0], sim::Memory::Program, 0x3FFFFE, std::string("\x80\x10", 2));
        ASSERT_TRUE(connect().result);
        const auto name = driver.targetName();
        EXPECT_TRUE(name.result) << name.error;
        EXPECT_EQ(name.name, "PIC18F4520");
    }
    // A unit whose family answer rules the PIC18 out takes the PIC12/16 id.
    useScenario("debugger 1.05 family mask 5");
    // Mask 5 is binary 101. The clear middle bit rules the PIC18 out, where the mask 7 of a unit
    // that knows all three families would not.
    ASSERT_TRUE(connect().result);
    EXPECT_EQ(driver.targetName().name, "PIC16F877A");
}

TEST_F(Connection, WithoutATargetTheConnectionHoldsAndTellsWhatToCheck)
{
    useScenario("debugger 1.05 without target");
    const auto connected = connect(true);
    // A failed detection doesn't fail the connection. The result is true and the error buffer
    // still carries a text, so a caller has to look at both.
    EXPECT_TRUE(connected.result);
    EXPECT_THAT(connected.error, StartsWith("Could not detect target chip"));
    EXPECT_THAT(connected.error, EndsWith("\r\nMake sure you select the correct target "
                                          "type(Normal or Jseries)\n\r"));
    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    EXPECT_EQ(options.rows[1], "Processor;SR;;;The target microcontroller part number");

    const auto name = driver.targetName();
    EXPECT_FALSE(name.result);
    // Asked for directly, the detection fails with the short text alone; the advice on what to
    // check belongs to the connection.
    EXPECT_EQ(name.error, "Could not detect target chip");
    EXPECT_EQ(name.name, "");

    // With the host's target-error callback the short text and code 255 go to the host.
    ASSERT_TRUE(driver.setTargetErrorCallback(recordingTargetError).result);
    EXPECT_TRUE(connect(true).result);
    EXPECT_EQ(g_targetErrors, 1);
    EXPECT_EQ(g_targetErrorCode, 255);
}

TEST_F(Connection, AnUnknownIdOnOlderFirmwareFillsTheTextUpToItsCut)
{
    sim::Scenario older{"older firmware, unknown part", {sim::UnitPreset{}}};
    older.units[0].familyMask = 0x03;
    units = sim::loadScenario(sim, older);
    // 0x1240 is the id the target answers with. It belongs to no known part, and the expected text
    // must quote it as it was read.
    sim.setWordTarget(units[0], sim::WordTarget{14, 8192, 0x2007, 0x1240, 0x2000});
    const auto connected = connect(true);
    EXPECT_TRUE(connected.result);
    EXPECT_THAT(connected.error,
                StartsWith("Could not detect target chip,Unknown PIC12/16 device, ID: 1240 if "
                           "this is a valid id, then make sure the algorithm inside mobel is set "
                           "correctly.\r\nMake sure you select the correct target type"));
    // The firmware line is cut where the whole text reaches 255 characters.
    EXPECT_EQ(connected.error.size(), 255u);
    EXPECT_THAT(connected.error, HasSubstr("\n\r\r\nMake sure you update the ICD"));
    // The last words of the firmware advice must be missing, which proves that the text was cut
    // and did not merely happen to be 255 characters long.
    EXPECT_THAT(connected.error, Not(HasSubstr("chip's device family.")));
}

TEST_F(Connection, AProductionProgrammerIdentifiesWithoutDetection)
{
    sim::Scenario programmer{"programmer", {sim::UnitPreset{}}};
    programmer.units[0].device = sim::tavro();
    programmer.units[0].mode = sim::UnitMode::Programmer;
    // The unit is given a part that detection would find. The empty processor row at the end
    // therefore shows that detection was not run, although connect(true) asked for it.
    programmer.units[0].targetPart = "PIC16F877A";
    units = sim::loadScenario(sim, programmer);
    const auto connected = connect(true);
    EXPECT_TRUE(connected.result) << connected.error;
    EXPECT_EQ(connected.error, DriverLibrary::kUntouched);
    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    EXPECT_EQ(options.rows[0],
              "ICD F/W;SR;;QVX TAVRO 1.05;The version of the firmware in the ICD unit");
    EXPECT_EQ(options.rows[1], "Processor;SR;;;The target microcontroller part number");
}

TEST_F(Connection, AUnitInItsBootloaderConnectsWithTheReloadNotice)
{
    useScenario("bootloader only");
    const auto connected = connect();
    // Success with a text again: the unit counts as connected, and the notice tells the user what
    // to do next.
    EXPECT_TRUE(connected.result);
    EXPECT_EQ(connected.error,
              "The QVX firmware needs to be reloaded. Use the update F/W button the utility to "
              "update to the lateste firmware");
    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    EXPECT_EQ(options.rows[0],
              "ICD F/W;SR;;Unknownnew;The version of the firmware in the ICD unit");
}

TEST_F(Connection, ASilentUnitFailsButKeepsTheTransport)
{
    useScenario("silent unit");
    const auto connected = connect();
    EXPECT_FALSE(connected.result);
    EXPECT_EQ(connected.error,
              "No response from unit. Try reseting the ICD by a power recycle and retry the "
              "operation. If the operation fails after several attempts, the bootloader might be "
              "damaged. Contact QVX for reprogramming the unit");
    EXPECT_TRUE(driver.icdReset().result) << "the transport stays for the MC paths";
    // Taken after the reset, so that whatever the reset sent is not counted against the target
    // name call.
    const std::size_t sent = sim.unitReceived(units[0]).size();
    const auto name = driver.targetName();
    EXPECT_TRUE(name.result);
    // An empty name with a true result: without an identified unit the export has nothing to ask
    // and doesn't treat that as a failure.
    EXPECT_EQ(name.name, "");
    EXPECT_EQ(sim.unitReceived(units[0]).size(), sent) << "no answer, so no unit to ask";
    const auto forced = driver.forceChip("PIC16F877A");
    EXPECT_FALSE(forced.result);
    EXPECT_EQ(forced.error, "Current ICD type does not support this operation");
    EXPECT_FALSE(driver.lock());
}

TEST_F(Connection, AnInvalidBaudRateFreesTheTransport)
{
    useScenario("debugger 1.05 with PIC16F877A");
    driver.setDirectory("");
    const auto connected = driver.establishCommunication1(settingsFile("QVX ICD-V40", "4800"));
    EXPECT_FALSE(connected.result);
    EXPECT_EQ(connected.error, "Invalid baud rate 4800");
    // Unlike the silent unit, whose transport stays open after the failure, a refused rate leaves
    // nothing behind, and the reset finds no communication.
    const auto reset = driver.icdReset();
    EXPECT_FALSE(reset.result);
    EXPECT_EQ(reset.error, kNoCommunication);
}

TEST_F(Connection, SettingsChooseTheDeviceAndTheRate)
{
    // Each row leaves the unit it reaches at another rate than the row before, so the rate
    // shows which unit the connection reached.
    const struct {
        // The digits after the V40 prefix choose the device: V401 is the second one, and V402
        // finds none among two. An empty, missing or unmatched name such as V4A takes the first.
        std::optional<std::string> port;
        // A missing or non-numeric rate becomes 250000. A number the driver doesn't offer, such as
        // 4800, is not replaced but fails the connection, as the test above shows.
        std::optional<std::string> baud;
        bool noFile;
        int unit; // the unit connected to; -1: none opens
        std::uint32_t rate;
    } rows[] = {
        {"", "115200", false, 0, 115200},
        {"QVX ICD-V401", "abc", false, 1, 250000},
        {"QVX ICD-V4A", std::nullopt, false, 0, 250000},
        {"QVX ICD-V40", "115200", false, 0, 115200},
        {std::nullopt, std::nullopt, false, 0, 250000},
        {"QVX ICD-V40", "115200", false, 0, 115200},
        {std::nullopt, std::nullopt, true, 0, 250000},
        {"QVX ICD-V402", "250000", false, -1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.port.value_or("(no PORT)") + " / " + row.baud.value_or("(no BAUD)") +
                     (row.noFile ? " (no file)" : ""));
        useScenario("two debuggers");
        const std::string file =
            row.noFile ? (work / "missing.ini").string() : settingsFile(row.port, row.baud);
        const auto connected = driver.establishCommunication1(file);
        if (row.unit < 0) {
            EXPECT_FALSE(connected.result);
            EXPECT_THAT(connected.error, StartsWith("Could not open the USB port. "));
            // No connection was made, so there is neither a unit rate nor an option row to
            // compare.
            continue;
        }
        EXPECT_TRUE(connected.result) << connected.error;
        EXPECT_EQ(sim.unitBaud(units[row.unit]), row.rate);
        const auto options = driver.options();
        ASSERT_TRUE(options.result);
        // The row gives the rate in use and not the file's text: for "abc" it reads 250000.
        EXPECT_THAT(options.rows[3], StartsWith("Baud Rate;I;;" + std::to_string(row.rate) + ";"));
    }
}

TEST_F(Connection, TheSecondDevicesPortRowCarriesItsIndex)
{
    useScenario("two debuggers");
    ASSERT_TRUE(driver.establishCommunication1(settingsFile("QVX ICD-V401", "250000")).result);
    const auto options = driver.options();
    ASSERT_TRUE(options.result);
    // The row is built from the device that was opened and doesn't echo the setting: V401 goes in
    // and V40-1 comes out.
    EXPECT_EQ(options.rows[2],
              "Port;SR;;QVX ICD-V40-1;PC USB communications device to be used for the ICD");
}

TEST_F(Connection, APowerCycledUnitIsRecoveredByTheLinkCheck)
{
    useScenario("debugger 1.05 family mask 5");
    ASSERT_TRUE(connect().result);
    // Read before the power cycle, so the later check sees each boot since then.
    const int boots = sim.unitBoots(units[0]);
    sim::powerCycle(sim, units[0]);

    const auto supported = driver.supportedTargets();
    EXPECT_TRUE(supported.result) << supported.error;
    EXPECT_EQ(supported.targets, 0x12);
    EXPECT_EQ(supported.families, 0x05);
    EXPECT_GT(sim.unitBoots(units[0]), boots);
    EXPECT_EQ(sim.unitBaud(units[0]), 250000u);
    // The power cycle and the recovery must leave both ends back at the working rate, or the
    // answer above could not be followed by another command.
    EXPECT_EQ(sim.hostBaud(units[0]), 250000u);
}

TEST_F(Connection, AForcedChipTheDatabaseLacksKeepsTheEarlierName)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    // The forced chip differs from the one attached, so each name read below tells whether it was
    // forced or detected.
    EXPECT_TRUE(driver.forceChip("PIC18F4520").result);
    const auto unknown = driver.forceChip("PIC99X000");
    EXPECT_FALSE(unknown.result);
    EXPECT_EQ(unknown.error,
              "The currently selected chip does not support ICD programming/debugging. Contact "
              "QVX to add this support.");
    EXPECT_EQ(driver.targetName().name, "PIC18F4520");
    // An empty name returns to detection.
    EXPECT_TRUE(driver.forceChip("").result);
    EXPECT_EQ(driver.targetName().name, "PIC16F877A");
}

TEST_F(Connection, AUnitUnpluggedForGoodFailsTheNextExportAndWarnsTheHost)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    ASSERT_TRUE(driver.setWarningCallback(recordingWarning).result);
    sim.unplug(units[0]);
    const auto supported = driver.supportedTargets();
    EXPECT_FALSE(supported.result);
    // The test asks only that some text was written; its wording is left open.
    EXPECT_NE(supported.error, DriverLibrary::kUntouched);
    EXPECT_EQ(g_warnings, std::vector<std::string>{"Connection Lost"});
    EXPECT_FALSE(driver.lock());
}

TEST_F(Connection, BeforeAConnectionTheFrameRefusesWithItsTexts)
{
    useScenario("debugger 1.05 with PIC16F877A");
    // The casts cut the richer results down to their common Answer part, as the list needs a
    // single element type. All four exports have run before the first check.
    for (const auto &answer : {driver.icdReset(), static_cast<DriverLibrary::Answer>(
                                                      driver.supportedTargets()),
                               static_cast<DriverLibrary::Answer>(driver.targetName()),
                               driver.forceChip("PIC16F877A")}) {
        EXPECT_FALSE(answer.result);
        EXPECT_EQ(answer.error, kNoCommunication);
    }
    const auto options = driver.options(42);
    EXPECT_FALSE(options.result);
    EXPECT_EQ(options.count, 42);
    EXPECT_FALSE(driver.lock());
    // Refusing means more than the right text: the loaded unit must not have received a single
    // byte.
    EXPECT_TRUE(sim.unitReceived(units[0]).empty());
}

TEST_F(Connection, ErrorBuffersAndResultPointersMayBeNilOrShort)
{
    useScenario("debugger 1.05 with PIC16F877A");
    // The raw exports are bound here because this test chooses the pointers itself, which the
    // driver's wrapper methods don't allow.
    const auto supported = driver.bind<decltype(&DBG_GET_SUPPORTED_TARGETS)>(
        "DBG_GET_SUPPORTED_TARGETS");
    const auto options = driver.bind<decltype(&DBG_GET_OPTIONS)>("DBG_GET_OPTIONS");
    const auto targetName = driver.bind<decltype(&DBG_GET_TARGET_NAME)>("DBG_GET_TARGET_NAME");
    const auto reset = driver.bind<decltype(&DBG_ICD_RESET)>("DBG_ICD_RESET");

    EXPECT_EQ(supported(nullptr, nullptr, nullptr, 255), 0);
    // The copy takes ErrLen's low byte and touches nothing past ErrBuf[ErrLen].
    std::vector<std::uint8_t> error(16, 0xAA);
    // Ten characters and the length byte fill error[0] to error[10], so error[11] must keep its
    // 0xAA.
    EXPECT_EQ(reset(error.data(), 10), 0);
    EXPECT_EQ(test::fromShortString(error.data()), "No communi");
    EXPECT_EQ(test::fromShortString(error.data()).size(), 10u);
    EXPECT_EQ(error[11], 0xAA);
    // The low byte of 256 is 0, so no character fits and only the length byte is written, as 0.
    EXPECT_EQ(reset(error.data(), 256), 0);
    EXPECT_EQ(error[0], 0);

    ASSERT_TRUE(connect().result);
    std::uint8_t families = 0;
    EXPECT_EQ(supported(nullptr, &families, nullptr, 255), 1);
    EXPECT_EQ(families, 0x07);
    std::vector<std::uint8_t> rows(6 * 256);
    // Both pointers are needed: without a place for the count the call fails, and without one for
    // the rows it fails and leaves the count at 7.
    EXPECT_EQ(options(rows.data(), nullptr), 0);
    std::int32_t count = 7;
    EXPECT_EQ(options(nullptr, &count), 0);
    EXPECT_EQ(count, 7);
    auto text = test::shortString("");
    EXPECT_EQ(targetName(nullptr, 255, 0, text.data(), 255), 0);
    EXPECT_EQ(test::fromShortString(text), "Could not detect target chip");
    EXPECT_EQ(targetName(nullptr, 0, 0, nullptr, 0), 1) << "no room asked, no name returned";
}

TEST(ConnectionWithoutD2xx, TheMissingLibraryIsTheConnectionsFailure)
{
    const test::ScopedEnv library("QVX_FTD2XX", "/nonexistent/libftd2xx.so");
    // The clock still comes from the simulator although the D2XX library is missing. Both
    // variables are set before the driver is loaded and, being destroyed in reverse order, outlive
    // it.
    const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
    const DriverLibrary driver(QVX_USB_DRIVER);
    const auto connected = driver.establishCommunication1("");
    EXPECT_FALSE(connected.result);
    EXPECT_EQ(connected.error, "Unable to load FT2dxx Drivers");
    EXPECT_FALSE(driver.lock());
}

} // namespace
} // namespace qvx
