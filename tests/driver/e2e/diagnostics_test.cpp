// The unit, link and target tests and the production tests through qvxicdv.dll loaded by path,
// against the simulated unit and, on a simulated COM port, the production-test fixture.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "testing/ftd2xx/control/fixturesim.h"
#include "tests/driver/support/endtoend.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using test::DriverLibrary;
using test::ScopedEnv;

// The symlink in SerialWorld and every fixture call use this same path. That shared name is how
// bytes the driver writes to COM1 reach the simulated fixture.
constexpr const char *kFixturePath = "/sim/fixture";

// The serial layer and the port folder are read when the driver starts, so they are set
// before the end-to-end base loads it.
struct SerialWorld {
    // Runs after the members below are built, so the folder exists. The link's target need not
    // exist as a file, because create_symlink does not check it. COM1 is the only port made here.
    SerialWorld() { std::filesystem::create_symlink(kFixturePath, comFolder / "COM1"); }

    // Must stay declared before comDir, whose initialiser reads the folder's path; members are
    // built in declaration order.
    test::ScratchDir comFolder;
    const ScopedEnv serialLibrary{"QVX_SERIAL", QVX_FTD2XX_SIM};
    const ScopedEnv comDir{"QVX_COM_DIR", comFolder.dir().c_str()};
};

// Gives a path beside the running test executable, found through Linux's /proc link. The tests
// exchange ZDW.INI with the driver there, so the file outlives a single test unless it is removed.
std::string hostFile(const char *name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Base order matters: bases are built left to right, so the environment and the COM1 link are in
// place before DriverEndToEnd starts, and they are torn down after it. Swapping the two would let
// the driver start without the simulated serial layer.
class Diagnostics : private SerialWorld, public test::DriverEndToEnd {
protected:
    // Settings are cleared on both sides of a test: before, because an aborted run may have left a
    // port number behind, and after, so that the next test does not inherit one.
    Diagnostics() { removeFixtureSettings(); }
    ~Diagnostics() override { removeFixtureSettings(); }

    // On a case-sensitive file system the two spellings are separate files, so both go. Results
    // are ignored because a file that is absent is the normal case.
    static void removeFixtureSettings()
    {
        std::remove(hostFile("ZDW.INI").c_str());
        std::remove(hostFile("zdw.ini").c_str());
    }

    // The debugger on the fixture's board, connected, with the fixture on COM1.
    void connectOnTheStation(sim::Scenario station = {"station", {sim::UnitPreset{}}})
    {
        station.units[0].targetPart = "PIC16F877A";
        units = sim::loadScenario(sim, station);
        fixture.attach(kFixturePath, units[0]);
        fixture.setFixtureWiring(units[0], true);
        fixture.setAnalog1(units[0], 100);
        const auto connected = connect();
        ASSERT_TRUE(connected.result) << connected.error;
    }

    struct Comm {
        bool result;
        std::string report;
    };
    // The buffer starts with the kUntouched text, so a call that writes no report can be told from
    // one that writes an empty one. 255 is the most a short string can hold, since its length is a
    // single byte.
    Comm testComm(std::int32_t port) const
    {
        const auto call = driver.bind<decltype(&DBG_TEST_COMM)>("DBG_TEST_COMM");
        test::ShortStringBuffer report = test::shortString(DriverLibrary::kUntouched);
        const bool result = call(port, report.data(), 255) != 0;
        return {result, test::fromShortString(report)};
    }

    struct Production : DriverLibrary::Answer {
        std::string text;
        std::uint8_t current;
        std::uint8_t analog0;
        std::uint8_t analog1;
    };
    // The three readings start at 0xEE (238), so an output the driver leaves alone shows up as 238
    // instead of a believable 0. The error text starts as kUntouched for the same reason, while
    // the result text starts empty.
    Production testProduction(std::uint8_t number, std::uint8_t option = 0) const
    {
        const auto call = driver.bind<decltype(&DBG_TEST_PRODUCTION)>("DBG_TEST_PRODUCTION");
        test::ShortStringBuffer result = test::shortString("");
        test::ShortStringBuffer error = test::shortString(DriverLibrary::kUntouched);
        Production answer{};
        answer.current = answer.analog0 = answer.analog1 = 0xEE;
        answer.result = call(number, option, result.data(), 255, &answer.current,
                             &answer.analog0, &answer.analog1, error.data(), 255) != 0;
        answer.error = test::fromShortString(error);
        answer.text = test::fromShortString(result);
        return answer;
    }

    // Binding is by name with a fixed signature, so pass only exports that take a buffer and its
    // size and return a byte; the compiler cannot catch a mismatch.
    DriverLibrary::Answer withErrorBuffer(const char *name) const
    {
        const auto call = driver.bind<std::uint8_t (*)(std::uint8_t *, std::int32_t)>(name);
        test::ShortStringBuffer error = test::shortString(DriverLibrary::kUntouched);
        const bool result = call(error.data(), 255) != 0;
        return {result, test::fromShortString(error)};
    }

    // Built after the bases, so the inherited sim it refers to already exists, and destroyed
    // before them.
    sim::FixtureSim fixture{sim};
};

// Compared as a whole, so the order of the four lines and the final line break count too.
constexpr const char *kAllOk = "Port result: ok\r\nReset result: ok\r\nPacket result: ok\r\n"
                               "Baud result: ok for all rates\r\n";

TEST_F(Diagnostics, TheCommunicationTestReportsEachTestAndLeavesAWorkingConnection)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);

    const Comm comm = testComm(0);
    EXPECT_TRUE(comm.result);
    EXPECT_EQ(comm.report, kAllOk);

    const auto name = driver.targetName();
    EXPECT_TRUE(name.result) << name.error;
    EXPECT_EQ(name.name, "PIC16F877A");
}

// A rate that fails does not make the call fail: the result stays true and the verdict is in the
// text. In these tests false comes back only when an exception cuts the run short or there is no
// connection.
TEST_F(Diagnostics, TheCommunicationTestNamesTheRatesThatFailed)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    fixture.failBaud(units[0], 38400);

    const Comm comm = testComm(0);
    EXPECT_TRUE(comm.result);
    EXPECT_THAT(comm.report, EndsWith("Packet result: ok\r\n"
                                      "Baud result: Baud rates that failed: 38400\r\n"));
    EXPECT_TRUE(driver.targetName().result) << "the sweep's reset did not bring the unit back";
}

TEST_F(Diagnostics, AnEscapingExceptionKeepsTheLinesSoFarAndNamesItsClass)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);
    // Every reset from here greets from the bootloader; the one after the failed rate greets
    // with a packet too short to carry its revision.
    sim.setGreeting(units[0], sim::GreetingKind::IcdBootloader);
    sim.setBootloader(units[0], 0x60);
    sim.setFirmware(units[0], 0x90, 1, 5);
    fixture.failBaud(units[0], 38400);
    sim::FaultScope scope;
    scope.command = 0xE4;
    scope.param = 1;
    // The skip count is tied to how many matching commands go out before the reset that should
    // fail. If the driver's sequence of resets changes, this number has to follow, or the break
    // comes at another line of the report.
    scope.skip = 4;
    sim.injectFault(units[0], sim::LinkFault::ShortPayload, scope);

    const Comm comm = testComm(0);
    EXPECT_FALSE(comm.result);
    EXPECT_EQ(comm.report, "Port result: ok\r\nReset result: ok\r\nPacket result: ok\r\n"
                           "Interrupted by exception: EICDException");
}

// Contrast with the exception case: all four stages fail here, yet the call runs to its end and
// returns true.
TEST_F(Diagnostics, ACommunicationTestOnAMissingUnitReportsEveryFailure)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);

    const Comm comm = testComm(5);
    EXPECT_TRUE(comm.result) << comm.report;
    EXPECT_EQ(comm.report,
              "Port result: Could not open the USB port. Device Not Found.\r\n"
              "Reset result: No response from the device.\r\n"
              "Packet result: Could not open the USB port. Device Not Found.No Acknowledgment\r\n"
              "Baud result: COMM test failed: No response from the device.\r\n");
    EXPECT_FALSE(driver.targetName().result) << "the failed last port is the connection";
}

TEST_F(Diagnostics, TheFrameRefusesTheCommunicationTestWithoutAConnection)
{
    useScenario("debugger 1.05 with PIC16F877A");
    // The scenario has a unit, but connect() is deliberately not called, so the refusal can only
    // come from the missing connection.
    const Comm comm = testComm(0);
    EXPECT_FALSE(comm.result);
    EXPECT_EQ(comm.report, "No communication has been established");
}

TEST_F(Diagnostics, TheUnitAndTargetTestsReportIdentityAndChip)
{
    useScenario("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(connect().result);

    const auto icd = withErrorBuffer("DBG_TEST_ICD");
    EXPECT_TRUE(icd.result) << icd.error;

    const auto icd1 = driver.bind<decltype(&DBG_TEST_ICD1)>("DBG_TEST_ICD1");
    test::ShortStringBuffer identity = test::shortString("");
    test::ShortStringBuffer error = test::shortString(DriverLibrary::kUntouched);
    EXPECT_NE(icd1(identity.data(), 255, error.data(), 255), 0);
    EXPECT_EQ(test::fromShortString(identity), "QVX 1.05");

    const auto target = driver.bind<decltype(&DBG_TEST_TARGET)>("DBG_TEST_TARGET");
    test::ShortStringBuffer name = test::shortString("");
    EXPECT_NE(target(name.data(), 255, error.data(), 255), 0);
    EXPECT_EQ(test::fromShortString(name), "PIC16F877A");

    const auto forced = driver.forceChip("PIC16F877A");
    ASSERT_TRUE(forced.result) << forced.error;
    EXPECT_NE(target(name.data(), 255, error.data(), 255), 0) << "the forced chip is the one";

    // The link test fails: its text names the test.
    sim.injectCommandFault(units[0], sim::CommandFault::LinkTestStatus, 3, 0x12);
    const auto failed = withErrorBuffer("DBG_TEST_ICD");
    EXPECT_FALSE(failed.result);
    EXPECT_THAT(failed.error, StartsWith("ICD test failed: "));
}

TEST_F(Diagnostics, ThePinTestRunsTheRowsOfTheOptionsCode)
{
    connectOnTheStation();
    // Port 1 leads to COM1, the link made by SerialWorld.
    IniFile(hostFile("ZDW.INI")).WriteInteger("Production Tests", "Port", 1);

    const Production pins = testProduction(5, 0x61);
    EXPECT_TRUE(pins.result) << pins.error;
    EXPECT_EQ(fixture.received(kFixturePath), std::string(4, '\x60'));
    EXPECT_EQ(fixture.baud(kFixturePath), 9600u);
    // 5 / 0.026195 is about 190.9, so the expected step is the rounded 191; cutting off the
    // fraction would give 190.
    EXPECT_EQ(pins.analog0, 191) << "5 V at 0.026195 V a step";
    EXPECT_EQ(pins.analog1, 100);

    EXPECT_TRUE(testProduction(6).result) << "analogue input 0 of the caller's byte";

    const Production none = testProduction(5, 0x20);
    EXPECT_TRUE(none.result) << none.error;
    EXPECT_EQ(fixture.received(kFixturePath), std::string(4, '\x60')) << "no row for 0x20";
}

// The number after "rev" is the row's byte in decimal: 96 is 0x60, the byte sent for option 0x61,
// and 101 is 0x65.
TEST_F(Diagnostics, AWrongFixtureAnswerNamesTheRowAndTheExpectedAnswer)
{
    connectOnTheStation();
    fixture.scriptPinAnswer(kFixturePath, 1, "*UUUP");
    const Production wrong = testProduction(5, 0x61);
    EXPECT_FALSE(wrong.result);
    EXPECT_EQ(wrong.error, "The test fixture provided an incorrect response: *UUUP for test #1 "
                           "the response should have been *ULUL rev96");

    // The script index runs on across calls, while the test number in the message restarts. The
    // first run used answers 0 and 1 and stopped at the wrong one, so answer 2 meets the next
    // run's test #0.
    fixture.scriptPinAnswer(kFixturePath, 2, "*UU");
    const Production partial = testProduction(5, 0x65);
    EXPECT_FALSE(partial.result);
    EXPECT_EQ(partial.error, "The test fixture did not provide enough data for test #0 the "
                             "response should have been *HLHH rev101");
}

TEST_F(Diagnostics, AFixturePortThatDoesNotOpenTellsWhereToLook)
{
    connectOnTheStation();
    // The IDE's own spelling beside the host is the same file.
    IniFile(hostFile("zdw.ini")).WriteInteger("Production Tests", "Port", 7);
    const Production pins = testProduction(5, 0x61);
    EXPECT_FALSE(pins.result);
    EXPECT_THAT(pins.error, StartsWith("Could not set up COMM port: "));
    EXPECT_THAT(pins.error, EndsWith(". Try modifying ZDW.INI."));
    EXPECT_FALSE(std::filesystem::exists(hostFile("ZDW.INI")));
}

TEST_F(Diagnostics, TheCurrentTestJudgesTheFixturesReading)
{
    connectOnTheStation();
    struct Row {
        const char *answer;
        bool passes;
        std::uint8_t current;
        const char *error;
    };
    // The current comes back in one byte, so only the low eight bits survive: 1238 - 4 * 256 =
    // 214, and -425 + 512 = 87. The error text carries the full value. A higher answer means a
    // lower current, and kUntouched in the passing row shows that success writes no error.
    const Row rows[] = {
        {"128\r\n", false, 1238 & 0xFF, "The current(C=128 1238 ma) is not in range"},
        {"300\r\n", false, static_cast<std::uint8_t>(-425 & 0xFF),
         "The current(C=300 -425 ma) is not in range"},
        {"250\r\n", true, 58, DriverLibrary::kUntouched.data()},
    };
    for (const Row &row : rows) {
        // Without this, a port saved by the previous row would satisfy the last check of this one.
        removeFixtureSettings();
        fixture.setCurrentAnswer(kFixturePath, row.answer);
        const Production current = testProduction(8);
        EXPECT_EQ(current.result, row.passes) << row.answer;
        EXPECT_EQ(current.current, row.current) << row.answer;
        EXPECT_EQ(current.error, row.error) << row.answer;
        EXPECT_EQ(IniFile(hostFile("ZDW.INI")).ReadString("Production Tests", "Port", ""), "1")
            << "an answer came, so the port is remembered";
    }

    // The loop's last row left a saved port behind; it has to go first, or the file's absence
    // below would prove nothing.
    removeFixtureSettings();
    fixture.setCurrentAnswer(kFixturePath, "");
    const Production silent = testProduction(8);
    EXPECT_FALSE(silent.result);
    EXPECT_EQ(silent.error, "The test fixture did not respond to command \"C\"");
    EXPECT_FALSE(std::filesystem::exists(hostFile("ZDW.INI"))) << "no answer, nothing written";
}

TEST_F(Diagnostics, TheModemLineTestsFollowTheBoardsWiring)
{
    connectOnTheStation();
    EXPECT_TRUE(testProduction(1).result);
    const Production version = testProduction(2);
    EXPECT_TRUE(version.result) << version.error;
    EXPECT_EQ(version.text, "1.05");
    EXPECT_TRUE(testProduction(3).result);
    EXPECT_TRUE(testProduction(4).result);

    // The same two tests passed just above with the wiring in place, so only the cut lines can
    // explain these errors.
    fixture.setFixtureWiring(units[0], false);
    EXPECT_EQ(testProduction(3).error, "B4 did not reflect RTS when set low");
    EXPECT_EQ(testProduction(4).error, "CTS did not reflect B5 when set to low");
    EXPECT_EQ(testProduction(9).error, "This test is not supported in this DLL");
    EXPECT_EQ(withErrorBuffer("DBG_TAVRO_PRODUCTION_TEST").error,
              "Current ICD type does not support this operation");
}

TEST_F(Diagnostics, TheProgrammersPinTestAsksEveryGroupOfItsBootloaderRevision)
{
    struct Row {
        std::uint8_t revision;
        int groups;
    };
    // Each pass loads a fresh station and connects again. Revision 3 is asked 17 groups and
    // revision 4 is asked 18; the failure cases after the loop run on the revision 4 station.
    for (const Row row : {Row{3, 17}, Row{4, 18}}) {
        sim::Scenario station{"programmer", {sim::UnitPreset{}}};
        station.units[0].device = sim::tavro();
        station.units[0].mode = sim::UnitMode::Programmer;
        station.units[0].revision = row.revision;
        connectOnTheStation(station);
        const auto test = withErrorBuffer("DBG_TAVRO_PRODUCTION_TEST");
        EXPECT_TRUE(test.result) << test.error;
        EXPECT_EQ(fixture.groupsAsked(kFixturePath), row.groups);
        // E is the echo check, and T followed by A asks for the first group.
        EXPECT_EQ(fixture.received(kFixturePath).substr(0, 3), "ETA");
    }

    // A good answer repeats the request with 00, so group C should give TC00; the failed pin 07
    // turns it into TC07.
    fixture.failGroup(kFixturePath, 'C', "07");
    const auto failed = withErrorBuffer("DBG_TAVRO_PRODUCTION_TEST");
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failed.error, "expected TC00 received TC07\n\rpin 07 in group C failed \n\rthe "
                            "pin response is PIN07 OPEN    ");

    // Group C is still set to fail, but B is asked before it and its error is the one reported.
    // The echo check below comes earlier still. Keep the faults in this order, or an earlier one
    // would hide the next.
    fixture.failGroup(kFixturePath, 'B', "");
    EXPECT_EQ(withErrorBuffer("DBG_TAVRO_PRODUCTION_TEST").error,
              "didnot receive response, expected TB00received nothing");

    fixture.setEcho(kFixturePath, false);
    EXPECT_EQ(withErrorBuffer("DBG_TAVRO_PRODUCTION_TEST").error,
              "Tavro Test Fixture didnot echo properly, expected an E got");
}

} // namespace
} // namespace qvx
