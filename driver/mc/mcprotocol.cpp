/*
 * Talks to the unit in 16-bit command words and builds the three kinds of memory write on that
 * exchange. SendMcCommand sends a word, ReadMcWord collects and acknowledges the answer through
 * ReadMcBytes, and ExpectMcEcho compares it. A write runs as Start, Write and Finish; Write
 * compares the block's address with the position in McState and reopens the write when they
 * differ. A missing or wrong answer invalidates all positions and sets InDoubt, which makes the
 * next Start close whatever is open.
 */
#include "driver/mc/mcprotocol.h"

#include <cstdio>

#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

namespace {

// Also serves as the acknowledgement the host writes after an answer.
constexpr std::uint8_t kCommandStart = '$';
constexpr std::uint8_t kCommandEnd = 0x0D;
constexpr std::uint8_t kSyncByte = 'U';
constexpr std::uint8_t kSyncAnswer = 'u';
constexpr int kSyncTries = 5;
constexpr std::int32_t kSyncTimeoutMs = 50;
constexpr std::int32_t kStepMs = 1000;
constexpr std::int32_t kLongStepMs = 2000;
constexpr std::int32_t kIcdPauseMs = 100;

constexpr std::uint16_t kInitialise = 0x6300;
constexpr std::uint16_t kFirmwareVersion = 0x7F00;
constexpr std::uint16_t kTargetAddress = 0x2000;
constexpr std::uint16_t kIcdAddress = 0x4000;
constexpr std::uint16_t kOpenTarget = 0x7000;
constexpr std::uint16_t kCloseTarget = 0x7001;
constexpr std::uint16_t kOpenProgram = 0x7005;
constexpr std::uint16_t kOpenData = 0x7006;
constexpr std::uint16_t kOpenProgramStep = 0x7020;
constexpr std::uint16_t kOpenIcd1 = 0x6356;
constexpr std::uint16_t kOpenIcd2 = 0x6365;
constexpr std::uint16_t kCloseIcd = 0x6308;
// Added to the value being written: data byte 0x5A goes out as 0x805A and must come back as
// kDataAnswer plus the byte, 0x3F5A. A program word comes back without the offset.
constexpr std::uint16_t kWriteTarget = 0x8000;
constexpr std::uint16_t kDataAnswer = 0x3F00;

// Runs body; an EICDException that leaves it gets prefix in front of its message.
template <class Body>
void prefixed(std::string_view prefix, Body &&body)
{
    try {
        body();
    } catch (EICDException &error) {
        // The exception is changed in place and rethrown as it is, so callers still see its
        // derived type, such as EICDMCNoRsp. When a Write routine fails inside Start, both add
        // their prefix, with Write's in front.
        error.prefix(prefix);
        throw;
    }
}

// A command whose answer may be anything.
void command(std::uint16_t word, std::int32_t timeoutMs)
{
    // The answer's value is ignored but not its absence: ReadMcWord throws when the two bytes do
    // not come.
    SendMcCommand(word);
    std::uint16_t answer = word;
    ReadMcWord(answer, timeoutMs);
}

// A command the unit echoes.
void echoed(std::uint16_t word, std::int32_t timeoutMs)
{
    SendMcCommand(word);
    ExpectMcEcho(word, timeoutMs);
}

// A word goes in each byte pair: an odd last byte could be neither written nor padded, so the
// block is refused before anything of it is sent.
void requireWholeWords(const memdata &block)
{
    if (block.Data.size() % 2 == 0)
        return;
    std::string message(texts::kMcOddBlock);
    appendHex(message, block.Address, 6);
    message += texts::kMcOddBlockCount;
    message += std::to_string(block.Data.size());
    throw EICDException(std::move(message));
}

// After a failed exchange: the unit's write position and open write are unknown.
void putInDoubt()
{
    McWriteState &state = McState();
    // No block starts at kMcNoPosition, so the next block written finds a mismatch and reopens its
    // write.
    state.McProgramAddress = state.McDataAddress = state.McIcdAddress = kMcNoPosition;
    state.InDoubt = true;
}

// Before a Start: a unit whose state is in doubt may still have a write open, which would
// take the new sequence's words out of order or as data. The close of an own-memory write
// ends that one and, being no data word, breaks off a target write; any answer will do.
void closeOpenWrite()
{
    if (!McState().InDoubt)
        return;
    command(kCloseIcd, kStepMs);
    // Cleared after the exchange: if the close gets no answer, the exception leaves the flag set
    // and the next Start tries again.
    McState().InDoubt = false;
}

std::uint16_t wordAt(const ByteString &data, std::size_t i)
{
    // Low byte first: bytes 0x34 0x12 make 0x1234.
    return static_cast<std::uint16_t>(byteAt(data, i) | byteAt(data, i + 1) << 8);
}

} // namespace

McWriteState &McState()
{
    return driverContext().mc;
}

void SendMcCommand(std::uint16_t word)
{
    ITransport &transport = CurrentTransport();
    ByteString stale;
    ReadAvailable(transport, stale);
    transport.SetRts(true);
    // Word 0x7000 becomes "$7000" and CR, six bytes.
    ByteString text(1, static_cast<char>(kCommandStart));
    text += hexText(word, 4);
    text += static_cast<char>(kCommandEnd);
    transport.WriteString(text);
}

// The time limit covers the whole count, not each byte, and is checked between polling rounds, so
// the input is polled at least once even with a limit of 0. RTS ends low after a full answer and
// high after a time-out.
ByteString ReadMcBytes(std::int32_t count, std::int32_t timeoutMs)
{
    ITransport &transport = CurrentTransport();
    Clock &clock = driverClock();
    const TApplicationInfo &application = ApplicationInfo();
    const Milliseconds start = clock.monotonic();
    ByteString text;
    do {
        application.ProcessMessages();
        while (transport.CharReady()) {
            transport.SetRts(false);
            text += static_cast<char>(transport.ReadByte());
            // RTS goes back up to let the next byte come; after the last one it is lowered again
            // before returning.
            transport.SetRts(true);
            if (text.size() >= static_cast<std::size_t>(count)) {
                transport.SetRts(false);
                return text;
            }
        }
    } while (clock.monotonic() - start < Milliseconds(timeoutMs));
    // Bytes of an incomplete answer are dropped, so callers get the full count or nothing.
    return {};
}

// On entry word holds the command, needed for the error text; it is overwritten only when both
// answer bytes are there.
void ReadMcWord(std::uint16_t &word, std::int32_t timeoutMs)
{
    const ByteString answer = ReadMcBytes(2, timeoutMs);
    if (answer.size() != 2) {
        CurrentTransport().WriteByte(kCommandStart);
        putInDoubt();
        throw EICDMCNoRsp(std::string(texts::kMcNoResponse) + hexText(word, 4));
    }
    // Answers come high byte first, the reverse of wordAt: 0x63 0x00 is 0x6300.
    word = static_cast<std::uint16_t>(byteAt(answer, 0) << 8 | byteAt(answer, 1));
    CurrentTransport().WriteByte(kCommandStart);
}

void ExpectMcEcho(std::uint16_t word, std::int32_t timeoutMs)
{
    std::uint16_t answer = word;
    try {
        ReadMcWord(answer, timeoutMs);
    } catch (const EICDException &) {
        // The text names the expected answer, which may differ from the command sent: for program
        // word 0x1234 the command was 0x9234, but 0x1234 is reported.
        throw EICDMCNoRsp(std::string(texts::kMcNoResponse) + hexText(word, 4));
    }
    if (answer != word) {
        // ReadMcWord has already acknowledged this answer, so no second "$" is written here.
        putInDoubt();
        throw EICDMCBadCommand(std::string(texts::kMcResponse) + hexText(answer, 4) +
                               std::string(texts::kMcDidNotMatch) + hexText(word, 4));
    }
}

void InitMcIcd(std::int32_t timeoutMs)
{
    prefixed(texts::kMcCouldNotInitialize, [&] { echoed(kInitialise, timeoutMs); });
}

std::string GetMcFirmwareVersion(std::int32_t timeoutMs)
{
    std::uint16_t word = kFirmwareVersion;
    prefixed(texts::kMcCouldNotGetVersion, [&] {
        SendMcCommand(word);
        ReadMcWord(word, timeoutMs);
    });
    char text[16];
    // The longest result is "ff.7f", which fits the buffer easily.
    std::snprintf(text, sizeof text, "%x.%.2x", word >> 8, word & 0x7F);
    return text;
}

void SyncMcBaud(std::int32_t baud)
{
    ITransport &transport = CurrentTransport();
    const std::int32_t previous = transport.BaudRate();
    transport.SetBaudRate(baud);
    transport.SetRts(true);
    ByteString answer;
    for (int attempt = 0; attempt < kSyncTries; ++attempt) {
        transport.WriteByte(kSyncByte);
        // A wrong byte does not end the attempts; silence throughout costs about 250 ms.
        answer = ReadMcBytes(1, kSyncTimeoutMs);
        if (answer.size() == 1 && byteAt(answer, 0) == kSyncAnswer) {
            transport.SetRts(true);
            return;
        }
    }
    transport.SetBaudRate(previous);
    // Judged by the last try alone: a wrong byte there means the rate could not be changed, while
    // silence there counts as no response even if earlier tries brought bytes.
    if (!answer.empty())
        throw EICDCannotChangeBaudRate(std::string(texts::kMcCannotChangeBaud));
    throw EICDnoresponse(std::string(texts::kMcNoResponseAtAll));
}

// The unit is sent the low 16 bits of the address, but the state keeps the full address, because
// WriteMcProgram compares it with the next block's. The position is set last, once each step has
// been answered.
void StartMcProgramWrite(const memdata &block)
{
    prefixed(texts::kMcStartProgram, [&] {
        closeOpenWrite();
        echoed(kOpenProgram, kStepMs);
        command(kOpenProgramStep, kStepMs);
        command(kOpenTarget, kLongStepMs);
        echoed(kOpenProgram, kStepMs);
        command(static_cast<std::uint16_t>(kTargetAddress | (block.Address & 0xFFFF)), kStepMs);
        McState().McProgramAddress = block.Address;
    });
}

// The position is left as it was, so Write cannot tell from it that the write is closed; a new
// sequence has to begin with Start.
void FinishMcProgramWrite()
{
    prefixed(texts::kMcFinishProgram, [] { echoed(kCloseTarget, kStepMs); });
}

void WriteMcProgram(const memdata &block)
{
    if (block.Data.empty())
        return;
    prefixed(texts::kMcWriteProgram, [&] {
        requireWholeWords(block);
        McWriteState &state = McState();
        // Positions count words: 8 bytes written at 0x100 leave 0x104, so a block at 0x104
        // continues without a reopening. Since state is a reference, it sees the position that
        // Start sets.
        if (block.Address != state.McProgramAddress) {
            FinishMcProgramWrite();
            StartMcProgramWrite(block);
        }
        for (std::size_t i = 0; i + 1 < block.Data.size(); i += 2) {
            const std::uint16_t word = wordAt(block.Data, i);
            SendMcCommand(static_cast<std::uint16_t>(kWriteTarget + word));
            ExpectMcEcho(word, kStepMs);
            ++state.McProgramAddress;
        }
    });
}

void StartMcDataWrite(const memdata &block)
{
    prefixed(texts::kMcStartData, [&] {
        closeOpenWrite();
        // Set before the exchanges; if one fails, putInDoubt replaces it with kMcNoPosition.
        McState().McDataAddress = block.Address;
        command(kOpenTarget, kStepMs);
        echoed(kOpenData, kStepMs);
        command(static_cast<std::uint16_t>(kTargetAddress | (block.Address & 0xFFFF)), kStepMs);
    });
}

void FinishMcDataWrite()
{
    prefixed(texts::kMcFinishData, [] { echoed(kCloseTarget, kStepMs); });
}

void WriteMcData(const memdata &block)
{
    prefixed(texts::kMcWriteData, [&] {
        requireWholeWords(block);
        McWriteState &state = McState();
        if (block.Address != state.McDataAddress) {
            FinishMcDataWrite();
            StartMcDataWrite(block);
        }
        // The second byte of each pair is skipped and the position grows by one per pair, so an
        // 8-byte block advances it by 4.
        for (std::size_t i = 0; i + 1 < block.Data.size(); i += 2) {
            const std::uint8_t value = byteAt(block.Data, i);
            SendMcCommand(static_cast<std::uint16_t>(kWriteTarget + value));
            ExpectMcEcho(static_cast<std::uint16_t>(kDataAnswer + value), kStepMs);
            ++state.McDataAddress;
        }
    });
}

void StartMcIcdWrite(const memdata &block)
{
    prefixed(texts::kMcStartIcd, [&] {
        closeOpenWrite();
        command(static_cast<std::uint16_t>(kIcdAddress | (block.Address & 0xFFFF)), kStepMs);
        echoed(kOpenIcd1, kStepMs);
        echoed(kOpenIcd2, kStepMs);
        McState().McIcdAddress = block.Address;
    });
}

void FinishMcIcdWrite()
{
    prefixed(texts::kMcFinishIcd, [] { echoed(kCloseIcd, kStepMs); });
}

// Words go out as commands without an offset, so 0x1234 is sent as "$1234" and echoed unchanged.
// This relies on the write opened by StartMcIcdWrite, as nothing in the word itself marks it as
// data.
void WriteMcIcdMemory(const memdata &block)
{
    prefixed(texts::kMcWriteIcd, [&] {
        requireWholeWords(block);
        McWriteState &state = McState();
        if (block.Address != state.McIcdAddress) {
            // Moving to another address costs three pauses of 100 ms around the close and the
            // open, besides the exchanges.
            Delay(kIcdPauseMs);
            FinishMcIcdWrite();
            Delay(kIcdPauseMs);
            StartMcIcdWrite(block);
            Delay(kIcdPauseMs);
        }
        for (std::size_t i = 0; i + 1 < block.Data.size(); i += 2) {
            const std::uint16_t word = wordAt(block.Data, i);
            echoed(word, kStepMs);
            ++state.McIcdAddress;
        }
    });
}

} // namespace qvx
