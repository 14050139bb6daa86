// Each command against its row: the code and payload the unit receives, how long the driver
// waits for the answer, and the prefix of its failure, once with the answer dropped after the
// acknowledgement and once with no acknowledgement at all.
#include <functional>

#include <gtest/gtest.h>

#include "driver/commands/qvxcommands.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/driver/support/commandtrace.h"
#include "tests/driver/support/linksim.h"

namespace qvx {
namespace {

using namespace std::string_literals;
using sim::FaultScope;
using sim::LinkFault;

// How a routine exchanges its command.
enum class Shape {
    Retried,   // send and expect, three tries
    Twice,     // two sends-and-expects (the algorithm selection)
    Single,    // one send, one wait
    Quiet,     // a failure gives a result, not an exception
    Unanswered // no answer is awaited
};

// One row serves both tests below: call runs the routine, code and payload are matched against the
// packet in the simulator's trace, and timeoutMs, prefix and shape say how its failure must look.
struct Row {
    const char *name;
    std::function<void()> call;
    std::uint8_t code;
    // Left empty for the link test as well, whose 64 generated bytes sentPayload() puts in its
    // place.
    std::string payload;
    // The 0 of the Unanswered row is not read, because the test that measures waits skips that
    // shape.
    std::int32_t timeoutMs; // of the answer wait
    // Compared letter by letter, so the double blank in the 0x24 row has to match the driver's
    // text. An empty prefix means the bare cause is expected.
    std::string prefix;
    Shape shape = Shape::Retried;
};

// The three address bytes differ, so a payload shows both their order and their number: 0x42 sends
// 45 23 01 ahead of the data, low byte first, while 0x45 sends 45 23 and drops the top byte.
const memdata kBlock{0x012345, "\xA1\xB2", kDataBlock};

std::vector<Row> rows()
{
    // The lambdas that use these locals copy them with [=], because the locals are gone by the
    // time a test runs the calls. mutable lets a routine write into its lambda's copy; a capture
    // by reference would dangle.
    SignalStates states{};
    memdata out;
    std::string text;
    // A payload with a zero byte needs the s suffix, as in the 0x63 row: without it the literal
    // would end after \x10. Rows that name no shape are Retried.
    return {
        {"GetFirmwareVersion", [=]() mutable { GetFirmwareVersion(700, text); }, 0x10, "", 700, "Cannot get firmware version: ", Shape::Single},
        {"ChangeBaudRate", [] { ChangeBaudRate(57600, 700); }, 0x11, "\x03", 700, "Could not change baud rate: "},
        {"TestRs232Link", [] { TestRs232Link(700); }, 0x12, "", 700, "RS232 link test failed: "},
        {"SetSignalStates", [=]() mutable { SetSignalStates({1, 2, 3, 4, 5, 6}, states); }, 0x14, "\x01\x02\x03\x04\x05\x06", 1000, "Cannot set signal states "},
        {"ReportSignalStates", [=]() mutable { ReportSignalStates(states); }, 0x15, "", 1000, "Cannot report signal states: "},
        {"WriteIcdEeprom", [] { WriteIcdEeprom(memdata{0x12, "\x77", kDataBlock}); }, 0x17, "\x12\x77", 300, ""},
        {"ReadIcdEeprom", [=]() mutable { ReadIcdEeprom(0x12, 4, out); }, 0x18, "\x12\x04", 300, ""},
        {"GetSupportedFamilies", [] { GetSupportedFamilies(); }, 0x1A, "", 1000, "Cannot get the supported target family: "},
        {"GetMaxPacketSize", [] { EXPECT_EQ(GetMaxPacketSize(), 0); }, 0x1B, "", 1000, "", Shape::Quiet},
        {"ToggleClkData", [] { ToggleClkData(); }, 0x1C, "", 200, "Could not toggle clkdata: "},
        {"SetTavroPinout", [] { SetTavroPinout(1, 2, 3); }, 0x20, "\x01\x02\x03", 20000, "Could not set pinout: "},
        {"DeactivateSocket", [] { DeactivateSocket(1); }, 0x21, "\x01", 2000, "Could not deactivate socket: "},
        {"SelectVpp", [] { SelectVpp(2); }, 0x22, "\x02", 2000, "Could not select VPP: "},
        {"SetLedStatus", [] { SetLedStatus(3); }, 0x23, "\x03", 2000, "Could not set led status: "},
        {"ReadTavroVdd", [] { ReadTavroVdd(1); }, 0x24, "\x01", 200, "Could read  target vdd: "},
        {"SetButtonControl", [] { SetButtonControl(true); }, 0x25, "\x01", 2000, "Could not set led status: "},
        {"ConfigurePinout", [] { ConfigurePinout(); }, 0x26, "", 200, "Could not configure pinout: "},
        {"StartFirmwareReload", [] { StartFirmwareReload(700); }, 0x31, "", 700, "Cannot start firmware reload: "},
        {"WriteIcdRom", [] { WriteIcdRom(kBlock); }, 0x32, "\x45\x23\xA1\xB2", 1000, "Cannot write to ICD ROM: "},
        {"FinishFirmwareReload", [] { FinishFirmwareReload(); }, 0x33, "", 1000, "Cannot finish firmware reload: ", Shape::Quiet},
        {"ReadIcdRom", [=]() mutable { ReadIcdRom(0x012345, 8, out); }, 0x34, "\x45\x23\x01\x08", 300, ""},
        {"EraseIcdRom", [] { EraseIcdRom(0x012345, 8); }, 0x3A, "\x45\x23\x01\x08", 4000, ""},
        {"ProgrammingVoltageOn", [] { ProgrammingVoltageOn(1); }, 0x40, "\x01", 1000, ""},
        {"SetTargetRomAccess", [] { SetTargetRomAccess(1, 7); }, 0x41, "\x28", 2000, "Could not set target ROM access: ", Shape::Twice},
        {"WriteTargetRom", [] { WriteTargetRom(kBlock); }, 0x42, "\x45\x23\x01\xA1\xB2", 5000, "Could not write to target ROM: "},
        {"WriteTargetRomTimeout", [] { WriteTargetRomTimeout(kBlock, 700); }, 0x42, "\x45\x23\x01\xA1\xB2", 700, "Could not write to target ROM: "},
        {"EraseTarget", [] { EraseTarget(2); }, 0x43, "\x02", 1000, "Could not erase the target: "},
        {"ReadTargetRom", [=]() mutable { ReadTargetRom(0x012345, 8, out); }, 0x44, "\x45\x23\x01\x08", 2000, "Could not read target ROM: "},
        {"WriteTargetEeprom", [] { WriteTargetEeprom(kBlock); }, 0x45, "\x45\x23\xA1\xB2", 2000, "Could not write to target data EEPROM: "},
        {"ReadTargetEeprom", [=]() mutable { ReadTargetEeprom(0x2345, 8, out); }, 0x46, "\x45\x23\x08", 2000, "Could not read target data EEPROM: "},
        {"ProgrammingVoltageOff", [] { ProgrammingVoltageOff(); }, 0x47, "", 1000, ""},
        {"HoldReset", [] { HoldReset(); }, 0x50, "", 1000, ""},
        {"ReleaseReset", [] { ReleaseReset(); }, 0x51, "", 1000, ""},
        // 500 ms of settling before the wait of 2000.
        {"ResetIntoDebugger", [] { ResetIntoDebugger(); }, 0x52, "", 2500, "", Shape::Single},
        {"HaltTarget", [] { HaltTarget(); }, 0x53, "", 1000, ""},
        {"ContinueTarget", [] { ContinueTarget(0x012345, 1); }, 0x54, "\x45\x23\x01\x01", 0, "", Shape::Unanswered},
        {"SingleStepTarget", [] { SingleStepTarget(); }, 0x55, "", 1000, ""},
        {"CheckDebugger", [] { CheckDebugger(); }, 0x56, "", 1000, ""},
        {"ReadRam8", [=]() mutable { ReadRam8(0x2345, 8, out); }, 0x60, "\x45\x23\x08", 50000, ""},
        {"WriteRamCmd", [] { WriteRamCmd(kBlock); }, 0x61, "\x45\x23\xA1\xB2", 1000, ""},
        {"ReadDataEepromDebug", [=]() mutable { ReadDataEepromDebug(0x2345, 8, out); }, 0x62, "\x45\x23\x08", 3000, ""},
        {"WriteDataEepromDebug", [] { WriteDataEepromDebug(memdata{0x10, ByteString(10, 'e'), kDataBlock}); }, 0x63, "\x10\x00"s + ByteString(10, 'e'), 5120, ""},
        {"WriteRomDebug", [] { WriteRomDebug(kBlock); }, 0x64, "\x45\x23\x01\xA1\xB2", 5000, "Could not write to target ROM: "},
        {"ReadRomDebug", [=]() mutable { ReadRomDebug(0x012345, 8, out); }, 0x65, "\x45\x23\x01\x08", 5000, "Could not read target ROM: "},
        {"GetTargetSpeed", [] { GetTargetSpeed(); }, 0x66, "", 1000, "Cannot determine the target speed: "},
        {"ReadStackCmd", [=]() mutable { ReadStackCmd(0x2345, 8, out); }, 0x67, "\x45\x23\x08", 2000, "Could not read target ROM: "},
        {"WriteStackCmd", [] { WriteStackCmd(kBlock); }, 0x68, "\x45\x23\xA1\xB2", 1000, "Could not write to target ROM: "},
        {"ReadRam16", [=]() mutable { ReadRam16(0x2345, 8, out); }, 0x69, "\x45\x23\x08", 50000, ""},
        {"StartTavroFirmware", [] { StartTavroFirmware(); }, 0xB0, "", 3000, "Cannot start firmware: "},
        {"StartIcdFirmware", [] { StartIcdFirmware(); }, 0xB0, "", 3000, "Cannot start firmware: "},
    };
}

std::string hex2(std::uint8_t code)
{
    // With no payload given, the pairs are those of the code alone: 0x61 becomes "61", as in "Did
    // not ack message 61".
    return test::packetPairs(code);
}

class CommandRows : public test::LinkOverSim {
protected:
    // The link test's pattern, which the row leaves out.
    static ByteString linkPattern()
    {
        ByteString bytes;
        // The product wraps at a byte: i = 51 gives FF, i = 52 gives 260, stored as 04, and the
        // last byte, i = 63, is 3B.
        for (int i = 0; i < 64; ++i)
            bytes += static_cast<char>(i * 5);
        return bytes;
    }
    // Each row meets a unit of its own, through a transport of its own.
    void freshUnit()
    {
        sim.reset();
        attachUnit();
    }
    ByteString sentPayload(const Row &row) const
    {
        return row.code == 0x12 ? linkPattern() : row.payload;
    }
};

// Virtual time from the unit's carrying out a command to the driver's next move, allowing
// for polling steps.
constexpr long kSlackMs = 30;
// Building a no-response message waits this long for stray bytes.
constexpr long kDrainMs = 100;

// The unit still carries out each try, so the trace holds one execution per try. The time between
// two executions is the answer wait of the earlier try, and the last wait is taken from the last
// execution to the return of the call.
TEST_F(CommandRows, AnswerDroppedAfterTheAcknowledgement)
{
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        // This row awaits no answer, so there is none to drop and no wait to measure.
        // NoAcknowledgement still checks its packet.
        if (row.shape == Shape::Unanswered)
            continue;
        freshUnit();
        // The count of 100 is far above the six tries a row can make, so no try gets its answer.
        sim.injectFault(unit, LinkFault::DropAnswer, FaultScope{100, row.code, 0});
        sim.clearTrace();
        const std::string message = test::messageOf(row.call);
        // Read straight after the call, since the last wait is computed from it.
        const long end = static_cast<long>(sim.now());
        // The search includes the payload, so a wrong code or a wrong byte leaves the list empty
        // and stops the test here.
        const auto executed = tracedAt("link executes packet " + test::packetPairs(row.code, sentPayload(row)));
        ASSERT_FALSE(executed.empty());
        if (row.shape == Shape::Quiet) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message, row.prefix + "No response from the ICD");
        }
        // Twice is two exchanges of three tries, hence 6. Of the two Quiet rows, 0x33 goes out
        // once and 0x1B three times, so the code decides there and not the shape.
        const std::size_t tries = row.shape == Shape::Twice ? 6 : row.shape == Shape::Single ? 1
                                  : row.code == 0x33                                      ? 1
                                                                                          : 3;
        ASSERT_EQ(executed.size(), tries);
        // The second exchange of the algorithm selection follows a failed first one.
        for (std::size_t i = 1; i < executed.size(); ++i) {
            // Index 3 exists for the Twice shape alone. Its fourth execution comes after the first
            // exchange has built its failure message, so with a wait of 2000 the raw gap is about
            // 2100, and taking off the drain gives 2000 again.
            const long gap = executed[i] - executed[i - 1] - (i == 3 ? kDrainMs : 0);
            EXPECT_GE(gap, row.timeoutMs);
            EXPECT_LE(gap, row.timeoutMs + kSlackMs);
        }
        // A routine that swallows the failure has waited for its message all the same.
        const long last = end - executed.back() - kDrainMs;
        EXPECT_GE(last, row.timeoutMs);
        EXPECT_LE(last, row.timeoutMs + kSlackMs);
    }
}

// The Unanswered row takes part here, because its routine too waits for the acknowledgement and
// fails without it.
TEST_F(CommandRows, NoAcknowledgement)
{
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        freshUnit();
        sim.injectFault(unit, LinkFault::WithholdAck, FaultScope{100, row.code, 0});
        sim.clearTrace();
        const std::string message = test::messageOf(row.call);
        // The packet must have gone out with the row's payload, although the unit does not act on
        // it.
        EXPECT_FALSE(traced("link host>unit packet " + test::packetPairs(row.code, sentPayload(row))).empty());
        EXPECT_EQ(sim.executed(unit, row.code), 0);
        // Chosen by code, not by shape: 0x33 is Quiet about a missing answer but still raises a
        // missing acknowledgement, whereas 0x1B swallows both. 0x10 replaces the usual cause with
        // its own text.
        if (row.code == 0x1B)
            EXPECT_EQ(message, "");
        else if (row.code == 0x10)
            EXPECT_EQ(message, row.prefix + "Check ICD power");
        else
            EXPECT_EQ(message, row.prefix + "Did not ack message " + hex2(row.code));
    }
}

} // namespace
} // namespace qvx
