/*
 * Pins down how a command becomes bytes on the wire and how a received record is taken apart
 * again. BuildPacket stores L, code and payload in Data, where L counts the code and the payload;
 * LinkFrame puts the start byte 04 in front and the XOR of the Data bytes behind. Refused input
 * raises an exception and leaves the caller's variables as they were.
 */
#include "driver/link/packet.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "driver/runtime/icdexceptions.h"

namespace qvx {
namespace {

TEST(Packet, AVersionRequestIsFramedAs04011011)
{
    QVXPacket packet;
    // With no payload L is 01, for the code alone, and the checksum is 01 ^ 10 = 11.
    BuildPacket(packet, 0x10);
    EXPECT_EQ(packet.Data, std::string("\x01\x10", 2));
    EXPECT_EQ(packet.Checksum, 0x11);
    EXPECT_EQ(LinkFrame(packet), std::string("\x04\x01\x10\x11", 4));
}

TEST(Packet, UnpackGivesTheCodeAndTheLMinusOnePayloadBytes)
{
    QVXPacket packet;
    BuildPacket(packet, 0x90, std::string("\x01\x05", 2));
    // The result is 97: the length byte takes part in the checksum, the start byte does not.
    EXPECT_EQ(packet.Checksum, 0x03 ^ 0x90 ^ 0x01 ^ 0x05);
    std::uint8_t code = 0;
    std::string payload;
    UnpackPacket(packet, code, payload);
    EXPECT_EQ(code, 0x90);
    EXPECT_EQ(payload, std::string("\x01\x05", 2));

    // A length byte that claims more than the record holds gives what is there.
    packet.Data = std::string("\x09\x42\x01", 3);
    UnpackPacket(packet, code, payload);
    EXPECT_EQ(code, 0x42);
    EXPECT_EQ(payload, "\x01");
}

TEST(Packet, TheChecksumIsComputedAfreshForTheFrame)
{
    QVXPacket packet;
    BuildPacket(packet, 0x3A, "xyz");
    packet.Checksum = 0; // a stale record field does not reach the wire
    EXPECT_EQ(static_cast<std::uint8_t>(LinkFrame(packet).back()), PacketChecksum(packet));
    EXPECT_EQ(PacketChecksum(QVXPacket{}), 0);
}

TEST(Packet, APacketWithoutACodeByteIsABadChecksum)
{
    struct Case {
        std::string data;
        std::string message;
    };
    // An empty record names 0: it has no first byte to name.
    for (const Case &each : {Case{"", "Packet code 00 has a bad checksum"},
                             Case{std::string(1, '\0'), "Packet code 00 has a bad checksum"},
                             Case{"\x3C", "Packet code 3C has a bad checksum"}}) {
        // Preset values that no case would produce show that the failed call wrote to neither
        // output.
        std::uint8_t code = 0x77;
        std::string payload = "kept";
        try {
            UnpackPacket(QVXPacket{each.data, 0}, code, payload);
            ADD_FAILURE() << "no exception for " << each.data.size() << " bytes";
        } catch (const EICDQVXInvalidCheckSum &error) {
            EXPECT_EQ(error.Message(), each.message);
        }
        EXPECT_EQ(code, 0x77);
        EXPECT_EQ(payload, "kept");
    }
}

TEST(Packet, APayloadOfMoreThan254BytesIsRefused)
{
    QVXPacket packet;
    // L is one byte and counts the code too: 254 + 1 = 255 just fits, 255 + 1 would not.
    BuildPacket(packet, 0x20, std::string(254, 'a'));
    EXPECT_EQ(static_cast<std::uint8_t>(packet.Data[0]), 255);
    const ByteString built = packet.Data;
    try {
        BuildPacket(packet, 0x20, std::string(255, 'a'));
        ADD_FAILURE() << "a 255-byte payload was built";
    } catch (const EICDException &error) {
        EXPECT_EQ(error.Message(), "Invalid packet length");
    }
    EXPECT_EQ(packet.Data, built);
}

} // namespace
} // namespace qvx
