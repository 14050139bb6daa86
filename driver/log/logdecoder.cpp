/*
 * Turns raw link bytes into the text of a log entry. The first byte tells framed packets, short
 * replies and user stream data apart. A packet's code byte is looked up in one of two tables,
 * chosen by the direction of travel, and the row found supplies the name and, if the frame's
 * length passes the row's gate, the detail lines. Those lines read the payload through Frame,
 * which bounds its reads. The checksum is tested apart from this, so a damaged packet is still
 * decoded and then marked as bad.
 */
#include "driver/log/logdecoder.h"

#include "driver/commands/qvxcommands.h"

#include <array>
#include <cstdio>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/textkit.h"

namespace qvx {

namespace {

// These values are the first byte of a byte string, and decode switches on them. 3 and 4 open a
// frame and 8 opens user stream data; for 5 to 7 decode looks at nothing after the first byte.
constexpr std::uint8_t kStartHost = 0x03;
constexpr std::uint8_t kStartUnit = 0x04;
constexpr std::uint8_t kNak = 0x05;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kDone = 0x07;
constexpr std::uint8_t kStream = 0x08;
// A frame: start byte, length, code, payload, checksum.
constexpr std::size_t kCodeIndex = 2;
// With three bytes in front of the payload and one checksum behind it, a frame is four bytes
// longer than its payload. The gate lengths in the tables count the whole frame: 5 means one
// payload byte, 8 means four.
constexpr std::size_t kPayloadIndex = 3;

using Lines = std::vector<std::string>;

// One framed packet as the detail lines read it.
class Frame {
public:
    explicit Frame(const ByteString &bytes) : m_bytes(bytes) {}
    std::size_t size() const { return m_bytes.size(); }
    // Payload byte i; 0 past the end, so a frame shorter than its layout never reads beyond.
    std::uint8_t p(std::size_t i) const
    {
        // Unlike from, this does not stop before the checksum: in a five-byte frame p(0) is the
        // only payload byte and p(1) is the checksum.
        const std::size_t at = kPayloadIndex + i;
        return at < m_bytes.size() ? byteAt(m_bytes, at) : 0;
    }
    // The payload bytes from i up to the checksum.
    ByteString from(std::size_t i) const
    {
        // The size is tested before the subtraction, which would wrap round on an empty string. In
        // an eight-byte frame from(3) starts at byte 6 and returns that one byte, since byte 7 is
        // the checksum.
        const std::size_t at = kPayloadIndex + i;
        if (m_bytes.size() < 1 || at >= m_bytes.size() - 1)
            return {};
        return m_bytes.substr(at, m_bytes.size() - 1 - at);
    }

private:
    // A reference, not a copy, so a Frame must not outlive its bytes. packetName builds one just
    // for the duration of a detail call.
    const ByteString &m_bytes;
};

std::string h(std::uint8_t value)
{
    std::string text;
    appendHex(text, value, 2);
    return text;
}

std::string dump(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes)
        text += h(static_cast<std::uint8_t>(byte)) + ' ';
    return text;
}

// Addresses arrive low byte first and are printed high byte first: the payload 34 12 00 reads as
// 001234.
std::string a3(const Frame &f) { return "\tAddress: " + h(f.p(2)) + h(f.p(1)) + h(f.p(0)); }
std::string a2(const Frame &f) { return "\tAddress: " + h(f.p(1)) + h(f.p(0)); }
std::string a1(const Frame &f) { return "\tAddress: " + h(f.p(0)); }
std::string data(const Frame &f, std::size_t i) { return "\tData:\t" + dump(f.from(i)); }
std::string count(const Frame &f, std::size_t i) { return "\tCount: " + h(f.p(i)); }
std::string named(const Frame &f, std::size_t i, std::string_view name)
{
    return std::string(name) + h(f.p(i));
}

constexpr std::string_view kUnknownAccess = "Unknown access";

std::string_view algorithmName(std::uint8_t code)
{
    // A row that matches but has no name is passed over, so such a code ends up as unknown access
    // and not as a blank line.
    for (const ProgrammingAlgorithm &algorithm : kProgrammingAlgorithms)
        if (algorithm.code == code && !algorithm.name.empty())
            return algorithm.name;
    return kUnknownAccess;
}

// The set-target command names only the codes up to 0x24, 0x32 and 0x40 to 0x42.
std::string_view setTargetAlgorithmName(std::uint8_t code)
{
    // A code in a gap, such as 0x30, gets the unknown text even if the shared table has a name for
    // it. The "Set target ROM access" row calls algorithmName directly and so has no such limit.
    if (code <= 0x24 || code == 0x32 || (code >= 0x40 && code <= 0x42))
        return algorithmName(code);
    return kUnknownAccess;
}

// A line chosen by a byte's value; nothing for a value the list does not hold.
std::string choose(std::uint8_t value, std::initializer_list<std::string_view> texts)
{
    // Values count from 0: with two texts, 0 and 1 pick one and 2 gives an empty string. Callers
    // either print that as it is or test for it and put in their own unknown text.
    return value < texts.size() ? std::string(texts.begin()[value]) : std::string();
}

// How the frame's length must compare with the row's length before details are built. None keeps
// the gate shut, so a row that has a detail function also needs one of the other two.
enum class Gate { None, Exact, AtLeast };

// One row of a name table. The rows are filled by position, so moving or inserting a field changes
// what every longer row means. Short rows rely on the defaults and print just their name.
struct PacketName {
    std::uint8_t code;
    std::string_view text;
    bool lineEnds = false; // the name's line always ends
    Gate gate = Gate::None;
    std::size_t length = 0; // the frame length the gate tests
    bool sameLine = false;  // the first detail follows the name on its line
    // Returns the lines without line ends; packetName puts the breaks between them.
    std::function<Lines(const Frame &)> detail = {};
};

const PacketName *findName(std::span<const PacketName> table, std::uint8_t code)
{
    // The first match wins, so a second row with the same code would never be reached. The
    // returned pointer stays good because both tables are static and are not changed once built.
    for (const PacketName &name : table)
        if (name.code == code)
            return &name;
    return nullptr;
}

Lines versions(const Frame &f)
{
    // The rows that use this demand seven bytes, which is three payload bytes; the third is not
    // printed.
    return {named(f, 0, "\tMajor version number: "), named(f, 1, "\tMinor version number: ")};
}

Lines bootloaderVersions(const Frame &f)
{
    return {named(f, 0, "\tMajor version: "), named(f, 1, "\tMinor version number: "),
            named(f, 2, "\tHardware revision: ")};
}

Lines baudRate(const Frame &f)
{
    // Printed in decimal, whereas named and count print hexadecimal.
    return {"\tBaud rate: " + std::to_string(CodeToBaud(f.p(0)))};
}

const std::vector<PacketName> &unitNames()
{
    // Built once, on the first call. This table and the one for the PC share no code, so a packet
    // decoded in the wrong direction comes out as "Unknown Response". A row with an empty text
    // still counts as known: 0x96 adds no name but avoids that message.
    static const std::vector<PacketName> kNames = {
        {0x38, "ICD read ICD ROM ", false, Gate::AtLeast, 7, false,
         [](const Frame &f) { return Lines{a3(f), data(f, 3)}; }},
        {0x90, "Report ICD firmware version ", false, Gate::Exact, 7, false, versions},
        {0x91, "Change baud rate ", false, Gate::Exact, 5, false, baudRate},
        {0x92, "Test RS232 link ", false, Gate::Exact, 69, false,
         [](const Frame &f) {
             // The 69-byte frame holds 65 payload bytes: the verdict and 64 more, which are
             // dumped. A verdict above 1 leaves its text empty and the line starts with the TAB.
             return Lines{choose(f.p(0), {"\tData is good", "\tData is bad"}) + "\t" +
                          dump(f.from(1))};
         }},
        {0x95, "Signal States ", false, Gate::Exact, 9, false,
         [](const Frame &f) {
             return Lines{named(f, 0, "\tPort A: "), named(f, 1, "\tPort B: "),
                          named(f, 2, "\tPort C: "), named(f, 3, "\tAI   0: "),
                          named(f, 4, "\tAI   1: ")};
         }},
        {0x96, ""},
        {0x97, "ICD reads target speed ", false, Gate::Exact, 6, false,
         [](const Frame &f) { return Lines{"\tSpeed: " + h(f.p(1)) + " " + h(f.p(0))}; }},
        {0xA0, "TAVRO button pressed ", false, Gate::Exact, 5, false,
         [](const Frame &f) { return Lines{named(f, 0, "\tstatus: ")}; }},
        {0xA1, "Report TAVRO firmware version ", false, Gate::Exact, 7, false, versions},
        {0xA2, "TAVRO reads target VDD ", false, Gate::Exact, 6, false,
         [](const Frame &f) { return Lines{"\thvdd,lvdd: " + h(f.p(1)) + h(f.p(0))}; }},
        {0xB1, "Firmware needs reloading "},
        {0xC4, "ICD read target ROM ", false, Gate::AtLeast, 7, false,
         [](const Frame &f) { return Lines{a3(f), data(f, 3)}; }},
        {0xD0, "Target status ", false, Gate::Exact, 8, false,
         [](const Frame &f) {
             // The state comes first and the program counter follows, low byte first: the payload
             // 00 34 12 00 is a halted target at 001234.
             return Lines{choose(f.p(0), {"\tTarget halted", "\tTarget running"}),
                          "\tCurrent PC: " + h(f.p(3)) + h(f.p(2)) + h(f.p(1))};
         }},
        {0xE0, "ICD reads target RAM ", false, Gate::AtLeast, 6, true,
         [](const Frame &f) { return Lines{a2(f), data(f, 2)}; }},
        {0xE1, "TAVRO bootloader hardware version ", true, Gate::Exact, 7, false,
         bootloaderVersions},
        {0xE2, "ICD reads target data EEPROM ", false, Gate::AtLeast, 6, false,
         [](const Frame &f) { return Lines{a2(f), data(f, 2)}; }},
        {0xE3, "ICD EEPROM data ", false, Gate::AtLeast, 5, false,
         [](const Frame &f) { return Lines{a1(f), data(f, 1)}; }},
        {0xE4, "ICD Bootloader hardware revision ", false, Gate::Exact, 7, false,
         bootloaderVersions},
        {0xE5, "ICD reads supported target family", true, Gate::AtLeast, 5, false,
         [](const Frame &f) {
             // The known values have gaps, so a switch is used in place of choose; 4, for example,
             // is reported as unknown.
             switch (f.p(0)) {
             case 1: return Lines{"\tPIC16"};
             case 2: return Lines{"\tPIC18"};
             case 3: return Lines{"\tPIC16 and PIC18"};
             case 7: return Lines{"\tPIC16,PIC18 and DSPIC"};
             default: return Lines{"\tunknown target family"};
             }
         }},
        {0xE6, "ICD reads stack ", false, Gate::AtLeast, 6, false,
         [](const Frame &f) { return Lines{a2(f), data(f, 2)}; }},
        {0xE7, "ICD reads maximum supported packet size ", true, Gate::AtLeast, 5, false,
         [](const Frame &f) { return Lines{named(f, 0, "\tPacket Size: ")}; }},
        {0xFF, "The ICD unit is in the wrong mode "},
    };
    return kNames;
}

const std::vector<PacketName> &pcNames()
{
    // Details shared by several rows: the Count forms suit requests that name an amount, the Data
    // forms suit writes that carry their bytes. They capture nothing, so the copies held in the
    // static table stay valid after this function returns.
    const auto a3Count = [](const Frame &f) { return Lines{a3(f), count(f, 3)}; };
    const auto a2Count = [](const Frame &f) { return Lines{a2(f), count(f, 2)}; };
    const auto a3Data = [](const Frame &f) { return Lines{a3(f), data(f, 3)}; };
    const auto a2Data = [](const Frame &f) { return Lines{a2(f), data(f, 2)}; };
    const auto statusLine = [](const Frame &f) { return Lines{named(f, 0, "\tstatus: ")}; };
    static const std::vector<PacketName> kNames = {
        {0x10, "Report firmware version "},
        {0x11, "Change baud rate ", false, Gate::Exact, 5, false, baudRate},
        {0x12, "Test RS232 Link ", false, Gate::Exact, 68, false,
         [](const Frame &f) { return Lines{dump(f.from(0))}; }},
        {0x14, "Set signal states ", false, Gate::Exact, 10, false,
         [](const Frame &f) {
             return Lines{named(f, 0, "\tPort A Tris: "), named(f, 1, "\tPort B Tris: "),
                          named(f, 2, "\tPort C Tris: "), named(f, 3, "\tPort A Data: "),
                          named(f, 4, "\tPort B Data: "), named(f, 5, "\tPort C Data: ")};
         }},
        {0x15, "Report signal states "},
        {0x16, "Test Target "},
        {0x17, "Write to the ICD data EEPROM ", false, Gate::AtLeast, 5, true,
         [](const Frame &f) { return Lines{a1(f), data(f, 1)}; }},
        {0x18, "Read from the ICD data EEPROM ", false, Gate::Exact, 6, false,
         [](const Frame &f) { return Lines{a1(f), count(f, 1)}; }},
        {0x19, "gets hardware revision from bootloader", true},
        {0x1A, "gets supported target family", true},
        {0x1B, "gets maximum supported packet size", true},
        {0x1C, "toggle clk and data pins", true},
        {0x20, "Set tavro pinout and vdd ", true, Gate::Exact, 7, false,
         [](const Frame &f) {
             return Lines{named(f, 0, "\tPinout: "), named(f, 1, "\tlsb vdd: "),
                          named(f, 2, "\tlsb vdd: ")};
         }},
        {0x21, "Tavro deactivate ", true, Gate::Exact, 5, false, statusLine},
        {0x22, "Set tavro vpp ", true, Gate::Exact, 5, false,
         [](const Frame &f) { return Lines{named(f, 0, "\tvpp: ")}; }},
        {0x23, "Tavro Set Status ", true, Gate::Exact, 5, false, statusLine},
        {0x24, "Tavro read target vdd ", true, Gate::Exact, 5, false,
         [](const Frame &f) { return Lines{named(f, 0, "\tsource: ")}; }},
        {0x25, "Tavro Button Control ", true, Gate::Exact, 5, false,
         [](const Frame &f) { return Lines{choose(f.p(0), {"status:disabled", "status:enabled"})}; }},
        {0x26, "configure the set pinout(vp,clk,data,vdd to 5)", true},
        {0x31, "Start firmware reload "},
        {0x32, "Write to ICD ROM ", false, Gate::AtLeast, 6, true, a3Data},
        {0x33, "Firmware reload is finished ", true},
        {0x34, "Read from the ICD ROM ", false, Gate::Exact, 8, false, a3Count},
        {0x3A, "Erase ICD ROM ", true, Gate::Exact, 8, false,
         [](const Frame &f) { return Lines{a3(f), named(f, 3, "\tCount: ")}; }},
        {0x40, "Turn on progamming voltage ", true, Gate::Exact, 5, false,
         [](const Frame &f) {
             return Lines{choose(f.p(0), {"std icd-j running at 5 volts",
                                          "icdj-3v running at 3 volts"})};
         }},
        {0x41, "Set target ROM access ", false, Gate::Exact, 5, false,
         [](const Frame &f) { return Lines{std::string(algorithmName(f.p(0)))}; }},
        {0x42, "Write to the target ROM ", false, Gate::AtLeast, 7, true, a3Data},
        {0x43, "Erase the target ", false, Gate::Exact, 5, false,
         [](const Frame &f) {
             // A value of 3 or more finds no text and is reported as an unknown erase type.
             const std::string type = choose(f.p(0), {"Program space", "EEPROM data", "Bulk erase"});
             return Lines{type.empty() ? std::string("Unknown erase type") : type};
         }},
        {0x44, "Read from the target ROM ", false, Gate::Exact, 8, false, a3Count},
        {0x45, "Write to the target data EEPROM ", false, Gate::AtLeast, 6, true, a2Data},
        {0x46, "Read from the target data EEPROM ", false, Gate::Exact, 7, false, a2Count},
        {0x47, "Turn off programming voltage "},
        {0x50, "Hold the target in reset "},
        {0x51, "Release the target from reset "},
        {0x52, "Reset the target into the debugger "},
        {0x53, "Halt the target "},
        {0x54, "Continue ", false, Gate::Exact, 8, false,
         [](const Frame &f) { return Lines{a3(f), named(f, 3, "\tUserstream: ")}; }},
        {0x55, "Single step the target"},
        {0x56, "Check the debugger "},
        {0x60, "Debugger read RAM 8 ", false, Gate::Exact, 7, false, a2Count},
        {0x61, "Debugger write RAM ", false, Gate::AtLeast, 6, true, a2Data},
        {0x62, "Debugger read target data EEPROM ", false, Gate::Exact, 7, false, a2Count},
        {0x63, "Debugger write target data EEPROM ", false, Gate::AtLeast, 6, true, a2Data},
        {0x64, "Debugger writes to target ROM", false, Gate::AtLeast, 7, true, a3Data},
        {0x65, "Debugger reads from target ROM", false, Gate::Exact, 8, true, a3Count},
        {0x66, "Debugger reads target speed"},
        {0x67, "Debugger reads target stack", false, Gate::Exact, 7, true,
         [](const Frame &f) { return Lines{a2(f), named(f, 2, "\tCount:")}; }},
        {0x68, "Debugger writes target stack", false, Gate::AtLeast, 6, true, a2Data},
        {0x69, "Debugger read RAM 16", false, Gate::Exact, 7, false, a2Count},
        {0xB0, "Start firmware", true},
        {0xB2, "Set target ", false, Gate::Exact, 7, false,
         [](const Frame &f) {
             // Three payload bytes become three lines: the payload 01 24 10 gives PIC18, then the
             // name for code 0x24, then 16, as the last byte is printed in decimal.
             const std::string chip = choose(f.p(0), {"PIC16", "PIC18", "DSPIC"});
             return Lines{chip.empty() ? std::string("Unknown chip type") : chip,
                          std::string(setTargetAlgorithmName(f.p(1))),
                          std::to_string(f.p(2))};
         }},
    };
    return kNames;
}

bool gateOpen(const PacketName &name, std::size_t length)
{
    // An eight-byte frame passes AtLeast 7 but not Exact 7.
    switch (name.gate) {
    case Gate::Exact: return length == name.length;
    case Gate::AtLeast: return length >= name.length;
    case Gate::None: break;
    }
    return false;
}

std::string packetName(const ByteString &bytes, std::span<const PacketName> table)
{
    // Reads byte 2 unchecked, so the caller must pass at least three bytes; packet sees to that.
    const PacketName *name = findName(table, byteAt(bytes, kCodeIndex));
    if (!name)
        return "Unknown Response " + dump(bytes) + "\n";
    std::string text(name->text);
    // Added whether or not details follow, so such a name ends its line even when the gate is
    // shut.
    if (name->lineEnds)
        text += '\n';
    // A frame of unexpected length keeps its name and loses just the details, which could
    // otherwise show bytes from the wrong places.
    if (name->detail && gateOpen(*name, bytes.size())) {
        const Lines lines = name->detail(Frame(bytes));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Later details each start a new line. The first does so unless it shares the name's
            // line or that line has already been ended, where another break would leave a blank
            // line. For 0xE0 the address therefore follows the name and the data goes below.
            if (i > 0 || !(name->sameLine || name->lineEnds))
                text += '\n';
            text += lines[i];
        }
    }
    return text;
}

// The XOR of the bytes from the second to the last but one equals the last.
bool checksumGood(const ByteString &bytes)
{
    // The start byte is left out of the sum. For 03 02 10 12 the sum is 02 XOR 10, which is 12 and
    // matches. The bytes must not be empty, because the last one is read without a test.
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        sum ^= byteAt(bytes, i);
    return sum == byteAt(bytes, bytes.size() - 1);
}

std::string packet(const ByteString &bytes, std::span<const PacketName> table)
{
    // A short packet goes through the checksum test as well. A lone start byte fails it, since the
    // sum of nothing is 0 and the byte is 3 or 4.
    std::string text = bytes.size() > 2 ? packetName(bytes, table) + "\t"
                                        : std::string("Packet length is too short ");
    if (!checksumGood(bytes))
        text += "*** BAD CS *** \n\n\t\t\t\t\t" + dump(bytes);
    return text;
}

std::string unitStream(const ByteString &bytes)
{
    static constexpr std::string_view kKinds[] = {"\tRequest data ", "\tPush data ",
                                                  "\tPop data "};
    // The second byte picks the kind: 2 gives "Push data", while 0 or anything above 3 counts as
    // display data. decode has already made sure that this byte exists. The dump shows the whole
    // string, start byte and kind included.
    const std::uint8_t kind = byteAt(bytes, 1);
    const std::string_view kindText =
        kind >= 1 && kind <= 3 ? kKinds[kind - 1] : std::string_view("\tDisplay data ");
    return "User Stream \n" + std::string(kindText) + "\n" + dump(bytes) + "\n";
}

enum class Direction { Unit, Pc };

std::string decode(const ByteString &bytes, Direction direction)
{
    const bool fromUnit = direction == Direction::Unit;
    // Needs at least one byte, which both public decoders ensure. Either start byte may come from
    // either side: the table follows from the direction, not from the start byte.
    switch (byteAt(bytes, 0)) {
    case kStartHost:
    case kStartUnit:
        return packet(bytes, fromUnit ? unitNames() : pcNames());
    case kNak: return "Packet not accepted ";
    case kAck: return "Packet accepted ";
    // The spelling differs by direction, so a search of the log for one form misses the other.
    case kDone: return fromUnit ? "Acknowledgement " : "Acknowledgment ";
    case kStream:
        if (bytes.size() < 2)
            return "Packet length is too short ";
        return fromUnit ? unitStream(bytes) : "User Stream ";
    default:
        return (fromUnit ? "\tUnknown data: " : "Unknown data: ") + dump(bytes) + "\n";
    }
}

} // namespace

std::string DecodeUnitBytes(const ByteString &bytes)
{
    return bytes.empty() ? std::string() : decode(bytes, Direction::Unit);
}

std::string DecodePcBytes(const ByteString &bytes)
{
    return bytes.empty() ? std::string() : decode(bytes, Direction::Pc);
}

std::string LogTimeStamp(Milliseconds elapsed)
{
    // A negative time, possible if the clock is replaced while the log runs, is shown as zero;
    // otherwise the remainders below would print minus signs.
    const long long ms = elapsed.count() < 0 ? 0 : elapsed.count();
    char text[32];
    // Minutes wrap after an hour: 3661005 ms is 61 minutes, 1 second and 5 ms, and prints as
    // 01:01:005.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%03lld:\t", ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

} // namespace qvx
