// The "read what is already there" steps take a bounded number of bytes: a peer that keeps
// sending must not keep a receive going, and what it leaves waits for the next read.
#include <gtest/gtest.h>

#include "driver/link/packet.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/comms.h"
#include "tests/driver/support/driverfixture.h"

namespace qvx {
namespace {

class ReadAvailableBound : public test::DriverTest {};

ByteString flood(std::size_t count)
{
    ByteString bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(0xF8 ^ (i & 0x3F)); // never a start byte, 0x07 or 0x08
    return bytes;
}

TEST_F(ReadAvailableBound, TakesAtMost256AndLeavesTheRest)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    transport.waiting(flood(1000));
    ByteString into = "x";
    EXPECT_EQ(ReadAvailable(transport, into), kReadAvailableLimit);
    EXPECT_EQ(into.size(), 1u + kReadAvailableLimit);
    EXPECT_EQ(transport.buffered(), 1000u - kReadAvailableLimit);

    transport.waiting("\x01\x02");
    ByteString few;
    ReadAvailable(transport, few);
    EXPECT_EQ(few.size(), static_cast<std::size_t>(kReadAvailableLimit));
}

TEST_F(ReadAvailableBound, JunkBeforeAnAnswerEndsTheReceiveAfterABoundedRead)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    transport.waiting(flood(100000));
    QVXPacket packet;
    EXPECT_FALSE(ReceivePacket(packet, 1000));
    // The junk byte itself and at most 256 more; the rest is left for the next read.
    EXPECT_EQ(packet.Data.size(), 1u + kReadAvailableLimit);
    EXPECT_EQ(transport.buffered(), 100000u - 1u - kReadAvailableLimit);
}

TEST_F(ReadAvailableBound, ABadFrameInAFloodIsRetriedWithBoundedReads)
{
    test::ScriptedTransport &transport = useScriptedTransport();
    // A frame whose checksum is wrong, then a flood that keeps arriving during every pause.
    transport.waiting(ByteString("\x04\x02\x90\x01\x00", 5));
    for (int ms = 1; ms < 2000; ms += 10)
        transport.arrive(Milliseconds(ms), flood(1000));
    QVXPacket packet;
    EXPECT_FALSE(ReceivePacket(packet, 50));
    EXPECT_GT(transport.buffered(), 0u) << "the flood was not read to its end";
}

} // namespace
} // namespace qvx
