/*
 * Feeds link bytes to the decoder and compares the readable text it gives for them, character by
 * character. A table holds a row for a kind of message: a name, the direction, the bytes and the
 * expected text; one parameterised test runs over it and picks DecodeUnitBytes or DecodePcBytes by
 * the direction. Small helpers build the frames with correct checksums, so rows about a bad one
 * have to write out their bytes. The time stamp in front of log lines is tested apart from the
 * table.
 */
#include "driver/log/logdecoder.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// A frame with its checksum: start byte, then L, code and payload.
ByteString raw(std::initializer_list<std::uint8_t> values)
{
    // Goes by the list's length, so zero bytes survive; a plain string literal would end at the
    // first 00.
    ByteString bytes;
    for (const std::uint8_t value : values)
        bytes += static_cast<char>(value);
    return bytes;
}
// The checksum is the XOR of the body, start byte left out: 01 B1 gives B0, so unit({0x01, 0xB1})
// yields 03 01 B1 B0. L is taken from the caller and not worked out, so a row can also give an L
// that differs from the number of bytes behind it.
ByteString frame(std::uint8_t start, const ByteString &body)
{
    std::uint8_t sum = 0;
    for (const char value : body)
        sum ^= static_cast<std::uint8_t>(value);
    return static_cast<char>(start) + body + static_cast<char>(sum);
}
// The start byte follows the direction in this table, 03 for the unit. It shows up in the output
// where raw bytes are printed, as in "Unknown Response 03 01 77 76".
ByteString unit(std::initializer_list<std::uint8_t> body) { return frame(0x03, raw(body)); }
ByteString pc(std::initializer_list<std::uint8_t> body) { return frame(0x04, raw(body)); }

struct Decoded {
    // Becomes the last part of the test's name, so it is made of letters and digits without
    // blanks.
    const char *name;
    // 07 and 08 occur in both directions and get different texts, so the row has to say who sent
    // the bytes.
    bool fromUnit;
    ByteString bytes;
    // Null marks the two 64-byte link tests, whose long text is put together in the test itself;
    // other rows give the exact output, trailing blanks and tabs included.
    const char *expected;
};

// 64 equal bytes cancel out in an XOR, so the checksums of the frames built with it depend on the
// bytes in front. It is defined ahead of the test registration below, so it is initialised before
// rows() can run.
const ByteString k64 = ByteString(64, '\x5A');
// Writes what the decoder is expected to print for k64: two hex digits and a blank for a byte, 192
// characters.
std::string pairs64() { std::string text; for (int i = 0; i < 64; ++i) text += "5A "; return text; }

// Several codes appear twice, once with details and once without. For 90 the row with L = 03
// prints major 01 and minor 05, while the one with L = 02 stops after the name, though 01 05 is
// there as well. Addresses come low byte first: 00 10 02 is shown as 021000 and 20 00 as 0020.
// Data bytes after the address keep their order, as AB CD does.
std::vector<Decoded> rows()
{
    // L is 42 hex, 66: the code, the 00 and 64 data bytes. The checksum is 42 ^ 92 ^ 00 = D0.
    const ByteString test92 = frame(0x03, raw({0x42, 0x92, 0x00}) + k64);
    // Without the extra 00 the sent test has L = 41 hex, 65, and checksum 41 ^ 12 = 53.
    const ByteString test12 = frame(0x04, raw({0x41, 0x12}) + k64);
    // Some rows cover a choice the decoder makes. Baud code 01 prints 19200 and 06 prints 115200,
    // while 04 has no rate and prints 0. Family mask 03 names PIC16 and PIC18, 07 adds DSPIC, and
    // 05 counts as unknown. Access code 28 has a name in packet 41 but not in packet B2, so the
    // two do not name codes alike. A wrong checksum does not stop decoding: 01 B1 needs B0, and
    // with 00 the usual text is followed by BAD CS and the raw bytes.
    return {
        // Received: the single bytes, the user stream and unknown data.
        {"UnitAccepted", true, raw({0x06}), "Packet accepted "},
        {"UnitNotAccepted", true, raw({0x05}), "Packet not accepted "},
        {"UnitAcknowledgement", true, raw({0x07}), "Acknowledgement "},
        {"UnitStreamRequest", true, raw({0x08, 0x01}), "User Stream \n\tRequest data \n08 01 \n"},
        {"UnitStreamPush", true, raw({0x08, 0x02, 0x08, 0x41}),
         "User Stream \n\tPush data \n08 02 08 41 \n"},
        {"UnitStreamPop", true, raw({0x08, 0x03}), "User Stream \n\tPop data \n08 03 \n"},
        {"UnitStreamDisplay", true, raw({0x08, 0x09}), "User Stream \n\tDisplay data \n08 09 \n"},
        {"UnitLoneStream", true, raw({0x08}), "Packet length is too short "},
        {"UnitUnknownData", true, raw({0xF8, 0x80}), "\tUnknown data: F8 80 \n"},
        {"UnitShortPacket", true, raw({0x03, 0x05}),
         "Packet length is too short *** BAD CS *** \n\n\t\t\t\t\t03 05 "},
        // Received packets, details at the gated length and without them at another.
        {"ReadIcdRom", true, unit({0x06, 0x38, 0x00, 0x10, 0x02, 0xAB, 0xCD}),
         "ICD read ICD ROM \n\tAddress: 021000\n\tData:\tAB CD \t"},
        {"IcdVersion", true, unit({0x03, 0x90, 0x01, 0x05, 0x00}),
         "Report ICD firmware version \n\tMajor version number: 01\n\tMinor version number: 05\t"},
        {"IcdVersionShort", true, unit({0x02, 0x90, 0x01, 0x05}), "Report ICD firmware version \t"},
        {"UnitBaud", true, unit({0x02, 0x91, 0x06}), "Change baud rate \n\tBaud rate: 115200\t"},
        {"UnitBaudUnknownCode", true, unit({0x02, 0x91, 0x04}), "Change baud rate \n\tBaud rate: 0\t"},
        {"TestLink", true, test92, nullptr},
        {"Signals", true, unit({0x06, 0x95, 0x01, 0x02, 0x03, 0x04, 0x05}),
         "Signal States \n\tPort A: 01\n\tPort B: 02\n\tPort C: 03\n\tAI   0: 04\n\tAI   1: 05\t"},
        {"NoText", true, unit({0x01, 0x96}), "\t"},
        {"Speed", true, unit({0x03, 0x97, 0x12, 0x34}), "ICD reads target speed \n\tSpeed: 34 12\t"},
        {"Button", true, unit({0x02, 0xA0, 0x01}), "TAVRO button pressed \n\tstatus: 01\t"},
        {"TavroVersion", true, unit({0x04, 0xA1, 0x02, 0x03, 0x00}),
         "Report TAVRO firmware version \n\tMajor version number: 02\n\tMinor version number: 03\t"},
        {"TavroVdd", true, unit({0x03, 0xA2, 0x10, 0x20}), "TAVRO reads target VDD \n\thvdd,lvdd: 2010\t"},
        {"Reload", true, unit({0x01, 0xB1}), "Firmware needs reloading \t"},
        {"ReadTargetRom", true, unit({0x05, 0xC4, 0x00, 0x01, 0x00, 0x3F}),
         "ICD read target ROM \n\tAddress: 000100\n\tData:\t3F \t"},
        {"ReadTargetRomShort", true, unit({0x03, 0xC4, 0x00, 0x01}), "ICD read target ROM \t"},
        {"Halted", true, unit({0x05, 0xD0, 0x00, 0x34, 0x12, 0x00}),
         "Target status \n\tTarget halted\n\tCurrent PC: 001234\t"},
        {"Running", true, unit({0x05, 0xD0, 0x01, 0x34, 0x12, 0x00}),
         "Target status \n\tTarget running\n\tCurrent PC: 001234\t"},
        {"Ram", true, unit({0x04, 0xE0, 0x20, 0x00, 0x55}),
         "ICD reads target RAM \tAddress: 0020\n\tData:\t55 \t"},
        {"TavroBootloader", true, unit({0x04, 0xE1, 0x01, 0x02, 0x60}),
         "TAVRO bootloader hardware version \n\tMajor version: 01\n\tMinor version number: 02\n"
         "\tHardware revision: 60\t"},
        {"TavroBootloaderShort", true, unit({0x03, 0xE1, 0x01, 0x02}),
         "TAVRO bootloader hardware version \n\t"},
        {"DataEeprom", true, unit({0x04, 0xE2, 0x10, 0x00, 0x99}),
         "ICD reads target data EEPROM \n\tAddress: 0010\n\tData:\t99 \t"},
        {"IcdEeprom", true, unit({0x02, 0xE3, 0x07}), "ICD EEPROM data \n\tAddress: 07\n\tData:\t\t"},
        {"IcdBootloader", true, unit({0x04, 0xE4, 0x01, 0x02, 0x61}),
         "ICD Bootloader hardware revision \n\tMajor version: 01\n\tMinor version number: 02\n"
         "\tHardware revision: 61\t"},
        {"FamilyMask1", true, unit({0x02, 0xE5, 0x01}), "ICD reads supported target family\n\tPIC16\t"},
        {"FamilyMask2", true, unit({0x02, 0xE5, 0x02}), "ICD reads supported target family\n\tPIC18\t"},
        {"FamilyMask3", true, unit({0x02, 0xE5, 0x03}),
         "ICD reads supported target family\n\tPIC16 and PIC18\t"},
        {"FamilyMask7", true, unit({0x02, 0xE5, 0x07}),
         "ICD reads supported target family\n\tPIC16,PIC18 and DSPIC\t"},
        {"FamilyMask5", true, unit({0x02, 0xE5, 0x05}),
         "ICD reads supported target family\n\tunknown target family\t"},
        {"Stack", true, unit({0x05, 0xE6, 0x00, 0x00, 0x01, 0x02}),
         "ICD reads stack \n\tAddress: 0000\n\tData:\t01 02 \t"},
        {"PacketSize", true, unit({0x02, 0xE7, 0x40}),
         "ICD reads maximum supported packet size \n\tPacket Size: 40\t"},
        {"WrongMode", true, unit({0x01, 0xFF}), "The ICD unit is in the wrong mode \t"},
        {"UnknownResponse", true, unit({0x01, 0x77}), "Unknown Response 03 01 77 76 \n\t"},
        {"BadChecksum", true, raw({0x03, 0x01, 0xB1, 0x00}),
         "Firmware needs reloading \t*** BAD CS *** \n\n\t\t\t\t\t03 01 B1 00 "},
        // Sent: single bytes, stream and unknown data.
        {"PcAcknowledgment", false, raw({0x07}), "Acknowledgment "},
        {"PcStream", false, raw({0x08, 0x41}), "User Stream "},
        {"PcLoneStream", false, raw({0x08}), "Packet length is too short "},
        {"PcUnknownData", false, raw({0x02}), "Unknown data: 02 \n"},
        // Sent packets.
        {"Version", false, pc({0x01, 0x10}), "Report firmware version \t"},
        {"PcBaud", false, pc({0x02, 0x11, 0x01}), "Change baud rate \n\tBaud rate: 19200\t"},
        {"PcTestLink", false, test12, nullptr},
        {"SetSignals", false, pc({0x07, 0x14, 1, 2, 3, 4, 5, 6}),
         "Set signal states \n\tPort A Tris: 01\n\tPort B Tris: 02\n\tPort C Tris: 03\n"
         "\tPort A Data: 04\n\tPort B Data: 05\n\tPort C Data: 06\t"},
        {"ReportSignals", false, pc({0x01, 0x15}), "Report signal states \t"},
        {"TestTarget", false, pc({0x01, 0x16}), "Test Target \t"},
        {"WriteIcdEeprom", false, pc({0x03, 0x17, 0x05, 0xAA}),
         "Write to the ICD data EEPROM \tAddress: 05\n\tData:\tAA \t"},
        {"ReadIcdEeprom", false, pc({0x03, 0x18, 0x05, 0x02}),
         "Read from the ICD data EEPROM \n\tAddress: 05\n\tCount: 02\t"},
        {"HardwareRevision", false, pc({0x01, 0x19}), "gets hardware revision from bootloader\n\t"},
        {"Family", false, pc({0x01, 0x1A}), "gets supported target family\n\t"},
        {"MaxPacket", false, pc({0x01, 0x1B}), "gets maximum supported packet size\n\t"},
        {"Toggle", false, pc({0x01, 0x1C}), "toggle clk and data pins\n\t"},
        {"Pinout", false, pc({0x04, 0x20, 0x01, 0x02, 0x03}),
         "Set tavro pinout and vdd \n\tPinout: 01\n\tlsb vdd: 02\n\tlsb vdd: 03\t"},
        {"Deactivate", false, pc({0x02, 0x21, 0x00}), "Tavro deactivate \n\tstatus: 00\t"},
        {"Vpp", false, pc({0x02, 0x22, 0x0C}), "Set tavro vpp \n\tvpp: 0C\t"},
        {"SetStatus", false, pc({0x02, 0x23, 0x01}), "Tavro Set Status \n\tstatus: 01\t"},
        {"ReadVdd", false, pc({0x02, 0x24, 0x02}), "Tavro read target vdd \n\tsource: 02\t"},
        {"ButtonDisabled", false, pc({0x02, 0x25, 0x00}), "Tavro Button Control \nstatus:disabled\t"},
        {"ButtonEnabled", false, pc({0x02, 0x25, 0x01}), "Tavro Button Control \nstatus:enabled\t"},
        {"ButtonShort", false, pc({0x01, 0x25}), "Tavro Button Control \n\t"},
        {"ConfigurePinout", false, pc({0x01, 0x26}), "configure the set pinout(vp,clk,data,vdd to 5)\n\t"},
        {"StartReload", false, pc({0x01, 0x31}), "Start firmware reload \t"},
        {"WriteIcdRom", false, pc({0x05, 0x32, 0x00, 0x10, 0x00, 0xEE}),
         "Write to ICD ROM \tAddress: 001000\n\tData:\tEE \t"},
        {"ReloadFinished", false, pc({0x01, 0x33}), "Firmware reload is finished \n\t"},
        {"ReadIcdRomPc", false, pc({0x05, 0x34, 0x00, 0x10, 0x00, 0x40}),
         "Read from the ICD ROM \n\tAddress: 001000\n\tCount: 40\t"},
        {"EraseIcdRom", false, pc({0x05, 0x3A, 0x00, 0x10, 0x00, 0x04}),
         "Erase ICD ROM \n\tAddress: 001000\n\tCount: 04\t"},
        {"Volts5", false, pc({0x02, 0x40, 0x00}),
         "Turn on progamming voltage \nstd icd-j running at 5 volts\t"},
        {"Volts3", false, pc({0x02, 0x40, 0x01}),
         "Turn on progamming voltage \nicdj-3v running at 3 volts\t"},
        {"Access", false, pc({0x02, 0x41, 0x28}), "Set target ROM access \nPIC18Fxx2xx8 program only\t"},
        {"Access0D", false, pc({0x02, 0x41, 0x0D}), "Set target ROM access \nUnknown access\t"},
        {"Access0E", false, pc({0x02, 0x41, 0x0E}), "Set target ROM access \nUnknown access\t"},
        {"AccessShort", false, pc({0x01, 0x41}), "Set target ROM access \t"},
        {"WriteRom", false, pc({0x06, 0x42, 0x00, 0x01, 0x00, 0x34, 0x12}),
         "Write to the target ROM \tAddress: 000100\n\tData:\t34 12 \t"},
        {"EraseProgram", false, pc({0x02, 0x43, 0x00}), "Erase the target \nProgram space\t"},
        {"EraseEeprom", false, pc({0x02, 0x43, 0x01}), "Erase the target \nEEPROM data\t"},
        {"EraseBulk", false, pc({0x02, 0x43, 0x02}), "Erase the target \nBulk erase\t"},
        {"EraseOther", false, pc({0x02, 0x43, 0x09}), "Erase the target \nUnknown erase type\t"},
        {"ReadRom", false, pc({0x05, 0x44, 0x00, 0x01, 0x00, 0x08}),
         "Read from the target ROM \n\tAddress: 000100\n\tCount: 08\t"},
        {"ReadRomShort", false, pc({0x04, 0x44, 0x00, 0x01, 0x00}), "Read from the target ROM \t"},
        {"WriteDataEeprom", false, pc({0x04, 0x45, 0x10, 0x00, 0x77}),
         "Write to the target data EEPROM \tAddress: 0010\n\tData:\t77 \t"},
        {"ReadDataEeprom", false, pc({0x04, 0x46, 0x10, 0x00, 0x04}),
         "Read from the target data EEPROM \n\tAddress: 0010\n\tCount: 04\t"},
        {"VppOff", false, pc({0x01, 0x47}), "Turn off programming voltage \t"},
        {"Hold", false, pc({0x01, 0x50}), "Hold the target in reset \t"},
        {"Release", false, pc({0x01, 0x51}), "Release the target from reset \t"},
        {"ResetDebugger", false, pc({0x01, 0x52}), "Reset the target into the debugger \t"},
        {"Halt", false, pc({0x01, 0x53}), "Halt the target \t"},
        {"Continue", false, pc({0x05, 0x54, 0x00, 0x02, 0x00, 0x01}),
         "Continue \n\tAddress: 000200\n\tUserstream: 01\t"},
        {"Step", false, pc({0x01, 0x55}), "Single step the target\t"},
        {"Check", false, pc({0x01, 0x56}), "Check the debugger \t"},
        {"ReadRam8", false, pc({0x04, 0x60, 0x20, 0x00, 0x10}),
         "Debugger read RAM 8 \n\tAddress: 0020\n\tCount: 10\t"},
        {"WriteRam", false, pc({0x04, 0x61, 0x20, 0x00, 0x01}),
         "Debugger write RAM \tAddress: 0020\n\tData:\t01 \t"},
        {"DebugReadEeprom", false, pc({0x04, 0x62, 0x00, 0x00, 0x02}),
         "Debugger read target data EEPROM \n\tAddress: 0000\n\tCount: 02\t"},
        {"DebugWriteEeprom", false, pc({0x04, 0x63, 0x00, 0x00, 0x02}),
         "Debugger write target data EEPROM \tAddress: 0000\n\tData:\t02 \t"},
        {"DebugWriteRom", false, pc({0x05, 0x64, 0x00, 0x01, 0x00, 0x02}),
         "Debugger writes to target ROM\tAddress: 000100\n\tData:\t02 \t"},
        {"DebugReadRom", false, pc({0x05, 0x65, 0x00, 0x01, 0x00, 0x02}),
         "Debugger reads from target ROM\tAddress: 000100\n\tCount: 02\t"},
        {"DebugSpeed", false, pc({0x01, 0x66}), "Debugger reads target speed\t"},
        {"ReadStack", false, pc({0x04, 0x67, 0x00, 0x00, 0x08}),
         "Debugger reads target stack\tAddress: 0000\n\tCount:08\t"},
        {"WriteStack", false, pc({0x04, 0x68, 0x00, 0x00, 0x08}),
         "Debugger writes target stack\tAddress: 0000\n\tData:\t08 \t"},
        {"ReadRam16", false, pc({0x04, 0x69, 0x00, 0x08, 0x02}),
         "Debugger read RAM 16\n\tAddress: 0800\n\tCount: 02\t"},
        {"StartFirmware", false, pc({0x01, 0xB0}), "Start firmware\n\t"},
        {"SetTarget", false, pc({0x04, 0xB2, 0x01, 0x32, 0x0C}),
         "Set target \nPIC18\nPIC18F2_45_6x0_5 program erase\n12\t"},
        {"SetTargetPic18Code", false, pc({0x04, 0xB2, 0x01, 0x28, 0x0C}),
         "Set target \nPIC18\nUnknown access\n12\t"},
        {"SetTargetNamedRange", false, pc({0x04, 0xB2, 0x00, 0x24, 0x00}),
         "Set target \nPIC16\nPIC18Cxx2xx8 program only\n0\t"},
        {"SetTargetUnnamedCode", false, pc({0x04, 0xB2, 0x05, 0x25, 0x00}),
         "Set target \nUnknown chip type\nUnknown access\n0\t"},
        {"PcUnknownResponse", false, pc({0x01, 0x99}), "Unknown Response 04 01 99 98 \n\t"},
    };
}

// The test runs once for each row, so a failing row is reported under its own name and does not
// hide the others.
class LogDecoder : public ::testing::TestWithParam<Decoded> {};

TEST_P(LogDecoder, GivesTheNamedLines)
{
    const Decoded &row = GetParam();
    // The start byte cannot decide this, since a unit may begin its frames with 04 as well as 03,
    // and single bytes have none.
    const std::string decoded = row.fromUnit ? DecodeUnitBytes(row.bytes) : DecodePcBytes(row.bytes);
    // A row with its own text is settled here; what gets past the return is a link test.
    if (row.expected) {
        EXPECT_EQ(decoded, row.expected);
        return;
    }
    // The two 64-byte link tests.
    const std::string name = row.fromUnit ? "Test RS232 link \n\tData is good\t"
                                          : "Test RS232 Link \n";
    // One tab closes the text, and the 00 of the received form is not among the 64 pairs printed.
    EXPECT_EQ(decoded, name + pairs64() + "\t");
}

// rows() supplies the parameters, and the lambda replaces gtest's running numbers, giving names
// such as Codes/LogDecoder.GivesTheNamedLines/Halted. gtest refuses duplicate names, so a new row
// needs one of its own.
INSTANTIATE_TEST_SUITE_P(Codes, LogDecoder, ::testing::ValuesIn(rows()),
                         [](const auto &row) { return std::string(row.param.name); });

// The argument is the time since the log was started, not a time of day, which is why it can pass
// an hour.
TEST(LogTimeStamp, ShowsMinutesSecondsAndMillisecondsButNoHours)
{
    // Fields are padded with zeros: two digits for minutes and seconds, three for milliseconds.
    EXPECT_EQ(LogTimeStamp(Milliseconds(0)), "00:00:000:\t");
    // 3,599,999 ms is the last value before the minutes start again at 00.
    EXPECT_EQ(LogTimeStamp(Milliseconds(59 * 60000 + 59 * 1000 + 999)), "59:59:999:\t");
    // 61 minutes is one hour and 01; the hour is dropped, so stamps repeat after 3,600,000 ms and
    // do not give the order of lines that far apart.
    EXPECT_EQ(LogTimeStamp(Milliseconds(61 * 60000 + 2 * 1000 + 3)), "01:02:003:\t");
}

} // namespace
} // namespace qvx
