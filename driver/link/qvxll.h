// The link level to the unit's firmware: packets sent with acceptance and resend, answers
// received with retries and accepted, the expected-answer checks, identification of a unit
// right after its reset, and the bytes of a running target's user stream. Every byte goes
// through the driver's transport and into the communication log; every wait pumps the host's
// messages on the driver's clock.
#pragma once

#include <cstdint>
#include <functional>

#include "driver/link/packet.h"

namespace qvx {

inline constexpr std::int32_t DefaultTimeout = 1000;

// Codes the link itself knows.
inline constexpr std::uint8_t kCodeVersion = 0x10;
inline constexpr std::uint8_t kCodeIcdFirmware = 0x90;
inline constexpr std::uint8_t kCodeTavroFirmware = 0xA1;
inline constexpr std::uint8_t kCodeButtonReport = 0xA0;
inline constexpr std::uint8_t kCodeStartFirmware = 0xB0;
inline constexpr std::uint8_t kCodeFirmwareNeedsReloading = 0xB1;
inline constexpr std::uint8_t kCodeTavroBootloader = 0xE1;
inline constexpr std::uint8_t kCodeIcdBootloader = 0xE4;
inline constexpr std::uint8_t kCodeBadCommand = 0xFF;

// User-stream frames as ReceivePacketOrStream hands them up (the first byte of Data).
inline constexpr std::uint8_t kStreamRequest = 0x01;
inline constexpr std::uint8_t kStreamPush = 0x02;
inline constexpr std::uint8_t kStreamPop = 0x03;

// Whether an answer that carries the expected code is the answer to the command sent: its echo
// of the request, its length.
using AnswerCheck = std::function<bool(const ByteString &payload)>;

// SendPacketWait with DefaultTimeout.
void SendPacket(QVXPacket &packet);
// Drops (and logs) whatever the unit sent that no exchange took, so that nothing of an earlier
// exchange passes for this one's acceptance or answer; then writes the packet's frame and
// waits for the unit's 0x06, writing the frame again on 0x05
// and after accepting a unit packet that crossed it; EICDQVXNoAck when none came in time. The
// packet is not changed.
void SendPacketWait(QVXPacket &packet, std::int32_t timeoutMs);
// One answer packet (or a bare 0x07) into packet, accepted with 0x06; up to ten tries, each
// bad frame answered with 0x05 after 100 ms. False when nothing came, after stray bytes (Data
// then holds them) or after ten bad frames.
bool ReceivePacket(QVXPacket &packet, std::int32_t timeoutMs);
// As ReceivePacket, and also a user-stream frame (0x08 s ...) of a running target, handed up
// as Data of one or three bytes. first is the first byte seen (unset when none came).
bool ReceivePacketOrStream(QVXPacket &packet, std::uint8_t &first, std::int32_t timeoutMs);
// ReceivePacket that must give code: EICDQVXNoRsp, EICDQVXBadCommand or
// EICDQVXDifferentCommand otherwise.
void ExpectResponse(std::uint8_t code, std::int32_t timeoutMs, QVXPacket &packet);
void ExpectEitherResponse(std::uint8_t code1, std::uint8_t code2, std::int32_t timeoutMs,
                          QVXPacket &packet);
// Sends packet and expects code in reply, three tries. An answer with that code that fails
// belongs is a wrong answer like one with another code: the command goes out again, and after
// the last try the reply holds it for the caller's own check to reject.
void SendExpect(const QVXPacket &packet, std::uint8_t code, std::int32_t timeoutMs,
                QVXPacket &reply, const AnswerCheck &belongs = {});
// The host's answer to an input request: 0x08 and value, written as they are.
void SendUserStreamByte(std::uint8_t value);
// Reads the unit's first packet after a reset and starts its firmware when it sits in a
// bootloader; 0x90 (debugger firmware) or 0xA1 (production-programmer firmware).
std::uint8_t IdentifyUnit();
std::uint8_t WaitTavroBootloader();
std::uint8_t WaitIcdBootloader();

} // namespace qvx
