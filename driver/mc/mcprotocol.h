// The MC protocol: how the driver drives a unit that still runs its older MC firmware. A
// command is a 16-bit word sent as "$", four upper-case hex digits and CR; the unit answers
// with two raw bytes, high first, which the host takes with RTS handshaking and acknowledges
// with "$". Routines initialise the unit, bring it to a baud rate, and write target program
// memory, target data memory and the unit's own memory. Nothing of this goes to the
// communication log.
#pragma once

#include <cstdint>
#include <string>

#include "driver/chips/memdata.h"
#include "driver/runtime/bytestring.h"

namespace qvx {

// Where the open write of each kind continues: words (program, own memory) or bytes (data).
// Set by the Start routines, advanced by one per word or byte written; nothing resets them.
struct McWriteState {
    std::uint32_t McProgramAddress = 0;
    std::uint32_t McDataAddress = 0;
    std::uint32_t McIcdAddress = 0;
    // An exchange failed, so neither where the unit would store the next word nor which write
    // it has open is known: every position is kMcNoPosition, and the next Start closes
    // whatever write may be open before it opens its own.
    bool InDoubt = false;
};

// A write position no block starts at: the next block restarts its write.
inline constexpr std::uint32_t kMcNoPosition = 0xFFFFFFFF;

// The running driver's MC write state.
McWriteState &McState();

// Drops whatever answer bytes are still waiting (they belong to no command: a late answer
// must not pass for this one's), raises RTS, then writes "$", the word as four upper-case hex
// digits and CR.
void SendMcCommand(std::uint16_t word);
// Count answer bytes taken one by one with RTS lowered around each read, or empty when they
// have not all come within timeoutMs. Polls without sleeping, pumping the host each round.
ByteString ReadMcBytes(std::int32_t count, std::int32_t timeoutMs);
// The two-byte answer to the command word (passed in word) into word, then "$";
// EICDMCNoRsp naming the command when it did not come. Then the unit may still wait for the
// "$" of an earlier answer (it took our command's "$" for it and ignored the rest), or may
// have lost the command: "$" is written again, which frees the one and harms neither, and the
// write state is in doubt.
void ReadMcWord(std::uint16_t &word, std::int32_t timeoutMs);
// An answer that must equal word: EICDMCNoRsp or EICDMCBadCommand (the write state then in
// doubt) otherwise.
void ExpectMcEcho(std::uint16_t word, std::int32_t timeoutMs);
// The MC firmware's version: the answer to 0x7F00 as its high byte in hex, '.', and the low
// byte's low 7 bits as two hex digits (0x0312 is "3.12").
std::string GetMcFirmwareVersion(std::int32_t timeoutMs);
// Initialises the unit: 0x6300 echoed.
void InitMcIcd(std::int32_t timeoutMs);
// Brings the transport to baud and the unit with it ("U" answered by "u", five tries of 50
// ms); the transport's previous rate is put back when the unit does not follow.
void SyncMcBaud(std::int32_t baud);

// Target program memory, one word per byte pair (low byte first).
void StartMcProgramWrite(const memdata &block);
void FinishMcProgramWrite();
void WriteMcProgram(const memdata &block);
// Target data memory, the first byte of each byte pair.
void StartMcDataWrite(const memdata &block);
void FinishMcDataWrite();
void WriteMcData(const memdata &block);
// The unit's own memory, one word per byte pair (low byte first).
void StartMcIcdWrite(const memdata &block);
void FinishMcIcdWrite();
void WriteMcIcdMemory(const memdata &block);

} // namespace qvx
