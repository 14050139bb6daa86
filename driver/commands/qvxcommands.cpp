/*
 * Carries out the unit's commands, each as a request packet and, where one is awaited, a checked
 * answer. A public function builds the payload and picks its row in the command table; command or
 * readChecked passes both to sendExpect, which does the exchange and returns the answer's payload
 * for decoding, while prefixed names the command in front of a failure's message. A few functions
 * handle their packets themselves, because they accept two answers, pause before the answer or
 * await none. Failures travel as EICDException, except where a function turns them into 0 or
 * ignores a missing answer. The boot flags and unit type in the driver context change how firmware
 * is reloaded.
 */
#include "driver/commands/qvxcommands.h"

#include <chrono>

#include "driver/link/qvxll.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"
#include "platform/textkit.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"

namespace qvx {

// SetTargetRomAccess takes a position in this table, not a code: position 0 sends 0x11 and
// position 2 sends 0x13. Moving or inserting an entry therefore changes what existing algorithm
// numbers select.
const std::array<ProgrammingAlgorithm, kAlgorithmCount> kProgrammingAlgorithms{{
    {0x11, "PIC16 program only"},
    {0x10, "PIC16 program erase"},
    {0x13, "PIC16A program only"},
    {0x12, "PIC16A program erase"},
    {0x14, "PIC16F7X program only"},
    {0x16, "PIC16F62x program only"},
    {0x15, "PIC16F62x program erase"},
    {0x28, "PIC18Fxx2xx8 program only"},
    {0x29, "PIC18Fxx20 program only"},
    {0x2A, "PIC18F0xx program only"},
    {0x17, "PIC12Fxxx program only"},
    {0x1D, "PIC1216Fxxx program only"},
    {0x1B, "PIC16F81x program only"},
    {0x04, "PIC16F81x erase program"},
    {0x2B, "PIC18Fxx2xx8 program erase"},
    {0x2C, "PIC18Fxx20 program erase"},
    {0x2D, "PIC18F0xx program erase"},
    {0x18, "PIC16F83/84 program erase"},
    {0x1A, "PIC16F84A program only"},
    {0x19, "PIC16F84A program erase"},
    {0x1C, "PIC16F62xA program only"},
    {0x1F, "MCP program only"},
    {0x20, "PIC185xx5 program only"},
    {0x2E, "PIC18x5x5 program erase"},
    {0x21, "PIC18x680 program only"},
    {0x2F, "PIC18x6xx program erase"},
    {0x22, "PIC18F2_44_5x0 program only"},
    {0x30, "PIC18F2_44_5x0 program erase"},
    {0x25, "PIC18F2_44_5x0_5 program only"},
    {0x31, "PIC18F2_44_5x0_5 program erase"},
    {0x26, "PIC18F2_45_6x0_5 program only"},
    {0x32, "PIC18F2_45_6x0_5 program erase"},
    {0x00, "PIC1216cxxx program only"},
    {0x01, "PIC16c50x program only"},
    {0x40, "DSPIC program only"},
    {0x41, "PIC24F program only"},
    {0x42, "DSPIC33F/PIC24H program only"},
    {0x02, "PIC16c66x program only"},
    {0x24, "PIC18Cxx2xx8 program only"},
    {0x23, "PIC18CX01 program only"},
    {0x03, "PIC10F200/4 program only"},
    {0x07, "PIC16F202/6 program only"},
    {0x05, "PIC16F54 program only"},
    {0x06, "PIC16F57/9 program only"},
    {0x08, "PIC16F913/4 program only"},
    {0x09, "PIC16F916/7 program only"},
    {0x0A, "PIC16F716 program only"},
    {0x27, "PIC18FX4X0 program only"},
    {0x0B, "PIC12F508 program only"},
    {0x0C, "PIC12F509 program only"},
    {0x34, "PIC18FxxJxx program only"},
    {0x0D, {}},
    {0x0E, {}},
}};

namespace {

// One command as the unit's protocol fixes it: what goes out, what must come back, how long
// to wait for it and what a failure is called.
struct CommandRow {
    std::uint8_t code;
    // The packet code SendExpect is told to wait for; different commands may share one.
    std::uint8_t answer;
    std::int32_t timeoutMs; // 0: the caller gives it
    // Put in front of the message of an EICDException raised during the exchange or its checks;
    // empty leaves the message alone.
    std::string_view prefix;
};

// The answer of commands that hand no data back: its arrival is the success, and its payload is
// not looked at.
constexpr std::uint8_t kDone = 0x07;
constexpr std::uint8_t kNone = 0x00; // no answer is awaited
// Used in two places with the same value: in a row it marks a time the caller must give, and as
// the default argument of command it means that the row's own time applies.
constexpr std::int32_t kCaller = 0;
constexpr std::int32_t kWriteRomTimeoutMs = 5000;
constexpr std::int32_t kRamReadTimeoutMs = 50000;

namespace rows {
using namespace texts;
// clang-format off
constexpr CommandRow GetFirmwareVersion  {0x10, 0x90, kCaller, kPrefixFirmwareVersion};
constexpr CommandRow ChangeBaudRate      {0x11, 0x91, kCaller, kPrefixChangeBaud};
constexpr CommandRow TestRs232Link       {0x12, 0x92, kCaller, {}};
// Awaits the same answer code as ReportSignalStates, so both are decoded by signalStatesOf.
constexpr CommandRow SetSignalStates     {0x14, 0x95, 1000, kPrefixSetSignals};
constexpr CommandRow ReportSignalStates  {0x15, 0x95, 1000, kPrefixReportSignals};
constexpr CommandRow WriteIcdEeprom      {0x17, kDone, 300, {}};
constexpr CommandRow ReadIcdEeprom       {0x18, 0xE3, 300, {}};
constexpr CommandRow GetSupportedFamilies{0x1A, 0xE5, 1000, kPrefixFamilies};
constexpr CommandRow GetMaxPacketSize    {0x1B, 0xE7, 1000, {}};
constexpr CommandRow ToggleClkData       {0x1C, kDone, 200, kPrefixToggleClkData};
constexpr CommandRow SetTavroPinout      {0x20, kDone, 20000, kPrefixPinout};
constexpr CommandRow DeactivateSocket    {0x21, kDone, 2000, kPrefixDeactivateSocket};
constexpr CommandRow SelectVpp           {0x22, kDone, 2000, kPrefixSelectVpp};
constexpr CommandRow SetLedStatus        {0x23, kDone, 2000, kPrefixLedStatus};
constexpr CommandRow ReadTavroVdd        {0x24, 0xA2, 200, kPrefixTavroVdd};
constexpr CommandRow SetButtonControl    {0x25, kDone, 2000, kPrefixLedStatus};
constexpr CommandRow ConfigurePinout     {0x26, kDone, 200, kPrefixConfigurePinout};
constexpr CommandRow StartFirmwareReload {0x31, 0xB1, kCaller, kPrefixStartReload};
constexpr CommandRow WriteIcdRom         {0x32, kDone, 1000, kPrefixWriteIcdRom};
constexpr CommandRow FinishFirmwareReload{0x33, kDone, 1000, kPrefixFinishReload};
constexpr CommandRow ReadIcdRom          {0x34, 0x38, 300, {}};
constexpr CommandRow EraseIcdRom         {0x3A, kDone, 4000, {}};
constexpr CommandRow ProgrammingVoltageOn{0x40, kDone, 1000, {}};
constexpr CommandRow SetTargetRomAccess  {0x41, kDone, 2000, kPrefixRomAccess};
constexpr CommandRow WriteTargetRom      {0x42, kDone, kCaller, kPrefixWriteTargetRom};
constexpr CommandRow EraseTarget         {0x43, kDone, 1000, kPrefixEraseTarget};
constexpr CommandRow ReadTargetRom       {0x44, 0xC4, 2000, kPrefixReadTargetRom};
constexpr CommandRow WriteTargetEeprom   {0x45, kDone, 2000, kPrefixWriteTargetEeprom};
constexpr CommandRow ReadTargetEeprom    {0x46, 0xE2, 2000, kPrefixReadTargetEeprom};
constexpr CommandRow ProgrammingVoltageOff{0x47, kDone, 1000, {}};
constexpr CommandRow HoldReset           {0x50, 0xD0, 1000, {}};
constexpr CommandRow ReleaseReset        {0x51, 0xD0, 1000, {}};
constexpr CommandRow ResetIntoDebugger   {0x52, 0xD0, 2 * DefaultTimeout, {}};
constexpr CommandRow HaltTarget          {0x53, 0xD0, 1000, {}};
// Just the code of this row is used, because ContinueTarget sends its packet without waiting.
constexpr CommandRow ContinueTarget      {0x54, kNone, DefaultTimeout, {}};
constexpr CommandRow SingleStepTarget    {0x55, 0xD0, 1000, {}};
constexpr CommandRow CheckDebugger       {0x56, 0xD0, 1000, {}};
constexpr CommandRow ReadRam8            {0x60, 0xE0, kRamReadTimeoutMs, {}};
constexpr CommandRow WriteRamCmd         {0x61, kDone, 1000, {}};
constexpr CommandRow ReadDataEepromDebug {0x62, 0xE2, 3000, {}};
constexpr CommandRow WriteDataEepromDebug{0x63, kDone, kCaller, {}};
constexpr CommandRow WriteRomDebug       {0x64, kDone, 5000, kPrefixWriteTargetRom};
constexpr CommandRow ReadRomDebug        {0x65, 0xC4, 5000, kPrefixReadTargetRom};
constexpr CommandRow GetTargetSpeed      {0x66, 0x97, 1000, kPrefixTargetSpeed};
constexpr CommandRow ReadStackCmd        {0x67, 0xE6, 2000, kPrefixReadTargetRom};
constexpr CommandRow WriteStackCmd       {0x68, kDone, 1000, kPrefixWriteTargetRom};
constexpr CommandRow ReadRam16           {0x69, 0xE0, kRamReadTimeoutMs, {}};
// Both start commands send 0xB0 and differ in the answer they wait for, 0xA1 here and 0x90 below,
// so the caller must know which firmware is about to start.
constexpr CommandRow StartTavroFirmware  {0xB0, 0xA1, 3000, kPrefixStartFirmware};
constexpr CommandRow StartIcdFirmware    {0xB0, 0x90, 3000, kPrefixStartFirmware};
// clang-format on
} // namespace rows

// The answer of a target status: status byte and a 24-bit program counter.
constexpr std::size_t kStatusLength = 4;
// The status byte expected after holding reset, after a halt and after a reset into the debugger;
// ReleaseReset expects the running value instead.
constexpr std::uint8_t kStatusHalted = 0;
constexpr std::uint8_t kStatusRunning = 1;
// The link test's pattern length, and its answer: a status byte and the echo.
constexpr std::size_t kLinkTestLength = 64;
// The erased value of the unit's flash: what an odd last byte of a firmware block is paired
// with, so that the byte is written and its partner stays as erasing left it.
constexpr char kErasedFlashByte = '\xFF';
constexpr std::int32_t kButtonWaitMs = 1000;
constexpr std::int32_t kResetSettleMs = 500;
// Slept once before and once after this end changes speed.
constexpr auto kBaudSettle = std::chrono::milliseconds(100);
// Ten milliseconds per payload byte on top of this for a debug EEPROM write.
constexpr std::int32_t kEepromWriteBaseMs = 5000;
constexpr std::int32_t kEepromWritePerByteMs = 10;

// Runs body; an EICDException leaving it gets prefix in front of its message and goes on as
// the same object.
template <class Body>
auto prefixed(std::string_view prefix, Body &&body)
{
    try {
        return body();
    } catch (EICDException &error) {
        if (!prefix.empty())
            error.prefix(prefix);
        // A bare throw keeps the derived type, so a caller can still catch EICDDebugNotHalted;
        // throwing error by name would cut it down to EICDException.
        throw;
    }
}

[[noreturn]] void raise(std::string_view text)
{
    throw EICDException(std::string(text));
}

// A short answer is the unit's fault, never a read past its packet.
void needBytes(const ByteString &payload, std::size_t count)
{
    // This is a lower bound only; a longer answer passes, and the decoders ignore the extra bytes.
    if (payload.size() < count)
        raise(texts::kInvalidPacketLength);
}

std::uint32_t littleEndian(const ByteString &bytes, std::size_t from, std::size_t count)
{
    // Bytes 34 12 00 give 0x001234. At most four bytes fit the result, and callers check the
    // length with needBytes first.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(byteAt(bytes, from + i)) << (8 * i);
    return value;
}

ByteString addressBytes(std::uint32_t address, std::size_t width)
{
    // The low byte goes first: 0x012345 with width 3 gives 45 23 01. Address bits above the width
    // are not sent, so the address must fit the width its command uses.
    ByteString bytes;
    for (std::size_t i = 0; i < width; ++i)
        bytes += static_cast<char>((address >> (8 * i)) & 0xFF);
    return bytes;
}

ByteString request(std::uint32_t address, std::size_t width, std::uint8_t count)
{
    return addressBytes(address, width) + static_cast<char>(count);
}

ByteString blockRequest(const memdata &block, std::size_t width)
{
    // No count goes with the data; the payload's length after the address tells how much there is.
    return addressBytes(block.Address, width) + block.Data;
}

// The answer's payload; the caller runs it inside the row's prefix.
ByteString sendExpect(const CommandRow &row, const ByteString &payload, std::int32_t timeoutMs,
                      const AnswerCheck &belongs = {})
{
    QVXPacket packet;
    BuildPacket(packet, row.code, payload);
    QVXPacket reply;
    // The belongs check goes down into the exchange, so that an answer to another request can be
    // told apart while there is still a chance to send again.
    SendExpect(packet, row.answer, timeoutMs, reply, belongs);
    std::uint8_t code = 0;
    ByteString answer;
    UnpackPacket(reply, code, answer);
    return answer;
}

// The common shape: exchange, then check (given the answer's payload), all under the prefix.
template <class Check>
auto command(const CommandRow &row, const ByteString &payload, Check &&check,
             std::int32_t timeoutMs = kCaller)
{
    // The check runs inside prefixed as well, so an answer that is too short or has the wrong
    // status is reported under the command's name just as a timeout is.
    return prefixed(row.prefix, [&] {
        // WriteTargetRom, for example, has no time in its row and arrives here with 5000; most
        // commands pass nothing and get the row's time.
        return check(sendExpect(row, payload, timeoutMs == kCaller ? row.timeoutMs : timeoutMs));
    });
}

// For commands whose answer carries nothing of interest. A third argument of exactly std::int32_t
// selects this overload, as a plain function wins a tie against a template. Another integer type
// would match the template better, be taken for the check and fail to compile, so convert a
// timeout first.
void command(const CommandRow &row, const ByteString &payload = {},
             std::int32_t timeoutMs = kCaller)
{
    command(row, payload, [](const ByteString &) {}, timeoutMs);
}

// Every read: the answer must echo the request (its first echoWidth bytes) and carry exactly
// count data bytes. Anything else answers another request, or was cut short: it is sent again
// and, when the last answer is no better, refused, never handed up as data.
void readChecked(const CommandRow &row, std::uint32_t address, std::size_t width,
                 std::size_t echoWidth, std::uint8_t count, memdata &block)
{
    // The address bytes followed by the count. An echo is compared with the start of this string,
    // so echoWidth may be at most width + 1, which takes in the count byte.
    const ByteString sent = request(address, width, count);
    const auto belongs = [&](const ByteString &answer) {
        // Reading 64 bytes at 0x000200 with a three-byte echo needs an answer of 67 bytes that
        // starts 00 02 00. The length is tested for equality, so surplus bytes are refused too.
        return answer.size() == echoWidth + count &&
               answer.compare(0, echoWidth, sent, 0, echoWidth) == 0;
    };
    prefixed(row.prefix, [&] {
        const ByteString answer = sendExpect(row, sent, row.timeoutMs, belongs);
        if (!belongs(answer))
            raise(texts::kWrongAddress);
        // Assigned last, so a failed read leaves the caller's block as it was. The echo is cut off
        // and the block carries the address that was asked for.
        block = memdata{address, answer.substr(echoWidth), kDataBlock};
    });
}

// The status byte of a 0xD0 answer, which must carry the program counter too.
std::uint8_t statusOf(const ByteString &answer)
{
    needBytes(answer, kStatusLength);
    return byteAt(answer, 0);
}

std::uint32_t programCounterOf(const ByteString &answer)
{
    needBytes(answer, kStatusLength);
    // The status byte at 0 is skipped: the answer 00 34 12 00 gives 0x001234.
    return littleEndian(answer, 1, 3);
}

std::uint16_t word16(const ByteString &answer)
{
    needBytes(answer, 2);
    return static_cast<std::uint16_t>(littleEndian(answer, 0, 2));
}

SignalStates signalStatesOf(const ByteString &answer)
{
    SignalStates states{};
    needBytes(answer, states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = byteAt(answer, i);
    return states;
}

std::uint8_t firstByteOr0(const ByteString &answer)
{
    // An empty answer counts as 0 here instead of raising, unlike the decoders that call
    // needBytes.
    return answer.empty() ? 0 : byteAt(answer, 0);
}

bool bootloaderSeen()
{
    const DriverState &state = driverContext().state;
    return state.IcdBootSeen || state.TavroBootSeen;
}

} // namespace

std::uint8_t BaudToCode(std::int32_t baud)
{
    // Codes 4 and 5 stand for no speed here, so the sequence jumps from 3 to 6. Keep this list and
    // the one in CodeToBaud in step, as each is the inverse of the other.
    switch (baud) {
    case 9600: return 0;
    case 19200: return 1;
    case 38400: return 2;
    case 57600: return 3;
    case 115200: return 6;
    case 250000: return 7;
    default: return kInvalidBaudCode;
    }
}

std::int32_t CodeToBaud(std::uint8_t code)
{
    switch (code) {
    case 0: return 9600;
    case 1: return 19200;
    case 2: return 38400;
    case 3: return 57600;
    case 6: return 115200;
    case 7: return 250000;
    // No supported speed is 0, so the caller can take it as an unknown code.
    default: return 0;
    }
}

void GetFirmwareVersion(std::int32_t timeoutMs, std::string &text)
{
    // Assigned after the whole exchange, so a failure leaves the caller's text unchanged.
    text = prefixed(rows::GetFirmwareVersion.prefix, [&] {
        QVXPacket packet;
        BuildPacket(packet, rows::GetFirmwareVersion.code);
        SendPacket(packet);
        // Either kind of firmware may answer, and sendExpect can wait for one code only, so the
        // packet is sent and awaited by hand. The same packet object then holds the answer.
        ExpectEitherResponse(kCodeIcdFirmware, kCodeTavroFirmware, timeoutMs, packet);
        std::uint8_t code = 0;
        ByteString answer;
        UnpackPacket(packet, code, answer);
        needBytes(answer, 2);
        std::string version;
        appendHex(version, byteAt(answer, 0), 1);
        version += '.';
        appendHex(version, byteAt(answer, 1), 2);
        return version;
    });
}

void ChangeBaudRate(std::int32_t baud, std::int32_t timeoutMs)
{
    // Checked before anything is sent, so an unsupported speed leaves both ends as they were.
    const std::uint8_t code = BaudToCode(baud);
    if (code == kInvalidBaudCode)
        throw EICDInvalidBaudRate(std::string(texts::kInvalidBaudRate) + std::to_string(baud));
    // This exchange still runs at the old speed. If it fails, the exception leaves before
    // SetBaudRate and this end stays at the old speed; switching first would make the request
    // unreadable to the unit.
    command(rows::ChangeBaudRate, ByteString(1, static_cast<char>(code)), timeoutMs);
    // The unit switches once it has our acceptance; no pumping while neither end can talk.
    Clock &clock = driverClock();
    clock.sleep(kBaudSettle);
    CurrentTransport().SetBaudRate(baud);
    clock.sleep(kBaudSettle);
}

void TestRs232Link(std::int32_t timeoutMs)
{
    ByteString pattern;
    // Steps of 5 modulo 256 do not repeat within 64 bytes: the pattern runs 0, 5, 10 up to 255 and
    // goes on with 4, 9. A lost, doubled or shifted byte therefore shows in the comparison.
    for (std::size_t i = 0; i < kLinkTestLength; ++i)
        pattern += static_cast<char>((i * 5) & 0xFF);
    ByteString answer;
    try {
        // Called without a prefix, because the handler below builds its own message and turns each
        // EICDException into a link failure.
        answer = sendExpect(rows::TestRs232Link, pattern, timeoutMs);
    } catch (const EICDException &error) {
        throw EICDQVXRS232LinkFailed(std::string(texts::kRs232TestFailed) + error.Message());
    }
    std::string_view failure;
    // The length comes first because the two tests after it read byte 0 and the 64 bytes behind
    // it. A good answer has 65 bytes: a status of 0, then the pattern.
    if (answer.size() != kLinkTestLength + 1)
        failure = texts::kRs232WrongLength;
    else if (byteAt(answer, 0) != 0)
        failure = texts::kRs232BadData;
    else if (answer.compare(1, kLinkTestLength, pattern) != 0)
        failure = texts::kRs232Mismatch;
    if (!failure.empty())
        throw EICDQVXRS232LinkFailed(std::string(texts::kRs232Failed) + std::string(failure));
}

void SetSignalStates(const SignalValues &values, SignalStates &states)
{
    const ByteString payload(values.begin(), values.end());
    // The unit answers with the states after the request, and these replace the caller's only when
    // the answer is long enough.
    states = command(rows::SetSignalStates, payload, signalStatesOf);
}

void ReportSignalStates(SignalStates &states)
{
    states = command(rows::ReportSignalStates, {}, signalStatesOf);
}

void WriteIcdEeprom(const memdata &block)
{
    // The address goes out as one byte, so 0xFF is the highest that can be named.
    command(rows::WriteIcdEeprom, blockRequest(block, 1));
}

void ReadIcdEeprom(std::uint32_t address, std::uint8_t count, memdata &block)
{
    readChecked(rows::ReadIcdEeprom, address, 1, 1, count, block);
}

std::uint8_t GetSupportedFamilies()
{
    return command(rows::GetSupportedFamilies, {}, [](const ByteString &answer) {
        needBytes(answer, 1);
        return byteAt(answer, 0);
    });
}

std::uint8_t GetMaxPacketSize()
{
    // A unit that does not answer, or refuses the command, gives 0 just as an empty answer does,
    // so the caller must treat 0 as no size given and not as a limit.
    try {
        return command(rows::GetMaxPacketSize, {}, firstByteOr0);
    } catch (const EICDException &) {
        return 0;
    }
}

void ToggleClkData()
{
    command(rows::ToggleClkData);
}

void SetTavroPinout(std::uint8_t pinout, std::uint8_t vddLow, std::uint8_t vddHigh)
{
    command(rows::SetTavroPinout, ByteString{static_cast<char>(pinout), static_cast<char>(vddLow),
                                             static_cast<char>(vddHigh)});
}

void DeactivateSocket(std::uint8_t status)
{
    command(rows::DeactivateSocket, ByteString(1, static_cast<char>(status)));
}

void SelectVpp(std::uint8_t vpp)
{
    command(rows::SelectVpp, ByteString(1, static_cast<char>(vpp)));
}

void SetLedStatus(std::uint8_t status)
{
    command(rows::SetLedStatus, ByteString(1, static_cast<char>(status)));
}

std::uint16_t ReadTavroVdd(std::uint8_t source)
{
    return command(rows::ReadTavroVdd, ByteString(1, static_cast<char>(source)), word16);
}

void SetButtonControl(bool enable)
{
    command(rows::SetButtonControl, ByteString(1, enable ? '\x01' : '\x00'));
}

void ConfigurePinout()
{
    command(rows::ConfigurePinout);
}

std::uint8_t ReadButtonPacket()
{
    try {
        QVXPacket packet;
        // Waits up to a second for a report the unit sends unasked. Silence and a packet with
        // another code both count as no report, and such a packet is dropped.
        if (!ReceivePacket(packet, kButtonWaitMs) || PacketCode(packet) != kCodeButtonReport)
            return 0;
        std::uint8_t code = 0;
        ByteString report;
        UnpackPacket(packet, code, report);
        // The report's sense is turned round: a first byte of 0 gives 1, and 1 gives 0. Since no
        // report gives 0 as well, the caller cannot tell the two apart.
        return report.empty() ? 0 : static_cast<std::uint8_t>(1 - byteAt(report, 0));
    } catch (const EICDException &) {
        return 0;
    }
}

void StartFirmwareReload(std::int32_t timeoutMs)
{
    prefixed(rows::StartFirmwareReload.prefix, [&] {
        const std::uint8_t type = driverContext().state.IcdType;
        // A unit of any other type is first brought to 19200 baud, and the link stays at that
        // speed afterwards. For the two types named here the speed is left alone. A failure of the
        // change gets this command's prefix in front of its own.
        if (type != kIcdFirmwareNeedsReloading && type != kIcdBootloaderOnly)
            ChangeBaudRate(19200, DefaultTimeout);
        sendExpect(rows::StartFirmwareReload, {}, timeoutMs);
    });
}

void WriteIcdRom(const memdata &block)
{
    // The address width depends on the driver state: three bytes once a bootloader was seen,
    // otherwise two. The boot flags must therefore be set before the first block is written.
    ByteString payload = addressBytes(block.Address, bootloaderSeen() ? 3 : 2);
    payload += block.Data;
    // A block of 5 bytes goes out as 6, the last being 0xFF.
    if (block.Data.size() % 2 != 0)
        payload += kErasedFlashByte;
    command(rows::WriteIcdRom, payload);
}

void FinishFirmwareReload()
{
    QVXPacket packet;
    // A failure to send still reaches the caller with the prefix; just the wait below is forgiven.
    // A normal return thus means that the request went out, not that the unit confirmed it.
    prefixed(rows::FinishFirmwareReload.prefix, [&] {
        BuildPacket(packet, rows::FinishFirmwareReload.code);
        SendPacket(packet);
    });
    try {
        ExpectResponse(rows::FinishFirmwareReload.answer, rows::FinishFirmwareReload.timeoutMs,
                       packet);
    } catch (const EICDException &) {
        // The unit restarts into its new firmware and may well not answer.
    }
}

void ReadIcdRom(std::uint32_t address, std::uint8_t count, memdata &block)
{
    readChecked(rows::ReadIcdRom, address, 3, 3, count, block);
}

void EraseIcdRom(std::uint32_t address, std::uint8_t count)
{
    command(rows::EraseIcdRom, request(address, 3, count));
}

void ProgrammingVoltageOn(std::uint8_t level)
{
    // Any level other than 1 is sent as 0. SelectProgrammingVoltage passes 1 for the three-volt
    // case.
    command(rows::ProgrammingVoltageOn, ByteString(1, level == 1 ? '\x01' : '\x00'));
}

void ProgrammingVoltageOff()
{
    command(rows::ProgrammingVoltageOff);
}

void SetTargetRomAccess(std::uint8_t family, std::uint8_t algorithm)
{
    (void)family;
    // The table position is checked before anything is sent, as it indexes the table directly
    // below.
    if (algorithm >= kProgrammingAlgorithms.size())
        raise(texts::kAlgorithmInternalError);
    const ByteString payload(1, static_cast<char>(kProgrammingAlgorithms[algorithm].code));
    const CommandRow &row = rows::SetTargetRomAccess;
    // The first failure is dropped and the whole exchange is made once more. Just the second
    // attempt runs under the prefix, so the error a caller sees is that of the repeat.
    try {
        sendExpect(row, payload, row.timeoutMs);
    } catch (const EICDException &) {
        command(row, payload);
    }
}

void WriteTargetRom(const memdata &block)
{
    // The row holds no time of its own, so the usual 5000 ms are given here; callers with slower
    // parts use the other function.
    WriteTargetRomTimeout(block, kWriteRomTimeoutMs);
}

void WriteTargetRomTimeout(const memdata &block, std::int32_t timeoutMs)
{
    command(rows::WriteTargetRom, blockRequest(block, 3), timeoutMs);
}

void EraseTarget(std::uint8_t kind)
{
    // A kind outside these three is not refused: the command then goes out with an empty payload.
    const bool known = kind == kEraseProgram || kind == kEraseEeprom || kind == kEraseBulk;
    command(rows::EraseTarget, known ? ByteString(1, static_cast<char>(kind)) : ByteString());
}

void ReadTargetRom(std::uint32_t address, std::uint8_t count, memdata &block)
{
    readChecked(rows::ReadTargetRom, address, 3, 3, count, block);
}

void WriteTargetEeprom(const memdata &block)
{
    command(rows::WriteTargetEeprom, blockRequest(block, 2));
}

void ReadTargetEeprom(std::uint32_t address, std::uint8_t count, memdata &block)
{
    readChecked(rows::ReadTargetEeprom, address, 2, 2, count, block);
}

void HoldReset()
{
    command(rows::HoldReset, {}, [](const ByteString &answer) {
        // The answer must hold all four status bytes even though the program counter is not used
        // here.
        if (statusOf(answer) != kStatusHalted)
            raise(texts::kDidNotHoldReset);
    });
}

void ReleaseReset()
{
    command(rows::ReleaseReset, {}, [](const ByteString &answer) {
        if (statusOf(answer) != kStatusRunning)
            raise(texts::kDidNotReleaseReset);
    });
}

void ResetIntoDebugger()
{
    QVXPacket packet;
    BuildPacket(packet, rows::ResetIntoDebugger.code);
    SendPacket(packet);
    // The pause has to lie between sending and waiting, which is why this command does not go
    // through sendExpect.
    Delay(kResetSettleMs);
    ExpectResponse(rows::ResetIntoDebugger.answer, rows::ResetIntoDebugger.timeoutMs, packet);
    std::uint8_t code = 0;
    ByteString answer;
    UnpackPacket(packet, code, answer);
    // One byte is enough here, because a counter that is too short fails the comparison below.
    needBytes(answer, 1);
    if (byteAt(answer, 0) != kStatusHalted)
        throw EICDDebugNotHalted(std::string(texts::kNotHaltedAfterReset));
    // The counter must be exactly three bytes holding 0, 1 or 2, low byte first. The answer 00 02
    // 00 00 passes, while 00 04 00 00 raises EICDDebugNotReset. The literals need their explicit
    // length, since without it they would end at the first zero byte.
    const ByteString counter = answer.substr(1);
    if (counter != ByteString("\0\0\0", 3) && counter != ByteString("\1\0\0", 3) &&
        counter != ByteString("\2\0\0", 3))
        throw EICDDebugNotReset(std::string(texts::kTargetNotReset));
}

std::uint32_t HaltTarget()
{
    return command(rows::HaltTarget, {}, [](const ByteString &answer) {
        // Has its own exception type, so a caller can tell a target that kept running from a link
        // that failed.
        if (statusOf(answer) != kStatusHalted)
            throw EICDDebugNotHalted(std::string(texts::kTargetNotHalted));
        return programCounterOf(answer);
    });
}

void ContinueTarget(std::uint32_t address, std::uint8_t userStream)
{
    QVXPacket packet;
    BuildPacket(packet, rows::ContinueTarget.code,
                addressBytes(address, 3) + (userStream == 1 ? '\x01' : '\x00'));
    // Returns as soon as the packet is sent. Whatever the unit reports later, such as the status
    // packet of a halt, must be collected by the caller, as RunTarget does.
    SendPacket(packet);
}

std::uint32_t SingleStepTarget()
{
    // The status byte is not tested; the caller gets just the program counter.
    return command(rows::SingleStepTarget, {}, programCounterOf);
}

std::uint32_t CheckDebugger()
{
    // A running target is no error here. RunTarget takes the counter 0xFFFFFF as still running and
    // anything else as the address of the halt.
    return command(rows::CheckDebugger, {}, programCounterOf);
}

void ReadRam8(std::uint32_t address, std::uint8_t count, memdata &block)
{
    readChecked(rows::ReadRam8, address, 2, 2, count, block);
}

void WriteRamCmd(const memdata &block)
{
    command(rows::WriteRamCmd, blockRequest(block, 2));
}

void ReadDataEepromDebug(std::uint32_t address, std::uint8_t count, memdata &block)
{
    readChecked(rows::ReadDataEepromDebug, address, 2, 2, count, block);
}

void WriteDataEepromDebug(const memdata &block)
{
    const ByteString payload = blockRequest(block, 2);
    // The time grows with the payload, its two address bytes included: 32 data bytes make 34, so
    // the wait is 5000 + 340 = 5340 ms.
    command(rows::WriteDataEepromDebug, payload,
            kEepromWriteBaseMs + kEepromWritePerByteMs * static_cast<std::int32_t>(payload.size()));
}

void WriteRomDebug(const memdata &block)
{
    command(rows::WriteRomDebug, blockRequest(block, 3));
}

void ReadRomDebug(std::uint32_t address, std::uint8_t count, memdata &block)
{
    // The count is a single byte, so one call reads at most 255 bytes; readRow fetches longer rows
    // in pieces of 64.
    readChecked(rows::ReadRomDebug, address, 3, 3, count, block);
}

std::uint16_t GetTargetSpeed()
{
    return command(rows::GetTargetSpeed, {}, word16);
}

void ReadStackCmd(std::uint32_t address, std::uint8_t count, memdata &block)
{
    // The echo is wider than the address: the answer repeats the two address bytes and the count,
    // so 8 bytes of stack arrive in an answer of 11.
    readChecked(rows::ReadStackCmd, address, 2, 3, count, block);
}

void WriteStackCmd(const memdata &block)
{
    command(rows::WriteStackCmd, blockRequest(block, 2));
}

void ReadRam16(std::uint32_t address, std::uint8_t count, memdata &block)
{
    // Same request and answer shape as ReadRam8, under another command code.
    readChecked(rows::ReadRam16, address, 2, 2, count, block);
}

void StartTavroFirmware()
{
    command(rows::StartTavroFirmware);
}

void StartIcdFirmware()
{
    command(rows::StartIcdFirmware);
}

} // namespace qvx
