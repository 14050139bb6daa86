// One packet of the link to the unit: a length byte L (code and payload), the code, L-1
// payload bytes and an XOR checksum over all of them. On the wire a packet is framed by a
// start byte; a few single bytes stand alone.
#pragma once

#include <cstdint>
#include <string>

#include "driver/runtime/bytestring.h"

namespace qvx {

// Start bytes: the host frames with 0x04, the unit with 0x03 or 0x04.
inline constexpr std::uint8_t kLinkStartHost = 0x04;
inline constexpr std::uint8_t kLinkStartUnit = 0x03;
inline constexpr std::uint8_t kLinkNak = 0x05;          // not accepted, send it again
inline constexpr std::uint8_t kLinkAck = 0x06;          // accepted
inline constexpr std::uint8_t kLinkDone = 0x07;         // a complete answer without data
inline constexpr std::uint8_t kLinkStreamMarker = 0x08; // a user-stream frame follows

// The longest payload: L counts the code too and is one byte.
inline constexpr std::size_t kMaxPayload = 254;

struct QVXPacket {
    ByteString Data; // L, code, payload
    std::uint8_t Checksum = 0;
};

// XOR of every byte of Data; 0 for an empty one.
std::uint8_t PacketChecksum(const QVXPacket &packet);
// A payload longer than kMaxPayload raises EICDException "Invalid packet length" before
// anything is built.
void BuildPacket(QVXPacket &packet, std::uint8_t code, const ByteString &payload = {});
// EICDQVXInvalidCheckSum for a packet without a code byte. The payload is what follows the
// code, no more than L-1 bytes.
void UnpackPacket(const QVXPacket &packet, std::uint8_t &code, ByteString &payload);
// The packet's code, 0 when it has none.
std::uint8_t PacketCode(const QVXPacket &packet);
// The host's frame: start byte, Data, and the checksum computed afresh.
ByteString LinkFrame(const QVXPacket &packet);

} // namespace qvx
