/*
 * Drives TD2Comm against a simulated D2XX library and compares the exact FT_ calls in its log, the
 * bytes the simulated unit received and the error text left behind. Settings made while the
 * transport is closed are remembered and sent at the next open, in a fixed order. Once open, reads
 * and writes probe the device with FT_GetStatus, and a probe that finds it lost closes it, opens
 * it again and calls the reconnect routine. Bytes that arrived are taken into a buffer, from which
 * reads and peeks are served. Many tests clear the log after opening, so that it holds just the
 * calls under test.
 */
#include "driver/usb/d2comm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/runtime/comms.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/driver/usb/simulatedusb.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// What every open sends after FT_Open when nothing was set but the baud rate: the probe, then
// break, baud rate, divisor, parity, stop bits, word length, Xon, Xoff, flow mode, DTR, RTS and
// the two time-outs, each setter probing where it does.
std::vector<std::string> restoreSequence(const std::string &baud, const std::string &dtr = "Clr",
                                         const std::string &rts = "Clr")
{
    // The zeros are the settings nobody changed. They are sent all the same, so the log must match
    // call for call, repeats included.
    return {"FT_GetStatus()",
            "FT_SetBreakOff()",
            "FT_GetStatus()",
            "FT_SetBaudRate(" + baud + ")",
            "FT_SetDivisor(0)",
            "FT_GetStatus()",
            "FT_SetDataCharacteristics(0,0,0)",
            "FT_GetStatus()",
            "FT_SetDataCharacteristics(0,0,0)",
            "FT_SetDataCharacteristics(0,0,0)",
            "FT_SetFlowControl(0,0,0)",
            "FT_SetFlowControl(0,0,0)",
            "FT_SetFlowControl(0,0,0)",
            "FT_" + dtr + "Dtr()",
            "FT_" + rts + "Rts()",
            "FT_SetTimeouts(0,0)",
            "FT_SetTimeouts(0,0)"};
}

std::vector<std::string> opened(const std::string &open, std::vector<std::string> restore)
{
    // The list was passed by value, so putting the open call in front changes this copy alone.
    restore.insert(restore.begin(), open);
    return restore;
}

class UsbTransport : public test::SimulatedUsb {
protected:
    // A unit at 115200 baud on a transport opened at that rate, log cleared.
    void openAtLinkRate()
    {
        // The simulated unit has to run at the transport's rate too, or its bytes would arrive
        // garbled.
        sim.setUnitBaud(unit, 115200);
        comm.SetBaudRate(115200);
        // A failed assertion leaves this helper but not the calling test, which would go on with a
        // closed transport.
        ASSERT_TRUE(comm.Open(0));
        sim.clearCallLog();
    }

    // The device is plugged in before the transport is made. Being the first one added, it is the
    // device that Open(0) finds.
    int unit = sim.addDevice(sim::icdV40("QV40A001"));
    TD2Comm comm;
};

TEST_F(UsbTransport, OpeningSendsEveryRememberedSettingInItsOrder)
{
    comm.SetBaudRate(115200);
    EXPECT_THAT(sim.callLog(), IsEmpty()) << "closed: the rate is only remembered";
    ASSERT_TRUE(comm.Open(0));
    EXPECT_TRUE(comm.IsOpen());
    // The rate given before the open goes out as part of the restore sequence, straight after the
    // break setting.
    EXPECT_THAT(sim.callLog(), ElementsAreArray(opened("FT_Open(0)", restoreSequence("115200"))));
    EXPECT_EQ(comm.BaudRate(), 115200);
}

TEST_F(UsbTransport, LinesSetWhileClosedAreAppliedAtTheNextOpen)
{
    comm.SetBaudRate(19200);
    comm.SetDtr(true);
    comm.SetRts(true);
    EXPECT_THAT(sim.callLog(), IsEmpty());
    ASSERT_TRUE(comm.Open(0));
    EXPECT_THAT(sim.callLog(),
                ElementsAreArray(opened("FT_Open(0)", restoreSequence("19200", "Set", "Set"))));
    sim.clearCallLog();
    // The transport compares with the line state it remembers, so only RTS, which really changes,
    // costs a call. Neither setter probes first, or the log would show FT_GetStatus.
    comm.SetDtr(true);
    comm.SetRts(false);
    EXPECT_THAT(sim.callLog(), ElementsAre("FT_ClrRts()")) << "DTR was already set";
}

TEST_F(UsbTransport, CloseForgetsTheRateButReopenSendsItAgain)
{
    openAtLinkRate();
    EXPECT_TRUE(comm.Close());
    EXPECT_FALSE(comm.IsOpen());
    // The visible rate turns to -1 on closing, but the transport keeps the old one aside for
    // Reopen.
    EXPECT_EQ(comm.BaudRate(), -1);
    sim.clearCallLog();
    // A second close returns false and does not reach the library.
    EXPECT_FALSE(comm.Close()) << "already closed";
    EXPECT_THAT(sim.callLog(), IsEmpty());
    ASSERT_TRUE(comm.Reopen());
    EXPECT_THAT(sim.callLog(), ElementsAreArray(opened("FT_Open(0)", restoreSequence("115200"))));
    EXPECT_EQ(comm.BaudRate(), 115200);
}

TEST_F(UsbTransport, ARateSetWhileClosedWinsOverTheOneClosed)
{
    openAtLinkRate();
    comm.Close();
    // A rate set after the close replaces the one kept aside, and Reopen must send this one.
    comm.SetBaudRate(19200);
    EXPECT_EQ(comm.BaudRate(), 19200);
    sim.clearCallLog();
    comm.Reopen();
    EXPECT_THAT(sim.callLog(), Contains("FT_SetBaudRate(19200)"));
}

TEST_F(UsbTransport, ReopensTheWayItWasOpened)
{
    sim.addDevice(sim::tavro("QVT0C001"));
    // How the device was opened is remembered across Close: by serial number here, by description
    // further down. Reopen must repeat that and not fall back to an index.
    ASSERT_TRUE(comm.OpenBySerial("QVT0C001"));
    comm.Close();
    sim.clearCallLog();
    ASSERT_TRUE(comm.Reopen());
    // Just the first call is compared, as the restore sequence behind it does not depend on how
    // the device was opened.
    EXPECT_EQ(sim.callLog().front(), "FT_OpenEx(\"QVT0C001\",serial)");
    ASSERT_TRUE(comm.OpenByDescription("QVX ICD-V40"));
    comm.Close();
    sim.clearCallLog();
    ASSERT_TRUE(comm.Reopen());
    EXPECT_EQ(sim.callLog().front(), "FT_OpenEx(\"QVX ICD-V40\",description)");
}

TEST_F(UsbTransport, AFailedOpenLeavesItClosedWithTheLibrarysText)
{
    // The device exists but is in use elsewhere, so the open fails with status 3. Index 7 fails
    // with status 2 instead, as there is no such device.
    sim.setHeldOpen(unit, true);
    EXPECT_FALSE(comm.Open(0));
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(comm.LastErrorText(), "Device Not Opened.");
    EXPECT_EQ(LastD2xxError(), 3u);
    EXPECT_FALSE(comm.Open(7));
    EXPECT_EQ(comm.LastErrorText(), "Device Not Found.");
}

TEST_F(UsbTransport, AClosedTransportCallsNothing)
{
    // A byte is waiting at the device, so the zeros below come from the transport being closed and
    // not from an empty queue.
    sim.unitSend(unit, "\x41");
    EXPECT_EQ(comm.ReadByte(), 0);
    EXPECT_EQ(comm.PeekByte(1), 0);
    EXPECT_FALSE(comm.CharReady());
    EXPECT_EQ(comm.BytesWaiting(1), 0);
    comm.WriteString("\x06");
    comm.PurgeInput();
    EXPECT_FALSE(comm.GetCts());
    // The empty log covers reads, writes, the purge and the line query: each returned without
    // touching the library.
    EXPECT_THAT(sim.callLog(), IsEmpty());
}

TEST_F(UsbTransport, ReadByteTakesWhatArrivedAndDoesNotWait)
{
    openAtLinkRate();
    EXPECT_EQ(comm.ReadByte(), 0);
    // FT_Read blocks until its count has arrived when no time-out is set, so an empty queue must
    // not lead to a read of one byte.
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"), Not(Contains("FT_Read(1)")));
    sim.unitSend(unit, "\x06\x07");
    EXPECT_EQ(comm.BytesWaiting(1), 2);
    EXPECT_EQ(comm.ReadByte(), 0x06);
    EXPECT_EQ(comm.ReadByte(), 0x07);
    // Zero also stands for "nothing there", so a caller cannot tell it from a received zero byte
    // by the result alone.
    EXPECT_EQ(comm.ReadByte(), 0);
}

// One queue ask and one read take a whole answer in; its bytes then come from the buffer, and
// the device is asked again only once the buffer is empty.
TEST_F(UsbTransport, AnAnswerIsTakenInByOneFillAndReadFromTheBuffer)
{
    openAtLinkRate();
    const std::string answer("\x04\x03\x90\x01\x05\x97", 6);
    sim.unitSend(unit, answer);
    std::string read;
    for (std::size_t i = 0; i < answer.size(); ++i)
        read += static_cast<char>(comm.ReadByte());
    EXPECT_EQ(read, answer);
    // The buffer is empty by now, so this peek and the CharReady below each ask the device once.
    // They are the last two queue asks in the log.
    EXPECT_EQ(comm.PeekByte(1), 0);
    EXPECT_FALSE(comm.CharReady());
    // The probes are filtered out, which leaves one ask and one read of six for the six calls of
    // ReadByte.
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"),
                ElementsAre("FT_GetQueueStatus()", "FT_Read(6)", "FT_GetQueueStatus()",
                            "FT_GetQueueStatus()"));
}

// The probe before a write reports what the device already holds: those bytes come out
// without a queue ask, up to the limit, and the rest stays for the reads after the write.
TEST_F(UsbTransport, WhatCameBeforeAWriteIsTakenOutWithoutAQueueAsk)
{
    openAtLinkRate();
    sim.unitSend(unit, "\x07\x06\x90");
    // The limit of 2 applies to what is returned, not to what is read: all three bytes leave the
    // device, and 0x90 stays in the buffer.
    EXPECT_EQ(comm.DrainThenWrite(std::string("\x04\x01\x10\x11", 4), 2), "\x07\x06");
    EXPECT_EQ(sim.unitReceived(unit), std::string("\x04\x01\x10\x11", 4));
    // There is no FT_GetQueueStatus, since FT_GetStatus has already told the count. The read comes
    // before the write, so old bytes are not mixed up with the answer to the new request.
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"),
                ElementsAre("FT_Read(3)", "FT_Write(04 01 10 11)"));
    EXPECT_EQ(comm.ReadByte(), 0x90);
}

TEST_F(UsbTransport, PeekByteSeesEveryBufferedPositionWithoutTakingIt)
{
    openAtLinkRate();
    sim.unitSend(unit, "\x08"); // a user-stream frame marker that arrived alone
    // Positions count from 1. Position 0 and those beyond the last byte give 0.
    EXPECT_EQ(comm.PeekByte(1), 0x08);
    EXPECT_EQ(comm.PeekByte(2), 0);
    EXPECT_EQ(comm.PeekByte(0), 0);
    sim.unitSend(unit, "\x41");
    // The buffer held one byte, so peeking at the second has to fetch what arrived meanwhile and
    // append it behind the first.
    EXPECT_EQ(comm.PeekByte(2), 0x41);
    EXPECT_EQ(comm.ReadByte(), 0x08);
    EXPECT_EQ(comm.ReadByte(), 0x41);
}

TEST_F(UsbTransport, AShortWriteIsFollowedByTheRest)
{
    openAtLinkRate();
    // The device takes three bytes a call, so seven bytes need three writes: seven offered, then
    // the remaining four, then the last one.
    sim.setWriteLimit(unit, 3);
    comm.WriteString(std::string("\x04\x03\x90\x01\x05\x97\x06", 7));
    EXPECT_EQ(sim.unitReceived(unit), std::string("\x04\x03\x90\x01\x05\x97\x06", 7));
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"),
                ElementsAre("FT_Write(04 03 90 01 05 97 06)", "FT_Write(01 05 97 06)",
                            "FT_Write(06)"));
}

TEST_F(UsbTransport, AFailedWriteIsRecordedAndNotRepeated)
{
    openAtLinkRate();
    // The injected failure applies to one call. A second attempt would succeed and show up in both
    // the unit's data and the log.
    sim.injectStatus("FT_Write", 4);
    comm.WriteByte(0x06);
    EXPECT_EQ(sim.unitReceived(unit), "");
    EXPECT_EQ(comm.LastErrorText(), "General IO Error.");
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"), ElementsAre("FT_Write(06) = 4"));
}

TEST_F(UsbTransport, AProbeThatLosesTheDeviceReopensItAtItsRateAndReconnects)
{
    openAtLinkRate();
    std::vector<bool> reconnects;
    comm.SetOnReconnect([&](bool reopened) { reconnects.push_back(reopened); });
    // The byte is sent before the probe fails, and the same ReadByte has to deliver it after the
    // recovery, with no second call by the caller.
    sim.unitSend(unit, "\x5A");
    sim.injectStatus("FT_GetStatus", 4);
    EXPECT_EQ(comm.ReadByte(), 0x5A);
    EXPECT_THAT(reconnects, ElementsAre(true));
    const std::vector<std::string> log = sim.callLog();
    // Guards the iterator arithmetic below, which needs at least three entries.
    ASSERT_GE(log.size(), 4u);
    EXPECT_THAT(std::vector(log.begin(), log.begin() + 3),
                ElementsAre("FT_GetStatus() = 4", "FT_Close()", "FT_Open(0)"));
    EXPECT_THAT(log, Contains("FT_SetBaudRate(115200)"));
    // 4294967295 is -1 as an unsigned number. Closing sets the rate to -1, so the recovery has to
    // send the rate from before the close.
    EXPECT_THAT(log, Not(Contains("FT_SetBaudRate(4294967295)")));
    EXPECT_EQ(comm.BaudRate(), 115200);
}

TEST_F(UsbTransport, AReplugIsFoundByTheProbeAndTheUnitHeardAfterIt)
{
    openAtLinkRate();
    // The device is back before the transport looks, so the loss shows only as a failing probe on
    // the old handle.
    sim.unplug(unit);
    sim.replug(unit);
    std::vector<bool> reconnects;
    comm.SetOnReconnect([&](bool reopened) {
        reconnects.push_back(reopened);
        // The unit speaks again at the link's rate once the reconnect routine has reached it.
        sim.setUnitBaud(unit, 115200);
        sim.unitSend(unit, "\x5A");
    });
    // The byte was sent from within the reconnect routine, so the read must go on after the
    // recovery and not give up with 0.
    EXPECT_EQ(comm.ReadByte(), 0x5A);
    EXPECT_THAT(reconnects, ElementsAre(true));
    // The reopening has sent the remembered rate to the replugged device.
    EXPECT_EQ(sim.hostBaud(unit), 115200u);
}

TEST_F(UsbTransport, StatusesAboveFourAreNoLostDevice)
{
    openAtLinkRate();
    bool reconnected = false;
    comm.SetOnReconnect([&](bool) { reconnected = true; });
    // 5 and 6 are the first statuses past the limit. They are recorded as an error, but the handle
    // stays open and the reconnect routine is not called.
    for (const std::uint32_t status : {5u, 6u}) {
        sim.clearCallLog();
        sim.injectStatus("FT_GetStatus", status);
        comm.ReadByte();
        EXPECT_THAT(sim.callLog(), Not(Contains("FT_Close()"))) << status;
        EXPECT_THAT(sim.callLog(), Not(Contains("FT_Open(0)"))) << status;
    }
    EXPECT_FALSE(reconnected);
    // The text belongs to status 6, the last one injected: the later successful calls do not clear
    // it.
    EXPECT_EQ(comm.LastErrorText(), "Invalid Parameter.");
    EXPECT_TRUE(comm.IsOpen());
}

TEST_F(UsbTransport, ADeviceThatDoesNotComeBackIsReportedLost)
{
    openAtLinkRate();
    std::vector<std::string> told;
    driver.state.ConnectionLost = [&](std::string_view text) { told.emplace_back(text); };
    std::vector<bool> reconnects;
    comm.SetOnReconnect([&](bool reopened) { reconnects.push_back(reopened); });
    // With no replug the reopening fails. The routine is then called with false, ConnectionLost is
    // told once, and the read returns 0.
    sim.unplug(unit);
    EXPECT_EQ(comm.ReadByte(), 0);
    EXPECT_THAT(reconnects, ElementsAre(false));
    EXPECT_THAT(told, ElementsAre("Connection Lost"));
    EXPECT_FALSE(comm.IsOpen());
    // The text comes from the failed reopening and not from the probe that noticed the loss.
    EXPECT_EQ(comm.LastErrorText(), "Device Not Found.");
}

TEST_F(UsbTransport, AProbeInsideTheRecoveryDoesNotRecoverAgain)
{
    openAtLinkRate();
    int told = 0;
    driver.state.ConnectionLost = [&](std::string_view) { ++told; };
    int reconnects = 0, depth = 0, deepest = 0;
    comm.SetOnReconnect([&](bool reopened) {
        ++reconnects;
        // The depth is raised on entry and lowered on exit, so a recovery started from inside the
        // routine would make deepest 2.
        deepest = std::max(deepest, ++depth);
        EXPECT_TRUE(reopened);
        // The write probes and meets the injected failure again. Without a guard this would start
        // another recovery, and so on without end.
        comm.WriteString("\x04\x01\x10\x11"); // the routine talks to the unit: probes again
        --depth;
    });
    // The failure is injected for 1000 calls, enough to outlast all the probes of one read.
    sim.injectStatus("FT_GetStatus", 1, 1000); // the device opens, but its status never works
    comm.ReadByte();
    // Each probe of the read's layers recovers once; none recovers inside another.
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(reconnects, 1);
    // The loss is told once per recovery although the reopening succeeded, because the status
    // still fails afterwards.
    EXPECT_EQ(told, reconnects);
}

TEST_F(UsbTransport, GetCtsReadsTheModemStatus)
{
    openAtLinkRate();
    // The line is changed at the unit's end, so both answers must come from asking the device and
    // not from a remembered state.
    sim.setUnitCts(unit, false);
    EXPECT_FALSE(comm.GetCts());
    sim.setUnitCts(unit, true);
    EXPECT_TRUE(comm.GetCts());
}

TEST_F(UsbTransport, PurgeInputDropsWhatArrived)
{
    openAtLinkRate();
    sim.unitSend(unit, "\x01\x02");
    EXPECT_EQ(comm.BytesWaiting(1), 2);
    // The bytes were already seen by BytesWaiting. Whether they sit in the transport's buffer or
    // at the device, none may be left.
    comm.PurgeInput();
    EXPECT_EQ(comm.BytesWaiting(1), 0);
    // FT_Purge takes a mask: 1 is the receive side and 2 the transmit side.
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"), Contains("FT_Purge(1)"));
    comm.PurgeOutput();
    EXPECT_THAT(sim.callLogExcept("FT_GetStatus"), Contains("FT_Purge(2)"));
}

TEST_F(UsbTransport, TheDriversResetBringsTheGreetingThroughItsWaits)
{
    sim.setBootDelay(unit, 30);
    // A separate transport is made because the driver takes ownership of it; the fixture's own one
    // stays closed.
    auto transport = std::make_unique<TD2Comm>();
    ASSERT_TRUE(transport->Open(0));
    driver.comms.Transport = std::move(transport);
    ResetIcd();
    EXPECT_EQ(sim.unitBoots(unit), 1);
    // Read right after the reset, so the greeting is due 30 ms from here.
    const std::int64_t resetAt = sim.now();
    sim.clearTrace();
    // The test does not sleep. ReadByte does not wait by itself, so the waits inside ReadBytes
    // must advance the simulated clock as far as the greeting, within the limit of 1000.
    EXPECT_EQ(ReadBytes(6, 1000), std::string("\x04\x03\x90\x01\x05\x97", 6));
    char greeted[64];
    // The width of seven matches the time column of the trace. As the trace was cleared, this has
    // to be its one line.
    std::snprintf(greeted, sizeof greeted, "%7lld ms unit 0: unit>host 04 03 90 01 05 97\n",
                  static_cast<long long>(resetAt + 30));
    EXPECT_EQ(sim.trace(), greeted);
}

struct StatusText {
    std::uint32_t status;
    const char *text;
};

class D2xxStatusTexts : public ::testing::TestWithParam<StatusText> {};

TEST_P(D2xxStatusTexts, NameTheFailure)
{
    EXPECT_EQ(D2xxStatusText(GetParam().status), GetParam().text);
}

// 1 to 6 have texts of their own. From 7 on the number is printed as unsigned, so 0xFFFFFFFF reads
// 4294967295 and not -1.
const StatusText kStatusTexts[] = {
    {1, "Invalid Handle."},     {2, "Device Not Found."},       {3, "Device Not Opened."},
    {4, "General IO Error."},   {5, "Insufficient Resources."}, {6, "Invalid Parameter."},
    {7, "ERROR CODE 7"},        {0xFFFFFFFF, "ERROR CODE 4294967295"},
};
INSTANTIATE_TEST_SUITE_P(Rows, D2xxStatusTexts, ::testing::ValuesIn(kStatusTexts));

// Without a usable D2XX library the transport cannot be made.
class WithoutD2xx : public ::testing::TestWithParam<const char *> {};

TEST_P(WithoutD2xx, TheTransportCannotBeCreated)
{
    {
        // The inner braces end both settings before the checks, so it is startDriver that has to
        // settle which library is used.
        const test::ScopedEnv library("QVX_FTD2XX", GetParam());
        const test::ScopedEnv clock("QVX_CLOCK", QVX_FTD2XX_SIM);
        startDriver();
    }
    EXPECT_FALSE(DriversLoaded());
    try {
        TD2Comm comm;
        // This records a failure without leaving the test, so stopDriver below still runs.
        ADD_FAILURE() << "made a transport";
    } catch (const EicdvDriversNotFound &error) {
        // A failed load does not stop startDriver; it surfaces here, when a transport is
        // constructed.
        EXPECT_STREQ(error.what(), "Unable to load FT2dxx Drivers");
    }
    stopDriver();
}

// The first path names no file at all. Both rows must end in the same exception and text.
INSTANTIATE_TEST_SUITE_P(Libraries, WithoutD2xx,
                         ::testing::Values("/nonexistent/libftd2xx.so",
                                           QVX_FTD2XX_SIM_NOGETSTATUS));

} // namespace
} // namespace qvx
