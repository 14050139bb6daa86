// Debugging the simulated unit's target through qvxicdv.dll loaded by path: a debug download,
// runs that stop at breakpoints or are stopped from the host's pump, single steps, the
// target's character stream and byte stack, memory reads and writes with their refusals, the
// breakpoint texts and the measurements.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/devdb/standarddb.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using sim::Memory;
using sim::StreamAction;
using sim::StreamKey;
using test::DriverLibrary;
using test::fromShortString;
using test::shortString;

const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";
constexpr std::string_view kBusyPrefix =
    "Cannot perform command, the ICD is still executing the last command: ";

// Collects what the target prints. The output callback gets a character and no context, so the
// text has to be global; the fixture empties it for each test.
std::string g_output;
void recordingOutput(std::uint8_t ch)
{
    g_output += static_cast<char>(ch);
}

// The host's pump during a run: once the virtual clock reaches stopAt it asks for the supply
// and a breakpoint (both must be refused) and then stops the run.
struct StoppingPump {
    DriverLibrary *driver = nullptr;
    sim::Ftd2xxSim *sim = nullptr;
    // A virtual time, taken from the simulator's clock. While it is negative the pump does
    // nothing.
    std::int64_t stopAt = -1;
    // Makes the pump act once per test; a test that wants a second action has to clear it.
    bool done = false;
    DriverLibrary::Answer vdd{};
    // Starts at a value no supply reading gives, so a refused call that still wrote a voltage
    // would be noticed.
    double volts = -1;
    DriverLibrary::Answer breakpoint{};
    DriverLibrary::Answer stop{};
    std::int64_t stoppedAt = 0;
};
StoppingPump g_pump;

// Fits only exports whose last two parameters are the error buffer and its length, since it adds
// these after the caller's arguments. Exports with a parameter behind them, such as DBG_GO2 or
// DBG_CLEAR_BREAK1, have to be bound directly.
template <class Function, class... Args>
DriverLibrary::Answer callWithError(const DriverLibrary &driver, const char *name, Args... args)
{
    // Filled with the marker first, so a call that writes no text can be told from one that writes
    // an empty text.
    auto err = shortString(DriverLibrary::kUntouched);
    const bool result = driver.bind<Function>(name)(args..., err.data(), 255) != 0;
    return {result, fromShortString(err)};
}

void stoppingPump()
{
    StoppingPump &p = g_pump;
    if (p.done || p.stopAt < 0 || p.sim->now() < p.stopAt)
        return;
    // Set before the calls below, so that a pump pass nested in one of them returns at the check
    // above.
    p.done = true;
    // The supply and the breakpoint are asked for before the stop, while nothing has yet told the
    // run to end, so both meet a run in full progress.
    p.vdd = callWithError<decltype(&DBG_READ_VDD)>(*p.driver, "DBG_READ_VDD", std::uint8_t(0),
                                                   &p.volts);
    p.breakpoint = callWithError<decltype(&DBG_SET_BREAK)>(*p.driver, "DBG_SET_BREAK",
                                                          std::int32_t(0x30));
    // The stop is let through while another export runs, where the two calls before it are
    // refused. Without that a host could not end a run that hits no breakpoint.
    p.stop = callWithError<decltype(&DBG_STOP)>(*p.driver, "DBG_STOP");
    p.stoppedAt = p.sim->now();
}

class Debugging : public test::DriverEndToEnd {
protected:
    Debugging()
    {
        // The callbacks and pumps work on globals that outlive a test, so each test starts by
        // clearing them and pointing the pump at its own driver and simulator.
        g_output.clear();
        g_pump = StoppingPump{};
        g_pump.driver = &driver;
        g_pump.sim = &sim;
    }

    template <class Function, class... Args>
    DriverLibrary::Answer call(const char *name, Args... args)
    {
        return callWithError<Function>(driver, name, args...);
    }

    // A failed ASSERT in here returns only from this helper, not from the test that called it. A
    // test that must not go on wraps the helper in ASSERT_NO_FATAL_FAILURE.
    void connectTo(std::string_view scenarioName)
    {
        useScenario(scenarioName);
        ASSERT_TRUE(connect().result);
    }

    struct Run {
        DriverLibrary::Answer answer;
        std::int32_t pc;
        std::uint16_t w;
        std::uint8_t halted;
    };
    Run goWithStream(std::uint8_t userStream)
    {
        // The result fields start at values a run would not return here, so a field the export
        // failed to fill shows up as -1, 0xEEEE or 0xEE.
        Run run{{}, -1, 0xEEEE, 0xEE};
        auto err = shortString(DriverLibrary::kUntouched);
        // Bound directly because the user stream flag comes after the error length, where
        // callWithError can't put it.
        run.answer.result = driver.bind<decltype(&DBG_GO2)>("DBG_GO2")(
                                &run.pc, &run.w, &run.halted, err.data(), 255, userStream) != 0;
        run.answer.error = fromShortString(err);
        return run;
    }

    DriverLibrary::Answer setBreak(std::int32_t address)
    {
        return call<decltype(&DBG_SET_BREAK)>("DBG_SET_BREAK", address);
    }
    DriverLibrary::Answer clearBreak(std::int32_t address)
    {
        return call<decltype(&DBG_CLEAR_BREAK)>("DBG_CLEAR_BREAK", address);
    }

    bool clearAll()
    {
        // Address -1 with a final 1 empties the whole list instead of removing one breakpoint. The
        // breakpoint test also relies on it to bring the break mode back to 0.
        auto err = shortString(DriverLibrary::kUntouched);
        return driver.bind<decltype(&DBG_CLEAR_BREAK1)>("DBG_CLEAR_BREAK1")(-1, err.data(), 255,
                                                                          1) != 0;
    }

    // The bytes DBG_READ_RAM returns, or the failure text.
    std::string readRam(std::uint16_t address, std::uint16_t count)
    {
        std::vector<std::uint8_t> buffer(count, 0xEE);
        const auto read =
            call<decltype(&DBG_READ_RAM)>("DBG_READ_RAM", address, count, buffer.data());
        // The failure comes back in the same string as the data, so a test compares one value in
        // both cases. The prefix keeps a failure text from being taken for RAM contents.
        if (!read.result)
            return "failed: " + read.error;
        return std::string(buffer.begin(), buffer.end());
    }

    std::uint32_t unitCounter()
    {
        // Only the counter is wanted here; the answer whether the target runs is dropped.
        std::uint32_t counter = 0;
        sim.targetRunning(units[0], &counter);
        return counter;
    }

    // t16.hex with the DEBUG bit (0x0800) of its configuration word clear, as a debug
    // download needs it.
    std::string debugProgram()
    {
        auto bytes = test::hexBytes(kFixtures + "t16.hex");
        // The hex file is addressed in bytes, so the configuration word 0x2007 lies at 0x400E and
        // 0x400F, low byte first. Bit 0x0800 of the word is bit 0x08 of the high byte, which 0xF7
        // clears. The at() call throws if the file has no such byte.
        bytes.at(0x400F) &= 0xF7;
        return test::writeHexFile(work.dir(), "t16debug.hex", test::hexRecords(bytes));
    }

    // A PIC16F877A with its executive, after a debug download and a reset into the debugger.
    void haltedInTheDebugger()
    {
        connectTo("debugger 1.05 with PIC16F877A");
        // Comes after the connection because it works on units[0], which the scenario has just
        // loaded, and before the download, which writes the executive to the target.
        executiveOnUnit();
        std::uint8_t debugMode = 1;
        // The temporary short string lives until the end of this whole expression, so its pointer
        // stays valid for the length of the call.
        ASSERT_TRUE(driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
            shortString(debugProgram()).data(), &debugMode, nullptr, nullptr, 0));
        ASSERT_TRUE(call<decltype(&DBG_RESET)>("DBG_RESET").result);
    }

    // The PIC16F877A's executive on the unit and its RAM map, as the test database has them.
    void executiveOnUnit()
    {
        const devdb::InfoData info = devdb::info877aData();
        // The image is held in bytes and its length in words, hence twice the length. What lies
        // behind that length in the image is not handed to the simulator.
        sim.setExecutive(units[0], info.execAddress,
                         info.execImage.substr(0, 2 * info.execLength));
        sim.setFreeRunAddress(units[0], info.execAddress);
        sim.setRamMap(units[0], devdb::ramMapBytes(info));
    }
};

TEST_F(Debugging, ARunPrintsStopsAtItsBreakpointStepsAndIsStoppedFromThePump)
{
    connectTo("debugger 1.05 with PIC16F877A");
    const int unit = units[0];
    executiveOnUnit();
    std::uint8_t debugMode = 1;
    auto err = shortString(DriverLibrary::kUntouched);
    ASSERT_TRUE(driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
        shortString(debugProgram()).data(), &debugMode, nullptr, err.data(), 255))
        << fromShortString(err);
    // The mode is passed by pointer and can be changed by the driver, so the test checks that the
    // download stayed a debug download.
    EXPECT_EQ(debugMode, 1);
    const devdb::InfoData info = devdb::info877aData();
    std::string executive = info.execImage.substr(0, 16);
    // The bytes come low first, so the odd ones are the high halves. A 14-bit cell keeps six bits
    // there: 0x3F is the mask, and a high byte of 0xFF would read back as 0x3F.
    for (std::size_t i = 1; i < executive.size(); i += 2)
        executive[i] = static_cast<char>(executive[i] & 0x3F); // 14-bit cells
    EXPECT_EQ(sim.memory(unit, Memory::Program, info.execAddress, 16), executive)
        << "the executive is written";

    const auto reset = call<decltype(&DBG_RESET)>("DBG_RESET");
    ASSERT_TRUE(reset.result) << reset.error;
    // The breakpoint is set after the reset, which is also what detects the model; before a
    // detection the export refuses.
    ASSERT_TRUE(setBreak(0x10).result);
    EXPECT_TRUE(driver.bind<decltype(&DBG_SET_TARGET_OUTPUT)>("DBG_SET_TARGET_OUTPUT")(
        recordingOutput));

    // The path meets the breakpoint at its fourth address, 0x10, with two more behind it, so a run
    // that missed the breakpoint would end up elsewhere.
    sim.setRunPath(unit, {0x05, 0x06, 0x07, 0x10, 0x11, 0x12}, 2);
    sim.setStreamScript(unit, {{StreamKey::Time, 0, StreamAction::Display, 'H'},
                               {StreamKey::Time, 1, StreamAction::Display, 'i'}});
    const Run halted = goWithStream(1);
    ASSERT_TRUE(halted.answer.result) << halted.answer.error;
    EXPECT_EQ(g_output, "Hi");
    // The run reports the address of the breakpoint itself, not the one after it.
    EXPECT_EQ(halted.pc, 0x10);
    EXPECT_EQ(halted.halted, 1);
    // w started as 0xEEEE, so a zero high byte also proves that the export wrote the full 16 bits.
    EXPECT_EQ(halted.w >> 8, 0) << "a one-byte W outside the 24-bit family";

    const std::string ram = "0123456789abcdef";
    // The bytes are put straight into the simulated RAM and then read through the driver, so only
    // the read path is under test.
    sim.setMemory(unit, Memory::Ram, 0x20, ram);
    EXPECT_EQ(readRam(0x20, 16), ram);

    std::int32_t pc = -1;
    std::uint16_t w = 0xEEEE;
    auto stepErr = shortString(DriverLibrary::kUntouched);
    ASSERT_TRUE(driver.bind<decltype(&DBG_STEP2)>("DBG_STEP2")(&pc, &w, 0, stepErr.data(), 255))
        << fromShortString(stepErr);
    // The path the simulator takes decides where the step lands, so the result is compared with
    // the unit's own counter and not with a fixed address.
    EXPECT_EQ(pc, static_cast<std::int32_t>(unitCounter()));
    EXPECT_NE(pc, 0x10);

    // A run that never halts by itself, stopped from the pump after 50 virtual ms.
    ASSERT_TRUE(clearBreak(0x10).result);
    sim.setRunPath(unit, {0x20, 0x21, 0x22, 0x23}, 3);
    sim.setStreamScript(unit, {});
    driver.setMessagePump(stoppingPump);
    // Noted before the run so that the stop bytes of earlier steps and runs don't count.
    const int stops = sim.unitStops(unit);
    g_pump.stopAt = sim.now() + 50;
    const Run stopped = goWithStream(1);
    // Taken out before the next ASSERT can leave the test, so no later export calls a pump that
    // already did its work.
    driver.setMessagePump(nullptr);
    ASSERT_TRUE(stopped.answer.result) << stopped.answer.error;
    // Zero tells a run the host stopped from one that ended at a breakpoint, which gives 1.
    EXPECT_EQ(stopped.halted, 0);
    EXPECT_EQ(stopped.pc, static_cast<std::int32_t>(unitCounter()));
    // Where in the path the stop falls depends on timing, so any of its four addresses will do.
    EXPECT_THAT(stopped.pc, ::testing::AnyOf(0x20, 0x21, 0x22, 0x23));
    EXPECT_EQ(sim.unitStops(unit), stops + 1) << "one stop byte";
    EXPECT_FALSE(sim.targetRunning(unit));

    EXPECT_TRUE(g_pump.stop.result) << g_pump.stop.error;
    EXPECT_EQ(g_pump.stop.error, DriverLibrary::kUntouched);
    EXPECT_FALSE(g_pump.vdd.result);
    EXPECT_EQ(g_pump.vdd.error, std::string(kBusyPrefix) + "DBG_GO2");
    EXPECT_EQ(g_pump.volts, -1) << "nothing returned";
    EXPECT_FALSE(g_pump.breakpoint.result);
    EXPECT_EQ(g_pump.breakpoint.error, std::string(kBusyPrefix) + "DBG_GO2");
    EXPECT_FALSE(driver.lock());
}

TEST_F(Debugging, BreakpointTextsFollowTheCapacity)
{
    ASSERT_NO_FATAL_FAILURE(haltedInTheDebugger());

    // Hardware breaks: one.
    ASSERT_TRUE(setBreak(0x10).result);
    // The texts show the capacity in use: with hardware breaks this chip takes one, so a second
    // address is refused although the first is a different one.
    EXPECT_EQ(setBreak(0x20).error, "The target chip does not support more than 1 breakpoints");
    EXPECT_EQ(clearBreak(0xAB).error, "Could not remove, breakpoint address: 000000AB was not set");
    EXPECT_TRUE(clearAll());
    EXPECT_TRUE(setBreak(0x20).result) << "the list was emptied";
    // Leaves the list empty, so the software breaks below start without a hardware break among
    // them.
    ASSERT_TRUE(clearBreak(0x20).result);

    // Software breaks: no limit, and a second one at the same address is refused.
    ASSERT_TRUE(call<decltype(&DBG_SET_BREAK_MODE)>("DBG_SET_BREAK_MODE", std::uint8_t(1))
                    .result);
    ASSERT_TRUE(setBreak(0xAB).result);
    // In software mode a breakpoint is a change to program memory, and the refusal speaks of that
    // memory, not of a limit. Its address is in lower case, while the removal text above has
    // 000000AB in upper case.
    EXPECT_EQ(setBreak(0xAB).error,
              "Could not add breakpoint address: 000000ab, could not modify memory");
    EXPECT_TRUE(setBreak(0x30).result);
    EXPECT_TRUE(clearAll());
    EXPECT_EQ(setBreak(0x40).result, true) << "mode 0 again: one hardware break";
    // A limit of one is back, which proves that clearing the list also returned the break mode to
    // hardware.
    EXPECT_EQ(setBreak(0x50).error, "The target chip does not support more than 1 breakpoints");
}

// Input sent from the host's pump while a run holds the flag.
void sendingPump()
{
    StoppingPump &p = g_pump;
    if (p.done || p.stopAt < 0 || p.sim->now() < p.stopAt)
        return;
    p.done = true;
    // The answer goes into the stop field although nothing is stopped here; the pump's record is
    // shared, and the test reads the field back as the input's result.
    p.stop = callWithError<decltype(&DBG_SEND_TARGET_INPUT)>(*p.driver, "DBG_SEND_TARGET_INPUT",
                                                           std::uint8_t('y'));
}

TEST_F(Debugging, InputSentFromThePumpReachesARunningTarget)
{
    ASSERT_NO_FATAL_FAILURE(haltedInTheDebugger());
    const int unit = units[0];
    ASSERT_TRUE(setBreak(0x12).result);
    sim.setRunPath(unit, {0x10, 0x11, 0x12}, 5);
    // The target asks for input at 0x11, one address before the breakpoint, so the character has
    // to arrive during the run and can't be delivered after it.
    sim.setStreamScript(unit, {{StreamKey::ProgramCounter, 0x11, StreamAction::Input}});
    driver.setMessagePump(sendingPump);
    g_pump.stopAt = sim.now() + 20;
    const Run run = goWithStream(1);
    driver.setMessagePump(nullptr);
    ASSERT_TRUE(run.answer.result) << run.answer.error;
    EXPECT_TRUE(g_pump.stop.result) << g_pump.stop.error;
    // Like the stop, input is let through while DBG_GO2 holds the flag; the unit must have
    // received exactly the one character.
    EXPECT_EQ(sim.unitInput(unit), "y");
    EXPECT_EQ(run.pc, 0x12);
    EXPECT_EQ(run.halted, 1);
}

TEST_F(Debugging, WithoutADetectedModelRunControlAndBreakpointsSayNoChip)
{
    connectTo("debugger 1.05 with PIC16F877A");
    std::int32_t pc = -1;
    std::uint16_t w = 0;
    std::uint16_t depth = 0xEEEE;
    const struct {
        const char *name;
        // The calls are kept as functions, so none runs while the table is built. Each runs in the
        // loop, under the trace that names its row.
        std::function<DriverLibrary::Answer()> call;
        std::string error;
    } rows[] = {
        {"stop", [&] { return call<decltype(&DBG_STOP)>("DBG_STOP"); },
         "Could not detect target chip"},
        {"step", [&] { return call<decltype(&DBG_STEP2)>("DBG_STEP2", &pc, &w, std::uint8_t(0)); },
         "Could not detect target chip"},
        {"set break", [&] { return setBreak(0x10); }, "Could not detect target chip"},
        {"input", [&] { return call<decltype(&DBG_SEND_TARGET_INPUT)>("DBG_SEND_TARGET_INPUT",
                                                                     std::uint8_t('x')); },
         "Could not detect target chip"},
        {"stack",
         [&] {
             return call<decltype(&DBG_READ_STACK)>("DBG_READ_STACK", &depth,
                                                    static_cast<std::uint8_t *>(nullptr));
         },
         "Could not detect target chip"},
        {"break mode", [&] { return call<decltype(&DBG_SET_BREAK_MODE)>("DBG_SET_BREAK_MODE",
                                                                       std::uint8_t(0)); },
         "Could not detect target"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = row.call();
        // Connecting without detection leaves the driver with no model, and none of these exports
        // starts a detection by itself.
        EXPECT_FALSE(answer.result);
        EXPECT_EQ(answer.error, row.error);
    }
    // The step and the stack read were refused before they wrote a result, so both variables keep
    // their starting values.
    EXPECT_EQ(pc, -1);
    EXPECT_EQ(depth, 0xEEEE);
    // This export takes no error buffer, so its result is the only sign that the callback was not
    // accepted.
    EXPECT_FALSE(driver.bind<decltype(&DBG_SET_TARGET_OUTPUT)>("DBG_SET_TARGET_OUTPUT")(
        recordingOutput));

    // The reset and release exports detect for themselves.
    EXPECT_TRUE(call<decltype(&DBG_HALT)>("DBG_HALT").result);
    const auto released = call<decltype(&DBG_RUN)>("DBG_RUN");
    EXPECT_TRUE(released.result) << released.error;
    EXPECT_TRUE(sim.targetRunning(units[0]));
    EXPECT_TRUE(call<decltype(&DBG_MCLR_VDD)>("DBG_MCLR_VDD").result);

    connectTo("debugger 1.05 without target");
    // The release export puts its own text in front of the cause, so the host sees both what
    // failed and why.
    EXPECT_EQ(call<decltype(&DBG_RUN)>("DBG_RUN").error,
              "Could not release the target from reset: Could not detect target chip");
}

TEST_F(Debugging, MemoryExportsNeedADetectedModelAndRefuseBadWindows)
{
    connectTo("debugger 1.05 with PIC16F877A");
    std::array<std::uint8_t, 8> buffer{};
    buffer.fill(0xEE);
    EXPECT_EQ(readRam(0x20, 4), "failed: Could not detect target chip");
    const auto rom = call<decltype(&DBG_READ_ROM)>("DBG_READ_ROM", std::uint8_t(0),
                                                  std::int32_t(0), std::int32_t(4),
                                                  buffer.data());
    EXPECT_EQ(rom.error, "Could not detect target chip");

    // The reset detects the model, which takes the memory exports past the missing-chip refusal
    // and on to the checks of address and count.
    ASSERT_TRUE(call<decltype(&DBG_RESET)>("DBG_RESET").result);
    // Taken after the reset, which itself talks to the unit. The refusals below are compared with
    // this, so they must come before any call that reaches the unit.
    const std::string before = sim.unitReceived(units[0]);
    const struct {
        const char *name;
        std::function<DriverLibrary::Answer()> call;
        std::string error;
    } refusals[] = {
        {"read rom", [&] { return call<decltype(&DBG_READ_ROM)>("DBG_READ_ROM", std::uint8_t(0),
                                                                std::int32_t(0), std::int32_t(-2),
                                                                buffer.data()); },
         "Could not read target's ROM: Invalid address or count"},
        {"write rom", [&] { return call<decltype(&DBG_WRITE_ROM)>("DBG_WRITE_ROM", std::uint8_t(1),
                                                                  std::int32_t(-1), std::int32_t(2),
                                                                  buffer.data()); },
         "Could not write to target's ROM: Invalid address or count"},
        {"modify rom",
         [&] {
             return call<decltype(&DBG_MODIFY_ROM)>("DBG_MODIFY_ROM", std::int32_t(0),
                                                    std::int32_t(-8), buffer.data());
         },
         "Could not modify target's ROM: Invalid address or count"},
        {"read hardware stack", [&] { return call<decltype(&DBG_READ_HSTACK)>(
                                          "DBG_READ_HSTACK", std::int32_t(-4), std::int32_t(4),
                                          buffer.data()); },
         "Could not modify target's ROM: Invalid address or count"},
        {"write hardware stack", [&] { return call<decltype(&DBG_WRITE_HSTACK)>(
                                           "DBG_WRITE_HSTACK", std::int32_t(0),
                                           std::int32_t(INT32_MIN), buffer.data()); },
         "Could not modify target's ROM: Invalid address or count"},
    };
    for (const auto &row : refusals) {
        SCOPED_TRACE(row.name);
        const auto answer = row.call();
        EXPECT_FALSE(answer.result);
        EXPECT_EQ(answer.error, row.error);
    }
    // A refused call must also leave the caller's buffer alone, in the reads as well as in the
    // writes.
    EXPECT_THAT(buffer, ::testing::Each(0xEE));
    EXPECT_EQ(sim.unitReceived(units[0]), before) << "a refused window sent nothing";

    // Ranges the chip (8K program words, 256 EEPROM bytes, 512 RAM bytes) does not have.
    const auto writeRom = [&](std::int32_t address, std::int32_t count) {
        return call<decltype(&DBG_WRITE_ROM)>("DBG_WRITE_ROM", std::uint8_t(0), address, count,
                                              buffer.data());
    };
    const auto eeprom = [&](const char *name, std::uint16_t address, std::uint16_t count) {
        // The read fills the buffer and the write only takes from it, so they are different
        // function types and can't share one binding.
        if (std::string_view(name) == "DBG_READ_EEPROM")
            return call<decltype(&DBG_READ_EEPROM)>(name, std::uint8_t(0), address, count,
                                                    buffer.data());
        return call<decltype(&DBG_WRITE_EEPROM)>(name, std::uint8_t(0), address, count,
                                                 buffer.data());
    };
    // Each row passes a weaker check. 0x1000010 cut to 24 bits is the valid address 0x10.
    // 0x7FFFFFFF words are 0xFFFFFFFE bytes, which is -2 as a signed 32-bit number. 0x1FFF plus 2
    // ends at 0x2001, one word past the 0x2000 the chip has.
    const struct {
        const char *name;
        std::function<DriverLibrary::Answer()> call;
        std::string error;
    } outside[] = {
        {"rom beyond 24 bits", [&] { return writeRom(0x1000010, 2); },
         "Could not write to target's ROM: Invalid address or count"},
        {"rom past its end", [&] { return writeRom(0x1FFF, 2); },
         "Could not write to target's ROM: Invalid address or count"},
        {"rom read of 2^31 words",
         [&] { return call<decltype(&DBG_READ_ROM)>("DBG_READ_ROM", std::uint8_t(0),
                                                    std::int32_t(0), std::int32_t(0x7FFFFFFF),
                                                    buffer.data()); },
         "Could not read target's ROM: Invalid address or count"},
        {"eeprom write past its end", [&] { return eeprom("DBG_WRITE_EEPROM", 0xFF, 2); },
         "Could not write to target's EEPROM: Invalid address or count"},
        {"eeprom read at its end", [&] { return eeprom("DBG_READ_EEPROM", 0x100, 1); },
         "Could not read target's EEPROM: Invalid address or count"},
        {"ram past the banks",
         [&] { return call<decltype(&DBG_WRITE_RAM)>("DBG_WRITE_RAM", std::uint16_t(0x1FF),
                                                     std::uint16_t(2), buffer.data()); },
         "Could not write to target's RAM: Invalid address or count"},
    };
    for (const auto &row : outside) {
        SCOPED_TRACE(row.name);
        const auto answer = row.call();
        EXPECT_FALSE(answer.result);
        EXPECT_EQ(answer.error, row.error);
    }
    EXPECT_EQ(sim.unitReceived(units[0]), before) << "a range outside the chip sent nothing";
    // 0xFFFC plus 4 is 0x10000, which is 0 in 16 bits. An end computed in the width of the
    // parameters would look as if it lay inside the RAM.
    EXPECT_EQ(readRam(0xFFFC, 4), "failed: Could not read from target's RAM: Invalid address or count");

    // The edges themselves: the last program word, the configuration word, the last EEPROM
    // bytes.
    EXPECT_TRUE(writeRom(0x1FFF, 1).result);
    std::array<std::uint8_t, 2> config{};
    // 0x2007 lies beyond the 8K program words and is still readable, so the range check has to
    // know the configuration word apart from the program memory.
    ASSERT_TRUE(call<decltype(&DBG_READ_ROM)>("DBG_READ_ROM", std::uint8_t(0),
                                              std::int32_t(0x2007), std::int32_t(1),
                                              config.data())
                    .result);
    const std::uint8_t lastBytes[] = {0x5A, 0xA5};
    // 0xFE plus 2 is 0x100, exactly the size of the EEPROM, so this is the last pair that fits.
    ASSERT_TRUE(call<decltype(&DBG_WRITE_EEPROM)>("DBG_WRITE_EEPROM", std::uint8_t(0),
                                                  std::uint16_t(0xFE), std::uint16_t(2),
                                                  lastBytes)
                    .result);
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0xFE, 2), "\x5A\xA5");

    // The validity map of a 16-bit window ends at 0xFFFF without wrapping to address 0.
    std::vector<std::uint8_t> valid(0x10004, 0xEE);
    ASSERT_TRUE(call<decltype(&DBG_VALID_RAM)>("DBG_VALID_RAM", std::uint16_t(0xFFFC),
                                               std::uint16_t(8), valid.data())
                    .result);
    EXPECT_THAT(std::vector<std::uint8_t>(valid.begin(), valid.begin() + 4),
                ElementsAre(0xEE, 0xEE, 0xEE, 0xEE))
        << "no wrap to address 0";
    EXPECT_THAT(std::vector<std::uint8_t>(valid.begin() + 0x10000, valid.end()),
                ElementsAre(0xEE, 0xEE, 0xEE, 0xEE));

    // Count counts words in programming mode.
    sim.setMemory(units[0], Memory::Program, 0, std::string("\x55\x30\x86\x00", 4));
    std::vector<std::uint8_t> words(6, 0xEE);
    ASSERT_TRUE(call<decltype(&DBG_READ_ROM)>("DBG_READ_ROM", std::uint8_t(0), std::int32_t(0),
                                              std::int32_t(2), words.data())
                    .result);
    // Two words fill four bytes. The last two keep 0xEE, which shows that the count was not
    // exceeded.
    EXPECT_THAT(words, ElementsAre(0x55, 0x30, 0x86, 0x00, 0xEE, 0xEE));
}

TEST_F(Debugging, APic18TargetTakesRamAndSlotBreaksKeepsItsStackAndIsReadThroughTheExecutive)
{
    connectTo("debugger 1.05 with PIC18F4520");
    const int unit = units[0];
    const auto reset = call<decltype(&DBG_RESET)>("DBG_RESET");
    ASSERT_TRUE(reset.result) << reset.error;

    auto err = shortString(DriverLibrary::kUntouched);
    ASSERT_TRUE(driver.bind<decltype(&DBG_SET_RAM_BREAK)>("DBG_SET_RAM_BREAK")(
        0x020, 4, 0x55, err.data(), 255, 1, 0))
        << fromShortString(err);
    // The registers hold the value 0x55 first and then 0x20, the low byte of the address 0x020.
    EXPECT_EQ(sim.memory(unit, Memory::Ram, 0xFB7, 3), std::string("\x55\x20\xE0", 3));

    // The RAM breakpoint is still set, so this target holds two at once where the PIC16F877A
    // refuses a second.
    ASSERT_TRUE(driver.bind<decltype(&DBG_SET_BREAK1)>("DBG_SET_BREAK1")(0x1234, err.data(), 255,
                                                                       2, 0))
        << fromShortString(err);
    sim.setRunPath(unit, {0x40, 0x42, 0x1234, 0x1236}, 2);
    // Both pushes come at the start of the run, before the breakpoint, so the byte stack holds two
    // entries when the target halts.
    sim.setStreamScript(unit, {{StreamKey::Time, 0, StreamAction::Push, 0x41},
                               {StreamKey::Time, 1, StreamAction::Push, 0x42}});
    const Run run = goWithStream(1);
    ASSERT_TRUE(run.answer.result) << run.answer.error;
    EXPECT_EQ(run.pc, 0x1234);
    EXPECT_EQ(run.halted, 1);

    const auto readStack = driver.bind<decltype(&DBG_READ_STACK)>("DBG_READ_STACK");
    std::uint16_t depth = 0;
    // Without a buffer the call returns only the depth, which the host needs to size the buffer
    // for the next call. It must not use the entries up, as that call still has to return them.
    ASSERT_TRUE(readStack(&depth, nullptr, err.data(), 255));
    ASSERT_EQ(depth, 2);
    // An entry takes four bytes in the caller's buffer, so two entries fill eight. The third is a
    // guard that has to keep its 0xEE bytes.
    std::array<std::uint32_t, 3> entries{0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};
    ASSERT_TRUE(readStack(&depth, reinterpret_cast<std::uint8_t *>(entries.data()), err.data(),
                          255));
    EXPECT_THAT(entries, ElementsAre(0x41u, 0x42u, 0xEEEEEEEEu));

    // Through the executive, in pieces of the write block size.
    std::string program;
    // The bytes start 3, 10, 17 and don't repeat within 256 steps, as 7 is odd. A piece that is
    // lost, doubled or put in the wrong place therefore changes the result.
    for (int i = 0; i < 150; ++i)
        program += static_cast<char>(i * 7 + 3);
    sim.setMemory(unit, Memory::Program, 0x100, program);
    std::vector<std::uint8_t> rom(150, 0xEE);
    // Here the count is in bytes, 150 for a buffer of 150, unlike the reads in programming mode on
    // the PIC16F877A, which count words.
    ASSERT_TRUE(driver.bind<decltype(&DBG_READ_ROM)>("DBG_READ_ROM")(
        1, 0x100, 150, rom.data(), err.data(), 255))
        << fromShortString(err);
    EXPECT_EQ(std::string(rom.begin(), rom.end()), program);

    test::ShortStringBuffer ids{};
    ASSERT_TRUE(driver.bind<decltype(&DBG_GET_DEVICE_ID)>("DBG_GET_DEVICE_ID")(
        0x16, ids.data(), 255, err.data(), 255))
        << fromShortString(err);
    // Only the PIC18 line can be foretold, up to its last digit. The other two families' reads
    // return whatever this chip answers, so four hex digits are all the test asks of them.
    EXPECT_THAT(fromShortString(ids),
                MatchesRegex("PIC16=[0-9A-F]{4}\r\nPIC18=108[0-9A-F]\r\nDSPIC=[0-9A-F]{4}\r\n"));
}

// DBG_GO serves the user stream; DBG_GO1 as its caller says. Both give a one-byte W.
TEST_F(Debugging, TheOneByteGoExportsRunToTheBreakpoint)
{
    ASSERT_NO_FATAL_FAILURE(haltedInTheDebugger());
    const int unit = units[0];
    ASSERT_TRUE(driver.bind<decltype(&DBG_SET_TARGET_OUTPUT)>("DBG_SET_TARGET_OUTPUT")(
        recordingOutput));
    ASSERT_TRUE(setBreak(0x12).result);
    // W is read from its RAM cell before the runs and serves as the expected value for both
    // exports.
    const std::string w = readRam(devdb::info877aData().wRegister, 1);
    // A failed read returns its text in the same string, which is longer than one byte and so
    // stops the test here.
    ASSERT_EQ(w.size(), 1u) << w;

    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "DBG_GO" : "DBG_GO1");
        g_output.clear();
        // The breakpoint is set once and serves both passes, so the path and the script are loaded
        // again for the second run.
        sim.setRunPath(unit, {0x10, 0x11, 0x12}, 2);
        sim.setStreamScript(unit, {{StreamKey::Time, 0, StreamAction::Display, 'G'}});
        std::int32_t pc = -1;
        std::uint8_t wByte = 0xEE, halted = 0xEE;
        auto err = shortString(DriverLibrary::kUntouched);
        // Only DBG_GO1 takes the stream flag, as its last argument. It is 1 here, so both exports
        // must give the same output.
        const bool ran =
            plain ? driver.bind<decltype(&DBG_GO)>("DBG_GO")(&pc, &wByte, &halted, err.data(),
                                                            255) != 0
                  : driver.bind<decltype(&DBG_GO1)>("DBG_GO1")(&pc, &wByte, &halted, err.data(),
                                                              255, 1) != 0;
        ASSERT_TRUE(ran) << fromShortString(err);
        EXPECT_EQ(pc, 0x12);
        EXPECT_EQ(halted, 1);
        // The cast matters for values from 0x80 up, which a signed char would turn negative before
        // the comparison.
        EXPECT_EQ(wByte, static_cast<std::uint8_t>(w[0]));
        EXPECT_EQ(g_output, "G") << "the user stream was served";
        EXPECT_FALSE(driver.lock());
    }
}

// DBG_WRITE_EEPROM writes at once; DBG_MODIFY_EEPROM goes with the next download.
TEST_F(Debugging, EepromIsWrittenNowOrStagedForTheNextDownload)
{
    connectTo("debugger 1.05 with PIC16F877A");
    // Called for its side effect: it detects the model that the EEPROM exports need.
    ASSERT_TRUE(driver.targetName().result);
    const std::uint8_t now[] = {0x11, 0x22, 0x33};
    const auto written = call<decltype(&DBG_WRITE_EEPROM)>(
        "DBG_WRITE_EEPROM", std::uint8_t(0), std::uint16_t(0x40), std::uint16_t(3), now);
    ASSERT_TRUE(written.result) << written.error;
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0x40, 3), "\x11\x22\x33");

    const std::uint8_t later[] = {0x44, 0x55};
    const auto staged = call<decltype(&DBG_MODIFY_EEPROM)>(
        "DBG_MODIFY_EEPROM", std::uint16_t(0x20), std::uint16_t(2), later);
    ASSERT_TRUE(staged.result) << staged.error;
    // The cells still read as erased, so the staged bytes are held in the driver and have not
    // reached the chip.
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0x20, 2), "\xFF\xFF")
        << "nothing written yet";
    std::uint8_t debugMode = 0;
    // The download carries the two staged bytes to the chip together with the contents of the
    // file, as the checks after it show.
    ASSERT_TRUE(driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
        shortString(kFixtures + "t16.hex").data(), &debugMode, nullptr, nullptr, 0));
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0x20, 2), "\x44\x55");
    // The literal is split because a hex escape takes in each hex digit that follows: unsplit, A
    // and B would become part of the escape. The length keeps the zero byte.
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0, 4), std::string("\x12\x00" "AB", 4))
        << "the file's own bytes too";
}

// DBG_CLEAR_RAM_BREAK clears the slot its Mode names.
TEST_F(Debugging, ARamBreakpointIsClearedFromItsSlot)
{
    connectTo("debugger 1.05 with PIC18F4520");
    ASSERT_TRUE(call<decltype(&DBG_RESET)>("DBG_RESET").result);
    auto err = shortString(DriverLibrary::kUntouched);
    const auto setRamBreak = driver.bind<decltype(&DBG_SET_RAM_BREAK)>("DBG_SET_RAM_BREAK");
    ASSERT_TRUE(setRamBreak(0x020, 4, 0x55, err.data(), 255, 1, 0)) << fromShortString(err);
    // Checked before the clearing, so that the zeros afterwards are known to come from it.
    ASSERT_EQ(sim.memory(units[0], Memory::Ram, 0xFB7, 3), std::string("\x55\x20\xE0", 3));
    // Mode names the slot whose registers are cleared.
    EXPECT_TRUE(driver.bind<decltype(&DBG_CLEAR_RAM_BREAK)>("DBG_CLEAR_RAM_BREAK")(
        0x020, err.data(), 255, 1))
        << fromShortString(err);
    EXPECT_EQ(sim.memory(units[0], Memory::Ram, 0xFB7, 3), std::string(3, '\0'));
    // Another address goes into the same slot, which would be refused if the driver still counted
    // the slot as taken.
    EXPECT_TRUE(setRamBreak(0x030, 4, 0x55, err.data(), 255, 1, 0)) << "the slot is free again";
}

// DBG_SET18FJCHIP makes the next detection read the PIC18 id with the J-series access alone,
// without the programming voltage; a J-series program then downloads with its configuration
// in the last bytes of program memory.
TEST_F(Debugging, AJSeriesTargetIsDetectedAndProgrammedOnceTheHostSaysSo)
{
    useScenario("debugger 1.05 without target");
    const int unit = units[0];
    // The target is loaded by hand into a scenario without one. Its size of 131072 bytes is
    // 0x20000, so program memory runs up to 0x1FFFF.
    sim.setByteTarget(unit, 131072, 0x1F00);
    ASSERT_TRUE(connect().result);
    ASSERT_TRUE(call<decltype(&DBG_SET18FJCHIP)>("DBG_SET18FJCHIP", std::uint8_t(1)).result);
    // The lengths of both histories are noted so that only what the detection adds to them is
    // judged, not what connecting did.
    const std::size_t levels = sim.history(unit, sim::History::VoltageLevels).size();
    const std::size_t algorithms = sim.history(unit, sim::History::Algorithms).size();
    const auto name = driver.targetName();
    ASSERT_TRUE(name.result) << name.error;
    EXPECT_EQ(name.name, "PIC18F67J60");
    // The part behind the noted length holds a single entry, so no other family's read was tried
    // before or after the J-series one.
    EXPECT_EQ(sim.history(unit, sim::History::Algorithms).substr(algorithms), "\x34")
        << "only the J-series access";
    EXPECT_EQ(sim.history(unit, sim::History::VoltageLevels).size(), levels);

    // The part's algorithm code has an algorithm in programming mode 0 only.
    ASSERT_TRUE(call<decltype(&DBG_SET_ERASE_MODE)>("DBG_SET_ERASE_MODE", std::uint8_t(0),
                                                    std::uint8_t(0))
                    .result);
    const auto hex = test::hexBytes(kFixtures + "t18j.hex");
    std::uint8_t debugMode = 0;
    auto err = shortString(DriverLibrary::kUntouched);
    ASSERT_TRUE(driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
        shortString(kFixtures + "t18j.hex").data(), &debugMode, nullptr, err.data(), 255))
        << fromShortString(err);
    std::string expected, got;
    // Only the addresses the file names are read back, one byte at a time, as the file says
    // nothing about the cells between them. The configuration bytes are among these, since this
    // family keeps them in program memory.
    for (const auto &[address, byte] : hex) {
        expected += static_cast<char>(byte);
        got += sim.memory(unit, Memory::Program, address, 1);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Debugging, TheWideFamilysWIsSixteenBitsOnlyForTheWideExports)
{
    connectTo("debugger 1.05 with PIC24FJ128GA010");
    const int unit = units[0];
    sim.setFreeRunAddress(unit, 0x015400);
    const auto reset = call<decltype(&DBG_RESET)>("DBG_RESET");
    ASSERT_TRUE(reset.result) << reset.error;
    sim.setRunPath(unit, {0x100, 0x102, 0x104, 0x106}, 2);
    // W lies at RAM address 0, low byte first, so 34 12 reads as 0x1234.
    sim.setMemory(unit, Memory::Ram, 0x0000, std::string("\x34\x12", 2));

    std::int32_t pc = -1;
    std::uint16_t wide = 0;
    auto err = shortString(DriverLibrary::kUntouched);
    ASSERT_TRUE(driver.bind<decltype(&DBG_STEP2)>("DBG_STEP2")(&pc, &wide, 0, err.data(), 255))
        << fromShortString(err);
    EXPECT_EQ(wide, 0x1234);
    EXPECT_EQ(pc, static_cast<std::int32_t>(unitCounter()));
    std::uint8_t narrow = 0;
    ASSERT_TRUE(driver.bind<decltype(&DBG_STEP)>("DBG_STEP")(&pc, &narrow, 0, err.data(), 255))
        << fromShortString(err);
    // The one-byte export returns the low half of the same register. RAM has not changed since the
    // first step, so 0x1234 gives 0x34.
    EXPECT_EQ(narrow, 0x34);
}

TEST_F(Debugging, TheClockIsMeasuredOnTheCurrentModelOrAfterADetection)
{
    connectTo("debugger 1.05 with PIC16F877A");
    executiveOnUnit();
    const auto clockSpeed = [&](std::uint8_t measure, double &mhz) {
        return call<decltype(&DBG_GET_CLOCK_SPEED)>("DBG_GET_CLOCK_SPEED", measure, &mhz);
    };
    double mhz = -1;
    // With 0 and no detection so far, the export has no model that supports debugging and answers
    // with that text.
    EXPECT_EQ(clockSpeed(0, mhz).error,
              "Cannot calculate the clock speed for a target that does not support debugging");
    // Entering debug mode needs the debug configuration a debug download leaves.
    std::uint8_t debugMode = 1;
    ASSERT_TRUE(driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET")(
        shortString(debugProgram()).data(), &debugMode, nullptr, nullptr, 0));
    // With 1 the export can start from a detection, which is also why it fails at the end of this
    // test, where there is no target to detect.
    const auto measured = clockSpeed(1, mhz);
    ASSERT_TRUE(measured.result) << measured.error;
    EXPECT_GT(mhz, 0);
    double again = -1;
    ASSERT_TRUE(clockSpeed(0, again).result);
    // The second call passes 0 and must agree with the first, now that there is a current model.
    EXPECT_DOUBLE_EQ(again, mhz);

    connectTo("debugger 1.05 without target");
    EXPECT_EQ(clockSpeed(1, mhz).error, "Could not detect target");
}

TEST_F(Debugging, TheSupplyOfAProductionProgrammerIsItsReadingInHundredths)
{
    sim::Scenario programmer{"programmer", {sim::UnitPreset{}}};
    programmer.units[0].device = sim::tavro();
    programmer.units[0].mode = sim::UnitMode::Programmer;
    programmer.units[0].supplyMillivolts = 3300;
    units = sim::loadScenario(sim, programmer);
    ASSERT_TRUE(connect().result);
    double volts = 0;
    const auto vdd = call<decltype(&DBG_READ_VDD)>("DBG_READ_VDD", std::uint8_t(0), &volts);
    ASSERT_TRUE(vdd.result) << vdd.error;
    // 3300 mV reach the host as 330 hundredths of a volt, which is 3.3. The comparison allows for
    // the rounding of that division.
    EXPECT_DOUBLE_EQ(volts, 3.3);
}

} // namespace
} // namespace qvx
