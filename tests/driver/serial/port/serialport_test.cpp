// The serial port object over a pseudo-terminal (the driver's termios layer) and over the
// simulated unit's serial layer.
#include "driver/serial/port/serialport.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/serial/port/comdevices.h"
#include "driver/serial/port/porttracker.h"
#include "serialfixtures.h"

namespace qvx {
namespace {

using test::raised;
using test::SerialOverPty;
using test::SerialOverPtyBridge;
using test::SerialOverSim;

const std::string kCom3 = "\\\\.\\COM3";

// Test data whose order can be checked. The i * 7 term alone repeats every 256 bytes, so a loss of
// exactly 256 bytes could go unnoticed; i / 251 shifts the later blocks. With seed 3, byte 0 is 3
// while byte 256 is 1792 + 1 + 3 = 1796, which is 4 after the mask.
std::string pattern(std::size_t count, unsigned seed)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

// count bytes from the port, waiting up to five seconds of real time for them.
std::string readBack(SerialPort &port, std::int32_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // BytesWaiting moves arrived bytes into the port's ring as it counts them, so this loop also
    // does the receiving.
    while (port.BytesWaiting(count) < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string bytes;
    // Takes no more than count bytes and checks before each read, because ReadByte raises on an
    // empty buffer. After a time-out the result is short, and the caller's comparison fails
    // instead of hanging.
    while (static_cast<std::int32_t>(bytes.size()) < count && port.BytesWaiting(1) > 0)
        bytes += static_cast<char>(port.ReadByte());
    return bytes;
}

TEST_F(SerialOverPty, OpensByNumberAndEchoesFiveThousandBytesAcrossTheRing)
{
    SerialPort port;
    // A new port object starts out naming COM1.
    EXPECT_EQ(port.GetPortNumber(), 1);
    port.SetPortNumber(3);
    EXPECT_EQ(port.DeviceName(), kCom3);
    EXPECT_FALSE(port.Active());

    port.SetActive(true);
    EXPECT_TRUE(port.Active());
    EXPECT_TRUE(port.Dtr()) << "opening raises DTR";
    port.SetBaudRate(250000);
    // 250000 has no constant among the classic termios speeds, so this shows that an arbitrary
    // rate reaches the kernel as a number.
    EXPECT_EQ(pty.slaveBaud(), 250000u);
    // A pseudo-terminal has no modem lines: changes are taken, CTS reads low.
    EXPECT_EQ(raised([&] {
                  port.SetDtr(false);
                  port.SetDtr(true);
                  port.SetRts(true);
              }),
              "(nothing raised)");
    EXPECT_FALSE(port.GetCts());

    // 5000 bytes in five rounds wrap the 4097-byte ring once and end part-way round.
    const std::string sent = pattern(5000, 3);
    std::string echoed;
    // Each round is read back before the next is written, so at most 1000 bytes are unread while
    // the ring's positions move on past its end.
    for (std::size_t at = 0; at < sent.size(); at += 1000) {
        port.WriteString(sent.substr(at, 1000));
        echoed += readBack(port, 1000);
    }
    EXPECT_EQ(echoed.size(), sent.size());
    // Compared as a bool so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(echoed == sent) << "the echo differs from what was sent";
}

// The device is asked how many bytes wait (FIONREAD on a tty) before the frame goes out.
TEST_F(SerialOverPty, DrainThenWriteTakesWhatWaitsUpToTheLimitThenWrites)
{
    SerialPort port;
    port.Open(3);
    port.WriteString("xyz");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls with Waiting, which leaves the bytes in the device. BytesWaiting would move them into
    // the ring, and the drain below would have nothing to take from the device.
    while (port.Waiting() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(port.Waiting(), 3) << "the echo waits in the device, unread";
    // With a limit of 2, "xy" is returned and 'z' stays. The echo of 'q' can only follow it, which
    // gives "zq" below.
    EXPECT_EQ(port.DrainThenWrite("q", 2), "xy");
    EXPECT_EQ(readBack(port, 2), "zq") << "beyond the limit stays; the frame went out after";
}

TEST_F(SerialOverPty, PeeksALoneBufferedByte)
{
    SerialPort port;
    port.Open(3);
    port.WriteByte('Q');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (port.BytesWaiting(1) < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(port.BytesWaiting(0), 1);
    // Peek positions count from 1, the next byte to be read. Position 2 lies beyond the single
    // buffered byte and raises.
    EXPECT_EQ(port.PeekByte(1), 'Q');
    EXPECT_EQ(raised([&] { port.PeekByte(2); }), "The COM buffer is too small");
    EXPECT_EQ(port.ReadByte(), 'Q') << "a peek does not consume";
    EXPECT_EQ(raised([&] { port.ReadByte(); }), "No data on COM port");
}

TEST_F(SerialOverPty, TracksItsOwnPortAndSeesAPortHeldElsewhereAsAbsent)
{
    EXPECT_TRUE(PortExists(3));
    EXPECT_FALSE(PortExists(12));
    SerialPort port;
    // SetPortNumber checks that the port exists before it takes the number, so a bad number fails
    // here and not at the open.
    EXPECT_EQ(raised([&] { port.SetPortNumber(12); }), "Invalid com port number: 12");

    port.Open(3);
    EXPECT_TRUE(PortTracker().IsInUse(3));
    // Only the tracker says so: the port's lock keeps a second open out.
    EXPECT_TRUE(PortExists(3));
    port.SetActive(false);
    // Closing must clear the tracker flag, or the number would go on counting as in use.
    EXPECT_FALSE(PortTracker().IsInUse(3));

    // Another holder of the device, as a second driver would hold it.
    const int other = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // The lock sits on a separate open file description, so it shuts out this process's own port
    // as it would another program's.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(PortExists(3));
    EXPECT_EQ(raised([&] { port.SetActive(true); }), "Could not open device: " + kCom3);
    EXPECT_FALSE(port.Active());
    ::close(other);
    EXPECT_TRUE(PortExists(3));
}

TEST_F(SerialOverSim, ModemLinesReachTheUnitAndADtrPulseBringsItsGreeting)
{
    sim.setGreeting(unit, sim::GreetingKind::Packet, 2, 7);
    SerialPort port;
    port.Open(4);
    EXPECT_TRUE(sim.unitDtr(unit));
    EXPECT_FALSE(sim.unitRts(unit)) << "opening leaves RTS low";
    port.SetRts(true);
    EXPECT_TRUE(sim.unitRts(unit));
    sim.setUnitCts(unit, false);
    EXPECT_FALSE(port.GetCts());
    sim.setUnitCts(unit, true);
    EXPECT_TRUE(port.GetCts());

    // Opening has already raised DTR, so boots are counted relative to this point.
    const int boots = sim.unitBoots(unit);
    port.SetDtr(false);
    EXPECT_FALSE(sim.unitDtr(unit));
    // Holds DTR low for a stretch of simulated time, so the unit sees a pulse and not two changes
    // at one instant.
    sim.advance(60);
    port.SetDtr(true);
    EXPECT_EQ(sim.unitBoots(unit), boots + 1);
    // The body is empty because the poll does the work: a read that finds nothing moves the
    // simulated clock on by a millisecond, which brings the greeting nearer. The cap of 1000 ends
    // the loop if no greeting comes.
    for (int polls = 0; polls < 1000 && port.BytesWaiting(6) < 6; ++polls) {
    }
    std::string greeting;
    while (port.BytesWaiting(1) > 0)
        greeting += static_cast<char>(port.ReadByte());
    // The second byte counts the three that follow it, and the last is the XOR of the four before
    // it: 03 ^ 90 ^ 02 ^ 07 = 96.
    EXPECT_EQ(greeting, std::string("\x04\x03\x90\x02\x07\x96", 6));
}

TEST_F(SerialOverSim, TheRingHoldsFourThousandNinetySevenBytesAndRefillsTheFreedPlace)
{
    // One byte more than the ring holds, so the last byte must wait in the device until a read
    // frees a place.
    const std::string sent = pattern(4098, 1);
    SerialPort port;
    port.Open(4); // at the unit's rate, 19200
    sim.unitSend(unit, sent);
    port.FillBuffer();
    EXPECT_EQ(port.BytesWaiting(0), 4097);
    port.FillBuffer();
    EXPECT_EQ(port.BytesWaiting(0), 4097) << "a full ring takes nothing";
    // Takes out the oldest byte, which leaves exactly one free place for the next fill.
    EXPECT_EQ(port.ReadByte(), static_cast<std::uint8_t>(sent[0]));
    port.FillBuffer();
    EXPECT_EQ(port.BytesWaiting(0), 4097);
    // Positions count from 1 at the oldest unread byte. With sent[0] gone, position 4097 is
    // sent[4097], the byte that had to wait.
    EXPECT_EQ(port.PeekByte(4097), static_cast<std::uint8_t>(sent[4097]));
    std::string rest;
    while (port.BytesWaiting(1) > 0)
        rest += static_cast<char>(port.ReadByte());
    // Dropping sent[0], which was read above, leaves the 4097 bytes that must come out in order.
    EXPECT_TRUE(rest == sent.substr(1)) << "bytes out of order across the wrap";
}

// A fill that found less than its room took all there was: it reads once, where a second
// read would find nothing and, like every empty poll of the unit, cost a millisecond.
TEST_F(SerialOverSim, AFillReadsWhatArrivedWithoutAskingAgain)
{
    SerialPort port;
    port.Open(4);
    sim.unitSend(unit, "abcdef");
    const std::int64_t before = sim.now();
    // The one read brings all six bytes and satisfies the request, so no empty poll follows and
    // the clock stands still.
    EXPECT_EQ(port.BytesWaiting(6), 6);
    EXPECT_EQ(sim.now(), before);
    // Six buffered bytes fall short of seven, so the device is read once more, finds nothing and
    // costs one millisecond.
    EXPECT_EQ(port.BytesWaiting(7), 6);
    EXPECT_EQ(sim.now(), before + 1) << "short of what was asked for, the unit is asked again";
}

// Before a frame, a line with nothing on it costs no read: in the simulation every read that
// finds nothing moves the clock on by a millisecond, which a write exchange paid each time.
TEST_F(SerialOverSim, DrainThenWriteAsksWithoutReadingAndTakesOnlyWhatCameBefore)
{
    SerialPort port;
    port.Open(4);
    const std::int64_t before = sim.now();
    EXPECT_EQ(port.DrainThenWrite("AB", 256), "");
    EXPECT_EQ(sim.now(), before) << "an empty line was read";
    EXPECT_EQ(sim.unitReceived(unit), "AB");
    // Clears the record so that the next frame can be compared alone.
    sim.clearUnitReceived(unit);

    sim.unitSend(unit, "late");
    // The waiting bytes go to the caller and not into the ring, which is why the buffer count
    // below is 0.
    EXPECT_EQ(port.DrainThenWrite("C", 256), "late");
    EXPECT_EQ(sim.now(), before);
    EXPECT_EQ(sim.unitReceived(unit), "C");
    EXPECT_EQ(port.BytesWaiting(0), 0);

    port.Close();
    EXPECT_EQ(raised([&] { port.DrainThenWrite("D", 256); }), "The com port is not open");
}

TEST_F(SerialOverSim, PeeksUpToTheBufferedCount)
{
    SerialPort port;
    port.Open(4);
    sim.unitSend(unit, "abc");
    // Nothing has been buffered at this point, so the peek itself must fetch the three bytes.
    EXPECT_EQ(port.PeekByte(3), 'c');
    EXPECT_EQ(raised([&] { port.PeekByte(4); }), "The COM buffer is too small");
    // Position 0 is refused like one past the end, because positions start at 1.
    EXPECT_EQ(raised([&] { port.PeekByte(0); }), "The COM buffer is too small");
    sim.unitSend(unit, "d");
    EXPECT_EQ(port.PeekByte(4), 'd') << "a peek beyond the buffer fills first";
}

TEST_F(SerialOverSim, AnAdapterPulledOutInTheMiddleOfAReadFailsTheRead)
{
    SerialPort port;
    port.Open(4);
    sim.unitSend(unit, "abc");
    EXPECT_EQ(port.BytesWaiting(3), 3);
    EXPECT_EQ(port.ReadByte(), 'a');
    sim.unplug(unit);
    // Two bytes are still buffered and five are wanted, so the port must go to the device, and
    // that read fails. A request the buffer could meet would not show the loss.
    EXPECT_EQ(raised([&] { port.BytesWaiting(5); }), "Could not read from COM port");
    EXPECT_EQ(port.ReadByte(), 'b') << "what arrived before stays readable";
}

TEST_F(SerialOverSim, AClosedPortRaisesOrIgnoresAsEachOperationSays)
{
    SerialPort port;
    EXPECT_EQ(raised([&] { port.WriteByte(1); }), "Could not output to COM port");
    // On a closed port WriteString drops its text silently while WriteByte raises, so a caller
    // cannot rely on an error to learn that the port is closed.
    EXPECT_EQ(raised([&] { port.WriteString("ab"); }), "(nothing raised)");
    EXPECT_EQ(raised([&] { port.SetDtr(true); }), "The com port is not open");
    EXPECT_EQ(raised([&] { port.SetRts(true); }), "The com port is not open");
    EXPECT_EQ(raised([&] { port.GetCts(); }), "The com port is not open");
    EXPECT_EQ(raised([&] { port.ReadByte(); }), "The com port is not open");
    EXPECT_EQ(raised([&] { port.PurgeInput(); }), "Could not purge buffers");
    port.SetBaudRate(57600);
    EXPECT_EQ(port.BaudRate(), 57600) << "remembered while closed";
    EXPECT_TRUE(sim.unitReceived(unit).empty());
}

TEST_F(SerialOverSim, OpenAndDeviceFailuresRaiseTheirTextsAndKeepTheState)
{
    SerialPort port;
    // Unlike SetPortNumber, SetDeviceName accepts a device that does not exist. The failure comes
    // only with SetActive.
    port.SetDeviceName("\\\\.\\COM5");
    EXPECT_EQ(raised([&] { port.SetActive(true); }), "Could not open device: \\\\.\\COM5");
    EXPECT_FALSE(port.Active());
    EXPECT_FALSE(PortTracker().IsInUse(5));

    sim.setHeldOpen(unit, true);
    // A port held elsewhere counts as absent, so even choosing its number fails.
    EXPECT_EQ(raised([&] { port.SetPortNumber(4); }), "Invalid com port number: 4");
    sim.setHeldOpen(unit, false);

    // A rate the device refuses at open closes it again; the next open takes it.
    port.SetBaudRate(0);
    port.SetPortNumber(4);
    // The device opens, but setting it up at rate 0 fails. The port must then let go of the
    // device, or the retry below would find it held.
    EXPECT_EQ(raised([&] { port.SetActive(true); }), "Could not setup COMM device");
    EXPECT_FALSE(port.Active());
    port.SetBaudRate(19200);
    port.SetActive(true);
    EXPECT_EQ(sim.hostBaud(unit), 19200u);
    // The port is open here, so an empty buffer gives its own text and not the one for a closed
    // port.
    EXPECT_EQ(raised([&] { port.ReadByte(); }), "No data on COM port");

    EXPECT_EQ(raised([&] { port.SetBaudRate(0); }), "Could not change baud rate");
    // BaudRate() reports the last rate asked for, which after a refusal differs from the one the
    // device runs at.
    EXPECT_EQ(port.BaudRate(), 0) << "a refused rate is still remembered";

    sim.setWriteLimit(unit, 2);
    // The unit takes two bytes of the four, so "ab" arrives and the call raises. The remaining
    // "cd" is not kept for later: the next write adds only 'e', giving "abe".
    EXPECT_EQ(raised([&] { port.WriteString("abcd"); }), "Could not output to \\\\.\\COM4");
    EXPECT_EQ(raised([&] { port.WriteByte('e'); }), "(nothing raised)");
    EXPECT_EQ(sim.unitReceived(unit), "abe");
}

TEST_F(SerialOverSim, ChangingThePortOfAnOpenPortMovesTheTrackerFlag)
{
    const int second = sim.addDevice(sim::icdV("QV00B002"));
    link("COM5", "/sim/com5");
    sim.attachSerial("/sim/com5", second);
    SerialPort port;
    port.Open(4);
    // On an open port this gives up the old device and opens the new one, so the port stays active
    // throughout the caller's view.
    port.SetPortNumber(5);
    EXPECT_TRUE(port.Active());
    EXPECT_EQ(port.GetPortNumber(), 5);
    EXPECT_FALSE(PortTracker().IsInUse(4));
    EXPECT_TRUE(PortTracker().IsInUse(5));
    port.WriteByte('x');
    EXPECT_EQ(sim.unitReceived(second), "x");
    EXPECT_TRUE(PortExists(4)) << "the first port was given back";
}

// Waits up to five seconds of real time for check to hold.
template <class Check>
bool within5s(Check &&check)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!check() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return check();
}

TEST_F(SerialOverPtyBridge, EachOpenResetsTheUnitWhichGreetsAndHearsTheHost)
{
    sim.setGreeting(unit, sim::GreetingKind::Packet, 1, 5);
    const std::string greeting("\x04\x03\x90\x01\x05\x97", 6);
    SerialPort port;
    // The second round shows that closing lets the line fall, so that the next open resets the
    // unit again; the boot count therefore equals the round number.
    for (int open = 1; open <= 2; ++open) {
        port.Open(7);
        EXPECT_EQ(readBack(port, 6), greeting) << "open " << open;
        EXPECT_EQ(sim.unitBoots(unit), open);
        port.WriteString("hello");
        // The bytes cross the bridge in real time, so their arrival has to be waited for.
        EXPECT_TRUE(within5s([&] { return sim.unitReceived(unit) == "hello"; }))
            << sim.unitReceived(unit);
        // Without this the second round would compare against "hellohello".
        sim.clearUnitReceived(unit);
        port.SetActive(false);
    }
}

TEST(TPortTrackerTest, TracksPortsZeroToNinetyNineOnly)
{
    TPortTracker tracker;
    // Ports outside the range are ignored without an error.
    for (const std::int32_t port : {-1, 100, 1000})
        tracker.SetInUse(port);
    // 0 and 99 are included to show that an outside number was not clamped to the nearest valid
    // port.
    for (const std::int32_t port : {-1, 0, 99, 100, 1000})
        EXPECT_FALSE(tracker.IsInUse(port)) << port;
    tracker.SetInUse(0);
    tracker.SetInUse(99);
    EXPECT_TRUE(tracker.IsInUse(0));
    EXPECT_TRUE(tracker.IsInUse(99));
    tracker.SetFree(99);
    EXPECT_FALSE(tracker.IsInUse(99));
}

struct PortNumberRow {
    const char *name;
    const char *deviceName;
    std::int32_t number;
};
// The digits after COM must run to the end of the name and fit the number type: "COM1x" gives 0
// and not 1, and 99999999999 exceeds 32 bits. The result 0 stands for "no number".
const PortNumberRow kPortNumbers[] = {
    {"Plain", "\\\\.\\COM12", 12},
    {"NoNumber", "\\\\.\\COM", 0},
    {"NotANumber", "\\\\.\\COM1x", 0},
    {"Signed", "\\\\.\\COM-3", 0},
    {"NoCom", "/dev/ttyS0", 0},
    {"TooLarge", "\\\\.\\COM99999999999", 0},
};
class PortNumberOfDeviceName : public ::testing::TestWithParam<PortNumberRow> {};
TEST_P(PortNumberOfDeviceName, IsTheNumberAfterCom)
{
    SerialPort port;
    port.SetDeviceName(GetParam().deviceName);
    EXPECT_EQ(port.GetPortNumber(), GetParam().number);
}
INSTANTIATE_TEST_SUITE_P(Rows, PortNumberOfDeviceName, ::testing::ValuesIn(kPortNumbers),
                         [](const auto &row) { return std::string(row.param.name); });

class ComDevices : public test::ScratchTest {};

TEST_F(ComDevices, EntriesNameDevicesAndASetFolderHidesTheMachinesPorts)
{
    // Neither target has to exist, because the lookup reads the link's text and does not open the
    // device.
    std::filesystem::create_symlink("pts/7", scratch / "COM2");
    std::filesystem::create_symlink("/dev/ttyUSB0", scratch / "COM9");
    {
        const test::ScopedEnv folder("QVX_COM_DIR", scratch.dir().c_str());
        EXPECT_EQ(ComDevicePath(2), scratch.dir() + "pts/7") << "relative to the folder";
        EXPECT_EQ(ComDevicePath(9), "/dev/ttyUSB0");
        // With a folder set, a missing entry means no port. The fall-back to /dev/ttyS0 applies
        // only when the variable is unset, as shown below.
        EXPECT_EQ(ComDevicePath(1), std::nullopt);
        EXPECT_EQ(ComDevicePath(0), std::nullopt);
        EXPECT_EQ(ComDevicePath(-4), std::nullopt);
    }
    const test::ScopedEnv unset("QVX_COM_DIR", nullptr);
    EXPECT_EQ(ComFolder(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/qvx/com/");
    EXPECT_EQ(ComDevicePath(1), "/dev/ttyS0");
    // COM numbers start at 1 and ttyS numbers at 0, so COM12 becomes ttyS11.
    EXPECT_EQ(ComDevicePath(12), "/dev/ttyS11");
}

} // namespace
} // namespace qvx
