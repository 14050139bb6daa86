/*
 * Builds packets from a code and payload, takes them apart and frames them for the wire. Data
 * holds length, code and payload together, so the checksum covers all three. Unpacking reads Data
 * alone and does not compare Checksum.
 */
#include "driver/link/packet.h"

#include <algorithm>

#include "platform/textkit.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

std::uint8_t PacketChecksum(const QVXPacket &packet)
{
    std::uint8_t checksum = 0;
    for (const char byte : packet.Data)
        checksum ^= static_cast<std::uint8_t>(byte);
    return checksum;
}

void BuildPacket(QVXPacket &packet, std::uint8_t code, const ByteString &payload)
{
    // A longer payload would wrap the length byte and the unit would read another command.
    if (payload.size() > kMaxPayload)
        throw EICDException(std::string(texts::kInvalidPacketLengthSent));
    // The payload must not be packet.Data itself, which is emptied here before the payload is
    // appended.
    packet.Data.clear();
    // The code counts too: 254 payload bytes give 255, the most one byte holds.
    packet.Data += static_cast<char>(payload.size() + 1);
    packet.Data += static_cast<char>(code);
    packet.Data += payload;
    packet.Checksum = PacketChecksum(packet);
}

void UnpackPacket(const QVXPacket &packet, std::uint8_t &code, ByteString &payload)
{
    // A packet without its code byte: the message names its first byte, 0 when it has none.
    if (packet.Data.size() < 2) {
        std::string message{texts::kPacketCode};
        appendHex(message, packet.Data.empty() ? 0 : byteAt(packet.Data, 0), 2);
        message += texts::kHasBadChecksum;
        throw EICDQVXInvalidCheckSum(message);
    }
    code = byteAt(packet.Data, 1);
    const std::size_t length = byteAt(packet.Data, 0);
    // The shorter of the two lengths wins: L = 5 with four bytes in Data gives 2. L = 0 gives 0
    // instead of wrapping.
    const std::size_t count = std::min(length > 0 ? length - 1 : 0, packet.Data.size() - 2);
    payload = packet.Data.substr(2, count);
}

std::uint8_t PacketCode(const QVXPacket &packet)
{
    return packet.Data.size() >= 2 ? byteAt(packet.Data, 1) : 0;
}

ByteString LinkFrame(const QVXPacket &packet)
{
    ByteString frame;
    frame.reserve(packet.Data.size() + 2);
    frame += static_cast<char>(kLinkStartHost);
    frame += packet.Data;
    // Code 0x10 without payload goes out as 04 01 10 11.
    frame += static_cast<char>(PacketChecksum(packet));
    return frame;
}

} // namespace qvx
