/*
 * Puts a unit through production checks, driving its signals by command and judging either the
 * states the unit reports or what a fixture on a serial port answers. TestProduction runs one
 * numbered test per call and stores no results: the analog readings taken in test 5 go back to the
 * caller, who hands them in again for tests 6 and 7. TavroProductionTest is a separate run over
 * socket groups. A failed check writes its text and returns false; an EICDException is caught only
 * where a test has its own wording for it, and otherwise reaches the caller.
 */
#include "driver/diagnostics/productiontests.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>

#include "driver/connection/connection.h"
#include "driver/diagnostics/diagnostictexts.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/serial/port/serialport.h"
#include "platform/files.h"
#include "platform/inifile.h"

namespace qvx {

namespace {

using std::chrono::milliseconds;

constexpr std::int32_t kFixtureBaud = 9600;
// Must equal the length of the expected answers in BuildProductionTable, since the pin test
// compares whole strings.
constexpr std::int32_t kPinAnswerLength = 5;
constexpr std::uint8_t kMinAnalog0 = 164;
constexpr std::uint8_t kMinAnalog1 = 90;
constexpr std::uint8_t kFiveVolts = 0;
constexpr std::int32_t kVersionTimeoutMs = 500;
constexpr std::uint8_t kRtsBit = 0x10; // port B bit 4 follows RTS, inverted
// This and the two analog constants are indexes into SignalStates, the bytes the unit reports;
// they are not positions in the SignalValues that are sent.
constexpr std::uint8_t kPortB = 1;
constexpr std::uint8_t kAnalog0Byte = 3;
constexpr std::uint8_t kAnalog1Byte = 4;
constexpr std::uint8_t kRevisionCodeMask = 0xE0;

// The two patterns differ only at index 4, 0xFF against 0x00, so a change seen between them comes
// from that byte alone.
constexpr SignalValues kPortBHigh = {0xFF, 0xDF, 0x99, 0x00, 0xFF, 0x40};
constexpr SignalValues kPortBLow = {0xFF, 0xDF, 0x99, 0x00, 0x00, 0x40};

// The production programmer's socket groups: A-Q, and R from bootloader revision 4.
constexpr std::int32_t kTavroGroups = 17;
constexpr std::uint8_t kGroupRBootloader = 4;
// Low and high byte of one 16-bit value: 1 x 256 + 244 = 500.
constexpr std::uint8_t kTavroSupplyLow = 244; // 500: 5.00 V
constexpr std::uint8_t kTavroSupplyHigh = 1;
constexpr std::int32_t kEchoTimeoutMs = 1000;
constexpr std::int32_t kGroupAnswerLength = 4;
constexpr std::int32_t kGroupAnswerTimeoutMs = 100;
constexpr std::int32_t kPinResponseLength = 14;
constexpr std::int32_t kPinResponseTimeoutMs = 1000;

// The fixture's own pace: plain sleeps, no pumping of the host while the fixture works.
void sleepPlain(std::int32_t ms)
{
    driverClock().sleep(milliseconds(ms));
}

// The result can be shorter than count, or empty, when the timeout ends the wait; callers compare
// the content or test for empty.
ByteString ReadFixtureBytes(SerialPort &port, std::int32_t count, std::int32_t timeoutMs)
{
    return WaitForBytes(port, count, timeoutMs);
}

// The fixture port of the settings section, open at 9600 baud; the failure text when it does
// not open.
std::unique_ptr<SerialPort> openFixture(std::string_view section, const ErrorText &error)
{
    auto port = std::make_unique<SerialPort>();
    try {
        const IniFile settings(FixtureIniPath());
        // The speed is set before the port opens. The settings file is read inside the same try,
        // so trouble with either one ends in the same port text and a null result, and callers
        // then return false without writing a text of their own.
        port->SetBaudRate(kFixtureBaud);
        port->Open(settings.ReadInteger(section, texts::kFixturePortKey,
                                        Variant().ProductionTests().fixturePort));
        return port;
    } catch (const std::exception &failure) {
        error.Write(std::string(texts::kCouldNotSetUpPort) + failure.what() +
                    std::string(texts::kTryModifyingIni));
        return nullptr;
    }
}

// Lets a test report its text and leave in a single return statement.
bool fail(const ErrorText &error, std::string_view text)
{
    error.Write(text);
    return false;
}

// Success means the unit can be identified and its link checked again after the reset. A failure
// at any of the three steps gives the same text; the exception's own message is dropped.
bool testReset(const ErrorText &error)
{
    try {
        ResetIcd();
        IdentifyUnit();
        CheckLink();
        return true;
    } catch (const EICDException &) {
        return fail(error, texts::kDidNotReset);
    }
}

// Sets RTS both ways and looks for the inverse on port B bit 4: RTS off must read 1 in mask 0x10,
// RTS on must read 0. Checking both levels catches a line stuck at either one.
bool testRts(const ErrorText &error)
{
    SignalStates states{};
    SetSignalStates(kPortBHigh, states);
    CurrentTransport().SetRts(false);
    // The states are asked for again after each RTS change; those filled in by the previous call
    // still show the old level.
    ReportSignalStates(states);
    if (!(states[kPortB] & kRtsBit))
        return fail(error, texts::kB4High);
    CurrentTransport().SetRts(true);
    ReportSignalStates(states);
    if (states[kPortB] & kRtsBit)
        return fail(error, texts::kB4Low);
    return true;
}

// The opposite direction to testRts: the unit drives the level and the PC side reads CTS. The low
// pattern must give CTS set and the high pattern CTS clear.
bool testCts(const ErrorText &error)
{
    SignalStates states{};
    SetSignalStates(kPortBLow, states);
    if (!CurrentTransport().GetCts())
        return fail(error, texts::kCtsHigh);
    SetSignalStates(kPortBHigh, states);
    if (CurrentTransport().GetCts())
        return fail(error, texts::kCtsLow);
    return true;
}

// Turns the supply on, samples the two analog bytes, then steps through the rows chosen for
// option, comparing the fixture's answer to each. The analog values are stored before the fixture
// is opened, so they reach the caller even when a later step fails; a failure in the supply step
// leaves them as they were passed in.
bool testPins(std::uint8_t option, std::uint8_t &analog0, std::uint8_t &analog1,
              const ErrorText &error)
{
    const ProductionTable table = BuildProductionTable();
    const ProductionTestSettings &settings = Variant().ProductionTests();
    try {
        ProgrammingVoltageOn(kFiveVolts);
        SetTargetRomAccess(0, 0);
        // Gives the supply one second before the analog bytes are sampled.
        sleepPlain(1000);
        SignalStates states{};
        ReportSignalStates(states);
        analog0 = states[kAnalog0Byte];
        analog1 = states[kAnalog1Byte];
    } catch (const EICDException &failure) {
        return fail(error, std::string(texts::kCouldNotSetVoltage) + failure.Message());
    }
    const auto fixture = openFixture(texts::kProductionSection, error);
    if (!fixture)
        return false;
    // The choice points into table, so table must stay alive and unchanged until the loop is done.
    const PinTestChoice choice = ChoosePinTestRows(table, option);
    const std::size_t count = choice.rows ? choice.rows->size() : 0;
    for (std::size_t row = 0; row < count; ++row) {
        const Ttestrec &expected = (*choice.rows)[row];
        try {
            SignalStates states{};
            SetSignalStates(expected.values, states);
        } catch (const EICDException &failure) {
            return fail(error, failure.Message());
        }
        // Half a second passes between driving the signals and asking the fixture, and again
        // before its answer is read.
        sleepPlain(500);
        fixture->WriteByte(choice.rev);
        sleepPlain(500);
        const ByteString answer =
            ReadFixtureBytes(*fixture, kPinAnswerLength, settings.pinAnswerTimeoutMs);
        // Drops surplus bytes, which would otherwise be read as the start of the next row's
        // answer.
        fixture->PurgeInput();
        if (answer == expected.answer)
            continue;
        // The unit is left as it is, voltage on, for the station to look at.
        std::string text = answer.empty() ? std::string(texts::kNotEnoughData)
                                          : std::string(texts::kIncorrectResponse) + answer;
        // The row number in the text counts from 0. A partial answer such as three of the five
        // characters is reported as incorrect, together with what came; only an empty one counts
        // as not enough data.
        text += std::string(texts::kForTest) + std::to_string(row) +
                std::string(texts::kShouldHaveBeen) + expected.answer;
        if (settings.pinFailureNamesRev)
            text += std::string(texts::kRev) + std::to_string(choice.rev);
        return fail(error, text);
    }
    try {
        // The same three steps as testReset come before the voltage is switched off. A failure in
        // any of the four is reported under the voltage-off text, followed by the exception's
        // message.
        ResetIcd();
        IdentifyUnit();
        CheckLink();
        ProgrammingVoltageOff();
        return true;
    } catch (const EICDException &failure) {
        return fail(error, std::string(texts::kCouldNotTurnOffVoltage) + failure.Message());
    }
}

// Sends "C" to the fixture and judges the number it returns. The reading is passed to the caller
// whether or not it is within the limit.
bool testCurrent(std::uint8_t &current, const ErrorText &error)
{
    const auto fixture = openFixture(texts::kProductionSection, error);
    if (!fixture)
        return false;
    const ProductionTestSettings &settings = Variant().ProductionTests();
    fixture->WriteString("C");
    sleepPlain(settings.currentPauseMs);
    // One byte is enough to show that the fixture is there; whatever else has arrived is then
    // collected, because JudgeCurrent needs the full answer with its line end.
    ByteString answer = ReadFixtureBytes(*fixture, 1, settings.currentAnswerMs);
    if (answer.empty())
        return fail(error, texts::kNoCurrentAnswer);
    ReadAvailable(*fixture, answer);
    // The port answered: it is the fixture's, so remember it.
    if (settings.remembersFixturePort)
        IniFile(FixtureIniPath())
            .WriteInteger(texts::kProductionSection, texts::kFixturePortKey,
                          fixture->GetPortNumber());
    const CurrentReading reading = JudgeCurrent(answer, settings.maxCurrentMa);
    // Only the low eight bits fit the caller's byte: 135 mA is passed as 135, but 2475 mA (0x9AB)
    // as 171. The judgement itself uses the full value.
    current = static_cast<std::uint8_t>(reading.milliamps & 0xFF);
    if (!reading.failure.empty())
        return fail(error, reading.failure);
    return true;
}

// Only a lower bound is checked, and the bound itself passes: with a minimum of 164, a value of
// 164 passes and 163 fails with the value in the text.
bool analogInRange(std::uint8_t value, std::uint8_t minimum, std::string_view caption,
                   const ErrorText &error)
{
    if (value >= minimum)
        return true;
    return fail(error, std::string(caption) + std::to_string(value) +
                           std::string(texts::kNotInRange));
}

} // namespace

// Codes and rows are matched by position, so a new code needs its rows at the same index. Code 160
// repeats the rows of 96, but stays a separate entry because the code found is also the byte sent
// to the fixture.
ProductionTable BuildProductionTable()
{
    const std::vector<Ttestrec> code96 = {
        {{0x0B, 0x00, 0x99, 0x24, 0x06, 0x02}, "*UUUP"},
        {{0x0F, 0x00, 0x91, 0x20, 0x06, 0x20}, "*ULUL"},
        {{0x2B, 0x02, 0x88, 0x04, 0x04, 0x00}, "*LULH"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x20}, "*LLLL"},
    };
    const std::vector<Ttestrec> code100 = {
        {{0x2F, 0x00, 0x81, 0x00, 0x06, 0x0A}, "*LHUP"},
        {{0x2F, 0x00, 0x81, 0x00, 0x06, 0x18}, "*HHUH"},
        {{0x2F, 0x00, 0x81, 0x00, 0x06, 0x00}, "*LLUH"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x10}, "*HLLH"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x20}, "*LLLL"},
    };
    const std::vector<Ttestrec> code101 = {
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x11}, "*HLHH"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x0A}, "*LHLP"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x19}, "*HHHH"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x08}, "*LHLH"},
        {{0x2F, 0x02, 0x80, 0x00, 0x04, 0x20}, "*LLLL"},
    };
    return {{96, 100, 101, 160}, {code96, code100, code101, code96}};
}

// The exact code is tried first, because 100 and 101 share their top three bits with 96 and would
// otherwise get its rows. Option 101 gives its own rows and rev 101; 103 (0x67) is no code and is
// masked to 0x60, giving the rows of 96 and rev 96; 165 (0xA5) becomes 160. The returned pointer
// refers to the table passed in, which must outlive it.
PinTestChoice ChoosePinTestRows(const ProductionTable &table, std::uint8_t option)
{
    const auto find = [&](std::int32_t code) -> const std::vector<Ttestrec> * {
        const auto at = std::find(table.codes.begin(), table.codes.end(), code);
        return at == table.codes.end() ? nullptr : &table.rows[at - table.codes.begin()];
    };
    if (const auto *rows = find(option))
        return {rows, option};
    const std::uint8_t masked = option & kRevisionCodeMask;
    return {find(masked), masked};
}

// Strips the line end, parses a whole decimal number and converts it to mA; a higher number means
// less current. With the default limit of 140, "242" gives 14 x 2475 / 256 = 135.35, so 135 mA
// passes, while "241" gives 145.02, so 145 mA fails.
CurrentReading JudgeCurrent(const std::string &answer, std::int32_t maxMilliamps)
{
    // The last two characters are taken as the line end without being looked at. An answer shorter
    // than two characters becomes an empty number and is rejected below.
    const std::string number = answer.substr(0, answer.size() >= 2 ? answer.size() - 2 : 0);
    std::int32_t c = 0;
    const char *end = number.data() + number.size();
    const auto [stop, status] = std::from_chars(number.data(), end, c);
    // The parse must use up the whole text, so "24x" is rejected rather than read as 24. A number
    // too large for 32 bits sets status and is rejected too.
    if (number.empty() || status != std::errc() || stop != end)
        return {0, std::string(texts::kInvalidCurrentReading) + answer};
    // (1 - C / 256) x 4.95 / 2 x 1000 mA; exact in binary, so the tie goes to the even value.
    const std::int32_t milliamps =
        static_cast<std::int32_t>(std::nearbyint((256.0 - c) * 2475.0 / 256.0));
    // The fixture's reading is eight bits: anything else is no reading of a current.
    if (c < 0 || c > 255 || milliamps > maxMilliamps)
        return {milliamps, std::string(texts::kCurrentPrefix) + number + ' ' +
                               std::to_string(milliamps) + std::string(texts::kCurrentNotInRange)};
    return {milliamps, {}};
}

// Folder and name are joined with nothing between them, so the host folder has to end in its
// separator. The name as found on disk is preferred to the fixed spelling, which matters where
// file names are case-sensitive.
std::string FixtureIniPath()
{
    const std::string folder = ApplicationInfo().HostFolder();
    const auto found = findName(folder, texts::kFixtureIniName);
    return folder + (found ? *found : std::string(texts::kFixtureIniName));
}

// The test numbers are what callers of the export pass, so they must keep their meaning. Test 5
// writes both analog values, 6 and 7 only judge what is passed in, and 8 writes current; the other
// tests leave all three alone. Tests 6 and 7 are therefore meaningful only after a run of 5 whose
// values the caller has kept.
bool TestProduction(std::uint8_t test, std::uint8_t option, const ErrorText &result,
                    std::uint8_t &current, std::uint8_t &analog0, std::uint8_t &analog1,
                    const ErrorText &error)
{
    switch (test) {
    case 1:
        return testReset(error);
    case 2: {
        std::string version;
        // No exception is caught here, so a version that cannot be read reaches the caller as an
        // exception and result stays unwritten.
        GetFirmwareVersion(kVersionTimeoutMs, version);
        result.Write(version);
        return true;
    }
    case 3:
        return testRts(error);
    case 4:
        return testCts(error);
    case 5:
        return testPins(option, analog0, analog1, error);
    case 6:
        return analogInRange(analog0, kMinAnalog0, texts::kAnalog0, error);
    case 7:
        return analogInRange(analog1, kMinAnalog1, texts::kAnalog1, error);
    case 8:
        return testCurrent(current, error);
    default:
        return fail(error, texts::kTestNotSupported);
    }
}

// Checks the link and the fixture's echo, then has the unit set up one socket group at a time and
// asks the fixture to test it. The run ends at the first group that fails, so the error text
// describes that group alone.
bool TavroProductionTest(const ErrorText &error)
{
    CheckLink();
    const auto fixture = openFixture(texts::kTavroProductionSection, error);
    if (!fixture)
        return false;
    fixture->WriteByte('E');
    const ByteString echo = ReadFixtureBytes(*fixture, 1, kEchoTimeoutMs);
    // The echo must be exactly "E"; this settles that the fixture is answering before the unit's
    // pins are set up.
    if (echo != "E")
        return fail(error, std::string(texts::kTavroNoEcho) + echo);
    const bool groupR = driverContext().state.BootloaderRevision >= kGroupRBootloader;
    // Groups are numbered from 0, so 17 of them give A to Q; from bootloader revision 4 an
    // eighteenth, number 17, gives R.
    const std::int32_t groups = kTavroGroups + (groupR ? 1 : 0);
    for (std::int32_t group = 0; group < groups; ++group) {
        const char letter = static_cast<char>('A' + group);
        try {
            SetTavroPinout(static_cast<std::uint8_t>(group), kTavroSupplyLow, kTavroSupplyHigh);
            SetTargetRomAccess(0, 0);
            ConfigurePinout();
        } catch (const EICDException &failure) {
            return fail(error, failure.Message());
        }
        fixture->WriteString(std::string("T") + letter);
        sleepPlain(75);
        const ByteString answer =
            ReadFixtureBytes(*fixture, kGroupAnswerLength, kGroupAnswerTimeoutMs);
        fixture->PurgeInput();
        // A good group answers with its own letter and "00", for example "TC00" for group number
        // 2.
        const std::string expected = std::string("T") + letter + "00";
        if (answer == expected)
            continue;
        if (answer.empty()) {
            return fail(error, std::string(texts::kNoGroupAnswer) + letter + "00" +
                                   std::string(texts::kReceivedNothing));
        }
        // The two characters after the letter name the pin: "TC07" gives "07", and "P07" is sent
        // to get the fixture's details on it. That second answer only goes into the error text;
        // the group has already failed.
        const std::string pins = answer.substr(2, 2);
        fixture->WriteString("P" + pins);
        const ByteString pinResponse =
            ReadFixtureBytes(*fixture, kPinResponseLength, kPinResponseTimeoutMs);
        fixture->PurgeInput();
        return fail(error, std::string(texts::kExpectedT) + letter + "00" +
                               std::string(texts::kReceived) + answer + "\n\r" +
                               std::string(texts::kPin) + pins + std::string(texts::kInGroup) +
                               answer[1] + std::string(texts::kFailed) + "\n\r" +
                               std::string(texts::kPinResponse) + pinResponse);
    }
    return true;
}

} // namespace qvx
