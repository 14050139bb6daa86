// Every fixed text of the driver, as the unit, the IDE and the user see it. These are external
// texts: keep them character for character, spelling included.
#pragma once

#include <string_view>

namespace qvx::texts {

// Start values of the export unit's identity texts.
inline constexpr std::string_view kUnknown = "Unknown";

// The tail of a no-response message: the bytes of the failed exchange and those still waiting.
inline constexpr std::string_view kDataInBuffer = " Data in buffer: ";
inline constexpr std::string_view kDataCut = "...";

// Loading a file into a chip model, and the HEX reader.
inline constexpr std::string_view kCouldNotOpenFile = "Could not open file: ";
inline constexpr std::string_view kBadFileFormat = "Bad file format or checksum";
inline constexpr std::string_view kBadChecksum = "Bad checksum";
inline constexpr std::string_view kLoadFileInternalError = "Internal error in TVirtualChip.LoadFile";

// Fuse-table keywords with a meaning of their own for the 14-bit family.
inline constexpr std::string_view kReservedFuse = "RESERVED";
inline constexpr std::string_view kNoDebugFuse = "NODEBUG";

// The library's identity.
inline constexpr std::string_view kDriverName = "ZOR-EDI";
inline constexpr std::string_view kDriverVersion = "0.01";

// The USB transport.
inline constexpr std::string_view kDriversNotFound = "Unable to load FT2dxx Drivers";
inline constexpr std::string_view kConnectionLost = "Connection Lost";
// The texts of D2XX statuses 1 to 6; any other code is kD2xxErrorCode and the number.
inline constexpr std::string_view kD2xxStatusTexts[] = {
    "Invalid Handle.",    "Device Not Found.",      "Device Not Opened.",
    "General IO Error.",  "Insufficient Resources.", "Invalid Parameter.",
};
inline constexpr std::string_view kD2xxErrorCode = "ERROR CODE ";
// The descriptions a unit's EEPROM carries.
inline constexpr std::string_view kIcdV40Description = "QVX ICD-V40";
inline constexpr std::string_view kIcdVDescription = "QVX ICD-V";
inline constexpr std::string_view kTavroDescription = "QVX TAVRO";

// The link level.
inline constexpr std::string_view kCheckIcdPower = "Check ICD power";
inline constexpr std::string_view kDidNotAck = "Did not ack message "; // then the code
inline constexpr std::string_view kNoAckLine = "ERROR: No ACK ";
inline constexpr std::string_view kNoResponseLine = "ERROR: No response";
inline constexpr std::string_view kExpectLine = "ERROR: Expect ";
inline constexpr std::string_view kGotLine = "  Got ";
inline constexpr std::string_view kGotButtonPressed = "  Got button pressed";
inline constexpr std::string_view kNoResponseFromIcd = "No response from the ICD";
inline constexpr std::string_view kWrongMode = "Unit in wrong mode or command not supported";
inline constexpr std::string_view kUnexpectedResponse = "An unexpected response ";
inline constexpr std::string_view kNeed = ", Need ";
inline constexpr std::string_view kPacketCode = "Packet code ";
inline constexpr std::string_view kHasBadChecksum = " has a bad checksum";
inline constexpr std::string_view kNoResponseFromDevice = "No response from the device.";
inline constexpr std::string_view kBadResponseFromDevice = "Bad response from the device.";
inline constexpr std::string_view kBadResponseFromIcd = "Bad response from the ICD.";
inline constexpr std::string_view kNoResponseFromIcdDot = "No response from the ICD.";
inline constexpr std::string_view kNoResponseFromTavro = "No response from the Tavro.";
inline constexpr std::string_view kBadResponseFromTavro = "Bad response from the Tavro.";
inline constexpr std::string_view kFirmwareNeedsReloading = "The QVX firmware needs reloading";
inline constexpr std::string_view kInvalidPacketLength = "Invalid packet length returned from the ICD";

// The byte stores.
inline constexpr std::string_view kByteStackEmpty = "The TByteStack was empty";
inline constexpr std::string_view kByteQueueEmpty = "The TByteQueue was empty";

} // namespace qvx::texts

// The MC protocol.
namespace qvx::texts {
inline constexpr std::string_view kMcNoResponse = "The ICD did not respond to a MC command "; // then the word
inline constexpr std::string_view kMcResponse = "The response ";
inline constexpr std::string_view kMcDidNotMatch = " did not match ";
inline constexpr std::string_view kMcCannotChangeBaud = "Cannot change the baud rate of MC";
inline constexpr std::string_view kMcNoResponseAtAll = "No response";
inline constexpr std::string_view kMcCouldNotInitialize = "Could not initialize ICD: ";
inline constexpr std::string_view kMcStartProgram = "Cannot start target reload: ";
inline constexpr std::string_view kMcFinishProgram = "Cannot finish target reload: ";
inline constexpr std::string_view kMcWriteProgram = "Cannot write to target program memory: ";
inline constexpr std::string_view kMcStartData = "Could not start writting to target data memory: ";
inline constexpr std::string_view kMcFinishData = "Could not finish the write to target data memory: ";
inline constexpr std::string_view kMcWriteData = "Could not write target data: ";
inline constexpr std::string_view kMcStartIcd = "Could not start writting to ICD memory: ";
inline constexpr std::string_view kMcFinishIcd = "Could not finish writting to ICD memory: ";
inline constexpr std::string_view kMcWriteIcd = "Could not write to ICD memory: ";
// A block the MC protocol cannot write whole: words go in pairs of bytes.
inline constexpr std::string_view kMcOddBlock = "The block at "; // then the address
inline constexpr std::string_view kMcOddBlockCount = " holds an odd number of bytes: ";
} // namespace qvx::texts
