/*
 * Checks the text file in which the driver records its link traffic. The fixture replaces the two
 * things that would vary between runs, date and clock, and points the log at a scratch folder, so
 * whole files can be compared. A log runs from Start to Finish: text, sent and received bytes
 * become lines only between the two, and Finish writes the closing lines, so the tests call it
 * before they read the file.
 */
#include "driver/log/debuglog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/link/qvxll.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/comms.h"
#include "driver/texts.h"
#include "platform/fileio.h"
#include "platform/ioerror.h"
#include "tests/driver/support/linksim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using sim::AnswerKind;
using sim::FaultScope;
using sim::LinkFault;
using ::testing::HasSubstr;

constexpr const char *kFixedDate = "01/02/24 10:20:30";

std::string fileText(const std::string &path)
{
    const auto bytes = readFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(unreadable)");
}

QVXPacket packetOf(std::uint8_t code, const ByteString &payload = {})
{
    QVXPacket packet;
    BuildPacket(packet, code, payload);
    return packet;
}

// The driver's own log, in a scratch host folder, with a fixed date and a clock that stands.
class LogOverSim : public test::LinkOverSim {
protected:
    LogOverSim()
    {
        // With the installed log taken out, DebugLog() gives the driver's own, which the settings
        // below are meant for; hence this comes first.
        SetDebugLog(nullptr);
        ApplicationInfo().SetExeName(folder.path().string() + "/zdw");
        DebugLog().SetDateTimeText([] { return std::string(kFixedDate); });
        DebugLog().SetClock(&standing);
    }
    // The log outlives the fixture, and standing is a member of it; without this the log would
    // keep a pointer to a dead clock.
    ~LogOverSim() override { DebugLog().SetClock(nullptr); }

    std::string logPath() const { return folder.path().string() + "/icdVlog.txt"; }

    test::ScratchDir folder;
    ManualClock standing;
};

TEST_F(LogOverSim, AScriptedExchangeWritesTheGoldenFile)
{
    DebugLog().Start();
    ResetIcd();
    EXPECT_EQ(IdentifyUnit(), 0x90);

    sim.injectFault(unit, LinkFault::CorruptChecksum, FaultScope{1, 0x10});
    QVXPacket reply;
    SendExpect(packetOf(0x10), 0x90, DefaultTimeout, reply);

    sim.setAnswer(unit, 0x41, AnswerKind::Done);
    QVXPacket access = packetOf(0x41, ByteString(1, '\x28')); // algorithm index 7
    SendPacket(access);
    EXPECT_TRUE(ReceivePacket(reply, DefaultTimeout));

    // The request below asks for 8 bytes at 000100; the answer repeats the three address bytes and
    // adds the eight, 11 in all, its length given because the text contains zero bytes.
    sim.setAnswer(unit, 0x44, AnswerKind::Frame, 0xC4,
                  std::string("\x00\x01\x00\x11\x22\x33\x44\x55\x66\x77\x88", 11));
    SendExpect(packetOf(0x44, std::string("\x00\x01\x00\x08", 4)), 0xC4, DefaultTimeout, reply);
    DebugLog().Finish();

    EXPECT_EQ(fileText(logPath()),
              fileText(std::string(QVX_TEST_SOURCE_DIR) + "/data/exchange.golden.txt"));
}

TEST_F(LogOverSim, StartingTwiceLeavesOnlyTheSecondLogAndAnInactiveLogWritesNothing)
{
    DebugLog().LogText("before the start");
    EXPECT_FALSE(std::filesystem::exists(logPath()));

    DebugLog().Start();
    DebugLog().LogText("first log");
    DebugLog().Start();
    // Empty text and an empty packet produce no line, so the 06 is the one entry expected between
    // header and trailer.
    DebugLog().LogText("");
    DebugLog().LogUnitPacket({});
    DebugLog().LogUnitPacket(ByteString(1, '\x06'));
    DebugLog().Finish();
    DebugLog().LogText("after the finish");

    EXPECT_EQ(fileText(logPath()), std::string("******QVXICD.DLL communication log file******\n"
                                               "Log created: ") +
                                       kFixedDate + "\n\n\n" +
                                       "00:00:000:\tDevice: ICD\tPacket accepted \n"
                                       "\n\nLog finished: " +
                                       kFixedDate +
                                       "\n***************End of log********************\n");
}

TEST_F(LogOverSim, AFolderThatCannotBeWrittenLeavesTheLogInactiveWithTheSystemsMessage)
{
    ApplicationInfo().SetExeName(folder.path().string() + "/missing/zdw");
    try {
        DebugLog().Start();
        FAIL() << "no failure";
    } catch (const IoError &error) {
        EXPECT_THAT(error.what(), HasSubstr("No such file or directory"));
    }
    EXPECT_FALSE(DebugLog().Active());
}

TEST_F(LogOverSim, EntriesStampTheTimeSinceTheStartWithoutHours)
{
    DebugLog().Start();
    // 62 minutes, 3 seconds and 4 ms after Start; the stamp drops the full hour and leaves
    // 02:03:004.
    standing.advance(Milliseconds(((60 + 2) * 60 + 3) * 1000 + 4));
    DebugLog().LogText(texts::kConnectionLost);
    DebugLog().Finish();
    EXPECT_THAT(fileText(logPath()), HasSubstr("\n02:03:004:\tConnection Lost\n"));
}

TEST_F(LogOverSim, AConnectionTheTransportCannotGetBackIsALineOfTheLog)
{
    DebugLog().Start();
    sim.unplug(unit);
    // The read is what notices the missing unit; the line comes from the transport, not from the
    // test.
    CurrentTransport().ReadByte();
    DebugLog().Finish();
    EXPECT_THAT(fileText(logPath()), HasSubstr("\n00:00:000:\tConnection Lost\n"));
}

TEST_F(LogOverSim, TheSerialBuildNamesItsOwnFile)
{
    DebugLog().SetFileName(kSerialLogFileName);
    DebugLog().Start();
    DebugLog().Finish();
    EXPECT_TRUE(std::filesystem::exists(folder.path().string() + "/icdjlog.txt"));
    // The name stays set in the log beyond this test, so the usual one is put back.
    DebugLog().SetFileName(kUsbLogFileName);
}

} // namespace
} // namespace qvx
