// The command frame in this process: its steps by row, the flag on every path, and what a
// failure of the routine turns into.
#include "driver/connection/commandframe.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/driver/support/driverfixture.h"

namespace qvx {
namespace {

class CommandFrame : public test::DriverTest {
protected:
    bool run(std::string_view name, const std::function<bool()> &routine)
    {
        // The marker shows whether RunCommand wrote a text: it survives a success and is replaced
        // by a refusal or a failure.
        WriteShortString(buffer, "untouched");
        return RunCommand(name, ErrorText(buffer, 255), routine);
    }
    std::string text() const { return ReadShortString(buffer); }

    // One length byte and up to 255 characters, the capacity that run() passes on.
    std::uint8_t buffer[256] = {};
};

TEST_F(CommandFrame, AFailingRoutineGivesFalseItsTextAndReleasesTheFlag)
{
    useScriptedTransport();
    driver.state.IcdType = kIcdDebugger;
    // The lambda states its return type because a body that only throws would be deduced as void
    // and not fit std::function<bool()>.
    EXPECT_FALSE(run("DBG_ICD_RESET", []() -> bool { throw EICDQVXNoAck("Did not ack"); }));
    EXPECT_EQ(text(), "Did not ack");
    EXPECT_FALSE(driver.state.CommandBusy);
    // A thrown value that is no exception class must be caught too, and must release the flag.
    EXPECT_FALSE(run("DBG_ICD_RESET", []() -> bool { throw 42; }));
    EXPECT_FALSE(driver.state.CommandBusy);
    EXPECT_TRUE(run("DBG_ICD_RESET", [] { return true; }));
    EXPECT_EQ(text(), "untouched");
    EXPECT_FALSE(driver.state.CommandBusy);
    // The name stays recorded after the command has ended; CommandBusy alone tells whether one is
    // running.
    EXPECT_EQ(driver.state.RunningCommand, "DBG_ICD_RESET");
}

TEST_F(CommandFrame, TheLockRecordsTheRowsNameAndARefusalLeavesTheFlagWithItsHolder)
{
    useScriptedTransport();
    driver.state.IcdType = kIcdDebugger;
    bool ran = false;
    EXPECT_TRUE(run("DBG_FORCE_CHIP", [&] {
        // The recorded name comes from the command's row and can differ from the name passed in.
        EXPECT_EQ(driver.state.RunningCommand, "DBG_FORCE_CHIP_ID");
        // Nested: a locked export and one that would talk to the unit are refused alike.
        std::uint8_t nested[256] = {};
        EXPECT_FALSE(RunCommand("DBG_ICD_RESET", ErrorText(nested, 255), [&] {
            ran = true;
            return true;
        }));
        EXPECT_EQ(ReadShortString(nested), BusyText());
        // Without a buffer, the false result is the only sign of the refusal.
        EXPECT_FALSE(RunCommand("DBG_GET_OPTIONS", ErrorText(), [&] {
            ran = true;
            return true;
        }));
        // The communication log touches no unit.
        EXPECT_TRUE(RunCommand("DBG_STARTLOG", ErrorText(), [] { return true; }));
        // Neither the two refusals nor the nested command that ran may clear the flag, which
        // belongs to the outer command until it returns.
        EXPECT_TRUE(driver.state.CommandBusy);
        return true;
    }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(driver.state.CommandBusy);
}

// DBG_ICD_RESET needs a transport but runs even with kIcdBadAnswer, DBG_FORCE_CHIP also depends on
// the unit type, and DBG_SET_WARNING_CALLBACK runs with neither.
TEST_F(CommandFrame, ConnectionAndGateStepsRefuseWithTheirTexts)
{
    const struct {
        const char *name;
        bool transport;
        std::uint8_t icdType;
        const char *text; // nullptr: the routine runs
    } rows[] = {
        {"DBG_ICD_RESET", false, kIcdDebugger, "No communication has been established"},
        {"DBG_ICD_RESET", true, kIcdBadAnswer, nullptr},
        {"DBG_FORCE_CHIP", true, kIcdProductionProgrammer, nullptr},
        {"DBG_FORCE_CHIP", true, kIcdBootloaderOnly,
         "Current ICD type does not support this operation"},
        {"DBG_FORCE_CHIP", true, kIcdNoAnswer, "Current ICD type does not support this operation"},
        {"DBG_SET_WARNING_CALLBACK", false, kIcdNoAnswer, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " IcdType " + std::to_string(row.icdType));
        // Drops the transport of the row before, so a row without one really starts unconnected.
        driver.comms.Transport.reset();
        if (row.transport)
            useScriptedTransport();
        driver.state.IcdType = row.icdType;
        bool ran = false;
        // The assignment is also the result, so the routine notes that it ran and reports success.
        const bool result = run(row.name, [&] { return ran = true; });
        EXPECT_EQ(result, row.text == nullptr);
        EXPECT_EQ(ran, row.text == nullptr);
        EXPECT_EQ(text(), row.text ? row.text : "untouched");
        EXPECT_FALSE(driver.state.CommandBusy);
    }
}

TEST_F(CommandFrame, TheFailureTextTakesTheLowByteOfErrLenAndANilBufferTakesNone)
{
    std::uint8_t small[12];
    std::fill(std::begin(small), std::end(small), 0xAA);
    // 0x105 has the low byte 5: small[0] holds the length, small[1] to small[5] hold "No co", and
    // small[6] keeps its fill value. Taking the full 261 would run past the 12 bytes.
    ErrorText(small, 0x105).Write("No communication has been established");
    EXPECT_EQ(ReadShortString(small), "No co");
    EXPECT_EQ(small[6], 0xAA);
    ErrorText(nullptr, 255).Write("nothing happens");
    EXPECT_EQ(ErrorText().Text(), "");
}

} // namespace
} // namespace qvx
