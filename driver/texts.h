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

// The programmable chip.
inline constexpr std::string_view kCanceledByUser = "Canceled by the user";
inline constexpr std::string_view kShortVerifyRead = "The ICD did not return the request amount of data";
inline constexpr std::string_view kWriteDataCaption = "Write Data: ";
inline constexpr std::string_view kVerifyDataCaption = "Verify Data: ";
inline constexpr std::string_view kReadDataCaption = "Read Data: ";
inline constexpr std::string_view kBadChecksum = "Bad checksum";
inline constexpr std::string_view kLoadFileInternalError = "Internal error in TVirtualChip.LoadFile";

// The debug-capable chip.
inline constexpr std::string_view kDebuggerCaption = "Debugger";
inline constexpr std::string_view kDownloadingDebugger = "Downloading Debugger";
inline constexpr std::string_view kInternalErrorCaps = "Internal Error";
inline constexpr std::string_view kBadHexConfigBits = "Bad HEX file config bits";
inline constexpr std::string_view kBlankCaption = "Blank";
inline constexpr std::string_view kBlankProgramCaption = "Blank Program";
inline constexpr std::string_view kBlankEepromCaption = "Blank EEPROM";
inline constexpr std::string_view kCannotCalibrate =
    "Cannot calibrate target, the device does not support this functionality.";
inline constexpr std::string_view kExecutiveBeyondRecord =
    "The debug executive is longer than its device record holds";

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
inline constexpr std::string_view kGotWrongAnswer = "  Got a wrong echo or length";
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
inline constexpr std::string_view kInvalidPacketLengthSent = "Invalid packet length";

// The byte stores.
inline constexpr std::string_view kByteStackEmpty = "The TByteStack was empty";
inline constexpr std::string_view kByteQueueEmpty = "The TByteQueue was empty";

// The command set: the prefixes of the failed steps, then the commands' own check texts.
inline constexpr std::string_view kPrefixFirmwareVersion = "Cannot get firmware version: ";
inline constexpr std::string_view kPrefixChangeBaud = "Could not change baud rate: ";
inline constexpr std::string_view kPrefixSetSignals = "Cannot set signal states ";
inline constexpr std::string_view kPrefixReportSignals = "Cannot report signal states: ";
inline constexpr std::string_view kPrefixFamilies = "Cannot get the supported target family: ";
inline constexpr std::string_view kPrefixToggleClkData = "Could not toggle clkdata: ";
inline constexpr std::string_view kPrefixPinout = "Could not set pinout: ";
inline constexpr std::string_view kPrefixDeactivateSocket = "Could not deactivate socket: ";
inline constexpr std::string_view kPrefixSelectVpp = "Could not select VPP: ";
inline constexpr std::string_view kPrefixLedStatus = "Could not set led status: ";
inline constexpr std::string_view kPrefixTavroVdd = "Could read  target vdd: ";
inline constexpr std::string_view kPrefixConfigurePinout = "Could not configure pinout: ";
inline constexpr std::string_view kPrefixStartReload = "Cannot start firmware reload: ";
inline constexpr std::string_view kPrefixWriteIcdRom = "Cannot write to ICD ROM: ";
inline constexpr std::string_view kPrefixFinishReload = "Cannot finish firmware reload: ";
inline constexpr std::string_view kPrefixRomAccess = "Could not set target ROM access: ";
inline constexpr std::string_view kPrefixWriteTargetRom = "Could not write to target ROM: ";
inline constexpr std::string_view kPrefixEraseTarget = "Could not erase the target: ";
inline constexpr std::string_view kPrefixReadTargetRom = "Could not read target ROM: ";
inline constexpr std::string_view kPrefixWriteTargetEeprom =
    "Could not write to target data EEPROM: ";
inline constexpr std::string_view kPrefixReadTargetEeprom = "Could not read target data EEPROM: ";
inline constexpr std::string_view kPrefixTargetSpeed = "Cannot determine the target speed: ";
inline constexpr std::string_view kPrefixStartFirmware = "Cannot start firmware: ";
inline constexpr std::string_view kInvalidBaudRate = "Invalid baud rate "; // then the rate
inline constexpr std::string_view kRs232TestFailed = "RS232 link test failed: ";
inline constexpr std::string_view kRs232Failed = "RS232 link failed: ";
inline constexpr std::string_view kRs232WrongLength =
    "The data recieved did not have the correct length";
inline constexpr std::string_view kRs232BadData = "The ICD reported that it recieved bad data";
inline constexpr std::string_view kRs232Mismatch = "The data recived did not match the data sent";
inline constexpr std::string_view kWrongAddress = "The returned address was not the one requested";
inline constexpr std::string_view kAlgorithmInternalError =
    "Internal error with programming algorithm.";
inline constexpr std::string_view kDidNotHoldReset = "The ICD did not hold the reset";
inline constexpr std::string_view kDidNotReleaseReset = "The ICD did not release the reset";
inline constexpr std::string_view kTargetNotHalted = "The target was not halted";
inline constexpr std::string_view kNotHaltedAfterReset = "The target was not halted after reset";
inline constexpr std::string_view kTargetNotReset = "The target was not reset";
inline constexpr std::string_view kInvalidClock =
    "Invalid clock value from the debugger. Debugger may not be properly communicating to the "
    "target. Check to make sure that the target is connected properly to the icd jack and the "
    "clock is running and match the clock fuse.";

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
