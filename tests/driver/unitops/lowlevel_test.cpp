// The low-level commands and the control-program launch through qvxicdv.dll loaded by path
// over the simulated unit.
#include <filesystem>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/qvxdbg.h"
#include "driver/lowlevel/llprocessor.h"
#include "tests/driver/unitops/unitcall.h"
#include "tests/driver/support/endtoend.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::DriverLibrary;
using test::ScopedEnv;
using test::ScratchDir;
using test::fromShortString;
using test::shortString;

// Fixture for the numbered low-level commands. Each test starts with a connected debugger, because
// most commands act on the transport that the connection opened.
class LowLevel : public test::DriverEndToEnd {
protected:
    LowLevel()
    {
        useScenario("debugger 1.05 with PIC16F877A");
        EXPECT_TRUE(connect().result);
    }

    struct Reply : DriverLibrary::Answer {
        std::string reply;
    };
    // The reply buffer starts as "unset", so an empty reply can be told from one the export never
    // wrote. Its size is given as 255, the most a short string holds.
    Reply command(std::uint8_t code, const std::string &params = {})
    {
        auto reply = shortString("unset");
        Reply answer;
        static_cast<DriverLibrary::Answer &>(answer) =
            test::callExport<decltype(&DBG_SEND_LL_COMMAND)>(
                driver, "DBG_SEND_LL_COMMAND", code, shortString(params).data(), reply.data(),
                std::int32_t(255));
        answer.reply = fromShortString(reply);
        return answer;
    }
};

// Code 0 takes the transport away from the driver and code 1 gives it back. Code 0x80 is code 0
// with the top bit set, which is ignored, so it counts as a second detach.
TEST_F(LowLevel, DetachingTheTransportHandsItOutAndBack)
{
    ASSERT_TRUE(command(0).result);
    const auto without = driver.targetName();
    EXPECT_FALSE(without.result);
    EXPECT_EQ(without.error, "No communication has been established");
    const auto twice = command(0x80);
    EXPECT_FALSE(twice.result) << "a second detach would lose the first transport";
    EXPECT_EQ(twice.error, "A transport is already detached");

    ASSERT_TRUE(command(1).result);
    EXPECT_TRUE(driver.targetName().result) << "the same transport is back";
}

TEST_F(LowLevel, ATransportStillDetachedIsClosedAtUnload)
{
    ASSERT_TRUE(command(0).result);
    // The log is emptied after the detach, so the FT_Close found below comes from unloading. A
    // detached transport still belongs to the driver.
    sim.clearCallLog();
    driver.unload();
    EXPECT_THAT(sim.callLog(), Contains(StartsWith("FT_Close")));
}

TEST_F(LowLevel, RawPacketsAndReads)
{
    const int unit = units[0];
    sim.clearUnitReceived(unit);
    const auto version = command(5, "\x10");
    ASSERT_TRUE(version.result) << version.error;
    EXPECT_EQ(version.reply, "\x06") << "the unit accepted the packet";
    // The frame is 04, the payload's length, the payload, and the sum of length and payload: 01 +
    // 10 = 11.
    EXPECT_EQ(sim.unitReceived(unit), std::string("\x04\x01\x10\x11", 4));

    // Code 5 takes only the acceptance byte, so the unit's version answer is still waiting and
    // would come ahead of ABCDE in the next read.
    ASSERT_TRUE(command(10).result) << "the version answer purged";
    sim.unitSend(unit, "ABCDE");
    // The read stops at three characters and leaves DE for the next one, which ends by its timeout
    // instead.
    const auto three = command(8, "maxchars=3");
    ASSERT_TRUE(three.result) << three.error;
    EXPECT_EQ(three.reply, "ABC");
    const auto rest = command(8, "TIMEOUT=20");
    EXPECT_EQ(rest.reply, "DE");
    // A timeout with nothing received is a success with an empty reply, not an error.
    const auto none = command(8, "TimeOut=20\r\nMaxChars=3");
    EXPECT_TRUE(none.result);
    EXPECT_EQ(none.reply, "");

    sim.clearUnitReceived(unit);
    sim.unitSend(unit, "Z");
    // Code 7 reads and then answers the unit with 06; code 8 only reads.
    const auto acknowledged = command(7, "TimeOut=50");
    EXPECT_EQ(acknowledged.reply, "Z");
    EXPECT_EQ(sim.unitReceived(unit), "\x06");

    // Codes only these commands send: the unit's acceptance, then its answer.
    struct Raw {
        std::string packet;
        std::string answer;
    };
    for (const Raw &each : {Raw{"\x16", "\x06\x07"}, Raw{"\xB2\x00\x01\x02", "\x06\x07"},
                            Raw{"\x19", std::string("\x06\x04\x02\x99\x60\xFB", 6)}}) {
        // Code 6 does not wait for the acceptance, so the 06 comes first in the read that follows.
        // In the last case a framed answer comes after it, with the sum 02 + 99 + 60 = FB.
        ASSERT_TRUE(command(6, each.packet).result);
        EXPECT_EQ(command(8, "TimeOut=50").reply, each.answer) << int(each.packet[0] & 0xFF);
    }

    const auto bad = command(8, "TimeOut=soon");
    EXPECT_FALSE(bad.result);
    EXPECT_EQ(bad.error, "'soon' is not a valid integer value");
    // An unknown code fails without any text, so the caller's error buffer keeps what it held.
    const auto unknown = command(11);
    EXPECT_FALSE(unknown.result);
    EXPECT_EQ(unknown.error, DriverLibrary::kUntouched);
    const auto empty = command(6, "");
    EXPECT_FALSE(empty.result);
    EXPECT_EQ(empty.error, "Internal error");
}

// Of the 300 characters sent, 255 come back: a larger MaxChars is cut to what the reply can hold.
TEST_F(LowLevel, ALongStreamEndsAtTheReplysSize)
{
    sim.unitSend(units[0], std::string(300, 'x'));
    const auto full = command(8, "TimeOut=10\nMaxChars=1000");
    ASSERT_TRUE(full.result) << full.error;
    EXPECT_EQ(full.reply, std::string(255, 'x'));
}

TEST_F(LowLevel, CommandsThatNeedTheTransportFailWithoutIt)
{
    // Code 3 closes the transport. Each command below must then fail with its own text instead of
    // using a closed port.
    ASSERT_TRUE(command(0x83).result) << "the top bit is ignored: a close";
    struct Case {
        std::uint8_t code;
        std::string params;
        std::string error;
    };
    for (const Case &each : {Case{4, "", "Cannot reset: the port was not opened"},
                             Case{5, "\x10", "Cannot send: the port was not opened"},
                             Case{6, "\x10", "Cannot send: the port was not opened"},
                             Case{7, "", "Cannot read: the port was not opened"},
                             Case{8, "", "Cannot read: the port was not opened"},
                             Case{9, "", "Cannot send: the port was not opened"},
                             Case{10, "", "Cannot purge: the port was not opened"}}) {
        const auto answer = command(each.code, each.params);
        EXPECT_FALSE(answer.result) << int(each.code);
        EXPECT_EQ(answer.error, each.error) << int(each.code);
    }
}

// The message pump takes no arguments, so it reaches the driver, the folder and its own results
// through these globals. The fixture sets the driver and resets the results for each test.
const DriverLibrary *g_driver = nullptr;
std::string g_folder;
std::optional<DriverLibrary::Answer> g_nested;
int g_pumps = 0;

TLaunchSettings g_nestedSettings{};

// Runs while the driver waits for the control program and tries a second launch from inside the
// first. Once that attempt has a result, later pumps are only counted.
void launchingPump()
{
    ++g_pumps;
    if (g_nested || !g_driver)
        return;
    g_nested = test::callExport<decltype(&DBG_LAUNCH_CONFIGURATION)>(
        *g_driver, "DBG_LAUNCH_CONFIGURATION", shortString(g_folder).data(), &g_nestedSettings);
}

class Launch : public LowLevel {
protected:
    Launch()
    {
        g_driver = &driver;
        g_nested.reset();
        g_pumps = 0;
    }
    // The pump is removed while the driver still exists, so neither the driver nor the pump is
    // left with a pointer into a finished test.
    ~Launch() override
    {
        driver.setMessagePump(nullptr);
        g_driver = nullptr;
    }

    struct Result : DriverLibrary::Answer {
        TLaunchSettings settings;
    };
    Result launch(const std::string &folder)
    {
        Result answer{};
        // No launch returns -1, so a failed call that wrote to the settings would show.
        answer.settings = {-1, -1};
        static_cast<DriverLibrary::Answer &>(answer) =
            test::callExport<decltype(&DBG_LAUNCH_CONFIGURATION)>(
                driver, "DBG_LAUNCH_CONFIGURATION", shortString(folder).data(), &answer.settings);
        return answer;
    }

    ScratchDir tools;
};

// Covers a launch from start to end: the wait keeps pumping messages, another export is refused
// meanwhile, and the settings are read back once the program ends. An exit code of 4 does not
// count as a failure.
TEST_F(Launch, RunsTheControlProgramAndReadsItsSettingsBack)
{
    std::filesystem::copy_file(QVX_ZUZA_STANDIN, tools / "zuza.exe");
    const ScopedEnv port("QVX_ZUZA_PORT", "3");
    const ScopedEnv baud("QVX_ZUZA_BAUD", "57600");
    // Keeps the program running long enough for the pump to be called.
    const ScopedEnv sleep("QVX_ZUZA_SLEEP_MS", "300");
    const ScopedEnv exit("QVX_ZUZA_EXIT", "4");
    const std::uint32_t rate = sim.hostBaud(units[0]);
    g_folder = tools.dir();
    driver.setMessagePump(launchingPump);

    const auto launched = launch(tools.dir());
    ASSERT_TRUE(launched.result) << launched.error;
    EXPECT_EQ(launched.settings.Port, 3);
    EXPECT_EQ(launched.settings.Baud, 57600);
    EXPECT_GT(g_pumps, 0);
    ASSERT_TRUE(g_nested.has_value());
    EXPECT_FALSE(g_nested->result);
    EXPECT_EQ(g_nested->error, "Cannot perform command, the ICD is still executing the last "
                               "command: DBG_LAUNCH_CONFIGURATION");
    // The new baud rate is only returned to the caller; the reopened transport keeps its old one.
    EXPECT_EQ(sim.hostBaud(units[0]), rate);
    EXPECT_TRUE(driver.targetName().result) << "the transport is open again";
    const std::string written = test::readFile((tools / "icdj.ini").string());
    const std::string host =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    // The program is started in the host's folder, although it and its settings file are in the
    // tools folder.
    EXPECT_THAT(written, HasSubstr("StartedIn=" + host + "\n"));
}

TEST_F(Launch, SettingsTheProgramLeftOutTakeTheirDefaults)
{
    std::filesystem::copy_file(QVX_ZUZA_STANDIN, tools / "zuza.exe");
    const auto launched = launch(tools.dir());
    ASSERT_TRUE(launched.result) << launched.error;
    EXPECT_EQ(launched.settings.Port, 1);
    EXPECT_EQ(launched.settings.Baud, 19200);
}

// One folder has no program and the other has a file that cannot be executed; both give the same
// error. The transport is closed for the launch and is not reopened after a failed start.
TEST_F(Launch, AProgramThatDoesNotStartLeavesTheTransportClosed)
{
    test::writeFile(tools / "zuza.exe", "not a program");
    ScratchDir empty;
    for (const std::string &folder : {empty.path().string(), tools.path().string()}) {
        const auto launched = launch(folder);
        EXPECT_FALSE(launched.result) << folder;
        EXPECT_EQ(launched.error,
                  "Could not run " + folder + "/zuza.exe: Could not start the program");
        EXPECT_EQ(launched.settings.Port, -1) << "Settings untouched";
    }
    const auto name = driver.targetName();
    EXPECT_FALSE(name.result) << "the transport stayed closed";
}

// Missing settings mean 500 ms and 255 characters. A MaxChars of 0 or above 255 becomes 255, and a
// negative timeout becomes 0, while a long one such as 90000 is kept. Unknown names are ignored.
TEST(ReadLoopSettings, NamesWithoutRegardToCaseAndLimitsOfTheReply)
{
    struct Case {
        std::string params;
        std::int32_t timeoutMs;
        std::size_t maxChars;
    };
    for (const Case &each : {Case{"", 500, 255}, Case{"timeout=20\nMAXCHARS=3", 20, 3},
                             Case{"TimeOut = 7\r\nMaxChars=0", 7, 255},
                             Case{"MaxChars=1000", 500, 255}, Case{"TimeOut=-5", 0, 255},
                             Case{"TimeOut=90000\nOther=x", 90000, 255}}) {
        const ReadLoopSettings settings = ParseReadLoopSettings(each.params);
        EXPECT_EQ(settings.timeoutMs, each.timeoutMs) << each.params;
        EXPECT_EQ(settings.maxChars, each.maxChars) << each.params;
    }
    // The whole value must be a number; a leading 3 is not enough.
    EXPECT_THROW(ParseReadLoopSettings("MaxChars=3x"), std::invalid_argument);
}

} // namespace
} // namespace qvx
